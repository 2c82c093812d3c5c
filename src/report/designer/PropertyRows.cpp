#include "report/designer/PropertyRows.h"

#include <QDockWidget>

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "report/LangStrings.h"
#include "report/RpView.h"
#include "report/designer/PropText.h"

namespace report::designer {

void TProp::SetValue(const QVariant& value) { ValueText = designer::ValueText(value, Kind, EnumTexts, EnumCodes); }

QVariant TProp::GetValue() const { return RowValue(ValueText, Kind, EnumTexts, EnumCodes); }

// The rows: names left of the divider, values right of it; the selected row's value is the
// edit box lying over it.
class TrpInspRows : public QWidget {
 public:
  explicit TrpInspRows(TrpInspForm& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setObjectName(QStringLiteral("PaintBox1"));
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QColor face = palette().button().color(), shadow = palette().mid().color();
    p.fillRect(rect(), face);
    int lh = owner_.LineHeight, split = owner_.SplitPos;
    for (int i = 0; i < owner_.Count(); ++i) {
      const TProp& r = owner_.Row(i);
      int top = i * lh;
      p.setPen(shadow);
      p.drawLine(0, top + lh - 1, width(), top + lh - 1);
      p.drawLine(split - 1, top, split - 1, top + lh);
      p.setPen(i == owner_.SelectedIndex ? Qt::black : palette().text().color());
      p.drawText(QRect(5, top + 1, split - 7, lh - 2), Qt::AlignVCenter | Qt::AlignLeft, owner_.DisplayName(r.Name));
      if (i != owner_.SelectedIndex) {
        p.setPen(QColor(0, 0, 0x80));
        p.drawText(QRect(split + 2, top + 1, width() - split - 4, lh - 2), Qt::AlignVCenter | Qt::AlignLeft, r.ValueText);
      }
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    int x = int(e->position().x());
    if (x > owner_.SplitPos - 2 && x < owner_.SplitPos + 2) {
      dragging_ = true;
      return;
    }
    int row = int(e->position().y()) / owner_.LineHeight;
    if (row < owner_.Count()) {
      owner_.SelectItem(row);
      owner_.Edit1->setFocus();
    }
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    int x = int(e->position().x());
    if (dragging_) {
      if (x > 5) {
        owner_.SplitPos = x;
        owner_.PlaceEditor();
        update();
      }
      return;
    }
    setCursor(x > owner_.SplitPos - 2 && x < owner_.SplitPos + 2 ? Qt::SplitHCursor : Qt::ArrowCursor);
  }
  void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    int row = int(e->position().y()) / owner_.LineHeight;
    if (row < owner_.Count() && int(e->position().x()) > owner_.SplitPos) {
      owner_.SelectItem(row);
      owner_.CycleValue();
    }
  }

 private:
  TrpInspForm& owner_;
  bool dragging_ = false;
};

void TrpInspForm::LoadPropertyAliases() {
  PropertyAliases.clear();
  for (int id = 58001;; ++id) {
    const QString s = LoadLangString(id);
    if (s.isEmpty()) break;
    const int eq = s.indexOf('=');
    if (eq > 0 && eq < s.size() - 1) PropertyAliases.insert(s.left(eq), s.mid(eq + 1));
  }
}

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
  auto* box = new platform::ui::TScrollBox(this);
  box->SetName(QStringLiteral("Box"));
  layout->addWidget(box, 1);
  PaintBox1 = new TrpInspRows(*this, box->Content());
  LineHeight = fontMetrics().height() + 3;
  Edit1 = new platform::ui::TEdit(PaintBox1);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->setFrame(false);
  Edit1->hide();
  Edit1->installEventFilter(this);
  ComboBtn = new platform::ui::TSpeedButton(PaintBox1, QStringLiteral("▾"));
  ComboBtn->SetName(QStringLiteral("ComboBtn"));
  ComboBtn->OnClick = [this](platform::ui::TObject*) { ComboBtnClick(); };
  ComboBtn->hide();
  EditBtn = new platform::ui::TSpeedButton(PaintBox1, QStringLiteral("…"));
  EditBtn->SetName(QStringLiteral("EditBtn"));
  EditBtn->OnClick = [this](platform::ui::TObject*) { EditBtnClick(); };
  EditBtn->hide();
  CB1->OnDropDown = [this](platform::ui::TObject*) {
    if (!OnFillObjectList) return;
    QString keep = CB1->Text();
    QStringList items;
    OnFillObjectList(items);
    fillingObjects_ = true;
    CB1->SetItems(items);
    CB1->SetItemIndex(items.indexOf(keep));
    fillingObjects_ = false;
  };
  CB1->OnSelect = [this](platform::ui::TObject*) {
    if (!fillingObjects_ && OnSelectObject) OnSelectObject(CB1->Text());
  };
}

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

