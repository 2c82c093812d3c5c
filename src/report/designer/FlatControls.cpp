/*
 * Draws the designer's flat controls: a colour grid, combo boxes that paint their own frame and
 * button, and a font list with recent fonts and a preview. The combo base turns hover, focus and
 * the open list into one Active state, which decides how it is painted, and calls ListOpened and
 * ListClosed so that the font combo can show and hide its preview. Recent fonts are the first rows
 * of that combo, MRUCount being the index of the last one, and are kept in the user settings. Code
 * that changes these rows sets updating_, which holds back OnClick and FontChosen.
 */
#include "report/designer/FlatControls.h"

#include <QAbstractItemView>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "platform/base/UserSettings.h"
#include "platform/ui/Dialogs.h"
#include "report/RpView.h"
#include "report/designer/DesignerTexts.h"
#include "report/designer/PropText.h"

namespace report::designer {

using namespace platform::ui;

// The frame leaves one pixel free all round: at size 12 it runs from 1 to 10. kNoColor gets a
// white box with a diagonal instead of a fill.
QIcon ColorGlyph(quint32 color, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QColor(0x80, 0x80, 0x80));
  if (color == kNoColor) {
    p.setBrush(Qt::white);
    p.drawRect(1, 1, size - 3, size - 3);
    p.drawLine(2, size - 3, size - 3, 2);
  } else {
    p.setBrush(ColorFromValue(color));
    p.drawRect(1, 1, size - 3, size - 3);
  }
  return QIcon(pm);
}

// ---- colour selector ----

TColorSelector::TColorSelector(QWidget* owner) : QFrame(owner) {
  setObjectName(QStringLiteral("ColorSelector"));
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
  resize(96, 132);
  const auto& colors = NamedColors();
  // A button's place in Buttons equals its index in NamedColors, which SelectColor relies on. Four
  // to a row at 22 pixels: button 6 is in column 2 of row 1, at 48, 26.
  for (int k = 0; k < 16; ++k) {
    auto* b = new TSpeedButton(this);
    b->SetName("ColorButton" + QString::number(k));
    b->SetFlat(true);
    b->SetGroupIndex(1);
    b->SetTag(k);
    b->SetGlyph(ColorGlyph(colors[k].value));
    b->setGeometry(4 + 22 * (k % 4), 4 + 22 * (k / 4), 22, 22);
    b->OnClick = [this, k](TObject*) { ButtonClick(k); };
    Buttons << b;
  }
  auto* none = new TSpeedButton(this, Lang(55229, "透明"));
  none->SetName(QStringLiteral("NoColorButton"));
  none->SetGroupIndex(1);
  none->SetTag(16);
  none->setGeometry(4, 92, 88, 18);
  none->OnClick = [this](TObject*) { ButtonClick(16); };
  Buttons << none;
  OtherButton = new TSpeedButton(this, Lang(55230, "其它..."));
  OtherButton->SetName(QStringLiteral("OtherButton"));
  OtherButton->SetTag(17);
  OtherButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  OtherButton->setGeometry(4, 110, 88, 18);
  OtherButton->OnClick = [this](TObject*) { ButtonClick(17); };
  hide();
}

// Presses the button of a known colour; any other colour releases them all and shows as a swatch
// on OtherButton. NamedColors must hold at least 17 entries. SelectedColor is left alone.
void TColorSelector::SelectColor(quint32 color) {
  const auto& colors = NamedColors();
  for (int k = 0; k <= 16; ++k) {
    if (colors[k].value != color) continue;
    Buttons[k]->SetDown(true);
    OtherButton->SetGlyph(QIcon());
    return;
  }
  for (TSpeedButton* b : Buttons) b->setChecked(false);
  OtherButton->SetGlyph(ColorGlyph(color, 12));
}

void TColorSelector::ButtonClick(int tag) {
  if (tag < 16) {
    SelectedColor = NamedColors()[tag].value;
  } else if (tag == 16) {
    SelectedColor = kNoColor;
  } else {
    hide();
    // The dialog needs a real colour to start from, so kNoColor opens it on 0. Cancelling keeps
    // the old choice and reports nothing.
    QColor c = ColorFromValue(SelectedColor == kNoColor ? 0 : SelectedColor);
    if (!ColorDialog(c)) return;
    // Red goes in the lowest byte: red 0x10, green 0x20 and blue 0x30 give 0x302010.
    SelectedColor = quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
  }
  hide();
  if (OnColorSelected) OnColorSelected();
}

