#pragma once
// Colours the report script language in an editor: keywords bold, strings, and the three kinds of
// comment ({ }, (* *) and // to the end of the line), the first two across lines.
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace report::designer {

class TrpScriptHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  explicit TrpScriptHighlighter(QTextDocument* document);

  QTextCharFormat KeywordFormat, StringFormat, CommentFormat;

 protected:
  void highlightBlock(const QString& text) override;
};

}  // namespace report::designer
