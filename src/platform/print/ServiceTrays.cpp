/*
 * Asks CUPS which media sources a printer supports, gives each a bin code and a Chinese name, and
 * later puts the chosen source into a job's options. The two halves meet in the keyword kept in
 * BinInfo: PrinterSink finds the bin by its code in the catalogue's list and passes the keyword to
 * AskForTray.
 */
#include "platform/print/ServiceTrays.h"

#include <QPrintEngine>
#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>

#include <cups/cups.h>

namespace platform::print {
namespace {

// Keywords are compared whole and in lower case as written. Several may share one code, as top and
// upper do, and ServiceTrays then settles which tray keeps it.
struct KnownTray {
  const char* keyword;
  int code;
  const char* name;
};

// Bin numbers the templates store for the usual kinds of tray.
constexpr KnownTray kKnownTrays[] = {
    {"top", 1, "上层纸盒"},          {"upper", 1, "上层纸盒"},       {"bottom", 2, "下层纸盒"},
    {"lower", 2, "下层纸盒"},        {"middle", 3, "中层纸盒"},      {"manual", 4, "手动进纸"},
    {"envelope", 5, "信封"},         {"auto", 7, "自动选择"},        {"large-capacity", 11, "大容量纸盒"},
    {"main", 14, "主纸盒"},          {"by-pass-tray", 4, "手动进纸"}, {"roll", 256, "卷纸"},
};

// A name in Chinese for the service's keywords it does not translate itself.
QString ChineseName(const QString& keyword, const QString& serviceText) {
  // The table goes first, then numbered trays, so "tray-2" becomes "纸盒 2"; only after that is the
  // service's own text used, and the bare keyword when there is none.
  for (const KnownTray& t : kKnownTrays)
    if (keyword == QLatin1String(t.keyword)) return QString::fromUtf8(t.name);
  static const QRegularExpression numbered(QStringLiteral("^(tray|roll)-(\\d+)$"));
  const auto m = numbered.match(keyword);
  if (m.hasMatch()) return (m.captured(1) == "tray" ? QStringLiteral("纸盒 ") : QStringLiteral("卷纸 ")) + m.captured(2);
  return serviceText.isEmpty() ? keyword : serviceText;
}

// 0 means the keyword has no fixed code. Entries from 256 up count as such too, so a roll gets its
// name from the table but its number from ServiceTrays.
int KnownCode(const QString& keyword) {
  for (const KnownTray& t : kKnownTrays)
    if (keyword == QLatin1String(t.keyword) && t.code < 256) return t.code;
  return 0;
}

// The print engine of Qt's print-service plugin takes extra job options, as name/value pairs,
// under this property key.
constexpr auto kServiceOptions = static_cast<QPrintEngine::PrintEnginePropertyKey>(0xfe00);

}  // namespace

QList<BinInfo> ServiceTrays(const QString& printer) {
  QList<BinInfo> bins;
  const QByteArray name = printer.toUtf8();
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
  if (!dest) return bins;
  if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
    // A printer that does not report its sources leaves this null; ippGetCount then gives 0 and
    // the list stays empty.
    ipp_attribute_t* sources = cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_SOURCE);
    // Numbering starts again on each call and follows the service's order, so a code from 257 up
    // belongs to this printer's list alone.
    int nextCode = 257;
    for (int i = 0, n = ippGetCount(sources); i < n; ++i) {
      const char* keyword = ippGetString(sources, i, nullptr);
      if (!keyword) continue;
      const char* text = cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_SOURCE, keyword);
      BinInfo bin;
      bin.keyword = QString::fromUtf8(keyword);
      // Text equal to the keyword means the service has no translation, and is passed on as empty
      // so that ChineseName can tell.
      const QString serviceText = text && qstrcmp(text, keyword) != 0 ? QString::fromUtf8(text) : QString();
      bin.name = ChineseName(bin.keyword, serviceText);
      bin.code = KnownCode(bin.keyword);
      // A kind listed twice (upper and top) keeps its first tray; the rest get codes of their own.
      const bool taken = std::any_of(bins.begin(), bins.end(), [&](const BinInfo& b) { return b.code == bin.code; });
      // With top, upper and tray-3 listed in that order, top keeps 1, upper finds 1 taken and gets
      // 257, and tray-3, which has no fixed code, gets 258.
      if (bin.code == 0 || taken) bin.code = nextCode++;
      bins << bin;
    }
    // The bins hold their own copies of the strings, so the CUPS data behind keyword and text can
    // be released here, before the destination it was made from.
    cupsFreeDestInfo(info);
  }
  cupsFreeDests(1, dest);
  return bins;
}

void AskForTray(QPrinter& printer, const QString& keyword) {
  if (keyword.isEmpty() || !printer.printEngine()) return;
  // The options already set are read first and written back whole, so that asking for a tray does
  // not lose the others.
  QStringList options = printer.printEngine()->property(kServiceOptions).toStringList();
  const qsizetype at = options.indexOf(QStringLiteral("media-source"));
  // Names stand at even places and values at odd ones. The parity test keeps a value that happens
  // to read "media-source" from being taken for the name, and the last test makes sure there is a
  // value to replace.
  if (at >= 0 && at % 2 == 0 && at + 1 < options.size())
    options[at + 1] = keyword;
  else
    options << QStringLiteral("media-source") << keyword;
  printer.printEngine()->setProperty(kServiceOptions, options);
}

}  // namespace platform::print
