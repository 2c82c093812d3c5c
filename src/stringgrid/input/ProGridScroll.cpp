// Scroll bar styles (flat and the other looks through the bars' style sheet), colour and width,
// bars kept visible, thumb hints, synchronous scrolling and scrolling while a drag nears an edge.
#include <QCoreApplication>
#include <QCursor>
#include <QScrollBar>
#include <QTimer>

#include "stringgrid/hints/HTMLHintWindow.h"
#include "stringgrid/ProGrid.h"

namespace stringgrid {

void TProStringGrid::ConnectScrollHints() {
  // The width starts as the platform bar's own preferred width, so a flat style keeps that size
  // until SetScrollWidth changes it.
  scrollWidth_ = verticalScrollBar()->sizeHint().width();
  // sliderMoved comes only from the user dragging the thumb, so scrolling from code shows no hint.
  // Calling this method twice would connect twice and handle each move twice.
  connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, [this](int v) { ScrollThumbMoved(Qt::Vertical, v); });
  connect(horizontalScrollBar(), &QScrollBar::sliderMoved, this, [this](int v) { ScrollThumbMoved(Qt::Horizontal, v); });
  connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { ScrollThumbReleased(); });
  connect(horizontalScrollBar(), &QScrollBar::sliderReleased, this, [this] { ScrollThumbReleased(); });
}

void TProStringGrid::ScrollThumbMoved(Qt::Orientation bar, int value) {
  const bool vertical = bar == Qt::Vertical;
  const TScrollHintType hints = ScrollHints;
  const bool wanted = hints == shBoth || hints == (vertical ? shVertical : shHorizontal);
  if (!wanted) return;
  QScrollBar* sb = vertical ? verticalScrollBar() : horizontalScrollBar();
  // At least 1, so the division below cannot be by zero when the bar has no range.
  const int range = std::max(1, sb->maximum() - sb->minimum());
  // The thumb's place mapped onto the rows (columns) it can reach.
  const int span = vertical ? RowCount() - VisibleRowCount() - FixedRows() : ColCount() - VisibleColCount() - FixedCols();
  // With 100 rows, 10 visible and 1 fixed, the span is 89. On a bar running 0 to 200, value 100
  // gives 100 * 89 / 200 = 44, plus the fixed row makes 45. The product is taken in long long so
  // that a large range cannot overflow, and a negative span counts as 0.
  const int at = static_cast<int>(static_cast<long long>(value - sb->minimum()) * std::max(0, span) / range) +
                 (vertical ? FixedRows() : FixedCols());
  QString text = (vertical ? QStringLiteral("Row : ") : QStringLiteral("Col : ")) + QString::number(at);
  if (const TScrollHintEvent& ask = OnScrollHint) ask(this, at, text);
  scrollHintText_ = text;
  scrollHintShown_ = true;
  // The window is a member used again for each hint, so an OfficeHint set earlier is cleared
  // before this text is shown.
  hintWindow_->OfficeHint = nullptr;
  hintWindow_->Color = HintColor;
  hintWindow_->ActivateHint(QRect(QCursor::pos() + QPoint(10, 0), QSize()), text);
}

void TProStringGrid::ScrollThumbReleased() {
  // Both bars end up here, even one that shows no hints. Without this test, releasing such a bar
  // would hide a hint window that was not opened by a thumb.
  if (!scrollHintShown_) return;
  hintWindow_->hide();
  scrollHintShown_ = false;
  scrollHintText_.clear();
}

void TProStringGrid::SetScrollType(TScrollType type) {
  if (type == ScrollType) return;
  ScrollType = type;
  if (type == ssNormal) {
    // Clears the flag and the style sheets, which gives the bars back their platform look.
    DoneFlatScrollBars();
  } else {
    // The flag has to be set first, because FlatSetScrollProp and FlatShowScrollBar do nothing
    // while the flat bars are inactive.
    InitFlatScrollBars();
    ApplyFlatScrollBars();
  }
  ApplyScrollStyle();
}

void TProStringGrid::SetScrollColor(TColor c) {
  // The colour is kept even while the flat bars are inactive. ApplyFlatScrollBars puts it to use
  // when a flat style is chosen later.
  scrollColor_ = c;
  ApplyScrollColor();
}

void TProStringGrid::SetScrollWidth(int w) {
  scrollWidth_ = w;
  ApplyScrollWidth();
}

void TProStringGrid::SetScrollBarAlways(TScrollBarAlways a) {
  scrollBarAlways_ = a;
  // Forced, so that going back to saNone also recomputes the bar policies, which an unforced call
  // leaves alone.
  UpdateScrollBarVisibility(true);
}

