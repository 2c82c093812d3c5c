/*
 * Builds the stock controls from a Qt widget plus TControl: constructors connect Qt signals to the
 * On... handlers, run inside Guard, and setters keep each property and pass it on to Qt or ask for
 * a repaint. Containers realign their children when resized. A TTabSheet registers itself with its
 * TPageControl, which rebuilds its tabs from its own page list whenever a sheet changes. TListView
 * holds its items, while TRowListView asks a function for each cell; both share one report look
 * and grid-line delegate. Panels, shapes, bevels and the status bar paint themselves from their
 * fields.
 */
#include "platform/ui/Controls.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/clock/Clock.h"
#include "platform/ui/Form.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Keys.h"

namespace platform::ui {

namespace {
Qt::Alignment QtAlign(TAlignment a) {
  switch (a) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

// Draws one ring per pass, moving inwards by a pixel. The rectangle is a copy, so a caller that
// goes on drawing inside must shrink its own. Colours come from the application palette, not the
// widget's.
void DrawBevel(QPainter& p, QRect r, bool raised, int width) {
  const QPalette pal = QPalette();
  const QColor light = pal.color(QPalette::Light);
  const QColor dark = pal.color(QPalette::Dark);
  for (int i = 0; i < width; ++i) {
    p.setPen(raised ? light : dark);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(raised ? dark : light);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    r.adjust(1, 1, -1, -1);
  }
}

// Lines along the right and lower edge of every cell while the list's grid lines are on.
class GridLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  bool on = false;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if (!on) return;
    // The painter is shared by all cells, so the pen must be put back before the next one is
    // drawn.
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    // Both lines lie within the cell's own last column and row, so painting a neighbour does not
    // wipe them out.
    const QRect r = option.rect;
    painter->drawLine(r.topRight(), r.bottomRight());
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
  }
};

// The look and selection of a list view in report style, items or not.
void ShowAsReportList(QTreeView* view) {
  // A view does not own its delegate; making the view its parent gets it deleted with the view.
  view->setItemDelegate(new GridLineDelegate(view));
  view->setRootIsDecorated(false);
  view->setItemsExpandable(false);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt then measures one row and uses its height for all, which keeps long lists quick but
  // requires rows of equal height.
  view->setUniformRowHeights(true);
  view->header()->setStretchLastSection(false);
}

// A list given a delegate of its own draws no grid lines.
bool GridLinesShown(const QTreeView* view) {
  const auto* lines = dynamic_cast<const GridLineDelegate*>(view->itemDelegate());
  return lines && lines->on;
}

void ShowGridLines(QTreeView* view, bool on) {
  if (auto* lines = dynamic_cast<GridLineDelegate*>(view->itemDelegate())) lines->on = on;
  // The delegate reads the flag only while painting, so the viewport has to be repainted to show
  // the change.
  view->viewport()->update();
}
}  // namespace

// ---- TLabel ----

TLabel::TLabel(QWidget* parent, const QString& caption) : QLabel(caption, parent), TControl(this) {
  // A QLabel has no clicked signal, so OnClick comes from the mouse release seen by TControl's
  // filter.
  SetClickOnMouse(true);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (autoSize_) adjustSize();
}

void TLabel::SetCaption(const QString& caption) {
  setText(caption);
  // A wrapped label keeps the width it was given, since adjustSize would choose another width and
  // break the lines elsewhere.
  if (autoSize_ && !wordWrap()) adjustSize();
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  setAlignment(QtAlign(alignment) | Qt::AlignTop);
}

void TLabel::SetAutoSize(bool on) {
  autoSize_ = on;
  if (on && !wordWrap()) adjustSize();
}

// ---- TEdit ----

TEdit::TEdit(QWidget* parent) : QLineEdit(parent), TControl(this) {
  // textChanged fires for typing and for code alike, so SetText runs OnChange too whenever the
  // text differs.
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (OnChange) Guard([this] { OnChange(this); });
  });
}

void TEdit::SetText(const QString& text) {
  setText(text);
  // Text put in by code counts as unmodified, whatever the box held before.
  setModified(false);
}

void TEdit::SetMaxLength(int length) {
  maxLength_ = length;
  // Zero or less means no limit. Qt has no such value, so its own default maximum stands in, while
  // maxLength_ keeps what the caller gave.
  setMaxLength(length > 0 ? length : 32767);
}

// Only zero or non-zero matters: the character shown is the one of the widget's style.
void TEdit::SetPasswordChar(char16_t ch) { setEchoMode(ch ? Password : Normal); }

// Qt answers -1 for the start of a missing selection, so the caret stands in for it.
int TEdit::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }
void TEdit::SetSelStart(int start) { setCursorPosition(start); }
// Selects from the current start, so SetSelStart has to come first: start 2 and then length 3
// selects characters 2 to 4.
void TEdit::SetSelLength(int length) {
  const int start = SelStart();
  setSelection(start, length);
}

// ---- TMemo ----

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent), TControl(this) {
  setTabChangesFocus(true);
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (OnChange) Guard([this] { OnChange(this); });
  });
}

QStringList TMemo::Lines() const {
  const QString text = toPlainText();
  if (text.isEmpty()) return {};
  QStringList lines = text.split('\n');
  // A final line break ends the last line instead of starting an empty one: "a\nb\n" gives two
  // lines, and "a\n\n" gives "a" and one empty line.
  if (lines.last().isEmpty()) lines.removeLast();
  return lines;
}

