// Expected patterns are written out by hand from the symbology rules: widths of each published
// character, then bars as '5'..'8' and spaces as '0'..'3'.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <set>

#include "report/barcode/Barcode.h"

using namespace report;

namespace {

QString Encode(int type, const QString& text, bool checksum = false, QString* after = nullptr) {
  TrpBarcode b;
  b.SetTyp(type);
  b.SetText(text);
  b.SetChecksum(checksum);
  QString pattern = b.EncodeBarPattern();
  if (after) *after = b.Text();
  return pattern;
}

int Modules(QChar e) { return e.unicode() >= '5' ? e.unicode() - '4' : e.unicode() - '0' + 1; }

}  // namespace

TEST(BarcodeTest, EanAndUpcPatterns) {
  QString text;
  // EAN-13 of 978711112345 with its check digit 3; first digit 9 gives the sets A B B A B A.
  EXPECT_EQ(Encode(bcCodeEAN13, "978711112345", true, &text),
            "505" "0706" "2515" "1525" "1615" "0616" "1615" "05050"
            "6160" "6061" "5350" "5071" "5170" "5350" "505");
  EXPECT_EQ(text, "9787111123453");
  // Without the check flag a 13-digit text is encoded as it is.
  EXPECT_EQ(Encode(bcCodeEAN13, "9787111123453"), Encode(bcCodeEAN13, "978711112345", true));

  // UPC-A: the computed check digit replaces the 12th; 11 digits get a leading zero first.
  Encode(bcCodeUPC_A, "036000291459", true, &text);
  EXPECT_EQ(text, "036000291452");
  Encode(bcCodeUPC_A, "36000291452", false, &text);
  EXPECT_EQ(text, "036000291452");

  // UPC-E 425261 stands for UPC-A 04210000526, check digit 4: sets B A B B A A.
  EXPECT_EQ(Encode(bcCodeUPC_E0, "4252619", true, &text),
            "505" "1705" "1516" "0715" "1606" "0508" "1615" "050505");
  EXPECT_EQ(text, "4252614");

  // Five-digit add-on 52495: check digit 1 picks B A B A A.
  EXPECT_EQ(Encode(bcCodeUPC_Supp5, "52495"),
            "506" "0715" "05" "1516" "05" "1705" "05" "2506" "05" "0625");
  // Two-digit add-on 34: 34 mod 4 = 2 picks B A.
  EXPECT_EQ(Encode(bcCodeUPC_Supp2, "34"), "506" "0535" "05" "0526");

  // EAN-8 stores its check digit too, so the text under the bars matches them.
  Encode(bcCodeEAN8, "9638507", true, &text);
  EXPECT_EQ(text, "96385074");
}

// What a symbology has no bars for is named, so no road prints bars of another value than the text.
// What a label's value becomes in the bars of each digits-only symbology: itself, padded, with the
// check digit the symbology needs or the template asks for; nothing when the bars cannot carry it.
TEST(BarcodeTest, ALabelsDigitsCarryItsOwnValueWithTheRightCheckDigit) {
  const struct {
    int type;
    bool check;
    const char* value;
    const char* digits;
  } cases[] = {
      {bcCodeEAN13, false, "12345", "0000000123457"},
      {bcCodeEAN13, true, " 12345 ", "0000000123457"},
      {bcCodeEAN13, false, "9787020002207", "9787020002207"},
      {bcCodeEAN13, true, "9787020002208", ""},  // a wrong check digit of its own
      {bcCodeEAN13, false, "12345678901234", ""},
      {bcCodeEAN13, false, "LS0001", ""},
      {bcCodeEAN13, false, "1.5", ""},
      {bcCodeEAN8, false, "1234567", "12345670"},
      {bcCodeUPC_A, false, "03600029145", "036000291452"},
      {bcCodeUPC_A, true, "036000291453", ""},
      {bcCodeUPC_E0, false, "425261", "4252614"},  // checked over the UPC-A number it stands for
      {bcCodeUPC_E0, false, "4252615", ""},
      {bcCodeUPC_Supp2, false, "5", "05"},
      {bcCodeUPC_Supp2, false, "123", ""},
      {bcCodeUPC_Supp5, true, "123", "00123"},  // its check lies in the bars' parity
      {bcCode_2_5_interleaved, false, "123", "0123"},
      {bcCode_2_5_interleaved, true, "12345", "123457"},
      {bcCode_2_5_industrial, true, "12345", "123457"},
      {bcCode_2_5_matrix, false, "123", "123"},
      {bcCode128C, false, "123", "0123"},
      {bcCodeEAN128C, true, "1234", "012348"},
      {bcCodePostNet, true, "12345", "123455"},
      {bcCodeMSI, true, "123", "123"},
      {bcCode39, false, "123", ""},  // not a digits-only symbology
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(BarcodeTypeName(c.type).toStdString() + " " + c.value);
    const QString digits = BarcodeLabelDigits(c.type, c.check, QString::fromUtf8(c.value));
    EXPECT_EQ(digits, QString::fromUtf8(c.digits));
    if (digits.isEmpty()) continue;
    // Encoded as they are: the generator pads and changes nothing more.
    QString after;
    Encode(c.type, digits, c.type == bcCodeUPC_Supp5 && c.check, &after);
    EXPECT_TRUE(after.startsWith(digits)) << after.toStdString();
  }
}

