#include "steps/background.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/option_words.h"

namespace pagebits::steps {

namespace {

constexpr std::array<platform::OptionWord<Background>, 3> kBackgroundWords{
    {{"keep", Background::kKeep}, {"black", Background::kBlack}, {"white", Background::kWhite}}};

}  // namespace

std::optional<Background> ParseBackground(std::string_view word) {
  return platform::ValueOfWord<Background>(kBackgroundWords, word);
}
std::span<const platform::OptionWord<Background>> BackgroundWords() { return kBackgroundWords; }

std::string_view BackgroundName(Background background) {
  return platform::WordOfValue<Background>(kBackgroundWords, background);
}

picture::ColourWord OutsideColour(Background background) {
  return background == Background::kWhite ? picture::MakeColour(255, 255, 255) : picture::MakeColour(0, 0, 0);
}

void CompositeOverBackground(picture::Picture& picture, Background background) {
  if (background == Background::kKeep || picture.bits_per_pixel() != 32) return;
  const int level = background == Background::kWhite ? 255 : 0;
  for (int y = 0; y < picture.height(); ++y) {
    std::uint8_t* p = picture.Row(y);
    for (int x = 0; x < picture.width(); ++x, p += 4) {
      const int a = p[3];
      for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>((p[k] * a + level * (255 - a) + 127) / 255);
      p[3] = 255;
    }
  }
}

}  // namespace pagebits::steps
