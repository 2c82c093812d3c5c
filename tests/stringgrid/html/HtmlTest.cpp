/*
 * Drives the markup renderer and its text routines directly, then through a grid, and checks what
 * comes back or what was painted. Most rendering tests pass a string through Render() and read the
 * result's runs, plain text or hit fields, so they need no window. Tests of painted output count
 * pixels in an image or in a grab of the grid's viewport, and those with a grid wait until its
 * window is exposed first. Expected sizes come from the font's own metrics where lines are
 * measured, because a fixed number would depend on the installed fonts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QPainter>

#include <QTest>
#include <vector>

#include "stringgrid/ProGrid.h"
#include "stringgrid/html/PsgHTMLE.h"

using namespace stringgrid;

namespace {

// The image only gives the painter something to draw on and is dropped on return; callers judge
// the returned result. It is 20 pixels larger than the rectangle's size each way. A caller that
// wants a hit test passes its own params with noPaint and hit set.
HtmlRenderResult Render(const QString& text, const QRect& rect, HtmlRenderParams params = {}) {
  QImage image(rect.width() + 20, rect.height() + 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  return RenderHtmlText(&p, text, rect, QFont("Noto Sans", 10), Qt::black, params);
}

}  // namespace

// Rows of the picture that are black across the given columns.
static std::vector<int> BlackRows(const QImage& image, int x1, int x2, int y1, int y2) {
  // Every third column is sampled and the scan of a row stops at the first pixel that is not pure
  // black. A row crossing letters has gaps between the strokes and drops out, while an unbroken
  // rule stays in.
  std::vector<int> rows;
  for (int y = y1; y <= y2; ++y) {
    bool black = true;
    for (int x = x1; x <= x2 && black; x += 3) black = image.pixelColor(x, y) == QColor(Qt::black);
    if (black) rows.push_back(y);
  }
  return rows;
}

// <HR> ends its line and draws the rule just under it: not a line lower, and not lost in a
// rectangle that holds one line only.
TEST(MiniHtml, RuleUnderTheLineItEnds) {
  const QFont font("Noto Sans", 10);
  // One text line's height is the unit for everything below: "abc<HR>" must measure 1 * gh, and
  // both two-line cases 2 * gh.
  const int gh = QFontMetrics(font).height();
  struct Case {
    const char* text;
    int lines;
  } cases[] = {{"abc<HR>", 1}, {"abc<hr>def", 2}, {"<HR>def", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    HtmlRenderParams measure;
    // Measuring gets a null painter, so the height has to come from the layout alone.
    measure.measureOnly = true;
    EXPECT_EQ(RenderHtmlText(nullptr, c.text, QRect(0, 0, 200, 200), font, Qt::black, measure).height, c.lines * gh);
    // A rectangle one line high (with a little room), as in a one-line grid row.
    QImage image(220, gh + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      // The inner block ends the painter before the image is read.
      QPainter p(&image);
      RenderHtmlText(&p, c.text, QRect(0, 0, 200, gh + 4), font, Qt::black, {});
    }
    // The first line fills rows 0 to gh - 1, so the rule belongs on row gh and nowhere else. This
    // holds for "<HR>def" too: the empty line before the tag takes a full line's height.
    EXPECT_EQ(BlackRows(image, 2, 196, 0, gh + 19), std::vector<int>{gh});
  }
  // In a shown grid's one-line row (the tags make the cell's text markup).
  TProStringGrid grid;
  grid.resize(300, 200);
  grid.WriteCellText(2, 2, "<B>abc</B><HR>");
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  const QRect cell = grid.CellRect(2, 2);
  const QImage shot = grid.viewport()->grab().toImage();
  // The inset of three columns at each side and the missing last row keep the cell's edges out of
  // the count, so the one row found is the rule.
  EXPECT_EQ(BlackRows(shot, cell.left() + 3, cell.right() - 3, cell.top(), cell.bottom() - 1).size(), 1u);
}

// Each change of style starts a new run. The first run must not leak its bold into the second, and
// the tags themselves leave nothing in the plain text.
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

// Tags are recognised before entities are decoded. With the steps reversed, "&lt;B&gt;x" would
// turn into a bold tag followed by a lone "x".
TEST(MiniHtml, EntitiesAreTextNotTags) {
  const auto r = Render("&lt;B&gt;x", QRect(0, 0, 200, 40));
  ASSERT_FALSE(r.runs.empty());
  EXPECT_EQ(r.runs[0].text, "<B>x");
  EXPECT_FALSE(r.runs[0].font.bold());
  EXPECT_EQ(Render("a &amp; b", QRect(0, 0, 200, 40)).plainText, "a & b");
  // Each entity is read once: the letters of one written as text stay letters.
  EXPECT_EQ(Render("1 &amp;lt;x&amp;gt; &amp;amp; &amp;nbsp;&lt;", QRect(0, 0, 300, 40)).plainText, "1 &lt;x&gt; &amp; &nbsp;<");
  EXPECT_EQ(Render("&permil;", QRect(0, 0, 200, 40)).plainText, QString(QChar(0x2030)));
  // An unknown tag is dropped but the text inside it is kept. The tag still divides the text,
  // which comes back as two runs although it looks the same throughout.
  EXPECT_EQ(Render("a<z>hidden</z>b", QRect(0, 0, 200, 40)).plainText, "ahiddenb");
  EXPECT_EQ(Render("a<z>hidden</z>b", QRect(0, 0, 200, 40)).runs.size(), 2u);
}

// Works in two passes: the first lays the text out to learn where the link landed, the second asks
// about a point there. Fixed coordinates would depend on the font.
TEST(MiniHtml, AnchorHitOnItsWordOnly) {
  const QString text = "go <a href=\"x\">link</a> now";
  const auto layout = Render(text, QRect(0, 0, 300, 40));
  QRect linkRect;
  for (const HtmlRun& run : layout.runs) {
    // Anchors are numbered from 1 in the runs. The rectangles are united because a link may be
    // spread over several runs.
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
  // The point keeps the link's height and moves 40 pixels to the right of it, so only the
  // horizontal position can make the difference. A miss is reported as index -1, not 0.
  beside.hit = QPoint(linkRect.right() + 40, linkRect.center().y());
  const auto miss = Render(text, QRect(0, 0, 300, 40), beside);
  EXPECT_EQ(miss.anchorIndex, -1);
  EXPECT_FALSE(miss.hit);
}

// The same text goes into the same 80 pixels twice. Without wrapping it must stay on one line and
// end in the single character U+2026, not three dots; with wrapping it must grow in height and
// lose nothing.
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
  // In a rectangle 200 wide a single letter set to the right starts beyond 150; set to the left or
  // centred it could not.
  EXPECT_GT(r.runs[0].rect.left(), 150);
}

TEST(MiniHtml, TextOperations) {
  EXPECT_EQ(HtmlToPlainText("a<b>c</b>d"), "acd");
  // A bracket that is not closed is text and stays.
  EXPECT_EQ(HtmlToPlainText("a<b"), "a<b");
  // Matches do not overlap: after the pair at the first two letters the search goes on at the
  // third, giving two marks and not three.
  EXPECT_EQ(WrapMatchesInTag("aaaa", "aa", "HI", true), "<HI>aa</HI><HI>aa</HI>");
  EXPECT_EQ(RemoveTagPair("<HI>aa</HI>b", "hi"), "aab");
  QString cell = "x <CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"old\" WIDTH=\"40\"> y";
  // The quote would end the attribute early if written as it is, so the value is stored as a"b
  // with the quote as an entity, and ControlTags() gives the decoded form back. The text around
  // the tag must survive the replacement.
  ASSERT_TRUE(SetControlValue(cell, "e1", "a\"b"));
  EXPECT_TRUE(cell.contains("&quot;"));
  EXPECT_EQ(ControlTags(cell).at(0).value, "a\"b");
  EXPECT_TRUE(cell.startsWith("x ") && cell.endsWith(" y"));
  EXPECT_FALSE(SetControlValue(cell, "nope", "v"));
  EXPECT_EQ(HtmlColorByName("cl3ddkshadow"), 0xFF000015u);
  // The hex text is in red, green, blue order while the number holds red in its low byte, so
  // "#FF0000" becomes 0x0000FF.
  EXPECT_EQ(HtmlColorFromHex("#FF0000"), 0x0000FFu);
}

// A control needs a width to take part in hit testing. The first tag has none and gives no hit;
// the second has 60 and reports its id, with the fixed word "ctrl" in the field that holds the
// target for a link.
TEST(MiniHtml, ControlWithoutWidthIsIgnored) {
  HtmlRenderParams p;
  p.noPaint = true;
  p.hit = QPoint(5, 10);
  const auto r = Render("<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"v\">", QRect(0, 0, 200, 40), p);
  EXPECT_FALSE(r.hit);
  p.hit = QPoint(10, 15);
  const auto w = Render("<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"v\" WIDTH=\"60\">", QRect(0, 0, 200, 40), p);
  EXPECT_TRUE(w.hit);
  EXPECT_EQ(w.controlId, "a");
  EXPECT_EQ(w.hitAnchor, "ctrl");
}

TEST(MiniHtml, TextRoutinesTable) {
  struct Case {
    const char* what;
    QString got, want;
  };
  const Case cases[] = {
      {"decode", DecodeHtmlEntities("&LT;b&gt; &amp;lt; &quot; &amp;quot;"), "<b> &lt; \" &quot;"},
      {"encode", EncodeHtmlEntities("a&b\"<c>"), "a&amp;b&quot;&lt;c&gt;"},
      {"breaks dropped", LineBreaksToBreakTags("a\r\nb\nc", false), "abc"},
      {"breaks as tags", LineBreaksToBreakTags("a\r\nb", true), "a<BR>b"},
      {"hash tags", UnbracketHashTags("x<#name>y<#b>"), "x#namey#b"},
      {"stars", StarMask("密码ab"), "****"},
      {"well-formed tags", RemoveWellFormedTags("<b><i>x</i>"), "x"},
      {"unclosed tag stays", RemoveWellFormedTags("<b>a<c"), "a<c"},
      {"stray bracket first", RemoveWellFormedTags("a>b<c>"), "a>b<c>"},
      {"control prop", GetControlProp(R"(<CONTROL TYPE="MASK" ID="m" PROP="99" WIDTH="30">)", "m"), "99"},
      {"next editable", NextEditableControlId(R"(<CONTROL TYPE="CHECK" ID="c" WIDTH="9"><CONTROL TYPE="EDIT" ID="e" WIDTH="9">)", ""), "e"},
      {"after last", NextEditableControlId(R"(<CONTROL TYPE="EDIT" ID="e" WIDTH="9">)", "e"), ""},
  };
  // Every row is compared even after one differs, and the label names the row in the message.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

  // The tag is passed without its angle brackets. The type comes back in capitals, the value with
  // its entities decoded, and an absent attribute as an empty string.
  const ControlAttributes a = ReadControlAttributes(R"(control type="edit" id="n" value="&lt;1&gt;" width="40" maxlen="5")");
  EXPECT_EQ(a.type, "EDIT");
  EXPECT_EQ(a.value, "<1>");
  EXPECT_EQ(a.prop, "");
  EXPECT_EQ(GetControlMaxLen(R"(<CONTROL TYPE="EDIT" ID="n" WIDTH="40" MAXLEN="5">)", "n"), 5);
  EXPECT_EQ(GetControlMaxLen(R"(<CONTROL TYPE="EDIT" ID="n" WIDTH="40">)", "n"), 0);
  EXPECT_TRUE(ContainsControlTag("x<control id=\"a\">"));
  // The word "controls" in plain text is not a control tag; the opening bracket and the name must
  // stand together.
  EXPECT_FALSE(ContainsControlTag("<b>controls</b>"));

  EXPECT_EQ(HexByteValue("1F"), 31);
  // Reading stops at the first character that is no digit of the number's base: "0x10z" is read as
  // hex 10, which is 16. Both "$" and "0x" introduce hex, and text without a leading number counts
  // as 0.
  for (auto [text, want] : {std::pair{"42abc", 42}, {"$1A", 26}, {"0x10z", 16}, {"-7", -7}, {"abc", 0}})
    EXPECT_EQ(LeadingIntValue(text), want) << text;
  QString t = "one TWO two";
  // Case is ignored, so the earlier "TWO" is replaced and the later "two" stays. The text is
  // changed in place.
  EXPECT_TRUE(ReplaceFirstNoCase("two", "2", t));
  EXPECT_EQ(t, "one 2 two");
  EXPECT_FALSE(ReplaceFirstNoCase("none", "x", t));

  // Positions count from 1, which leaves 0 free to mean not found.
  EXPECT_EQ(PosIgnoreCase("Cd", "abcd"), 3);
  EXPECT_EQ(PosIgnoreCase("x", "abcd"), 0);
  int pos = -1;
  // Offset 1 skips the first character and with it the match at position 1. Without regard to case
  // the next one is "AB" at position 4; with regard to case there is none, and pos must be set
  // back to 0 and not keep its old 4.
  EXPECT_EQ(FindFromOffset("ab", "abxAB", 1, pos, false), 4);
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(FindFromOffset("ab", "abxAB", 1, pos, true), 0);
  EXPECT_EQ(pos, 0);

  // Visible characters map into the markup; one past the last is Length + 1, beyond is 0.
  const QString m = "a<b>bc</b>";
  EXPECT_EQ(MarkupIndexOfVisible(m, 1), 1);
  // The third visible character is "c". In "a<b>bc</b>" the letters stand at 1, 5 and 6, as the
  // three characters of "<b>" are counted in the markup but not among the visible ones.
  EXPECT_EQ(MarkupIndexOfVisible(m, 3), 6);
  EXPECT_EQ(MarkupIndexOfVisible(m, 4), m.size() + 1);
  EXPECT_EQ(MarkupIndexOfVisible(m, 5), 0);
}

TEST(MiniHtml, RotatedAndStretchedDrawing) {
  QImage canvas(60, 60, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QImage red(2, 2, QImage::Format_RGB32);
  red.fill(Qt::red);
  QPainter p(&canvas);
  // The 2 by 2 picture is spread over columns and rows 10 to 29, so (29, 29) is its last pixel and
  // (31, 31) lies outside.
  StretchBitmapBits(&p, QRect(10, 10, 20, 20), red);
  // A filled bar drawn along +x after turning 90 degrees ends up going up from the origin.
  SelectRotatedFont(&p, 90, QPoint(45, 50));
  // In turned coordinates the bar is 30 long from the origin at (45, 50), so on the canvas it runs
  // up to about row 20 and covers (45, 30). Unturned it would reach the right edge at row 50,
  // which is why that pixel must be white.
  p.fillRect(QRect(0, -2, 30, 4), Qt::blue);
  RestoreRotatedFont(&p);
  p.fillRect(QRect(0, 55, 10, 3), Qt::green);  // back to the plain coordinates
  p.end();
  EXPECT_EQ(canvas.pixelColor(29, 29), QColor(Qt::red));
  EXPECT_EQ(canvas.pixelColor(31, 31), QColor(Qt::white));
  EXPECT_EQ(canvas.pixelColor(45, 30), QColor(Qt::blue));
  EXPECT_EQ(canvas.pixelColor(60 - 1, 50), QColor(Qt::white));
  EXPECT_EQ(canvas.pixelColor(5, 56), QColor(Qt::green));
}

namespace {
int HtmlHighlightPixels(TProStringGrid& g, int col, int row) {
  const QImage shot = g.viewport()->grab().toImage();
  // The cell is clipped to the picture, so a cell partly out of view does not read pixels that do
  // not exist.
  const QRect r = g.CellRect(col, row) & shot.rect();
  const QColor hi = ToQColor(clHighlight);
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += shot.pixelColor(x, y) == hi;
  return n;
}
}  // namespace

TEST(MiniHtml, FoundTextMarkedAndUnmarkedInARangeOfCells) {
  TProStringGrid g;
  g.resize(420, 200);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  g.WriteCellText(1, 1, "红楼梦");
  g.WriteCellText(2, 1, "<b>楼</b>外楼");
  g.WriteCellText(1, 2, "楼梦");  // outside the range
  // The numbers read as row, column, row, column, and the columns may come in falling order: 1, 2,
  // 1, 1 is row 1 from column 2 back to column 1.
  g.MarkTextInRange("楼", "HI", 1, 2, 1, 1, true);
  EXPECT_EQ(g.DrawnCellText(1, 1), "红<HI>楼</HI>梦");
  // Marks belong to the drawn text only; the stored text must stay as written.
  EXPECT_EQ(g.ReadCellText(1, 1), "红楼梦");
  EXPECT_EQ(g.DrawnCellText(1, 2), "楼梦");
  // This cell has markup of its own, so the comparison is made on the plain text, which marking
  // must not change.
  EXPECT_EQ(HtmlToPlainText(g.DrawnCellText(2, 1)), "楼外楼");
  QApplication::processEvents();
  EXPECT_GT(HtmlHighlightPixels(g, 1, 1), 10);
  EXPECT_EQ(HtmlHighlightPixels(g, 1, 2), 0);
  g.UnmarkTextInRange("HI", 1, 2, 1, 1);
  EXPECT_EQ(g.DrawnCellText(1, 1), "红楼梦");
  QApplication::processEvents();
  EXPECT_EQ(HtmlHighlightPixels(g, 1, 1), 0);
  // Case matters only when asked.
  g.WriteCellText(3, 1, "Abc abc");
  g.MarkTextInRange("ABC", "HI", 1, 3, 1, 3, true);
  EXPECT_EQ(g.DrawnCellText(3, 1), "Abc abc");
  g.MarkTextInRange("ABC", "HI", 1, 3, 1, 3, false);
  EXPECT_EQ(g.DrawnCellText(3, 1), "<HI>Abc</HI> <HI>abc</HI>");
}

// Two texts highlighted by the program over two ranges each keep their marks: the second takes
// nothing from the first, and taking one range's marks off leaves the other's; a cell in both
// ranges shows both marks. Over the grid a second text is highlighted beside the first, too.
TEST(MiniHtml, TwoTextsMarkedInTwoRangesKeepBothMarks) {
  TProStringGrid g;
  g.resize(420, 200);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  g.WriteCellText(1, 1, "红楼梦");
  g.WriteCellText(2, 1, "西游记");
  g.WriteCellText(3, 1, "梦游");
  g.MarkTextInRange("梦", "HI", 1, 1, 1, 1, false);
  // Row 1, columns 3 to 2: cell (1, 1) is outside and (3, 1) is inside. The next call covers (3,
  // 1) alone, so that cell ends up with both marks.
  g.MarkTextInRange("游", "HI", 1, 3, 1, 2, false);
  g.MarkTextInRange("梦", "HI", 1, 3, 1, 3, false);
  EXPECT_EQ(g.DrawnCellText(1, 1), "红楼<HI>梦</HI>");
  EXPECT_EQ(g.DrawnCellText(2, 1), "西<HI>游</HI>记");
  EXPECT_EQ(g.DrawnCellText(3, 1), "<HI>梦</HI><HI>游</HI>");
  QApplication::processEvents();
  EXPECT_GT(HtmlHighlightPixels(g, 1, 1), 10);
  EXPECT_GT(HtmlHighlightPixels(g, 2, 1), 10);
  // Row 1, column 2 alone is cleared, although the mark there came from a wider range.
  g.UnmarkTextInRange("HI", 1, 2, 1, 2);
  EXPECT_EQ(g.DrawnCellText(1, 1), "红楼<HI>梦</HI>");
  EXPECT_EQ(g.DrawnCellText(2, 1), "西游记");
  // Clears what is left from the ranges, so that the marks checked next can only come from the two
  // calls over the grid.
  g.UnmarkTextInGrid(false);
  g.MarkTextInGrid(false, false, "楼");
  g.MarkTextInGrid(false, false, "记");
  EXPECT_EQ(g.DrawnCellText(1, 1), "红<HI>楼</HI>梦");
  EXPECT_EQ(g.DrawnCellText(2, 1), "西游<HI>记</HI>");
  g.UnmarkTextInGrid(false);
  EXPECT_EQ(g.DrawnCellText(1, 1), "红楼梦");
  EXPECT_EQ(g.DrawnCellText(2, 1), "西游记");
}

TEST(MiniHtml, ShellIconsComeFromTheDesktop) {
  QTemporaryDir dir;
  const QString file = dir.filePath("目录.txt");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  QImage canvas(40, 40, QImage::Format_ARGB32);
  canvas.fill(Qt::transparent);
  QPainter p(&canvas);
  // A standard picture by number, and a file's icon, in both sizes; an unknown number gives none.
  const QSize small = DrawShellIcon(&p, QRect(0, 0, 40, 40), "1", false, false);
  const QSize large = DrawShellIcon(&p, QRect(0, 0, 40, 40), file, true, false);
  // An unknown number gives the invalid QSize() and does so with no painter at all.
  EXPECT_EQ(DrawShellIcon(nullptr, QRect(), "99999", false, false), QSize());
  p.end();
  // Icons depend on the desktop's theme. With neither at hand there is nothing to check, and with
  // just one of them its size is still checked below.
  if (small.isEmpty() && large.isEmpty()) GTEST_SKIP() << "the desktop offers no icons here";
  if (!small.isEmpty()) EXPECT_EQ(small, QSize(16, 16));
  if (!large.isEmpty()) EXPECT_EQ(large, QSize(32, 32));
  // The canvas began fully transparent, so one pixel with any alpha proves that something was
  // drawn. The 32 by 32 area covers both icon sizes.
  bool painted = false;
  for (int y = 0; y < 32 && !painted; ++y)
    for (int x = 0; x < 32 && !painted; ++x) painted = canvas.pixelColor(x, y).alpha() > 0;
  EXPECT_TRUE(painted);
}
