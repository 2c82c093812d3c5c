#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <functional>
#include <limits>

#include "ReportFixture.h"
#include "report/MemoView.h"
#include "report/PictureView.h"
#include "report/PreparedPages.h"
#include "report/Report.h"
#include "report/TemplateBuilder.h"

using namespace report;

namespace {

const QChar kMark(1);

double TextWidth(const TrpMemoView& m, const QString& text) {
  QFont f(m.Font.name);
  f.setPixelSize(m.FontPixelHeight());
  f.setHintingPreference(QFont::PreferNoHinting);
  return QFontMetricsF(f).horizontalAdvance(text);
}

QStringList Wrap(TrpMemoView& m, const QStringList& lines) {
  m.PrintedLines = lines;
  m.PreWrapped = false;
  return m.WrapMemo();
}

// The box of the dark pixels inside an area of a drawn page.
QRect InkBox(const QImage& image, const QRect& area) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
  return box;
}

// Puts the objects on the report's first prepared page, made visible, and draws it.
QImage DrawVisiblePage(TrpReport& rep, TrpPage& page, std::initializer_list<TrpView*> views) {
  TrpEMFPages& pages = rep.PreparedPages();
  pages.AddPage(page, 0);
  for (TrpView* v : views) pages.AppendObject(0, *v);
  pages.PageAt(0).PageVisible = true;
  const TrpPageGeometry& g = page.Geometry;
  QImage image(g.DesignPageWidth, g.DesignPageHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  pages.DrawPage(0, p, image.rect());
  p.end();
  return image;
}

}  // namespace

class DrawTest : public ReportTest {
 protected:
  void TearDown() override {
    EngineMode = 0;  // drawing prepared pages switches the engine to building mode
    ActivePage = nullptr;
    ReportTest::TearDown();
  }
};

TEST_F(DrawTest, WordWrapBreaksAtBlanksAndMarksParagraphEnds) {
  TrpMemoView m;
  m.Width = static_cast<int>(TextWidth(m, "aaa bbb")) + 2 * m.GapX + 2;
  EXPECT_EQ(Wrap(m, {"aaa bbb ccc"}), (QStringList{"aaa bbb", QString("ccc") + kMark}));
  // A text ending with a line break adds no empty last line.
  EXPECT_EQ(Wrap(m, {"aaa\r\n"}), QStringList{QString("aaa") + kMark});
  // Without word wrap every line is one paragraph.
  m.Flags &= ~mfWordWrap;
  EXPECT_EQ(Wrap(m, {"aaa bbb ccc"}), QStringList{QString("aaa bbb ccc") + kMark});
}

TEST_F(DrawTest, WordBreakHyphenatesWhereTheRulesAllow) {
  const struct {
    const char* word;
    QList<int> breaks;
  } words[] = {
      {"колокол", {2, 4}},   // after a vowel followed by a consonant and a vowel
      {"подъезд", {4}},      // after the hard sign
      {"мир", {}},           // three letters are never broken
      {"library", {}},       // the rules know no Latin vowels
  };
  for (const auto& w : words) EXPECT_EQ(HyphenPositions(QString::fromUtf8(w.word)), w.breaks) << w.word;

  TrpMemoView m;
  m.Flags |= mfWordBreak;
  const QString text = QString::fromUtf8("мир колокол");
  // "мир коло-" fits, "мир колокол" does not: the word is broken after "коло".
  m.Width = static_cast<int>(TextWidth(m, QString::fromUtf8("мир коло-"))) + 2 * m.GapX + 2;
  ASSERT_LT(m.Width - 2 * m.GapX, TextWidth(m, text));
  EXPECT_EQ(Wrap(m, {text}), (QStringList{QString::fromUtf8("мир коло-"), QString::fromUtf8("кол") + kMark}));
  // Without word break the whole word moves to the next line.
  m.Flags &= ~mfWordBreak;
  EXPECT_EQ(Wrap(m, {text}), (QStringList{QString::fromUtf8("мир"), QString::fromUtf8("колокол") + kMark}));
}

TEST_F(DrawTest, TextWithoutBlanksIsCutAtTheLastCharacterThatFits) {
  TrpMemoView m;
  QString text = "图书馆管理系统报表引擎";
  m.Width = static_cast<int>(TextWidth(m, "图书馆管")) + 2 * m.GapX + 1;
  QStringList lines = Wrap(m, {text});
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0], "图书馆管");
  EXPECT_EQ(lines.join("").remove(kMark), text);  // nothing lost
  EXPECT_TRUE(lines.last().endsWith(kMark));
  // A box narrower than one character still takes a character per line instead of looping.
  m.Width = 2 * m.GapX + 1;
  EXPECT_EQ(Wrap(m, {"书名"}).size(), 2);
  EXPECT_EQ(m.LaidOutHeight, 2 * m.GapY + 2 * (m.LineSpacing + m.FontPixelHeight()));
}

