#pragma once
// The grids' own scroll bars: a move of the thumb repaints the thumb's old and new places only.
#include <QPalette>
#include <QRect>
#include <QScrollBar>
#include <QStyle>

namespace grid {

// Paging through a long table moves the thumb by less than a pixel on most pages, yet a plain bar
// repaints whole on every move, and its tall gradient fills and lines are split by the raster
// engine over worker threads that a repaint then waits for. This bar repaints nothing when what it
// shows is unchanged, and only the thumb's old and new places when nothing else moved.
class TGridScrollBarGx : public QScrollBar {
 public:
  explicit TGridScrollBarGx(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // What the style draws the bar from, beside the thumb's place.
  struct Look {
    QRect rect, groove, subLine, addLine, first, last, thumb;
    QStyle::State state;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QPalette palette;
    const QStyle* style = nullptr;
    int minimum = 0, maximum = 0, pageStep = 0, singleStep = 0;
    bool upsideDown = false, atMinimum = false, atMaximum = false;
    bool SameBesideThumb(const Look& other) const;
  };
  Look CurrentLook() const;
  // Whether a style sheet, a pointer over the bar or a held button may paint a page area apart
  // from the groove: then every move repaints the whole bar.
  bool ThumbOnlyRepaintSafe() const;

  // What the screen shows since the last paint; changes after it are compared with it.
  Look painted_;
  bool paintedKnown_ = false;
};

}  // namespace grid
