/*
 * Spares a scroll bar most of its repainting by remembering how it looked when last painted. Each
 * paint stores a Look, and each later value change builds a new one and compares the two. If they
 * differ at most in the thumb, only the strip around its two places is updated; otherwise the base
 * class reacts as usual.
 */
#include "grid/ScrollBarGx.h"

#include <QApplication>
#include <QStyleOptionSlider>

namespace grid {

namespace {
constexpr int kThumbMargin = 4;
}  // namespace

TGridScrollBarGx::TGridScrollBarGx(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

// Leaves out only the thumb. The two end flags count because a style may draw an arrow differently
// once the bar can go no further.
bool TGridScrollBarGx::Look::SameBesideThumb(const Look& o) const {
  return rect == o.rect && groove == o.groove && subLine == o.subLine && addLine == o.addLine && first == o.first &&
         last == o.last && state == o.state && direction == o.direction && palette == o.palette && style == o.style &&
         minimum == o.minimum && maximum == o.maximum && pageStep == o.pageStep && singleStep == o.singleStep &&
         upsideDown == o.upsideDown && atMinimum == o.atMinimum && atMaximum == o.atMaximum;
}

TGridScrollBarGx::Look TGridScrollBarGx::CurrentLook() const {
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  opt.subControls = QStyle::SC_All;
  const QStyle* s = style();
  auto part = [&](QStyle::SubControl sc) { return s->subControlRect(QStyle::CC_ScrollBar, &opt, sc, this); };
  Look look;
  look.rect = opt.rect;
  look.groove = part(QStyle::SC_ScrollBarGroove);
  look.subLine = part(QStyle::SC_ScrollBarSubLine);
  look.addLine = part(QStyle::SC_ScrollBarAddLine);
  look.first = part(QStyle::SC_ScrollBarFirst);
  look.last = part(QStyle::SC_ScrollBarLast);
  look.thumb = part(QStyle::SC_ScrollBarSlider);
  look.state = opt.state;
  look.direction = opt.direction;
  look.palette = opt.palette;
  look.style = s;
  look.minimum = opt.minimum;
  look.maximum = opt.maximum;
  look.pageStep = opt.pageStep;
  look.singleStep = opt.singleStep;
  look.upsideDown = opt.upsideDown;
  look.atMinimum = opt.sliderPosition <= opt.minimum;
  look.atMaximum = opt.sliderPosition >= opt.maximum;
  return look;
}

// A style sheet is recognised by the class name of the style Qt wraps around the widget's own.
bool TGridScrollBarGx::ThumbOnlyRepaintSafe() const {
  return !underMouse() && !isSliderDown() && QApplication::mouseButtons() == Qt::NoButton &&
         !style()->inherits("QStyleSheetStyle");
}

void TGridScrollBarGx::sliderChange(SliderChange change) {
  // Before the first paint there is nothing to compare with, so paintedKnown_ sends the change to
  // the base class.
  if (change == SliderValueChange && paintedKnown_ && isVisible() && ThumbOnlyRepaintSafe()) {
    const Look now = CurrentLook();
    if (now.SameBesideThumb(painted_)) {
      // The page areas are painted with the groove, the same whatever their extent; a style may
      // draw the thumb's outline and shade a few pixels beyond its rectangle.
      if (now.thumb != painted_.thumb) {
        // A vertical thumb going from rows 20-39 to rows 23-42 updates rows 16-46.
        const int m = kThumbMargin;
        const QRect moved = now.thumb.united(painted_.thumb);
        update(orientation() == Qt::Vertical ? moved.adjusted(0, -m, 0, m) : moved.adjusted(-m, 0, m, 0));
      }
      // Returns without the base call, which would update the whole bar.
      return;
    }
  }
  QScrollBar::sliderChange(change);
}

void TGridScrollBarGx::paintEvent(QPaintEvent* event) {
  QScrollBar::paintEvent(event);
  // Stored only on painting, so several moves before the next paint are all measured from what is
  // really on screen.
  painted_ = CurrentLook();
  paintedKnown_ = true;
}

}  // namespace grid