void TMemo::SetLines(const QStringList& lines) { setPlainText(lines.join('\n')); }
void TMemo::AddLine(const QString& line) { appendPlainText(line); }

void TMemo::SetWantTabs(bool on) {
  wantTabs_ = on;
  // Qt's setting is the reverse: a memo that wants tabs must not move the focus on Tab.
  // DialogCodes has to agree, so both follow wantTabs_.
  setTabChangesFocus(!on);
}

void TMemo::insertFromMimeData(const QMimeData* source) {
  // The toolkit's own paste reads the first format of the data, which has none while no program
  // owns X's clipboard.
  if (!source || source->formats().isEmpty()) return;
  QPlainTextEdit::insertFromMimeData(source);
}

// Replaces the base answer, which claims Enter and Esc for any multi-line box: here they go to the
// form when the memo does not want returns.
int TMemo::DialogCodes() const {
  int codes = dlgWantArrows;
  if (wantReturns_) codes |= dlgWantReturn | dlgWantEscape;
  if (wantTabs_) codes |= dlgWantTab;
  return codes;
}

// ---- buttons ----

TButtonControl::TButtonControl(QWidget* parent, const QString& caption)
    : QPushButton(caption, parent), TControl(this) {
  // Qt's own default-button handling is switched off; default_ alone records which button was
  // marked as default.
  setAutoDefault(false);
  setDefault(false);
  // The signal covers the mouse and the keyboard. SetClickOnMouse stays off for buttons, otherwise
  // one mouse click would run OnClick twice.
  connect(this, &QAbstractButton::clicked, this, [this] { Clicked(); });
}

void TButtonControl::SetDefault(bool on) { default_ = on; }

bool TButtonControl::event(QEvent* event) {
  // Qt would make a focused button the default one: we never do.
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
    const bool r = QPushButton::event(event);
    // Cleared after the base class has handled the event, so that whatever it set is undone.
    setDefault(false);
    return r;
  }
  return QPushButton::event(event);
}

void TButtonControl::Clicked() {
  // The modal result first, so OnClick can take it back (ModalResult = mrNone).
  if (modalResult_ != 0)
    if (TForm* form = Owner()) form->SetModalResult(modalResult_);
  Click();
}

// The kind is the index into both tables, so their entries must stay in the order of TBitBtnKind:
// the second entry, for example, pairs "确定" with mrOk. bkCustom changes neither caption, result
// nor handler.
void TBitBtn::SetKind(TBitBtnKind kind) {
  kind_ = kind;
  static const char* const kCaptions[] = {"", "确定", "取消", "帮助(&H)", "是(&Y)", "否(&N)",
                                          "关闭(&C)", "中止", "重试(&R)", "忽略(&I)", "全部(&A)"};
  static const int kResults[] = {0, mrOk, mrCancel, 0, mrYes, mrNo, 0, mrAbort, mrRetry,
                                 mrIgnore, mrAll};
  if (kind == bkCustom) return;
  // A caption already set is kept.
  if (text().isEmpty()) setText(QString::fromUtf8(kCaptions[kind]));
  SetModalResult(kResults[kind]);
  if (kind == bkOK || kind == bkYes) SetDefault(true);
  if (kind == bkCancel || kind == bkNo) SetCancel(true);
  // A close button has result 0, so it closes the form through its handler. This replaces an
  // OnClick set earlier, and one assigned later replaces the closing.
  if (kind == bkClose)
    OnClick = [this](TObject*) {
      if (TForm* form = Owner()) form->Close();
    };
}

TSpeedButton::TSpeedButton(QWidget* parent, const QString& caption)
    : QToolButton(parent), TControl(this) {
  setText(caption);
  // Clicking a speed button leaves the focus where it is, so the box being edited gets no exit
  // event.
  setFocusPolicy(Qt::NoFocus);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  connect(this, &QAbstractButton::clicked, this, [this] {
    // Qt has already toggled the button when clicked arrives. In a group, clicking the button that
    // is down finds it up here, and it is pushed down again unless all may be up.
    if (groupIndex_ != 0) {
      // A grouped button stays down; only AllowAllUp lets the last one come up.
      if (!isChecked() && !allowAllUp_) setChecked(true);
      // Only direct children of the same parent with the same index form a group. setChecked sends
      // no clicked signal, so the buttons that come up do not run their OnClick.
      if (isChecked() && parentWidget())
        for (TSpeedButton* b : parentWidget()->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly))
          if (b != this && b->groupIndex_ == groupIndex_) b->setChecked(false);
    }
    Click();
  });
}

void TSpeedButton::SetCaption(const QString& caption) { setText(caption); }
void TSpeedButton::SetGlyph(const QIcon& glyph) { setIcon(glyph); }

void TSpeedButton::SetGroupIndex(int index) {
  groupIndex_ = index;
  // Only grouped buttons can stay down; index 0 makes a plain push button, for which SetDown does
  // nothing.
  setCheckable(index != 0);
}

void TSpeedButton::SetDown(bool on) {
  if (groupIndex_ == 0) return;
  setChecked(on);
  if (on && parentWidget())
    for (TSpeedButton* b : parentWidget()->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly))
      if (b != this && b->groupIndex_ == groupIndex_) b->setChecked(false);
}

