#include "report/barcode/Barcode.h"

#include <QPainter>
#include <QPaintEngine>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace report {

namespace {

struct TypeInfo {
  const char* name;
  bool digitsOnly;
};

constexpr TypeInfo kTypes[kBarcodeTypeCount] = {
    {"2_5_interleaved", true}, {"2_5_industrial", true}, {"2_5_matrix", true},
    {"Code39", false},         {"Code39 Extended", false}, {"Code128A", false},
    {"Code128B", false},       {"Code128C", true},       {"Code93", false},
    {"Code93 Extended", false}, {"MSI", true},           {"PostNet", true},
    {"Codebar", false},        {"EAN8", true},           {"EAN13", true},
    {"UPC_A", true},           {"UPC_E0", true},         {"UPC_E1", true},
    {"UPC Supp2", true},       {"UPC Supp5", true},      {"EAN128A", false},
    {"EAN128B", false},        {"EAN128C", true}};

// Which of the five elements are wide, for the digits 0 to 9.
constexpr const char* kTwoOfFive[10] = {"00110", "10001", "01001", "11000", "00101",
                                        "10100", "01100", "00011", "10010", "01010"};

// Code 39 characters in value order (0 to 42); '*' is start and stop.
constexpr const char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// Bar/space widths of the Code 128 values 0 to 106 (106 is the stop with its final bar).
constexpr const char* kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// Code 93 symbols in value order; [ ] { } are the shifts ($) (%) (/) (+).
constexpr const char kCode93Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%[]{}";
constexpr const char* kCode93[47] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211",
    "141111", "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212",
    "112311", "122112", "132111", "111123", "111222", "111321", "121122", "131121", "212112",
    "212211", "211122", "211221", "221121", "222111", "112122", "112221", "122121", "123111",
    "121131", "311112", "311211", "321111", "112131", "113121", "211131", "121221", "312111",
    "311121", "122211"};

// Codabar: seven elements (bar first), '1' wide.
constexpr const char kCodabarChars[] = "0123456789-$:/.+ABCD";
constexpr const char* kCodabar[20] = {
    "0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001",
    "0100100", "0110000", "1001000", "0001100", "0011000", "1000101", "1010001",
    "1010100", "0010101", "0011010", "0101001", "0001011", "0001110"};

// PostNet bars of each digit, '1' full height.
constexpr const char* kPostNet[10] = {"11000", "00011", "00101", "00110", "01001",
                                      "01010", "01100", "10001", "10010", "10100"};

// EAN/UPC character sets in the pattern alphabet: A odd parity (left), C right half;
// B (even parity) is C reversed.
constexpr const char* kEanA[10] = {"2605", "1615", "1516", "0805", "0526",
                                   "0625", "0508", "0706", "0607", "2506"};
constexpr const char* kEanC[10] = {"7150", "6160", "6061", "5350", "5071",
                                   "5170", "5053", "5251", "5152", "7051"};
// Sets of digits 2 to 7 by the first digit of an EAN-13.
constexpr const char* kEan13Parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                          "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// UPC-E number system 0 by check digit; the 5-digit add-on uses the same rows without the
// first column.
constexpr const char* kUpcEParity[10] = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                                         "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};

int Digit(QChar c) { return c.isDigit() ? c.digitValue() : 0; }

QString EanChar(QChar set, QChar digit) {
  int d = Digit(digit);
  if (set == 'A') return QString::fromLatin1(kEanA[d]);
  QString c = QString::fromLatin1(kEanC[d]);
  if (set == 'C') return c;
  std::reverse(c.begin(), c.end());
  return c;
}

// Width digits 1..4, alternately bar and space starting with a bar, into the pattern alphabet.
QString WidthsToPattern(const QString& widths) {
  QString out;
  out.reserve(widths.size());
  for (int i = 0; i < widths.size(); ++i) {
    int w = widths[i].digitValue();
    out += QChar((i % 2 == 0 ? '5' : '0') + w - 1);
  }
  return out;
}

