/*
 * Checks the conversion of HTML to plain text and the splitting of a page into title, body markup
 * and body text.
 */
#include "platform/web/Html.h"

#include <gtest/gtest.h>

using platform::web::HtmlDocument;
using platform::web::HtmlToText;

TEST(Html, ToText) {
  const struct {
    const char* html;
    const char* text;
  } cases[] = {
      {"<p>题名：<b>红楼梦</b></p><p>作者</p>", "题名：红楼梦\n作者"},
      {"a<br>b<br/>c", "a\nb\nc"},
      {"<script>var x='<p>';</script>正文<style>p{}</style>", "正文"},
      {"<!-- <p>hidden</p> -->shown", "shown"},
      {"&lt;tag&gt; &amp; &quot;q&quot; &#20013;&#x6587; &nbsp;x &unknown;", "<tag> & \"q\" 中文 x &unknown;"},
      {"  many   \n  blanks\t here  ", "many blanks here"},
      {"<table><tr><td>ISBN</td><td>978</td></tr><tr><td>价格</td></tr></table>", "ISBN 978\n价格"},
      {"", ""},
  };
  // The match is exact, blanks included: table cells are joined by a blank, rows by a line break,
  // and an unknown entity stays as written.
  for (const auto& c : cases) EXPECT_EQ(HtmlToText(QString::fromUtf8(c.html)), QString::fromUtf8(c.text)) << c.html;
}

TEST(Html, DocumentParts) {
  const HtmlDocument page(QStringLiteral(
      "<html><head><title>检索 &amp; 结果</title></head><BODY class=x><div>第一行</div>第二行</body></html>"));
  EXPECT_EQ(page.Title(), QStringLiteral("检索 & 结果"));
  // BODY and its lower-case end tag still pair up.
  EXPECT_EQ(page.BodyHtml(), QStringLiteral("<div>第一行</div>第二行"));
  EXPECT_EQ(page.BodyText(), QStringLiteral("第一行\n第二行"));
  // Without a body tag the whole input serves as the body.
  EXPECT_EQ(HtmlDocument(QStringLiteral("<p>no body</p>")).BodyText(), QStringLiteral("no body"));
}
