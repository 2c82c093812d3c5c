/*
 * Keeps a list of name and value rows as text, paints them through an off-screen image and lays
 * one shared edit box, with up to two small buttons, over the selected row. The owner fills it
 * with ClearItems and AddItem and then calls RefreshItems, which sizes the panel and selects the
 * row last used. Typing, drop-down picks and double clicks end in CommitText, which stores the
 * text in the row and calls OnPropertyChanged. That callback may rebuild the rows, so SelectItem
 * does nothing while InCommit is set and CommitText selects the row itself afterwards.
 */
#include "report/designer/PropertyRows.h"

#include <QApplication>
#include <QDateTime>
#include <QDockWidget>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "report/LangStrings.h"
#include "report/RpView.h"
#include "report/designer/PropText.h"

namespace report::designer {

// The member ValueText hides the free function of the same name, so the call needs its namespace.
void TProp::SetValue(const QVariant& value) { ValueText = designer::ValueText(value, Kind, EnumTexts, EnumCodes); }

QVariant TProp::GetValue() const { return RowValue(ValueText, Kind, EnumTexts, EnumCodes); }

bool TProp::HasEnumCodes() const { return designer::HasEnumCodes(EnumCodes); }

// Codes are compared as integers, so a code held as the text "3" matches the number 3, and one
// that is no number counts as 0. The first of equal codes wins.
int TProp::IndexOfEnumCode(const QVariant& code) const {
  const QVariantList codes = EnumCodes.toList();
  for (int i = 0; i < codes.size(); ++i)
    if (codes[i].toLongLong() == code.toLongLong()) return i;
  return -1;
}

// Qt must not erase the background first: paintEvent is empty and PaintBox1 covers the whole
// panel.
TInspPanel::TInspPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RowPanel"));
  setAttribute(Qt::WA_NoSystemBackground);
}

// A top-level window without a parent, so it can reach beyond the inspector's edges; TrpInspForm
// deletes it.
TrpPopupListBox::TrpPopupListBox() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("TrpPopupListBox"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  LB1 = new QListWidget(this);
  LB1->setObjectName(QStringLiteral("LB1"));
  LB1->setFrameShape(QFrame::Box);
  LB1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(LB1);
}

// The rows' paint box: its painting and mouse are the inspector's.
class TrpInspRows : public QWidget {
 public:
  explicit TrpInspRows(TrpInspForm& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setObjectName(QStringLiteral("PaintBox1"));
    // Without tracking, moves arrive only while a button is down, and the split cursor would not
    // appear on hovering.
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    owner_.PaintBox1Paint(p);
  }
  void mousePressEvent(QMouseEvent* e) override { owner_.RowsMousePress(e->position().toPoint()); }
  void mouseMoveEvent(QMouseEvent* e) override { owner_.RowsMouseMove(e->position().toPoint()); }
  void mouseReleaseEvent(QMouseEvent*) override { owner_.SplitDragging = false; }

 private:
  TrpInspForm& owner_;
};

// Reads entries of the form name=alias from number 58001 upwards until the first empty one, so the
// numbering must have no gaps. The text is cut at the first '='; an entry with nothing on one side
// of it is skipped without ending the loop.
void TrpInspForm::LoadPropertyAliases() {
  PropertyAliases.clear();
  for (int id = 58001;; ++id) {
    const QString s = LoadLangString(id);
    if (s.isEmpty()) break;
    const int eq = s.indexOf('=');
    if (eq > 0 && eq < s.size() - 1) PropertyAliases.insert(s.left(eq), s.mid(eq + 1));
  }
}

// For display only: IndexOf and LastPropertyName work with the unaliased name.
QString TrpInspForm::DisplayName(const QString& name) const {
  if (!GetLocaleObject().LocalizedPropNames) return name;
  return PropertyAliases.value(name, name);
}