// Appends the nine elements of a character: straight into the code's pattern, which is sized
// once, instead of a string of its own grown element by element.
void AppendCode39Pattern(QString& out, int value) {
  // Bars follow the 2-of-5 rows shifted by one per group; the group sets the wide space.
  static const char* const kSpaces[] = {"0100", "0010", "0001", "1000"};
  static const char* const kWideSpaces[] = {"1110", "1101", "1011", "0111"};
  const char* bars;
  const char* spaces;
  if (value >= 39 && value <= 42) {  // $ / + %
    bars = "00000";
    spaces = kWideSpaces[value - 39];
  } else {
    int group = value < 0 ? 3 : value / 10;  // value -1 is '*'
    int row = value < 0 ? 0 : (value % 10 + (group == 0 ? 0 : 1)) % 10;
    bars = kTwoOfFive[row];
    spaces = kSpaces[group];
  }
  for (int i = 0; i < 5; ++i) {
    out += QLatin1Char(bars[i] == '1' ? '6' : '5');
    if (i < 4) out += QLatin1Char(spaces[i] == '1' ? '1' : '0');
  }
}

// Full-ASCII pair of a character below 128, written with the given shift characters
// ($ % / + for Code 39, [ ] { } for Code 93).
QString FullAscii(int c, const char shifts[4]) {
  QChar dollar(shifts[0]), percent(shifts[1]), slash(shifts[2]), plus(shifts[3]);
  auto pair = [](QChar shift, int letter) { return QString(shift) + QChar(letter); };
  if (c == 0) return pair(percent, 'U');
  if (c <= 26) return pair(dollar, 'A' + c - 1);
  if (c <= 31) return pair(percent, 'A' + c - 27);
  if (c == 32) return " ";
  if (c <= 47) return pair(slash, 'A' + c - 33);  // ! to / ; - and . as /M and /N
  if (c <= 57) return QString(QChar(c));
  if (c == 58) return pair(slash, 'Z');
  if (c <= 63) return pair(percent, 'F' + c - 59);
  if (c == 64) return pair(percent, 'V');
  if (c <= 90) return QString(QChar(c));
  if (c <= 95) return pair(percent, 'K' + c - 91);
  if (c == 96) return pair(percent, 'W');
  if (c <= 122) return pair(plus, 'A' + c - 97);
  return pair(percent, 'P' + c - 123);
}

QString FitText(const QString& text, int n) {
  if (text.size() > n) return text.left(n);
  return QString(n - text.size(), '0') + text;
}

// The 10 digits of the UPC-A number a 6-digit UPC-E body stands for (without number system
// and check digit).
QString ExpandUpcE(const QString& d) {
  switch (Digit(d[5])) {
    case 0: case 1: case 2: return d.left(2) + d[5] + "0000" + d.mid(2, 3);
    case 3: return d.left(3) + "00000" + d.mid(3, 2);
    case 4: return d.left(4) + "00000" + d[4];
    default: return d.left(5) + "0000" + d[5];
  }
}

}  // namespace

QString BarcodeTypeName(int type) {
  return type >= 0 && type < kBarcodeTypeCount ? QString::fromLatin1(kTypes[type].name) : QString();
}

bool BarcodeDigitsOnly(int type) {
  return type >= 0 && type < kBarcodeTypeCount && kTypes[type].digitsOnly;
}

QString BarcodeCharsOutside(int type, const QString& text) {
  auto inTable = [](const char* table, char32_t c) {
    return c != 0 && c < 128 && std::strchr(table, static_cast<char>(c)) != nullptr;
  };
  auto encodes = [&](char32_t c) {
    switch (type) {
      case bcCode39: return inTable(kCode39Chars, c);
      case bcCode93: return inTable(kCode93Chars, c) && !inTable("[]{}", c);  // the shifts are no data
      case bcCode39Extended: case bcCode93Extended: return c < 128;
      case bcCode128A: case bcCodeEAN128A: return c >= 32 && c <= 95;
      case bcCode128B: case bcCodeEAN128B: return c >= 32 && c <= 126;
      case bcCodeCodabar: return inTable(kCodabarChars, c);
      default: return !BarcodeDigitsOnly(type) || (c >= '0' && c <= '9');
    }
  };
  // By code points: a character beyond the basic plane is named whole, never as two halves.
  QList<char32_t> outside;
  for (char32_t c : text.toUcs4())
    if (!encodes(c) && !outside.contains(c)) outside << c;
  return QString::fromUcs4(outside.constData(), outside.size());
}

