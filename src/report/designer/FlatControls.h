#pragma once
// The tool bars' colour drop-down and the font-name combo that keeps the five fonts chosen last
// on top of its list.
#include <QFrame>
#include <QImage>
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

// A combo box with a flat look: a thin frame and a narrow button that light up while the mouse
// is over it, its edit part has the focus or its list is open; an image area of EditOffset
// pixels left of the edit part; the list as wide as the box, opening upward near the screen's foot.
class TrpCustomComboBox : public platform::ui::TComboBox {
  Q_OBJECT
 public:
  explicit TrpCustomComboBox(QWidget* parent);
  static constexpr int ButtonWidth = 11;
  int EditOffset() const { return editOffset_; }
  void SetEditOffset(int offset);
  // The list's height: the item height times the rows shown (at most the drop-down count), + 4.
  int DropDownHeight() const;
  int ItemHeight() const;
  bool MouseInControl = false;
  bool ListDropsUp = false;
  bool ListOpen = false;
  // The look the box is painted in: lit while the mouse or the focus is in it, or its list is open.
  bool Active() const;

  void showPopup() override;
  void hidePopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The image area left of the edit part (the window colour unless a descendant draws more).
  virtual void DrawImage(QPainter& canvas, const QRect& area);
  void DrawFrame(QPainter& canvas);
  // 0 resting, 1 lit, 2 list open.
  void DrawButton(QPainter& canvas, int state);
  void PlaceEditPart();
  // The list window has opened (placed and sized); descendants add to it.
  virtual void ListOpened() {}
  virtual void ListClosed() {}

 private:
  int editOffset_ = 0;
};

// A combo box whose edit part can refuse typing (ReadOnly); the list still chooses.
class TrpComboBox : public TrpCustomComboBox {
  Q_OBJECT
 public:
  explicit TrpComboBox(QWidget* parent);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);

 private:
  bool readOnly_ = false;
};

// The font shown large beside the open font list.
class TrpFontPreview : public QWidget {
 public:
  TrpFontPreview();
  void ShowFont(const QString& face);
  platform::ui::TPanel* Panel1;
};

class TrpFontComboBox : public TrpCustomComboBox {
  Q_OBJECT
 public:
  explicit TrpFontComboBox(QWidget* parent, bool showMRU = true);
  ~TrpFontComboBox() override;
  void FillFontList();
  // The list was closed on an item: with the recent list on, it moves to the top.
  void FontChosen(int index);
  // The item height: the text height, or the TrueType mark's height + 1 when that is taller.
  void AdjustItemHeight();
  bool IsTrueType(int index) const;

  bool ShowMRU;
  QString MRURegKey = QStringLiteral("Software/RadiRuzezu/MRUFont");
  int MRUCount = -1;
  std::function<void()> OnClick;
  // The mark of a scalable (TrueType) font, in the list and in the box's image area.
  QImage TrueTypeGlyph;
  TrpFontPreview* FontPreview;

 protected:
  void DrawImage(QPainter& canvas, const QRect& area) override;
  void ListOpened() override;
  void ListClosed() override;

 private:
  void WriteMRU();
  bool updating_ = false;
};

}  // namespace report::designer