TEST_F(DrawTest, PreparedPageDrawsItsObjectsOnlyWhileVisible) {
  TrpReport rep;
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  TrpMemoView& memo = b.AddMemo(page, QRect(100, 100, 200, 100), {"书"});
  memo.FillColor = 0x0000FF;  // red
  memo.FrameTyp = rpftLeft | rpftTop | rpftRight | rpftBottom;
  TrpEMFPages& pages = rep.PreparedPages();
  pages.AddPage(page, 0);
  pages.AppendObject(0, memo);

  const TrpPageGeometry& g = page.Geometry;
  QImage image(g.DesignPageWidth, g.DesignPageHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    pages.DrawPage(0, p, image.rect());  // not visible: nothing
  }
  EXPECT_EQ(image.pixel(150, 180), qRgb(255, 255, 255));
  pages.PageAt(0).PageVisible = true;
  {
    QPainter p(&image);
    pages.DrawPage(0, p, image.rect());
  }
  EXPECT_EQ(image.pixel(150, 180), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(100, 150), qRgb(0, 0, 0));  // left frame line
  EXPECT_EQ(image.pixel(320, 150), qRgb(255, 255, 255));
  // The record's lines come back as the object's text.
  EXPECT_EQ(pages.ObjectsToPage(0)->At(0)->Memo, QStringList{"书"});

  // Twice the size: the same object covers twice the pixels.
  QImage big(g.DesignPageWidth * 2, g.DesignPageHeight * 2, QImage::Format_RGB32);
  big.fill(Qt::white);
  {
    QPainter p(&big);
    pages.DrawPage(0, p, big.rect());
  }
  EXPECT_EQ(big.pixel(300, 360), qRgb(255, 0, 0));
  EXPECT_EQ(big.pixel(610, 360), qRgb(255, 255, 255));
}