TrpInspForm::TrpInspForm(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TrpInspForm"));
  LoadPropertyAliases();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  CB1 = new platform::ui::TComboBox(this);
  CB1->SetName(QStringLiteral("CB1"));
  CB1->SetStyle(platform::ui::csDropDownList);
  layout->addWidget(CB1);
  Box = new platform::ui::TScrollBox(this);
  Box->SetName(QStringLiteral("Box"));
  Box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(Box, 1);
  RowPanel = new TInspPanel(Box->Content());
  // Created before the edit box and the button panels, because later siblings lie on top of
  // earlier ones.
  PaintBox1 = new TrpInspRows(*this, RowPanel);
  LineHeight = fontMetrics().height() + 3;
  Box->verticalScrollBar()->setSingleStep(LineHeight);
  Edit1 = new platform::ui::TEdit(RowPanel);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->setFrame(false);
  Edit1->hide();
  Edit1->installEventFilter(this);
  // Builds a hidden panel filled by one button and hands the button back through the pointer. The
  // click function is captured by copy, as the parameter is gone when the button is pressed.
  // PlaceEditor shows the panel for rows that need it.
  auto buttonPanel = [this](const char* name, const QString& glyph, platform::ui::TSpeedButton** button,
                            const char* buttonName, std::function<void()> click) {
    auto* panel = new platform::ui::TPanel(RowPanel);
    panel->SetName(QString::fromLatin1(name));
    panel->SetBevelOuter(platform::ui::bvNone);
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    *button = new platform::ui::TSpeedButton(panel, glyph);
    (*button)->SetName(QString::fromLatin1(buttonName));
    (*button)->OnClick = [click](platform::ui::TObject*) { click(); };
    l->addWidget(*button);
    panel->hide();
    return panel;
  };
  ComboPanel = buttonPanel("ComboPanel", QStringLiteral("▾"), &ComboBtn, "ComboBtn", [this] { ComboBtnClick(); });
  EditPanel = buttonPanel("EditPanel", QStringLiteral("…"), &EditBtn, "EditBtn", [this] { EditBtnClick(); });
  PopupList = new TrpPopupListBox;
  QObject::connect(PopupList->LB1, &QListWidget::itemClicked, this, [this] { LB1Click(); });
  // The full object list is fetched only when the box opens; until then it holds just the current
  // name. fillingObjects_ keeps the refill from being taken as the user's choice in OnSelect.
  CB1->OnDropDown = [this](platform::ui::TObject*) {
    if (!OnFillObjectList || PropertiesHidden) return;
    QString keep = CB1->Text();
    QStringList items;
    OnFillObjectList(items);
    fillingObjects_ = true;
    CB1->SetItems(items);
    CB1->SetItemIndex(items.indexOf(keep));
    fillingObjects_ = false;
  };
  CB1->OnSelect = [this](platform::ui::TObject*) {
    if (fillingObjects_ || PropertiesHidden || !OnSelectObject) return;
    OnSelectObject(CB1->Text());
    if (Edit1->isVisible()) Edit1->setFocus();
  };
  SizeRowPanel();
}

// The popup has no parent, so Qt would not delete it with the inspector.
TrpInspForm::~TrpInspForm() { delete PopupList; }

// LastPropertyName is kept on purpose: RefreshItems uses it to find the same property among the
// new rows.
void TrpInspForm::ClearItems() {
  rows_.clear();
  SelectedIndex = -1;
}

void TrpInspForm::AddItem(const QString& name, const QVariant& value, std::function<void()> editor,
                          const QVariant& enumCodes, const QStringList& enumTexts, int kind) {
  TProp row;
  row.Name = name;
  row.Kind = kind;
  row.EditorProc = std::move(editor);
  row.EnumCodes = enumCodes;
  row.EnumTexts = enumTexts;
  // Kind and the enumeration lists must be set by now, as SetValue formats with them. A value that
  // fails to convert is shown as its plain string, so the row still appears.
  try {
    row.SetValue(value);
  } catch (const ConversionError&) {
    row.ValueText = value.toString();
  }
  rows_.push_back(std::move(row));
}

int TrpInspForm::IndexOf(const QString& name) const {
  for (int i = 0; i < Count(); ++i)
    if (rows_[i].Name == name) return i;
  return -1;
}

// When the inspector sits in a dock, the dock is shown and resized in its place. A height under 20
// pixels counts as folded up; only then are the rows refreshed and OnHeightChanged called.
void TrpInspForm::ShowAndExpand() {
  QWidget* window = this;
  if (auto* dock = qobject_cast<QDockWidget*>(parentWidget())) window = dock;
  window->show();
  window->raise();
  if (height() < 20) {
    window->resize(window->width(), ExpandedHeight);
    RefreshItems();
    if (OnHeightChanged) OnHeightChanged();
  }
  setFocus();
}