// ---- flat combo boxes ----

TrpCustomComboBox::TrpCustomComboBox(QWidget* parent) : TComboBox(parent) {
  resize(100, height());
  setAttribute(Qt::WA_Hover);
}

void TrpCustomComboBox::SetEditOffset(int offset) {
  editOffset_ = std::max(0, offset);
  PlaceEditPart();
  update();
}

int TrpCustomComboBox::ItemHeight() const {
  const int row = count() > 0 ? view()->sizeHintForRow(0) : -1;
  return row > 0 ? row : fontMetrics().height();
}

int TrpCustomComboBox::DropDownHeight() const {
  const int rows = std::min(DropDownCount(), count());
  // With 20 items, a limit of 12 and rows of 16 the list is 12 * 16 + 4 = 196 high; an empty one
  // still gets the height of one row.
  return rows <= 0 ? ItemHeight() + 4 : ItemHeight() * rows + 4;
}

bool TrpCustomComboBox::Active() const {
  return ListOpen || MouseInControl || hasFocus() || (lineEdit() && lineEdit()->hasFocus());
}

void TrpCustomComboBox::PlaceEditPart() {
  QLineEdit* edit = lineEdit();
  if (!edit) return;
  // The mark sits on the line edit itself, so an edit is hooked once, and one created later is
  // hooked when it is first placed.
  if (!edit->property("flatWatched").toBool()) {
    edit->setProperty("flatWatched", true);
    edit->installEventFilter(this);
    edit->setFrame(false);
  }
  // In a box 150 wide with an offset of 16 the edit starts at 19 and takes 127 less the button's
  // width. The floor of 1 keeps narrow boxes from giving a negative size.
  edit->setGeometry(EditOffset() + 3, 3, std::max(1, width() - ButtonWidth - EditOffset() - 7), std::max(1, height() - 6));
}

void TrpCustomComboBox::resizeEvent(QResizeEvent* event) {
  // The base class lays out the line edit itself, so our placement must follow it.
  TComboBox::resizeEvent(event);
  PlaceEditPart();
}

void TrpCustomComboBox::enterEvent(QEnterEvent* event) {
  TComboBox::enterEvent(event);
  MouseInControl = true;
  update();
}

void TrpCustomComboBox::leaveEvent(QEvent* event) {
  TComboBox::leaveEvent(event);
  MouseInControl = false;
  update();
}

void TrpCustomComboBox::changeEvent(QEvent* event) {
  TComboBox::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) update();
}

