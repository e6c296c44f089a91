// JPEG files through libjpeg.
//
// A JPEG file is a chain of marker segments: SOI (FF D8), then tables,
// a frame header (SOF: size, components, sampling), one or more scans (SOS
// followed by entropy-coded data, possibly cut by restart markers RST0-7)
// and EOI (FF D9). libjpeg does all of the decoding; this unit is the glue.
//
// Check (after the first two bytes have shown FF D8, so other files cost a
// two-byte read) takes the Exif orientation from the marker segments before
// the first scan, feeds the file to libjpeg a buffer at a time through a
// source of its own, reads the header, asks for RGB output (four-component
// CMYK and YCCK files come out as CMYK and are turned into RGB here; grey
// files stay grey) and starts the decompression. Decode reads one scan line
// at a time into a one-row buffer and hands it over as blue, green, red;
// where libjpeg-turbo offers blue, green, red output itself, the scan lines
// go straight into the sink's rows instead (the same samples). The scan
// lines of a grey file go straight into the rows of a sink that takes grey
// rows, and are widened here for any other: each byte as blue, green and
// red, which is what libjpeg's own grey to RGB does.
//
// libjpeg reports errors through error_exit, which must not return: ours
// jumps back to the jump point that Check or Decode set, whichever is
// running, with libjpeg's message for the failure kept for the refusal or
// the warning that follows. Nothing libjpeg says is ever printed: its
// warnings are kept (the first few distinct texts) and handed to the load's
// state when the decoder is released.
// The functions that set a jump point hold no object with a destructor, so
// the jump skips nothing that needs cleaning up.
//
// A file that ends early gets a fake EOI marker from the source, so libjpeg
// completes the picture with its own filling for the missing data: in a
// sequential file the blocks without data come out mid-grey; a progressive
// file shows what its scans so far held.
//
// Limits, all checked before jpeg_start_decompress reserves memory for the
// picture: each side at most kMaxPictureSide; beyond
// kUnfilledPixelAllowance pixels, at least one byte of file per
// kJpegPixelsPerFileByte pixels; at most kJpegMaxScans scans; and libjpeg's
// whole-picture buffers (progressive and multi-scan files) no larger than four
// full-size components need.
#include "readers/jpeg_decoder.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "picture/picture.h"
#include "platform/checked_size.h"
#include "platform/file_bytes.h"
#include "readers/exif_orientation.h"

namespace pagebits::readers {

namespace {

// Room for libjpeg's coefficient buffers: two bytes per sample of four
// full-resolution components, plus the row buffers and tables.
constexpr std::size_t kJpegBytesPerPixel = 8;
constexpr std::size_t kJpegWorkingMemorySlack = std::size_t{64} << 20;

const JOCTET kFakeEndOfImage[2] = {0xFF, JPEG_EOI};

struct JpegError {
  jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is a pointer to this
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];  // libjpeg's text for the error that jumped
};

// Why StartDecompression (or, for kLibrary, the scan-line loop) stopped.
enum class StartFailure {
  kNone,
  kLibrary,         // libjpeg's error: error.message, error.manager.msg_code
  kSides,           // a side of 0 or above kMaxPictureSide
  kComponents,      // neither three nor four output components, nor one of a grey file
  kBeyondData,      // more pixels than the file could fill
  kBudget,          // the whole-picture buffers and the file need more than the load's budget
  kNoMemory,
};

struct JpegData final : DecoderData {
  ~JpegData() override {
    if (created) jpeg_destroy_decompress(&decompressor);
  }

  std::FILE* file = nullptr;  // the load's, read from its start a buffer at a time
  std::size_t file_length = 0;
  std::unique_ptr<JOCTET[]> buffer;
  bool file_ended = false;

  JpegError error{};
  jpeg_source_mgr source{};
  jpeg_progress_mgr progress{};
  jpeg_decompress_struct decompressor{};
  bool created = false;