// Qt signals only a real change of state, so assigning the value the box already has runs no
// OnClick.
TCheckBox::TCheckBox(QWidget* parent, const QString& caption)
    : QCheckBox(caption, parent), TControl(this) {
  // The source platform reports every change of Checked as a click, by code too.
  connect(this, &QCheckBox::stateChanged, this, [this] { Click(); });
}

TRadioButton::TRadioButton(QWidget* parent, const QString& caption)
    : QRadioButton(caption, parent), TControl(this) {
  // Radio buttons exclude only the radio buttons beside them, never those inside a nested group
  // box or panel (Qt's own grouping reaches into nested containers).
  setAutoExclusive(false);
  connect(this, &QRadioButton::toggled, this, [this](bool on) {
    // Switching a sibling off below runs this same handler in the sibling, which returns here;
    // only the button switched on reports a click.
    if (!on) return;
    // The siblings are cleared before Click, so OnClick finds this button as the only one checked
    // among them.
    if (QWidget* parent = parentWidget()) {
      for (QObject* sibling : parent->children()) {
        auto* other = qobject_cast<TRadioButton*>(sibling);
        if (other && other != this && other->isChecked()) other->setChecked(false);
      }
    }
    Click();
  });
}

// With Qt's exclusive mode off, a click on a checked button would switch it off. Here it stays
// checked, and since nothing changed, OnClick does not run.
void TRadioButton::nextCheckState() {
  if (!isChecked()) setChecked(true);
}

// ---- containers ----

TPanel::TPanel(QWidget* parent, const QString& caption)
    : QFrame(parent), TControl(this), caption_(caption) {
  setContentsMargins(1, 1, 1, 1);
  SetClickOnMouse(true);
}

void TPanel::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void TPanel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  update();
}

void TPanel::SetBevelOuter(TPanelBevel bevel) {
  bevelOuter_ = bevel;
  // Margins depend on which bevels exist as well as on their width, so a bevel change goes through
  // SetBevelWidth to work them out again.
  SetBevelWidth(bevelWidth_);
}

void TPanel::SetBevelInner(TPanelBevel bevel) {
  bevelInner_ = bevel;
  SetBevelWidth(bevelWidth_);
}

void TPanel::SetBevelWidth(int width) {
  bevelWidth_ = width;
  // Each bevel present takes one width: outer and inner bevels of width 2 give margins of 4.
  // Aligned children are laid out inside these margins and so do not cover the bevels.
  const int m = (bevelOuter_ != bvNone ? width : 0) + (bevelInner_ != bvNone ? width : 0);
  setContentsMargins(m, m, m, m);
  // Must follow the new margins, because the layout reads contentsRect.
  Realign(this);
  update();
}

void TPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Realign(this);
}

void TPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QRect r = rect().adjusted(0, 0, -1, -1);
  if (bevelOuter_ == bvRaised || bevelOuter_ == bvLowered) {
    DrawBevel(p, r, bevelOuter_ == bvRaised, bevelWidth_);
    // DrawBevel worked on a copy, so r is shrunk here to nest the inner bevel and the caption
    // inside the outer one.
    r.adjust(bevelWidth_, bevelWidth_, -bevelWidth_, -bevelWidth_);
  }
  if (bevelInner_ == bvRaised || bevelInner_ == bvLowered) {
    DrawBevel(p, r, bevelInner_ == bvRaised, bevelWidth_);
    r.adjust(bevelWidth_, bevelWidth_, -bevelWidth_, -bevelWidth_);
  }
  // Child widgets are painted after their parent, so controls on the panel cover the caption.
  if (!caption_.isEmpty()) {
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, QtAlign(alignment_) | Qt::AlignVCenter, caption_);
  }
}

TGroupBox::TGroupBox(QWidget* parent, const QString& caption)
    : QGroupBox(caption, parent), TControl(this) {}

void TGroupBox::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  Realign(this);
}

TScrollBox::TScrollBox(QWidget* parent) : QScrollArea(parent), TControl(this) {
  content_ = new QWidget;
  // The scroll area takes ownership of the content widget.
  setWidget(content_);
  // Qt must not resize the content itself; resizeEvent works out its size.
  setWidgetResizable(false);
  content_->resize(viewport()->size());
}

void TScrollBox::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // The content covers the view and every control in it.
  QRect used(QPoint(0, 0), viewport()->size());
  for (QWidget* w : content_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isHidden()) used |= w->geometry();
  content_->resize(used.size());
}

TTabSheet::TTabSheet(TPageControl* pageControl, const QString& caption)
    : QWidget(nullptr), TControl(this), pageControl_(pageControl), caption_(caption) {
  // Registering has to come last, since AddPage rebuilds the tabs at once and reads this sheet's
  // caption and visibility. The sheet starts without a parent; adding it as a tab gives it one.
  pageControl->AddPage(this);
}

void TTabSheet::SetCaption(const QString& caption) {
  caption_ = caption;
  pageControl_->SyncTabs();
}

// Counts all pages, hidden ones too, so it can differ from Qt's tab index: with A, B, C and B
// hidden, C has page index 2 but tab index 1.
int TTabSheet::PageIndex() const { return static_cast<int>(pageControl_->pages_.indexOf(const_cast<TTabSheet*>(this))); }