// A frame with all four sides covers what its sides drawn one by one cover, corners included,
// at any width and scale; dashed and double frames keep their own sides.
TEST_F(DrawTest, AFullFrameCoversWhatItsFourSidesCover) {
  struct Case {
    double width;
    int style;
    double scale;
  };
  for (const Case c : {Case{1, 0, 1}, Case{3, 0, 1}, Case{3, 0, 2.5}, Case{2, 1, 1.5}, Case{1, 5, 1}}) {
    auto draw = [&](int frame) {
      QImage image(300, 200, QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter p(&image);
      p.scale(c.scale, c.scale);
      p.setBrush(Qt::red);  // a brush left by earlier drawing must not fill the frame
      TrpMemoView m;
      m.SetGeometry(20, 15, 60, 40);
      m.FrameTyp = frame;
      m.FrameWidth = c.width;
      m.FrameStyle = c.style;
      m.FrameColor = 0x404040;
      m.DrawToCanvas(p);
      EXPECT_EQ(p.brush().color(), QColor(Qt::red));
      return image;
    };
    const QImage whole = draw(rpftLeft | rpftTop | rpftRight | rpftBottom);
    // Each object fills its background: the sides are drawn apart and laid over each other.
    QImage sides = draw(rpftLeft | rpftRight);
    const QImage across = draw(rpftTop | rpftBottom);
    for (int y = 0; y < sides.height(); ++y)
      for (int x = 0; x < sides.width(); ++x)
        if (qGray(across.pixel(x, y)) < qGray(sides.pixel(x, y))) sides.setPixel(x, y, across.pixel(x, y));
    EXPECT_EQ(whole, sides) << c.width << " " << c.style << " " << c.scale;
    EXPECT_GE(InkBox(whole, whole.rect()).width(), 60 * c.scale);
  }
}

// Text objects put back what they change on the painter, whether their text fits, reaches
// past its box (clipped) or is turned.
TEST_F(DrawTest, TextObjectsLeaveThePainterAsTheyFoundIt) {
  TrpMemoView fits, spills, turned;
  fits.SetGeometry(10, 10, 200, 40);
  fits.Memo = {"图书馆"};
  spills.SetGeometry(10, 60, 30, 20);
  spills.Memo = {"ABCDEFGHIJKLMNOP"};
  spills.Flags &= ~mfWordWrap;
  turned.SetGeometry(10, 100, 40, 90);
  turned.Memo = {"ABC"};
  turned.Alignment = rptaVertical;
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  const QFont font("Serif", 31);
  const QPen pen(Qt::green, 5);
  p.setFont(font);
  p.setPen(pen);
  const Qt::LayoutDirection direction = p.layoutDirection();
  for (TrpMemoView* m : {&fits, &spills, &turned}) {
    m->DrawToCanvas(p);
    EXPECT_EQ(p.font(), font);
    EXPECT_EQ(p.pen(), pen);
    EXPECT_FALSE(p.hasClipping());
    EXPECT_EQ(p.layoutDirection(), direction);
  }
  EXPECT_FALSE(InkBox(image, QRect(10, 60, 30, 20)).isEmpty());
}

TEST_F(DrawTest, LineObjectSettlesOnItsLongerSide) {
  TrpLineView line;
  line.SetGeometry(10, 10, 100, 3);
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  line.DrawToCanvas(p);
  p.end();
  EXPECT_EQ(line.Height, 0);
  EXPECT_EQ(line.FrameTyp, rpftTop);
  EXPECT_EQ(image.pixel(60, 10), qRgb(0, 0, 0));
}

TEST_F(DrawTest, RotatedTextDrawsVerticallyOnThePreparedPage) {
  TrpReport rep;
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  TrpMemoView& flat = b.AddMemo(page, QRect(100, 100, 300, 300), {"ABCDEFGHIJ"});
  flat.Font.size = 14;
  TrpMemoView& turned = b.AddMemo(page, QRect(420, 100, 300, 300), {"ABCDEFGHIJ"});
  turned.Font.size = 14;
  turned.Alignment = rptaVertical;
  const QImage image = DrawVisiblePage(rep, page, {&flat, &turned});
  auto ink = [&](const QRect& area) { return InkBox(image, area); };
  QRect a = ink(QRect(101, 101, 298, 298)), c = ink(QRect(421, 101, 298, 298));
  ASSERT_FALSE(a.isEmpty());
  ASSERT_FALSE(c.isEmpty());
  EXPECT_GT(a.width(), 3 * a.height());
  EXPECT_GT(c.height(), 3 * c.width());
  // Running upward from the bottom edge, starting at the left.
  EXPECT_GT(c.bottom(), 380);
  EXPECT_LT(c.left(), 450);
  EXPECT_NEAR(c.height(), a.width(), 3);
}

TEST_F(DrawTest, AutoWidthFitsTheTextAndRightToLeftReadingTurnsTheParagraph) {
  TrpReport rep;
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  TrpMemoView& right = b.AddMemo(page, QRect(100, 100, 300, 40), {"ABC"});
  right.Alignment = rptaRight;
  right.FrameTyp = rpftLeft | rpftRight | rpftTop | rpftBottom;
  TrpMemoView& narrow = b.AddMemo(page, QRect(100, 200, 60, 100), {"ABCDEFGHIJKLMNOP"});
  TrpMemoView& rtl = b.AddMemo(page, QRect(100, 400, 200, 40), {"ABC!"});
  TrpMemoView& ltr = b.AddMemo(page, QRect(100, 500, 200, 40), {"!ABC"});
  right.Flags |= mfAutoWidth;
  narrow.Flags |= mfAutoWidth;
  rtl.Flags |= mfRTLReading;
  const QImage image = DrawVisiblePage(rep, page, {&right, &narrow, &rtl, &ltr});
  auto ink = [&](const QRect& area) { return InkBox(image, area); };
  int needed = static_cast<int>(TextWidth(right, "ABC")) + 2 * right.GapX;
  // The frame shrinks to the text and keeps its right edge.
  QRect frame = ink(QRect(90, 95, 320, 50));
  EXPECT_NEAR(frame.right(), 399, 2);
  EXPECT_NEAR(frame.width(), needed, 4);
  // A text wider than the box stays on one line.
  QRect line = ink(QRect(90, 195, 400, 110));
  EXPECT_NEAR(line.width(), TextWidth(narrow, "ABCDEFGHIJKLMNOP"), 4);
  EXPECT_LT(line.height(), right.FontPixelHeight() + 2);
  // "ABC!" read right to left shows as "!ABC".
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x)
      ASSERT_EQ(image.pixel(100 + x, 400 + y), image.pixel(100 + x, 500 + y)) << x << "," << y;
}

