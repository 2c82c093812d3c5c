#pragma once
// The XML template (.rpx): the report's pages, objects, scripts, variables and information in
// the vocabulary of a newer template generation, written only (nothing reads it back).
#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace report {

class TrpReport;

// "&#code;" for line feed, carriage return, double quote, "<", ">" and "&".
QString XMLEscape(const QString& text);
// Bytes as upper-case hexadecimal text.
QString StreamToHex(const QByteArray& bytes);
// Every character code decreased by 10 (the password of the XML template).
QString ShiftTextDown(const QString& text);
// The whole document, as text (the caller encodes it).
QString XMLTemplateText(TrpReport& report);
// Writes the document in the GBK code page, which its declaration names; false on failure.
bool WriteXMLTemplate(TrpReport& report, QIODevice& stream);
// Writes the document in the GBK code page in one piece; false (old file kept) on failure.
bool SaveXMLTemplateFile(TrpReport& report, const QString& fileName);

}  // namespace report
