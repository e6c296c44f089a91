/*
 * Runs a DecoderRegistry against small made-up decoders that log each check, decode and release
 * into a Calls record and count how much of their data is alive. Test files start with a letter, a
 * width and a height, one byte each. A test registers decoders, lets FindDecoder open the file and
 * choose one, then lets DecodeToPicture decode and release, and compares the log, the live count
 * and the number of open descriptors. The warning and file length tests use a DecodeState
 * directly, without a registry.
 */
#include "readers/decoder_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/open_files.h"
#include "tests/support/temp_dir.h"

namespace pagebits::readers {
namespace {

using testing::OpenDescriptors;
using testing::TempDir;

// A decoder made for the test: it accepts files that start with its magic
// letter, reports a picture of the size in the next two bytes, and keeps a
// record of what was called.
struct Calls {
  std::vector<std::string> log;
  // LetterData adds one when built and takes one away when destroyed, so zero after a load means
  // the decoder's data was freed.
  int live_data = 0;
};
// The decoder callbacks are plain functions with no parameter for test data, so they reach the
// record through this pointer. It is null outside a fixture test, and a callback or a LetterData
// destructor running then would dereference null.
Calls* g_calls = nullptr;

struct LetterData : DecoderData {
  explicit LetterData(char l) : letter(l) { ++g_calls->live_data; }
  ~LetterData() override { --g_calls->live_data; }
  char letter;
};

// Returns 1 to accept and 0 to refuse. The call is logged before the file is read, so refusals
// show in the log too, and the state is filled in only on acceptance.
template <char kLetter>
int LetterCheck(DecodeState& state) {
  g_calls->log.push_back(std::string("check ") + kLetter);
  unsigned char header[3] = {};
  // Reads from the current file position. If the file were not back at its start after an earlier
  // decoder's check, a three-byte file would have nothing left to read and would be refused.
  if (std::fread(header, 1, 3, state.file) != 3 || header[0] != kLetter) return 0;
  state.width = header[1];
  state.height = header[2];
  state.depth = kLetter == 'A' ? 32 : 24;
  state.source_depth = 5;
  state.data = std::make_unique<LetterData>(kLetter);
  return 1;
}

// Writes row y with blue = y, and stops half way for a "broken" file.
template <char kLetter>
int LetterDecode(DecodeState& state, std::uint8_t* pixels, int pitch) {
  // The stored value is y + 1, so a written row 0 holds 1 and differs from an untouched row, which
  // holds 0.
  g_calls->log.push_back(std::string("decode ") + kLetter);
  // The letter H writes half the rows and then returns 0 for failure: with height 4 it fills rows
  // 0 and 1.
  const int rows = kLetter == 'H' ? state.height / 2 : state.height;
  for (int y = 0; y < rows; ++y) DecodeRow(pixels, pitch, state.height, y)[0] = static_cast<std::uint8_t>(y + 1);
  return rows == state.height ? 1 : 0;
}

template <char kLetter>
void LetterRelease(DecodeState& state) {
  g_calls->log.push_back(std::string("release ") + kLetter);
  state.data.reset();
}

// Each letter gives one object with one address, so tests can compare the chosen decoder by
// pointer, and registering the same letter twice passes the same pointer.
template <char kLetter>
const PictureDecoder kLetterDecoder = {"letter", LetterCheck<kLetter>, LetterDecode<kLetter>, LetterRelease<kLetter>};

class DecoderRegistryTest : public ::testing::Test {
 protected:
  // The registry is a local of the test body and is destroyed before TearDown, so a release made
  // by its destructor still finds the record.
  void SetUp() override { g_calls = &calls_; }
  void TearDown() override { g_calls = nullptr; }
  std::string File(const std::string& name, std::vector<std::uint8_t> bytes) { return dir_.Write(name, bytes); }

