/*
 * Runs picture decoders over an open file. Candidates are tried in registration order, the first
 * whose Check returns non-zero is remembered in the state, and a later decode call hands that same
 * state to its Decode or DecodeRows. The state carries the file, the sizes, the decoder's data and
 * the problem from step to step. An accepted decoder gets one Release, from the decode helpers or,
 * when no decode took place, from EndDecode. The free functions do the same for one decoder on a
 * state the caller prepared, and leave its file open.
 */
#include "readers/decoder_registry.h"

#include <algorithm>
#include <string>

#include "platform/file_bytes.h"

namespace pagebits::readers {

// Decode's result does not decide what is returned: once the picture exists it comes back whatever
// Decode reported, so a caller that cares must look at `decoded` or at the state's problem.
std::unique_ptr<picture::Picture> DecodeAccepted(const PictureDecoder& decoder, DecodeState& state, int* decoded) {
  auto picture = picture::NewPicture(state.width, state.height, state.depth);
  if (decoded != nullptr) *decoded = -1;
  if (picture) {
    const int result = decoder.Decode(state, picture->bits(), picture->pitch());
    if (decoded != nullptr) *decoded = result;
  } else if (state.width < 1 || state.height < 1) {
    // A missing picture is blamed on the file only when a side is below 1, as with 0 x 40; with
    // both sides positive it counts as lack of memory.
    state.Refuse(picture::LoadProblem::kDamaged, "the file gives a size of " + std::to_string(state.width) + " x " +
                                                     std::to_string(state.height) + " pixels");
  } else {
    state.Refuse(picture::LoadProblem::kOutOfMemory, {});
  }
  // Release is also due when no picture could be made, because Check has already accepted. It runs
  // before the reset so that the decoder still finds its data.
  decoder.Release(state);
  state.data.reset();
  return picture;
}

bool DecodeAcceptedRows(const PictureDecoder& decoder, DecodeState& state, picture::RowSink& sink, int* decoded) {
  if (decoded != nullptr) *decoded = -1;
  if (decoder.DecodeRows == nullptr) {
    // DecodeAccepted has already called Release on this path, so both returns below must not call
    // it again.
    auto picture = DecodeAccepted(decoder, state, decoded);
    if (!picture) return false;
    if (picture::SendPicture(*picture, sink)) return true;
    state.Refuse(sink.refusal());
    return false;
  }
  bool begun = false;
  // Settled before Begin, so that the sink is told the same depth that DecodeRows then finds in
  // the state.
  if (state.grey_rows && sink.TakesGreyRows()) state.depth = 8;
  if (state.width < 1 || state.height < 1) {
    state.Refuse(picture::LoadProblem::kDamaged, "the file gives a size of " + std::to_string(state.width) + " x " +
                                                     std::to_string(state.height) + " pixels");
  } else if (!sink.Begin(state.width, state.height, state.depth, state.row_order)) {
    state.Refuse(sink.refusal());
  } else {
    begun = true;
    const int result = decoder.DecodeRows(state, sink);
    if (decoded != nullptr) *decoded = result;
  }
  decoder.Release(state);
  state.data.reset();
  // End pairs only with a Begin that succeeded, and is called even when the decoder failed midway.
  if (begun) sink.End();
  // Unlike the picture path, a problem recorded during decoding makes this false, even if some
  // rows have already reached the sink.
  return begun && state.problem == picture::LoadProblem::kNone;
}

std::optional<std::uint64_t> LoadFileLength(DecodeState& state) {
  // Zero means not yet measured, so an empty file is measured again on each call.
  if (state.file_length != 0) return state.file_length;
  const auto length = platform::FileLength(state.file);
  if (length) state.file_length = *length;
  return length;
}

DecoderOutcome RunDecoderRecord(const PictureDecoder& decoder, DecodeState& state) {
  DecoderOutcome outcome;
  outcome.accepted = decoder.Check(state) != 0;
  if (outcome.accepted) outcome.picture = DecodeAccepted(decoder, state, &outcome.decoded);
  return outcome;
}

DecoderRegistry::~DecoderRegistry() { EndDecode(); }

// Only the pointer is kept, so the decoder must outlive the registry. Position matters: an earlier
// entry is asked first.
void DecoderRegistry::RegisterDecoder(const PictureDecoder* decoder) {
  if (decoder != nullptr && !Contains(decoder)) decoders_.push_back(decoder);
}

bool DecoderRegistry::Contains(const PictureDecoder* decoder) const {
  return std::find(decoders_.begin(), decoders_.end(), decoder) != decoders_.end();
}

// Overwrites the state without calling Release, which is why both FindDecoder overloads call
// EndDecode first. The budget is kept outside the state so that it survives this.
void DecoderRegistry::ResetState() {
  if (state_.file != nullptr && owns_file_) std::fclose(state_.file);
  state_ = DecodeState{};
  state_.memory_budget = memory_budget_;
  owns_file_ = false;
}

bool DecoderRegistry::FindDecoder(const std::string& path) {
  EndDecode();
  ResetState();
  state_.path = path;
  state_.file = platform::OpenPictureFile(path);
  if (state_.file == nullptr) return false;
  const auto length = platform::FileLength(state_.file);
  if (!length) {
    // owns_file_ is still false here, so EndDecode would not close this file later.
    std::fclose(state_.file);
    state_.file = nullptr;
    return false;
  }
  state_.file_length = *length;
  owns_file_ = true;
  return TryDecoders();
}

bool DecoderRegistry::FindDecoder(std::FILE* file, std::uint64_t length, const std::string& path) {
  EndDecode();
  ResetState();
  state_.path = path;
  state_.file = file;
  state_.file_length = length;
  owns_file_ = false;
  if (file == nullptr) return false;
  return TryDecoders();
}

bool DecoderRegistry::TryDecoders() {
  // The first decoder that knew the file names the problem when none accepts it.
  picture::LoadProblem problem = picture::LoadProblem::kNone;
  std::string detail;
  for (const PictureDecoder* decoder : decoders_) {
    // Each Check starts at the first byte, however far the one before it read. A failed seek ends
    // the search with the problem found so far, which may be none.
    if (std::fseek(state_.file, 0, SEEK_SET) != 0) break;
    if (decoder->Check(state_) != 0) {
      state_.chosen = decoder;
      return true;
    }
    if (problem == picture::LoadProblem::kNone && state_.problem != picture::LoadProblem::kNone) {
      problem = state_.problem;
      detail = std::move(state_.problem_detail);
    }
    // A rejecting Check has released its data; make sure nothing of it lingers.
    state_.data.reset();
    // Path, file, length and budget stay, since they describe the load and not the rejected
    // decoder's findings.
    state_.width = state_.height = state_.depth = state_.source_depth = 0;
    state_.grey_rows = false;
    state_.problem = picture::LoadProblem::kNone;
    state_.problem_detail.clear();
    state_.warnings.clear();
    state_.orientation = 0;
  }
  state_.problem = problem;
  state_.problem_detail = std::move(detail);
  // A borrowed file is left open for its caller, but the pointer to it is dropped either way.
  if (owns_file_) std::fclose(state_.file);
  state_.file = nullptr;
  owns_file_ = false;
  return false;
}

std::unique_ptr<picture::Picture> DecoderRegistry::DecodeToPicture() {
  if (state_.chosen == nullptr) {
    EndDecode();
    return nullptr;
  }
  const PictureDecoder* decoder = state_.chosen;
  // Cleared first because DecodeAccepted calls Release itself; otherwise EndDecode would call it a
  // second time. It also means one successful find serves one decode.
  state_.chosen = nullptr;
  auto picture = DecodeAccepted(*decoder, state_);
  EndDecode();
  return picture;
}

bool DecoderRegistry::DecodeToRows(picture::RowSink& sink) {
  if (state_.chosen == nullptr) {
    EndDecode();
    return false;
  }
  const PictureDecoder* decoder = state_.chosen;
  state_.chosen = nullptr;
  const bool done = DecodeAcceptedRows(*decoder, state_, sink);
  EndDecode();
  return done;
}

// Can be called repeatedly, as each part is cleared once handled. Release comes before the close,
// so the decoder still has its file. Problem, warnings and orientation are left for state() to
// report.
void DecoderRegistry::EndDecode() {
  if (state_.chosen != nullptr) state_.chosen->Release(state_);
  state_.chosen = nullptr;
  state_.data.reset();
  if (state_.file != nullptr) {
    if (owns_file_) std::fclose(state_.file);
    state_.file = nullptr;
  }
  owns_file_ = false;
}

}  // namespace pagebits::readers