void TrpInspForm::RefreshItems() {
  SelectedIndex = -1;
  PaintBox1->resize(PaintBox1->parentWidget()->width(), std::max(1, Count() * LineHeight));
  int i = IndexOf(lastPropertyName_);
  SelectItem(i >= 0 ? i : 0);
  if (CB1->Text() != CurrentObjectName) {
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

void TrpInspForm::PlaceEditor() {
  if (SelectedIndex < 0 || SelectedIndex >= Count()) {
    Edit1->hide();
    ComboBtn->hide();
    EditBtn->hide();
    return;
  }
  const TProp& r = rows_[SelectedIndex];
  int top = SelectedIndex * LineHeight + 1, w = PaintBox1->width();
  bool combo = r.Kind & (rppkBoolean | rppkColor | rppkEnum);
  bool editor = static_cast<bool>(r.EditorProc);
  int right = w;
  if (editor) {
    right -= 15;
    EditBtn->setGeometry(right, top, 14, LineHeight - 2);
  }
  if (combo) {
    right -= 15;
    ComboBtn->setGeometry(right, top, 14, LineHeight - 2);
  }
  EditBtn->setVisible(editor);
  ComboBtn->setVisible(combo);
  Edit1->setGeometry(SplitPos + 2, top, std::max(10, right - SplitPos - 2), LineHeight - 2);
  Edit1->setReadOnly((r.Kind & rppkEditor) && !(r.Kind & rppkText));
  Edit1->show();
}

void TrpInspForm::SelectItem(int index) {
  if (inCommit_) return;
  if (Count() == 0) {
    SelectedIndex = -1;
    PlaceEditor();
    return;
  }
  index = std::clamp(index, 0, Count() - 1);
  if (SelectedIndex >= 0 && SelectedIndex < Count() && Edit1->isModified() && SelectedIndex != index) {
    int keep = index;
    CommitText(Edit1->text());
    index = std::min(keep, Count() - 1);
  }
  SelectedIndex = index;
  PlaceEditor();
  Edit1->setText(rows_[index].ValueText);
  Edit1->selectAll();
  Edit1->setModified(false);
  lastPropertyName_ = rows_[index].Name;
  PaintBox1->update();
}

void TrpInspForm::CommitText(const QString& text) {
  if (SelectedIndex < 0 || SelectedIndex >= Count()) return;
  if (text.isEmpty() && rows_[SelectedIndex].Name == QLatin1String("Name")) return;
  rows_[SelectedIndex].ValueText = text;
  int keep = SelectedIndex;
  inCommit_ = true;
  try {
    if (OnPropertyChanged) OnPropertyChanged(keep);
  } catch (...) {
    inCommit_ = false;
    throw;
  }
  inCommit_ = false;
  if (keep >= Count()) keep = 0;
  SelectedIndex = -1;
  SelectItem(keep);
}

void TrpInspForm::ComboBtnClick() {
  if (SelectedIndex < 0) return;
  const TProp& r = rows_[SelectedIndex];
  QStringList items;
  if (r.Kind & rppkBoolean) items = {QStringLiteral("False"), QStringLiteral("True")};
  else if (r.Kind & rppkColor)
    for (const NamedColor& c : NamedColors()) items << QString::fromLatin1(c.name);
  else if (r.Kind & rppkEnum) items = r.EnumTexts;
  if (items.isEmpty()) return;
  QMenu menu(this);
  for (const QString& item : items) {
    QAction* a = menu.addAction(item);
    if (item == r.ValueText) menu.setActiveAction(a);
  }
  QAction* chosen = menu.exec(Edit1->mapToGlobal(QPoint(0, Edit1->height())));
  if (!chosen) return;
  Edit1->setText(chosen->text());
  CommitText(chosen->text());
}

void TrpInspForm::EditBtnClick() {
  if (SelectedIndex < 0 || !rows_[SelectedIndex].EditorProc) return;
  rows_[SelectedIndex].EditorProc();
  Edit1->selectAll();
}

void TrpInspForm::CycleValue() {
  if (SelectedIndex < 0) return;
  TProp& r = rows_[SelectedIndex];
  QString next;
  if (r.Kind & rppkEditor) {
    EditBtnClick();
    return;
  } else if (r.Kind & rppkColor) {
    QColor c = ColorFromValue(r.GetValue().toUInt());
    if (!platform::ui::ColorDialog(c)) return;
    r.SetValue(static_cast<quint32>(c.red() | (c.green() << 8) | (c.blue() << 16)));
    next = r.ValueText;
  } else if (r.Kind & rppkBoolean) {
    next = r.GetValue().toBool() ? QStringLiteral("False") : QStringLiteral("True");
  } else if (r.Kind & rppkEnum) {
    if (r.EnumTexts.isEmpty()) return;
    next = r.EnumTexts.value((r.EnumTexts.indexOf(r.ValueText) + 1) % r.EnumTexts.size());
  } else {
    return;
  }
  Edit1->setText(next);
  CommitText(next);
}

void TrpInspForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PaintBox1->resize(PaintBox1->parentWidget()->width(), std::max(1, Count() * LineHeight));
  PlaceEditor();
}

bool TrpInspForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::KeyPress && SelectedIndex >= 0) {
    auto* k = static_cast<QKeyEvent*>(event);
    switch (k->key()) {
      case Qt::Key_Escape:
        Edit1->setText(rows_[SelectedIndex].ValueText);
        Edit1->setModified(false);
        return true;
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
        if (SelectedIndex >= 0) {
          Edit1->setModified(false);
          Edit1->selectAll();
        }
        return true;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace report::designer