void TTabSheet::SetTabVisible(bool on) {
  tabVisible_ = on;
  pageControl_->SyncTabs();
}

void TTabSheet::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Realign(this);
}

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent), TControl(this) {
  connect(this, &QTabWidget::currentChanged, this, [this] {
    // Rebuilding the tabs and taking back a refused change also switch pages; neither may look
    // like a change made by the user.
    if (syncing_) return;
    // The page's OnShow runs before the control's OnChange. There is no page when the control has
    // no tabs.
    if (TTabSheet* page = ActivePage(); page && page->OnShow) Guard([page] { page->OnShow(page); });
    if (OnChange) Guard([this] { OnChange(this); });
  });
  connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
    // Only a click on the tab bar asks OnChanging; a change made by code does not. Clicking the
    // current tab asks nothing.
    if (!OnChanging || index == currentIndex()) return;
    bool allow = true;
    Guard([&] { OnChanging(this, allow); });
    if (!allow) {
      // Keep the page the user tried to leave.
      const int keep = currentIndex();
      // The click switches the page only after this handler returns, so going back at once would
      // be undone. The queued call runs after the switch, and syncing_ keeps the return from
      // running OnShow and OnChange.
      QMetaObject::invokeMethod(this, [this, keep] {
        syncing_ = true;
        setCurrentIndex(keep);
        syncing_ = false;
      }, Qt::QueuedConnection);
    }
  });
}

void TPageControl::AddPage(TTabSheet* page) {
  pages_.append(page);
  SyncTabs();
}

// Rebuilds the tab bar from pages_, which keeps hidden pages in their place. removeTab takes a
// page out without deleting it.
void TPageControl::SyncTabs() {
  // Read before the tabs go, because removing them changes the current page.
  TTabSheet* active = ActivePage();
  syncing_ = true;
  while (count() > 0) removeTab(0);
  for (TTabSheet* p : pages_)
    if (p->TabVisible()) addTab(p, p->Caption());
  // If the active page has just been hidden, the current tab is left to Qt, and no OnChange
  // reports it.
  if (active && active->TabVisible()) setCurrentWidget(active);
  syncing_ = false;
}

TTabSheet* TPageControl::ActivePage() const { return dynamic_cast<TTabSheet*>(currentWidget()); }

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->TabVisible()) setCurrentWidget(page);
}

int TPageControl::ActivePageIndex() const {
  return static_cast<int>(pages_.indexOf(ActivePage()));
}

// An index out of range gives a null page, which SetActivePage ignores.
void TPageControl::SetActivePageIndex(int index) { SetActivePage(pages_.value(index)); }

// ---- pictures and shapes ----

TImage::TImage(QWidget* parent) : QWidget(parent), TControl(this) { SetClickOnMouse(true); }

void TImage::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

bool TImage::LoadFromFile(const QString& path) {
  QImage image;
  // Loading into a local image first keeps the old picture when the file cannot be read.
  if (!image.load(path)) return false;
  SetPicture(image);
  return true;
}

void TImage::SetStretch(bool on) { stretch_ = on; update(); }
void TImage::SetProportional(bool on) { proportional_ = on; update(); }
void TImage::SetCenter(bool on) { center_ = on; update(); }
void TImage::SetTransparent(bool on) { transparent_ = on; update(); }

void TImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  QSize size = picture_.size();
  // Proportional alone only shrinks: 800 by 600 in a box of 400 by 400 becomes 400 by 300, while
  // 100 by 50 stays as it is. With stretch as well, 100 by 50 grows to 400 by 200.
  if (stretch_ || (proportional_ && (size.width() > width() || size.height() > height()))) {
    size = proportional_ ? size.scaled(this->size(), Qt::KeepAspectRatio) : this->size();
  }
  QPoint at(0, 0);
  // For a picture larger than the box the offset is negative, so it is cut evenly on both sides.
  if (center_) at = QPoint((width() - size.width()) / 2, (height() - size.height()) / 2);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(at, size), picture_);
}

TShape::TShape(QWidget* parent) : QWidget(parent), TControl(this) { SetClickOnMouse(true); }
void TShape::SetShape(TShapeType shape) { shape_ = shape; update(); }
void TShape::SetBrushColor(const QColor& color) { brush_ = color; update(); }
void TShape::SetBrushClear(bool on) { brushClear_ = on; update(); }
void TShape::SetPenColor(const QColor& color) { pen_ = color; update(); }
void TShape::SetPenWidth(int width) { penWidth_ = width; update(); }

void TShape::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(pen_, penWidth_));
  p.setBrush(brushClear_ ? QBrush() : QBrush(brush_));
  const int half = penWidth_ / 2;
  // Half of the pen falls outside the outline, and Qt draws the right and lower edges one pixel
  // past the rectangle, hence the extra 1. With width 100 and pen 3, r starts at 1 and is 97 wide,
  // so the right edge is drawn at 98.
  QRect r = rect().adjusted(half, half, -half - 1, -half - 1);
  // The equal-sided shapes use the largest square that fits, centred in the box.
  if (shape_ == stSquare || shape_ == stRoundSquare || shape_ == stCircle) {
    const int side = std::min(r.width(), r.height());
    r = QRect(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2, side, side);
  }
  switch (shape_) {
    case stRectangle:
    case stSquare: p.drawRect(r); break;
    case stRoundRect:
    case stRoundSquare: {
      // The corner radius grows with the shape: a rectangle of 96 by 40 gets 40 / 4 = 10.
      const int radius = std::min(r.width(), r.height()) / 4;
      p.drawRoundedRect(r, radius, radius);
      break;
    }
    case stEllipse:
    case stCircle: p.drawEllipse(r); break;
  }
}

