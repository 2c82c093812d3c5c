#pragma once
// Encodings of numbers, strings and string lists inside template and prepared-page streams.
// Integers are little-endian; text is GBK on disk. Every read is checked against the stream's
// end: a short stream raises StreamError, which the template reader turns into a clean failure.
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <stdexcept>

class QFont;

namespace report {

struct StreamError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

quint8 StreamReadByte(QIODevice& s);
quint16 StreamReadWord(QIODevice& s);
qint32 StreamReadInt(QIODevice& s);
double StreamReadDouble(QIODevice& s);
QByteArray StreamReadBytes(QIODevice& s, qint64 count);
void StreamWriteByte(QIODevice& s, quint8 v);
void StreamWriteWord(QIODevice& s, quint16 v);
void StreamWriteInt(QIODevice& s, qint32 v);
void StreamWriteDouble(QIODevice& s, double v);
void StreamWriteBytes(QIODevice& s, const QByteArray& bytes);

// Seeks to an absolute position that must lie inside the stream.
void StreamSeek(QIODevice& s, qint64 pos);

// Counted layouts (written): word length, bytes, one 0 byte / word count, lines with separators.
QString StreamReadString(QIODevice& s);
void StreamWriteString(QIODevice& s, const QString& text);
QStringList StreamReadMemo(QIODevice& s);
void StreamWriteMemo(QIODevice& s, const QStringList& lines);
// Zero-terminated layouts of old streams.
QString StreamReadOldString(QIODevice& s);
QStringList StreamReadOldMemo(QIODevice& s);
// The layout chosen by the StreamVersion being read: 23 and above counted, below zero-terminated.
QString ReadVersionedString(QIODevice& s);
QStringList ReadVersionedMemo(QIODevice& s);
// Trailer strings: word length and bytes, no terminator.
QString StreamReadTrailerString(QIODevice& s);
void StreamWriteTrailerString(QIODevice& s, const QString& text);

// Stored font-style integer: 1 italic, 2 bold, 4 underline, 8 strike-out.
inline constexpr int fsItalic = 1, fsBold = 2, fsUnderline = 4, fsStrikeOut = 8;
// The stored integer onto a font's styles, and a font's styles as the integer.
void IntToFontStyles(int style, QFont& font);
int FontStylesToInt(const QFont& font);

// Every byte of the password (GBK) as two upper-case hexadecimal digits.
QString PasswordToHex(const QString& password);
// The reverse; digits in either case. Odd length or a non-hex digit makes *ok false.
QString HexToPassword(const QString& hex, bool* ok = nullptr);

// Removes enclosing double quotes from a text longer than 2 characters.
QString UnquoteText(const QString& text);
// Items between ";" in order; an empty item between two ";" counts, none after a final ";".
QStringList SplitSemicolonList(const QString& text);
// A number typed with either "," or "." as its decimal separator, blanks around it ignored;
// false when the text is no number.
bool StrToFloatAnySep(const QString& text, double* value);

}  // namespace report