TEST_F(DrawTest, TextIsCutAtItsBoxOnlyWhereItReachesPast) {
  TrpReport rep;
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  // Too wide for its box on one line, too many lines for its height, and a text that fits.
  TrpMemoView& wide = b.AddMemo(page, QRect(100, 100, 60, 40), {"ABCDEFGHIJKLMNOPQRST"});
  wide.Flags &= ~mfWordWrap;
  TrpMemoView& tall = b.AddMemo(page, QRect(100, 200, 200, 20), {"A", "B", "C", "D", "E"});
  tall.Alignment = rptaMiddle;
  TrpMemoView& fits = b.AddMemo(page, QRect(100, 300, 200, 40), {"ABC"});
  const QImage image = DrawVisiblePage(rep, page, {&wide, &tall, &fits});
  auto ink = [&](const QRect& area) { return InkBox(image, area); };
  const QRect wideInk = ink(QRect(90, 90, 400, 60));
  ASSERT_FALSE(wideInk.isEmpty());
  EXPECT_LE(wideInk.right(), 159);
  EXPECT_GE(wideInk.right(), 150);  // cut at the box, not wrapped away
  const QRect tallInk = ink(QRect(90, 150, 300, 120));
  ASSERT_FALSE(tallInk.isEmpty());
  EXPECT_GE(tallInk.top(), 200);
  EXPECT_LE(tallInk.bottom(), 219);
  const QRect fitsInk = ink(QRect(90, 290, 300, 60));
  EXPECT_NEAR(fitsInk.width(), TextWidth(fits, "ABC"), 3);
}

// A justified line fills its box with the spacing between its words: it is drawn shaped with
// that spacing, not as it was measured to find it. The paragraph's last line stays as it is.
TEST_F(DrawTest, AJustifiedLineFillsItsBoxAndTheLastLineDoesNot) {
  TrpReport rep;
  TemplateBuilder b(rep);
  TrpPage& page = b.AddPage();
  TrpMemoView& memo = b.AddMemo(page, QRect(100, 100, 300, 60), {"AAA BBB CCC DDD EEE FFF GGG HHH III JJJ KKK LLL MMM NNN OOO PPP"});
  memo.Flags |= mfWordWrap;
  memo.Alignment = rptaRight | rptaCenter;
  const QImage image = DrawVisiblePage(rep, page, {&memo});
  const int row = memo.FontPixelHeight() + memo.LineSpacing;
  const QRect first = InkBox(image, QRect(95, 100 + memo.GapY, 310, row - 2));
  const QRect last = InkBox(image, QRect(95, 100 + memo.GapY + row, 310, row - 2));
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(last.isEmpty());
  EXPECT_NEAR(first.left(), 100 + memo.GapX, 2);
  EXPECT_NEAR(first.right(), 400 - memo.GapX, 3);
  EXPECT_LT(last.right(), 400 - memo.GapX - 20);
}

// Text objects share the fonts they ask for and the measures of their lines: each one still
// draws in its own font, centred by its own width and cut by its own ink, however the objects
// before it were set, and an object's letter spacing stays its own.
TEST_F(DrawTest, TextObjectsDrawInTheirOwnFontsWhateverWasDrawnBefore) {
  struct Variant {
    QString name;
    int size, style, spacing;
  };
  const Variant variants[] = {
      {"Arial", 10, 0, 0},  {"Arial", 10, fsBold, 0}, {"Arial", 10, fsItalic, 0},
      {"Arial", 14, 0, 0},  {"Arial", 10, 0, 3},      {"", 10, 0, 0},  // no name: the default font
  };
  auto draw = [&](const Variant& v) {
    TrpReport rep;
    TemplateBuilder b(rep);
    TrpPage& page = b.AddPage();
    // Lower than the line: whether the glyphs reach past the box decides the cut.
    TrpMemoView& memo = b.AddMemo(page, QRect(100, 100, 300, 14), {"ABCabc 书"});
    memo.Alignment = rptaCenter;
    memo.Font.name = v.name;
    memo.Font.size = v.size;
    memo.Font.style = v.style;
    memo.CharSpacing = v.spacing;
    return DrawVisiblePage(rep, page, {&memo});
  };
  QList<QImage> first;
  for (const Variant& v : variants) {
    first << draw(v);
    const QRect ink = InkBox(first.last(), first.last().rect());
    SCOPED_TRACE(v.size);
    EXPECT_NEAR(ink.center().x(), 250, 3);  // centred by its own width
    EXPECT_GE(ink.top(), 100);               // cut at the box by its own ink
    EXPECT_LE(ink.bottom(), 113);
  }
  for (int i = 1; i < 5; ++i) EXPECT_NE(first[i], first[0]) << "variant " << i;
  EXPECT_EQ(first[5], first[0]);
  for (int i = std::size(variants) - 1; i >= 0; --i) EXPECT_EQ(draw(variants[i]), first[i]) << "variant " << i;
}