TBevel::TBevel(QWidget* parent) : QWidget(parent), TControl(this) {
  // Mouse events pass through the bevel to whatever lies beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}
void TBevel::SetShape(TBevelShape shape) { shape_ = shape; update(); }
void TBevel::SetStyle(TBevelStyle style) { style_ = style; update(); }

void TBevel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor light = palette().color(QPalette::Light);
  const QColor dark = palette().color(QPalette::Dark);
  const QColor first = style_ == bsLowered ? dark : light;
  const QColor second = style_ == bsLowered ? light : dark;
  const QRect r = rect().adjusted(0, 0, -1, -1);
  // Draws two lines side by side in opposite shades: dark then light looks like a groove, light
  // then dark like a ridge.
  auto line = [&](QPoint a, QPoint b, QPoint offset) {
    p.setPen(first);
    p.drawLine(a, b);
    p.setPen(second);
    p.drawLine(a + offset, b + offset);
  };
  switch (shape_) {
    case bsBox: DrawBevel(p, r, style_ == bsRaised, 1); break;
    case bsFrame:
      // The same effect as a frame: two rectangles of equal size, the second shifted one pixel
      // down and right.
      p.setPen(first);
      p.drawRect(r.adjusted(0, 0, -1, -1));
      p.setPen(second);
      p.drawRect(r.adjusted(1, 1, 0, 0));
      break;
    case bsTopLine: line(r.topLeft(), r.topRight(), {0, 1}); break;
    // Starts one pixel above the lower edge so that the second line still fits; the right line
    // starts one pixel in for the same reason.
    case bsBottomLine: line(r.bottomLeft() - QPoint(0, 1), r.bottomRight() - QPoint(0, 1), {0, 1}); break;
    case bsLeftLine: line(r.topLeft(), r.bottomLeft(), {1, 0}); break;
    case bsRightLine: line(r.topRight() - QPoint(1, 0), r.bottomRight() - QPoint(1, 0), {1, 0}); break;
    case bsSpacer: break;
  }
}

// ---- lists ----

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent), TControl(this) {
  SetStyle(csDropDown);
  // activated comes only from a choice made by the user, even of the item already current. Setting
  // the index by code runs neither handler; OnChange runs before OnSelect.
  connect(this, &QComboBox::activated, this, [this] {
    if (OnChange) Guard([this] { OnChange(this); });
    if (OnSelect) Guard([this] { OnSelect(this); });
  });
}

void TComboBox::SetStyle(TComboBoxStyle style) {
  style_ = style;
  // Read before setEditable, which creates or deletes the line edit holding the text.
  const QString text = Text();
  setEditable(style != csDropDownList);
  if (QLineEdit* edit = lineEdit()) {
    // A newly made line edit knows nothing of the limit, so it is applied again here.
    edit->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
    // Once per line edit (unique connections refuse lambdas, so drop an earlier one first).
    disconnect(edit, &QLineEdit::textEdited, this, nullptr);
    // textEdited reports typing only, so unlike TEdit, setting the text by code does not run
    // OnChange.
    connect(edit, &QLineEdit::textEdited, this, [this] {
      if (OnChange) Guard([this] { OnChange(this); });
    });
    edit->setText(text);
  }
}

QStringList TComboBox::Items() const {
  QStringList items;
  for (int i = 0; i < count(); ++i) items << itemText(i);
  return items;
}

void TComboBox::SetItems(const QStringList& items) {
  const QString text = Text();
  clear();
  QStringList list = items;
  if (sorted_) list.sort(Qt::CaseInsensitive);
  addItems(list);
  // Qt makes the first item current when an empty box is filled. Undoing this leaves nothing
  // chosen, and the typed text is then put back.
  setCurrentIndex(-1);
  if (isEditable()) lineEdit()->setText(text);
}

void TComboBox::AddItem(const QString& item) {
  const QString text = Text();
  const int index = currentIndex();
  if (sorted_) {
    // The new item goes behind those that compare equal, ignoring case: adding "b" to "a", "B",
    // "c" puts it at index 2.
    int at = 0;
    while (at < count() && QString::compare(itemText(at), item, Qt::CaseInsensitive) <= 0) ++at;
    insertItem(at, item);
  } else {
    addItem(item);
  }
  // If an item was current, Qt keeps it current across the insertion. If none was, the first item
  // added would become current, so that is undone.
  if (index < 0) {
    setCurrentIndex(-1);
    if (isEditable()) lineEdit()->setText(text);
  }
}

void TComboBox::ClearItems() {
  const QString text = Text();
  clear();
  if (isEditable()) lineEdit()->setText(text);
}

void TComboBox::SetItemIndex(int index) {
  setCurrentIndex(index);
  // When the index is already -1, setCurrentIndex changes nothing, and typed text would stay
  // without this.
  if (index < 0 && isEditable()) lineEdit()->clear();
}

