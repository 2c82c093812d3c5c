/*
 * Runs a pocket calculator as a small state machine fed with single characters. Key buttons and
 * keyboard input end in HandleKeyChar, which works on status_, operator_, operand_ and the
 * display. The display text is itself the current number: DisplayValue parses it back, so a result
 * goes on with the digits shown. The drop-down version catches the accepting and cancelling keys
 * first, reports them through CloseUp and leaves the rest to the base class.
 */
#include "grid/CalculatorGx.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QWheelEvent>
#include <cmath>

#include "grid/EditButtonsGx.h"

namespace grid {

// Qt writes 1e+20 and 1e-05; dropping the plus and the leading zeros gives 1E20 and 1E-5. The
// capital E matters, because HandleKeyChar looks for it to refuse more digits.
QString FormatCalculatorNumber(double value) {
  QString text = QString::number(value, 'g', 15);
  // The exponent with as few digits as needed: 1e+020 style never, 1E20 always.
  const int e = static_cast<int>(text.indexOf(u'e'));
  if (e >= 0) {
    QString exponent = text.mid(e + 1);
    const bool negative = exponent.startsWith(u'-');
    exponent.remove(u'+').remove(u'-');
    while (exponent.size() > 1 && exponent.startsWith(u'0')) exponent.remove(0, 1);
    text = text.left(e) + u'E' + (negative ? QStringLiteral("-") : QString()) + exponent;
  }
  return text;
}

namespace {
// Describes one key: tag is its index into kCalcTagChars, the four numbers are its place in
// pixels, and red selects a red caption instead of a blue one.
struct CalcKeyDef {
  const char* name;
  const char* caption;
  int tag;
  int left, top, width, height;
  bool red;
};
// A key works only through its tag: "sqrt" has tag 5, and entry 5 of kCalcTagChars is 'S'. A new
// key needs an entry in both tables.
constexpr CalcKeyDef kCalcKeys[] = {
    {"SpeedButton1", "7", 1, 6, 29, 27, 22, false},     {"SpeedButton12", "8", 2, 35, 29, 27, 22, false},
    {"SpeedButton11", "9", 3, 64, 29, 27, 22, false},   {"SpeedButton16", "/", 4, 93, 29, 27, 22, true},
    {"SpeedButton20", "sqrt", 5, 122, 29, 27, 22, false}, {"SpeedButton23", "C", 6, 151, 29, 27, 46, true},
    {"SpeedButton10", "4", 7, 6, 53, 27, 22, false},    {"SpeedButton9", "5", 8, 35, 53, 27, 22, false},
    {"SpeedButton8", "6", 9, 64, 53, 27, 22, false},    {"SpeedButton15", "*", 10, 93, 53, 27, 22, true},
    {"SpeedButton19", "%", 11, 122, 53, 27, 22, false}, {"SpeedButton7", "1", 13, 6, 77, 27, 22, false},
    {"SpeedButton6", "2", 14, 35, 77, 27, 22, false},   {"SpeedButton5", "3", 15, 64, 77, 27, 22, false},
    {"SpeedButton14", "-", 16, 93, 77, 27, 22, true},   {"SpeedButton18", "1/x", 17, 122, 77, 27, 22, false},
    {"SpeedButton22", "<-", 18, 151, 77, 27, 22, true}, {"SpeedButton4", "0", 19, 6, 101, 27, 22, false},
    {"SpeedButton3", "+/-", 20, 35, 101, 27, 22, false}, {"SpeedButton2", ".", 21, 64, 101, 27, 22, false},
    {"SpeedButton13", "+", 22, 93, 101, 27, 22, true},  {"spEqual", "Ok", 23, 122, 101, 56, 22, true},
};
// The character of each key Tag (index = Tag; 12 is unused).
constexpr char kCalcTagChars[] = {0,   '7', '8', '9', '/', 'S', 'C', '4', '5', '6', '*', '%',
                                  0,   '1', '2', '3', '-', 'R', '\b', '0', 'I', '.', '+', '='};
}  // namespace

TCalculatorGx::TCalculatorGx(QWidget* parent) : QWidget(parent) {
  setFixedSize(184, 127);
  // Clicking the panel must not take the keyboard focus away from the editor it serves.
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  auto* display = new QWidget(this);
  display->setObjectName(QStringLiteral("Panel1"));
  display->setGeometry(6, 4, 171, 19);
  display->setAutoFillBackground(true);
  display->setBackgroundRole(QPalette::Base);
  textBox_ = new QLabel(QStringLiteral("0"), display);
  textBox_->setObjectName(QStringLiteral("TextBox"));
  textBox_->setGeometry(2, 1, 166, 17);
  textBox_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (const CalcKeyDef& k : kCalcKeys) {
    auto* b = new TSpeedButtonGx(this);
    b->SetName(QString::fromLatin1(k.name));
    b->SetCaption(QString::fromLatin1(k.caption));
    b->SetTag(k.tag);
    b->setGeometry(k.left, k.top, k.width, k.height);
    b->SetStyle(ebsGlyphGx);
    b->SetActive(true);
    b->SetFlat(true);
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, k.red ? QColor(Qt::red) : QColor(Qt::blue));
    b->setPalette(pal);
    b->OnClick = [this](platform::ui::TObject* sender) { SpeedButtonClick(sender); };
    keys_.push_back(b);
    // EqualCaption and UpdateEqualKey use this pointer unchecked, so the table must keep a key
    // with tag 23.
    if (k.tag == 23) spEqual = b;
  }
}

