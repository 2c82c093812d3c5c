#pragma once
// Unit PsgUni, its edit-type controls: the wide-text edit, the memo and the edit with a
// button. Every text is 16-bit here, so a typed character of any plane reaches the key-press
// handler as it is and the text is kept across any rebuild of the control.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

#include "stringgrid/controls/PSGEdit.h"
#include "stringgrid/controls/ControlBevel.h"
#include "stringgrid/controls/PublishedControl.h"
#include "platform/ui/Keys.h"

class QInputMethodEvent;

namespace stringgrid {

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// Keeps the wide text of a control that holds no text of its own; at most one per control,
// owned by it and gone with it.
class TWideCaptionHolder : public QObject {
  Q_OBJECT
 public:
  explicit TWideCaptionHolder(QObject* owner) : QObject(owner) {}
  QString Caption;
};
// The control's holder; the first call makes one with Default as its caption.
TWideCaptionHolder* GetCaptionHolder(QWidget* control, const QString& Default);

// A typed character as a character message carries it: the character in the low word, and a
// character parked by MakeCharSafeForAnsi in the high word.
struct TWMChar {
  quint32 CharCode = 0;
};
// A character above 255 goes to the high word and 255 takes its place, so a handler that only
// knows 8-bit characters still sees a key.
void MakeCharSafeForAnsi(TWMChar& message);
// Puts the parked character back while the 255 is unchanged (a handler that replaced or dropped
// it replaced or dropped the wide character); the high word is cleared either way.
void RestoreWideChar(TWMChar& message);

// The wide text of an edit, memo or combo (of any other control: its caption holder's);
// setting the text it already has changes nothing (no change notice).
QString GetWideText(const QWidget* control);
void SetWideText(QWidget* control, const QString& value);

// A finished input-method text arrives as one typed character after another, each through the
// control's key-press handling; false when the event commits nothing.
bool HandleImeResult(QWidget* control, QInputMethodEvent* e);

// A selection the control keeps while it has no focus, painted in the text's own colours when
// it is to be hidden.
class TUnfocusedSelection {
 public:
  void Apply(QWidget* control, bool hide);

 private:
  bool masked_ = false;
  QBrush highlight_[2], highlightedText_[2];
};

class TCustomUNIEdit : public QLineEdit, public TPublishedControl {
  Q_OBJECT
 public:
  explicit TCustomUNIEdit(QWidget* parent = nullptr);
  QString Text() const { return GetWideText(this); }
  void SetText(const QString& value) { SetWideText(this, value); }
  TEditCharCase CharCase = ecNormal;
  // A typed character the system's 8-bit (GBK) code page cannot hold becomes "?".
  bool OEMConvert = false;
  // Shown for every character instead of the text; a null character shows the text.
  QChar PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(QChar c);
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool on) { setReadOnly(on); }
  // The longest text typing or pasting makes (0: no limit).
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n);
  // Entering the control by Tab selects its whole text.
  bool AutoSelect = true;
  // Whether the selection disappears while the edit has no focus; either way it is kept.
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool on);
  // Each typed character; setting it to a null character drops it.
  std::function<void(QWidget* sender, QChar& key)> OnKeyPress;
  std::function<void(QWidget* sender)> OnChange;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void Ctl3DChanged() override { update(); }

 private:
  QChar passwordChar_;
  int maxLength_ = 0;
  bool hideSelection_ = true;
  TUnfocusedSelection selectionLook_;
};

class TPsgUniEdit : public TCustomUNIEdit {
  Q_OBJECT
 public:
  using TCustomUNIEdit::TCustomUNIEdit;
};

// The wide memo. Enter and Tab belong to the form unless WantReturns / WantTabs are set.
class TPsgUniCustomMemo : public QPlainTextEdit, public TBevelled, public TPublishedControl {
  Q_OBJECT
 public:
  explicit TPsgUniCustomMemo(QWidget* parent = nullptr);
  QString Text() const { return GetWideText(this); }
  void SetText(const QString& value) { SetWideText(this, value); }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle s);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);
  bool WantReturns = false;
  bool WantTabs = false;
  // The longest text the memo takes (0: no limit); typing and pasting stop there.
  int MaxLength() const;
  void SetMaxLength(int n);
  // Whether the selection disappears while the memo has no focus; either way it is kept.
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool on);
  std::function<void(QWidget* sender, QChar& key)> OnKeyPress;
  std::function<void(QWidget* sender)> OnChange;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;
  // The bevel sits around the text area, inside the border.
  bool event(QEvent* e) override;
  void BevelChanged() override;
  // Sunken frame, or one plain line.
  void Ctl3DChanged() override;
  // Lines read from the right; right-aligned only with bdRightToLeft.
  void BiDiModeChanged() override;

 private:
  int RoomLeft() const;
  int maxLength_ = 0;
  bool hideSelection_ = true;
  TUnfocusedSelection selectionLook_;
  TScrollStyle scrollBars_ = ssNone;
  bool wordWrap_ = false;
};

class TPsgUniMemo : public TPsgUniCustomMemo {
  Q_OBJECT
 public:
  explicit TPsgUniMemo(QWidget* parent = nullptr);
};

// The edit with a button on a wide-text edit: it starts empty, its unit area has no extra gap,
// and F4 clicks the button with any modifier held.
class TPsgUniEditBtn : public TPsgEditBtn {
  Q_OBJECT
 public:
  explicit TPsgUniEditBtn(QWidget* parent = nullptr);
  QString Text() const { return GetWideText(this); }
  void SetText(const QString& value) { SetWideText(this, value); }
};

}  // namespace stringgrid
