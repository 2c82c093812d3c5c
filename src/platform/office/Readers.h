#pragma once
// The two file formats behind ReadFirstSheet.
#include <QString>

#include "platform/office/Workbook.h"

namespace platform::office {

// An empty sheet name reads the first (active) worksheet.
bool ReadXls(const QString& path, Sheet& sheet, QString& error, const QString& sheetName = {});
// True when the bytes hold a binary workbook whose structure the .xls library can be trusted
// with; else *why says, in Chinese, what does not hold.
bool CheckXls(const QByteArray& file, QString* why);
bool ReadXlsx(const QString& path, Sheet& sheet, QString& error, const QString& sheetName = {});

}  // namespace platform::office