void TCalculatorGx::SpeedButtonClick(platform::ui::TObject* Sender) {
  const auto* key = dynamic_cast<const platform::ui::TControl*>(qobject_cast<QWidget*>(Sender));
  // Accepts tags 1 to 23 except 12, whose entry is 0. The array holds single bytes, so sizeof
  // equals its number of entries.
  if (!key || key->Tag() <= 0 || key->Tag() >= int(sizeof kCalcTagChars) || !kCalcTagChars[key->Tag()]) return;
  HandleKeyChar(QChar::fromLatin1(kCalcTagChars[key->Tag()]));
}

TSpeedButtonGx* TCalculatorGx::Key(const QString& name) const {
  for (TSpeedButtonGx* key : keys_) {
    if (key->Name() == name) return key;
  }
  return nullptr;
}

QString TCalculatorGx::DisplayText() const { return textBox_->text(); }

void TCalculatorGx::SetDisplay(const QString& text) { textBox_->setText(text); }

// Gives 0 for the error state and for text that does not parse, so callers need no check of their
// own.
double TCalculatorGx::DisplayValue() const {
  if (status_ == 2) return 0;
  bool ok = false;
  const double v = DisplayText().trimmed().toDouble(&ok);
  return ok ? v : 0;
}

QString TCalculatorGx::EqualCaption() const { return spEqual->Caption(); }

void TCalculatorGx::Clear() {
  status_ = 0;
  SetDisplay(QStringLiteral("0"));
  // With '=' as the stored operator, the next operator key takes the number as it stands and
  // calculates nothing.
  operator_ = u'=';
  operand_ = 0;
  UpdateEqualKey();
}

void TCalculatorGx::ShowValue(double value) {
  // Clearing first drops any pending operation. The shown value can then serve as the first
  // operand, while a typed digit replaces it.
  Clear();
  SetDisplay(FormatCalculatorNumber(value));
}

// The caption also steers the drop-down, since EnterCanClose reads it. In "2 + 3 =" it is "Ok"
// after '+', turns to "=" at the 3, and returns to "Ok" once the sum is shown.
void TCalculatorGx::UpdateEqualKey() {
  const bool pending = operand_ != 0 && status_ == 1 &&
                       (operator_ == u'+' || operator_ == u'-' || operator_ == u'*' || operator_ == u'/');
  spEqual->SetCaption(pending ? QStringLiteral("=") : QStringLiteral("Ok"));
}

