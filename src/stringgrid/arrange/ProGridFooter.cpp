/*
 * Keeps two child widgets along the bottom edge of the grid: a footer that paints the last row or
 * a preview of the current one, and a search bar. Setters of the footer settings store a value and
 * then push it to the grid, which lays out or repaints the panels. CreatePanels has to run first,
 * since it makes both widgets, ties the settings to the grid and routes the bar's callbacks to the
 * search commands. Those commands share findPos_, the last hit, so typing, next and previous
 * continue from one another. The footer holds no cell data of its own: it reads the grid at each
 * paint and repaints whenever the viewport does.
 */
#include "stringgrid/arrange/ProGridFooter.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QToolTip>

#include "stringgrid/ProGrid.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/html/PsgHTMLE.h"

namespace stringgrid {

// ---- the floating footer settings ----

void TFloatingFooter::SetVisible(bool on) {
  // The value is stored before the Grid test, so settings made before CreatePanels sets Grid are
  // kept and simply have nothing to refresh yet. The other setters follow the same pattern.
  Visible = on;
  if (!Grid) return;
  // A fixed footer row exists only while the footer is both visible and in fsFixedLastRow style;
  // the preview styles leave the last row as an ordinary one.
  Grid->SetFixedFooters(on && FooterStyle == fsFixedLastRow ? 1 : 0);
  Grid->SetLastRowCovered(on && FooterStyle == fsFixedLastRow);
  Grid->LayoutPanels();
  Grid->viewport()->update();
}

void TFloatingFooter::SetColor(TColor c) {
  Color = c;
  if (Grid) Grid->InvalidateFooter();
}

void TFloatingFooter::SetFooterStyle(TFooterStyle style) {
  FooterStyle = style;
  if (!Grid) return;
  Grid->SetLastRowCovered(style == fsFixedLastRow && Visible);
  // While the footer is hidden the fixed row count is left alone; SetVisible works it out from the
  // stored style when the footer is shown.
  if (Visible) Grid->SetFixedFooters(style == fsFixedLastRow ? 1 : 0);
  Grid->viewport()->update();
  Grid->InvalidateFooter();
}

void TFloatingFooter::SetColumn(int col) {
  Column = col;
  if (Grid) Grid->InvalidateFooter();
}

void TFloatingFooter::SetCustomTemplate(const QString& templ) {
  CustomTemplate = templ;
  if (Grid) Grid->InvalidateFooter();
}

void TFloatingFooter::SetBorderColor(TColor c) {
  // An unchanged colour returns early and costs no repaint.
  if (c == BorderColor) return;
  BorderColor = c;
  if (Grid) Grid->InvalidateFooter();
}

void TFloatingFooter::SetShowHint(bool on) { ShowHint = on; }

void TFloatingFooter::Assign(const TFloatingFooter& o) {
  CalculateHiddenRows = o.CalculateHiddenRows;
  Color = o.Color;
  Column = o.Column;
  CustomTemplate = o.CustomTemplate;
  FooterStyle = o.FooterStyle;
  ShowHint = o.ShowHint;
  // Goes last and through the setter: it reads the FooterStyle copied above and refreshes the grid
  // once, with the other values already in place. Grid is not copied, so the target stays tied to
  // its own grid.
  SetVisible(o.Visible);
}

// ---- the grid's side ----

void TProStringGrid::CreatePanels() {
  // From here on the footer's setters act on the grid instead of only storing values.
  FloatingFooter.Grid = this;
  Balloon.OnEnableChange = [this] { BalloonEnableChanged(); };
  FloatingFooter.Height = DefaultRowHeight();
  footerPanel_ = new TFooterPanel(this);
  footerPanel_->hide();
  searchPanel_ = new TSearchPanel(this);
  searchPanel_->hide();
  SearchFooter.OnChange = [this] { ApplySearchFooterSettings(); };
  searchPanel_->OnEditChange = [this] { SearchEditChanged(searchPanel_->Edit()->text()); };
  searchPanel_->OnForwardClick = [this] { SearchFindNext(); };
  searchPanel_->OnBackwardClick = [this] { SearchFindPrevious(); };
  searchPanel_->OnHighlightClick = [this] { SearchHighlightClick(); };
  searchPanel_->OnExitClick = [this] { SearchFooterClose(); };
  // Needs both panels to exist, because it ends in LayoutPanels, which does nothing until the two
  // pointers are set.
  ApplySearchFooterSettings();
}

// Stacks the panels upwards from the bottom of the viewport, search bar lowest, in the grid's
// coordinates. With a viewport at top 0 and 300 high, a visible bar and a footer Height of 22, the
// bar starts at 268 and the footer, 21 high, at 247.
void TProStringGrid::LayoutPanels() {
  if (!footerPanel_ || !searchPanel_) return;
  const QRect vp = viewport()->geometry();
  const int searchHeight = SearchFooter.Visible() ? 32 : 0;
  // A Height of 0 or 1 gives 0 here, which hides the footer panel just as Visible being off does.
  const int footerHeight = FloatingFooter.Visible ? std::max(0, FloatingFooter.Height - 1) : 0;
  // QRect::bottom() is the last row of pixels inside the rectangle, hence the + 1 to reach the
  // edge.
  searchPanel_->setGeometry(vp.left(), vp.bottom() + 1 - searchHeight, vp.width(), searchHeight);
  searchPanel_->setVisible(searchHeight > 0);
  footerPanel_->setGeometry(vp.left(), vp.bottom() + 1 - searchHeight - footerHeight, vp.width(), footerHeight);
  footerPanel_->setVisible(footerHeight > 0);
  if (footerHeight > 0) footerPanel_->raise();
  if (searchHeight > 0) searchPanel_->raise();
}

void TProStringGrid::InvalidateFooter() {
  if (footerPanel_ && footerPanel_->isVisible()) footerPanel_->update();
}

void TProStringGrid::ApplySearchFooterSettings() {
  if (!searchPanel_) return;
  TSearchPanel* sp = searchPanel_;
  const TSearchFooter& s = SearchFooter;
  // Runs while the bar is still on screen but its settings already say hidden: the highlights go
  // now, because LayoutPanels at the end hides the bar and this test would no longer hold.
  if (sp->HighlightButton()->Down() && sp->isVisible() && !s.Visible()) UnmarkTextInGrid(false);
  sp->Color = s.Color();
  sp->SetColorTo(s.ColorTo());
  sp->FindNextCaption = s.FindNextCaption();
  sp->FindPrevCaption = s.FindPrevCaption();
  sp->MatchCaseCaption = s.MatchCaseCaption();
  sp->HighLightCaption = s.HighLightCaption();
  sp->HintClose = s.HintClose();
  sp->HintFindNext = s.HintFindNext();
  sp->HintFindPrev = s.HintFindPrev();
  sp->HintHighlight = s.HintHighlight();
  sp->FindNextButton()->SetCaption(s.FindNextCaption());
  sp->FindPrevButton()->SetCaption(s.FindPrevCaption());
  sp->HighlightButton()->SetCaption(s.HighLightCaption());
  sp->MatchCaseBox()->setText(s.MatchCaseCaption());
  sp->setFont(s.Font());
  // The grid's own theme adaptation counts as well as the bar's flag.
  const bool adapt = AutoThemeAdapt() || s.AutoThemeAdapt();
  // ControlStyle picks the look first and theme adaptation is applied after it, so with adapt on
  // each button ends up flat whatever the style chose.
  for (TProGridButton* b : {sp->FindNextButton(), sp->FindPrevButton(), sp->HighlightButton()}) {
    switch (ControlLook.ControlStyle) {
      case csFlat: b->Flat = true; break;
      case csWinXP:
        if (!adapt) {
          b->AutoXPStyle = true;
          b->Flat = false;
        }
        break;
      default:
        b->AutoXPStyle = false;
        b->Flat = false;
        break;
    }
    if (adapt) {
      b->SetAutoThemeAdapt(true);
      b->Flat = true;
    }
    b->update();
  }
  sp->HighlightButton()->setVisible(s.ShowHighLight());
  sp->CloseButton()->setVisible(s.ShowClose());
  sp->MatchCaseBox()->setVisible(s.ShowMatchCase());
  sp->FindPrevButton()->setVisible(s.ShowFindPrev());
  sp->FindNextButton()->setVisible(s.ShowFindNext());
  sp->CloseButton()->setToolTip(s.HintClose());
  sp->FindNextButton()->setToolTip(s.HintFindNext());
  sp->FindPrevButton()->setToolTip(s.HintFindPrev());
  sp->HighlightButton()->setToolTip(s.HintHighlight());
  QCheckBox* mc = sp->MatchCaseBox();
  // Without the highlight button the check box moves into its place at 330; with it, the box
  // stands 5 pixels past the button's right edge (330 + 90 + 5).
  mc->move(s.ShowHighLight() ? 425 : 330, 8);
  for (TProGridButton* b : {sp->FindNextButton(), sp->FindPrevButton(), sp->HighlightButton()}) {
    // isVisibleTo asks whether the button would show if the bar did. isVisible would be false for
    // every button while the bar is hidden, and they would all be given height 0.
    b->resize(b->width(), b->isVisibleTo(sp) ? 23 : 0);
  }
  mc->resize(mc->sizeHint().width(), s.ShowMatchCase() ? 17 : 0);
  LayoutPanels();
}

// ---- footer panel ----

TFooterPanel::TFooterPanel(TProStringGrid* grid) : QWidget(grid), grid_(grid) {
  // Without tracking, moves arrive only while a button is pressed, and event() could not drop a
  // hint when the pointer passes to another column.
  setMouseTracking(true);
  grid->viewport()->installEventFilter(this);
}

bool TFooterPanel::eventFilter(QObject* watched, QEvent* event) {
  // The panel shows cells of the grid: it follows every repaint of the grid.
  if (event->type() == QEvent::Paint && isVisible()) update();
  // The base filter returns false, so the viewport still handles its own event; the panel only
  // watches.
  return QWidget::eventFilter(watched, event);
}

// Adds up widths, fixed columns first and then from the first scrolled one, until the sum passes
// x. With a fixed column 20 wide and LeftCol 5 being 60 wide, x = 19 gives 0, x = 20 gives 5 and x
// = 80 goes on to column 6. A column of width 0 is never hit.
int TFooterPanel::ColumnAt(int x) const {
  const TProStringGrid& g = *grid_;
  int edge = 0;
  for (int c = 0; c < g.FixedCols(); ++c) {
    edge += g.ColWidths(c);
    if (x < edge) return c;
  }
  for (int c = g.LeftCol(); c < g.ColCount(); ++c) {
    edge += g.ColWidths(c);
    if (x < edge) return c;
  }
  return -1;
}

// Lists the columns in view, fills the background inside the border band, then draws by style: the
// last row cell by cell, one cell of the current row, or a template expanded for the current row.
void TFooterPanel::paintEvent(QPaintEvent*) {
  TProStringGrid& g = *grid_;
  const TFloatingFooter& ff = g.FloatingFooter;
  QPainter p(this);
  // The panel takes the grid's direction at each paint; the right-to-left test below reads it
  // back.
  setLayoutDirection(g.layoutDirection());
  std::vector<int> cols;
  for (int c = 0; c < g.FixedCols(); ++c) cols.push_back(c);
  // Starting no lower than FixedCols keeps a fixed column from being listed, and drawn, twice.
  for (int c = std::max(g.LeftCol(), g.FixedCols()); c < g.ColCount(); ++c) cols.push_back(c);
  int w = 0;
  for (int c : cols) w += g.ColWidths(c);
  // The border band stays in the grid's colour; the footer is drawn inside it.
  const int bw = std::clamp(BorderWidth, 0, std::max(0, std::min(width(), height()) / 2));
  // Columns may reach past the panel, so the filled area stops at the inner width. If they fall
  // short, the rest keeps the grid's colour.
  w = std::min(w, width() - 2 * bw);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  p.fillRect(rect(), ToQColor(g.Color()));
  // Coordinates from here on start inside the border band, which is why the rectangles below begin
  // at 0.
  p.translate(bw, bw);
  const int inner = height() - 2 * bw, innerWidth = width() - 2 * bw;
  const QRect area = rtl ? QRect(innerWidth - w, 0, w, inner) : QRect(0, 0, w, inner);
  p.setClipRect(QRect(0, 0, innerWidth, inner));
  p.fillRect(area, ToQColor(ff.Color));
  const int row = g.RowCount() - 1;
  // The white edges are drawn after the grey ones and so own the corners they share.
  auto raisedFrame = [&] {
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(area.left(), area.bottom(), area.right(), area.bottom());
    p.drawLine(area.right(), area.top(), area.right(), area.bottom());
    p.setPen(Qt::white);
    p.drawLine(area.left(), area.top(), area.right(), area.top());
    p.drawLine(area.left(), area.top(), area.left(), area.bottom());
  };
  switch (ff.FooterStyle) {
    case fsFixedLastRow: {
      const bool soft = !g.Flat && (g.Look() == glSoft || g.Look() == glZarn || g.Look() == glXP || g.Look() == glVista);
      const grid::TGridOptions o = g.GridOptions();
      // Left to right, x is the left edge of the next column; right to left, it is the right edge
      // and moves down. With area.right() at 199, a column 60 wide spans 140 to 199 and leaves x
      // at 140.
      int x = rtl ? area.right() + 1 : 0;
      for (int c : cols) {
        const int cw = g.ColWidths(c);
        const int left = rtl ? x - cw : x;
        if (soft && (o & grid::goFixedVertLine)) {
          p.setPen(Qt::white);
          p.drawLine(left, 0, left, inner);
        }
        if (o & grid::goFixedHorzLine) {
          p.setPen(ToQColor(g.GridLineColor()));
          p.drawLine(left + cw - 1, 0, left + cw - 1, inner);
        }
        // Falls on the same x as the line before it, so with both options on this colour is the
        // one that shows.
        if (o & grid::goFixedVertLine) {
          p.setPen(g.Look() == glVista ? ToQColor(g.GridLineColor()) : QColor(0x80, 0x80, 0x80));
          p.drawLine(left + cw - 1, 0, left + cw - 1, inner);
        }
        // Only the base cell of a merged area draws content. Its width takes in the columns it
        // covers: 50 wide with an extent of 2 over columns of 40 and 30 gives 120, and the cell
        // rectangle is 119, leaving the last pixel to the line.
        if (row >= 0 && g.IsBaseCell(c, row)) {
          int span = cw;
          const QPoint extent = g.CellSpan(c, row);
          for (int i = 1; i <= extent.x() && c + i < g.ColCount(); ++i) span += g.ColWidths(c + i);
          const QRect cell(left, 0, span - 1, inner);
          if (c < g.FixedCols()) {
            g.DrawCellContent(p, c, row, cell, grid::gdFixed);
          } else {
            TColor brush = clNone;
            QFont font = g.font();
            grid::TGridDrawState st = grid::gdFixed;
            if (g.OnGetCellColor) g.OnGetCellColor(&g, row, c, st, brush, font);
            if (brush != clNone) p.fillRect(cell, ToQColor(brush));
            // The cell's own brush is filled after the colour from OnGetCellColor and therefore
            // wins over it.
            if (const TCellProperties* props = g.CellPropertiesOrNull(c, row); props && props->BrushColor != clNone)
              p.fillRect(cell, ToQColor(props->BrushColor));
            // A handler replaces the default drawing of the cell. Fixed columns took the branch
            // above and never reach it.
            if (const TFooterPaintEvent& paint = g.OnFooterPaint) paint(&g, c, &p, cell);
            else g.DrawCellContent(p, c, row, cell, grid::gdFixed);
          }
        }
        x = rtl ? x - cw : x + cw;
      }
      break;
    }
    case fsColumnPreview: {
      raisedFrame();
      const TColor saved = g.SelectionTextColor;
      // This is the grid's own setting, borrowed for one drawing. It must be put back before the
      // case ends, or the grid would go on using 0.
      g.SelectionTextColor = 0;
      // The handler is called before the checks on row and column, so it may see no current row or
      // a column past the end; the default drawing is guarded against both.
      if (g.OnFooterPaint) g.OnFooterPaint(&g, ff.Column, &p, area);
      else if (g.Row() >= 0 && ff.Column < g.ColCount()) g.DrawCellContent(p, ff.Column, g.Row(), area.adjusted(1, 1, -1, -1), grid::gdFixed);
      g.SelectionTextColor = saved;
      break;
    }
    case fsCustomPreview: {
      raisedFrame();
      const QString text = g.ExpandFooterTemplate(ff.CustomTemplate, g.Row());
      HtmlRenderParams params;
      RenderHtmlText(&p, text, area.adjusted(2, 2, -2, 0), g.font(), ToQColor(clWindowText), params);
      break;
    }
  }
  if (ff.BorderColor != clNone) {
    // Drawn after the style's own painting, so it covers the white top edge of the raised frame.
    p.setPen(ToQColor(ff.BorderColor));
    p.drawLine(area.left(), 0, area.right(), 0);
  }
}

bool TFooterPanel::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* he = static_cast<QHelpEvent*>(e);
    const int col = ColumnAt(he->pos().x());
    QString hint;
    // The handler is asked even when ShowHint is off; that setting only decides whether the answer
    // is displayed.
    if (col >= 0 && grid_->OnGridHint) grid_->OnGridHint(grid_, col, grid_->RowCount() - 1, hint);
    if (grid_->FloatingFooter.ShowHint && !hint.isEmpty()) {
      hintColumn_ = col;
      QToolTip::showText(he->globalPos(), hint, this);
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  if (e->type() == QEvent::MouseMove && hintColumn_ >= 0) {
    auto* me = static_cast<QMouseEvent*>(e);
    if (ColumnAt(me->position().toPoint().x()) != hintColumn_) {
      // The next hint describes the new column.
      QToolTip::hideText();
      hintColumn_ = -1;
    }
  }
  // Moves go on to the base class even when they have just ended a hint.
  return QWidget::event(e);
}

// Once the pointer has left, no column counts as hinted, so the next move into the panel has
// nothing to compare with.
void TFooterPanel::leaveEvent(QEvent*) { hintColumn_ = -1; }

// A click is reported as one on the last row. Past the last column the handler still runs, with
// column -1.
void TFooterPanel::mouseReleaseEvent(QMouseEvent* e) {
  const int col = ColumnAt(e->position().toPoint().x());
  if (grid_->OnClickCell) grid_->OnClickCell(grid_, col, grid_->RowCount() - 1);
}

// ---- search bar ----

void TRetEdit::keyPressEvent(QKeyEvent* e) {
  // With no OnReturn set, Enter falls through to the normal QLineEdit handling.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && OnReturn) {
    OnReturn();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

namespace {

// The bar's glyphs: arrows, a close cross and a highlighter, drawn once.
QImage MakeGlyph(int kind, bool disabled) {
  QImage img(16, 16, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so it has to be cleared before anything is drawn on it.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = disabled ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x20, 0x40, 0x80);
  switch (kind) {
    case 0:  // down arrow
    case 1: {  // up arrow
      QPainterPath path;
      if (kind == 0) {
        path.moveTo(3, 6);
        path.lineTo(13, 6);
        path.lineTo(8, 12);
      } else {
        path.moveTo(3, 10);
        path.lineTo(13, 10);
        path.lineTo(8, 4);
      }
      path.closeSubpath();
      p.fillPath(path, ink);
      break;
    }
    case 2:  // cross
      p.setPen(QPen(ink, 2));
      p.drawLine(3, 3, 12, 12);
      p.drawLine(12, 3, 3, 12);
      break;
    default:  // highlighter
      p.fillRect(QRect(3, 9, 10, 4), disabled ? ink : QColor(0xFF, 0xE0, 0x00));
      p.setPen(ink);
      p.drawRect(QRect(5, 3, 6, 6));
      break;
  }
  return img;
}

}  // namespace

// Places the controls in fixed slots, 5 pixels apart from the edit box onwards: the box ends at
// 135 and next starts at 140, previous at 235, highlight at 330, match case at 425.
// ApplySearchFooterSettings relies on the last two positions when it moves the check box.
TSearchPanel::TSearchPanel(QWidget* parent) : QWidget(parent) {
  edit_ = new TRetEdit(this);
  edit_->setGeometry(25, 6, 110, edit_->sizeHint().height());
  next_ = new TProGridButton(this);
  next_->setGeometry(140, 5, 90, 23);
  prev_ = new TProGridButton(this);
  prev_->setGeometry(235, 5, 90, 23);
  close_ = new TProGridButton(this);
  close_->setGeometry(5, 7, 14, 14);
  close_->ShowCaption = false;
  highlight_ = new TProGridButton(this);
  highlight_->setGeometry(330, 5, 90, 23);
  // A check-style button keeps its Down state, which the search commands read as "highlighting is
  // on".
  highlight_->Style = tasCheck;
  matchCase_ = new QCheckBox(this);
  matchCase_->move(425, 8);
  next_->SetGlyph(MakeGlyph(0, false));
  next_->SetGlyphDisabled(MakeGlyph(0, true));
  prev_->SetGlyph(MakeGlyph(1, false));
  prev_->SetGlyphDisabled(MakeGlyph(1, true));
  close_->SetGlyph(MakeGlyph(2, false));
  close_->GlyphHot = MakeGlyph(2, false);
  close_->GlyphDown = MakeGlyph(2, true);
  highlight_->SetGlyph(MakeGlyph(3, false));
  highlight_->SetGlyphDisabled(MakeGlyph(3, true));
  // The edit box starts empty, and EditChanged keeps these three enabled only while it holds text.
  for (TProGridButton* b : {next_, prev_, highlight_}) b->setEnabled(false);
  QFont regular = highlight_->font();
  regular.setBold(false);
  highlight_->setFont(regular);
  // The callback is looked up at the click, not now, so the owner can assign it after
  // construction, as CreatePanels does.
  next_->OnClick = [this](TProGridButton*) { if (OnForwardClick) OnForwardClick(); };
  prev_->OnClick = [this](TProGridButton*) { if (OnBackwardClick) OnBackwardClick(); };
  close_->OnClick = [this](TProGridButton*) { if (OnExitClick) OnExitClick(); };
  highlight_->OnClick = [this](TProGridButton*) { if (OnHighlightClick) OnHighlightClick(); };
  // Enter counts as a click on next, and is ignored while that button is disabled, that is, with
  // an empty box.
  edit_->OnReturn = [this] { if (next_->isEnabled() && OnForwardClick) OnForwardClick(); };
  connect(edit_, &QLineEdit::textChanged, this, [this] { EditChanged(); });
}

void TSearchPanel::SetColorTo(TColor c) {
  colorTo_ = c;
  update();
}

// Also runs when text is set from code, since textChanged reports both. The buttons are updated
// before the callback, so a handler sees them in their new state.
void TSearchPanel::EditChanged() {
  const bool any = !edit_->text().isEmpty();
  for (TProGridButton* b : {next_, prev_, highlight_}) b->setEnabled(any);
  if (OnEditChange) OnEditChange();
}

void TSearchPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (colorTo_ == clNone) p.fillRect(rect(), ToQColor(Color));
  else FillGradientRect(p, rect(), Color, colorTo_, 32, false);
  // Mirrors the box for right-to-left: in a bar 500 wide, a box of 110 goes to 365 and keeps its
  // 25 pixel margin on the other side. Done here because it depends on the current width.
  if (layoutDirection() == Qt::RightToLeft) edit_->move(width() - edit_->width() - 25, 6);
}

// ---- search commands ----

namespace {

// Turns the bar's buttons and settings into search flags. It also has a side effect: a
// SearchFooter.SearchColumn that names an existing column is copied into the grid's SearchColumn,
// while one out of range adds no flag.
TFindFlags SearchFlags(TProStringGrid& g) {
  TFindFlags flags = FindGotoCell;
  const TSearchPanel* sp = g.SearchPanel();
  if (sp->HighlightButton()->Down()) flags |= FindIgnoreTags;
  if (sp->MatchCaseBox()->isChecked()) flags |= FindMatchCase;
  if (g.SearchFooter.SearchActiveColumnOnly) flags |= FindCurrentColOnly;
  if (g.SearchFooter.SearchMatchStart) flags |= FindMatchStart;
  if (g.SearchFooter.SearchColumn >= 0 && g.SearchFooter.SearchColumn < g.ColCount()) {
    g.SearchColumn = g.SearchFooter.SearchColumn;
    flags |= FindSearchColumn;
  }
  return flags;
}

// Keeps the found row clear of the panels along the bottom.
void StepClearOfFooter(TProStringGrid& g) {
  // With TopRow 1 and 10 visible rows the limit is 9: a hit in row 10 moves TopRow to 3, one in
  // row 9 moves nothing. The second test skips grids whose rows all fit.
  if (g.Row() > g.TopRow() + g.VisibleRowCount() - 2 && g.VisibleRowCount() + g.FixedRows() < g.RowCount())
    g.SetTopRow(std::min(g.TopRow() + 2, g.RowCount() - 1));
}

}  // namespace

void TProStringGrid::FindShownCell(const QPoint& start, const QString& text, TFindFlags flags) {
  // findingShown_ is true only during the search and gets its earlier value back on every way out.
  // The result arrives in findPos_, where a negative x means no match.
  const QScopedValueRollback shown(findingShown_, true);
  FindCell(start, text, findPos_, flags);
}

void TProStringGrid::SearchEditChanged(const QString& text) {
  bool defaultSearch = true;
  if (OnSearchEditChange) OnSearchEditChange(this, text, defaultSearch);
  // The handler can cancel the built-in search by clearing defaultSearch. With AutoSearch off,
  // typing does nothing here and the search waits for next or previous.
  if (!defaultSearch || !SearchFooter.AutoSearch) return;
  TRetEdit* edit = searchPanel_->Edit();
  if (text.isEmpty()) {
    edit->setStyleSheet(QString());
    UnmarkTextInGrid(false);
    return;
  }
  const TFindFlags flags = SearchFlags(*this);
  // Each change of the text searches afresh from before the first cell, not from the last hit.
  FindShownCell(QPoint(-1, -1), text, flags);
  SearchFooterAction(text, findPos_.x(), findPos_.y(), saFindFirst);
  if (findPos_.x() < 0) {
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: red; }"));
    UnmarkTextInGrid(false);
  } else {
    edit->setStyleSheet(QString());
    // The box's new text replaces the one highlighted before.
    UnmarkTextInGrid(false);
    if (searchPanel_->HighlightButton()->Down()) MarkTextInGrid(false, flags & FindMatchCase, text);
  }
  StepClearOfFooter(*this);
}

