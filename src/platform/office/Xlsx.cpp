// The zipped XML workbook format: minizip for the package, QXmlStreamReader for the parts.
#include <unzip.h>

#include <QFile>
#include <QSet>
#include <QXmlStreamReader>
#include <memory>

#include "platform/office/Readers.h"

namespace platform::office {

namespace {

struct ZipCloser {
  void operator()(void* zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<void, ZipCloser>;

// One part of the package; `found` false when the package has no such part.
bool ReadPart(unzFile zip, const QString& name, QByteArray& out, bool& found) {
  out.clear();
  found = false;
  if (unzLocateFile(zip, name.toUtf8().constData(), 1) != UNZ_OK) return true;
  found = true;
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  char buffer[65536];
  int n = 0;
  while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) out.append(buffer, n);
  const bool crcOk = unzCloseCurrentFile(zip) == UNZ_OK;
  return n == 0 && crcOk;
}

QString AttributeNamed(const QXmlStreamAttributes& attributes, QStringView localName) {
  for (const auto& a : attributes)
    if (a.name() == localName) return a.value().toString();
  return {};
}

// "B12" -> column 2, row 12; false when the reference is not of that form or lies outside a
// worksheet's rows and columns.
bool ParseReference(QStringView ref, int& row, int& column) {
  int i = 0, c = 0, r = 0;
  while (i < ref.size() && ref[i] >= u'A' && ref[i] <= u'Z' && i < 3) c = c * 26 + (ref[i++].unicode() - 'A' + 1);
  const int letters = i;
  while (i < ref.size() && ref[i] >= u'0' && ref[i] <= u'9' && i - letters < 7) r = r * 10 + (ref[i++].unicode() - '0');
  if (letters == 0 || i == letters || i != ref.size()) return false;
  if (r < 1 || r > kMaxRows || c > kMaxColumns) return false;
  row = r;
  column = c;
  return true;
}

// Text of a string item: its runs' texts, without phonetic hints.
QString ReadStringItem(QXmlStreamReader& xml) {
  QString text;
  const QString end = xml.name().toString();
  int phonetic = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == u"rPh") ++phonetic;
      else if (xml.name() == u"t" && phonetic == 0) text += xml.readElementText();
    } else if (xml.isEndElement()) {
      if (xml.name() == u"rPh") --phonetic;
      else if (xml.name() == end) break;
    }
  }
  return text;
}

// Which cell styles show their number as a date or time.
QSet<int> DateStyles(const QByteArray& styles) {
  QSet<int> dateFormats = {14, 15, 16, 17, 18, 19, 20, 21, 22, 45, 46, 47};
  QSet<int> result;
  QXmlStreamReader xml(styles);
  bool inCellXfs = false;
  int index = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      if (xml.name() == u"numFmt") {
        const int id = AttributeNamed(xml.attributes(), u"numFmtId").toInt();
        if (IsDateFormatCode(AttributeNamed(xml.attributes(), u"formatCode"))) dateFormats.insert(id);
        else dateFormats.remove(id);
      } else if (xml.name() == u"cellXfs") {
        inCellXfs = true;
      } else if (inCellXfs && xml.name() == u"xf") {
        if (dateFormats.contains(AttributeNamed(xml.attributes(), u"numFmtId").toInt())) result.insert(index);
        ++index;
      }
    } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
      inCellXfs = false;
    }
  }
  return result;
}

}  // namespace

