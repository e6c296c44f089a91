// Drives one decoder record as a load does — Check on a file at its start,
// a target of the accepted size, Decode, Release — through the registry's
// own run, and keeps what happened, with what the load's state was told.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "platform/file_bytes.h"
#include "readers/decoder_registry.h"
#include "readers/picture_decoder.h"

namespace pagebits::testing {

struct DecoderRun {
  int accepted = 0;
  int decoded = -1;                 // Decode's result; -1 when it did not run
  long position_after_reject = -1;  // the file position a rejecting Check left
  int depth = 0;
  int source_depth = 0;
  std::unique_ptr<picture::Picture> picture;
  // What the state was told: a refusal's reason, the warnings, the orientation.
  picture::LoadProblem problem = picture::LoadProblem::kNone;
  std::string detail;
  std::vector<std::string> warnings;
  int orientation = 0;
};

inline DecoderRun RunDecoder(const readers::PictureDecoder& decoder, const std::string& path, bool decode) {
  DecoderRun run;
  readers::DecodeState state;
  state.path = path;
  state.file = std::fopen(path.c_str(), "rb");
  if (state.file == nullptr) return run;
  // As a load does: the length once, before any Check.
  state.file_length = platform::FileLength(state.file).value_or(0);
  if (decode) {
    readers::DecoderOutcome outcome = readers::RunDecoderRecord(decoder, state);
    run.accepted = outcome.accepted ? 1 : 0;
    run.decoded = outcome.decoded;
    run.picture = std::move(outcome.picture);
  } else {
    run.accepted = decoder.Check(state);
    if (run.accepted != 0) decoder.Release(state);
  }
  if (run.accepted == 0) run.position_after_reject = std::ftell(state.file);
  run.depth = run.accepted != 0 ? state.depth : 0;
  run.source_depth = run.accepted != 0 ? state.source_depth : 0;
  run.problem = state.problem;
  run.detail = state.problem_detail;
  run.warnings = state.warnings;
  run.orientation = state.orientation;
  std::fclose(state.file);
  return run;
}

// One row of a decoder's refusal table: a file, and what its refusal says.
struct RefusalCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  picture::LoadProblem problem;
  std::vector<std::string> detail_holds;  // parts of the detail
};

// A refusal as the refusal tables expect it: rejected, with `problem`, a
// detail exactly when there is a problem, and every part of `detail_holds` in it.
inline void ExpectRefusal(const DecoderRun& run, picture::LoadProblem problem,
                          const std::vector<std::string>& detail_holds) {
  EXPECT_EQ(run.accepted, 0);
  EXPECT_EQ(run.problem, problem);
  EXPECT_EQ(run.detail.empty(), problem == picture::LoadProblem::kNone) << run.detail;
  for (const std::string& part : detail_holds) EXPECT_NE(run.detail.find(part), std::string::npos) << run.detail;
}

}  // namespace pagebits::testing