void TProStringGrid::SetScrollSynch(bool on) {
  scrollSynch_ = on;
  // With tracking on, the bar reports its value during the drag and the cells follow the thumb.
  // With it off, the value is reported only when the thumb is released.
  verticalScrollBar()->setTracking(ScrollSynch());
  horizontalScrollBar()->setTracking(ScrollSynch());
}

// The bars' own look is set through their style sheet, which every platform style honours.
void TProStringGrid::InitFlatScrollBars() { flatScrollActive_ = true; }

void TProStringGrid::DoneFlatScrollBars() {
  flatScrollActive_ = false;
  verticalScrollBar()->setStyleSheet(QString());
  horizontalScrollBar()->setStyleSheet(QString());
}

namespace {

// Builds the whole sheet for one bar. A vertical ssFlat bar of width 16 with clNone gets "width:
// 16px; border: none;" and a grey handle with a min-height of 12px. For ssNormal only the size and
// any colour are written, so there is no handle rule.
QString BarSheet(Qt::Orientation o, TScrollType type, TColor color, int width) {
  const bool v = o == Qt::Vertical;
  // The two texts are passed in one arg call and fill %1 and %2, which leaves %3 for the width.
  QString sheet = QStringLiteral("QScrollBar:%1 { %2: %3px; ").arg(v ? "vertical" : "horizontal", v ? "width" : "height").arg(width);
  if (color != clNone) sheet += QStringLiteral("background: %1; ").arg(ToQColor(color).name());
  if (type != ssNormal) sheet += QStringLiteral("border: none; ");
  sheet += QStringLiteral("} ");
  if (type == ssFlat) {
    sheet += QStringLiteral("QScrollBar::handle { background: #a0a0a0; border: none; min-%1: 12px; } ").arg(v ? "height" : "width");
  } else if (type == ssEncarta) {
    sheet += QStringLiteral("QScrollBar::handle { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #ffffff, stop:1 #9090c0);"
                            " border: 1px solid #606090; border-radius: 3px; min-%1: 12px; } ").arg(v ? "height" : "width");
  }
  return sheet;
}

}  // namespace

// Stores one property, chosen by index, and then rebuilds the sheets of both bars. The pairs 4 and
// 8, 64 and 128, and 256 and 512 each share one stored setting, so neither bar can have its own
// width, colour or style. An unknown index returns before the bars are touched.
void TProStringGrid::FlatSetScrollProp(int index, int value, bool redraw) {
  if (!FlatScrollActive()) return;
  switch (index) {
    case 4: scrollWidth_ = value; break;
    case 8: scrollWidth_ = value; break;
    case 64:
    case 128: scrollColor_ = static_cast<TColor>(value); break;
    case 256:
    case 512: ScrollType = value == 2 ? ssFlat : value == 1 ? ssEncarta : ssNormal; break;
    default: return;
  }
  // setStyleSheet replaces the whole sheet, so width, colour and style are written together even
  // when only one of them changed.
  verticalScrollBar()->setStyleSheet(BarSheet(Qt::Vertical, ScrollType, ScrollColor(), ScrollWidth()));
  horizontalScrollBar()->setStyleSheet(BarSheet(Qt::Horizontal, ScrollType, ScrollColor(), ScrollWidth()));
  // Once the new style has reached the bars, a margin change makes the area lay them out again.
  QTimer::singleShot(0, this, [this] {
    // The margins are read when the timer fires, not when it is set, and the extra pixel is taken
    // off again at once, so they end as they were. With the grid as context, the call is dropped
    // if the grid is destroyed first.
    const QMargins margins = viewportMargins();
    setViewportMargins(margins + QMargins(0, 0, 0, 1));
    setViewportMargins(margins);
  });
  if (redraw) update();
}

int TProStringGrid::FlatSetScrollInfo(Qt::Orientation bar, int min, int max, int page, int pos, bool redraw) {
  QScrollBar* sb = bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
  // The range goes in before the position because the bar clamps its value to the range. With a
  // range of 0 to 50, a pos of 80 becomes 50, and that is what is returned.
  sb->setRange(min, max);
  sb->setPageStep(std::max(1, page));
  sb->setValue(pos);
  if (redraw) sb->update();
  return sb->value();
}