// Gives the panel one LineHeight for each row, so 10 rows of 16 pixels make 160, and at least 1
// pixel when there are none. PaintWidth is taken last, from the new geometry; PlaceEditor and
// DrawRow depend on it.
void TrpInspForm::SizeRowPanel() {
  const int w = Box->viewport()->width();
  RowPanel->setGeometry(0, 0, w, std::max(1, Count() * LineHeight));
  PaintBox1->setGeometry(RowPanel->rect());
  Box->Content()->resize(RowPanel->size());
  PaintWidth = PaintBox1->width();
}

void TrpInspForm::RefreshItems() {
  // Cleared before anything else: SelectItem would otherwise commit text typed for an old row into
  // whatever row now has its index.
  SelectedIndex = -1;
  InRefresh = true;
  SizeRowPanel();
  InRefresh = false;
  // Falls back to the first row when the last property is not among the new ones. During a commit
  // this selection is ignored.
  int i = IndexOf(LastPropertyName);
  SelectItem(i >= 0 ? i : 0);
  if (PropertiesHidden) {
    fillingObjects_ = true;
    CB1->SetItemIndex(-1);
    fillingObjects_ = false;
  } else if (CB1->Text() != CurrentObjectName) {
    fillingObjects_ = true;
    CB1->ClearItems();
    if (!CurrentObjectName.isEmpty()) {
      CB1->AddItem(CurrentObjectName);
      CB1->SetItemIndex(0);
    }
    fillingObjects_ = false;
  }
  PaintBox1->update();
}

void TrpInspForm::SetPropertiesHidden(bool hidden) {
  PropertiesHidden = hidden;
  PopupList->hide();
  RefreshItems();
}

// Lays the controls out from the right edge. With PaintWidth 200, SplitPos 75 and both buttons,
// EditPanel starts at 186, ComboPanel at 171, and Edit1 runs from 77 for 93 pixels, stopping just
// short of them. The edit box is never narrower than 10 pixels.
void TrpInspForm::PlaceEditor() {
  if (SelectedIndex < 0 || SelectedIndex >= Count() || PropertiesHidden) {
    Edit1->hide();
    ComboPanel->hide();
    EditPanel->hide();
    return;
  }
  const TProp& r = rows_[SelectedIndex];
  const int top = SelectedIndex * LineHeight + 1, h = LineHeight - 2;
  const bool combo = r.Kind & (rppkBoolean | rppkColor | rppkEnum);
  const bool editor = static_cast<bool>(r.EditorProc);
  int right = PaintWidth;
  if (editor) {
    EditPanel->setGeometry(PaintWidth - 14, top, 14, h);
    right -= 15;
  }
  if (combo) {
    ComboPanel->setGeometry(editor ? PaintWidth - 29 : PaintWidth - 14, top, 14, h);
    right -= 15;
  }
  EditPanel->setVisible(editor);
  ComboPanel->setVisible(combo);
  Edit1->setGeometry(SplitPos + 2, top, std::max(10, right - SplitPos - 2), h);
  // A row of the editor kind without the text kind can be changed through its editor but not by
  // typing.
  Edit1->setReadOnly((r.Kind & rppkEditor) && !(r.Kind & rppkText));
  Edit1->show();
  Edit1->raise();
}

void TrpInspForm::SelectItem(int index) {
  // OnPropertyChanged may refill the rows and come back here through RefreshItems; CommitText
  // makes the selection once the callback is done.
  if (InCommit) return;
  Edit1->setVisible(Count() > 0 && !PropertiesHidden);
  if (Count() == 0) {
    SelectedIndex = -1;
    PlaceEditor();
    return;
  }
  index = std::clamp(index, 0, Count() - 1);
  // Typing still pending in the row being left is committed first. The commit may leave fewer
  // rows, so the wanted index is then limited to the new last one.
  if (SelectedIndex >= 0 && SelectedIndex < Count() && Edit1->isModified() && SelectedIndex != index) {
    int keep = index;
    CommitText(Edit1->text());
    index = std::min(keep, Count() - 1);
  }
  SelectedIndex = index;
  PopupList->hide();
  PlaceEditor();
  Edit1->setText(rows_[index].ValueText);
  Edit1->selectAll();
  Edit1->setModified(false);
  // The row scrolled into view.
  QScrollBar* bar = Box->verticalScrollBar();
  // With 16-pixel rows, a 100-pixel viewport and no scrolling yet, row 7 ends at 128 and the bar
  // moves to 28. The top is tested last, so it wins when the viewport is lower than a row.
  const int rowTop = index * LineHeight, rowBottom = rowTop + LineHeight;
  if (rowBottom > bar->value() + Box->viewport()->height()) bar->setValue(rowBottom - Box->viewport()->height());
  if (rowTop < bar->value()) bar->setValue(rowTop);
  LastPropertyName = rows_[index].Name;
  PaintBox1->update();
}

