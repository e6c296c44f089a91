/*
 * DisplayView paints a bitmap enlarged by a whole zoom or shrunk to fit, and SourceView paints a
 * picture scaled to its pane. DisplayView keeps an image coloured for the current look, which
 * Refresh rebuilds when the bitmap or look changes, while zoom and grid matter only to layout and
 * painting. ShownZoom sets the scale for both the target rectangle and the grid. SourceView caches
 * its scaled image, drops it on a new image or a resize, and rebuilds it at the next paint.
 */
#include "studio/display_view.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPaintEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "studio/picture_image.h"

namespace pagebits::studio {

namespace {
constexpr int kMargin = 8;
constexpr int kMinGridZoom = 3;  // below this a grid would hide the pixels
}  // namespace

DisplayView::DisplayView(QWidget* parent) : QWidget(parent) {
  // Qt does not clear the background of an opaque widget, so paintEvent has to fill the whole
  // rectangle each time.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void DisplayView::SetBitmap(const picture::Bitmap& bitmap) {
  // Compared before the assignment below, which overwrites the old size; the layout is told only
  // when the size differs.
  const bool resized = bitmap.width() != bitmap_.width() || bitmap.height() != bitmap_.height();
  bitmap_ = bitmap;
  Refresh();
  if (resized) updateGeometry();
}

void DisplayView::SetZoom(int zoom) {
  zoom_ = std::clamp(zoom, 0, kMaxZoom);
  updateGeometry();
  update();
}

void DisplayView::SetLook(DisplayLook look) {
  look_ = look;
  Refresh();
}

void DisplayView::SetGrid(bool grid) {
  grid_ = grid;
  update();
}

void DisplayView::Refresh() {
  image_ = bitmap_.empty() ? QImage() : ImageOfBitmap(bitmap_, look_);
  update();
}

double DisplayView::ShownZoom() const {
  if (bitmap_.empty()) return 1;
  if (zoom_ > 0) return zoom_;
  // For a 128 x 64 bitmap in a 400 x 300 pane, across is 384 / 128 = 3 and down is 284 / 64, about
  // 4.4, so 3 is taken. A pane 100 wide gives 84 / 128, about 0.66, which shrinks the bitmap.
  const double across = static_cast<double>(std::max(1, width() - 2 * kMargin)) / bitmap_.width();
  const double down = static_cast<double>(std::max(1, height() - 2 * kMargin)) / bitmap_.height();
  const double fits = std::min(across, down);
  // Whole zooms keep every display pixel the same size; only a display
  // larger than the pane is shrunk, by as much as it takes.
  if (fits >= 1) return std::min(std::floor(fits), static_cast<double>(kMaxZoom));
  return fits;
}

QRect DisplayView::DisplayRect() const {
  const double zoom = ShownZoom();
  // Truncation could bring a side of a much shrunk bitmap to 0, so at least one pixel is kept.
  const QSize size(std::max(1, static_cast<int>(bitmap_.width() * zoom)),
                   std::max(1, static_cast<int>(bitmap_.height() * zoom)));
  return QRect(QPoint(std::max(0, (width() - size.width()) / 2), std::max(0, (height() - size.height()) / 2)), size);
}

QSize DisplayView::sizeHint() const {
  if (bitmap_.empty()) return {256, 128};
  const int zoom = zoom_ > 0 ? zoom_ : 3;
  return {bitmap_.width() * zoom + 2 * kMargin, bitmap_.height() * zoom + 2 * kMargin};
}

QSize DisplayView::minimumSizeHint() const {
  // At zoom 0 the bitmap shrinks with the pane, so a small minimum will do; a fixed zoom asks for
  // its full size.
  if (bitmap_.empty() || zoom_ == 0) return {64, 32};
  return sizeHint();
}

void DisplayView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Mid));
  if (image_.isNull()) return;
  const QRect target = DisplayRect();
  // A bezel, as the glass of a module has.
  painter.fillRect(target.adjusted(-4, -4, 4, 4), QColor(0x20, 0x22, 0x28));
  // Shrunk, neighbouring pixels are blended so that thin lines stay visible;
  // enlarged, each pixel stays a sharp square.
  const double scale = ShownZoom();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1);
  painter.drawImage(target, image_);
  if (!grid_ || scale < kMinGridZoom) return;
  // From kMinGridZoom up, ShownZoom gives whole numbers only, so the cast loses nothing and the
  // lines fall on pixel edges.
  const int zoom = static_cast<int>(scale);
  const QColor unlit = QColor::fromRgb(LookColours(look_, 0).unlit);
  painter.setPen(QPen(unlit.lightness() > 128 ? unlit.darker(120) : unlit.lighter(180), 1));
  for (int x = 0; x <= bitmap_.width(); ++x) {
    painter.drawLine(target.left() + x * zoom, target.top(), target.left() + x * zoom, target.bottom());
  }
  for (int y = 0; y <= bitmap_.height(); ++y) {
    painter.drawLine(target.left(), target.top() + y * zoom, target.right(), target.top() + y * zoom);
  }
}

SourceView::SourceView(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setMinimumSize(96, 64);
}

void SourceView::SetImage(QImage image) {
  image_ = std::move(image);
  scaled_ = QImage();
  update();
}

void SourceView::resizeEvent(QResizeEvent*) { scaled_ = QImage(); }

void SourceView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (image_.isNull()) {
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                     QCoreApplication::translate("SourceView", "Open a picture (Ctrl+O) or drop one here"));
    return;
  }
  if (scaled_.isNull()) {
    const QSize fitted = image_.size().scaled(size(), Qt::KeepAspectRatio);
    // A very long picture can have its short side fitted to 0, so each side is raised to at least
    // 1.
    scaled_ = image_.scaled(fitted.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  const QPoint at((width() - scaled_.width()) / 2, (height() - scaled_.height()) / 2);
  // A checkerboard behind transparent parts.
  if (scaled_.hasAlphaChannel()) {
    const QRect area(at, scaled_.size());
    for (int y = area.top(); y <= area.bottom(); y += 8) {
      for (int x = area.left(); x <= area.right(); x += 8) {
        const bool dark = ((x - area.left()) / 8 + (y - area.top()) / 8) % 2 != 0;
        // Each square is cut to the image's area, so the last column and row do not spill past it.
        painter.fillRect(QRect(x, y, 8, 8) & area, dark ? QColor(0xCC, 0xCC, 0xCC) : QColor(0xFF, 0xFF, 0xFF));
      }
    }
  }
  painter.drawImage(at, scaled_);
}

}  // namespace pagebits::studio