bool TrpCustomComboBox::eventFilter(QObject* watched, QEvent* event) {
  // The frame depends on the edit's focus through Active, so the box is repainted here; the event
  // still goes on to the base class.
  if (watched == lineEdit() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
  return TComboBox::eventFilter(watched, event);
}

void TrpCustomComboBox::DrawImage(QPainter& canvas, const QRect& area) {
  if (EditOffset() > 0) canvas.fillRect(area, palette().base());
}

void TrpCustomComboBox::DrawFrame(QPainter& canvas) {
  const QColor face = palette().button().color(), window = palette().base().color();
  const int w = width(), h = height();
  canvas.setBrush(Qt::NoBrush);
  canvas.setPen(face);
  canvas.drawRect(1, 1, w - 3, h - 3);
  canvas.setPen(window);
  canvas.drawRect(2, 2, w - ButtonWidth - 6, h - 5);
  if (Active()) {
    // A sunken edge around the whole box.
    canvas.setPen(palette().mid().color());
    canvas.drawLine(0, 0, w - 1, 0);
    canvas.drawLine(0, 0, 0, h - 1);
    canvas.setPen(palette().light().color());
    canvas.drawLine(w - 1, 0, w - 1, h - 1);
    canvas.drawLine(0, h - 1, w - 1, h - 1);
  } else {
    canvas.setPen(face);
    canvas.drawRect(0, 0, w - 1, h - 1);
  }
}

// State 0 is flat, 1 raised and 2 pressed. Pressed swaps the light and dark edges of raised and
// moves the arrow one pixel right and down.
void TrpCustomComboBox::DrawButton(QPainter& canvas, int state) {
  const QColor face = palette().button().color(), window = palette().base().color();
  const QRect r(QPoint(width() - ButtonWidth - 2, 2), QPoint(width() - 3, height() - 3));
  canvas.fillRect(r, face);
  canvas.setBrush(Qt::NoBrush);
  if (state == 0) {
    canvas.setPen(window);
    canvas.drawRect(r.adjusted(0, 0, -1, -1));
    canvas.drawLine(r.left() - 1, r.top(), r.left() - 1, r.bottom());
  } else {
    const QColor topLeft = state == 1 ? palette().light().color() : palette().mid().color();
    const QColor bottomRight = state == 1 ? palette().mid().color() : palette().light().color();
    canvas.setPen(topLeft);
    canvas.drawLine(r.topLeft(), r.topRight());
    canvas.drawLine(r.topLeft(), r.bottomLeft());
    canvas.setPen(bottomRight);
    canvas.drawLine(r.topRight(), r.bottomRight());
    canvas.drawLine(r.bottomLeft(), r.bottomRight());
    canvas.setPen(face);
    canvas.drawLine(r.left() - 1, r.top(), r.left() - 1, r.bottom());
  }
  const int shift = state == 2 ? 1 : 0;
  const int x = width() - ButtonWidth + (ButtonWidth + 1) / 2 - 4 + shift;
  const int y = (height() - 4 + 1) / 2 + 1 + shift;
  canvas.setPen(isEnabled() ? Qt::black : palette().mid().color());
  for (int row = 0; row < 3; ++row) canvas.drawLine(x + row, y + row, x + 4 - row, y + row);
}

void TrpCustomComboBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!isEnabled()) {
    p.fillRect(rect(), palette().button());
    p.setPen(palette().base().color());
    p.drawRect(rect().adjusted(2, 2, -3, -3));
    DrawButton(p, 0);
    return;
  }
  p.fillRect(rect(), palette().base());
  DrawImage(p, QRect(QPoint(3, 3), QPoint(EditOffset() + 2, height() - 4)));
  DrawFrame(p);
  // ListOpen is asked first, because Active is true for an open list as well.
  DrawButton(p, ListOpen ? 2 : Active() ? 1 : 0);
  if (!lineEdit()) {
    p.setPen(palette().text().color());
    p.drawText(QRect(EditOffset() + 5, 3, width() - ButtonWidth - EditOffset() - 9, height() - 6),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, currentText());
  }
}

void TrpCustomComboBox::showPopup() {
  // The base call comes first: it opens and places the popup, and the geometry set below has to
  // replace that.
  TComboBox::showPopup();
  ListOpen = true;
  // The list as wide as the box and as high as its rows; upward when it would pass the screen's foot.
  QWidget* list = view()->window();
  const int h = DropDownHeight(), w = width() - 1;
  const QRect screenArea = screen() ? screen()->geometry() : QRect(0, 0, 1 << 20, 1 << 20);
  const QPoint foot = mapToGlobal(QPoint(width(), fontMetrics().height() + h + 6));
  // Screen bottom 1079, box top 900, text 16 and list 196 high give a foot at 1118, so the list
  // opens upward, its top at 900 - 196 - 2 = 702.
  ListDropsUp = foot.y() > screenArea.bottom();
  const QPoint top = mapToGlobal(QPoint(0, 0));
  // If the view had no window of its own, this would resize the whole form.
  if (list && list != window())
    list->setGeometry(top.x(), ListDropsUp ? top.y() - h - 2 : top.y() + height(), w, h);
  // Called once ListDropsUp and the geometry are set, since the font combo places its preview by
  // ListDropsUp.
  ListOpened();
  update();
}

void TrpCustomComboBox::hidePopup() {
  TComboBox::hidePopup();
  ListOpen = false;
  ListClosed();
  update();
}

TrpComboBox::TrpComboBox(QWidget* parent) : TrpCustomComboBox(parent) {}

void TrpComboBox::SetReadOnly(bool on) {
  readOnly_ = on;
  if (lineEdit()) lineEdit()->setReadOnly(on);
}

// ---- font combo ----

TrpFontPreview::TrpFontPreview() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("FontPreview"));
  resize(200, 50);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Panel1 = new platform::ui::TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetBevelOuter(platform::ui::bvNone);
  Panel1->setFrameShape(QFrame::Box);
  Panel1->SetColor(palette().base().color());
  layout->addWidget(Panel1);
  hide();
}

