#pragma once
// The two file formats behind ReadFirstSheet.
#include <QString>

#include "platform/office/Workbook.h"

namespace platform::office {

bool ReadXls(const QString& path, Sheet& sheet, QString& error);
bool ReadXlsx(const QString& path, Sheet& sheet, QString& error);

}  // namespace platform::office
