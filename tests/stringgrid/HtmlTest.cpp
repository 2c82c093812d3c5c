/*
 * Feeds short markup strings to the mini HTML renderer and checks the returned runs, plain text,
 * heights and hit results rather than pixels. Layout tests go through the Render helper, which
 * supplies a throwaway image to draw on. Hit tests pass a point in the parameters, and one of them
 * first lays the text out to learn where to aim. The string helpers are called directly, without a
 * painter.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "stringgrid/PsgHTMLE.h"

using namespace stringgrid;

namespace {

// The image is 20 pixels larger than the rect each way, so rects starting at (0, 0) lie fully
// inside it. The result comes back by value and outlives the image and painter.
HtmlRenderResult Render(const QString& text, const QRect& rect, HtmlRenderParams params = {}) {
  QImage image(rect.width() + 20, rect.height() + 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  return RenderHtmlText(&p, text, rect, QFont("Noto Sans", 10), Qt::black, params);
}

}  // namespace

TEST(MiniHtml, RunsCarryTheirStyle) {
  const auto r = Render("<b>a</b><font color=\"red\">b</font>", QRect(0, 0, 200, 40));
  ASSERT_EQ(r.runs.size(), 2u);
  EXPECT_EQ(r.runs[0].text, "a");
  EXPECT_TRUE(r.runs[0].font.bold());
  EXPECT_EQ(r.runs[1].text, "b");
  EXPECT_FALSE(r.runs[1].font.bold());
  EXPECT_EQ(r.runs[1].color, QColor(255, 0, 0));
  EXPECT_EQ(r.plainText, "ab");
}

// Entities must be decoded after tags are split off, or the decoded <B> would turn the text bold.
// The unknown z tag vanishes but its content stays.
TEST(MiniHtml, EntitiesAreTextNotTags) {
  const auto r = Render("&lt;B&gt;x", QRect(0, 0, 200, 40));
  ASSERT_FALSE(r.runs.empty());
  EXPECT_EQ(r.runs[0].text, "<B>x");
  EXPECT_FALSE(r.runs[0].font.bold());
  EXPECT_EQ(Render("a &amp; b", QRect(0, 0, 200, 40)).plainText, "a & b");
  EXPECT_EQ(Render("&permil;", QRect(0, 0, 200, 40)).plainText, QString(QChar(0x2030)));
  EXPECT_EQ(Render("a<z>hidden</z>b", QRect(0, 0, 200, 40)).plainText, "ahiddenb");
  EXPECT_EQ(Render("a<z>hidden</z>b", QRect(0, 0, 200, 40)).runs.size(), 2u);
}

TEST(MiniHtml, AnchorHitOnItsWordOnly) {
  const QString text = "go <a href=\"x\">link</a> now";
  const auto layout = Render(text, QRect(0, 0, 300, 40));
  QRect linkRect;
  for (const HtmlRun& run : layout.runs) {
    // Anchors are numbered from 1 in text order. The rects are united in case the link spans
    // several runs.
    if (run.anchor == 1) linkRect |= run.rect;
  }
  ASSERT_FALSE(linkRect.isEmpty());
  HtmlRenderParams on;
  on.noPaint = true;
  on.hit = linkRect.center();
  const auto hit = Render(text, QRect(0, 0, 300, 40), on);
  EXPECT_TRUE(hit.hit);
  EXPECT_EQ(hit.hitAnchor, "x");
  EXPECT_EQ(hit.anchorIndex, 1);
  HtmlRenderParams beside = on;
  // Same height as the link, 40 pixels past its right edge, so just the horizontal position can
  // cause the miss.
  beside.hit = QPoint(linkRect.right() + 40, linkRect.center().y());
  const auto miss = Render(text, QRect(0, 0, 300, 40), beside);
  EXPECT_EQ(miss.anchorIndex, -1);
  EXPECT_FALSE(miss.hit);
}

TEST(MiniHtml, WrappingAndEllipsis) {
  const QString text = "alpha beta gamma delta epsilon zeta";
  HtmlRenderParams nowrap;
  nowrap.wordWrap = false;
  const auto one = Render(text, QRect(0, 0, 80, 200), nowrap);
  ASSERT_FALSE(one.runs.empty());
  EXPECT_TRUE(one.runs.back().text.endsWith(QChar(0x2026)));
  int top = one.runs.front().rect.top();
  for (const HtmlRun& run : one.runs) EXPECT_EQ(run.rect.top(), top);
  const auto wrapped = Render(text, QRect(0, 0, 80, 400));
  EXPECT_GT(wrapped.height, one.height);
  for (const HtmlRun& run : wrapped.runs) EXPECT_FALSE(run.text.contains(QChar(0x2026)));
}

TEST(MiniHtml, RightAlignedParagraph) {
  const auto r = Render("<p align=\"right\">x</p>", QRect(0, 0, 200, 40));
  ASSERT_EQ(r.runs.size(), 1u);
  // An x starting beyond 150 in a 200 pixel rect can only come from right alignment.
  EXPECT_GT(r.runs[0].rect.left(), 150);
}

TEST(MiniHtml, TextOperations) {
  EXPECT_EQ(HtmlToPlainText("a<b>c</b>d"), "acd");
  // A tag that is never closed stays as text.
  EXPECT_EQ(HtmlToPlainText("a<b"), "a<b");
  EXPECT_EQ(WrapMatchesInTag("aaaa", "aa", "HI", true), "<HI>aa</HI><HI>aa</HI>");
  EXPECT_EQ(RemoveTagPair("<HI>aa</HI>b", "hi"), "aab");
  QString cell = "x <CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"old\" WIDTH=\"40\"> y";
  ASSERT_TRUE(SetControlValue(cell, "e1", "a\"b"));
  EXPECT_TRUE(cell.contains("&quot;"));
  EXPECT_EQ(ControlTags(cell).at(0).value, "a\"b");
  EXPECT_TRUE(cell.startsWith("x ") && cell.endsWith(" y"));
  EXPECT_FALSE(SetControlValue(cell, "nope", "v"));
  EXPECT_EQ(HtmlColorByName("cl3ddkshadow"), 0xFF000015u);
  // Red moves from the first hex pair to the lowest byte, so #FF0000 becomes 0x0000FF.
  EXPECT_EQ(HtmlColorFromHex("#FF0000"), 0x0000FFu);
}

TEST(MiniHtml, ControlWithoutWidthIsIgnored) {
  HtmlRenderParams p;
  p.noPaint = true;
  p.hit = QPoint(5, 10);
  const auto r = Render("<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"v\">", QRect(0, 0, 200, 40), p);
  EXPECT_FALSE(r.hit);
  // With a WIDTH the control takes hits, reporting "ctrl" as the anchor and its own ID separately.
  p.hit = QPoint(10, 15);
  const auto w = Render("<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"v\" WIDTH=\"60\">", QRect(0, 0, 200, 40), p);
  EXPECT_TRUE(w.hit);
  EXPECT_EQ(w.controlId, "a");
  EXPECT_EQ(w.hitAnchor, "ctrl");
}
