#pragma once
// Unit psgcombo: a combo box that draws its own flat frame and drop-down button: a thin frame
// in the parent's colour that turns sunken while the mouse is over it or it has the focus, and
// a raised or etched edge around the button. The wide-text combo paints the same way with a
// few differences of its own.
#include <QComboBox>
#include <functional>

#include "stringgrid/controls/PublishedControl.h"
#include "stringgrid/controls/PsgUni.h"

namespace stringgrid {

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TPSGCustomCombo : public QComboBox, public TPublishedControl {
  Q_OBJECT
 public:
  explicit TPSGCustomCombo(QWidget* parent = nullptr);
  // Editable (csDropDown, csSimple), pick-only (csDropDownList) or pick-only with the items
  // drawn by OnDrawItem: all of one ItemHeight, or each as high as OnMeasureItem says.
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int h);
  // Draws item `index` (-1: the closed control's own face without a current item) in rect;
  // `selected` while it is the highlighted one.
  std::function<void(TPSGCustomCombo*, int index, const QRect& rect, QPainter& p, bool selected)> OnDrawItem;
  std::function<void(TPSGCustomCombo*, int index, int& height)> OnMeasureItem;
  bool Flat() const { return flat_; }
  // Also sets Ctl3D to the opposite.
  void SetFlat(bool on);
  // The fill colour; ParentColor takes the parent's instead. A disabled flat combo shows its
  // parent's colour and gets its own back when enabled again.
  QColor Color() const { return color_; }
  void SetColor(const QColor& c);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool on);
  // Items kept in alphabetical order (Chinese by pinyin), also those added later.
  bool Sorted() const { return sorted_; }
  void SetSorted(bool on);
  int DropDownCount() const { return maxVisibleItems(); }
  void SetDropDownCount(int n) { setMaxVisibleItems(std::max(1, n)); }
  bool Etched() const { return etched_; }
  void SetEtched(bool on);
  bool FocusBorder() const;
  void SetFocusBorder(bool on) { focusBorder_ = on; update(); }
  // The control takes the focus when the mouse enters it.
  bool AutoFocus = false;
  int ButtonWidth() const { return buttonWidth_; }
  // Only 14 to 32 pixels are taken.
  void SetButtonWidth(int w);
  // Width of the dropped list; 0 leaves it to the control's width.
  int DropWidth() const;
  void SetDropWidth(int w) { dropWidth_ = w; }
  // The longest text the edit part takes (0: no limit); also when the style is set later.
  int MaxLength() const;
  void SetMaxLength(int n);
  bool IsWinXP = false;
  virtual int VersionNumber() const;
  QString Version() const;
  bool MouseInside() const { return mouseInside_; }
  // The mouse is over the control or it has the focus.
  bool Active() const;
  // The sunken frame shows: the mouse is over the control or it is active, with FocusBorder.
  bool NeedDraw3DBorder() const;
  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void changeEvent(QEvent* e) override;
  // Without the flat look: the plain combo's sunken frame, or none.
  void Ctl3DChanged() override;
  void BiDiModeChanged() override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  virtual void DrawButton(QPainter& p);
  virtual void DrawControlBorder(QPainter& p);
  virtual void DrawButtonBorder(QPainter& p);
  void DrawBorders(QPainter& p);
  // The button and its edge show: never while a right-to-left 8-bit combo, always on the wide one.
  bool ButtonShown() const;
  // Where the button's arrow is: the button edge never paints over it.
  QRect ArrowArea() const;
  bool wideStyle_ = false;  // the wide-text combo's differences

 private:
  void ApplyColor();
  void SortItems();
  // The wide combo's button stays at the right in every reading order: its text field keeps
  // to the left of it.
  void FitEditField();
  QColor color_, savedColor_;
  bool parentColor_ = false, savedParentColor_ = false, sorted_ = false, sorting_ = false;
  int maxLength_ = 0;
  bool flat_ = true, etched_ = false, focusBorder_ = false, mouseInside_ = false;
  TComboBoxStyle style_ = csDropDown;
  int itemHeight_ = 16;
  int buttonWidth_ = 21;
  int dropWidth_ = 0;
};

class TPSGComboBox : public TPSGCustomCombo {
  Q_OBJECT
 public:
  using TPSGCustomCombo::TPSGCustomCombo;
};

// The items of a wide combo as a wide list: the combo's own items, kept in step both ways
// (changing the list changes the combo; items the combo gets elsewhere show in the list).
// Clearing keeps the text typed into the edit part.
class TComboBoxStrings : public TWideStrings {
 public:
  explicit TComboBoxStrings(QComboBox* combo);
  ~TComboBoxStrings() override;
  // Takes the combo's items again.
  void Pull();

 protected:
  void Changed() override;

 private:
  QComboBox* combo_;
  bool syncing_ = false;
  std::vector<QMetaObject::Connection> links_;
};

// The wide-text combo: 16-bit text throughout, its items as a wide list, every typed
// character (input-method results too) through the key-press handling.
class TCustomUNIComboBox : public TPSGCustomCombo {
  Q_OBJECT
 public:
  explicit TCustomUNIComboBox(QWidget* parent = nullptr);
  QString GetWideText() const { return currentText(); }
  void SetWideText(const QString& text);
  QString Text() const { return GetWideText(); }
  void SetText(const QString& text) { SetWideText(text); }
  int GetCount() const;
  TComboBoxStrings& Items() { return items_; }
  void SetItems(const TWideStrings& items) { items_.Assign(items); }
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int i) { setCurrentIndex(i); }
  // Each typed character, Backspace included; a null one is dropped.
  std::function<void(QWidget* sender, QChar& key)> OnKeyPress;
  // The text changed, by typing or by a choice (the text is the chosen item's by then).
  std::function<void(QWidget* sender)> OnChange;
  // An item was chosen from the list or by the arrow keys.
  std::function<void(QWidget* sender)> OnClick;
  // Sees each typed character before the key-press handler.
  virtual void EditCharHook(QChar& key) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;

 private:
  TComboBoxStrings items_{this};
};

// The wide combo with the flat look: the button edge shows only while the control is active.
class TPSGUniCustomCombo : public TCustomUNIComboBox {
  Q_OBJECT
 public:
  explicit TPSGUniCustomCombo(QWidget* parent = nullptr);

 protected:
  void DrawButtonBorder(QPainter& p) override;
};

class TPSGUniComboBox : public TPSGUniCustomCombo {
  Q_OBJECT
 public:
  using TPSGUniCustomCombo::TPSGUniCustomCombo;
};

}  // namespace stringgrid
