#pragma once
// Writes small .xlsx packages for tests: the named parts, zipped, nothing else.
#include <zip.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace office_testing {

using Parts = QList<QPair<QString, QByteArray>>;

inline bool WriteZip(const QString& path, const Parts& parts) {
  zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  for (const auto& [name, data] : parts) {
    zip_fileinfo info{};
    if (zipOpenNewFileInZip(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0,
                            nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION) != ZIP_OK)
      return false;
    zipWriteInFileInZip(zip, data.constData(), unsigned(data.size()));
    zipCloseFileInZip(zip);
  }
  return zipClose(zip, nullptr) == ZIP_OK;
}

// A workbook of the one sheet `sheet` (its worksheet XML), with `more` parts beside it (a style
// sheet); `calc` is the workbook's calculation element, if any.
inline bool WriteOneSheetXlsx(const QString& path, const QByteArray& sheet, const QByteArray& calc,
                              const Parts& more = {}) {
  Parts parts{{"xl/workbook.xml",
               "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
               "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>" + calc + "</workbook>"},
              {"xl/_rels/workbook.xml.rels",
               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" Type=\"ws\"/></Relationships>"}};
  parts += more;
  parts.append({"xl/worksheets/sheet1.xml", sheet});
  return WriteZip(path, parts);
}

// A one-sheet workbook whose rows are written as inline strings (an empty text: no cell).
inline bool WriteSimpleXlsx(const QString& path, const QList<QStringList>& rows) {
  QByteArray sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  for (int r = 0; r < rows.size(); ++r) {
    sheet += "<row r=\"" + QByteArray::number(r + 1) + "\">";
    for (int c = 0; c < rows[r].size(); ++c) {
      if (rows[r][c].isEmpty()) continue;
      QString text = rows[r][c].toHtmlEscaped();
      sheet += "<c r=\"" + QByteArray(1, char('A' + c)) + QByteArray::number(r + 1) +
               "\" t=\"inlineStr\"><is><t>" + text.toUtf8() + "</t></is></c>";
    }
    sheet += "</row>";
  }
  sheet += "</sheetData></worksheet>";
  return WriteOneSheetXlsx(path, sheet, {});
}

}  // namespace office_testing
