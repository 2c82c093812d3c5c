#include "grid/CalculatorGx.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

namespace grid {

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
struct KeyDef {
  const char* caption;
  char key;
  int left, top, width, height;
  bool red;
};
constexpr KeyDef kKeys[] = {
    {"7", '7', 6, 29, 27, 22, false},   {"8", '8', 35, 29, 27, 22, false},   {"9", '9', 64, 29, 27, 22, false},
    {"/", '/', 93, 29, 27, 22, true},   {"sqrt", 'S', 122, 29, 27, 22, false}, {"C", 'C', 151, 29, 27, 46, true},
    {"4", '4', 6, 53, 27, 22, false},   {"5", '5', 35, 53, 27, 22, false},   {"6", '6', 64, 53, 27, 22, false},
    {"*", '*', 93, 53, 27, 22, true},   {"%", '%', 122, 53, 27, 22, false},  {"1", '1', 6, 77, 27, 22, false},
    {"2", '2', 35, 77, 27, 22, false},  {"3", '3', 64, 77, 27, 22, false},   {"-", '-', 93, 77, 27, 22, true},
    {"1/x", 'R', 122, 77, 27, 22, false}, {"<-", '\b', 151, 77, 27, 22, true}, {"0", '0', 6, 101, 27, 22, false},
    {"+/-", 'I', 35, 101, 27, 22, false}, {".", '.', 64, 101, 27, 22, false}, {"+", '+', 93, 101, 27, 22, true},
    {"Ok", '=', 122, 101, 56, 22, true},
};
}  // namespace

TCalculatorGx::TCalculatorGx(QWidget* parent) : QWidget(parent) {
  setFixedSize(184, 127);
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  auto* display = new QWidget(this);
  display->setGeometry(6, 4, 171, 19);
  display->setAutoFillBackground(true);
  display->setBackgroundRole(QPalette::Base);
  textBox_ = new QLabel(QStringLiteral("0"), display);
  textBox_->setGeometry(2, 1, 166, 17);
  textBox_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (const KeyDef& k : kKeys) {
    auto* b = new QToolButton(this);
    b->setText(QString::fromLatin1(k.caption));
    b->setGeometry(k.left, k.top, k.width, k.height);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, k.red ? QColor(Qt::red) : QColor(Qt::blue));
    b->setPalette(pal);
    const QChar key = QChar::fromLatin1(k.key);
    connect(b, &QToolButton::clicked, this, [this, key] { HandleKeyChar(key); });
    keys_.push_back(b);
    if (k.key == '=') equal_ = b;
  }
}

QString TCalculatorGx::DisplayText() const { return textBox_->text(); }

void TCalculatorGx::SetDisplay(const QString& text) { textBox_->setText(text); }

double TCalculatorGx::DisplayValue() const {
  if (status_ == 2) return 0;
  bool ok = false;
  const double v = DisplayText().trimmed().toDouble(&ok);
  return ok ? v : 0;
}

QString TCalculatorGx::EqualCaption() const { return equal_->text(); }

void TCalculatorGx::Clear() {
  status_ = 0;
  SetDisplay(QStringLiteral("0"));
  operator_ = u'=';
  operand_ = 0;
  UpdateEqualKey();
}

void TCalculatorGx::ShowValue(double value) {
  Clear();
  SetDisplay(FormatCalculatorNumber(value));
}

void TCalculatorGx::UpdateEqualKey() {
  const bool pending = operand_ != 0 && status_ == 1 &&
                       (operator_ == u'+' || operator_ == u'-' || operator_ == u'*' || operator_ == u'/');
  equal_->setText(pending ? QStringLiteral("=") : QStringLiteral("Ok"));
}

void TCalculatorGx::HandleKeyChar(QChar key) {
  key = key.toUpper();
  if (status_ == 2 && key != u'C' && key != QChar(27)) return;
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
    const int room = text.startsWith(u'-') ? 16 : 15;
    if (!text.contains(u'E') && text.size() < room) text += key;
    SetDisplay(text.isEmpty() ? QStringLiteral("0") : text);
  } else if (c == u'.' || c == u',') {
    startNumber();
    if (!DisplayText().contains(u'.')) SetDisplay(DisplayText() + u'.');
  } else if (c == 8) {
    startNumber();
    const QString text = DisplayText();
    if (text.size() == 1 || (text.size() == 2 && text.startsWith(u'-'))) {
      SetDisplay(QStringLiteral("0"));
    } else {
      SetDisplay(text.left(text.size() - 1));
    }
  } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'%' || c == u'=' || c == 13) {
    if (status_ == 1) {
      status_ = 0;
      const double x = DisplayValue();
      double r = x;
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
    operand_ = DisplayValue();
  } else if (c == u'C' || c == 27) {
    Clear();
  } else if (c == u'I') {
    SetDisplay(FormatCalculatorNumber(-DisplayValue()));
  } else if ((c == u'R' || c == u'S') && status_ != 2) {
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
    if (!pasted.isEmpty() && ok) SetDisplay(FormatCalculatorNumber(v));
  }
  UpdateEqualKey();
}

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
  const int steps = event->angleDelta().y() / 120;
  if (steps != 0) SetDisplay(FormatCalculatorNumber(DisplayValue() + steps));
  event->accept();
}

TPopupCalculatorGx::TPopupCalculatorGx(QWidget* parent) : TCalculatorGx(parent) {
  setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  SetFlat(true);
}

QVariant TPopupCalculatorGx::Value() const { return InError() ? QVariant() : QVariant(DisplayValue()); }

void TPopupCalculatorGx::SetValue(const QVariant& value) { ShowValue(value.toDouble()); }

void TPopupCalculatorGx::SetFlat(bool on) {
  flat_ = on;
  for (QToolButton* key : keys_) key->setAutoRaise(on);
}

void TPopupCalculatorGx::HandleKeyChar(QChar key) {
  if ((key == u'=' || key == QChar(13)) && EnterCanClose() && CloseUp) {
    CloseUp(true);
    return;
  }
  TCalculatorGx::HandleKeyChar(key);
}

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
