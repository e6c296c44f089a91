// The ordered table of picture decoders and the decode state of one load.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "readers/picture_decoder.h"

namespace pagebits::readers {

class DecoderRegistry {
 public:
  DecoderRegistry() = default;
  ~DecoderRegistry();
  DecoderRegistry(const DecoderRegistry&) = delete;
  DecoderRegistry& operator=(const DecoderRegistry&) = delete;

  // The memory budget every later load's state carries (0: none).
  void set_memory_budget(std::uint64_t bytes) { memory_budget_ = bytes; }

  // Appends `decoder`; one already in the table is not added twice.
  void RegisterDecoder(const PictureDecoder* decoder);
  bool Contains(const PictureDecoder* decoder) const;
  const std::vector<const PictureDecoder*>& decoders() const { return decoders_; }

  // True when a decoder accepted the file: it is then the chosen decoder and
  // the file stays open until EndDecode.
  bool FindDecoder(const std::string& path);
  // The same for a file the caller has opened and keeps: it is not closed
  // here, and `length` is its length in bytes.
  bool FindDecoder(std::FILE* file, std::uint64_t length, const std::string& path);
  // The decoded picture, or nullptr; ends with EndDecode on every path.
  std::unique_ptr<picture::Picture> DecodeToPicture();
  // The same, the rows handed to `sink` as DecodeAcceptedRows hands them.
  bool DecodeToRows(picture::RowSink& sink);
  // The chosen decoder's Release, then the file is closed.
  void EndDecode();

  // The last load's state: after a failure its problem (from the first
  // decoder that knew the file), after a success its warnings and orientation.
  const DecodeState& state() const { return state_; }

 private:
  void ResetState();
  bool TryDecoders();

  std::vector<const PictureDecoder*> decoders_;
  DecodeState state_;
  bool owns_file_ = false;
  std::uint64_t memory_budget_ = 0;
};

// The picture a decoder's accepting Check promised: a picture of that size,
// Decode into it, then Release, on every path. nullptr (with the problem in
// `state`) when the picture cannot be had. Decode's result goes to
// `decoded` when it is given (-1 when Decode did not run).
std::unique_ptr<picture::Picture> DecodeAccepted(const PictureDecoder& decoder, DecodeState& state,
                                                 int* decoded = nullptr);

// The same with the rows handed to `sink` (Begin to End) instead of kept: the
// decoder's DecodeRows when it has one, else its whole picture sent on row
// by row. Grey rows (depth 8) when the decoder offers them and the sink
// takes them. False (with the problem in `state`) when no row could be had.
bool DecodeAcceptedRows(const PictureDecoder& decoder, DecodeState& state, picture::RowSink& sink,
                        int* decoded = nullptr);

// The length of the load's file: state.file_length when whoever opened the
// file took it, else taken now and kept there. nullopt when it cannot be told.
std::optional<std::uint64_t> LoadFileLength(DecodeState& state);

// One whole run of a decoder record on the file in `state`: Check, and when
// it accepts, DecodeAccepted. `accepted` tells the two failures apart.
struct DecoderOutcome {
  bool accepted = false;
  int decoded = -1;  // Decode's result; -1 when it did not run
  std::unique_ptr<picture::Picture> picture;
};
DecoderOutcome RunDecoderRecord(const PictureDecoder& decoder, DecodeState& state);

}  // namespace pagebits::readers