void TProStringGrid::SearchFindNext() {
  const QString text = searchPanel_->Edit()->text();
  // With AutoSearch on, typing has already moved findPos_ for this text. With it off, a new text
  // must not go on from the old one's hit: after "ab" was found at (2, 5), changing the box to
  // "abc" starts again from (-1, -1).
  if (!SearchFooter.AutoSearch && text != lastSearchText_) findPos_ = QPoint(-1, -1);
  lastSearchText_ = text;
  // A copy is needed: FindShownCell takes the start by reference and hands findPos_ itself on for
  // the result, so passing findPos_ would make start and result one object.
  const QPoint start = findPos_;
  FindShownCell(start, text, SearchFlags(*this));
  StepClearOfFooter(*this);
  SearchFooterAction(text, findPos_.x(), findPos_.y(), saFindNext);
  searchPanel_->update();
}

// Mirrors SearchFindNext with FindBackward added. Both use the same findPos_ and lastSearchText_,
// so the user can change direction in the middle of a search.
void TProStringGrid::SearchFindPrevious() {
  const QString text = searchPanel_->Edit()->text();
  if (!SearchFooter.AutoSearch && text != lastSearchText_) findPos_ = QPoint(-1, -1);
  lastSearchText_ = text;
  const QPoint start = findPos_;
  FindShownCell(start, text, SearchFlags(*this) | FindBackward);
  StepClearOfFooter(*this);
  SearchFooterAction(text, findPos_.x(), findPos_.y(), saFindPrevious);
  searchPanel_->update();
}

void TProStringGrid::SearchHighlightClick() {
  if (searchPanel_->HighlightButton()->Down())
    MarkTextInGrid(false, searchPanel_->MatchCaseBox()->isChecked(), searchPanel_->Edit()->text());
  else
    UnmarkTextInGrid(false);
}

void TProStringGrid::SearchFooterClose() {
  // The handler runs first, while the settings still say the bar is visible.
  if (const TNotifyEvent& closed = OnSearchFooterClose) closed(this);
  SearchFooter.SetVisible(false);
}

}  // namespace stringgrid
