#pragma once
// The base of the data-aware edits (date editor, combo box): a masked single-line edit bound to
// one field through TFieldDataLinkGx, or unbound and holding its own value. A bound edit shows
// the field's edit text while focused and its display text otherwise; the first change puts the
// data set into Edit; pending input goes to the field when the edit is left and before a post.
// It carries a strip of edit buttons at its right edge, an MRU drop-down of recently committed
// texts, and can be hosted inside another control (in-place mode).
#include <QLineEdit>
#include <QPointer>
#include <QVariant>

#include <memory>
#include <vector>

#include "grid/DropDownListsGx.h"
#include "grid/MRUListGx.h"
#include "grid/EditButtonsGx.h"
#include "grid/FieldDataLinkGx.h"
#include "grid/MaskEngine.h"
#include "platform/ui/Keys.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/ui/Controls.h"

namespace grid {

using platform::ui::TShiftState;

// A control that hosts a data-aware edit inside itself (the grid's in-place editing). It sees
// the edit's keys first; a cleared key stops the edit's own handling.
class IInplaceEditHolderGx {
 public:
  virtual ~IInplaceEditHolderGx() = default;
  virtual bool CanEditorModify(QWidget* editor) = 0;
  virtual void EditorKeyDown(QWidget* editor, int& key, TShiftState shift) = 0;
  virtual void EditorKeyPress(QWidget* editor, char16_t& key) = 0;
  virtual void EditorKeyUp(QWidget* editor, int& key, TShiftState shift) = 0;
};

using TUpdateDataEventGx = std::function<void(TObject* Sender, bool& Handled)>;

class TCustomDBEditGx : public QLineEdit,
                        public platform::ui::TControl,
                        public platform::ui::TRefusesCharacters,
                        public IDropDownHostGx {
  Q_OBJECT
 public:
  // A commit holding a character the edit refuses as a key is refused whole.
  bool AcceptsCharacter(QChar c) const override { return AcceptsChar(c); }
  explicit TCustomDBEditGx(QWidget* parent);
  ~TCustomDBEditGx() override;

  platform::db::DataSource* DataSource() const { return link_.GetDataSource(); }
  void SetDataSource(platform::db::DataSource* source);
  QString DataField() const { return link_.FieldName(); }
  void SetDataField(const QString& name);
  platform::db::Field* Field() const { return link_.Field(); }
  TFieldDataLinkGx& DataLink() { return link_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool on) { autoSelect_ = on; }
  bool Flat() const { return flat_; }
  void SetFlat(bool on);

  QString EditMask() const { return mask_.Mask(); }
  void SetEditMask(const QString& mask);
  bool IsMasked() const { return !mask_.IsEmpty(); }
  const grid::EditMask& Mask() const { return mask_; }

  // The edit's text; setting it from code starts an edit and commits at once.
  QString Text() const { return text(); }
  void SetText(const QString& text);
  QVariant Value() const { return ReadValue(); }
  void SetValue(const QVariant& value);

  TEditButtonGx* EditButton() const { return editButton_.get(); }
  TEditButtonsGx& EditButtons() { return editButtons_; }
  // Element 0 is EditButton's control, element i EditButtons item i - 1.
  TEditButtonControlGx* ButtonControl(int i) const { return i < int(buttons_.size()) ? buttons_[i] : nullptr; }
  int ButtonStripWidth() const { return stripWidth_; }
  // A red dotted line under an empty required field of a record being edited.
  bool HighlightRequired() const { return highlightRequired_; }
  void SetHighlightRequired(bool on);
  bool RequiredMarkShown() const;
  // The whole text as a tool tip when it does not fit.
  bool Tooltips() const { return tooltips_; }
  void SetTooltips(bool on) { tooltips_ = on; }
  bool TextExceedsArea() const;
  TMRUListGx& MRUList() { return mru_; }
  TPopupListboxGx* MRUListBox() const { return mruBox_; }
  bool DroppedDown() const { return droppedDown_; }

  // In-place hosting: holder must implement IInplaceEditHolderGx (else an exception).
  void SetInplaceHolder(QWidget* holder);
  QWidget* InplaceHolder() const { return holder_; }
  void MoveInPlace(const QRect& rect);
  void HideInPlace();

  void DropDown();
  void CloseUp(bool accept) override;
  int DialogCodes() const override;
  void CommitPending() override;

  TButtonClickEventGx OnButtonClick;
  TButtonDownEventGx OnButtonDown;
  TUpdateDataEventGx OnUpdateData;
  std::function<void(TObject* Sender, bool& DrawState)> OnCheckDrawRequiredState;
  platform::ui::TNotifyEvent OnChange;

 protected:
  virtual std::unique_ptr<TEditButtonGx> MakeBuiltInButton();
  virtual QVariant ReadValue() const { return text(); }
  virtual void ApplyText(const QString& text);
  virtual void ApplyValue(const QVariant& value);
  virtual void PostValueToField();
  virtual void LoadFromField();
  virtual bool AcceptsChar(QChar ch) const;
  virtual void UpdateWindowReadOnly();
  virtual void CommitEdit();
  virtual void ValidateEdit();
  // The drop-down of a descendant (calendar, list): open, close, forward a key.
  virtual bool DoDropDown() { return false; }
  virtual void DoCloseUp(bool accept) {}
  virtual bool DropDownKey(int qtKey, Qt::KeyboardModifiers mods) { return false; }
  virtual void DropButtonDown(bool topButton, bool& autoRepeat);
  // A key the descendant handles before the edit (Up/Down steps); true when consumed.
  virtual bool EditKeyDown(int qtKey, Qt::KeyboardModifiers mods) { return false; }
  virtual bool EditKeyPress(QChar ch) { return false; }
  // A box whose keys do more than insert (a mask's sections, a search among fixed items) takes a
  // commit as those keys and shows no composition.
  virtual bool TypesCommits() const { return IsMasked(); }
  // The text changed (by the user or by code other than loading).
  virtual void Change();
  virtual void EnterEdit() {}
  // The holder's key-down for descendants' own key handling; true when the key was cleared.
  bool HolderKeyDown(int qtKey, Qt::KeyboardModifiers mods);

  // The built-in button is made on first need (MakeBuiltInButton is virtual).
  void EnsureButtons();
  void LinkDataChanged();
  void LinkEditingChanged() { UpdateWindowReadOnly(); }
  void SetWindowText(const QString& text);  // no change handling, no modified flag
  // An unchanged text keeps the selection (a reload when an edit starts must not lose it).
  void ReplaceText(const QString& text);
  void WriteMaskState(const MaskEditState& s);
  MaskEditState ReadMaskState() const;
  bool Loading() const { return loading_; }
  void SetLoading(bool on) { loading_ = on; }
  bool IsFocusedEdit() const { return focused_; }
  void SelectAllText() { selectAll(); }

  void paintEvent(QPaintEvent* e) override;
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  void DoExit() override;

  TFieldDataLinkGx link_{this};

 private:
  void ButtonsChanged();
  void UpdateButtonStrip();
  void UpdateButtonStates();
  void ButtonPressed(TEditButtonControlGx* c, bool top, bool& autoRepeat, bool& handled);
  void ButtonClicked(TEditButtonControlGx* c);
  TEditButtonGx* ButtonForShortCut(int shortcut, int* index) const;
  void FocusChanged(bool focused);
  bool MaskedKey(QKeyEvent* e);
  void UserTextChanged();
  void OpenMRUList();
  void CloseMRUList(bool accept);
  bool MRUOpen() const;

  bool readOnly_ = false;
  bool highlightRequired_ = false;
  bool tooltips_ = false;
  int fieldMaxLength_ = 0;  // the limit a string field gave; released with the binding
  bool autoSelect_ = true;
  bool flat_ = false;
  grid::EditMask mask_;
  bool maskExplicit_ = false;
  std::unique_ptr<TEditButtonGx> editButton_;
  TEditButtonsGx editButtons_;
  std::vector<TEditButtonControlGx*> buttons_;
  std::vector<QWidget*> separators_;  // one per button, shown for visible buttons of a flat edit
  int stripWidth_ = 0;
  bool droppedDown_ = false;
  bool noClickCloseUp_ = false;
  bool focused_ = false;
  bool loading_ = false;
  bool dataPosting_ = false;
  bool selfChange_ = false;
  TMRUListGx mru_;
  TPopupListboxGx* mruBox_ = nullptr;
  QPointer<QWidget> holder_;
  IInplaceEditHolderGx* holderIf_ = nullptr;
};

// Beeps through the responder (a refused key).
void GxBeep();

}  // namespace grid