QString BarcodeLabelDigits(int type, bool check, const QString& value) {
  const QString digits = value.trimmed();
  if (!BarcodeDigitsOnly(type) || digits.isEmpty()) return {};
  for (QChar c : digits)
    if (c < u'0' || c > u'9') return {};
  // A body of `bodyLength` digits and the check digit `checkOf` computes: a shorter value is
  // padded, a whole one must carry the right check digit already.
  auto withCheck = [&](int bodyLength, auto checkOf) -> QString {
    if (digits.size() <= bodyLength) {
      const QString body = FitText(digits, bodyLength);
      return body + QString::number(checkOf(body));
    }
    if (digits.size() == bodyLength + 1 && digits.right(1) == QString::number(checkOf(digits.left(bodyLength))))
      return digits;
    return {};
  };
  auto fitted = [&](int length) { return digits.size() <= length ? FitText(digits, length) : QString(); };
  auto even = [](const QString& d) { return d.size() % 2 == 1 ? QStringLiteral("0") + d : d; };
  const int held = BarcodeDigitsHeld(type);
  switch (type) {
    case bcCodeEAN13: case bcCodeEAN8: case bcCodeUPC_A: return withCheck(held - 1, CheckSumModulo10);
    case bcCodeUPC_E0: case bcCodeUPC_E1: {
      const QString system = type == bcCodeUPC_E1 ? QStringLiteral("1") : QStringLiteral("0");
      return withCheck(held - 1, [&](const QString& body) { return CheckSumModulo10(system + ExpandUpcE(body)); });
    }
    case bcCodeUPC_Supp2: case bcCodeUPC_Supp5: return fitted(held);
    case bcCode_2_5_interleaved: return even(check ? digits + QString::number(CheckSumModulo10(digits)) : digits);
    case bcCode_2_5_industrial: case bcCode_2_5_matrix:
      return check ? digits + QString::number(CheckSumModulo10(digits)) : digits;
    case bcCode128C: return even(digits);
    case bcCodeEAN128C: return even(check ? digits + QString::number(CheckSumModulo10(digits)) : digits);
    case bcCodePostNet: {
      if (!check) return digits;
      int sum = 0;
      for (QChar c : digits) sum += Digit(c);
      return digits + QString::number((10 - sum % 10) % 10);
    }
    default: return digits;  // MSI: its check digit is always in the bars
  }
}

int BarcodeDigitsHeld(int type) {
  switch (type) {
    case bcCodeEAN13: return 13;
    case bcCodeEAN8: return 8;
    case bcCodeUPC_A: return 12;
    case bcCodeUPC_E0: case bcCodeUPC_E1: return 7;
    case bcCodeUPC_Supp2: return 2;
    case bcCodeUPC_Supp5: return 5;
    default: return 0;
  }
}

BarcodeMiss BarcodeLabelMiss(int type, const QString& value) {
  BarcodeMiss miss;
  const bool digitsOnly = BarcodeDigitsOnly(type);
  const QString data = digitsOnly ? value.trimmed() : value;
  miss.chars = BarcodeCharsOutside(type, data);
  if (!miss.chars.isEmpty()) {
    miss.kind = BarcodeMiss::Characters;
    return miss;
  }
  if (!digitsOnly || data.isEmpty() || !BarcodeLabelDigits(type, false, data).isEmpty()) return miss;
  miss.held = BarcodeDigitsHeld(type);
  if (data.size() > miss.held) {
    miss.kind = BarcodeMiss::Length;
  } else {
    miss.kind = BarcodeMiss::CheckDigit;
    miss.checkDigit = BarcodeLabelDigits(type, false, data.left(miss.held - 1)).right(1).toInt();
  }
  return miss;
}