void TrpFontPreview::ShowFont(const QString& face) {
  QFont f(face);
  f.setPixelSize(24);  // 18 points
  Panel1->setFont(f);
  Panel1->SetCaption(face);
}

namespace {

// The font list's rows: the TrueType mark, the face name, a line under the recent fonts.
class FontListRows : public QStyledItemDelegate {
 public:
  explicit FontListRows(TrpFontComboBox& owner) : QStyledItemDelegate(&owner), owner_(owner) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    const int text = owner_.fontMetrics().height();
    const int glyph = owner_.TrueTypeGlyph.height();
    // A mark 11 high gives a row of 16 with text of 16, but of 12 with text of 10, so the taller
    // of the two fits.
    s.setHeight(glyph < text ? text : glyph + 1);
    return s;
  }
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    p->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    int left = option.rect.left() + 15 + 2;
    if (owner_.IsTrueType(index.row()) && !owner_.TrueTypeGlyph.isNull()) {
      const QImage& g = owner_.TrueTypeGlyph;
      p->drawImage(option.rect.left() + 1, option.rect.top() + (option.rect.height() - g.height()) / 2, g);
      left = option.rect.left() + g.width() + 2;
    }
    p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    p->drawText(QRect(left, option.rect.top(), option.rect.right() - left, option.rect.height()),
                Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, index.data().toString());
    p->setPen(option.palette.mid().color());
    // MRUCount is the last recent row, so the two lines form a double rule between it and the row
    // below.
    if (index.row() == owner_.MRUCount)
      p->drawLine(option.rect.left(), option.rect.bottom() - 1, option.rect.right(), option.rect.bottom() - 1);
    // At -1 there are no recent fonts, and without the first test row 0 would get a line.
    if (owner_.MRUCount >= 0 && index.row() == owner_.MRUCount + 1)
      p->drawLine(option.rect.left(), option.rect.top(), option.rect.right(), option.rect.top());
  }

 private:
  TrpFontComboBox& owner_;
};

constexpr int kTrueTypeFont = 4;  // the font type bit of a scalable font

QImage TrueTypeMark() {
  QImage mark(12, 11, QImage::Format_ARGB32);
  mark.fill(Qt::transparent);
  QPainter p(&mark);
  p.setPen(QPen(QColor(0x60, 0x60, 0x60), 2));
  p.drawLine(0, 1, 6, 1);
  p.drawLine(3, 1, 3, 8);
  p.setPen(QPen(QColor(0x20, 0x40, 0xA0), 2));
  p.drawLine(5, 3, 11, 3);
  p.drawLine(8, 3, 8, 10);
  return mark;
}

}  // namespace

TrpFontComboBox::TrpFontComboBox(QWidget* parent, bool showMRU) : TrpCustomComboBox(parent), ShowMRU(showMRU) {
  SetDropDownCount(12);
  setMinimumWidth(150);
  TrueTypeGlyph = TrueTypeMark();
  FontPreview = new TrpFontPreview;
  // The delegate reads TrueTypeGlyph, which is therefore made before it. It is a child of the
  // combo, as setItemDelegate does not take ownership.
  setItemDelegate(new FontListRows(*this));
  // Leaves 16 pixels for the mark, which is 12 wide.
  SetEditOffset(16);
  if (lineEdit()) lineEdit()->setReadOnly(true);
  AdjustItemHeight();
  FillFontList();
  // Qt sends activated for user choices, not for setCurrentIndex. FontChosen runs first and may
  // move the font to row 0, so by the time of OnClick i may no longer be its row.
  QObject::connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    FontChosen(i);
    if (!updating_ && OnClick) OnClick();
  });
  QObject::connect(this, qOverload<int>(&QComboBox::highlighted), this, [this](int i) {
    if (ListOpen) FontPreview->ShowFont(itemText(i));
  });
}

// The preview is a window without a parent, so Qt would not delete it.
TrpFontComboBox::~TrpFontComboBox() { delete FontPreview; }

// An index of -1 has no data, which converts to 0 and gives false.
bool TrpFontComboBox::IsTrueType(int index) const { return itemData(index, Qt::UserRole).toInt() & kTrueTypeFont; }

void TrpFontComboBox::AdjustItemHeight() {
  // The rows take their height from the delegate; the list is laid out anew.
  view()->reset();
  update();
}

