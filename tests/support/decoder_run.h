// Drives one decoder record as a load does — Check on a file at its start,
// a target of the accepted size, Decode, Release — and keeps what happened.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "imaging/picture.h"
#include "imaging/picture_decoder.h"

namespace pagebits::testing {

struct DecoderRun {
  int accepted = 0;
  int decoded = -1;                 // Decode's result; -1 when it did not run
  long position_after_reject = -1;  // the file position a rejecting Check left
  int depth = 0;
  int source_depth = 0;
  std::unique_ptr<imaging::Picture> picture;
};

inline DecoderRun RunDecoder(const imaging::PictureDecoder& decoder, const std::string& path, bool decode) {
  DecoderRun run;
  imaging::DecodeState state;
  state.path = path;
  state.file = std::fopen(path.c_str(), "rb");
  if (state.file == nullptr) return run;
  run.accepted = decoder.Check(state);
  if (run.accepted == 0) {
    run.position_after_reject = std::ftell(state.file);
  } else {
    run.depth = state.depth;
    run.source_depth = state.source_depth;
    if (decode) {
      run.picture = imaging::NewPicture(state.width, state.height, state.depth);
      if (run.picture) run.decoded = decoder.Decode(state, run.picture->bits(), run.picture->pitch());
    }
    decoder.Release(state);
  }
  std::fclose(state.file);
  return run;
}

}  // namespace pagebits::testing