int CheckSumModulo10(const QString& digits) {
  int sum = 0, weight = 3;
  for (int i = digits.size() - 1; i >= 0; --i) {
    sum += Digit(digits[i]) * weight;
    weight = 4 - weight;
  }
  return (10 - sum % 10) % 10;
}

int CheckSumAddOn(const QString& digits) {
  int sum = 0, weight = 3;
  for (int i = digits.size() - 1; i >= 0; --i) {
    sum += Digit(digits[i]) * weight;
    weight = 12 - weight;
  }
  return sum % 10;
}

int CheckSumMsi(const QString& digits) {
  // The odd-position digits (from the right) as one number, doubled digit by digit so any
  // length works.
  QString odd;
  int sum = 0;
  for (int i = digits.size() - 1, pos = 1; i >= 0; --i, ++pos) {
    if (pos % 2 == 1) odd.prepend(digits[i]);
    else sum += Digit(digits[i]);
  }
  int carry = 0;
  for (int i = odd.size() - 1; i >= 0; --i) {
    int v = Digit(odd[i]) * 2 + carry;
    sum += v % 10;
    carry = v / 10;
  }
  sum += carry;
  return (10 - sum % 10) % 10;
}

void TrpBarcode::NotifyChange() {
  if (OnChange) OnChange();
}

void TrpBarcode::SetHeight(int v) {
  if (v == height_) return;
  height_ = v;
  NotifyChange();
}

void TrpBarcode::SetText(const QString& v) {
  if (v == text_) return;
  text_ = v;
  NotifyChange();
}

void TrpBarcode::SetTop(int v) {
  if (v == top_) return;
  top_ = v;
  NotifyChange();
}

void TrpBarcode::SetLeft(int v) {
  if (v == left_) return;
  left_ = v;
  NotifyChange();
}

void TrpBarcode::SetModul(int v) {
  if (v < 1 || v > 49) return;
  modul_ = v;
  NotifyChange();
}

void TrpBarcode::SetRatio(double v) {
  if (v == ratio_) return;
  ratio_ = v;
  NotifyChange();
}

void TrpBarcode::SetTyp(int v) {
  if (v == typ_) return;
  typ_ = v;
  NotifyChange();
}

void TrpBarcode::SetChecksum(bool v) {
  if (v == checksum_) return;
  checksum_ = v;
  NotifyChange();
}

void TrpBarcode::SetAngle(double v) {
  if (v == angle_) return;
  angle_ = v;
  NotifyChange();
}

void TrpBarcode::MakeModules() {
  auto clamp = [this](double lo, double hi) {
    if (ratio_ < lo) SetRatio(lo);
    else if (ratio_ > hi) SetRatio(hi);
  };
  if (typ_ == bcCode_2_5_matrix) clamp(2.25, 3);
  else if (typ_ == bcCode_2_5_interleaved || typ_ == bcCode_2_5_industrial || typ_ == bcCode39 ||
           typ_ == bcCode39Extended || (typ_ >= bcCodeCodabar && typ_ <= bcCodeUPC_Supp5))
    clamp(2, 3);
  modules_[0] = modul_;
  modules_[1] = static_cast<int>(std::nearbyint(modul_ * ratio_));  // halves to even
  modules_[2] = modules_[1] * 3 / 2;
  modules_[3] = modules_[1] * 2;
}

int TrpBarcode::ElementWidth(QChar c, int* kind) const {
  char ch = c.toLatin1();
  if (ch >= '0' && ch <= '3') {
    *kind = 0;
    return modules_[ch - '0'];
  }
  if (ch >= '5' && ch <= '8') {
    *kind = 1;
    return modules_[ch - '5'];
  }
  if (ch >= 'A' && ch <= 'D') {
    *kind = 2;
    return modules_[ch - 'A'];
  }
  throw BarcodeError(QString("%1: internal Error").arg(ClassName()).toStdString());
}

QString TrpBarcode::DoCheckSum(const QString& digits) const {
  if (checkSumMethod_ == csmNone) return digits;
  return digits + QString::number(CheckSumModulo10(digits));
}

int TrpBarcode::Width() { return PatternWidth(EncodeBarPattern()); }

