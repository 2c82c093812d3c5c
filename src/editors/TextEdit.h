#pragma once
// The single-line text editor of the family and its masked variant. The text lives in an inner
// line-edit window inside the painted frame; a disabled editor hides it and paints its text
// itself in the disabled colours.
#include <QLineEdit>
#include <QPointer>

#include "editors/EditorBase.h"
#include "editors/MaskEngine.h"

class QMenu;

namespace editors {

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TxeInplaceTextEdit;

// The window that holds the text: hands its keys, focus and context menu to the editor.
class TxeTextWindow : public QLineEdit {
  Q_OBJECT
 public:
  explicit TxeTextWindow(TxeInplaceTextEdit* editor);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  TxeInplaceTextEdit* editor_;
};

class TxeInplaceTextEdit : public TxeInplaceEdit {
  Q_OBJECT
 public:
  explicit TxeInplaceTextEdit(QWidget* parent = nullptr);
  ~TxeInplaceTextEdit() override;

  QString Text() const override;
  void SetText(const QString& text) override;
  bool Modified() const override;
  void SetModified(bool on) override;
  bool IsTextEditor() const override { return true; }
  // Empties the text at once, bypassing the text setter.
  void ClearText();

  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase c);
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool on) { autoSelect_ = on; }
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool on) { hideSelection_ = on; }
  bool OEMConvert() const { return oemConvert_; }
  void SetOEMConvert(bool on) { oemConvert_ = on; }
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n);
  QChar PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(QChar ch);

  int SelStart() const;
  int SelLength() const;
  void SetSelStart(int n);
  void SetSelLength(int n);
  QString SelText() const { return window_->selectedText(); }
  void SelectAll() { window_->selectAll(); }
  int GetTextLength() const { return Text().size(); }

  bool CanUndo() const { return window_->isUndoAvailable(); }
  bool CanRedo() const { return window_->isRedoAvailable(); }
  bool CanPaste() const;
  void Undo() { window_->undo(); }
  void Redo() { window_->redo(); }
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void ClearSelection();

  // The editor's own context menu, its items enabled for the present state.
  QMenu* ContextMenu();
  TxeTextWindow* Window() const { return window_; }
  void StyleChanged() override;

  TNotifyEvent OnSelectionChange;

  // Key handling of the text window: true when the key was consumed.
  virtual bool KeyDown(int key, Qt::KeyboardModifiers mods);
  // The typed character, possibly converted; a null character means refused.
  virtual QChar KeyPress(QChar ch);
  virtual void PasteText(const QString& text);

 protected:
  friend class TxeTextWindow;
  QWidget* TextWindow() const override { return window_; }
  void TextSettingsChanged() override;
  void DrawContent(QPainter& p, const XRect& r, const TxeEditViewData& vd) override;
  void changeEvent(QEvent* e) override;
  void ApplyCharCase();
  void ApplyColors();
  bool HasPopupMenu() const;
  virtual void TextChanged();
  bool assigning_ = false;
  bool destroying_ = false;

 private:
  TxeTextWindow* window_;
  QMenu* menu_ = nullptr;
  TEditCharCase charCase_ = ecNormal;
  bool autoSelect_ = true;
  bool hideSelection_ = true;
  bool oemConvert_ = false;
  int maxLength_ = 0;
  QChar passwordChar_;
  bool caseChanging_ = false;
};

// An incomplete masked text.
class EDBEditError : public platform::ui::Exception {
 public:
  using platform::ui::Exception::Exception;
};

class TxeInplaceMaskEdit : public TxeInplaceTextEdit {
  Q_OBJECT
 public:
  explicit TxeInplaceMaskEdit(QWidget* parent = nullptr);

  QString EditMask() const { return mask_.Mask(); }
  virtual void SetEditMask(const QString& mask);
  bool IsMasked() const { return !mask_.IsEmpty(); }

  QString Text() const override;
  void SetText(const QString& text) override;
  QString DisplayText() const;
  void ValidateEdit() override;

  bool KeyDown(int key, Qt::KeyboardModifiers mods) override;
  QChar KeyPress(QChar ch) override;
  void PasteText(const QString& text) override;

 private:
  MaskEditState ReadState() const;
  void WriteState(const MaskEditState& s);

  editors::EditMask mask_;
};

}  // namespace editors
