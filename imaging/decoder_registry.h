// The ordered table of picture decoders and the decode state of one load.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "imaging/picture.h"
#include "imaging/picture_decoder.h"

namespace pagebits::imaging {

class DecoderRegistry {
 public:
  DecoderRegistry() = default;
  ~DecoderRegistry();
  DecoderRegistry(const DecoderRegistry&) = delete;
  DecoderRegistry& operator=(const DecoderRegistry&) = delete;

  // Appends `decoder`; one already in the table is not added twice.
  void RegisterDecoder(const PictureDecoder* decoder);
  bool Contains(const PictureDecoder* decoder) const;
  const std::vector<const PictureDecoder*>& decoders() const { return decoders_; }

  // True when a decoder accepted the file: it is then the chosen decoder and
  // the file stays open until EndDecode.
  bool FindDecoder(const std::string& path);
  // The decoded picture, or nullptr; ends with EndDecode on every path.
  std::unique_ptr<Picture> DecodeToPicture();
  // The chosen decoder's Release, then the file is closed.
  void EndDecode();

  const DecodeState& state() const { return state_; }

 private:
  void ResetState();

  std::vector<const PictureDecoder*> decoders_;
  DecodeState state_;
};

}  // namespace pagebits::imaging