int TrpBarcode::PatternWidth(const QString& pattern) const {
  int total = 0, kind = 0;
  for (QChar c : pattern) total += ElementWidth(c, &kind);
  return total;
}

void TrpBarcode::SetWidth(int v) {
  int current = Width();
  if (current > 0) SetModul(v * modul_ / current);
}

QString TrpBarcode::EncodeBarPattern() {
  MakeModules();
  if (BarcodeDigitsOnly(typ_)) {
    SetText(text_.trimmed());
    for (QChar c : text_)
      if (c < '0' || c > '9') throw BarcodeError("Barcode must be numeric");
  }
  switch (static_cast<TrpBarcodeType>(typ_)) {
    case bcCode_2_5_interleaved: return Code_2_5_interleaved();
    case bcCode_2_5_industrial: return Code_2_5_industrial();
    case bcCode_2_5_matrix: return Code_2_5_matrix();
    case bcCode39: return Code_39(text_);
    case bcCode39Extended: return Code_39Extended();
    case bcCode128A: case bcCode128B: case bcCode128C:
    case bcCodeEAN128A: case bcCodeEAN128B: case bcCodeEAN128C: return Code_128();
    case bcCode93: return Code_93(text_);
    case bcCode93Extended: return Code_93Extended();
    case bcCodeMSI: return Code_MSI();
    case bcCodePostNet: return Code_PostNet();
    case bcCodeCodabar: return Code_Codabar();
    case bcCodeEAN8: return Code_EAN8();
    case bcCodeEAN13: return Code_EAN13();
    case bcCodeUPC_A: return Code_UPC_A();
    case bcCodeUPC_E0: return Code_UPC_E(false);
    case bcCodeUPC_E1: return Code_UPC_E(true);
    case bcCodeUPC_Supp2: return Code_Supp2();
    case bcCodeUPC_Supp5: return Code_Supp5();
    default: throw BarcodeError(QString("%1: wrong BarcodeType").arg(ClassName()).toStdString());
  }
}

QString TrpBarcode::Code_2_5_interleaved() const {
  QString out = "5050";
  for (int i = 0; i + 1 < text_.size(); i += 2) {
    const char* first = kTwoOfFive[Digit(text_[i])];
    const char* second = kTwoOfFive[Digit(text_[i + 1])];
    for (int e = 0; e < 5; ++e) {
      out += first[e] == '1' ? '6' : '5';
      out += second[e] == '1' ? '1' : '0';
    }
  }
  return out + "605";
}

QString TrpBarcode::Code_2_5_industrial() const {
  QString out = "606050";
  for (QChar c : text_)
    for (int e = 0; e < 5; ++e) out += kTwoOfFive[Digit(c)][e] == '1' ? "60" : "50";
  return out + "605060";
}

QString TrpBarcode::Code_2_5_matrix() const {
  QString out = "705050";
  for (QChar c : text_) {
    for (int e = 0; e < 5; ++e) {
      bool wide = kTwoOfFive[Digit(c)][e] == '1';
      out += e % 2 == 0 ? (wide ? '6' : '5') : (wide ? '1' : '0');
    }
    out += '0';
  }
  return out + "70505";
}

QString TrpBarcode::Code_39(const QString& text) const {
  QString out;
  // Ten elements a character (its nine and the gap), the two '*' and the check character.
  out.reserve((text.size() + 3) * 10);
  AppendCode39Pattern(out, -1);
  out += QLatin1Char('0');
  int sum = 0;
  for (QChar c : text) {
    const char* at = c.unicode() < 128 && c.unicode() != 0 ? std::strchr(kCode39Chars, c.toLatin1()) : nullptr;
    if (!at) continue;  // not in the table (lower case, '*'): skipped
    int value = static_cast<int>(at - kCode39Chars);
    sum += value;
    AppendCode39Pattern(out, value);
    out += QLatin1Char('0');
  }
  if (checksum_) {
    AppendCode39Pattern(out, sum % 43);
    out += QLatin1Char('0');
  }
  AppendCode39Pattern(out, -1);
  return out;
}

