// The record window, the vertical scroll bar, footer texts and the view position.
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "grid/DBGridGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"

namespace grid {

using platform::db::DataSetState;
using platform::db::FieldType;

// ---------------------------------------------------------------------------------------------
// The grid's sum list

TDBGridGxSumList::TDBGridGxSumList(TCustomDBGridGx* grid) : grid_(grid) { SetActive(false); }

bool TDBGridGxSumList::OwnerLoading() const { return grid_->Loading(); }

// The data set may have been destroyed behind our back only once the grid no longer sees it.
bool TDBGridGxSumList::DataSetReachable() const {
  // The sum list's data set is compared as a pointer with the one the grid holds; nothing is
  // called on it here.
  return GetDataSet() && grid_->DataLink() && grid_->DataLink()->GetDataSet() == GetDataSet();
}

// ---------------------------------------------------------------------------------------------
// Rows

int TCustomDBGridGx::SeparatorRow() const { return footerRowCount_ > 0 ? RowCount() - footerRowCount_ - 1 : -1; }

// The separator row above the footers is not a data row. With 14 rows, one title and 2 footers
// there are 10 data rows (1 to 10), the separator is row 11 and the footers are 12 and 13.
int TCustomDBGridGx::DataRowCount() const {
  return footerRowCount_ > 0 ? RowCount() - footerRowCount_ - topDataOffset_ - 1 : RowCount() - topDataOffset_;
}

// At least 1, so that paging always moves and the scroll bar has a page.
int TCustomDBGridGx::VisibleDataRows() const {
  const int n = VisibleRowCount();
  return footerRowCount_ > 0 ? std::max(n - footerRowCount_ - 1, 1) : std::max(n, 1);
}

// Fits the record window to the client height. With 300 pixels, a title of 20, rows of 19, lines
// of 1 and one footer, 42 are used up front and (300 - 42) / 20 gives 12 records. These bring the
// total to 282, and the separator takes the remaining 18.
void TCustomDBGridGx::RecountRows() {
  if (!dataLink_) return;
  if (ViewMode()) {
    MTRecountRows();
    return;
  }
  const int oldCount = RowCount();
  // The fixed rows must stay fewer than the rows, so the count grows before SetFixedRows.
  if (topDataOffset_ >= RowCount()) SetRowCount(topDataOffset_ + 1);
  SetFixedRows(topDataOffset_);
  const int line = (options_ & dgRowLines) ? GridLineWidth() : 0;
  const int rowExtent = std::max(1, DefaultRowHeight() + line);
  int used = 0;
  // Read before the rows are changed, to be put back once the count and heights are set.
  const int titleHeight = topDataOffset_ > 0 ? RowHeights(0) : DefaultRowHeight();
  if (options_ & dgTitles) used += titleHeight + line;
  if (footerRowCount_ > 0) used += footerRowCount_ * rowExtent + line;
  const int clientHeight = viewport()->height();
  DataSet* ds = dataLink_->GetDataSet();
  int separatorHeight = 0;
  if (dataLink_->Active() && ds && !ds->IsEmpty()) {
    // A partly visible last row is not fetched.
    const int n = std::max(1, (clientHeight - used) / rowExtent);
    dataLink_->SetBufferCount(n);
    // Read after the window is resized; it can be smaller than n when the data set has fewer
    // records.
    const int records = dataLink_->RecordCount();
    used += records * rowExtent;
    SetRowCount(records + topDataOffset_ + (footerRowCount_ > 0 ? footerRowCount_ + 1 : 0));
  } else {
    // An inactive or empty data set still shows one blank data row.
    used += rowExtent;
    SetRowCount(topDataOffset_ + 1 + (footerRowCount_ > 0 ? footerRowCount_ + 1 : 0));
  }
  // The separator fills what is left, which pushes the footers to the bottom edge.
  separatorHeight = std::max(clientHeight - used, 0);
  // Resets the separator and footers too, so the separator's own height has to be set after this
  // loop.
  for (int r = topDataOffset_; r < RowCount(); ++r) SetRowHeights(r, DefaultRowHeight());
  if (topDataOffset_ > 0) SetRowHeights(0, titleHeight);
  if (footerRowCount_ > 0) SetRowHeights(SeparatorRow(), separatorHeight);
  // The link's window does the scrolling here, so the top row stays the first data row.
  SetTopRow(topDataOffset_);
  SyncCurrentRow();
  if (RowCount() != oldCount) InvalidateGrid();
}

void TCustomDBGridGx::SyncCurrentRow() {
  if (ViewMode()) {
    MTSyncCurrentRow();
    return;
  }
  if (!dataLink_->Active() || loading_) return;
  // The active record is an index within the window, not a record number.
  const int row = topDataOffset_ + dataLink_->ActiveRecord();
  if (row != Row()) SetRow(row);
}

// ---------------------------------------------------------------------------------------------
// Vertical scroll bar

void TCustomDBGridGx::RefreshScrollBars() {
  if (!dataLink_) return;
  if (ViewMode()) {
    MTRefreshScrollBar();
    return;
  }
  // The values for an inactive link: a page larger than the range, which ApplyVertScrollBar treats
  // as nothing to scroll.
  int min = 0, max = 1, page = 2, pos = 0;
  DataSet* ds = dataLink_->GetDataSet();
  const bool numbered = dataLink_->Active() && sumList_->IsSequencedDataSet();
  if (dataLink_->Active() && ds) {
    if (numbered) {
      min = 1;
      page = VisibleDataRows();
      // The page is added so that the thumb can reach the last record: 100 records and 10 visible
      // rows give a maximum of 109, and 109 - 10 + 1 ends the range at 100.
      max = sumList_->VirtualRecordCount() + page - 1;
      // From the Insert state on, in the order of the enum, the thumb stays where it was instead
      // of asking for a record number.
      pos = ds->State() >= DataSetState::Insert ? VertScrollBar.Position : sumList_->GetVirtualRecNo();
    } else {
      min = 0;
      page = 0;
      max = 4;
      // Without record numbers the bar has three resting places: 0 at the start, 4 at the end and
      // 2 in between. VertScroll reads 1 and 3 as a page up or down.
      pos = ds->Bof() ? 0 : ds->Eof() ? 4 : 2;
    }
  }
  ApplyVertScrollBar(min, max, page, pos);
}

void TCustomDBGridGx::ApplyVertScrollBar(int min, int max, int page, int pos) {
  // As a window bar: it scrolls while the page is no larger than the range it moves over.
  const bool canScroll = !(min >= max || page > max - min);
  const TDBGridGxScrollBar& b = VertScrollBar;
  bool shown = false;
  switch (b.VisibleMode()) {
    case sbAlwaysShowGx: shown = true; break;
    case sbNeverShowGx: shown = false; break;
    case sbAutoShowGx: shown = canScroll; break;
  }
  // An attached bar of the form takes the place of the grid's own.
  if (b.ExtScrollBar()) shown = false;
  const bool wasShown = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
  // The new values are compared before they are stored, as b refers to VertScrollBar itself. An
  // unchanged bar is left alone.
  const bool changed = min != b.Min || max != b.Max || page != b.Page || pos != b.Position || shown != wasShown;
  if (!changed) return;
  VertScrollBar.Min = min;
  VertScrollBar.Max = max;
  VertScrollBar.Page = page;
  VertScrollBar.Position = pos;
  QScrollBar* bar = verticalScrollBar();
  // Setting the range and value below makes the bar report changes; the flag has ScrollBarAction
  // and scrollContentsBy ignore them.
  updatingScroll_ = true;
  // The window's bar runs its thumb over min .. max - page + 1, as record numbers; an attached
  // bar copies it on each change, so it is enabled first.
  bar->setEnabled(canScroll);
  bar->setPageStep(std::max(page, 1));
  // A page of 0 leaves the maximum as it is, and a page larger than the range shrinks it to the
  // single value min.
  bar->setRange(min, std::max(min, page > 0 ? max - page + 1 : max));
  bar->setValue(pos);
  updatingScroll_ = false;
  if (shown != wasShown) {
    setVerticalScrollBarPolicy(shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Showing or hiding the bar changes the client width, so columns fitted to that width need a
    // new layout.
    if (autoFitColWidths_) DeferLayout();
  }
}

void TCustomDBGridGx::VertScroll(TScrollCodeGx code, int position) {
  setFocus();
  DataSet* ds = dataLink_->GetDataSet();
  if (!dataLink_->Active() || !ds) return;
  if (ViewMode()) {
    MTScroll(code, position);
    return;
  }
  const bool numbered = sumList_->IsSequencedDataSet();
  switch (code) {
    // Goes to the record just above the window, wherever the cursor is: from index 3 it moves by
    // -4. Line down likewise goes to the one just below.
    case scLineUp: dataLink_->MoveBy(-(dataLink_->ActiveRecord() + 1)); break;
    case scLineDown: dataLink_->MoveBy(dataLink_->RecordCount() - dataLink_->ActiveRecord()); break;
    case scPageUp: dataLink_->MoveBy(-VisibleDataRows()); break;
    case scPageDown: dataLink_->MoveBy(VisibleDataRows()); break;
    case scTop: ds->First(); break;
    case scBottom: ds->Last(); break;
    case scThumbPosition:
      // Tracking has already moved the data, so the release just clears the flag.
      if (thumbMoved_) {
        thumbMoved_ = false;
      } else if (numbered) {
        // The ends go through First and Last rather than a record number.
        if (position <= 1) {
          ds->First();
        } else if (position < sumList_->VirtualRecordCount()) {
          sumList_->SetVirtualRecNo(position);
        } else {
          ds->Last();
        }
      } else {
        switch (position) {
          case 0: ds->First(); break;
          case 1: dataLink_->MoveBy(-VisibleDataRows()); break;
          case 3: dataLink_->MoveBy(VisibleDataRows()); break;
          case 4: ds->Last(); break;
          default: break;
        }
      }
      break;
    case scThumbTrack:
      if (VertScrollBar.Tracking) {
        // The position is a record number, so the difference to the current one is the distance to
        // move.
        dataLink_->MoveBy(position - sumList_->GetVirtualRecNo());
        thumbMoved_ = true;
      }
      break;
  }
  // Puts the thumb where the data set ended up, which may differ from where the user left it.
  RefreshScrollBars();
}

void TCustomDBGridGx::ScrollBarAction(QScrollBar* bar, int action) {
  // Ignores changes that ApplyVertScrollBar itself makes.
  if (updatingScroll_) return;
  // Read before the reset below, which would lose the dragged position.
  const int target = bar->sliderPosition();
  // The data set decides where the bar goes, not the bar.
  if (action != QAbstractSlider::SliderMove && action != QAbstractSlider::SliderNoAction) {
    // Qt has already moved the slider when it reports an action; setting it back leaves the move
    // to RefreshScrollBars.
    bar->setSliderPosition(bar->value());
  }
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: VertScroll(scLineUp); break;
    case QAbstractSlider::SliderSingleStepAdd: VertScroll(scLineDown); break;
    case QAbstractSlider::SliderPageStepSub: VertScroll(scPageUp); break;
    case QAbstractSlider::SliderPageStepAdd: VertScroll(scPageDown); break;
    case QAbstractSlider::SliderToMinimum: VertScroll(scTop); break;
    case QAbstractSlider::SliderToMaximum: VertScroll(scBottom); break;
    case QAbstractSlider::SliderMove: VertScroll(scThumbTrack, target); break;
    // SliderNoAction stands for the end of a thumb drag here.
    case QAbstractSlider::SliderNoAction: VertScroll(scThumbPosition, target); break;
    default: break;
  }
}

void TCustomDBGridGx::scrollContentsBy(int dx, int dy) {
  // Vertical movement goes through VertScroll and the data set, so just the horizontal part is
  // passed on, and an open filter editor then follows its column.
  if (updatingScroll_ || dy != 0) return;
  TCustomGrid::scrollContentsBy(dx, dy);
  if (filterEditing_) PlaceFilterEditor(false);
}

void TCustomDBGridGx::wheelEvent(QWheelEvent* event) {
  // Qt reports 120 for one notch of a common wheel. Smaller turns give 0 and go to the base class;
  // -240 gives -2 steps, which moves two records forward.
  const int steps = event->angleDelta().y() / 120;
  if (steps == 0) {
    TCustomGrid::wheelEvent(event);
    return;
  }
  if (ViewMode()) {
    MTWheel(steps, event->modifiers());
  } else if (dataLink_->Active()) {
    dataLink_->MoveBy(-steps);
  }
  event->accept();
}

void TCustomDBGridGx::DataScrolled(int distance) {
  // A click moving the data set leaves the search running.
  if (SearchActive() && !SearchMoving() && !SelectingByMouse()) StopIncrementalSearch();
  if (ViewMode()) {
    // The window holds every record: nothing scrolls but the current row.
    InvalidateRow(Row());
    // The current row can change in here, hence the repaint of one row before and one after.
    RecountRows();
    InvalidateRow(Row());
    UpdateEditor();
    return;
  }
  // Kept so that the row the cursor leaves is repainted once SyncCurrentRow has moved it.
  const int oldRow = Row();
  // The active record can lie beyond the present rows, and the grid must then be resized before
  // the cursor is placed.
  if (dataLink_->ActiveRecord() >= DataRowCount()) RecountRows();
  RefreshScrollBars();
  SyncCurrentRow();
  InvalidateRow(oldRow);
  if (distance != 0) {
    // Beyond one window no painted row can be reused, so everything is repainted.
    if (std::abs(distance) > VisibleDataRows()) {
      InvalidateGrid();
    } else {
      const QRect first = CellRect(0, topDataOffset_);
      const int line = (options_ & dgRowLines) ? GridLineWidth() : 0;
      // The moved area stops at the separator, so the footers stay in place.
      const int bottom = footerRowCount_ > 0 ? CellRect(0, SeparatorRow()).top() : viewport()->height();
      if (!first.isNull() && bottom > first.top()) {
        const QRect area(0, first.top(), viewport()->width(), bottom - first.top());
        // Shifts the painted rows instead of drawing them again: a distance of 2 with rows of 19
        // and lines of 1 moves them up by 40 pixels, and Qt repaints the strip that is uncovered.
        viewport()->scroll(0, -distance * (DefaultRowHeight() + line), area);
      } else {
        InvalidateGrid();
      }
      // The shift carried the old indicator along with the pixels, so its row is drawn again.
      if (indicatorRow_ >= 0) InvalidateRow(indicatorRow_);
      for (const auto& c : columns_->Items()) {
        // The first data row now holds another record, and a column that hides duplicates needs it
        // painted anew. One such column is enough, so the search stops.
        if (c->HideDuplicates()) {
          InvalidateRow(topDataOffset_);
          break;
        }
      }
    }
  }
  InvalidateRow(Row());
  InvalidateFooters();
  UpdateEditor();
}

void TCustomDBGridGx::SaveViewPosition() {
  DataSet* ds = dataLink_->GetDataSet();
  if (!dataLink_->Active() || !ds) return;
  const int n = dataLink_->RecordCount();
  // The middle of the window, the lower one for an even count: 10 records give index 4, as do 9.
  // An empty window gives -1, which is raised to 0 below.
  const int anchor = n / 2 - ((n + 1) % 2);
  const int active = dataLink_->ActiveRecord();
  savedViewOffset_ = active - std::max(anchor, 0);
  // Steps to the middle record to take its bookmark, then back. With the cursor at index 7 and the
  // anchor at 4 the offset is 3, and RestoreViewPosition goes to the bookmark and moves on by 3.
  ds->MoveBy(-savedViewOffset_);
  savedViewBookmark_ = ds->GetBookmark();
  ds->MoveBy(savedViewOffset_);
}

void TCustomDBGridGx::RestoreViewPosition() {
  DataSet* ds = dataLink_->GetDataSet();
  if (!dataLink_->Active() || !ds || savedViewBookmark_.isEmpty() || !ds->BookmarkValid(savedViewBookmark_)) return;
  ds->GotoBookmark(savedViewBookmark_);
  ds->MoveBy(savedViewOffset_);
}

// A client-side re-sort changes the bookmark order our selection was sorted by.
void TCustomDBGridGx::AfterDataSetReordered() {
  DataSet* ds = dataLink_->GetDataSet();
  const QString sort = dataLink_->Active() && ds ? ds->Sort() : QString();
  if (sort == lastSort_) return;
  lastSort_ = sort;
  selectedRows_.Resort();
  // A rectangle covers whatever records lie between its corners, and a new order puts others
  // there.
  if (selection_.SelectionType() == gstSelRectangle) selection_.DropSelection();
}

// ---------------------------------------------------------------------------------------------
// Footers

void TCustomDBGridGx::InvalidateFooters() {
  if (footerRowCount_ <= 0) return;
  for (int r = RowCount() - footerRowCount_; r < RowCount(); ++r) InvalidateRow(r);
}

namespace {

bool IsWholeNumberType(FieldType t) {
  return t == FieldType::Smallint || t == FieldType::Integer || t == FieldType::Word || t == FieldType::AutoInc ||
         t == FieldType::Largeint;
}

QString FormatMoney(const QString& format, Money v) {
  // The amount is passed as decimal text, not as a double, so no digits are lost on the way.
  return platform::text::FormatDecimal(format, v.ToString());
}

// The footer's own format wins over the field's, and a plain rendering comes last. Types that are
// neither whole numbers nor decimals give a plain 0.
QString FormatSumValue(const TColumnFooterGx* footer, const Field* f, Money v) {
  const FieldType t = f->DataType();
  const QString own = footer->DisplayFormat();
  if (IsWholeNumberType(t)) {
    if (!own.isEmpty()) return FormatMoney(own, v);
    if (!f->DisplayFormat().isEmpty()) return FormatMoney(f->DisplayFormat(), v);
    // Units are scaled integers, so they are divided back first. An average over a whole-number
    // field can have a fraction; in the default rounding mode halves go to the even number, so 2.5
    // shows as 2.
    return QString::number(static_cast<long long>(std::nearbyint(static_cast<long double>(v.Units()) / Money::kScale)));
  }
  if (t == FieldType::Float || t == FieldType::Currency || t == FieldType::BCD || t == FieldType::FMTBcd) {
    if (!own.isEmpty()) return FormatMoney(own, v);
    if (!f->DisplayFormat().isEmpty()) return FormatMoney(f->DisplayFormat(), v);
    if (f->Currency() || t == FieldType::Currency) return FormatMoney(QStringLiteral("￥,0.00"), v);
    return platform::text::FloatToStr(v.ToDouble());
  }
  return QStringLiteral("0");
}

}  // namespace

QString TCustomDBGridGx::FooterValueText(int footerRow, int dataCol) {
  if (dataCol < 0 || dataCol >= columns_->Count()) return {};
  TColumnGx* column = columns_->ColumnAt(dataCol);
  const TColumnFooterGx* footer = column->FooterForRow(footerRow);
  DataSet* ds = dataLink_->GetDataSet();
  switch (footer->ValueType()) {
    case fvtNon: return {};
    case fvtSum:
    case fvtAvg: {
      if (!ds) return QStringLiteral("0");
      // A footer without a field name sums its column's own field.
      const QString name = footer->FieldName().isEmpty() ? column->FieldName() : footer->FieldName();
      const Field* f = ds->FindField(name);
      if (!f) return QStringLiteral("0");
      // Looks the sum up by the field's own name, not by the spelling used in the footer.
      const TDBSum* sum = sumList_->Sums().FindSum(footer->ValueType() == fvtSum ? goSum : goAvg, f->FieldName());
      // No matching definition: a formatted zero, like an inactive sum list.
      return FormatSumValue(footer, f, sum ? sum->ResultValue : Money());
    }
    case fvtCount: {
      Money v;
      for (int i = 0; i < sumList_->Sums().Count(); ++i) {
        const TDBSum* s = sumList_->Sums().Items(i);
        // A record count is a count sum without a field name. The first one found is used, and
        // without one the value stays zero.
        if (s->GroupOperation() == goCount && s->FieldName().isEmpty()) {
          v = s->ResultValue;
          break;
        }
      }
      if (!footer->DisplayFormat().isEmpty()) return FormatMoney(footer->DisplayFormat(), v);
      return platform::text::FloatToStr(v.ToDouble());
    }
    case fvtFieldValue: {
      if (!ds || !ds->Active() || footer->FieldName().isEmpty()) return {};
      // A name the data set lacks (an old layout file) shows nothing: raising here would fail
      // every repaint, print and export of the grid.
      const Field* f = ds->FindField(footer->FieldName());
      if (!f) return {};
      if (footer->DisplayFormat().isEmpty()) return f->DisplayText();
      // With a format set, a null field stays blank instead of being formatted as zero.
      if (f->IsNull()) return {};
      if (platform::db::IsNumericType(f->DataType())) {
        return platform::text::FormatFloat(footer->DisplayFormat(), f->AsFloat());
      }
      if (platform::db::IsDateType(f->DataType())) {
        return platform::text::FormatDateTime(footer->DisplayFormat(), f->AsDateTime());
      }
      // A format on a field that is neither numeric nor a date yields no text.
      return {};
    }
    case fvtStaticText: return footer->Value();
  }
  return {};
}

}  // namespace grid