// A line of digits and an ideograph taller than its box: the ideograph, last on the line,
// reaches lower than the digits and past the box, so the line is cut there.
TEST_F(DrawTest, IdeographsAndDigitsAreCutWhereTheirLowestCharacterReachesPast) {
  // Large type, where the ideograph reaches well below the digits.
  auto draw = [](int height) {
    TrpReport rep;
    TemplateBuilder b(rep);
    TrpPage& page = b.AddPage();
    TrpMemoView& m = b.AddMemo(page, QRect(100, 100, 400, height), {"12中"});
    m.Font.size = 60;
    return DrawVisiblePage(rep, page, {&m});
  };
  const QRect area(90, 90, 500, 400);
  // Uncut: how low the digits (at the left) and the ideograph (at the right) reach.
  const QImage tall = draw(300);
  const QRect whole = InkBox(tall, area);
  ASSERT_FALSE(whole.isEmpty());
  const int digits = InkBox(tall, QRect(whole.left(), area.top(), 30, area.height())).bottom();
  const int ideograph = InkBox(tall, QRect(whole.right() - 30, area.top(), 31, area.height())).bottom();
  ASSERT_GT(ideograph, digits + 3);
  // The box ends two rows below the digits' ink.
  const int cut = digits + 2;
  const QRect ink = InkBox(draw(cut - 100 + 1), area);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_LE(ink.bottom(), cut);
}

TEST_F(DrawTest, ADamagedTextRecordOfAPreparedPageDrawsWithinBounds) {
  // Sizes and places as a damaged prepared-report file may hold them; each page also holds a
  // sound text, which still shows.
  struct Case {
    const char* what;
    std::function<void(TrpMemoView&)> damage;
  } cases[] = {
      {"huge font", [](TrpMemoView& m) { m.Font.size = std::numeric_limits<int>::max(); }},
      {"negative font", [](TrpMemoView& m) { m.Font.size = std::numeric_limits<int>::min(); }},
      {"huge line spacing, many lines",
       [](TrpMemoView& m) {
         m.LineSpacing = std::numeric_limits<int>::max();
         m.Memo = QStringList(3000, "行");
       }},
      {"huge gaps, bottom aligned",
       [](TrpMemoView& m) {
         m.GapX = m.GapY = std::numeric_limits<int>::max();
         m.Alignment = rptaDown;
       }},
      {"huge char spacing, right aligned",
       [](TrpMemoView& m) {
         m.CharSpacing = std::numeric_limits<int>::max();
         m.Alignment = rptaRight;
       }},
      {"far place and size, middle", [](TrpMemoView& m) {
         m.SetGeometry(std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                       std::numeric_limits<int>::max());
         m.Alignment = rptaMiddle;
       }},
      {"turned, huge everything", [](TrpMemoView& m) {
         m.Alignment = rptaVertical | rptaMiddle;
         m.Font.size = std::numeric_limits<int>::max();
         m.LineSpacing = std::numeric_limits<int>::max();
         m.Memo = QStringList(100, "行");
       }},
      {"negative frame width, framed", [](TrpMemoView& m) {
         m.FrameWidth = std::numeric_limits<int>::min();
         m.FrameTyp = rpftLeft | rpftTop | rpftRight | rpftBottom;
       }},
      {"underlined, huge spacing", [](TrpMemoView& m) {
         m.Flags |= mfUnderlines;
         m.LineSpacing = std::numeric_limits<int>::min();
         m.Font.size = std::numeric_limits<int>::max();
       }},
  };
  for (const Case& c : cases) {
    TrpReport rep;
    TemplateBuilder b(rep);
    TrpPage& page = b.AddPage();
    TrpMemoView& sound = b.AddMemo(page, QRect(100, 100, 200, 100), {"书"});
    sound.FillColor = 0x0000FF;
    TrpMemoView& damaged = b.AddMemo(page, QRect(20, 300, 200, 100), {"损坏的文字", "第二行"});
    // The damage is in the page's stream, as a file read back would hold it.
    TrpEMFPages& pages = rep.PreparedPages();
    pages.AddPage(page, 0);
    pages.AppendObject(0, sound);
    pages.AppendObject(0, damaged);
    c.damage(*static_cast<TrpMemoView*>(pages.ObjectsToPage(0)->At(1)));
    pages.PageToObjects(0);
    pages.PageAt(0).PageObject.reset();
    pages.PageAt(0).PageVisible = true;
    QImage image(page.Geometry.DesignPageWidth, page.Geometry.DesignPageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      pages.DrawPage(0, p, image.rect());
      pages.DrawPage(0, p, image.rect(), true);
    }
    EXPECT_EQ(image.pixel(150, 180), qRgb(255, 0, 0)) << c.what;
    EngineMode = 0;
    ActivePage = nullptr;
  }
}