QString TrpBarcode::Code_39Extended() {
  static const char kShifts[4] = {'$', '%', '/', '+'};
  QString mapped;
  for (QChar c : text_)
    if (c.unicode() < 128) mapped += FullAscii(c.unicode(), kShifts);
  return Code_39(mapped);
}

QString TrpBarcode::Code_128() {
  bool ean = typ_ >= bcCodeEAN128A;
  int variant = ean ? typ_ - bcCodeEAN128A : typ_ - bcCode128A;  // 0 A, 1 B, 2 C
  if (variant < 0 || variant > 2)
    throw BarcodeError(QString("%1: wrong BarcodeType in Code_128").arg(ClassName()).toStdString());
  int start = 103 + variant;
  QString widths = kCode128[start];
  int sum = start, weight = 1;
  auto put = [&](int value) {
    widths += kCode128[value];
    sum += value * weight;
    ++weight;
  };
  QString text = text_;
  if (ean) {
    put(102);  // FNC1
    // The check digit goes into the symbol only: stored in Text it would be added again at
    // every encoding (measuring and painting encode twice).
    if (checksum_) text += QString::number(CheckSumModulo10(text));
  }
  if (variant == 2) {
    if (text.size() % 2 == 1) text.prepend('0');
    for (int i = 0; i < text.size(); i += 2) {
      bool ok = false;
      int value = text.mid(i, 2).toInt(&ok);
      put(ok && value >= 0 ? value : 0);
    }
  } else {
    int last = variant == 0 ? 95 : 126;
    for (QChar c : text) {
      int code = c.unicode();
      put(code >= 32 && code <= last ? code - 32 : 0);
    }
  }
  widths += kCode128[sum % 103];
  widths += kCode128[106];
  return WidthsToPattern(widths);
}

QString TrpBarcode::Code_93(const QString& text) const {
  QString widths = "111141";
  std::vector<int> values;
  for (QChar c : text) {
    const char* at = c.unicode() < 128 && c.unicode() != 0 ? std::strchr(kCode93Chars, c.toLatin1()) : nullptr;
    if (!at)
      throw BarcodeError(QString("%1:Code93 bad Data <%2>").arg(ClassName(), text).toStdString());
    values.push_back(static_cast<int>(at - kCode93Chars));
    widths += kCode93[values.back()];
  }
  int c = 0, k = 0, cw = 1, kw = 2;
  for (auto it = values.rbegin(); it != values.rend(); ++it) {
    c += *it * cw;
    k += *it * kw;
    if (++cw > 20) cw = 1;
    if (++kw > 15) kw = 1;
  }
  k += c;
  widths += kCode93[c % 47];
  widths += kCode93[k % 47];
  widths += "1111411";
  return WidthsToPattern(widths);
}

QString TrpBarcode::Code_93Extended() {
  static const char kShifts[4] = {'[', ']', '{', '}'};
  QString mapped;
  for (QChar c : text_) {
    int code = c.unicode();
    if (code < 128) mapped += FullAscii(code, kShifts);
  }
  return Code_93(mapped);
}

QString TrpBarcode::Code_MSI() const {
  QString out = "60";
  QString digits = text_ + QString::number(CheckSumMsi(text_));
  for (QChar c : digits) {
    int d = Digit(c);
    for (int bit = 3; bit >= 0; --bit) out += (d >> bit) & 1 ? "60" : "51";
  }
  return out + "515";
}

QString TrpBarcode::Code_PostNet() const {
  QString out = "51";
  for (QChar c : text_)
    for (int e = 0; e < 5; ++e) out += kPostNet[Digit(c)][e] == '1' ? "51" : "A1";
  return out + "5";
}

QString TrpBarcode::Code_Codabar() const {
  auto pattern = [](int index) {
    QString out;
    for (int e = 0; e < 7; ++e) {
      bool wide = kCodabar[index][e] == '1';
      out += e % 2 == 0 ? (wide ? '6' : '5') : (wide ? '1' : '0');
    }
    return out;
  };
  QString out = pattern(16) + "0";
  for (QChar c : text_) {
    const char* at = c.unicode() < 128 && c.unicode() != 0 ? std::strchr(kCodabarChars, c.toLatin1()) : nullptr;
    if (at) out += pattern(static_cast<int>(at - kCodabarChars)) + "0";  // others have no pattern
  }
  return out + pattern(17);
}

