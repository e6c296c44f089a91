#include "studio/picture_image.h"

#include <QTransform>

namespace pagebits::studio {

QImage ImageOfPicture(const picture::Picture& picture) {
  const bool alpha = picture.bits_per_pixel() == 32;
  QImage image(picture.width(), picture.height(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return image;
  const int bytes = picture.bytes_per_pixel();
  for (int y = 0; y < picture.height(); ++y) {
    const std::uint8_t* in = picture.Row(y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < picture.width(); ++x, in += bytes) {
      out[x] = qRgba(in[2], in[1], in[0], alpha ? in[3] : 255);
    }
  }
  return image;
}

QImage ImageOfBitmap(const picture::Bitmap& bitmap, DisplayLook look) {
  QImage image(bitmap.width(), bitmap.height(), QImage::Format_RGB32);
  if (image.isNull()) return image;
  for (int y = 0; y < bitmap.height(); ++y) {
    const PixelColours colours = LookColours(look, y);
    const QRgb lit = 0xFF000000u | colours.lit;
    const QRgb unlit = 0xFF000000u | colours.unlit;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < bitmap.width(); ++x) out[x] = bitmap.Lit(x, y) ? lit : unlit;
  }
  return image;
}

QImage TurnedImage(const QImage& image, steps::Orientation orientation) {
  if (image.isNull()) return image;
  QImage turned = image;
  if (orientation.rotation != steps::Rotation::k0) {
    const int degrees = orientation.rotation == steps::Rotation::k90    ? 90
                        : orientation.rotation == steps::Rotation::k180 ? 180
                                                                        : 270;
    turned = turned.transformed(QTransform().rotate(degrees));
  }
  if (orientation.flip == steps::Flip::kNone) return turned;
  return turned.mirrored(orientation.flip == steps::Flip::kHorizontal, orientation.flip == steps::Flip::kVertical);
}

}  // namespace pagebits::studio