  std::unique_ptr<JSAMPLE[]> row;
  StartFailure failure = StartFailure::kNone;
  bool too_many_scans = false;
  std::vector<std::string> warnings;  // libjpeg's, kept for the load's state
  // The place in `warnings` of the data-ended note, which becomes a stronger
  // one when the entropy-coded data were cut as well.
  std::size_t data_end_warning = SIZE_MAX;
  int components = 0;           // 3 (RGB), 4 (CMYK) or 1 (grey)
  bool inverted_cmyk = false;   // Adobe files store CMYK with 255 meaning no ink
  bool rows_in_picture_order = false;  // libjpeg writes blue, green, red rows itself
  std::uint64_t budget = 0;            // the load's memory budget; 0 for none
  std::uint64_t needed = 0;            // what kBudget found needed
};

// The bytes of libjpeg's whole-picture coefficient buffers, which it keeps
// for a progressive or multi-scan file: two bytes for each of the 64
// coefficients of every block of every component, the blocks rounded up to
// whole sampling units. 0 for a file decoded a row of blocks at a time.
std::uint64_t CoefficientBufferBytes(const jpeg_decompress_struct& decompressor) {
  if (!decompressor.progressive_mode && decompressor.comps_in_scan >= decompressor.num_components) return 0;
  std::uint64_t bytes = 0;
  for (int c = 0; c < decompressor.num_components; ++c) {
    const jpeg_component_info& component = decompressor.comp_info[c];
    const auto round_up = [](std::uint64_t n, std::uint64_t unit) { return unit == 0 ? n : (n + unit - 1) / unit * unit; };
    const std::uint64_t blocks = round_up(component.width_in_blocks, static_cast<std::uint64_t>(component.h_samp_factor)) *
                                 round_up(component.height_in_blocks, static_cast<std::uint64_t>(component.v_samp_factor));
    bytes += blocks * DCTSIZE2 * sizeof(JCOEF);
  }
  return bytes;
}

JpegData& DataOf(j_decompress_ptr decompressor) { return *static_cast<JpegData*>(decompressor->client_data); }

[[noreturn]] void JumpToCaller(j_common_ptr common) {
  auto* error = reinterpret_cast<JpegError*>(common->err);
  (*common->err->format_message)(common, error->message);
  std::longjmp(error->jump, 1);
}

// libjpeg's warnings (level -1; higher levels are trace messages). The data
// ending early is said in our words; libjpeg's "premature end of data
// segment" that follows it is the same fact, and makes the note say what
// the picture shows in its place.
void KeepWarning(j_common_ptr common, int level) {
  if (level >= 0) return;
  ++common->err->num_warnings;
  JpegData& data = *static_cast<JpegData*>(common->client_data);
  const int code = common->err->msg_code;
  const bool progressive =
      common->is_decompressor && reinterpret_cast<j_decompress_ptr>(common)->progressive_mode;
  if (code == JWRN_HIT_MARKER && data.data_end_warning < data.warnings.size()) {
    data.warnings[data.data_end_warning] =
        progressive ? "the JPEG data end early; the picture shows only the scans before the end"
                    : "the JPEG data end early; the rest of the picture is grey";
    return;
  }
  if (WarningsFull(data.warnings)) return;
  if (code == JWRN_JPEG_EOF) {
    if (data.data_end_warning != SIZE_MAX) return;
    data.data_end_warning = data.warnings.size();
    AddWarning(data.warnings, "the JPEG data end early, before their end marker");
    return;
  }
  char text[JMSG_LENGTH_MAX];
  (*common->err->format_message)(common, text);
  AddWarning(data.warnings, std::string("libjpeg: ") + text);
}

void PrintNothing(j_common_ptr /*common*/) {}

// A progress hook that stops files with more scans than any real file has.
void LimitScans(j_common_ptr common) {
  if (!common->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(common)->input_scan_number > kJpegMaxScans) {
    static_cast<JpegData*>(common->client_data)->too_many_scans = true;
    common->err->msg_code = JERR_BAD_PROGRESSION;
    (*common->err->error_exit)(common);
  }
}

// The file source: the file a buffer at a time, then a fake EOI (with the
// "premature end" warning) on every request after its end.
constexpr std::size_t kSourceBufferBytes = std::size_t{64} << 10;

void InitSource(j_decompress_ptr /*decompressor*/) {}

boolean FillInputBuffer(j_decompress_ptr decompressor) {
  JpegData& data = DataOf(decompressor);
  jpeg_source_mgr& source = data.source;
  const std::size_t got = data.file_ended ? 0 : std::fread(data.buffer.get(), 1, kSourceBufferBytes, data.file);
  if (got > 0) {
    source.next_input_byte = data.buffer.get();
    source.bytes_in_buffer = got;
  } else {
    data.file_ended = true;
    WARNMS(decompressor, JWRN_JPEG_EOF);
    source.next_input_byte = kFakeEndOfImage;
    source.bytes_in_buffer = sizeof kFakeEndOfImage;
  }
  return TRUE;
}

void SkipInputData(j_decompress_ptr decompressor, long count) {
  if (count <= 0) return;
  jpeg_source_mgr& source = DataOf(decompressor).source;
  auto remaining = static_cast<std::size_t>(count);
  while (remaining > source.bytes_in_buffer) {
    remaining -= source.bytes_in_buffer;
    FillInputBuffer(decompressor);
  }
  source.next_input_byte += remaining;
  source.bytes_in_buffer -= remaining;
}

void TermSource(j_decompress_ptr /*decompressor*/) {}

// Steps of Check from the creation of the decompressor to the start of the
// decompression; false on any libjpeg error or limit, with the reason in
// data.failure. Holds no object with a destructor across the jump point.
bool StartDecompression(JpegData& data) {
  jpeg_decompress_struct& decompressor = data.decompressor;
  decompressor.err = jpeg_std_error(&data.error.manager);
  data.error.manager.error_exit = JumpToCaller;
  data.error.manager.emit_message = KeepWarning;
  data.error.manager.output_message = PrintNothing;
  decompressor.client_data = &data;
  if (setjmp(data.error.jump) != 0) {
    data.failure = StartFailure::kLibrary;
    return false;
  }

  jpeg_create_decompress(&decompressor);
  data.created = true;
  data.source.init_source = InitSource;
  data.source.fill_input_buffer = FillInputBuffer;
  data.source.skip_input_data = SkipInputData;
  data.source.resync_to_restart = jpeg_resync_to_restart;
  data.source.term_source = TermSource;
  decompressor.src = &data.source;
  data.progress.progress_monitor = LimitScans;
  decompressor.progress = &data.progress;

  if (jpeg_read_header(&decompressor, TRUE) != JPEG_HEADER_OK) {
    data.failure = StartFailure::kLibrary;
    std::strcpy(data.error.message, "no picture in the JPEG data");
    return false;
  }
  decompressor.dct_method = JDCT_ISLOW;
  const bool grey = decompressor.jpeg_color_space == JCS_GRAYSCALE;
  decompressor.out_color_space = grey ? JCS_GRAYSCALE : decompressor.out_color_space;
#ifdef JCS_EXTENSIONS
  // libjpeg-turbo can hand out the same samples in the picture's blue, green,
  // red order, so the rows go straight into the picture.
  if (decompressor.out_color_space == JCS_RGB) {
    decompressor.out_color_space = JCS_EXT_BGR;
    data.rows_in_picture_order = true;
  }
#endif
  jpeg_calc_output_dimensions(&decompressor);

  const JDIMENSION width = decompressor.output_width;
  const JDIMENSION height = decompressor.output_height;
  if (width < 1 || height < 1 || width > picture::kMaxPictureSide || height > picture::kMaxPictureSide) {
    data.failure = StartFailure::kSides;
    return false;
  }
  const int components = decompressor.output_components;
  if (components != 3 && components != 4 && !(grey && components == 1)) {
    data.failure = StartFailure::kComponents;
    return false;
  }
  const std::size_t pixels = std::size_t{width} * height;
  if (!picture::FileCanFillPicture(pixels, data.file_length, kJpegPixelsPerFileByte)) {
    data.failure = StartFailure::kBeyondData;
    return false;
  }
  data.components = components;
  data.inverted_cmyk = components == 4 && decompressor.saw_Adobe_marker;
  if (data.budget != 0) {
    data.needed = CoefficientBufferBytes(decompressor);
    if (data.needed > data.budget) {
      data.failure = StartFailure::kBudget;
      return false;
    }
  }

  const auto working = platform::CheckedMul(pixels, kJpegBytesPerPixel);
  const auto limit = working ? platform::CheckedAdd(*working, kJpegWorkingMemorySlack) : std::nullopt;
  if (!limit || *limit > static_cast<std::size_t>(LONG_MAX)) {
    data.failure = StartFailure::kNoMemory;
    return false;
  }
  // libjpeg's memory manager is held to the budget as well.
  std::uint64_t allowed = *limit;
  if (data.budget != 0) allowed = std::min<std::uint64_t>(allowed, data.budget);
  decompressor.mem->max_memory_to_use = static_cast<long>(allowed);

  const auto row_samples = platform::CheckedMul(width, static_cast<std::size_t>(components));
  data.row.reset(row_samples ? new (std::nothrow) JSAMPLE[*row_samples] : nullptr);
  if (!data.row) {
    data.failure = StartFailure::kNoMemory;
    return false;
  }

  return jpeg_start_decompress(&decompressor) == TRUE;
}

// (a * b) / 255, rounded to the nearest integer, for a and b in 0..255.
std::uint8_t Scale(unsigned a, unsigned b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

void WriteRow(const JpegData& data, std::uint8_t* out, int width) {
  const JSAMPLE* in = data.row.get();
  if (data.components == 1) {
    picture::ExpandGreyRow(in, width, out);
    return;
  }
  if (data.components == 3) {
    for (int x = 0; x < width; ++x, in += 3, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
    return;
  }
  // CMYK: red is what cyan and black leave of white, and so on.
  for (int x = 0; x < width; ++x, in += 4, out += 3) {
    unsigned c = in[0], m = in[1], y = in[2], k = in[3];
    if (!data.inverted_cmyk) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    out[0] = Scale(y, k);
    out[1] = Scale(m, k);
    out[2] = Scale(c, k);
  }
}

// Decode's scan-line loop; false when libjpeg stopped with an error (the
// rows handed over so far stay), with the row it stopped at in `stopped_at`.
bool ReadRows(JpegData& data, picture::RowSink& sink, int height, int& stopped_at) {
  if (setjmp(data.error.jump) != 0) {
    data.failure = StartFailure::kLibrary;
    // Whatever libjpeg wrote of the row it stopped in stays, as in a picture.
    if (stopped_at < height && !sink.KeepsRows()) sink.RowDone(stopped_at);
    return false;
  }
  jpeg_decompress_struct& decompressor = data.decompressor;
  const int width = static_cast<int>(decompressor.output_width);
  for (int y = 0; y < height; ++y) {
    stopped_at = y;
    std::uint8_t* picture_row = sink.RowBuffer(y);
    JSAMPROW row = data.rows_in_picture_order ? picture_row : data.row.get();
    if (jpeg_read_scanlines(&decompressor, &row, 1) != 1) return false;
    if (!data.rows_in_picture_order) WriteRow(data, picture_row, width);
    sink.RowDone(y);
  }
  stopped_at = height;
  jpeg_finish_decompress(&decompressor);
  return true;
}

// What a refusing Check says, from why StartDecompression stopped.
void RefuseStart(const JpegData& data, DecodeState& state) {
  const jpeg_decompress_struct& decompressor = data.decompressor;
  switch (data.failure) {
    case StartFailure::kLibrary:
      if (data.too_many_scans) {
        state.Refuse(picture::LoadProblem::kDamaged,
                     "more than " + std::to_string(kJpegMaxScans) + " scans, more than any real JPEG file has");
      } else if (data.error.manager.msg_code == JERR_OUT_OF_MEMORY) {
        state.Refuse(picture::LoadProblem::kOutOfMemory, {});
      } else if (data.error.manager.msg_code == JERR_IMAGE_TOO_BIG) {
        state.Refuse(picture::LoadProblem::kTooLarge,
                     picture::PictureSideTooLarge(decompressor.image_width, decompressor.image_height,
                                                  picture::kMaxPictureSide));
      } else if (data.error.manager.msg_code == JERR_NO_BACKING_STORE) {
        // libjpeg's whole-picture buffers went past the memory allowed for the picture's size.
        state.Refuse(picture::LoadProblem::kTooLarge,
                     std::to_string(decompressor.output_width) + " x " + std::to_string(decompressor.output_height) +
                         " pixels, whose JPEG layout needs more memory than that size allows");
      } else {
        state.Refuse(picture::LoadProblem::kDamaged, std::string("libjpeg: ") + data.error.message);
      }
      return;
    case StartFailure::kSides:
      if (decompressor.output_width < 1 || decompressor.output_height < 1) {
        state.Refuse(picture::LoadProblem::kDamaged, "the JPEG frame gives a size of " +
                                                         std::to_string(decompressor.output_width) + " x " +
                                                         std::to_string(decompressor.output_height) + " pixels");
      } else {
        state.Refuse(picture::LoadProblem::kTooLarge,
                     picture::PictureSideTooLarge(decompressor.output_width, decompressor.output_height,
                                                  picture::kMaxPictureSide));
      }
      return;
    case StartFailure::kComponents:
      state.Refuse(picture::LoadProblem::kDamaged,
                   std::to_string(decompressor.num_components) + " colour components, which are not read");
      return;
    case StartFailure::kBeyondData:
      state.Refuse(
          picture::LoadProblem::kTooLarge,
          picture::PictureBeyondItsData(decompressor.output_width, decompressor.output_height, data.file_length));
      return;
    case StartFailure::kBudget:
      state.Refuse(picture::LoadProblem::kTooLarge,
                   std::to_string(decompressor.output_width) + " x " + std::to_string(decompressor.output_height) +
                       " pixels, whose JPEG layout " + picture::PictureMemoryTooLarge(data.needed, data.budget));
      return;
    case StartFailure::kNoMemory:
    case StartFailure::kNone:
      state.Refuse(picture::LoadProblem::kOutOfMemory, {});
      return;
  }
}

// The bytes of the file from its start that a walk over its marker segments
// reads on the way to the first scan: the segments, each read whole, up to
// SOS or EOI, a byte that starts no marker, the first Exif APP1 segment, or
// the end of the file. JpegExifOrientation finds in them what it finds in
// the whole file.
std::vector<std::uint8_t> JpegHeaderSegments(std::FILE* file) {
  std::vector<std::uint8_t> bytes;
  if (std::fseek(file, 0, SEEK_SET) != 0) return bytes;
  const auto take = [&](std::size_t count) {
    const std::size_t at = bytes.size();
    bytes.resize(at + count);
    const std::size_t got = std::fread(bytes.data() + at, 1, count, file);
    bytes.resize(at + got);
    return got == count;
  };
  if (!take(2)) return bytes;
  for (;;) {
    if (!take(1) || bytes.back() != 0xFF) return bytes;
    do {
      if (!take(1)) return bytes;
    } while (bytes.back() == 0xFF);
    const std::uint8_t code = bytes.back();
    if (code == JPEG_EOI || code == 0xDA || code == 0x00) return bytes;
    if (code == 0x01 || (code >= 0xD0 && code <= 0xD8)) continue;  // markers without a length
    if (!take(2)) return bytes;
    const std::size_t length = std::size_t{bytes[bytes.size() - 2]} << 8 | bytes.back();
    if (length < 2) return bytes;
    const std::size_t data_at = bytes.size();
    if (!take(length - 2)) return bytes;
    if (code == JPEG_APP0 + 1 && length - 2 >= 6 && std::memcmp(bytes.data() + data_at, "Exif\0\0", 6) == 0) {
      return bytes;
    }
  }
}

int CheckJpeg(DecodeState& state) {
  if (state.file == nullptr) return 0;
  std::uint8_t start[2];
  if (std::fread(start, 1, 2, state.file) != 2 || start[0] != 0xFF || start[1] != 0xD8) return 0;
  // From here the file is a JPEG file, and a refusal says why.
  const auto length = LoadFileLength(state);
  if (!length || std::fseek(state.file, 2, SEEK_SET) != 0) {
    state.Refuse(picture::LoadProblem::kDamaged, "the length of the file cannot be told");
    return 0;
  }
  if (*length <= 2) {
    state.Refuse(picture::LoadProblem::kDamaged, "the JPEG data end after their start marker");
    return 0;
  }
  if (*length > SIZE_MAX / 2) {
    state.Refuse(picture::LoadProblem::kTooLarge, "a file of " + std::to_string(*length) + " bytes");
    return 0;
  }
  std::unique_ptr<JpegData> data(new (std::nothrow) JpegData);
  if (data) {
    data->file = state.file;
    data->file_length = static_cast<std::size_t>(*length);
    data->budget = state.memory_budget;
    data->buffer.reset(new (std::nothrow) JOCTET[kSourceBufferBytes]);
  }
  if (!data || !data->buffer) {
    state.Refuse(picture::LoadProblem::kOutOfMemory, {});
    return 0;
  }
  // The Exif orientation from the segments before the first scan, then
  // libjpeg reads the file from its start.
  const int orientation = JpegExifOrientation(JpegHeaderSegments(state.file));
  if (std::fseek(state.file, 0, SEEK_SET) != 0) {
    state.Refuse(picture::LoadProblem::kDamaged, "the file cannot be read to its end");
    return 0;
  }

  if (!StartDecompression(*data)) {
    RefuseStart(*data, state);
    return 0;
  }
  state.width = static_cast<int>(data->decompressor.output_width);
  state.height = static_cast<int>(data->decompressor.output_height);
  state.depth = 24;
  state.grey_rows = data->components == 1;
  // A grey file counts as 24 bits, as when libjpeg widened it.
  state.source_depth = 8 * (state.grey_rows ? 3 : data->components);
  state.orientation = orientation;
  state.data = std::move(data);
  return 1;
}

int DecodeJpegRows(DecodeState& state, picture::RowSink& sink) {
  auto* data = dynamic_cast<JpegData*>(state.data.get());
  if (data == nullptr) return 0;
  // Grey scan lines are the sink's own rows when it takes them.
  if (data->components == 1) data->rows_in_picture_order = state.depth == 8;
  int stopped_at = 0;
  if (ReadRows(*data, sink, state.height, stopped_at)) return 1;
  std::string text = stopped_at < state.height ? "libjpeg stopped at row " + std::to_string(stopped_at + 1) + " of " +
                                                     std::to_string(state.height)
                                               : std::string("libjpeg stopped after the last row");
  if (data->failure == StartFailure::kLibrary) text += std::string(" (") + data->error.message + ")";
  if (stopped_at < state.height) text += "; the rows from there on are black";
  AddWarning(data->warnings, std::move(text));
  return 0;
}

// Hands libjpeg's warnings to the load's state, then frees the decoder's data.
void ReleaseJpeg(DecodeState& state) {
  if (auto* data = dynamic_cast<JpegData*>(state.data.get()); data != nullptr) {
    state.WarnAll(data->warnings);
    state.data.reset();
  }
}

const PictureDecoder kJpegDecoder = {"jpeg", CheckJpeg, DecodeIntoMemory<DecodeJpegRows, 0>, ReleaseJpeg,
                                     DecodeJpegRows};

}  // namespace

const PictureDecoder& JpegDecoder() { return kJpegDecoder; }

void RegisterJpegDecoder(DecoderRegistry& registry) { registry.RegisterDecoder(&kJpegDecoder); }

}  // namespace pagebits::readers