void TrpInspForm::CommitText(const QString& text) {
  if (PropertiesHidden || SelectedIndex < 0 || SelectedIndex >= Count()) return;
  // An object's name may not become empty; the row keeps its old text.
  if (text.isEmpty() && rows_[SelectedIndex].Name == QLatin1String("Name")) return;
  // Stored before the callback, which gets only the index and has to read the new value from the
  // row.
  rows_[SelectedIndex].ValueText = text;
  int keep = SelectedIndex;
  InCommit = true;
  // InCommit must be dropped on an exception as well, or SelectItem would ignore every later
  // selection.
  try {
    if (OnPropertyChanged) OnPropertyChanged(keep);
  } catch (...) {
    InCommit = false;
    throw;
  }
  InCommit = false;
  if (keep >= Count()) keep = 0;
  // With no row selected, SelectItem has nothing to commit again and loads the edit box from the
  // row as the callback left it.
  SelectedIndex = -1;
  SelectItem(keep);
}

void TrpInspForm::PaintBox1Paint(QPainter& canvas) {
  if (InRefresh) return;
  const QColor face = palette().button().color();
  if (Buffer.size() != PaintBox1->size()) Buffer = QImage(PaintBox1->size(), QImage::Format_RGB32);
  Buffer.fill(face);
  if (!PropertiesHidden) {
    QPainter p(&Buffer);
    p.setFont(font());
    // The selected row goes last because its sunken frame reaches into the row above: with
    // 16-pixel rows, row 3 starts at 48 and draws lines at 46 and 47.
    for (int i = 0; i < Count(); ++i)
      if (i != SelectedIndex) DrawRow(p, i);
    if (SelectedIndex >= 0 && SelectedIndex < Count()) DrawRow(p, SelectedIndex);
  }
  canvas.drawImage(0, 0, Buffer);
}

void TrpInspForm::DrawRow(QPainter& canvas, int i) {
  const QColor shadow = palette().mid().color(), light = palette().light().color();
  const int lh = LineHeight, top = i * lh, w = PaintWidth;
  const TProp& r = rows_[i];
  // The name is cut off short of the split: at SplitPos 75 the box is 68 pixels wide. The split
  // can be dragged down to 6, where the width would be -1 without the limit.
  const QRect nameBox(5, top + 1, std::max(0, SplitPos - 7), lh - 2);
  canvas.setPen(Qt::black);
  if (i != SelectedIndex) {
    canvas.setPen(shadow);
    canvas.drawLine(0, top + lh - 1, w, top + lh - 1);
    canvas.drawLine(SplitPos - 1, top, SplitPos - 1, top + lh - 1);
    canvas.setPen(light);
    canvas.drawLine(SplitPos, top, SplitPos, top + lh - 1);
    canvas.setPen(Qt::black);
    canvas.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft, DisplayName(r.Name));
    canvas.setPen(QColor(0, 0, 0x80));
    canvas.drawText(QRect(SplitPos + 2, top + 1, std::max(0, w - SplitPos - 4), lh - 2), Qt::AlignVCenter | Qt::AlignLeft,
                    r.ValueText);
    return;
  }
  // The selected row is drawn sunken; its value is the edit box lying over it.
  canvas.setPen(shadow);
  canvas.drawLine(0, top - 2, w, top - 2);
  canvas.drawLine(SplitPos - 1, top, SplitPos - 1, top + lh - 1);
  canvas.setPen(Qt::black);
  canvas.drawLine(0, top - 1, w, top - 1);
  canvas.drawLine(0, top - 1, 0, top + lh - 1);
  canvas.setPen(light);
  canvas.drawLine(1, top + lh - 1, w, top + lh - 1);
  canvas.drawLine(SplitPos + 2, top, w, top);
  canvas.drawLine(SplitPos, top, SplitPos, top + lh - 1);
  canvas.drawLine(SplitPos + 1, top, SplitPos + 1, top + lh - 1);
  canvas.setPen(Qt::black);
  canvas.drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft, DisplayName(r.Name));
}

