#pragma once
// The data grid's cell editor: per column a plain text, ellipsis, up-down or drop-down editor.
// Drop-downs open under the cell while the editor keeps the focus and routes keys to them.
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "grid/EditButtonsGx.h"
#include "grid/InplaceEdit.h"
#include "grid/MRUListGx.h"

class QAction;
class QToolButton;
class QListWidget;

namespace platform::db {
class Field;
}

namespace grid {

class TCustomDBGridGx;
class TColumnGx;
class TPopupCalculatorGx;
class LookupDropDown;

enum TEditKindGx : unsigned char {
  ekPlainGx = 0,
  ekEllipsisGx = 1,
  ekPickListGx = 2,
  ekLookupGx = 3,
  ekDateGx = 4,
  ekUpDownGx = 5,
  ekDropDownGx = 6,
};

// A drop-down window of the cell editor. The editor opens it with the cell's text, passes it
// the keys while it is open and, on accept, takes its chosen text into the cell.
class TInplaceDropDownGx {
 public:
  virtual ~TInplaceDropDownGx() = default;
  virtual QWidget* Widget() = 0;
  virtual void Open(const QString& text, TColumnGx* column) = 0;
  virtual QString ChosenText() const = 0;
  // A key while open; true when used.
  virtual bool HandleKey(QKeyEvent* event) = 0;
  // Set by the editor: the drop-down asks to close (accepting or not).
  std::function<void(bool accept)> CloseUp;
};
using TInplaceDropDownFactoryGx = std::function<std::unique_ptr<TInplaceDropDownGx>()>;

// The drop-down of an editor kind made elsewhere (the date kind's calendar comes from the
// editors' library). A kind without a drop-down shows no button.
void RegisterInplaceDropDown(TEditKindGx kind, TInplaceDropDownFactoryGx factory);
// Whether an entry of an editor's standard context menu is its paste entry.
bool IsPasteEntry(const QAction* action);
bool InplaceDropDownRegistered(TEditKindGx kind);

class TDBGridInplaceEdit : public TInplaceEdit {
  Q_OBJECT
 public:
  explicit TDBGridInplaceEdit(TCustomDBGridGx* grid);
  ~TDBGridInplaceEdit() override;

  TCustomDBGridGx* DBGrid() const { return dbGrid_; }
  TColumnGx* Column() const;
  TEditKindGx EditKind() const { return editKind_; }
  void SetEditKind(TEditKindGx kind);
  // The kind a column's cells are edited with.
  static TEditKindGx DefaultEditKind(const TCustomDBGridGx* grid, TColumnGx* column);
  void UpdateContents() override;
  void Move(const QRect& rect) override;

  bool IsDroppedDown() const { return droppedDown_; }
  void OpenDropDown();
  void CloseDropDown(bool accept);
  TInplaceDropDownGx* CurrentDropDown() const { return dropDown_; }
  QToolButton* EditButton() const { return button_; }
  // The controls of the column's own buttons, placed right to left after the built-in one, and
  // the width the whole strip takes at the editor's right edge.
  const std::vector<TEditButtonControlGx*>& ButtonControls() const { return buttonControls_; }
  int StripWidth() const { return stripWidth_; }
  // The column's recent texts when it keeps them, and the box of those that match the text.
  TMRUListGx* RecentTexts() const;
  QListWidget* RecentTextsBox() const { return recentBox_; }
  // Opens or refilters the box under the text; closes it when nothing matches.
  void MRUDropDown();
  void MRUCloseUp(bool accept);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void ButtonPressed();
  void ButtonClicked();
  // Lays the column's buttons out left of `right`; returns the new left edge.
  int LayoutColumnButtons(int right, int height);
  void ColumnButtonPressed(TEditButtonControlGx* control, bool top, bool& autoRepeat, bool& handled);
  void ColumnButtonClicked(TEditButtonControlGx* control);
  // The column's button a key combination stands for, or null.
  TEditButtonGx* ColumnButtonForKey(const QKeyEvent* event, int& index) const;
  void StepValue(bool up);
  TInplaceDropDownGx* DropDownFor(TEditKindGx kind);
  // Makes a lookup choice the pending text and key, the record going into edit state.
  void TakeLookupChoice(const QString& text, const QVariant& key);
  // The pending text and key of a lookup cell; an open list follows the key.
  void SetLookupPending(const QString& text, const QVariant& key);
  // Typing, pasting and deleting in a lookup cell; true when the key was dealt with here.
  bool LookupKey(QKeyEvent* event);
  // Completes a typed or pasted text to the first list name it starts; `typedEnd` is where
  // the caret stays, the rest of the name selected.
  void CompleteLookupText(const QString& candidate, int typedEnd);
  // Pastes the clipboard's text into a lookup cell, completed against the list.
  void PasteIntoLookup();
  // After a deletion: the key of the name now in the cell, or none.
  void ResolveLookupText();

  TCustomDBGridGx* dbGrid_;
  TEditKindGx editKind_ = ekPlainGx;
  QToolButton* button_ = nullptr;
  TInplaceDropDownGx* dropDown_ = nullptr;
  std::unique_ptr<TInplaceDropDownGx> pickList_;
  std::unique_ptr<TInplaceDropDownGx> calculator_;
  std::unique_ptr<LookupDropDown> lookup_;
  std::unique_ptr<TInplaceDropDownGx> registered_[7];
  bool droppedDown_ = false;
  QString textBeforeDrop_;
  QListWidget* recentBox_ = nullptr;
  std::vector<TEditButtonControlGx*> buttonControls_;
  int stripWidth_ = 0;
};

}  // namespace grid
