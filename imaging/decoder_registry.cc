#include "imaging/decoder_registry.h"

#include <algorithm>

#include "imaging/file_bytes.h"

namespace pagebits::imaging {

DecoderRegistry::~DecoderRegistry() { EndDecode(); }

void DecoderRegistry::RegisterDecoder(const PictureDecoder* decoder) {
  if (decoder != nullptr && !Contains(decoder)) decoders_.push_back(decoder);
}

bool DecoderRegistry::Contains(const PictureDecoder* decoder) const {
  return std::find(decoders_.begin(), decoders_.end(), decoder) != decoders_.end();
}

void DecoderRegistry::ResetState() {
  if (state_.file != nullptr) std::fclose(state_.file);
  state_ = DecodeState{};
}

bool DecoderRegistry::FindDecoder(const std::string& path) {
  EndDecode();
  ResetState();
  state_.path = path;
  state_.file = OpenPictureFile(path);
  if (state_.file == nullptr) return false;
  for (const PictureDecoder* decoder : decoders_) {
    if (std::fseek(state_.file, 0, SEEK_SET) != 0) break;
    if (decoder->Check(state_) != 0) {
      state_.chosen = decoder;
      return true;
    }
    // A rejecting Check has released its data; make sure nothing of it lingers.
    state_.data.reset();
    state_.width = state_.height = state_.depth = state_.source_depth = 0;
  }
  std::fclose(state_.file);
  state_.file = nullptr;
  return false;
}

std::unique_ptr<Picture> DecoderRegistry::DecodeToPicture() {
  if (state_.chosen == nullptr) {
    EndDecode();
    return nullptr;
  }
  auto picture = NewPicture(state_.width, state_.height, state_.depth);
  if (!picture) {
    EndDecode();
    return nullptr;
  }
  state_.chosen->Decode(state_, picture->bits(), picture->pitch());
  EndDecode();
  return picture;
}

void DecoderRegistry::EndDecode() {
  if (state_.chosen != nullptr) state_.chosen->Release(state_);
  state_.chosen = nullptr;
  state_.data.reset();
  if (state_.file != nullptr) {
    std::fclose(state_.file);
    state_.file = nullptr;
  }
}

}  // namespace pagebits::imaging
