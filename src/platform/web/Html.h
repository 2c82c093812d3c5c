#pragma once
// Read-only access to an HTML page: title, body markup and body text. Reentrant: pages are
// read on worker threads.
#include <QString>

namespace platform::web {

// HTML to plain text: scripts, styles and comments dropped; block elements and <br> end lines;
// entities decoded; runs of blanks in a line become one space; blank lines collapsed.
QString HtmlToText(const QString& html);

class HtmlDocument {
 public:
  HtmlDocument() = default;
  explicit HtmlDocument(const QString& html);

  QString Html() const { return html_; }
  // Inside <body>..</body> (the whole text when the page has no body element).
  QString BodyHtml() const;
  QString BodyText() const;
  QString Title() const;

 private:
  QString html_;
};

}  // namespace platform::web