QString TComboBox::Text() const {
  if (isEditable() && lineEdit()) return lineEdit()->text();
  return currentIndex() >= 0 ? currentText() : QString();
}

void TComboBox::SetText(const QString& text) {
  if (isEditable()) {
    // The match ignores case. The text is set after the index, because choosing an item writes its
    // own spelling: "beijing" picks the item "Beijing" but still shows as "beijing".
    const int index = findText(text, Qt::MatchFixedString);
    setCurrentIndex(index);
    lineEdit()->setText(text);
  } else {
    // A box without an edit can show only its items, so a text not in the list leaves nothing
    // chosen.
    setCurrentIndex(findText(text, Qt::MatchFixedString));
  }
}

void TComboBox::SetMaxLength(int length) {
  maxLength_ = length;
  if (QLineEdit* edit = lineEdit()) edit->setMaxLength(length > 0 ? length : 32767);
}

void TComboBox::SetSorted(bool on) {
  sorted_ = on;
  // Refills the box in sorted order, which also clears the chosen index. Turning sorting off
  // leaves the order as it is.
  if (on) SetItems(Items());
}

int TComboBox::DialogCodes() const {
  // An open list takes Enter and Esc for itself.
  return view() && view()->isVisible() ? dlgWantArrows | dlgWantReturn | dlgWantEscape
                                       : dlgWantArrows;
}

void TComboBox::showPopup() {
  // Runs before the list opens, so the handler can still fill or change the items.
  if (OnDropDown) Guard([this] { OnDropDown(this); });
  QComboBox::showPopup();
}

TListItem::TListItem(QTreeWidget* view) : QTreeWidgetItem(view) {}

QStringList TListItem::SubItems() const {
  QStringList items;
  // Column 0 is the caption, so sub-item i stands in column i + 1.
  for (int i = 1; i < columnCount(); ++i) items << text(i);
  return items;
}

void TListItem::SetSubItems(const QStringList& items) {
  for (int i = 0; i < items.size(); ++i) setText(i + 1, items[i]);
}

// columnCount is the item's own number of filled columns: with only a caption the text goes to
// column 1, with two sub-items to column 3. The minimum of 1 keeps it out of the caption's column.
void TListItem::AddSubItem(const QString& text) { setText(std::max(1, columnCount()), text); }

int TListItem::Index() const {
  return treeWidget() ? treeWidget()->indexOfTopLevelItem(const_cast<TListItem*>(this)) : -1;
}

TListView::TListView(QWidget* parent) : QTreeWidget(parent), TControl(this) {
  setColumnCount(0);
  ShowAsReportList(this);
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
            if (!OnSelectItem) return;
            // The row left is reported before the row entered. The casts rely on every row being a
            // TListItem, as those made by AddItem are.
            if (before) Guard([&] { OnSelectItem(this, static_cast<TListItem*>(before), false); });
            if (now) Guard([&] { OnSelectItem(this, static_cast<TListItem*>(now), true); });
          });
  connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    // itemChanged reports any change to an item; changes to sub-items, and lists without check
    // boxes, are filtered out.
    if (column == 0 && checkboxes_ && OnItemChecked)
      Guard([&] { OnItemChecked(this, static_cast<TListItem*>(item)); });
  });
  connect(this, &QTreeWidget::itemClicked, this, [this] { Click(); });
  // A double click on a row lands on the viewport, which the control's own filter never sees.
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (OnDblClick) Guard([&] { OnDblClick(this); });
  });
}

void TListView::AddColumn(const QString& caption, int width) {
  const int column = columnCount();
  setColumnCount(column + 1);
  headerItem()->setText(column, caption);
  setColumnWidth(column, width);
}

void TListView::ClearColumns() { setColumnCount(0); }

TListItem* TListView::AddItem(const QString& caption, const QStringList& subItems) {
  auto* item = new TListItem(this);
  item->SetCaption(caption);
  item->SetSubItems(subItems);
  // Qt draws a box only for an item that has a check state, so an unchecked state must be set
  // explicitly.
  if (checkboxes_) item->SetChecked(false);
  return item;
}

TListItem* TListView::Items(int index) const {
  return static_cast<TListItem*>(topLevelItem(index));
}

// An index out of range takes nothing, and deleting null does nothing.
void TListView::DeleteItem(int index) { delete takeTopLevelItem(index); }

TListItem* TListView::Selected() const {
  const auto items = selectedItems();
  return items.isEmpty() ? nullptr : static_cast<TListItem*>(items.first());
}

int TListView::ItemIndex() const {
  TListItem* item = Selected();
  return item ? indexOfTopLevelItem(item) : -1;
}

void TListView::SetItemIndex(int index) {
  if (QTreeWidgetItem* item = topLevelItem(index)) {
    setCurrentItem(item);
  } else {
    // Qt keeps the selection and the current item apart, so an index out of range, such as -1, has
    // to clear both.
    clearSelection();
    setCurrentItem(nullptr);
  }
}

void TListView::SetCheckboxes(bool on) {
  checkboxes_ = on;
  for (int i = 0; i < Count(); ++i) {
    // Writing each state back gives every row a check state and so a box. An empty value removes
    // the state and the box with it.
    if (on)
      Items(i)->SetChecked(Items(i)->Checked());
    else
      Items(i)->setData(0, Qt::CheckStateRole, QVariant());
  }
}

