#pragma once
// Unit PsgUni, its edit-type controls: the wide-text edit, the memo and the edit with a
// button. Every text is 16-bit here, so a typed character of any plane reaches the key-press
// handler as it is and the text is kept across any rebuild of the control.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

#include "stringgrid/ASGEdit.h"
#include "stringgrid/ControlBevel.h"

class QInputMethodEvent;

namespace stringgrid {

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// The wide text of an edit, memo or combo; setting the text it already has changes nothing
// (no change notice).
QString GetWideText(const QWidget* control);
void SetWideText(QWidget* control, const QString& value);

// A finished input-method text arrives as one typed character after another, each through the
// control's key-press handling; false when the event commits nothing.
bool HandleImeResult(QWidget* control, QInputMethodEvent* e);

class TCustomUNIEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TCustomUNIEdit(QWidget* parent = nullptr);
  QString Text() const { return GetWideText(this); }
  void SetText(const QString& value) { SetWideText(this, value); }
  TEditCharCase CharCase = ecNormal;
  // A typed character the system's 8-bit (GBK) code page cannot hold becomes "?".
  bool OEMConvert = false;
  // Each typed character; setting it to a null character drops it.
  std::function<void(QWidget* sender, QChar& key)> OnKeyPress;
  std::function<void(QWidget* sender)> OnChange;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
};

class TPsgUniEdit : public TCustomUNIEdit {
  Q_OBJECT
 public:
  using TCustomUNIEdit::TCustomUNIEdit;
};

// The wide memo. Enter and Tab belong to the form unless WantReturns / WantTabs are set.
class TPsgUniCustomMemo : public QPlainTextEdit, public TBevelled {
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
  std::function<void(QWidget* sender, QChar& key)> OnKeyPress;
  std::function<void(QWidget* sender)> OnChange;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;
  // The bevel sits around the text area, inside the border.
  bool event(QEvent* e) override;
  void BevelChanged() override;

 private:
  int RoomLeft() const;
  int maxLength_ = 0;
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
