#pragma once
// The tool bars' colour drop-down and the font-name combo that keeps the five fonts chosen last
// on top of its list.
#include <QFrame>
#include <functional>

#include "platform/ui/Controls.h"

namespace report::designer {

inline constexpr quint32 kNoColor = 0x1FFFFFFF;

// A 16 x 16 square of the colour framed in grey; a struck-through one for no colour.
QIcon ColorGlyph(quint32 color, int size = 16);

class TColorSelector : public QFrame {
  Q_OBJECT
 public:
  explicit TColorSelector(QWidget* owner);
  // Marks the current colour: one of the 16 (or none) presses its button, any other shows on
  // the "其它..." button.
  void SelectColor(quint32 color);
  void ButtonClick(int tag);

  quint32 SelectedColor = 0;
  std::function<void()> OnColorSelected;
  QList<platform::ui::TSpeedButton*> Buttons;  // tags 0-15, 16 none
  platform::ui::TSpeedButton* OtherButton;
};

// A combo box whose edit part can refuse typing (ReadOnly); the list still chooses.
class TrpComboBox : public platform::ui::TComboBox {
  Q_OBJECT
 public:
  explicit TrpComboBox(QWidget* parent);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);

 private:
  bool readOnly_ = false;
};

class TrpFontComboBox : public platform::ui::TComboBox {
  Q_OBJECT
 public:
  explicit TrpFontComboBox(QWidget* parent, bool showMRU = true);
  void FillFontList();
  // The list was closed on an item: with the recent list on, it moves to the top.
  void FontChosen(int index);

  bool ShowMRU;
  QString MRURegKey = QStringLiteral("Software/RadiRuzezu/MRUFont");
  int MRUCount = -1;
  std::function<void()> OnClick;

 private:
  void WriteMRU();
  bool updating_ = false;
};

}  // namespace report::designer