QString TrpBarcode::Code_EAN8() {
  QString text = checksum_ ? DoCheckSum(FitText(text_, 7)) : FitText(text_, 8);
  if (text.size() != 8) throw BarcodeError("Invalid Text len (EAN8)");
  // Stored like EAN-13, so the text printed under the bars shows the check digit they hold.
  SetText(text);
  QString out = "505";
  for (int i = 0; i < 4; ++i) out += EanChar('A', text[i]);
  out += "05050";
  for (int i = 4; i < 8; ++i) out += EanChar('C', text[i]);
  return out + "505";
}

QString TrpBarcode::Code_EAN13() {
  QString text = checksum_ ? DoCheckSum(FitText(text_, 12)) : FitText(text_, 13);
  if (text.size() != 13) throw BarcodeError("Invalid Text len (EAN13)");
  SetText(text);
  const char* parity = kEan13Parity[Digit(text[0])];
  QString out = "505";
  for (int i = 1; i < 7; ++i) out += EanChar(QChar(parity[i - 1]), text[i]);
  out += "05050";
  for (int i = 7; i < 13; ++i) out += EanChar('C', text[i]);
  return out + "505";
}

QString TrpBarcode::Code_UPC_A() {
  QString text = FitText(text_, 12);
  if (checksum_) text = text.left(11) + QString::number(CheckSumModulo10(text.left(11)));
  SetText(text);
  QString out = "505";
  for (int i = 0; i < 6; ++i) out += EanChar('A', text[i]);
  out += "05050";
  for (int i = 6; i < 12; ++i) out += EanChar('C', text[i]);
  return out + "505";
}

QString TrpBarcode::Code_UPC_E(bool numberSystemOne) {
  QString text = FitText(text_, 7);
  QString body = text.left(6);
  // The check digit of a UPC-E is that of the UPC-A number it stands for; a scanner expands
  // the symbol and checks that.
  int check = CheckSumModulo10((numberSystemOne ? "1" : "0") + ExpandUpcE(body));
  if (checksum_) text = body + QString::number(check);
  SetText(text);
  const char* parity = kUpcEParity[check];
  QString out = "505";
  for (int i = 0; i < 6; ++i) {
    QChar set(parity[i]);
    if (numberSystemOne) set = set == 'A' ? 'B' : 'A';
    out += EanChar(set, body[i]);
  }
  return out + "050505";
}

QString TrpBarcode::Code_Supp5() {
  QString text = FitText(text_, 5);
  QString digits = text;
  int check = CheckSumAddOn(digits);
  if (checksum_) text += QString::number(check);
  SetText(text);
  const char* parity = kUpcEParity[check] + 1;
  QString out = "506";
  for (int i = 0; i < 5; ++i) {
    if (i > 0) out += "05";
    out += EanChar(QChar(parity[i]), digits[i]);
  }
  return out;
}

QString TrpBarcode::Code_Supp2() {
  QString text = FitText(text_, 2);
  SetText(text);
  static const char* const kParity[4] = {"AA", "AB", "BA", "BB"};
  const char* parity = kParity[text.toInt() % 4];
  return "506" + EanChar(QChar(parity[0]), text[0]) + "05" + EanChar(QChar(parity[1]), text[1]);
}

void TrpBarcode::PaintBarcode(QPainter& painter) {
  QString pattern = EncodeBarPattern();
  painter.save();
  DrawPattern(painter, pattern);
  painter.restore();
}