TEST(BarcodeTest, CharactersOutsideTheSymbologyAreNamedOnceEach) {
  const struct {
    int type;
    const char* text;
    const char* outside;
  } cases[] = {
      {bcCode39, "书12345", "书"},          {bcCode39, "ab007X", "ab"},       {bcCode39, "AB-12 $/+%.", ""},
      {bcCode39, "𠮷1𠮷", "𠮷"},            {bcCode39Extended, "ab007X", ""}, {bcCode39Extended, "é1", "é"},
      {bcCode93, "TEST93", ""},             {bcCode93, "A[", "["},            {bcCode93Extended, "a{", ""},
      {bcCode128A, "AB_", ""},              {bcCode128A, "ab", "ab"},         {bcCode128B, "ab~", ""},
      {bcCodeEAN128B, "书", "书"},          {bcCodeCodabar, "12-$A", ""},     {bcCodeCodabar, "E1", "E"},
      {bcCodeEAN13, "97871111a", "a"},      {bcCode128C, "1234", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BarcodeCharsOutside(c.type, QString::fromUtf8(c.text)), QString::fromUtf8(c.outside))
        << BarcodeTypeName(c.type).toStdString() << " " << c.text;
}

TEST(BarcodeTest, Code39AndCode93) {
  const QString star = "515060605", a = "605051506", one = "605150506", b = "506051506";
  // Lower case is not in the table and is skipped.
  EXPECT_EQ(Encode(bcCode39, "Ab1"), star + "0" + a + "0" + one + "0" + star);
  // Check character: A (10) + 1 (1) = 11 is B.
  EXPECT_EQ(Encode(bcCode39, "A1", true), star + "0" + a + "0" + one + "0" + b + "0" + star);
  // C O D E 3 9 add up to 75; 75 mod 43 = 32 is W.
  EXPECT_EQ(Encode(bcCode39, "CODE39", true), Encode(bcCode39, "CODE39W"));
  EXPECT_TRUE(Encode(bcCode39, "CODE39", true).endsWith("616050505" "0" + star));
  // The extended set writes lower case as +letter.
  EXPECT_EQ(Encode(bcCode39Extended, "a"), Encode(bcCode39, "+A"));

  auto code93 = [](QStringList widths) {
    QString all = "111141" + widths.join("") + "1111411", out;
    for (int i = 0; i < all.size(); ++i) out += QChar((i % 2 ? '0' : '5') + all[i].digitValue() - 1);
    return out;
  };
  // TEST93 has the check characters + and 6.
  EXPECT_EQ(Encode(bcCode93, "TEST93"),
            code93({"211221", "221211", "211122", "211221", "141111", "111411", "113121", "121311"}));
  // 21 digits 1: C weights run 1..20 then 1 (C = 211 mod 47 = 23, N), K weights 2..15 then
  // 1..7 (K = 147 + 211 = 358 mod 47 = 29, T).
  QStringList ones(21, "111213");
  EXPECT_EQ(Encode(bcCode93, QString(21, '1')), code93(ones + QStringList{"111321", "211221"}));
  // Extended: lower case through the (+) shift.
  EXPECT_EQ(Encode(bcCode93Extended, "a"), Encode(bcCode93, "}A"));
  try {
    Encode(bcCode93, "ab");
    FAIL();
  } catch (const BarcodeError& e) {
    EXPECT_STREQ(e.what(), "TrpBarcode:Code93 bad Data <ab>");
  }
}

TEST(BarcodeTest, Code128) {
  // B "AB,": values 33 34 12, check (104 + 33 + 68 + 36) mod 103 = 35.
  EXPECT_EQ(Encode(bcCode128B, "AB,"),
            "605153" "505262" "525062" "506171" "525260" "6270506");
  // C "123" is encoded as 01 23; check (105 + 1 + 46) mod 103 = 49.
  EXPECT_EQ(Encode(bcCode128C, "123"), "605171" "616061" "706070" "605270" "6270506");
  // A has no lower case: a is encoded as the blank.
  EXPECT_EQ(Encode(bcCode128A, "a"), Encode(bcCode128A, " "));

  // EAN-128 with the check flag encodes the digit but leaves Text alone, so measuring and
  // painting (two encodings) give the same bars.
  TrpBarcode b;
  b.SetTyp(bcCodeEAN128C);
  b.SetText("1234");
  b.SetChecksum(true);
  QString first = b.EncodeBarPattern();
  EXPECT_EQ(b.EncodeBarPattern(), first);
  EXPECT_EQ(b.Text(), "1234");
  // Start C, FNC1, 01 23 48 (12348 gets a leading zero), check, stop.
  EXPECT_EQ(first.size(), 6 * 6 + 7);
}

TEST(BarcodeTest, PublishedTablesAreConsistent) {
  // Every Code 128 character is 11 modules with an even bar count; a typo breaks either rule.
  std::set<QString> seen;
  for (int v = 0; v < 100; ++v) {
    TrpBarcode b;
    b.SetTyp(bcCode128C);
    b.SetText(QString("%1").arg(v, 2, 10, QChar('0')));
    QString pattern = b.EncodeBarPattern();
    QString value = pattern.mid(6, 6);
    int modules = 0, bars = 0;
    for (int i = 0; i < 6; ++i) {
      int w = value[i].unicode() >= '5' ? value[i].unicode() - '4' : value[i].unicode() - '0' + 1;
      modules += w;
      if (i % 2 == 0) bars += w;
    }
    EXPECT_EQ(modules, 11) << v;
    EXPECT_EQ(bars % 2, 0) << v;
    EXPECT_TRUE(seen.insert(value).second) << v;
  }
  // EAN characters are 7 modules; set A has an odd number of bar modules, set C an even one.
  for (int d = 0; d <= 9; ++d) {
    QString p = Encode(bcCodeEAN8, QString(8, QChar('0' + d)));
    for (int half = 0; half < 2; ++half) {
      QString c = p.mid(half ? 36 : 3, 4);
      int modules = 0, bars = 0;
      for (QChar e : c) {
        modules += Modules(e);
        if (e.unicode() >= '5') bars += Modules(e);
      }
      EXPECT_EQ(modules, 7) << d;
      EXPECT_EQ(bars % 2, half ? 0 : 1) << d;
    }
  }
  // Code 93 characters are 9 modules each and all different.
  const QString chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
  std::set<QString> seen93;
  for (QChar c : chars) {
    TrpBarcode b;
    b.SetTyp(bcCode93);
    b.SetText(QString(c));
    b.SetModul(1);
    QString p = b.EncodeBarPattern().mid(6, 6);
    int modules = 0;
    for (QChar e : p) modules += e.unicode() >= '5' ? e.unicode() - '4' : e.unicode() - '0' + 1;
    EXPECT_EQ(modules, 9) << c.toLatin1();
    EXPECT_TRUE(seen93.insert(p).second) << c.toLatin1();
  }
}

TEST(BarcodeTest, OtherSymbologies) {
  QString text;
  // 2 of 5 interleaved drops an odd last digit: 12345 encodes 12 34.
  EXPECT_EQ(Encode(bcCode_2_5_interleaved, "12345", false, &text),
            "5050" "6051505061" "6060515051" "605");
  EXPECT_EQ(text, "12345");
  EXPECT_EQ(Encode(bcCode_2_5_industrial, "1"), "606050" "6050505060" "605060");
  EXPECT_EQ(Encode(bcCode_2_5_matrix, "1"), "705050" "605060" "70505");
  // MSI 1234: odd digits 2 4 -> 24 x 2 = 48, 4 + 8 + 3 + 1 = 16, check 4.
  EXPECT_EQ(CheckSumMsi("1234"), 4);
  EXPECT_EQ(Encode(bcCodeMSI, "1"), "60" "51515160" "60515151" "515");  // 1, check 8
  EXPECT_EQ(Encode(bcCodePostNet, "1"), "51" "A1A1A15151" "5");
  EXPECT_EQ(Encode(bcCodeCodabar, "1x2"), "5061515" "0" "5050615" "0" "5051506" "0" "5151506");

  // Digits-only types trim and refuse anything else.
  Encode(bcCodeEAN8, " 1234567 ", false, &text);
  EXPECT_EQ(text, "01234567");
  for (int type : {bcCodeEAN13, bcCodeMSI, bcCodeEAN128C, bcCode_2_5_interleaved}) {
    try {
      Encode(type, "12.5");
      FAIL() << type;
    } catch (const BarcodeError& e) {
      EXPECT_STREQ(e.what(), "Barcode must be numeric");
    }
  }
  TrpBarcode b;
  b.SetTyp(bcCodeEAN13);
  b.SetCheckSumMethod(csmNone);
  b.SetChecksum(true);
  EXPECT_THROW(b.EncodeBarPattern(), BarcodeError);  // 12 digits, no digit added
  b.SetTyp(30);
  EXPECT_THROW(b.EncodeBarPattern(), BarcodeError);
}

TEST(BarcodeTest, ModulesRatioAndWidth) {
  TrpBarcode b;
  int changes = 0;
  b.OnChange = [&] { ++changes; };
  b.SetText("978711112345");
  b.SetChecksum(true);
  EXPECT_EQ(b.Width(), 95);
  b.SetModul(2);
  EXPECT_EQ(b.Width(), 190);
  changes = 0;
  b.SetModul(0);
  b.SetModul(50);
  EXPECT_EQ(b.Modul(), 2);
  EXPECT_EQ(changes, 0);
  b.SetWidth(95);
  EXPECT_EQ(b.Modul(), 1);

  b.SetTyp(bcCode39);
  b.SetRatio(5);
  changes = 0;
  b.Width();
  EXPECT_EQ(b.Ratio(), 3);
  EXPECT_EQ(changes, 1);
  // Ratio 2.5 with Modul 1: wide 2 (2.5 rounds to even), w3 3, w4 4.
  b.SetRatio(2.5);
  b.SetTyp(bcCode_2_5_industrial);
  b.SetText("");
  EXPECT_EQ(b.Width(), 2 + 1 + 2 + 1 + 1 + 1 + 2 + 1 + 1 + 1 + 2 + 1);
}

namespace {

// Paints on gray so spaces (white) and untouched pixels differ.
QImage Paint(TrpBarcode& b, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::gray);
  QPainter p(&image);
  b.PaintBarcode(p);
  return image;
}

}  // namespace

