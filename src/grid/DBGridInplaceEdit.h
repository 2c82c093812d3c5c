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
class DataSource;
class Field;
}

namespace grid {

class TCustomDBGridGx;
class TColumnGx;
class TPopupCalculatorGx;
class TPopupDataGridGx;
class TPopupListboxGx;
class TMRUListboxGx;
class LookupDropDown;
class PickListDropDown;
class CalculatorDropDown;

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
  // Set by the editor: itself. A press on it (its text, its drop button) is the editor's to
  // answer; a drop-down that watches for presses outside itself must leave it alone.
  QWidget* Host = nullptr;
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
  bool DropDownShown() const { return droppedDown_; }
  void OpenDropDown();
  void CloseDropDown(bool accept);
  TInplaceDropDownGx* CurrentDropDown() const { return dropDown_; }
  QToolButton* EditButton() const { return button_; }
  // While set, closing the drop-down only releases its button (the host keeps it open).
  bool HoldDropDownOpen = false;
  // The press that just opened the drop-down: its click must not close it again.
  bool KeepOpenOnClick() const { return keepOpenOnClick_; }
  // The drop-downs of the kinds, each made on first use; null until then.
  TPopupListboxGx* PickListControl() const;
  TPopupCalculatorGx* CalculatorControl() const;
  QWidget* CalendarControl() const;
  // The column's lookup grid while the lookup kind is on, and the source that feeds it.
  TPopupDataGridGx* LookupGrid() const;
  platform::db::DataSource* LookupFeed() const;
  // The special row of the open lookup list was changed by the user.
  bool ListColumnsChanged() const { return listColumnsChanged_; }
  // The controls of the column's own buttons, placed right to left after the built-in one, and
  // the width the whole strip takes at the editor's right edge.
  const std::vector<TEditButtonControlGx*>& ButtonControls() const { return buttonControls_; }
  int StripWidth() const { return stripWidth_; }
  int StripButtonHeight() const { return stripButtonHeight_; }
  // Where the text lies: inside the frame, left of the buttons, right of the image.
  virtual QRect TextArea() const;
  // A word-wrapped column in rows taller than a line: the text starts at the top.
  bool WrapsText() const { return wrapsText_; }
  void SetWrapsText(bool on);
  // OnGetCellParams changed the column's read-only state for this cell.
  bool ReadOnlyOverridden() const { return readOnlyOverridden_; }
  // The user changed the text since the editor was placed on the cell.
  bool TextEditedByUser() const { return textEditedByUser_; }
  // The image shown beside the text (-1 none), and the character typed last.
  int ShownImageIndex() const { return shownImageIndex_; }
  QString TypedChars() const { return typedChars_; }
  virtual void RefreshImageIndex();
  // The column's recent texts when it keeps them, and the box of those that match the text.
  TMRUListGx* RecentTexts() const;
  TMRUListboxGx* RecentTextsBox() const { return recentBox_; }
  // Opens or refilters the box under the text; closes it when nothing matches.
  void MRUDropDown();
  void MRUCloseUp(bool accept);
  // Makes a text of a list the editor's text: the pending text follows, and for the lookup
  // kind the pending key; nothing happens when the column may not be edited.
  void ResolveListText();
  // The first string equal to text (case-insensitive; partial: its first characters), or -1.
  static int FindInStrings(const QStringList& strings, const QString& text, bool partial);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