void TrpFontComboBox::DrawImage(QPainter& canvas, const QRect& area) {
  TrpCustomComboBox::DrawImage(canvas, area);
  if (IsTrueType(currentIndex()))
    canvas.drawImage(area.left(), area.top() + (area.height() - TrueTypeGlyph.height()) / 2, TrueTypeGlyph);
}

void TrpFontComboBox::ListOpened() {
  // Rows 0 to 4 can be recent fonts; with one of the first five current, the list opens with them
  // in view.
  if (currentIndex() < 5) view()->scrollToTop();
  // Beside the list, below the box's right corner; left of the box when it would leave the
  // screen; above the box when the list opens upward.
  const QRect screenArea = screen() ? screen()->geometry() : QRect(0, 0, 1 << 20, 1 << 20);
  QPoint at = mapToGlobal(QPoint(width(), height()));
  if (at.x() + FontPreview->width() > screenArea.right()) at.setX(mapToGlobal(QPoint(0, 0)).x() - 1 - FontPreview->width());
  if (ListDropsUp) at.setY(mapToGlobal(QPoint(0, 0)).y() - FontPreview->height());
  FontPreview->move(at);
  FontPreview->ShowFont(currentText());
  FontPreview->show();
}

void TrpFontComboBox::ListClosed() { FontPreview->hide(); }

void TrpFontComboBox::FillFontList() {
  updating_ = true;
  QString current = Text();
  QStringList names;
  // The faces templates name most, whether or not this machine has them.
  for (const char* n : {"Arial", "宋体", "黑体", "楷体", "仿宋"}) names << QString::fromUtf8(n);
  for (const QString& f : QFontDatabase::families())
    if (!names.contains(f, Qt::CaseInsensitive)) names << f.left(32);
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  SetItems(names);
  // Set after sorting, because the data belongs to the row, not to the name.
  for (int i = 0; i < count(); ++i)
    setItemData(i, QFontDatabase::isScalable(itemText(i)) ? kTrueTypeFont : 0, Qt::UserRole);
  MRUCount = -1;
  if (ShowMRU) {
    platform::UserSettings s(MRURegKey);
    // Runs backwards, as each insert goes to row 0: slot 1 goes in before slot 0, which so ends on
    // top. A font not in the list loses its slot. The sorted rows keep their own copy of a recent
    // font.
    for (int n = 4; n >= 0; --n) {
      QString face = s.ReadString("Font" + QString::number(n), QString());
      if (!face.isEmpty() && names.contains(face)) {
        insertItem(0, face, s.ReadInteger("FontType" + QString::number(n), 0));
        ++MRUCount;
      } else {
        s.WriteString("Font" + QString::number(n), QString());
        s.WriteInteger("FontType" + QString::number(n), 0);
      }
    }
  }
  // findText returns the first match, so a recent row wins over the sorted copy.
  if (!current.isEmpty() && findText(current) >= 0) setCurrentIndex(findText(current));
  else setCurrentIndex(count() ? 0 : -1);
  updating_ = false;
}

void TrpFontComboBox::FontChosen(int index) {
  FontPreview->hide();
  if (!ShowMRU || index <= 0 || updating_) return;
  updating_ = true;
  QString name = itemText(index);
  // Read before rows are inserted or removed, as index may then point elsewhere.
  const QVariant type = itemData(index, Qt::UserRole);
  int first = findText(name, Qt::MatchFixedString);
  // Recent rows come first, so a first match after MRUCount means the font is not among them.
  if (first > MRUCount) {
    insertItem(0, name);
    // With MRUCount at 4 there were five recent fonts; the insert has pushed the oldest to row 5,
    // where it is removed. Below that the block grows by one.
    if (MRUCount > 3) removeItem(5);
    else ++MRUCount;
  } else {
    removeItem(first);
    insertItem(0, name);
  }
  setItemData(0, type, Qt::UserRole);
  setCurrentIndex(0);
  WriteMRU();
  updating_ = false;
}

void TrpFontComboBox::WriteMRU() {
  platform::UserSettings s(MRURegKey);
  // All five slots are written, so old entries are cleared: with MRUCount at 1, slots 0 and 1 get
  // names and 2 to 4 become empty.
  for (int n = 0; n < 5; ++n) {
    s.WriteString("Font" + QString::number(n), n <= MRUCount ? itemText(n) : QString());
    s.WriteInteger("FontType" + QString::number(n), n <= MRUCount ? itemData(n, Qt::UserRole).toInt() : 0);
  }
}

}  // namespace report::designer