void TrpInspForm::RowsMousePress(const QPoint& at) {
  if (PropertiesHidden || Count() == 0) return;
  // The grip is three pixels wide, 74 to 76 for a SplitPos of 75.
  if (at.x() > SplitPos - 2 && at.x() < SplitPos + 2) {
    SplitDragging = true;
    return;
  }
  const int row = at.y() / LineHeight;
  if (row >= Count()) return;
  SelectItem(row);
  Edit1->setFocus();
  // The selection has just laid Edit1 over the value, so the second press of a double click goes
  // there; eventFilter compares this time.
  LastRowClickTime = QDateTime::currentMSecsSinceEpoch();
}

void TrpInspForm::RowsMouseMove(const QPoint& at) {
  if (SplitDragging) {
    // The split stops following the mouse at the left edge, but the drag stays on. The edit box
    // has to be placed again each time, since its left side hangs on SplitPos.
    if (at.x() > 5) {
      SplitPos = at.x();
      PlaceEditor();
      PaintBox1->update();
    }
    return;
  }
  PaintBox1->setCursor(at.x() > SplitPos - 2 && at.x() < SplitPos + 2 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TrpInspForm::ComboBtnClick() {
  if (PropertiesHidden || SelectedIndex < 0) return;
  if (PopupList->isVisible()) {
    PopupList->hide();
    Edit1->setFocus();
    return;
  }
  // Opening the list takes the focus from Edit1; this flag keeps the focus-out from committing
  // half-typed text, and holds back painting meanwhile.
  InRefresh = true;
  const TProp& r = rows_[SelectedIndex];
  QListWidget* list = PopupList->LB1;
  list->clear();
  if (r.Kind & rppkBoolean) list->addItems({QStringLiteral("False"), QStringLiteral("True")});
  else if (r.Kind & rppkColor)
    for (const NamedColor& c : NamedColors()) list->addItem(QString::fromLatin1(c.name));
  else if (r.Kind & rppkEnum) list->addItems(r.EnumTexts);
  if (list->count() > 0) {
    // A value that is not in the list leaves no item current.
    const QList<QListWidgetItem*> same = list->findItems(r.ValueText, Qt::MatchExactly);
    list->setCurrentItem(same.isEmpty() ? nullptr : same.first());
    int widest = 0;
    for (int i = 0; i < list->count(); ++i) widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(i)->text()));
    // At most eight items show at once. A longer list gets 24 spare pixels instead of 8, which
    // leaves room for the vertical scroll bar. Three items of 17 pixels give a height of 3 * 18 +
    // 2 = 56.
    const int width = widest + (list->count() > 8 ? 24 : 8);
    const int shown = std::min(8, list->count());
    const int itemHeight = std::max(list->sizeHintForRow(0), 11);
    const int height = shown * (itemHeight + 1) + 2;
    // Normally the list fills the value column. A wider one keeps the same right edge and grows
    // left over the names: with PaintWidth 200, SplitPos 75 and a width of 150 it starts at 52
    // instead of 76, and both end at 202.
    int left = SplitPos + 1, w = PaintWidth - SplitPos + 1;
    if (width >= PaintWidth - SplitPos) {
      left = PaintWidth - width + 2;
      w = width;
    }
    QPoint at = PaintBox1->mapToGlobal(QPoint(left, Edit1->geometry().bottom() + 1));
    at.setX(std::max(0, at.x()));
    PopupList->setGeometry(at.x(), at.y(), w, height);
    PopupList->show();
    list->setFocus();
  }
  InRefresh = false;
}

// A pick is committed even when it equals the present value, as CommitText does not compare.
void TrpInspForm::LB1Click() {
  QListWidgetItem* item = PopupList->LB1->currentItem();
  if (!item) return;
  const QString text = item->text();
  Edit1->setText(text);
  PopupList->hide();
  Edit1->setFocus();
  platform::ui::Guard([&] { CommitText(text); });
}

void TrpInspForm::EditBtnClick() {
  if (PropertiesHidden || SelectedIndex < 0 || !rows_[SelectedIndex].EditorProc) return;
  // Nothing is committed here, so the editor procedure has to store its own result.
  rows_[SelectedIndex].EditorProc();
  Edit1->selectAll();
}

