#pragma once
// GBK <-> Unicode through glibc iconv. Safe to call from any thread: encoding uses a converter of
// each thread's own; decoding reads a table iconv fills once, never written afterwards.
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace platform::text {

// Encodes to GBK. A character outside GBK is written as "?" and makes *ok false.
QByteArray ToGbk(const QString& s, bool* ok = nullptr);

// The GBK bytes of a text of the basic plane written at `out`, which has room for two bytes a
// character; returns the end of them, or nullptr (out holds nothing of use) when a character
// has no GBK bytes or lies outside the basic plane.
char* ToGbkInto(QStringView s, char* out);

// Decodes GBK bytes. An invalid or truncated sequence becomes U+FFFD and makes *ok false.
QString FromGbk(const QByteArray& bytes, bool* ok = nullptr);
QString FromGbk(const char* data, qsizetype size, bool* ok = nullptr);
// The same into `out`, whose room is used again when nothing else shares it: a reader decoding
// a whole file then allocates once, not once per record.
void FromGbkInto(const char* data, qsizetype size, QString& out, bool* ok = nullptr);

// GB18030, GBK's superset: every GBK character keeps its GBK bytes and every other character
// has bytes too, so nothing is lost. For files the user reads in other programs.
QByteArray ToGb18030(const QString& s);
// Decodes GB18030 (and so GBK) bytes; an invalid sequence becomes U+FFFD and makes *ok false.
QString FromGb18030(const QByteArray& bytes, bool* ok = nullptr);

// Bytes the text takes in GBK; a character outside GBK counts 2, as a double-byte character.
int GbkLength(const QString& s);

// True when the character has a GBK encoding.
bool IsGbkEncodable(QChar c);

}  // namespace platform::text