bool ReadXlsx(const QString& path, Sheet& sheet, QString& error, const QString& sheetName) {
  const QString damaged = QStringLiteral("Excel文件已损坏或无法识别：") + path;
  Zip zip(unzOpen(QFile::encodeName(path).constData()));
  if (!zip) {
    error = damaged;
    return false;
  }
  QByteArray part;
  bool found = false;

  // The first sheet of the workbook and the part that holds it.
  if (!ReadPart(zip.get(), QStringLiteral("xl/workbook.xml"), part, found) || !found) {
    error = damaged;
    return false;
  }
  QString relId;
  // A workbook that asks to be calculated whole when opened says its writer did not calculate:
  // what it wrote beside a formula is a stand-in (a 0 for each), or nothing.
  bool uncalculated = false;
  // Dates counted from 1904-01-01, as workbooks of some writers are.
  bool date1904 = false;
  {
    QXmlStreamReader xml(part);
    while (!xml.atEnd()) {
      xml.readNext();
      if (!xml.isStartElement()) continue;
      if (xml.name() == u"sheet" && (relId.isEmpty() || !sheetName.isEmpty()) &&
          (sheetName.isEmpty() || AttributeNamed(xml.attributes(), u"name") == sheetName))
        relId = AttributeNamed(xml.attributes(), u"id");
      else if (xml.name() == u"calcPr")
        uncalculated = QStringList{"1", "true"}.contains(AttributeNamed(xml.attributes(), u"fullCalcOnLoad"));
      else if (xml.name() == u"workbookPr")
        date1904 = QStringList{"1", "true"}.contains(AttributeNamed(xml.attributes(), u"date1904"));
    }
  }
  if (!sheetName.isEmpty() && relId.isEmpty()) {
    error = QStringLiteral("工作簿中没有名为“%1”的工作表：").arg(sheetName) + path;
    return false;
  }
  QString sheetPart;
  if (!relId.isEmpty()) {
    if (!ReadPart(zip.get(), QStringLiteral("xl/_rels/workbook.xml.rels"), part, found)) {
      error = damaged;
      return false;
    }
    QXmlStreamReader xml(part);
    while (!xml.atEnd() && sheetPart.isEmpty()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == u"Relationship" &&
          AttributeNamed(xml.attributes(), u"Id") == relId) {
        const QString target = AttributeNamed(xml.attributes(), u"Target");
        sheetPart = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
      }
    }
  }
  if (sheetPart.isEmpty()) sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");

  QStringList shared;
  if (!ReadPart(zip.get(), QStringLiteral("xl/sharedStrings.xml"), part, found)) {
    error = damaged;
    return false;
  }
  if (found) {
    QXmlStreamReader xml(part);
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isStartElement() && xml.name() == u"si") shared << ReadStringItem(xml);
    }
    if (xml.hasError()) {
      error = damaged;
      return false;
    }
  }
  QSet<int> dateStyles;
  if (!ReadPart(zip.get(), QStringLiteral("xl/styles.xml"), part, found)) {
    error = damaged;
    return false;
  }
  if (found) dateStyles = DateStyles(part);

  if (!ReadPart(zip.get(), sheetPart, part, found) || !found) {
    error = damaged;
    return false;
  }
  QXmlStreamReader xml(part);
  int row = 0, column = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    if (xml.name() == u"row") {
      const QString r = AttributeNamed(xml.attributes(), u"r");
      bool ok = true;
      row = r.isEmpty() ? row + 1 : r.toInt(&ok);
      if (!ok || row < 1 || row > kMaxRows) {
        error = damaged + QStringLiteral("（行号超出工作表范围）");
        return false;
      }
      column = 0;
    } else if (xml.name() == u"c") {
      const QXmlStreamAttributes a = xml.attributes();
      int r = row, c = column + 1;
      const QString ref = AttributeNamed(a, u"r");
      if ((!ref.isEmpty() && !ParseReference(ref, r, c)) || c > kMaxColumns) {
        error = damaged + QStringLiteral("（单元格引用无效或超出工作表范围）");
        return false;
      }
      column = c;
      const QString type = AttributeNamed(a, u"t");
      const QString style = AttributeNamed(a, u"s");
      QString value;
      bool isValue = false;
      bool inlineText = false;
      bool formula = false;
      while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"c") break;
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"v") {
          value = xml.readElementText();
          isValue = true;
        } else if (xml.name() == u"is") {
          value = ReadStringItem(xml);
          inlineText = true;
        } else if (xml.name() == u"f") {
          formula = true;
          xml.skipCurrentElement();
        }
      }
      // A formula is read as the result saved with it; one saved without its result, or in a
      // workbook whose writer calculated nothing, has no value this reader could give. An empty
      // value is no number; it is an empty text only where the writer said the result is text.
      if (formula) {
        const bool saved = !uncalculated && (type == u"inlineStr" ? inlineText
                                             : type == u"str"     ? isValue
                                                                  : isValue && !value.isEmpty());
        if (!saved) {
          sheet.SetProblem(r, c, NoFormulaResultText());
          continue;
        }
      }
      if (type == u"e") {
        sheet.SetProblem(r, c, ErrorValueText(value), value);
        continue;
      }
      QString text;
      if (type == u"s") {
        bool ok = false;
        const int index = value.toInt(&ok);
        if (!ok || index < 0 || index >= shared.size()) {
          error = damaged;
          return false;
        }
        text = shared[index];
      } else if (type == u"b") {
        text = value == u"1" ? QStringLiteral("True") : QStringLiteral("False");
      } else if ((type.isEmpty() || type == u"n") && isValue) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok) text = value;
        else if (!style.isEmpty() && dateStyles.contains(style.toInt())) {
          SetDateCell(sheet, r, c, date1904 ? number + 1462 : number);
          continue;
        } else text = NumberText(number);
      } else {
        text = value;  // str, inlineStr
      }
      sheet.SetCell(r, c, text);
    }
  }
  if (xml.hasError()) {
    error = damaged;
    return false;
  }
  return true;
}

}  // namespace platform::office