  Calls calls_;
  TempDir dir_;
};

TEST_F(DecoderRegistryTest, DecodersAreTriedInOrderFromTheFileStart) {
  DecoderRegistry registry;
  registry.RegisterDecoder(&kLetterDecoder<'A'>);
  registry.RegisterDecoder(&kLetterDecoder<'B'>);
  registry.RegisterDecoder(&kLetterDecoder<'A'>);  // a second registration adds nothing
  EXPECT_EQ(registry.decoders().size(), 2u);

  // Decoder A reads the letter B and refuses; decoder B then accepts a picture 4 wide and 3 high.
  const std::string path = File("b.pic", {'B', 4, 3});
  ASSERT_TRUE(registry.FindDecoder(path));
  EXPECT_EQ(registry.state().chosen, &kLetterDecoder<'B'>);
  EXPECT_EQ(registry.state().path, path);
  auto picture = registry.DecodeToPicture();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 4);
  EXPECT_EQ(picture->height(), 3);
  EXPECT_EQ(picture->bits_per_pixel(), 24);
  EXPECT_EQ(picture->Row(0)[0], 1);  // row 0 is the top row
  EXPECT_EQ(picture->Row(2)[0], 3);
  EXPECT_EQ(registry.state().source_depth, 5);
  // A refused, so it is not released. The release of B is already logged while the registry still
  // exists, which ties it to DecodeToPicture and not to the destructor.
  EXPECT_EQ(calls_.log, (std::vector<std::string>{"check A", "check B", "decode B", "release B"}));
  EXPECT_EQ(calls_.live_data, 0);
}

TEST_F(DecoderRegistryTest, NothingAcceptsOrNoFile) {
  DecoderRegistry registry;
  registry.RegisterDecoder(&kLetterDecoder<'A'>);
  const int before = OpenDescriptors();
  EXPECT_FALSE(registry.FindDecoder(File("gif.gif", {'G', 'I', 'F', '8', '9', 'a'})));
  EXPECT_FALSE(registry.FindDecoder(dir_.File("missing.pic")));
  EXPECT_EQ(OpenDescriptors(), before) << "the file is closed again";
  EXPECT_EQ(calls_.log, (std::vector<std::string>{"check A"})) << "no decoder is asked without a file";
  EXPECT_EQ(registry.DecodeToPicture(), nullptr);
}

TEST_F(DecoderRegistryTest, ATargetThatCannotBeMadeStillReleasesAndCloses) {
  DecoderRegistry registry;
  registry.RegisterDecoder(&kLetterDecoder<'A'>);
  const int before = OpenDescriptors();
  // The check accepts a width of 0, since it does not judge the size; the failure comes later, in
  // DecodeToPicture.
  ASSERT_TRUE(registry.FindDecoder(File("zero.pic", {'A', 0, 7})));
  // The file stays open between the two calls, which accounts for one descriptor more than before.
  EXPECT_EQ(OpenDescriptors(), before + 1);
  EXPECT_EQ(registry.DecodeToPicture(), nullptr);
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_EQ(calls_.log.back(), "release A");
  EXPECT_EQ(calls_.live_data, 0);
}

TEST_F(DecoderRegistryTest, ABrokenDecodeKeepsWhatWasWritten) {
  DecoderRegistry registry;
  registry.RegisterDecoder(&kLetterDecoder<'H'>);
  ASSERT_TRUE(registry.FindDecoder(File("half.pic", {'H', 2, 4})));
  // The decoder returns 0 here, yet a picture still comes back, with rows 0 and 1 holding 1 and 2.
  auto picture = registry.DecodeToPicture();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Row(1)[0], 2);
  EXPECT_EQ(picture->Row(2)[0], 0) << "rows the decoder never wrote stay black";
}

