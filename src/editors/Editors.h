#pragma once
// The two editors that windows place: TxeEdit, a one-line text editor, and TxeCalcEdit, a number
// editor with a drop-down calculator. TxeCalcEdit's text goes into SQL conditions: a typed key or
// a paste that makes it no plain number (digits, one leading "-", one ".") beeps and stays in
// sight, for its user to refuse the whole text rather than use the number the rest makes.
#include "editors/DropDownEdit.h"
#include "editors/TextEdit.h"

namespace editors {

class TCustomxeEdit : public TxeInplaceTextEdit {
  Q_OBJECT
 public:
  explicit TCustomxeEdit(QWidget* parent = nullptr) : TxeInplaceTextEdit(parent) {}
};

class TxeEdit : public TCustomxeEdit {
  Q_OBJECT
 public:
  explicit TxeEdit(QWidget* parent = nullptr) : TCustomxeEdit(parent) {}
};

// True for "", "-", "12", "-0.5", "3." and the like: what a plain number looks like while typed.
bool IsPlainNumberText(const QString& text);

class TCustomxeCalcEdit : public TxeInplaceCalcEdit {
  Q_OBJECT
 public:
  explicit TCustomxeCalcEdit(QWidget* parent = nullptr);

  bool IsValidChar(QChar ch) const override;
  bool KeepsRefusedChars() const override { return true; }
  void PasteText(const QString& text) override;
};

class TxeCalcEdit : public TCustomxeCalcEdit {
  Q_OBJECT
 public:
  explicit TxeCalcEdit(QWidget* parent = nullptr) : TCustomxeCalcEdit(parent) {}
};

// Frees what the editors keep for the whole run (the default style controller, the painted
// button faces).
void ShutdownEditors();

}  // namespace editors
