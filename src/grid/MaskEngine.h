#pragma once
// Edit masks: a pattern of literal characters and input positions that fixes the shape of a
// text, converts case and refuses characters that do not fit. EditMask answers questions about
// one mask; MaskEditState runs the editing keys on a text and its selection, so the masked
// editor and the tests share one implementation.
#include <QString>
#include <QVector>

#include <optional>

namespace grid {

inline constexpr char kMaskInvalidInputText[] =
    "Invalid input value.  Use escape key to abandon changes";

class EditMask {
 public:
  enum class Kind { Literal, IntlLiteral, Directive, Required, Optional, FieldSeparator, Field };

  EditMask() = default;
  explicit EditMask(const QString& mask);

  const QString& Mask() const { return mask_; }
  bool IsEmpty() const { return mask_.isEmpty(); }
  int MaxChars() const { return positions_.size(); }
  bool SavesLiterals() const { return savesLiterals_; }
  QChar Blank() const { return blank_; }
  bool Reversed() const { return reversed_; }

  Kind KindAt(int maskIndex) const;
  // Text position -> index into the mask (-1 beyond the mask).
  int MaskIndex(int pos) const { return pos >= 0 && pos < positions_.size() ? positions_[pos] : -1; }
  bool IsLiteralPosition(int pos) const;
  bool IsRequiredPosition(int pos) const;
  // The character shown at a literal position.
  QChar LiteralAt(int pos) const;
  // The character an input position stores for ch (case converted), or nothing when refused.
  std::optional<QChar> CharAllowed(int pos, QChar ch) const;

  int NextInputPos(int pos) const;
  int PrevInputPos(int pos) const;
  // The first literal position at or after pos whose character is ch, or -1.
  int FindLiteral(int pos, QChar ch) const;

  // Lays a text without literals into the mask.
  QString FormatMaskText(const QString& text, QChar blank) const;
  // Fits a text that holds the literals to the mask's fields.
  QString AlignTextToMask(const QString& text, QChar blank) const;
  // Removes the literals and the trailing (reversed: leading) blanks.
  QString UnformatText(const QString& text) const;
  // The window text with every input position blank.
  QString EmptyText() const { return FormatMaskText(QString(), blank_); }
  // The first required position left blank, or -1 when the text is complete.
  int FirstGap(const QString& windowText) const;
  // The text with the input positions in [from, to) blanked.
  QString BlankInputPositions(const QString& windowText, int from, int to) const;

 private:
  bool IsEscaped(int i) const;
  void CaseAt(int maskIndex, bool* upper, bool* lower) const;
  QString PadSegment(const QString& segment, int width, QChar blank) const;

  QString mask_;
  QVector<Kind> kinds_;
  QVector<int> positions_;  // mask index of each text position
  bool savesLiterals_ = true;
  QChar blank_ = '_';
  bool reversed_ = false;
};

// The text, selection and caret of a masked editor, and what each editing key does to them.
class MaskEditState {
 public:
  explicit MaskEditState(const EditMask& mask) : mask_(mask) {}

  const EditMask& Mask() const { return mask_; }
  QString windowText;
  int selStart = 0;
  int selLength = 0;
  bool modified = false;
  int beeps = 0;  // refused characters

  // The editor's Text: the window text without literals, or laid back with spaces as blanks when
  // the mask saves its literals.
  QString Text() const;
  void SetText(const QString& value);
  // Empty when nothing was entered.
  QString DisplayText() const;

  // Places the caret at p, selecting the character there so typing replaces it.
  void SetCursor(int p);
  void ResetCaret();
  void SelectAll() { selStart = 0; selLength = windowText.size(); }

  void InputChar(QChar ch);
  void Backspace() { DeleteKeys(true); }
  void Delete() { DeleteKeys(false); }
  void Left(bool shift);
  void Right(bool shift);
  void Home(bool shift);
  void End(bool shift);
  void Clear();
  // Lays the pasted characters into the text; returns the gap position when validation then
  // fails (-1 when complete).
  int Paste(const QString& clip);
  // -1 when the text may be accepted; else the first gap, where the caret is put.
  int Validate();

 private:
  void DeleteKeys(bool backspace);
  // Completes a short window text with the mask's literals and blanks.
  void LayOut();
  void CursorBack(int p);
  void CursorForward(int p);

  EditMask mask_;
};

}  // namespace grid