void TrpBarcode::DrawPattern(QPainter& painter, const QString& pattern) const {
  double theta = angle_ * std::numbers::pi / 180.0;
  double s = std::sin(theta), c = std::cos(theta);
  auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
  // Measure first so a bad character draws nothing.
  std::vector<std::pair<int, int>> elements;  // width, kind
  elements.reserve(pattern.size());
  int width = 0;
  for (QChar ch : pattern) {
    int kind = 0;
    int w = ElementWidth(ch, &kind);
    elements.emplace_back(w, kind);
    width += w;
  }
  int W = width, H = height_;
  QPoint origin(left_, top_);
  if (s >= 0 && c >= 0) origin += QPoint(0, round(s * W));
  else if (s >= 0) origin += QPoint(-round(c * W), round(s * W - c * H));
  else if (c >= 0) origin += QPoint(-round(s * H), 0);
  else origin += QPoint(-round(c * W) - round(s * H), -round(c * H));

  painter.setRenderHint(QPainter::Antialiasing, false);
  // Neighbouring elements of one colour and height are one run, filled once: a label sheet
  // then carries a few dozen rectangles per code instead of one per module.
  QRect run;
  QColor runColor;
  // On a vector device (PDF, print) each fillRect writes a graphics state of its own, clip
  // included: there the runs are gathered by colour, which do not overlap, and each colour is
  // filled in one call under one brush.
  const bool vector = painter.paintEngine() && painter.paintEngine()->type() != QPaintEngine::Raster;
  std::vector<std::pair<QColor, QList<QRectF>>> byColour;
  auto fillGathered = [&] {
    if (byColour.empty()) return;
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const auto& [colour, rects] : byColour) {
      painter.setBrush(colour);
      painter.drawRects(rects);
    }
    painter.restore();
    byColour.clear();
  };
  auto flush = [&] {
    if (!run.isEmpty()) {
      const QRectF rect(run.left(), run.top(), run.width(), run.height());
      if (!vector) {
        painter.fillRect(rect, runColor);
      } else {
        auto it = std::find_if(byColour.begin(), byColour.end(), [&](const auto& e) { return e.first == runColor; });
        if (it == byColour.end()) {
          it = byColour.insert(byColour.end(), {runColor, {}});
          it->second.reserve(elements.size());  // grown once, not run by run
        }
        it->second << rect;
      }
    }
    run = QRect();
  };
  int x = 0;
  for (auto [w, kind] : elements) {
    QColor color = kind == 0 ? Color : ColorBar;
    int h = kind == 2 ? height_ * 2 / 5 : height_;
    const QPoint corners[4] = {{x, 0}, {x, h}, {x + w - 1, h}, {x + w - 1, 0}};
    // The turned corners in place: a polygon of its own per element cost a heap block and two
    // growths, a few hundred per code; one is made only for an element drawn as a polygon.
    QPoint turned[4];
    for (int i = 0; i < 4; ++i)
      turned[i] = QPoint(round(c * corners[i].x() + s * corners[i].y()), round(-s * corners[i].x() + c * corners[i].y())) +
                  origin;
    int minX = turned[0].x(), maxX = minX, minY = turned[0].y(), maxY = minY;
    for (int i = 1; i < 4; ++i) {
      minX = std::min(minX, turned[i].x());
      maxX = std::max(maxX, turned[i].x());
      minY = std::min(minY, turned[i].y());
      maxY = std::max(maxY, turned[i].y());
    }
    const QRect box(QPoint(minX, minY), QPoint(maxX, maxY));
    x += w;
    if (turned[0].x() == turned[1].x() || turned[0].y() == turned[1].y()) {
      // Turned by a quarter: fill exactly the pixels the outlined polygon covers, so the element
      // keeps its edges on module boundaries when the painter is scaled (print, preview zoom).
      bool joins = !run.isEmpty() && color == runColor &&
                   ((box.top() == run.top() && box.height() == run.height() &&
                     (box.left() == run.right() + 1 || box.right() + 1 == run.left())) ||
                    (box.left() == run.left() && box.width() == run.width() &&
                     (box.top() == run.bottom() + 1 || box.bottom() + 1 == run.top())));
      if (joins) {
        run |= box;
      } else {
        flush();
        run = box;
        runColor = color;
      }
      continue;
    }
    flush();
    fillGathered();
    painter.setPen(QPen(color, 1));
    painter.setBrush(color);
    painter.drawPolygon(turned, 4);
  }
  flush();
  fillGathered();
}

}  // namespace report
