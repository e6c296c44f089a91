// Pictures and bitmaps as QImages for the studio's panes.
#pragma once

#include <QImage>

#include "picture/bitmap.h"
#include "picture/picture.h"
#include "steps/orientation.h"
#include "studio/display_look.h"

namespace pagebits::studio {

// The picture as loaded, alpha kept for 32-bit pictures; a null image when
// memory cannot be had.
QImage ImageOfPicture(const picture::Picture& picture);

// `image` turned and then mirrored as `orientation` says, as the picture
// steps turn a picture.
QImage TurnedImage(const QImage& image, steps::Orientation orientation);

// One image pixel a display pixel, in the look's colours.
QImage ImageOfBitmap(const picture::Bitmap& bitmap, DisplayLook look);

}  // namespace pagebits::studio