// Each operator key first finishes the operation before it. In "2 + 3 * 4 =", '+' stores 2, '*'
// works out 5 and stores it, and '=' multiplies that by 4.
void TCalculatorGx::HandleKeyChar(QChar key) {
  key = key.toUpper();
  if (status_ == 2 && key != u'C' && key != QChar(27)) return;
  // After a result or an operator, the next input begins a new number instead of extending the one
  // shown.
  auto startNumber = [this] {
    if (status_ == 0) {
      status_ = 1;
      SetDisplay(QStringLiteral("0"));
    }
  };
  const char16_t c = key.unicode();
  if (key.isDigit()) {
    startNumber();
    QString text = DisplayText();
    if (text == QStringLiteral("0")) text.clear();
    // Allows 15 characters, the decimal point included, and one more for a minus sign. Text with
    // an exponent takes no further digits.
    const int room = text.startsWith(u'-') ? 16 : 15;
    if (!text.contains(u'E') && text.size() < room) text += key;
    SetDisplay(text.isEmpty() ? QStringLiteral("0") : text);
  } else if (c == u'.' || c == u',') {
    startNumber();
    if (!DisplayText().contains(u'.')) SetDisplay(DisplayText() + u'.');
  } else if (c == 8) {
    startNumber();
    const QString text = DisplayText();
    // Removing the last digit leaves "0", never an empty display or a lone minus: "-75" becomes
    // "-7", then "0".
    if (text.size() == 1 || (text.size() == 2 && text.startsWith(u'-'))) {
      SetDisplay(QStringLiteral("0"));
    } else {
      SetDisplay(text.left(text.size() - 1));
    }
  } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'%' || c == u'=' || c == 13) {
    // Calculates only when a number was typed since the last operator, so in "2 + * 3" the '*'
    // merely replaces the '+'.
    if (status_ == 1) {
      status_ = 0;
      const double x = DisplayValue();
      double r = x;
      // For plus and minus the percentage is taken of the first operand: 200 + 10 % gives r = 20
      // and shows 220. For times and divide it is a plain fraction: 200 * 10 % gives r = 0.1 and
      // shows 20.
      if (c == u'%') {
        if (operator_ == u'*' || operator_ == u'/') r = x / 100;
        else if (operator_ == u'+' || operator_ == u'-') r = operand_ * x / 100;
      }
      switch (operator_.unicode()) {
        case u'+': SetDisplay(FormatCalculatorNumber(operand_ + r)); break;
        case u'-': SetDisplay(FormatCalculatorNumber(operand_ - r)); break;
        case u'*': SetDisplay(FormatCalculatorNumber(operand_ * r)); break;
        case u'/':
          if (r == 0) {
            status_ = 2;
            SetDisplay(QStringLiteral("Error"));
          } else {
            SetDisplay(FormatCalculatorNumber(operand_ / r));
          }
          break;
        default: break;
      }
    }
    operator_ = key;
    // Reads the display back, so the result becomes the first operand of the next operation; after
    // a division by zero this is 0.
    operand_ = DisplayValue();
  } else if (c == u'C' || c == 27) {
    Clear();
  } else if (c == u'I') {
    SetDisplay(FormatCalculatorNumber(-DisplayValue()));
  } else if ((c == u'R' || c == u'S') && status_ != 2) {
    // Root and reciprocal act on the display at once, and the next digit starts a new number.
    status_ = 0;
    const double x = DisplayValue();
    if ((c == u'R' && x == 0) || (c == u'S' && x < 0)) {
      status_ = 2;
      SetDisplay(QStringLiteral("Error"));
    } else {
      SetDisplay(FormatCalculatorNumber(c == u'R' ? 1 / x : std::sqrt(x)));
    }
  } else if (c == 3) {
    QApplication::clipboard()->setText(DisplayText());
  } else if (c == 22) {
    const QString pasted = QApplication::clipboard()->text().trimmed();
    bool ok = false;
    const double v = pasted.toDouble(&ok);
    // Clipboard text that is not a number leaves the display as it was.
    if (!pasted.isEmpty() && ok) SetDisplay(FormatCalculatorNumber(v));
  }
  UpdateEqualKey();
}

// Other keys go by the first character of their text, which is how Ctrl+C and Ctrl+V arrive as 3
// and 22.
void TCalculatorGx::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    HandleKeyChar(u'C');
    return;
  }
  if (!event->text().isEmpty()) {
    HandleKeyChar(event->text().at(0));
    return;
  }
  QWidget::keyPressEvent(event);
}

void TCalculatorGx::wheelEvent(QWheelEvent* event) {
  if (status_ == 2) return;
  // A usual wheel notch is 120 units and changes the value by 1. The division drops the remainder,
  // so 240 gives 2 steps and 60 gives none.
  const int steps = event->angleDelta().y() / 120;
  if (steps != 0) SetDisplay(FormatCalculatorNumber(DisplayValue() + steps));
  event->accept();
}

TPopupCalculatorGx::TPopupCalculatorGx(QWidget* parent) : TCalculatorGx(parent) {
  // A tool-tip window shown without activation leaves the host editor active, which is why keys
  // come in through HandleHostKey.
  setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  SetFlat(true);
}

QVariant TPopupCalculatorGx::Value() const { return InError() ? QVariant() : QVariant(DisplayValue()); }

void TPopupCalculatorGx::SetValue(const QVariant& value) { ShowValue(value.toDouble()); }

void TPopupCalculatorGx::SetFlat(bool on) {
  flat_ = on;
  for (TSpeedButtonGx* key : keys_) key->SetFlat(on);
}

// With "2 + 3" typed the key reads "=", so the first Enter calculates 5 and the second closes with
// it. Without a CloseUp handler the key goes to the calculator.
void TPopupCalculatorGx::HandleKeyChar(QChar key) {
  if ((key == u'=' || key == QChar(13)) && EnterCanClose() && CloseUp) {
    CloseUp(true);
    return;
  }
  TCalculatorGx::HandleKeyChar(key);
}

// Escape cancels here instead of clearing. Enter and Backspace are translated by key code because
// their characters lie below 32. Each printable ASCII character counts as used, even one the
// calculator ignores; keys such as the arrows return false and stay with the host.
bool TPopupCalculatorGx::HandleHostKey(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    if (CloseUp) CloseUp(false);
    return true;
  }
  const QString text = event->text();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (enter) {
    HandleKeyChar(QChar(13));
    return true;
  }
  if (key == Qt::Key_Delete) {
    HandleKeyChar(u'C');
    return true;
  }
  if (key == Qt::Key_Backspace) {
    HandleKeyChar(QChar(8));
    return true;
  }
  if (!text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() <= 126) {
    HandleKeyChar(text.at(0));
    return true;
  }
  return false;
}

}  // namespace grid
