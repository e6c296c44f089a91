// Turning a picture upright or as asked: a clockwise rotation by quarter
// turns followed by an optional mirror of the rotated picture.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "picture/picture.h"
#include "platform/option_words.h"

namespace pagebits::steps {

enum class Rotation { k0, k90, k180, k270 };  // clockwise
enum class Flip { kNone, kHorizontal, kVertical };

// Rotate first, then flip the rotated picture.
struct Orientation {
  Rotation rotation = Rotation::k0;
  Flip flip = Flip::kNone;
  bool operator==(const Orientation&) const = default;
};

// "0", "90", "180", "270".
std::optional<Rotation> ParseRotation(std::string_view word);
std::string_view RotationName(Rotation rotation);
std::span<const platform::OptionWord<Rotation>> RotationWords();

// The rotation an option asks for: a fixed turn, or "auto" (as the file's
// orientation tag says, before any fixed turn, which is then none).
inline constexpr std::string_view kAutoRotationWord = "auto";
struct RotationChoice {
  bool automatic = false;
  Rotation rotation = Rotation::k0;
};
// "0", "90", "180", "270" or "auto".
std::optional<RotationChoice> ParseRotationChoice(std::string_view word);
std::string_view RotationChoiceWord(const RotationChoice& choice);
// "horizontal", "vertical"; "none" for no flip.
std::optional<Flip> ParseFlip(std::string_view word);
std::string_view FlipName(Flip flip);
std::span<const platform::OptionWord<Flip>> FlipWords();

// The transform that makes a picture stored with EXIF orientation `tag`
// (1..8) upright; identity for any other value.
Orientation FromExifOrientation(int tag);

// The options of pagebits that do `orientation`: "--rotate 90",
// "--flip horizontal", "--rotate 90 --flip vertical"; "--rotate 0" for none.
std::string OrientationOptions(Orientation orientation);

// The one orientation that does what `first` and then `second` do (the file's
// own orientation, then the user's rotate and flip). The result is given with
// a rotation and a flip where a flip of a half turn is written the short way:
// {k180, kHorizontal} comes back as {k0, kVertical}, {k270, kHorizontal} as
// {k90, kVertical}.
Orientation Then(Orientation first, Orientation second);

// A new picture of the same depth with every pixel (all of its bytes, alpha
// included) moved as `orientation` says; a quarter turn swaps the sides.
// nullptr when memory cannot be had. The identity gives a copy.
std::unique_ptr<picture::Picture> OrientPicture(const picture::Picture& source, Orientation orientation);

}  // namespace pagebits::steps
