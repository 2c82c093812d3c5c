#pragma once
// The two file formats behind ReadFirstSheet.
#include <QString>

#include "platform/office/Workbook.h"

namespace platform::office {

bool ReadXls(const QString& path, Sheet& sheet, QString& error);
// True when the bytes hold a binary workbook whose structure the .xls library can be trusted
// with; else *why says, in Chinese, what does not hold.
bool CheckXls(const QByteArray& file, QString* why);
bool ReadXlsx(const QString& path, Sheet& sheet, QString& error);

}  // namespace platform::office