  // Painting over the line edit's own: the column's image and the required mark.
  virtual void PaintWindow(QPainter& canvas);
  // A red dotted line under the text of a required field that is still empty.
  virtual void PaintRequiredMark(QPainter& canvas);
  // After a move or resize: lays the buttons out and keeps the text inside its area.
  virtual void BoundsChanged();
  virtual TEditButtonControlGx* NewEditButtonControl();
  virtual TMRUListboxGx* NewMRUListControl();
  virtual TPopupCalculatorGx* CalculatorList();
  // What a press on the built-in button does for the kind (top: the upper half).
  virtual void ButtonDownAction(bool top);
  // A typed character against the column's list; true when it was consumed.
  virtual bool CompleteTypedKey(const QString& typed);
  virtual void EditButtonClicked(TEditButtonControlGx* control);
  virtual void EditButtonPressed(TEditButtonControlGx* control, bool top, bool& autoRepeat, bool& handled);
  // A move with the built-in button held runs into the open list; a release there picks.
  virtual void EditButtonMouseMoved(TEditButtonControlGx* control, const QPoint& globalPos);
  virtual void EditButtonReleased(TEditButtonControlGx* control, const QPoint& globalPos);
  // The recent text chosen in the box becomes the editor's and the pending text.
  virtual void AcceptMRUItem();
  // The user resized the box: its rows and width go back into the column's list.
  virtual void MRUListResized();
  virtual void TextChangedByUser();
  // The painter while the editor paints its additions (null outside a paint).
  QPainter* PaintCanvas() const { return paintCanvas_; }

 private:
  // A press on a strip button while the release queued by a closed button menu still waits
  // only takes that release: the click that closed the menu does not open it again.
  bool EatQueuedRelease();
  void ButtonPressed();
  void ButtonClicked();
  // Lays the column's buttons out left of `right`; returns the new left edge.
  int LayoutColumnButtons(int right, int height);
  // The column's button a key combination stands for, or null.
  TEditButtonGx* ColumnButtonForKey(const QKeyEvent* event, int& index) const;
  void StepValue(bool up);
  TInplaceDropDownGx* DropDownFor(TEditKindGx kind);
  // Makes a lookup choice the pending text and key, the record going into edit state.
  void TakeLookupChoice(const QString& text, const QVariant& key);
  // The pending text and key of a lookup cell; an open list follows the key.
  void SetLookupPending(const QString& text, const QVariant& key);
  // Deleting and pasting in a lookup or key-list cell; true when the key was dealt with here.
  bool ListKey(QKeyEvent* event);
  // Completes a typed or pasted text to the first list name it starts; `typedEnd` is where
  // the caret stays, the rest of the name selected. False when it matched nothing.
  bool CompleteLookupText(const QString& candidate, int typedEnd);
  bool CompletePickText(const QString& candidate, int typedEnd, bool keyList);
  // Pastes the clipboard's text into a lookup or key-list cell, completed against the list.
  void PasteIntoList();
  bool ListBound() const;
  void StoreDropDownSize();

  TCustomDBGridGx* dbGrid_;
  TEditKindGx editKind_ = ekPlainGx;
  QToolButton* button_ = nullptr;
  QPoint buttonPressAt_{-1, -1};  // where the mouse pressed the built-in button, until it is read
  TInplaceDropDownGx* dropDown_ = nullptr;
  std::unique_ptr<PickListDropDown> pickList_;
  std::unique_ptr<CalculatorDropDown> calculator_;
  std::unique_ptr<LookupDropDown> lookup_;
  std::unique_ptr<TInplaceDropDownGx> registered_[7];
  bool droppedDown_ = false;
  QString textBeforeDrop_;
  TMRUListboxGx* recentBox_ = nullptr;
  std::vector<TEditButtonControlGx*> buttonControls_;
  int stripWidth_ = 0;
  int stripButtonHeight_ = 0;
  bool keepOpenOnClick_ = false;
  bool listColumnsChanged_ = false;
  bool wrapsText_ = false;
  bool readOnlyOverridden_ = false;
  bool textEditedByUser_ = false;
  int shownImageIndex_ = -1;
  QString typedChars_;
  QPainter* paintCanvas_ = nullptr;
  // The button whose release waits in the queue (-1 none); every strip button carries tag 0.
  int queuedReleaseTag_ = -1;
  QPointer<TEditButtonControlGx> menuButton_;
};

}  // namespace grid
