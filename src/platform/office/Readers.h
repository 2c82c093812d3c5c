#pragma once
// The two file formats behind ReadFirstSheet.
#include <QString>

#include "platform/office/Workbook.h"

namespace platform::office {

// An empty sheet name reads the first (active) worksheet.
bool ReadXls(const QString& path, Sheet& sheet, QString& error, const QString& sheetName = {});
// True when the bytes hold a binary workbook whose structure the .xls library can be trusted
// with; else *why says, in Chinese, what does not hold, and *old whether the workbook stream is
// of the formats before Excel 5. The workbook stream goes to *workbook.
bool CheckXls(const QByteArray& file, QString* why, QByteArray* workbook = nullptr, bool* old = nullptr);
// What the .xls library does not give, read from the records of the workbook stream for the
// worksheet at `index` (in the workbook's order): formula results, Boolean and error cells.
void ReadXlsCellRecords(const QByteArray& workbook, int index, Sheet& sheet);
bool ReadXlsx(const QString& path, Sheet& sheet, QString& error, const QString& sheetName = {});

}  // namespace platform::office
