/*
 * Works a calculator whose current value is simply the text on its display. A press enters through
 * ExecuteButton: digits edit the text, while operators and functions parse it, compute, and write
 * it back rounded. In Ready the next digit starts a new number, in Entering the shown number still
 * waits for the pending operator, and in Error ExecuteButton refuses all but CE and C. pending_
 * and operand_ carry the left side from one operator to the next.
 */
#include "editors/CalcEngine.h"

#include <QLocale>
#include <Qt>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace editors {

namespace {

bool IsArithmetic(int op) { return op == cbDiv || op == cbMul || op == cbSub || op == cbAdd; }

// Accepts [sign] digits [. digits] [E [sign] digits], with at least one digit in the mantissa.
bool IsNumberSyntax(const std::string& s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  // Either side of the point may be empty, but not both: "5." and ".5" pass, "." fails. The first
  // form is what the decimal key leaves on the display.
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == s.size();
}

}  // namespace

QString CalcButtonCaption(int button) {
  static const char* const kCaptions[kCalcButtonCount] = {
      "Back", "CE", "C", "MC", "MR", "MS", "M+", "0", "1", "2", "3", "4", "5", "6",
      "7", "8", "9", "+/-", ".", "/", "*", "-", "+", "sqrt", "%", "1/x", "="};
  if (button < 0 || button >= kCalcButtonCount) return {};
  return QString::fromLatin1(kCaptions[button]);
}

// Rounds to the significant digits through %Le, then places the point from the exponent. With 13
// digits, 1234.5 gives the digits 12345 and exponent 3, while 1500 gives 15 and is padded with
// zeros. The value must be finite, since "inf" has no exponent for stoi; SetDisplay checks that
// first.
QString FormatCalcNumber(long double value, int digits) {
  if (digits < 1) digits = 1;
  if (digits > 18) digits = 18;  // what an extended value holds
  if (value == 0) return QStringLiteral("0");  // also turns -0 into 0
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*Le", digits - 1, value);
  // buf is [-]d.ddddde[+-]xx
  std::string s(buf);
  const bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  const size_t e = s.find('e');
  std::string mantissa = s.substr(0, e);
  const int exponent = std::stoi(s.substr(e + 1));
  mantissa.erase(1, 1);  // drop the point: the significant digits
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  std::string out;
  // Exponents from -5 to digits - 1 are written out: 0.00001 has exponent -5 and gets four zeros
  // after the point, while 0.000001 becomes 1E-6.
  if (exponent >= digits || exponent < -5) {
    out = mantissa.substr(0, 1);
    if (mantissa.size() > 1) out += "." + mantissa.substr(1);
    out += "E" + std::to_string(exponent);
  } else if (exponent < 0) {
    out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
  } else {
    const size_t intLen = static_cast<size_t>(exponent) + 1;
    if (mantissa.size() <= intLen) {
      out = mantissa + std::string(intLen - mantissa.size(), '0');
    } else {
      out = mantissa.substr(0, intLen) + "." + mantissa.substr(intLen);
    }
  }
  if (negative) out.insert(out.begin(), '-');
  return QString::fromStdString(out);
}

