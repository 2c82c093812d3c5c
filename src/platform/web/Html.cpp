/*
 * Turns HTML into plain text by a fixed chain of pattern replacements, without building a tree.
 * HtmlToText drops unwanted blocks, maps markup to line breaks and spaces, removes the remaining
 * tags, decodes entities and tidies blanks, and the order of these steps matters. HtmlDocument
 * keeps the page source and cuts out the body or title anew on each call, handing the piece to
 * HtmlToText when plain text is wanted.
 */
#include "platform/web/Html.h"

#include <QHash>
#include <QRegularExpression>

namespace platform::web {

namespace {

// Works in one pass and does not rescan its output: "&amp;lt;" becomes "&lt;", not "<".
QString DecodeEntities(const QString& s) {
  static const QHash<QString, QString> named = {
      {"amp", "&"},       {"lt", "<"},        {"gt", ">"},       {"quot", "\""},
      {"apos", "'"},      {"nbsp", " "},      {"middot", QString(QChar(0xB7))},
      {"copy", QString(QChar(0xA9))},         {"reg", QString(QChar(0xAE))},
      {"ldquo", QString(QChar(0x201C))},      {"rdquo", QString(QChar(0x201D))},
      {"lsquo", QString(QChar(0x2018))},      {"rsquo", QString(QChar(0x2019))},
      {"mdash", QString(QChar(0x2014))},      {"ndash", QString(QChar(0x2013))},
      {"hellip", QString(QChar(0x2026))},     {"times", QString(QChar(0xD7))},
  };
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] != u'&') {
      out += s[i];
      continue;
    }
    const qsizetype semi = s.indexOf(u';', i + 1);
    // An ampersand with no semicolon within ten characters is plain text, as in "a & b".
    if (semi < 0 || semi - i > 10) {
      out += s[i];
      continue;
    }
    const QString name = s.mid(i + 1, semi - i - 1);
    QString replacement;
    if (name.startsWith(u'#')) {
      bool ok = false;
      // Hexadecimal and decimal forms meet here: "#x4E2D" and "#20013" both give U+4E2D.
      const uint code = (name.size() > 1 && (name[1] == u'x' || name[1] == u'X')) ? name.mid(2).toUInt(&ok, 16)
                                                                                 : name.mid(1).toUInt(&ok, 10);
      if (ok && code > 0 && code <= 0x10FFFF) {
        const char32_t c = code;
        replacement = QString::fromUcs4(&c, 1);
      }
    } else {
      replacement = named.value(name.toLower());
    }
    // Null marks an unknown name or a bad number; the ampersand is kept and the rest is copied as
    // ordinary text.
    if (replacement.isNull()) {
      out += s[i];
      continue;
    }
    out += replacement;
    // Stops on the semicolon; the loop's increment steps past it.
    i = semi;
  }
  return out;
}

}  // namespace

QString HtmlToText(const QString& html) {
  static const QRegularExpression dropped(
      QStringLiteral("<!--.*?-->|<(script|style|head|noscript)\\b[^>]*>.*?</\\1\\s*>"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression lineBreaks(
      QStringLiteral("<(br|/?(p|div|tr|li|ul|ol|table|h[1-6]|dt|dd|dl|title|form|blockquote|pre|hr|section|article))\\b[^>]*>"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression cells(QStringLiteral("</t[dh]\\s*>"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
  static const QRegularExpression blanks(QStringLiteral("[ \\t\\r\\f\\x{00A0}\\x{3000}]+"));

  QString s = html;
  // Must run before the tags are removed, or script and style contents would remain as text.
  s.remove(dropped);
  // Source line breaks are blanks in HTML; only markup ends lines.
  s.replace(u'\n', u' ');
  s.replace(lineBreaks, QStringLiteral("\n"));
  // Keeps neighbouring cells apart: "<td>a</td><td>b</td>" gives "a b".
  s.replace(cells, QStringLiteral(" "));
  s.remove(tags);
  // Decoded only after the tags are gone, so "&lt;b&gt;" survives as the visible text "<b>".
  s = DecodeEntities(s);
  QStringList lines;
  for (QString line : s.split(u'\n')) {
    line.replace(blanks, QStringLiteral(" "));
    line = line.trimmed();
    if (!line.isEmpty()) lines.append(line);
  }
  return lines.join(u'\n');
}

HtmlDocument::HtmlDocument(const QString& html) : html_(html) {}

QString HtmlDocument::BodyHtml() const {
  static const QRegularExpression open(QStringLiteral("<body\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression close(QStringLiteral("</body\\s*>"), QRegularExpression::CaseInsensitiveOption);
  const auto start = open.match(html_);
  if (!start.hasMatch()) return html_;
  const qsizetype from = start.capturedEnd();
  // Searched from the end of the opening tag; without a closing tag the length -1 takes everything
  // to the end.
  const auto end = close.match(html_, from);
  return html_.mid(from, end.hasMatch() ? end.capturedStart() - from : -1);
}

QString HtmlDocument::BodyText() const { return HtmlToText(BodyHtml()); }

QString HtmlDocument::Title() const {
  static const QRegularExpression title(QStringLiteral("<title\\b[^>]*>(.*?)</title\\s*>"),
                                        QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
  const auto m = title.match(html_);
  return m.hasMatch() ? HtmlToText(m.captured(1)) : QString();
}

}  // namespace platform::web
