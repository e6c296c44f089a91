// The display preview: the output bits at an integer zoom, or in Fit the
// largest whole zoom that fits (a fraction of 1 when even 1x does not fit a
// large display in the pane), in a display look, with an optional pixel grid.
#pragma once

#include <QImage>
#include <QWidget>

#include "picture/bitmap.h"
#include "studio/display_look.h"

namespace pagebits::studio {

inline constexpr int kMaxZoom = 8;

class DisplayView final : public QWidget {
 public:
  explicit DisplayView(QWidget* parent = nullptr);

  void SetBitmap(const picture::Bitmap& bitmap);
  const picture::Bitmap& bitmap() const { return bitmap_; }
  // 0: the largest zoom that fits; else 1..kMaxZoom.
  void SetZoom(int zoom);
  int zoom() const { return zoom_; }
  // The scale the bitmap is drawn at now: a whole number from 1, or below 1
  // when Fit has to shrink it.
  double ShownZoom() const;
  void SetLook(DisplayLook look);
  DisplayLook look() const { return look_; }
  void SetGrid(bool grid);
  bool grid() const { return grid_; }
  // Where the display's pixels are drawn in the widget.
  QRect DisplayRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Refresh();

  picture::Bitmap bitmap_;
  QImage image_;
  int zoom_ = 0;
  DisplayLook look_ = DisplayLook::kWhiteOnBlack;
  bool grid_ = false;
};

// Shows a picture scaled to fit its pane, keeping its aspect.
class SourceView final : public QWidget {
 public:
  explicit SourceView(QWidget* parent = nullptr);
  void SetImage(QImage image);
  const QImage& image() const { return image_; }
  QSize sizeHint() const override { return {320, 240}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QImage image_;
  QImage scaled_;  // image_ at the pane's size, made once per resize
};

}  // namespace pagebits::studio