std::optional<long double> ParseCalcNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0.0L;
  const std::string s = t.toStdString();
  // from_chars alone would take "inf" and "nan" and stop quietly at trailing text, so the whole
  // shape is checked first.
  if (!IsNumberSyntax(s)) return std::nullopt;
  const char* first = s.data();
  if (*first == '+') ++first;  // from_chars takes no plus sign
  long double value = 0;
  const auto [end, ec] = std::from_chars(first, s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long double> ParsePastedNumber(const QString& text) {
  QString t = text;
  const QLocale locale;
  const QString currency = locale.currencySymbol();
  if (!currency.isEmpty()) t.remove(currency);
  t.remove(QChar(0xFFE5));  // the full-width yuan sign
  t = t.trimmed();
  const QString separator = locale.decimalPoint();
  // A text that already has a point keeps its separators: in a comma locale "12,5" becomes 12.5,
  // but "1.234,5" stays as it is and is then refused.
  if (separator != QLatin1String(".") && !t.contains('.')) t.replace(separator, QStringLiteral("."));
  if (t.isEmpty()) return std::nullopt;
  return ParseCalcNumber(t);
}

CalcEngine::CalcEngine() = default;

QString CalcEngine::DisplayText() const { return getDisplayText ? getDisplayText() : ownDisplay_; }

void CalcEngine::WriteDisplay(const QString& text) {
  if (setDisplayText) {
    setDisplayText(text);
  } else {
    ownDisplay_ = text;
  }
}

void CalcEngine::Reset() {
  pending_ = cbNone;
  status_ = CalcStatus::Ready;
  memory_ = 0;
  MemoryChanged();
}

std::optional<long double> CalcEngine::DisplayValue() {
  // The display holds the error word here, which would not parse and would raise the error a
  // second time.
  if (status_ == CalcStatus::Error) return 0.0L;
  const auto value = ParseCalcNumber(DisplayText());
  if (!value) Error();
  return value;
}

bool CalcEngine::SetDisplay(long double value) {
  if (!std::isfinite(value)) {
    Error();
    return false;
  }
  const QString text = FormatCalcNumber(value, DigitLimit());
  if (text != DisplayText()) {
    WriteDisplay(text);
    if (OnCalcDisplayChange) OnCalcDisplayChange();
  }
  return true;
}

void CalcEngine::Error() {
  status_ = CalcStatus::Error;
  WriteDisplay(QString::fromLatin1(kCalcErrorText));
  if (beepOnError_ && beep) beep();
  if (OnCalcError) OnCalcError();
}

void CalcEngine::StartEntry() {
  if (status_ == CalcStatus::Ready) {
    status_ = CalcStatus::Entering;
    WriteDisplay(QStringLiteral("0"));
  }
}

void CalcEngine::Clear() {
  status_ = CalcStatus::Ready;
  SetDisplay(0);
  pending_ = cbNone;
}

void CalcEngine::MemoryChanged() {
  if (OnMemoryChanged) OnMemoryChanged();
}

// Applies the pending operator to operand_ and the number just entered, then makes this button the
// pending one. For 12 + 3 =, the plus stores 12 and the equals shows 15. In Ready the first part
// is skipped, so in 5 + * 3 = the star merely replaces the plus and the result is 15.
void CalcEngine::Operator(int button) {
  if (status_ == CalcStatus::Entering) {
    // Set before the display is read, because a failed read or calculation sets Error, which must
    // not be overwritten.
    status_ = CalcStatus::Ready;
    auto v = DisplayValue();
    if (!v) return;
    long double value = *v;
    if (button == cbPercent) {
      // For plus and minus the percentage is taken of the left operand: 200 + 10 % turns 10 into
      // 20 and shows 220, while 200 * 10 % multiplies by 0.1 and shows 20.
      if (pending_ == cbDiv || pending_ == cbMul) {
        value = value / 100;
      } else if (pending_ == cbSub || pending_ == cbAdd) {
        value = operand_ * value / 100;
      }
    }
    switch (pending_) {
      case cbDiv:
        if (value == 0) {
          Error();
        } else {
          SetDisplay(operand_ / value);
        }
        break;
      case cbMul:
        SetDisplay(operand_ * value);
        break;
      case cbSub:
        SetDisplay(operand_ - value);
        break;
      case cbAdd:
        SetDisplay(operand_ + value);
        break;
      default:
        break;
    }
  }
  // Read back from the display, so the next step continues with the rounded value: at 13 digits, 1
  // / 3 * 3 = shows 0.9999999999999.
  const auto operand = DisplayValue();
  if (!operand) return;
  pending_ = button;
  operand_ = *operand;
  if ((button == cbPercent || button == cbEquals) && OnCalcResult) OnCalcResult();
}

void CalcEngine::ExecuteButton(int button) {
  if (OnCalcButton) OnCalcButton(button);
  // Tested after the hook, which may have changed the index; a hook that sets cbNone cancels the
  // press.
  if (button < 0 || button >= kCalcButtonCount) return;
  if (status_ == CalcStatus::Error && button != cbCE && button != cbC) {
    Error();
    return;
  }
  if (button == cbDecimal) {
    StartEntry();
    const QString display = DisplayText();
    if (!display.contains('.')) WriteDisplay(display + '.');
    return;
  }
  if (button >= cbDigit0 && button < cbDigit0 + 10) {
    StartEntry();
    QString display = DisplayText();
    if (display == QLatin1String("0")) display.clear();
    // The sign does not count against the limit.
    const int limit = DigitLimit() + (display.indexOf('-') + 1);
    if (display.size() < limit) {
      WriteDisplay(display + QChar('0' + (button - cbDigit0)));
    } else if (beepOnError_ && beep) {
      beep();
    }
    return;
  }
  switch (button) {
    case cbCE:
    case cbC:
      Clear();
      break;
    case cbBack: {
      StartEntry();
      QString display = DisplayText();
      // A single digit, with or without a minus, becomes 0, so that no empty text or bare minus is
      // left.
      if (display.size() <= 1 || (display.size() == 2 && display[0] == '-')) {
        WriteDisplay(QStringLiteral("0"));
      } else {
        display.chop(1);
        WriteDisplay(display);
      }
      break;
    }
    case cbSign: {
      const auto v = DisplayValue();
      if (v) SetDisplay(-*v);
      break;
    }
    case cbSqrt:
    case cbRecip: {
      // With an arithmetic operator pending, the result must still count as entered, or Operator
      // would skip the calculation: 9 + 16 sqrt = gives 9 + 4 = 13. Otherwise the next digit
      // starts a new number.
      status_ = IsArithmetic(pending_) ? CalcStatus::Entering : CalcStatus::Ready;
      const auto v = DisplayValue();
      if (!v) break;
      if (button == cbSqrt) {
        if (*v < 0) {
          Error();
        } else {
          SetDisplay(std::sqrt(*v));
        }
      } else if (*v == 0) {
        Error();
      } else {
        SetDisplay(1 / *v);
      }
      break;
    }
    case cbDiv:
    case cbMul:
    case cbSub:
    case cbAdd:
    case cbPercent:
    case cbEquals:
      Operator(button);
      break;
    case cbMPlus:
    case cbMS: {
      status_ = CalcStatus::Ready;
      const auto v = DisplayValue();
      if (!v) break;
      const long double memory = button == cbMS ? *v : memory_ + *v;
      // Only a finite value replaces memory_, so MR can show it, and a failed sum leaves the old
      // memory in place.
      if (!std::isfinite(memory)) {
        Error();
        break;
      }
      memory_ = memory;
      MemoryChanged();
      break;
    }
    case cbMR:
      // Ready comes first because StartEntry does nothing in Entering; it then marks the recalled
      // value as entered, so 5 + MR = uses it.
      status_ = CalcStatus::Ready;
      StartEntry();
      SetDisplay(memory_);
      break;
    case cbMC:
      memory_ = 0;
      MemoryChanged();
      break;
    default:
      break;
  }
}

void CalcEngine::Type(const QString& keys) {
  for (const QChar ch : keys) {
    const int button = ButtonForChar(ch);
    if (button != cbNone) ExecuteButton(button);
  }
}

void CalcEngine::PasteText(const QString& text) {
  const auto value = ParsePastedNumber(text);
  if (value) {
    SetDisplay(*value);
    // Lets a pending operator use the pasted number and further digits extend it.
    status_ = CalcStatus::Entering;
  } else {
    SetDisplay(0);
  }
}

int CalcEngine::ButtonForChar(QChar ch) {
  switch (ch.unicode()) {
    case 8: return cbBack;
    case '%': return cbPercent;
    case '*': return cbMul;
    case '+': return cbAdd;
    case '-': return cbSub;
    case '/': return cbDiv;
    case '=': return cbEquals;
    case '@': return cbSqrt;
    case '.': return cbDecimal;
    default: break;
  }
  if (ch >= '0' && ch <= '9') return cbDigit0 + (ch.unicode() - '0');
  // The locale's own separator is read as the decimal point too.
  if (QLocale().decimalPoint() == QString(ch)) return cbDecimal;
  return cbNone;
}

int CalcEngine::ButtonForKey(int qtKey, bool ctrl) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return cbEquals;
    case Qt::Key_Escape: return cbC;
    case Qt::Key_Delete: return cbCE;
    case Qt::Key_F9: return cbSign;
    case Qt::Key_C: return ctrl ? cbNone : cbC;
    case Qt::Key_R: return ctrl ? cbMR : cbRecip;
    case Qt::Key_L: return ctrl ? cbMC : cbNone;
    case Qt::Key_M: return ctrl ? cbMS : cbNone;
    case Qt::Key_P: return ctrl ? cbMPlus : cbNone;
    default: return cbNone;
  }
}

}  // namespace editors
