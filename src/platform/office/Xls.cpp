// The binary workbook format, through the .xls library once its structure is checked.
#include <freexl.h>

#include <QFile>

#include "platform/office/Readers.h"

namespace platform::office {

// Fills the sheet in two passes: the library supplies the cells inside its declared dimensions,
// then ReadXlsCellRecords overwrites formula results, Booleans, errors and date numbers from the
// stream bytes CheckXls handed back. An empty `sheetName` picks index 0. A false return comes with
// `error` set, but cells stored before a failed read stay in `sheet`.
bool ReadXls(const QString& path, Sheet& sheet, QString& error, const QString& sheetName) {
  // The library reads past its buffers on a damaged file: only a file whose structure holds
  // goes to it.
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("无法读取Excel文件：") + path;
    return false;
  }
  QString why;
  QByteArray workbook;
  bool old = false;
  if (!CheckXls(file.readAll(), &why, &workbook, &old)) {
    // A stream of the formats before Excel 5 in a compound file is not read, as their own files.
    error = old ? OldWorkbookText(path) : QStringLiteral("Excel文件已损坏或无法识别：") + path + QStringLiteral("\n") + why;
    return false;
  }
  file.close();
  const void* handle = nullptr;
  const QByteArray name = QFile::encodeName(path);
  if (freexl_open(name.constData(), &handle) != FREEXL_OK) {
    // A failed open may still have handed out a handle, which then has to be closed too.
    if (handle) freexl_close(handle);
    error = QStringLiteral("Excel文件已损坏或无法识别：") + path;
    return false;
  }
  bool ok = true;
  unsigned int rows = 0;
  unsigned short columns = 0;
  unsigned short index = 0;
  if (!sheetName.isEmpty()) {
    unsigned int count = 0;
    bool found = false;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) == FREEXL_OK) {
      // There is no break at a match, so when several sheets share the name the last one's index
      // stays.
      for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) == FREEXL_OK && name &&
            QString::fromUtf8(name) == sheetName) {
          index = static_cast<unsigned short>(i);
          found = true;
        }
      }
    }
    if (!found) {
      freexl_close(handle);
      error = QStringLiteral("工作簿中没有名为“%1”的工作表：").arg(sheetName) + path;
      return false;
    }
  }
  if (freexl_select_active_worksheet(handle, index) != FREEXL_OK ||
      freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
    ok = false;
  }
  // Testing `ok` here ends the rows too once the inner loop has broken off.
  for (unsigned int r = 0; ok && r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK) {
        ok = false;
        break;
      }
      QString text;
      switch (cell.type) {
        case FREEXL_CELL_INT: text = QString::number(cell.value.int_value); break;
        case FREEXL_CELL_DOUBLE: text = NumberText(cell.value.double_value); break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          if (cell.value.text_value) text = QString::fromUtf8(cell.value.text_value);
          break;
        // A type without a case leaves `text` empty, and SetCell then makes the cell empty.
        default: break;
      }
      sheet.SetCell(int(r) + 1, int(c) + 1, text);
    }
  }
  freexl_close(handle);
  // This has to follow the loop, whose SetCell calls would otherwise put the library's values
  // back. It works on the copied bytes, so the handle can be closed by now.
  if (ok) ReadXlsCellRecords(workbook, index, sheet);
  if (!ok) error = QStringLiteral("Excel文件已损坏，无法读取第一个工作表：") + path;
  return ok;
}

}  // namespace platform::office