TEST(BarcodeTest, PaintsModulesAndRotates) {
  TrpBarcode b;
  b.SetText("9787111123453");
  b.SetHeight(20);
  QImage image = Paint(b, {120, 40});
  QString pattern = b.EncodeBarPattern();
  // Each module is one column; bars black, spaces white, rows 0 to Height.
  int x = 0;
  for (QChar e : pattern) {
    int w = e.unicode() >= '5' ? e.unicode() - '4' : e.unicode() - '0' + 1;
    QRgb want = e.unicode() >= '5' ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    for (int i = 0; i < w; ++i, ++x) {
      EXPECT_EQ(image.pixel(x, 0), want) << x;
      EXPECT_EQ(image.pixel(x, 20), want) << x;
      EXPECT_EQ(image.pixel(x, 21), QColor(Qt::gray).rgb()) << x;
    }
  }
  EXPECT_EQ(x, 95);
  EXPECT_EQ(image.pixel(95, 5), QColor(Qt::gray).rgb());

  // At 90 degrees the bars lie across, the pattern starts at the bottom edge, and the box is
  // Height to the right and the width below Top.
  b.SetAngle(90);
  b.SetLeft(5);
  b.SetTop(3);
  image = Paint(b, {60, 120});
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int xx = 0; xx < image.width(); ++xx)
      if (image.pixel(xx, y) != QColor(Qt::gray).rgb()) box |= QRect(xx, y, 1, 1);
  EXPECT_EQ(box, QRect(5, 4, 21, 95));
  EXPECT_EQ(image.pixel(10, 3 + 95), qRgb(0, 0, 0));        // first bar
  EXPECT_EQ(image.pixel(10, 3 + 94), qRgb(255, 255, 255));  // then a space
  EXPECT_EQ(image.pixel(10, 3 + 93), qRgb(0, 0, 0));

  // At 180 degrees it is turned over in place: the first bar is on the right.
  b.SetAngle(180);
  b.SetLeft(0);
  b.SetTop(0);
  image = Paint(b, {120, 40});
  EXPECT_EQ(image.pixel(95, 10), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(94, 10), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(1, 10), qRgb(0, 0, 0));  // last bar of the end guard
  EXPECT_EQ(image.pixel(2, 10), qRgb(255, 255, 255));
}
