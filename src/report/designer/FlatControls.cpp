#include "report/designer/FlatControls.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>

#include "platform/base/UserSettings.h"
#include "platform/ui/Dialogs.h"
#include "report/RpView.h"
#include "report/designer/DesignerTexts.h"
#include "report/designer/PropText.h"

namespace report::designer {

using namespace platform::ui;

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
    QColor c = ColorFromValue(SelectedColor == kNoColor ? 0 : SelectedColor);
    if (!ColorDialog(c)) return;
    SelectedColor = quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
  }
  hide();
  if (OnColorSelected) OnColorSelected();
}

// ---- font combo ----

TrpFontComboBox::TrpFontComboBox(QWidget* parent, bool showMRU) : TComboBox(parent), ShowMRU(showMRU) {
  SetDropDownCount(12);
  setMinimumWidth(150);
  if (lineEdit()) lineEdit()->setReadOnly(true);
  FillFontList();
  QObject::connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) {
    FontChosen(i);
    if (!updating_ && OnClick) OnClick();
  });
}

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
  MRUCount = -1;
  if (ShowMRU) {
    platform::UserSettings s(MRURegKey);
    for (int n = 4; n >= 0; --n) {
      QString face = s.ReadString("Font" + QString::number(n), QString());
      if (!face.isEmpty() && names.contains(face)) {
        insertItem(0, face);
        ++MRUCount;
      } else {
        s.WriteString("Font" + QString::number(n), QString());
        s.WriteInteger("FontType" + QString::number(n), 0);
      }
    }
  }
  if (!current.isEmpty() && findText(current) >= 0) setCurrentIndex(findText(current));
  else setCurrentIndex(count() ? 0 : -1);
  updating_ = false;
}

void TrpFontComboBox::FontChosen(int index) {
  if (!ShowMRU || index <= 0 || updating_) return;
  updating_ = true;
  QString name = itemText(index);
  int first = findText(name, Qt::MatchFixedString);
  if (first > MRUCount) {
    insertItem(0, name);
    if (MRUCount > 3) removeItem(5);
    else ++MRUCount;
  } else {
    removeItem(first);
    insertItem(0, name);
  }
  setCurrentIndex(0);
  WriteMRU();
  updating_ = false;
}

void TrpFontComboBox::WriteMRU() {
  platform::UserSettings s(MRURegKey);
  for (int n = 0; n < 5; ++n) {
    s.WriteString("Font" + QString::number(n), n <= MRUCount ? itemText(n) : QString());
    s.WriteInteger("FontType" + QString::number(n), n <= MRUCount ? 4 : 0);
  }
}

TrpComboBox::TrpComboBox(QWidget* parent) : TComboBox(parent) {}

void TrpComboBox::SetReadOnly(bool on) {
  readOnly_ = on;
  if (lineEdit()) lineEdit()->setReadOnly(on);
}

}  // namespace report::designer
