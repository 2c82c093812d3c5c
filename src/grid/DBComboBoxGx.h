#pragma once
// The data-aware combo box: the data-aware edit with a drop-down list of items. Text-based
// (KeyItems empty): the field holds the text and typing at the end completes it from the items.
// Key-based: the field holds a key, Items are the texts shown for the keys at the same
// positions, and each typed character searches the items, so only item texts can appear.
#include "grid/DBEditGx.h"

namespace grid {

enum TDropDownAlign { daLeft, daRight, daCenter };

struct TDropDownBoxGx {
  TDropDownAlign Align = daLeft;
  bool AutoDrop = false;
  int Rows = 7;
  bool Sizable = false;
  int Width = 0;  // 0 or less: the combo box's width; -1: the widest item
};

using TNotInListEventGx = std::function<void(TObject* Sender, const QString& NewText, bool& RecheckInList)>;

class TCustomDBComboBoxGx : public TCustomDBEditGx {
  Q_OBJECT
 public:
  explicit TCustomDBComboBoxGx(QWidget* parent);
  ~TCustomDBComboBoxGx() override;

  TDropDownBoxGx DropDownBox;
  QStringList Items() const { return items_; }
  void SetItems(const QStringList& items);
  QStringList KeyItems() const { return keyItems_; }
  void SetKeyItems(const QStringList& keys);
  bool KeyBased() const { return keyBased_; }
  int ItemIndex() const { return itemIndex_; }
  // Bound: the data set goes into Edit; the choice is committed at once.
  void SetItemIndex(int index);
  void Clear();
  TPopupListboxGx* List() const { return list_; }

  TNotInListEventGx OnNotInList;
  TCloseUpEventGx OnCloseUp;
  platform::ui::TNotifyEvent OnDropDown;
  // Called when the items are about to be used and Items is empty.
  platform::ui::TNotifyEvent OnNeedItems;

 protected:
  std::unique_ptr<TEditButtonGx> MakeBuiltInButton() override;
  QVariant ReadValue() const override;
  void ApplyText(const QString& text) override;
  void ApplyValue(const QVariant& value) override;
  void PostValueToField() override;
  void LoadFromField() override;
  bool AcceptsChar(QChar ch) const override;
  void UpdateWindowReadOnly() override;
  void CommitEdit() override;
  void Change() override;
  bool DoDropDown() override;
  void DoCloseUp(bool accept) override;
  bool DropDownKey(int qtKey, Qt::KeyboardModifiers mods) override;
  void DropButtonDown(bool topButton, bool& autoRepeat) override;
  bool EditKeyDown(int qtKey, Qt::KeyboardModifiers mods) override;
  bool EditKeyPress(QChar ch) override;
  // Only an item's text stands in a key-based box: a commit searches the items as typed keys do.
  bool TypesCommits() const override { return keyBased_ || TCustomDBEditGx::TypesCommits(); }
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  void RecountItems();
  void SyncItemIndex();
  void NeedItems();
  void SetItemIndexInternal(int i);
  bool TypeAheadSearch(const QString& s);
  bool FindItemText(const QString& t, bool partial);
  void StepItem(bool prior);
  bool CanStartEdit();

  QStringList items_, keyItems_;
  int itemIndex_ = -1;
  int itemsCount_ = 0;
  bool keyBased_ = false;
  QVariant value_;
  TPopupListboxGx* list_ = nullptr;
};

class TDBComboBoxGx : public TCustomDBComboBoxGx {
  Q_OBJECT
 public:
  explicit TDBComboBoxGx(QWidget* parent) : TCustomDBComboBoxGx(parent) {}
};

}  // namespace grid