TEST_F(DecoderRegistryTest, AbandonedLoadsAreReleasedByTheNextOneAndAtTheEnd) {
  {
    DecoderRegistry registry;
    registry.RegisterDecoder(&kLetterDecoder<'A'>);
    ASSERT_TRUE(registry.FindDecoder(File("a.pic", {'A', 1, 1})));
    ASSERT_TRUE(registry.FindDecoder(File("a2.pic", {'A', 2, 2})));
    // Two loads were accepted but one data object is alive: the second FindDecoder released the
    // first load.
    EXPECT_EQ(calls_.live_data, 1);
  }
  EXPECT_EQ(calls_.live_data, 0);
  // One release comes from the second FindDecoder, the other from the registry's destructor at the
  // end of the block.
  EXPECT_EQ(std::count(calls_.log.begin(), calls_.log.end(), "release A"), 2);
}

// A load keeps each warning once, in the order met, and no more than
// kMaxLoadWarnings of them however many a file provokes.
TEST(LoadWarningsTest, KeepsDistinctTextsInOrderUpToTheCap) {
  auto numbered = [](int from, int to) {
    std::vector<std::string> texts;
    for (int i = from; i <= to; ++i) texts.push_back("w" + std::to_string(i));
    return texts;
  };
  struct Case {
    const char* name;
    std::vector<std::string> given;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"none", {}, {}},
      {"one", {"a"}, {"a"}},
      {"repeats kept once, first place", {"a", "b", "a", "a", "c", "b"}, {"a", "b", "c"}},
      {"empty texts dropped", {"", "a", ""}, {"a"}},
      {"exactly the cap", numbered(1, 8), numbered(1, 8)},
      {"a flood: the first eight", numbered(1, 1000), numbered(1, 8)},
      {"repeats do not take places", {"x", "x", "x", "x", "x", "x", "x", "x", "x", "y"}, {"x", "y"}},
  };
  // The cases below spell out eight as a literal, so a changed cap stops the test here before it
  // causes confusing mismatches.
  ASSERT_EQ(kMaxLoadWarnings, 8u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodeState state;
    for (const std::string& text : c.given) state.Warn(text);
    EXPECT_EQ(state.warnings, c.kept);
    // The same through a decoder's own list handed over at once.
    DecodeState handed;
    std::vector<std::string> collected;
    for (const std::string& text : c.given) AddWarning(collected, text);
    handed.WarnAll(collected);
    EXPECT_EQ(handed.warnings, c.kept);
    EXPECT_TRUE(collected.empty());
    // The list counts as full on reaching eight texts, even when nothing was dropped, as in the
    // case of exactly the cap.
    EXPECT_EQ(WarningsFull(state.warnings), c.kept.size() == 8);
  }
}

TEST_F(DecoderRegistryTest, TheFileLengthIsTakenOnceAndKept) {
  const std::string path = File("seven.pic", {'A', 1, 2, 3, 4, 5, 6});
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  DecodeState state;
  // Both states borrow this one handle, and the test closes it itself.
  state.file = file;
  EXPECT_EQ(LoadFileLength(state), 7u);
  EXPECT_EQ(state.file_length, 7u);
  // A length already taken is what counts, whatever the file says now.
  DecodeState taken;
  taken.file = file;
  // 1234 differs from the real 7 bytes, so the result shows whether the length was measured again.
  taken.file_length = 1234;
  EXPECT_EQ(LoadFileLength(taken), 1234u);
  std::fclose(file);
  DecodeState no_file;
  EXPECT_EQ(LoadFileLength(no_file), std::nullopt);
}

TEST_F(DecoderRegistryTest, AnAcceptedSizeWithNoPixelsIsCalledDamaged) {
  DecoderRegistry registry;
  registry.RegisterDecoder(&kLetterDecoder<'A'>);
  ASSERT_TRUE(registry.FindDecoder(File("flat.pic", {'A', 9, 0})));
  EXPECT_EQ(registry.DecodeToPicture(), nullptr);
  // The problem and its text stay readable in the registry's state after the failed decode has
  // released the decoder's data.
  EXPECT_EQ(registry.state().problem, picture::LoadProblem::kDamaged);
  EXPECT_EQ(registry.state().problem_detail, "the file gives a size of 9 x 0 pixels");
  EXPECT_EQ(calls_.live_data, 0);
}

}  // namespace
}  // namespace pagebits::readers