// The rows of a TRowListView: captions held, cells asked for.
class TRowListView::Rows : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  // A table has no rows below its cells, so any valid parent answers 0.
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count_; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(captions_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // An item answers its text for display and editing alike, and nothing else.
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid() || !text_) return {};
    return text_(index.row(), index.column());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0 ||
        section >= captions_.size())
      return {};
    return captions_[section];
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Tells the tree view not to look for children under any row.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  }
  void AddColumn(const QString& caption) {
    const int column = int(captions_.size());
    // The view learns of the new column only through the begin and end calls around the change;
    // the column takes the next free number.
    beginInsertColumns({}, column, column);
    captions_ << caption;
    endInsertColumns();
  }
  void ClearColumns() {
    beginResetModel();
    captions_.clear();
    endResetModel();
  }
  void SetRows(int count, CellText text) {
    // Count and cell function change inside one reset, so the view never asks the old function for
    // the new rows. A reset also drops the view's selection.
    beginResetModel();
    count_ = count;
    text_ = std::move(text);
    endResetModel();
  }

 private:
  QStringList captions_;
  int count_ = 0;
  // Called whenever the view needs a cell, and no result is kept, so whatever it reads must stay
  // alive until the next SetRows or the end of the view.
  CellText text_;
};

TRowListView::TRowListView(QWidget* parent) : QTreeView(parent), TControl(this), rows_(new Rows(this)) {
  setModel(rows_);
  ShowAsReportList(this);
  connect(this, &QTreeView::clicked, this, [this] { Click(); });
  connect(this, &QTreeView::doubleClicked, this, [this] {
    if (OnDblClick) Guard([&] { OnDblClick(this); });
  });
}

bool TListView::GridLines() const { return GridLinesShown(this); }
void TListView::SetGridLines(bool on) { ShowGridLines(this, on); }
bool TRowListView::GridLines() const { return GridLinesShown(this); }
void TRowListView::SetGridLines(bool on) { ShowGridLines(this, on); }

void TRowListView::AddColumn(const QString& caption, int width) {
  rows_->AddColumn(caption);
  // The width can be set only once the model has announced the column, which is then the last one.
  setColumnWidth(rows_->columnCount() - 1, width);
}

int TRowListView::ColumnCount() const { return rows_->columnCount(); }

void TRowListView::ClearColumns() { rows_->ClearColumns(); }

void TRowListView::SetRows(int count, CellText text) { rows_->SetRows(count, std::move(text)); }

int TRowListView::Count() const { return rows_->rowCount(); }

TTreeNode::TTreeNode(const QString& text) : QTreeWidgetItem(QStringList{text}) {}

int TTreeNode::Level() const {
  int level = 0;
  for (QTreeWidgetItem* p = parent(); p; p = p->parent()) ++level;
  return level;
}

int TTreeNode::Index() const {
  if (parent()) return parent()->indexOfChild(const_cast<TTreeNode*>(this));
  return treeWidget() ? treeWidget()->indexOfTopLevelItem(const_cast<TTreeNode*>(this)) : -1;
}

void TTreeNode::Expand(bool recurse) {
  // Opened before the loop, because this can run OnExpanding and a handler may add children there;
  // the loop asks for Count() afresh on each pass.
  setExpanded(true);
  if (recurse)
    for (int i = 0; i < Count(); ++i) Item(i)->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
  setExpanded(false);
  if (recurse)
    for (int i = 0; i < Count(); ++i) Item(i)->Collapse(true);
}

TTreeNode* TTreeNode::GetNextSibling() const {
  // Past the last sibling Qt returns null, and so does a node that is in no tree.
  const int next = Index() + 1;
  if (parent()) return static_cast<TTreeNode*>(parent()->child(next));
  return treeWidget() ? static_cast<TTreeNode*>(treeWidget()->topLevelItem(next)) : nullptr;
}

TTreeView::TTreeView(QWidget* parent) : QTreeWidget(parent), TControl(this) {
  setHeaderHidden(true);
  setColumnCount(1);
  setEditTriggers(NoEditTriggers);
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now) {
    // The node is null when the tree is left without a current item.
    if (OnChange) Guard([&] { OnChange(this, static_cast<TTreeNode*>(now)); });
  });
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (!OnExpanding) return;
    bool allow = true;
    Guard([&] { OnExpanding(this, static_cast<TTreeNode*>(item), allow); });
    // The signal comes after the node has opened, for opening by code too, so a refusal closes it
    // again.
    if (!allow) item->setExpanded(false);
  });
  connect(this, &QTreeWidget::itemClicked, this, [this] { Click(); });
  // A double click on a row lands on the viewport, which the control's own filter never sees.
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (OnDblClick) Guard([&] { OnDblClick(this); });
  });
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, const QString& text, const QVariant& data) {
  auto* node = new TTreeNode(text);
  node->SetData(data);
  // Without a parent the node becomes a top-level one. Either way the tree owns it from here on.
  if (parent)
    parent->addChild(node);
  else
    addTopLevelItem(node);
  return node;
}

TTreeNode* TTreeView::Add(TTreeNode* sibling, const QString& text, const QVariant& data) {
  // The sibling only picks the level: the new node goes to the end of that level, not next to the
  // sibling.
  return AddChild(sibling ? sibling->Parent() : nullptr, text, data);
}

