/*
 * Turns the objects of prepared pages into plain text, an Excel worksheet or a web page. The first
 * two share a gathering step: ExportText only collects a page's lines, and EndPage, once the page
 * is complete, orders them with Rows and writes them out. The web page is written at once, object
 * by object, at the objects' own coordinates. Output goes through Stream, which must be set before
 * BeginDoc.
 */
#include "report/export/PageExporters.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <algorithm>

#include "platform/text/Gbk.h"
#include "report/BandView.h"
#include "report/EngineState.h"
#include "report/MemoView.h"
#include "report/PreparedPages.h"
#include "report/Report.h"
#include "report/Stream.h"

namespace report {
namespace {

constexpr int kRowTolerance = 6;  // design pixels: lines this close in height share a row
constexpr int kCharWidth = 7;     // design pixels per text column

// Text columns a line takes: wide (CJK) characters count two.
int DisplayWidth(const QString& text) {
  // "AB中" takes 1 + 1 + 2 = 4 columns.
  int w = 0;
  for (QChar c : text) w += c.unicode() >= 0x1100 ? 2 : 1;
  return w;
}

QString HtmlEscape(QString text) {
  // The ampersand has to be replaced first, or the ones brought in by the other replacements would
  // be escaped a second time.
  return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;");
}

QString Css(const QColor& c) { return c.name(); }

}  // namespace

void TrpRowExport::ExportText(const QRect& rect, TrpView&, const QString& text) {
  // Blank lines are dropped here, so they open neither a row nor a column of their own.
  if (!text.trimmed().isEmpty()) cells_.append({rect, text});
}

QList<QList<TrpRowExport::Cell>> TrpRowExport::Rows() const {
  QList<Cell> sorted = cells_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Cell& a, const Cell& b) { return a.rect.top() < b.rect.top(); });
  QList<QList<Cell>> rows;
  int rowTop = 0;
  for (const Cell& c : sorted) {
    // Measured from the row's first line, not the previous one, so a row cannot drift downwards:
    // with tops 100, 105 and 108, 105 joins 100, but 108 is 8 away and starts a new row.
    if (rows.isEmpty() || c.rect.top() - rowTop > kRowTolerance) {
      rows.append(QList<Cell>());
      rowTop = c.rect.top();
    }
    rows.last().append(c);
  }
  for (auto& row : rows)
    std::stable_sort(row.begin(), row.end(), [](const Cell& a, const Cell& b) { return a.rect.left() < b.rect.left(); });
  return rows;
}

void TrpTextExport::EndPage() {
  QString out;
  // The form feed goes before each page but the first, so the file does not end with one.
  if (pages_++ > 0) out += "\f";
  for (const auto& row : Rows()) {
    QString line;
    for (const Cell& c : row) {
      const int column = c.rect.left() / kCharWidth;
      const int width = DisplayWidth(line);
      line += QString(std::max(line.isEmpty() ? 0 : 1, column - width), ' ');
      line += c.text;
    }
    out += line + "\r\n";
  }
  // GB18030, as the grid writes text: the code page's own bytes, and a rare character in a name kept.
  Stream->write(platform::text::ToGb18030(out));
}

void TrpXlsExport::Record(quint16 id, const QByteArray& data) {
  // Each record starts with its id and data size, two little-endian 16-bit numbers, so the data
  // may hold at most 65535 bytes.
  QByteArray r(4, '\0');
  qToLittleEndian<quint16>(id, r.data());
  qToLittleEndian<quint16>(static_cast<quint16>(data.size()), r.data() + 2);
  Stream->write(r + data);
}

void TrpXlsExport::BeginDoc() {
  row_ = 0;
  Record(0x0809, QByteArray::fromHex("0000100000000000"));
  Record(0x0042, QByteArray::fromHex("a803"));  // labels are GBK
}

void TrpXlsExport::EndDoc() { Record(0x000A, {}); }

void TrpXlsExport::EndPage() {
  const QList<QList<Cell>> rows = Rows();
  // Columns: the distinct left edges of the page's lines.
  QList<int> lefts;
  for (const auto& row : rows)
    for (const Cell& c : row) lefts << c.rect.left();
  std::sort(lefts.begin(), lefts.end());
  QList<int> columns;
  // An edge is compared with the last one kept: 10, 14 and 17 give the columns 10 and 17.
  for (int x : lefts)
    if (columns.isEmpty() || x - columns.last() > kRowTolerance) columns << x;
  for (const auto& row : rows) {
    // Row numbers are written in 16 bits, so rows past 65535 are left out instead of wrapping
    // round to the top.
    if (row_ > 65535) return;
    int lastColumn = -1;
    for (const Cell& c : row) {
      // Takes the last column whose edge is at most kRowTolerance to the right of the line's: with
      // columns 10 and 17, a line at 14 goes to the second, since 17 - 6 = 11.
      int column = 0;
      while (column + 1 < columns.size() && columns[column + 1] - kRowTolerance <= c.rect.left()) ++column;
      // Two lines of a row that fall in the same column would overwrite each other, so the later
      // one moves to the next column.
      column = std::max(column, lastColumn + 1);
      lastColumn = column;
      QByteArray head(6, '\0');
      qToLittleEndian<quint16>(static_cast<quint16>(row_), head.data());
      qToLittleEndian<quint16>(static_cast<quint16>(column), head.data() + 2);
      bool number = false;
      const double value = c.text.trimmed().toDouble(&number);
      if (number) {
        QByteArray v(8, '\0');
        qToLittleEndian<double>(value, v.data());
        Record(0x0203, head + v);
      } else {
        bool whole = true;
        // 65527 bytes with the 6 of head and 2 of length make 65535, the most that Record's size
        // field holds.
        QByteArray bytes = platform::text::ToGbk(c.text, &whole).left(65527);
        // Rows are written in rising order, so a look at the last entry is enough to name each row
        // once.
        if (!whole && (LostRows.empty() || LostRows.back() != row_ + 1)) LostRows.push_back(row_ + 1);
        QByteArray len(2, '\0');
        qToLittleEndian<quint16>(static_cast<quint16>(bytes.size()), len.data());
        Record(0x0204, head + len + bytes);
      }
    }
    ++row_;
  }
  ++row_;  // an empty row between pages
}