void TrpInspForm::Edit1DblClick() {
  if (PropertiesHidden || SelectedIndex < 0) return;
  // CommitText may rebuild the rows and leave this reference dangling, so the new text is kept in
  // its own string and r is not touched after the commit.
  TProp& r = rows_[SelectedIndex];
  QString next;
  if (r.Kind & rppkEditor) {
    EditBtnClick();
    return;
  } else if (r.Kind & rppkColor) {
    QColor c = ColorFromValue(r.GetValue().toUInt());
    if (!platform::ui::ColorDialog(c)) return;
    // Red is the low byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
    r.SetValue(static_cast<quint32>(c.red() | (c.green() << 8) | (c.blue() << 16)));
    next = r.ValueText;
  } else if (r.Kind & rppkBoolean) {
    next = r.GetValue().toBool() ? QStringLiteral("False") : QStringLiteral("True");
  } else if ((r.Kind & rppkEnum) && r.HasEnumCodes()) {
    const QVariantList codes = r.EnumCodes.toList();
    if (codes.isEmpty()) return;
    // The last code and a code not in the list are both followed by the first one.
    const int at = r.IndexOfEnumCode(r.GetValue());
    const int following = at < 0 || at + 1 >= codes.size() ? 0 : at + 1;
    next = r.EnumTexts.value(following);
  } else if (r.Kind & rppkEnum) {
    if (r.EnumTexts.isEmpty()) return;
    // A text not in the list has index -1 and so moves to the first; with three texts, index 2
    // wraps to 3 % 3 = 0. The empty list was ruled out above, as it would divide by zero.
    next = r.EnumTexts.value((r.EnumTexts.indexOf(r.ValueText) + 1) % r.EnumTexts.size());
  } else {
    return;
  }
  Edit1->setText(next);
  CommitText(next);
  Edit1->setModified(false);
  Edit1->selectAll();
}

void TrpInspForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Must run before PlaceEditor, which lays out from the PaintWidth set here.
  SizeRowPanel();
  PlaceEditor();
}

bool TrpInspForm::eventFilter(QObject* watched, QEvent* event) {
  // Past this test a row is selected, so the cases below may index rows_ directly. Returning true
  // keeps the event from the edit box.
  if (watched != Edit1 || PropertiesHidden || SelectedIndex < 0) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonDblClick:
      platform::ui::Guard([&] { Edit1DblClick(); });
      return true;
    case QEvent::MouseButtonPress:
      // A press on the value soon after the press that selected the row is a double click.
      if (QDateTime::currentMSecsSinceEpoch() - LastRowClickTime < QApplication::doubleClickInterval()) {
        // Reset so that a third quick press does not count as another double click.
        LastRowClickTime = 0;
        platform::ui::Guard([&] { Edit1DblClick(); });
        return true;
      }
      break;
    case QEvent::FocusOut: {
      // Leaving the value commits typing, unless the drop-down took the focus.
      // Not when the box merely goes away (a window closing, rows rebuilt): OtherFocusReason.
      const int kind = rows_[SelectedIndex].Kind;
      const bool byUser = static_cast<QFocusEvent*>(event)->reason() != Qt::OtherFocusReason;
      // Rows with a drop-down or an editor do not commit on losing focus; their typing waits for
      // Enter or for another row to be selected.
      if (byUser && isVisible() && !InRefresh && !InCommit && Edit1->isModified() && !PopupList->isVisible() &&
          !(kind & (rppkBoolean | rppkColor | rppkEnum | rppkEditor)))
        platform::ui::Guard([&] { CommitText(Edit1->text()); });
      break;
    }
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(event);
      switch (k->key()) {
        case Qt::Key_Escape:
          Edit1->setText(rows_[SelectedIndex].ValueText);
          Edit1->setModified(false);
          return true;
        // The arrow keys change rows and commit pending typing through SelectItem. At the first
        // and last row they are still swallowed.
        case Qt::Key_Up:
          if (SelectedIndex > 0) SelectItem(SelectedIndex - 1);
          return true;
        case Qt::Key_Down:
          if (SelectedIndex < Count() - 1) SelectItem(SelectedIndex + 1);
          return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
          if (rows_[SelectedIndex].Kind & rppkEditor && !(rows_[SelectedIndex].Kind & rppkText)) EditBtnClick();
          else if (Edit1->isModified()) platform::ui::Guard([&] { CommitText(Edit1->text()); });
          // The commit may have left no rows, so the selection is checked again.
          if (SelectedIndex >= 0) {
            Edit1->setModified(false);
            Edit1->selectAll();
          }
          return true;
        default: break;
      }
      break;
    }
    default: break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace report::designer