// Deleting a node takes it out of its tree and deletes everything below it; pointers to those
// nodes must not be used afterwards.
void TTreeView::Delete(TTreeNode* node) { delete node; }

QList<TTreeNode*> TTreeView::AllNodes() const {
  QList<TTreeNode*> out;
  // Lists each node before its children: A with A1 and A2, then B, gives A, A1, A2, B. A
  // std::function is needed so that the lambda can call itself.
  std::function<void(TTreeNode*)> walk = [&](TTreeNode* n) {
    out.append(n);
    for (int i = 0; i < n->Count(); ++i) walk(n->Item(i));
  };
  for (int i = 0; i < topLevelItemCount(); ++i) walk(TopItem(i));
  return out;
}

TTreeNode* TTreeView::TopItem(int index) const {
  return static_cast<TTreeNode*>(topLevelItem(index));
}

// The current node, which Qt keeps apart from the highlighted selection.
TTreeNode* TTreeView::Selected() const { return static_cast<TTreeNode*>(currentItem()); }

void TTreeView::SetSelected(TTreeNode* node) { setCurrentItem(node); }

// ---- others ----

TDateTimePicker::TDateTimePicker(QWidget* parent) : QDateTimeEdit(parent), TControl(this) {
  // The drop-down calendar names its months and days in Chinese, as every calendar here does.
  setLocale(QLocale(QLocale::Chinese, QLocale::China));
  setDateTime(platform::clock::Now());
  setCalendarPopup(true);
  ApplyFormat();
  connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
    if (OnChange) Guard([this] { OnChange(this); });
  });
}

void TDateTimePicker::SetKind(TDateTimeKind kind) {
  kind_ = kind;
  ApplyFormat();
}

void TDateTimePicker::SetDateFormat(TDTDateFormat format) {
  dateFormat_ = format;
  ApplyFormat();
}

void TDateTimePicker::ApplyFormat() {
  // For a time the date format is ignored and there is no calendar to open.
  if (kind_ == dtkTime) {
    setDisplayFormat(QStringLiteral("HH:mm:ss"));
    setCalendarPopup(false);
  } else {
    // The quoted parts are printed as they stand: 5 March 2024 shows as 2024年3月5日 in long form and
    // 2024-03-05 in short.
    setDisplayFormat(dateFormat_ == dfLong ? QStringLiteral("yyyy'年'M'月'd'日'")
                                           : QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
  }
}

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent), TControl(this) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(false);
}

// Qt ignores a value outside the range, which would leave the bar where it was; clamped, 120 in a
// range of 0 to 100 shows a full bar.
void TProgressBar::SetPosition(int v) { setValue(std::clamp(v, minimum(), maximum())); }

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent), TControl(this) {
  // The height is set before aligning, because the layout keeps an alBottom control's height and
  // sets only its place and width.
  resize(width(), fontMetrics().height() + 6);
  SetAlign(alBottom);
}

// The reference points into the list and may stop being valid at the next AddPanel. Painting
// happens later, so fields set through it right away still show.
TStatusPanel& TStatusBar::AddPanel(int width, const QString& text) {
  panels_.append({text, width, taLeftJustify});
  update();
  return panels_.last();
}

QString TStatusBar::PanelText(int index) const { return panels_.value(index).Text; }

void TStatusBar::SetPanelText(int index, const QString& text) {
  if (index < 0 || index >= panels_.size()) return;
  panels_[index].Text = text;
  update();
}

void TStatusBar::SetPanelWidth(int index, int width) {
  if (index < 0 || index >= panels_.size()) return;
  panels_[index].Width = width;
  update();
}

void TStatusBar::SetSimplePanel(bool on) {
  simplePanel_ = on;
  update();
}

void TStatusBar::SetSimpleText(const QString& text) {
  simpleText_ = text;
  update();
}

void TStatusBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  // The simple text takes the place of all panels, which keep their contents meanwhile.
  if (simplePanel_) {
    p.drawText(rect().adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, simpleText_);
    return;
  }
  int x = 0;
  for (int i = 0; i < panels_.size(); ++i) {
    const bool last = i == panels_.size() - 1;
    // The last panel runs to the right edge whatever its width: in a bar 500 wide with panels of
    // 100, 80 and 50, it starts at 180 and gets 320.
    const QRect r(x, 0, last ? width() - x : panels_[i].Width, height());
    DrawBevel(p, r.adjusted(0, 1, -2, -1), false, 1);
    // DrawBevel leaves its own pen in the painter, so the text colour is set again for each panel.
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r.adjusted(3, 0, -4, 0), QtAlign(panels_[i].Alignment) | Qt::AlignVCenter,
               panels_[i].Text);
    x += panels_[i].Width;
  }
}

TTimer::TTimer(QObject* owner) : QObject(owner) {
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (OnTimer) Guard([this] { OnTimer(this); });
  });
  Update();
}

void TTimer::SetEnabled(bool on) {
  enabled_ = on;
  Update();
}

void TTimer::SetInterval(int ms) {
  interval_ = ms;
  Update();
}

void TTimer::Update() {
  timer_.stop();
  // Any change starts a full new interval. The check for a positive interval matters because a
  // QTimer of 0 would fire on every pass of the event loop.
  if (enabled_ && interval_ > 0) timer_.start(interval_);
}

}  // namespace platform::ui