void TrpHtmlExport::Write(const QString& text) { Stream->write(text.toUtf8()); }

void TrpHtmlExport::BeginDoc() {
  Write(QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                       "<style>body{background:#808080}div.page{position:relative;background:#fff;margin:10px auto;"
                       "overflow:hidden}div.page div{position:absolute;overflow:hidden;white-space:pre;"
                       "box-sizing:border-box}</style></head><body>\n")
            .arg(HtmlEscape(ActiveReport && !ActiveReport->Title.isEmpty() ? ActiveReport->Title : QStringLiteral("报表"))));
}

void TrpHtmlExport::EndDoc() { Write(QStringLiteral("</body></html>\n")); }

void TrpHtmlExport::BeginPage(const PreparedPage& page) {
  const TrpPageGeometry& g = page.Geometry;
  // Objects stand in the printable area unless the page uses its own margins.
  const int x = page.UseMargins ? 0 : g.DesignOffsetX + page.Margins[0];
  const int y = page.UseMargins ? 0 : g.DesignOffsetY + page.Margins[1];
  // Opens two boxes, both closed by EndPage: the page, and one that only shifts the origin for its
  // objects. The inner box has no size of its own, so the style sheet's hidden overflow would cut
  // off everything in it.
  Write(QStringLiteral("<div class=\"page\" style=\"width:%1px;height:%2px\"><div style=\"left:%3px;top:%4px;"
                       "overflow:visible\">\n")
            .arg(g.DesignPageWidth)
            .arg(g.DesignPageHeight)
            .arg(x)
            .arg(y));
}

void TrpHtmlExport::EndPage() { Write(QStringLiteral("</div></div>\n")); }

void TrpHtmlExport::ExportObject(int left, int top, TrpView& view) {
  if (view.ObjectType == 2) return;  // bands
  // Has to come before the size test below, which would drop a line with a width or height of 0.
  if (view.ObjectType == 4) {  // lines: a border along the longer side
    const bool across = view.Height < view.Width;
    Write(QStringLiteral("<div style=\"left:%1px;top:%2px;width:%3px;height:%4px;border-%5:%6px solid %7\"></div>\n")
              .arg(left)
              .arg(top)
              .arg(across ? view.Width : 0)
              .arg(across ? 0 : view.Height)
              .arg(across ? "top" : "left")
              .arg(std::max(1, int(view.FrameWidth)))
              .arg(Css(ColorFromValue(view.FrameColor))));
    return;
  }
  if (view.Width <= 0 || view.Height <= 0) return;
  QString style = QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px;").arg(left).arg(top).arg(view.Width).arg(view.Height);
  if (auto* memo = dynamic_cast<TrpMemoView*>(&view)) {
    if (view.FillColor != kNoColor) style += "background:" + Css(ColorFromValue(view.FillColor)) + ";";
    const QString border = QStringLiteral("%1px solid %2").arg(std::max(1, int(view.FrameWidth))).arg(Css(ColorFromValue(view.FrameColor)));
    if (view.FrameTyp & rpftLeft) style += "border-left:" + border + ";";
    if (view.FrameTyp & rpftTop) style += "border-top:" + border + ";";
    if (view.FrameTyp & rpftRight) style += "border-right:" + border + ";";
    if (view.FrameTyp & rpftBottom) style += "border-bottom:" + border + ";";
    style += QStringLiteral("font-family:'%1';font-size:%2pt;").arg(memo->Font.name).arg(memo->Font.size);
    if (memo->Font.style & fsBold) style += "font-weight:bold;";
    if (memo->Font.style & fsItalic) style += "font-style:italic;";
    QStringList lines = view.Memo;
    // Escaped before the lines are joined, so that the breaks put between them remain markup.
    for (QString& l : lines) l = HtmlEscape(l.remove(QChar(1)));
    Write("<div style=\"" + style + "\">" + lines.join("<br>") + "</div>\n");
    return;
  }
  // Pictures, lines, barcodes, charts: drawn as they print, into a picture.
  const int scale = 2;
  QImage image(view.Width * scale + 1, view.Height * scale + 1, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    // The painter lives in its own block so that it has finished with the image before the image
    // is saved.
    QPainter p(&image);
    // The object is moved to the image's corner for drawing and then put back, since it belongs to
    // the prepared page.
    const int savedLeft = view.Left, savedTop = view.Top;
    view.Left = 0;
    view.Top = 0;
    view.ZoomX = view.ZoomY = scale;
    view.ShiftX = view.ShiftY = 0;
    view.DrawToCanvas(p);
    view.Left = savedLeft;
    view.Top = savedTop;
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  // The picture is embedded as base64, so the web page stays a single file.
  Write("<div style=\"" + style + "\"><img style=\"width:100%;height:100%\" src=\"data:image/png;base64," +
        QString::fromLatin1(png.toBase64()) + "\"></div>\n");
}

}  // namespace report