void TProStringGrid::FlatShowScrollBar(Qt::Orientation bar, bool show) {
  if (!FlatScrollActive()) return;
  const bool allowed = bar == Qt::Vertical ? (ScrollBars() == ssVertical || ScrollBars() == ssBoth)
                                           : (ScrollBars() == ssHorizontal || ScrollBars() == ssBoth);
  // A bar that ScrollBars() does not allow keeps its policy, even when asked to hide.
  if (!allowed) return;
  if (bar == Qt::Vertical) setVerticalScrollBarPolicy(show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  else setHorizontalScrollBarPolicy(show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TProStringGrid::ApplyScrollStyle() {
  // These numbers must match the ones FlatSetScrollProp turns back into a scroll type, where
  // anything other than 1 or 2 means ssNormal.
  const int mode = ScrollType == ssFlat ? 2 : ScrollType == ssEncarta ? 1 : 0;
  FlatSetScrollProp(256, mode, true);
}

void TProStringGrid::ApplyScrollColor() {
  if (ScrollColor() != clNone) FlatSetScrollProp(64, static_cast<int>(ScrollColor()), true);
}

void TProStringGrid::ApplyScrollWidth() { FlatSetScrollProp(8, ScrollWidth(), true); }

void TProStringGrid::ApplyFlatScrollBars() {
  ApplyScrollStyle();
  ApplyScrollColor();
  ApplyScrollWidth();
  // A bar is shown only when something lies out of view. With 1 fixed row and 10 visible, 11 rows
  // hide it and 12 show it.
  FlatShowScrollBar(Qt::Vertical, VisibleRowCount() + FixedRows() < RowCount());
  FlatShowScrollBar(Qt::Horizontal, VisibleColCount() + FixedCols() < ColCount());
  SyncFlatVertScroll();
  SyncFlatHorzScroll();
}

// The flat look is the platform bar restyled: there is no second bar to copy to.
void TProStringGrid::SyncFlatVertScroll() { verticalScrollBar()->update(); }
void TProStringGrid::SyncFlatHorzScroll() { horizontalScrollBar()->update(); }

void TProStringGrid::UpdateScrollBarVisibility(bool force) {
  const bool rowsFit = VisibleRowCount() + FixedRows() >= RowCount();
  const bool colsFit = VisibleColCount() + FixedCols() >= ColCount();
  const bool vAllowed = ScrollBars() == ssVertical || ScrollBars() == ssBoth;
  const bool hAllowed = ScrollBars() == ssHorizontal || ScrollBars() == ssBoth;
  if (ScrollBarAlways() != saNone) {
    // A bar kept by saVert, saHorz or saBoth stays on when everything fits, without asking whether
    // ScrollBars() allows it. That setting counts only once there is something to scroll.
    const bool keepV = ScrollBarAlways() == saVert || ScrollBarAlways() == saBoth;
    const bool keepH = ScrollBarAlways() == saHorz || ScrollBarAlways() == saBoth;
    if (rowsFit) setVerticalScrollBarPolicy(keepV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    else setVerticalScrollBarPolicy(vAllowed ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (colsFit) setHorizontalScrollBarPolicy(keepH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    else setHorizontalScrollBarPolicy(hAllowed ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // A bar with nothing to scroll shows, with its arrows disabled.
    verticalScrollBar()->setEnabled(!rowsFit);
    horizontalScrollBar()->setEnabled(!colsFit);
    return;
  }
  // Undoes the disabling done above when the bars were earlier kept always visible.
  verticalScrollBar()->setEnabled(true);
  horizontalScrollBar()->setEnabled(true);
  if (!force) return;
  setVerticalScrollBarPolicy(rowsFit || !vAllowed ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(colsFit || !hAllowed ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void TProStringGrid::UpdateVertProportional() {
  if (ScrollProportional) UpdateScrollBars();
}

// The share of the scrollable columns in view, 1 when they all fit.
double TProStringGrid::HorzVisibleShare() const {
  const int lw = GridLineWidth();
  // Both sums start with one line width, and each column adds its own width plus a line. With 1
  // pixel lines, no fixed columns and ten columns of 99, the total is 1001, and a viewport of 501
  // gives 500 / 1001, about 0.5.
  int fixed = lw, total = lw;
  for (int c = 0; c < FixedCols(); ++c) fixed += lw + ColWidths(c);
  for (int c = FixedCols(); c < ColCount(); ++c) total += lw + ColWidths(c);
  return total > 0 ? std::min(1.0, static_cast<double>(viewport()->width() - fixed) / total) : 1.0;
}

bool TProStringGrid::HorzProportionalActive() const {
  // The limit below 1 also keeps 1 - e in UpdateHorzProportional away from zero.
  return ScrollProportional && static_cast<float>(HorzVisibleShare()) < 0.9999f;
}

void TProStringGrid::UpdateHorzProportional() {
  if (!HorzProportionalActive()) return;
  const float e = static_cast<float>(HorzVisibleShare());
  // Chosen so that the thumb's share of the bar is close to e while its positions stay 0 to 127.
  // For e = 0.5, nMax is 127.5 / 0.5 = 255 and nPage is 129. The range is then 255 - 129 + 1 =
  // 127, and 129 / (127 + 129) is about 0.5.
  const int nMax = static_cast<int>((127 + e) / (1 - e));
  const int nPage = nMax - 126;
  QScrollBar* bar = horizontalScrollBar();
  // Thumb positions 0 .. 127 cover the columns as they do the rows.
  const int span = ColCount() - VisibleColCount() - FixedCols();
  // With 1 fixed column, LeftCol() at 6 and a span of 10, this is 5 * 127 / 10 = 63.
  const int nPos = span > 0 ? std::min(127, (LeftCol() - FixedCols()) * 127 / span) : 0;
  // The values set here are thumb positions, not columns, so the bar's signals are held back to
  // keep them from being handled as a scroll.
  const QSignalBlocker block(bar);
  bar->setRange(0, std::max(0, nMax - nPage + 1));
  bar->setPageStep(std::max(1, nPage));
  bar->setValue(nPos);
  SyncFlatHorzScroll();
}

void TProStringGrid::DragScrollOver(const QPoint& pos, bool leaving) {
  const bool wasEmpty = dragScrollDirs_ == 0;
  // Rebuilt on each move as a set of bits: 1 up, 2 down, 4 left, 8 right. Near the top left corner
  // it is 5, which scrolls both ways in one tick.
  dragScrollDirs_ = 0;
  // The pointer is set to null as well, since a null dragScrollTimer_ is what makes the next move
  // into a margin create a new timer.
  auto stop = [this] {
    delete dragScrollTimer_;
    dragScrollTimer_ = nullptr;
  };
  if (!DragScrollOptions.Active || leaving) {
    stop();
    return;
  }
  // Margins count from the edges of the cells' area, inside any scroll bars.
  const TDragScrollOptions& o = DragScrollOptions;
  const QSize area = viewport()->size();
  if (pos.y() < o.Margins.TopMargin) dragScrollDirs_ |= 1;
  else if (pos.y() > area.height() - o.Margins.BottomMargin) dragScrollDirs_ |= 2;
  if (pos.x() < o.Margins.LeftMargin) dragScrollDirs_ |= 4;
  else if (pos.x() > area.width() - o.Margins.RightMargin) dragScrollDirs_ |= 8;
  if (dragScrollDirs_ == 0) {
    stop();
    return;
  }
  // A timer that is already running is not restarted while the drag stays within the margins.
  // Otherwise each small move would put off the first scroll again.
  if (!dragScrollTimer_) {
    dragScrollTimer_ = new QTimer(this);
    connect(dragScrollTimer_, &QTimer::timeout, this, [this] { DragScrollTick(); });
    dragScrollTimer_->start(o.Delays.InitialDelay);
  } else if (wasEmpty) {
    dragScrollTimer_->start(o.Delays.InitialDelay);
  }
}

void TProStringGrid::dragLeaveEvent(QDragLeaveEvent* e) {
  // The position is ignored when leaving is true. The call only stops the timer and clears the
  // directions.
  DragScrollOver(QPoint(), true);
  HideDropIndicators();
  if (dropTarget_) dropTarget_->DragLeave();
  TBaseGrid::dragLeaveEvent(e);
}

void TProStringGrid::DragScrollTick() {
  if (!DragScrollOptions.Active) {
    delete dragScrollTimer_;
    dragScrollTimer_ = nullptr;
    return;
  }
  // The first tick comes after InitialDelay, and from here on the timer runs at RepeatDelay.
  if (dragScrollTimer_) dragScrollTimer_->setInterval(DragScrollOptions.Delays.RepeatDelay);
  bool canScroll = true;
  // The handler is given a copy, so dragScrollDirs_ still holds what the pointer's position asked
  // for at the next tick.
  int dirs = dragScrollDirs_;
  if (const TDragScrollEvent& ask = OnDragScroll) ask(this, TopRow(), LeftCol(), dirs, canScroll);
  if (!canScroll) return;
  // Each tick moves at most one row and one column, and each step stops at its own limit. With 100
  // rows and 10 visible, scrolling down ends at top row 90.
  if ((dirs & 1) && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
  if ((dirs & 2) && VisibleRowCount() + TopRow() < RowCount()) SetTopRow(TopRow() + 1);
  if ((dirs & 4) && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
  if ((dirs & 8) && VisibleColCount() + LeftCol() < ColCount()) SetLeftCol(LeftCol() + 1);
}

}  // namespace stringgrid
