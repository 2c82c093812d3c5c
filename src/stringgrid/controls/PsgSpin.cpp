/*
 * Builds a spin edit: a line edit for a whole number, float, date or time, with a pair of arrow
 * buttons at its right end that also works as a widget of its own. The value lives in the text: a
 * step reads it, changes it, holds it to the limits and writes it back through setText. A held
 * arrow button repeats its click by timer, and its clicks reach the edit through the pair's
 * OnUpClick and OnDownClick. Typed characters pass AcceptsChar, which knows the caret, and then
 * the validator, which judges what each change brings in against kept_. So kept_ must hold the old
 * text until a change is accepted.
 */
#include "stringgrid/controls/PsgSpin.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>
#include <QValidator>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

#include "editors/Drawing.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "stringgrid/ProUtil.h"

namespace stringgrid {

namespace {

// The built-in 9 x 6 arrow: a black triangle of widths 1, 3, 5, 7 (up) or 7, 5, 3, 1 (down) on
// rows 2 to 5, the rest transparent.
QPixmap BuiltInArrow(bool up) {
  QImage img(9, 6, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  for (int i = 0; i < 4; ++i) {
    const int width = up ? 1 + 2 * i : 7 - 2 * i;
    // Column 4 is the middle of the nine: a row of width 3 covers columns 3 to 5, one of width 7
    // columns 1 to 7.
    for (int x = 4 - width / 2; x <= 4 + width / 2; ++x) img.setPixel(x, 1 + i, qRgb(0, 0, 0));
  }
  return QPixmap::fromImage(img);
}

// Holds every road into the text (a paste by keys, menu or middle click, a drop, a committed
// composition) to the characters a key may type: a change that brings in a character of no
// spin's kind (a letter, 𠮷) is refused whole. What the text held before is kept.
class SpinTextGuard final : public QValidator {
 public:
  SpinTextGuard(QObject* parent, std::function<qsizetype(const QString&)> foreign, const QString* kept)
      : QValidator(parent), foreign_(std::move(foreign)), kept_(kept) {}
  State validate(QString& input, int&) const override {
    // Judged by what the change brings in, between what the two texts share at the start and at
    // the end: letters the text held before (a cell's own) never let a pasted letter through.
    const auto [at, len] = ChangedSpan(*kept_, input);
    // A pure deletion brings in nothing, so it passes whatever text remains.
    return foreign_(input.mid(at, len)) > 0 ? Invalid : Acceptable;
  }

 private:
  // Asked afresh at each check, so a new spin type or date format counts at once without another
  // validator.
  std::function<qsizetype(const QString&)> foreign_;
  const QString* kept_;
};

// The digits 0 to 9 a value is read from: a full-width or another script's digit reads as none.
bool IsPlainDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

// Takes a 0-based start (a negative one counts as 0) but returns a 1-based position, with 0 for
// not found. In "2024-05-06" the search for '-' from 5 finds index 7 and returns 8.
int PosAfter(QChar c, const QString& text, int start) {
  const qsizetype i = text.indexOf(c, std::max(0, start));
  return i < 0 ? 0 : static_cast<int>(i) + 1;
}

QDate AddYears(const QDate& d, int years) {
  // Same day and month; 29 February falls back to the 28th in a common year.
  const int year = d.year() + years;
  // The month's length is asked of its first day, since 29 February itself would be no valid date
  // in a common year.
  const int day = std::min(d.day(), QDate(year, d.month(), 1).daysInMonth());
  return QDate(year, d.month(), day);
}

TProTimerSpeedButton::TProTimerSpeedButton(QWidget* parent) : platform::ui::TSpeedButton(parent) {
  // Without a focus of its own the button leaves the caret and selection of the edit alone when
  // pressed.
  setFocusPolicy(Qt::NoFocus);
  // Set explicitly because a child would otherwise inherit the text cursor of the line edit around
  // it.
  setCursor(Qt::ArrowCursor);
  setAttribute(Qt::WA_Hover);
}

TProTimerSpeedButton::~TProTimerSpeedButton() = default;

void TProTimerSpeedButton::mousePressEvent(QMouseEvent* e) {
  platform::ui::TSpeedButton::mousePressEvent(e);
  if (e->button() != Qt::LeftButton) return;
  // The timer is made at the first press that needs it and belongs to the button. The interval is
  // set back to 400 at each press because TimerExpired shortens it.
  if (AutoRepeatAllowed) {
    if (!timer_) {
      timer_ = new platform::ui::TTimer(this);
      timer_->OnTimer = [this](QObject*) { TimerExpired(); };
    }
    timer_->SetInterval(400);
    timer_->SetEnabled(true);
  }
  if (parentWidget()) parentWidget()->update();
}

void TProTimerSpeedButton::mouseReleaseEvent(QMouseEvent* e) {
  // Stopped before the release is handled, so no repeat can come in while a click handler runs its
  // own event loop.
  if (timer_) timer_->SetEnabled(false);
  platform::ui::TSpeedButton::mouseReleaseEvent(e);
  if (parentWidget()) parentWidget()->update();
}

// The first repeat comes after 400 ms and the later ones every 100 ms: a button held for 650 ms
// repeats at about 400, 500 and 600. Moving off the button skips the clicks but leaves the timer
// running, so they go on when the mouse returns.
void TProTimerSpeedButton::TimerExpired() {
  timer_->SetInterval(100);
  // Only while it is still held down with the mouse over it.
  if (!isDown()) return;
  try {
    // A click that leaves the button held down.
    emit clicked(false);
  } catch (...) {
    // The timer's guard shows the error; the repeat stops here.
    timer_->SetEnabled(false);
    throw;
  }
}

void TProTimerSpeedButton::enterEvent(QEnterEvent* e) {
  mouseInside_ = true;
  update();
  platform::ui::TSpeedButton::enterEvent(e);
}

void TProTimerSpeedButton::leaveEvent(QEvent* e) {
  mouseInside_ = false;
  update();
  platform::ui::TSpeedButton::leaveEvent(e);
}

void TProTimerSpeedButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  const bool down = isDown();
  if (IsWinXP) {
    // The themed part: pressed, hot or normal.
    QStyleOption opt;
    opt.initFrom(this);
    opt.rect = r;
    opt.state = QStyle::State_Enabled | (down ? QStyle::State_Sunken : QStyle::State_Raised);
    if (mouseInside_) opt.state |= QStyle::State_MouseOver;
    // A transparent button at rest paints no background or edge, only its arrow; while pressed it
    // gets the sunken edge but still no fill.
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &p, this);
  } else if (!Transparent || down) {
    if (!Transparent) p.fillRect(r, palette().button());
    if (!Flat || down || mouseInside_) {
      editors::XRect x = editors::XRect::from(r);
      editors::DrawEdge(p, x, down ? editors::EDGE_SUNKEN : editors::EDGE_RAISED, editors::BF_RECT, palette());
    }
  }
  // A pressed button shows its picture one pixel further right and down.
  const int shift = down ? 1 : 0;
  // The built-in pictures exist for up and down only, so left and right arrows come from the style
  // even when a glyph is set.
  if (Arrow == arLeft || Arrow == arRight || Glyph.isNull()) {
    QStyleOption a;
    a.initFrom(this);
    a.rect = r.adjusted(2 + shift, 2 + shift, -2 + shift, -2 + shift);
    const QStyle::PrimitiveElement arrow = Arrow == arLeft ? QStyle::PE_IndicatorArrowLeft
                                           : Arrow == arRight ? QStyle::PE_IndicatorArrowRight
                                           : Arrow == arUp    ? QStyle::PE_IndicatorArrowUp
                                                              : QStyle::PE_IndicatorArrowDown;
    style()->drawPrimitive(arrow, &a, &p, this);
    return;
  }
  // Glyph may hold several pictures side by side, of which the first is drawn: 36 pixels with
  // NumGlyphs 4 give a picture 9 wide. The lower bound of 1 prevents a division by zero.
  const int gw = Glyph.width() / std::max(1, NumGlyphs), gh = Glyph.height();
  // Centred where it fits: a 9-pixel picture in a 15-pixel button starts at 3. A larger one starts
  // at 0 and is cut off at the right or bottom.
  const int x = gw < width() ? (width() - gw) / 2 : 0, y = gh < height() ? (height() - gh) / 2 : 0;
  p.drawPixmap(x + shift, y + shift, Glyph, 0, 0, gw, gh);
}

TPsgSpinButton::TPsgSpinButton(QWidget* parent)
    : QWidget(parent),
      TPublishedControl(this),
      up_(new TProTimerSpeedButton(this)),
      down_(new TProTimerSpeedButton(this)),
      focused_(up_) {
  up_->Arrow = TProTimerSpeedButton::arUp;
  down_->Arrow = TProTimerSpeedButton::arDown;
  up_->Glyph = BuiltInArrow(true);
  down_->Glyph = BuiltInArrow(false);
  // By default the pair takes no focus, so up_ stays the focused button and no focus mark moves.
  // Setting another policy on it turns on its own keyboard handling.
  setFocusPolicy(Qt::NoFocus);
  // Pressed settles the focus before the first click arrives. Clicked also carries the timer's
  // repeats, so a held button runs the same handler each time.
  connect(up_, &QAbstractButton::pressed, this, [this] { ButtonMouseDown(up_); });
  connect(down_, &QAbstractButton::pressed, this, [this] { ButtonMouseDown(down_); });
  connect(up_, &QAbstractButton::clicked, this, [this] {
    if (OnUpClick) OnUpClick(this);
  });
  connect(down_, &QAbstractButton::clicked, this, [this] {
    if (OnDownClick) OnDownClick(this);
  });
  resize(15, 25);
}

// Lays out both buttons for height h and raises w to the least width, 15 or 20, without resizing
// the pair itself; the caller must apply the new w.
void TPsgSpinButton::FitButtons(int& w, int h) {
  if (direction_ == spVertical) {
    w = std::max(w, 15);
    const int upHeight = h / 2;
    up_->setGeometry(0, 0, w, upHeight);
    // The lower button starts one pixel higher so that the two edges share a line: at height 25
    // the upper one takes rows 0 to 11 and the lower one rows 11 to 24.
    down_->setGeometry(0, upHeight - 1, w, h - upHeight + 1);
  } else {
    w = std::max(w, 20);
    down_->setGeometry(0, 0, w / 2, h);
    up_->setGeometry(w / 2 + 1, 0, w / 2, h);
  }
}

void TPsgSpinButton::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (fitting_) return;
  int w = width();
  FitButtons(w, height());
  if (w != width()) {
    // The flag stops the resize event sent from inside this one from doing the layout again; the
    // buttons already fit the new width.
    fitting_ = true;
    resize(w, height());
    fitting_ = false;
  }
}

void TPsgSpinButton::SetDirection(TSpinDirection d) {
  direction_ = d;
  up_->Arrow = d == spHorizontal ? TProTimerSpeedButton::arRight : TProTimerSpeedButton::arUp;
  down_->Arrow = d == spHorizontal ? TProTimerSpeedButton::arLeft : TProTimerSpeedButton::arDown;
  resize(d == spHorizontal ? 20 : 15, height());
  int w = width();
  // Called directly because a resize to the size the pair already has sends no event, and the
  // buttons must still be rearranged.
  FitButtons(w, height());
  update();
}

QPixmap TPsgSpinButton::UpGlyph() const { return up_->Glyph; }
QPixmap TPsgSpinButton::DownGlyph() const { return down_->Glyph; }

void TPsgSpinButton::SetUpGlyph(const QPixmap& glyph) {
  up_->Glyph = glyph.isNull() ? BuiltInArrow(true) : glyph;
  // A count left from an earlier glyph would cut the 9-pixel built-in arrow into slices.
  if (glyph.isNull()) up_->NumGlyphs = 1;
  up_->update();
}

void TPsgSpinButton::SetDownGlyph(const QPixmap& glyph) {
  down_->Glyph = glyph.isNull() ? BuiltInArrow(false) : glyph;
  if (glyph.isNull()) down_->NumGlyphs = 1;
  down_->update();
}

TNumGlyphs TPsgSpinButton::UpNumGlyphs() const { return up_->NumGlyphs; }
TNumGlyphs TPsgSpinButton::DownNumGlyphs() const { return down_->NumGlyphs; }
void TPsgSpinButton::SetUpNumGlyphs(TNumGlyphs n) { up_->NumGlyphs = std::clamp(n, 1, 4); up_->update(); }
void TPsgSpinButton::SetDownNumGlyphs(TNumGlyphs n) { down_->NumGlyphs = std::clamp(n, 1, 4); down_->update(); }

void TPsgSpinButton::ApplyXPLook(bool value) {
  isWinXP_ = value;
  up_->IsWinXP = down_->IsWinXP = value;
  update();
}

// Moves the focus mark to another button. Without the focus only focused_ changes, and
// focusInEvent sets the mark later.
void TPsgSpinButton::FocusButton(TProTimerSpeedButton* button) {
  if (focusPolicy() == Qt::NoFocus || !isEnabled() || button == focused_) return;
  focused_->FocusMark = false;
  focused_ = button;
  if (hasFocus()) {
    focused_->FocusMark = true;
    update();
  }
}

// Gives the focus to FocusControl, which is the edit when the pair sits in one. As the left mouse
// button is down at that moment, the edit's focusInEvent does not select an editable text, and the
// caret still tells which date or time field to step.
void TPsgSpinButton::ButtonMouseDown(TProTimerSpeedButton* button) {
  FocusButton(button);
  if (FocusControl && FocusControl->focusPolicy() & Qt::TabFocus && FocusControl->isEnabled() &&
      FocusControl->isVisible() && !FocusControl->hasFocus()) {
    FocusControl->setFocus(Qt::MouseFocusReason);
  } else if (focusPolicy() & Qt::TabFocus && !hasFocus() && isEnabled()) {
    setFocus(Qt::MouseFocusReason);
  }
}

void TPsgSpinButton::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    // Space clicks the button that has the mark, while Up and Down first move the mark to their
    // own button.
    case Qt::Key_Space: focused_->click(); return;
    case Qt::Key_Up:
      FocusButton(up_);
      up_->click();
      return;
    case Qt::Key_Down:
      FocusButton(down_);
      down_->click();
      return;
    default: QWidget::keyPressEvent(e);
  }
}

void TPsgSpinButton::focusInEvent(QFocusEvent* e) {
  focused_->FocusMark = true;
  focused_->update();
  QWidget::focusInEvent(e);
}

void TPsgSpinButton::focusOutEvent(QFocusEvent* e) {
  focused_->FocusMark = false;
  focused_->update();
  QWidget::focusOutEvent(e);
}

TPsgSpinEdit::TPsgSpinEdit(QWidget* parent)
    : QLineEdit(parent), TPublishedControl(this), button_(new TPsgSpinButton(this)) {
  button_->FocusControl = this;
  button_->OnUpClick = [this](TPsgSpinButton* b) { UpButtonClick(b); };
  button_->OnDownClick = [this](TPsgSpinButton* b) { DownButtonClick(b); };
  button_->resize(15, 17);
  // The signal comes after the validator has accepted a change, so during the check kept_ still
  // holds the text before it.
  connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { kept_ = t; });
  connect(this, &QLineEdit::inputRejected, this, [this] {
    if (hasFocus()) platform::ui::Beep();
  });
  setValidator(new SpinTextGuard(this, [this](const QString& t) { return ForeignCharacters(t); }, &kept_));
  setText(QStringLiteral("0"));
}

void TPsgSpinEdit::setText(const QString& text) {
  // Judged against itself it is acceptable: the edit goes on guarding the changes after it.
  kept_ = text;
  QLineEdit::setText(text);
}

// Counts the characters that no value of the current type can contain, wherever they stand; a
// character outside the basic plane counts once. "5-3" gives 0 for a whole number, since order is
// not judged here: ReadsAsValue finds out later that it is no number.
qsizetype TPsgSpinEdit::ForeignCharacters(const QString& text) const {
  const TextLocale loc = TextLocale::Current();
  QChar dateSep = loc.dateSeparator;
  // The first character in DateFormat that is not a letter is the separator; the locale's serves
  // when the format has none.
  for (QChar f : DateFormat) {
    if (!f.isLetter()) {
      dateSep = f;
      break;
    }
  }
  qsizetype n = 0;
  for (QChar c : text) {
    if (c.isLowSurrogate()) continue;  // counted with its first half
    bool fits = IsPlainDigit(c) || c == '-';
    if (type_ == sptFloat) fits = fits || c == loc.decimal;
    if (type_ == sptTime || type_ == sptDate)
      fits = fits || c == loc.decimal || c == loc.thousand || c == ':' || c == dateSep;
    n += !fits;
  }
  return n;
}

void TPsgSpinEdit::UpButtonClick(QObject*) {
  // The step comes first so that the handler finds the new value in the edit. The Up and Down keys
  // call the step directly and do not raise OnUpClick or OnDownClick.
  StepUp(false);
  if (OnUpClick) OnUpClick(this);
}

void TPsgSpinEdit::DownButtonClick(QObject*) {
  StepDown(false);
  if (OnDownClick) OnDownClick(this);
}

void TPsgSpinEdit::ApplyXPLook(bool value) { button_->ApplyXPLook(value); }

// Text height plus a quarter of the smaller font height and 2, and 4 more for a frame: with both
// fonts 16 high that is 16 + 4 + 2 + 4 = 26.
int TPsgSpinEdit::MinEditHeight() const {
  const QFontMetrics own(font()), system(QApplication::font());
  int h = own.height() + std::min(system.height(), own.height()) / 4 + 2;
  if (hasFrame()) h += 4;
  return h;
}

void TPsgSpinEdit::FitEditRect() {
  const int k = hasFrame() ? 0 : 1;
  // The right margin keeps text and caret from running under the buttons: 17 for a 15-pixel pair
  // in a framed edit.
  setTextMargins(k, k, button_->width() + 2 + k, 0);
}

void TPsgSpinEdit::FitButtons() {
  const int d = hasFrame() ? 1 : 0;
  int w = button_->width();
  // May raise w to the least width, so it must run before the position is worked out from w. In a
  // framed edit 100 wide, a pair of 15 starts at 84.
  button_->FitButtons(w, height() - 2 * d);
  button_->setGeometry(width() - w - d, d, w, height() - 2 * d);
  FitEditRect();
}

void TPsgSpinEdit::paintEvent(QPaintEvent* e) {
  QLineEdit::paintEvent(e);
  if (hasFrame() && !Ctl3D()) PaintFlatFrame(this);
}

void TPsgSpinEdit::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  if (height() < MinEditHeight()) {
    // This resize sends another resize event, which then fits the buttons, so nothing more is done
    // here.
    resize(width(), MinEditHeight());
    return;
  }
  FitButtons();
}

void TPsgSpinEdit::SetDirection(TSpinDirection d) {
  direction_ = d;
  button_->SetDirection(d);
  // The pair has just changed its width, so its place at the right edge and the text margin must
  // follow.
  FitButtons();
}

void TPsgSpinEdit::SetSpinFlat(bool on) {
  flat_ = on;
  UpButton()->Flat = DownButton()->Flat = on;
  button_->update();
}

void TPsgSpinEdit::SetSpinTransparent(bool on) {
  transparent_ = on;
  UpButton()->Transparent = DownButton()->Transparent = on;
  FitButtons();
  button_->update();
}

void TPsgSpinEdit::SetEditAlign(TEditAlign a) {
  align_ = a;
  Qt::Alignment h = Qt::AlignLeft;
  switch (a) {
    case eaLeft: h = Qt::AlignLeft; break;
    case eaRight: h = Qt::AlignRight; break;
    case eaCenter: h = Qt::AlignHCenter; break;
  }
  setAlignment(h | Qt::AlignVCenter);
}

QDate TPsgSpinEdit::ClampDate(const QDate& d) const {
  // Equal limits, two unset dates included, mean no limit. A single unset date leaves its side
  // open.
  if (MinDateValue == MaxDateValue) return d;
  if (MinDateValue.isValid() && d < MinDateValue) return MinDateValue;
  if (MaxDateValue.isValid() && d > MaxDateValue) return MaxDateValue;
  return d;
}

void TPsgSpinEdit::SetSpinType(TPsgSpinType type) {
  // Set before the text is read, because the validator and ForeignCharacters go by the type.
  type_ = type;
  // The setter normalises the text for the kind.
  switch (type) {
    // A text that does not read as a whole number, such as "2.50" from a float, becomes MinValue.
    case sptNormal: setText(QString::number(ClampValue(Value()))); break;
    case sptFloat: SetFloatValue(FloatValue()); break;
    case sptDate: SetDateValue(DateValue()); break;
    case sptTime: SetTimeValue(TimeValue()); break;
  }
}

int TPsgSpinEdit::ClampValue(int v) const {
  // Equal limits switch the check off. Otherwise MinValue must be the smaller one, as std::clamp
  // requires; ClampFloat has the same rule.
  if (MinValue == MaxValue) return v;
  return std::clamp(v, MinValue, MaxValue);
}

double TPsgSpinEdit::ClampFloat(double v) const {
  if (MinFloatValue == MaxFloatValue) return v;
  return std::clamp(v, MinFloatValue, MaxFloatValue);
}

int TPsgSpinEdit::Value() const {
  bool ok = false;
  const int v = text().trimmed().toInt(&ok);
  return ok ? v : MinValue;
}

void TPsgSpinEdit::SetValue(int v) {
  setText(QString::number(ClampValue(v)));
  if (!EditorEnabled) selectAll();
}

double TPsgSpinEdit::FloatValue() const {
  bool ok = false;
  const double v = NormalizeNumberText(text().trimmed()).toDouble(&ok);
  return ok ? v : MinValue;
}

void TPsgSpinEdit::SetFloatValue(double v) {
  v = ClampFloat(v);
  // 2.5 is written as "2.50" with Precision 2, and as "2.5" with Precision 0, which stands for up
  // to 15 significant digits rather than no decimals.
  setText(Precision != 0 ? QString::number(v, 'f', Precision) : QString::number(v, 'g', 15));
}

// Tells whether a step has something to start from. Empty text counts as readable and steps from
// the getter's fallback: MinValue for a whole number, today for a date.
bool TPsgSpinEdit::ReadsAsValue() const {
  const QString t = text().trimmed();
  if (t.isEmpty()) return true;
  bool ok = false;
  switch (type_) {
    case sptNormal: (void)t.toInt(&ok); break;
    case sptFloat: (void)NormalizeNumberText(t).toDouble(&ok); break;
    // "0" is the text a new edit starts with, and DateValue reads it as today.
    case sptDate: ok = t == QLatin1String("0") || ReadDate(t).isValid(); break;
    case sptTime: ok = platform::text::StrToTime(t).isValid(); break;
  }
  return ok;
}

QDate TPsgSpinEdit::ReadDate(const QString& text) const {
  // The fields in the order the date format writes them, split at its separator: the day and the
  // month with one or two digits, the year with four.
  QChar sep;
  QString order;
  for (QChar f : DateFormat.toUpper()) {
    if (!f.isLetter()) {
      if (sep.isNull()) sep = f;
    } else if (!order.contains(f)) {
      order += f;
    }
  }
  // With the format yyyy-MM-dd the order is "YMD", and "2024-5-06" splits into 2024, 5 and 06.
  const QStringList parts = text.trimmed().split(sep.isNull() ? QChar('-') : sep);
  if (parts.size() != 3 || order.size() != 3) return {};
  int y = 0, m = 0, d = 0;
  for (int i = 0; i < 3; ++i) {
    const QString& part = parts[i];
    const bool year = order[i] == 'Y';
    // The digit check is needed besides the length, because toInt would also take a sign, as in
    // "+5".
    if (part.size() < (year ? 4 : 1) || part.size() > (year ? 4 : 2) || !std::all_of(part.begin(), part.end(), IsPlainDigit)) return {};
    (order[i] == 'Y' ? y : order[i] == 'M' ? m : d) = part.toInt();
  }
  // An impossible date such as 30 February comes out invalid, which the callers test for.
  return QDate(y, m, d);
}

QDate TPsgSpinEdit::DateValue() const {
  const QString t = text().trimmed();
  if (t.isEmpty() || t == QLatin1String("0")) return QDate::currentDate();
  const QDate d = ReadDate(t);
  return d.isValid() ? d : QDate::currentDate();
}

void TPsgSpinEdit::SetDateValue(const QDate& d) {
  const int caret = cursorPosition();
  setText(ClampDate(d).toString(DateFormat));
  // setText moves the caret to the end, so it is put back, no further than the new text reaches.
  setCursorPosition(std::min(caret, static_cast<int>(text().size())));
}

QTime TPsgSpinEdit::TimeValue() const {
  const QTime t = platform::text::StrToTime(text());
  return t.isValid() ? t : QTime(0, 0);
}

void TPsgSpinEdit::SetTimeValue(const QTime& t) {
  const int caret = cursorPosition();
  setText(t.toString(QStringLiteral("hh:mm:ss")));
  setCursorPosition(std::min(caret, static_cast<int>(text().size())));
}

void TPsgSpinEdit::StepUp(bool large) { Step(1, large); }
void TPsgSpinEdit::StepDown(bool large) { Step(-1, large); }

// Steps by dir, 1 or -1. Only a float looks at `large`, which makes the step 1.0 instead of
// IncrementFloat; for the other types Page Up and Page Down do the same as Up and Down.
void TPsgSpinEdit::Step(int dir, bool large) {
  // A text that reads as no value of the kind steps to none: the arrows would write a value
  // made up from nothing over it.
  if (isReadOnly() || !ReadsAsValue()) {
    platform::ui::Beep();
    return;
  }
  // Read before any text is written, because it picks the field of a date or time. A selection
  // counts from its start.
  const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
  // A value already past the limit the step goes towards stays as it is: the limit would turn
  // the step the other way (Up on 250 with 100 the highest would lower it to 100).
  auto against = [dir](auto now, auto stepped) { return dir > 0 ? stepped < now : stepped > now; };
  switch (type_) {
    case sptNormal: {
      const int now = Value();
      // Added in 64 bits: one step up from 2147483647 would overflow an int, here it stays at that
      // value.
      const qint64 wanted = std::clamp<qint64>(qint64{now} + qint64{dir} * Increment, INT_MIN, INT_MAX);
      const int stepped = ClampValue(static_cast<int>(wanted));
      if (against(now, stepped)) return platform::ui::Beep();
      SetValue(stepped);
      break;
    }
    case sptFloat: {
      const double now = FloatValue();
      const double stepped = ClampFloat(now + dir * (large ? 1.0 : IncrementFloat));
      if (against(now, stepped)) return platform::ui::Beep();
      SetFloatValue(stepped);
      break;
    }
    case sptDate: {
      const QString t = text();
      QChar sep;
      for (QChar c : DateFormat) {
        if (!c.isLetter()) {
          sep = c;
          break;
        }
      }
      // 1-based separator positions, 0 when missing; as 0-based indexes below.
      const int p1 = sep.isNull() ? -1 : PosAfter(sep, t, 0) - 1;
      // For "2024-05-06" p1 is 4 and p2 is 7, so a caret at 6 lies in the second field, the month.
      const int p2 = p1 < 0 ? -1 : PosAfter(sep, t, p1 + 1) - 1;
      // The field under the caret steps, in the order the date format writes its fields (a
      // caret right before a separator still belongs to the field before it).
      const QString f = DateFormat.toUpper();
      std::vector<std::pair<qsizetype, QChar>> order = {{f.indexOf('Y'), 'Y'}, {f.indexOf('M'), 'M'}, {f.indexOf('D'), 'D'}};
      // Sorting by place in the format gives the field order: dd/MM/yyyy puts the day at 0, the
      // month at 3 and the year at 6.
      std::sort(order.begin(), order.end());
      const int field = (p1 >= 0 && caret <= p1) ? 0 : (p2 >= 0 && caret <= p2) ? 1 : 2;
      // Text without a separator, such as "0" or none at all, has no fields to choose from, so the
      // year steps.
      const QChar which = p1 < 0 ? QChar('Y') : order[static_cast<size_t>(field)].second;
      const QDate d = DateValue();
      // A month step keeps to the month's length: one up from 31 January gives the last day of
      // February.
      const QDate stepped = ClampDate(which == 'D' ? d.addDays(dir) : which == 'M' ? d.addMonths(dir) : AddYears(d, dir));
      if (against(d, stepped)) return platform::ui::Beep();
      SetDateValue(stepped);
      break;
    }
    case sptTime: {
      // The fields the text shows: the hours, the minutes, and the seconds only when it has
      // them. The field under the caret steps and the text keeps its shape (9:30 steps to 9:31).
      const QString t = text();
      const qsizetype p1 = t.indexOf(':');
      const qsizetype p2 = p1 < 0 ? -1 : t.indexOf(':', p1 + 1);
      const int amount = (p1 < 0 || caret <= p1) ? 3600 : (p2 < 0 || caret <= p2) ? 60 : 1;
      // Times have no limits and wrap at midnight: a minute up from 23:59 is 00:00.
      const QTime stepped = TimeValue().addSecs(dir * amount);
      // Text without a colon has no shape to keep and is written in full.
      if (p1 < 0) {
        SetTimeValue(stepped);
        break;
      }
      const QString hours = t.left(p1).trimmed().size() == 1 ? QStringLiteral("h") : QStringLiteral("hh");
      setText(stepped.toString(hours + (p2 < 0 ? QStringLiteral(":mm") : QStringLiteral(":mm:ss"))));
      break;
    }
  }
  // Writing the text left the caret at its end, where the next step of a date would go to the last
  // field.
  setCursorPosition(std::min(caret, static_cast<int>(text().size())));
}

// Judges one typed character by the type, the caret and the selection it would replace, and is
// thus stricter than the validator, which ignores position.
bool TPsgSpinEdit::AcceptsChar(QChar c) const {
  const TextLocale loc = TextLocale::Current();
  const QChar dec = loc.decimal, thou = loc.thousand, timeSep = ':';
  // The edit's own date format names its separator.
  QChar dateSep = loc.dateSeparator;
  for (QChar f : DateFormat) {
    if (!f.isLetter()) {
      dateSep = f;
      break;
    }
  }
  const QString t = text();
  const QString sel = selectedText();
  const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
  auto numeric = [&](QChar s) { return s == dec || s == thou || s == '-' || s == '+'; };
  bool ok = c == dec || c == thou || c == timeSep || c == dateSep || c == '-' || IsPlainDigit(c);
  if (c == timeSep && type_ != sptTime && (!numeric(timeSep) || type_ == sptDate)) ok = false;
  if (c == dateSep && type_ != sptDate && (!numeric(dateSep) || type_ == sptTime)) ok = false;
  // A minus leads the text, once; in a date it may be the separator.
  if (c == '-' && !(type_ == sptDate && dateSep == '-')) {
    // A second minus is allowed only when the selection that it replaces contains the first.
    if (caret != 0 || (t.contains('-') && !sel.contains('-'))) ok = false;
  }
  switch (type_) {
    case sptNormal:
      if (!IsPlainDigit(c) && c != '-') ok = false;
      break;
    case sptFloat: {
      if (c == thou) ok = false;
      if (c == dec && t.contains(dec) && !sel.contains(dec)) ok = false;
      const qsizetype p = t.indexOf(dec) + 1;  // 1-based, 0 when missing
      // Refuses a digit that would exceed Precision: with 2 decimals "1.25" has p = 2, and at
      // caret 2 or later 4 >= 2 + 2 refuses it. Before the point, or over a selection, digits
      // still go in.
      if (ok && Precision > 0 && p > 0 && caret >= p && sel.isEmpty() && t.size() >= p + Precision) ok = false;
      break;
    }
    case sptTime:
      if (c == timeSep && t.count(timeSep) >= 2) ok = false;
      break;
    case sptDate: break;
  }
  // With EditorEnabled off no character can be typed, but the step keys and buttons still change
  // the value.
  if (!EditorEnabled) ok = false;
  return ok;
}

void TPsgSpinEdit::keyPressEvent(QKeyEvent* e) {
  if (ReturnIsTab && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
    focusNextPrevChild(!(e->modifiers() & Qt::ShiftModifier));
    return;
  }
  if (ExcelStyleDecimalSeparator && (e->modifiers() & Qt::KeypadModifier) &&
      (e->key() == Qt::Key_Period || e->key() == Qt::Key_Comma)) {
    // The keypad's point or comma is sent again as the locale's decimal separator. Dropping the
    // keypad modifier keeps the second call from coming here again.
    QKeyEvent typed(QEvent::KeyPress, e->key(), e->modifiers() & ~Qt::KeypadModifier,
                    QString(TextLocale::Current().decimal));
    keyPressEvent(&typed);
    return;
  }
  switch (e->key()) {
    case Qt::Key_Up: StepUp(false); return;
    case Qt::Key_Down: StepDown(false); return;
    case Qt::Key_PageUp: StepUp(true); return;
    case Qt::Key_PageDown: StepDown(true); return;
    default: break;
  }
  // Cut and paste change the text only while typing is allowed.
  if ((e == QKeySequence::Paste || e == QKeySequence::Cut) && (!EditorEnabled || isReadOnly())) {
    e->accept();
    return;
  }
  const QString t = e->text();
  // Keys with Ctrl skip this check so that shortcuts work; text they paste is judged by the
  // validator.
  if (!t.isEmpty() && t[0].isPrint() && !(e->modifiers() & Qt::ControlModifier) && !AcceptsChar(t[0])) {
    platform::ui::Beep();
    return;
  }
  // These two carry no printable text, so the check above does not stop them.
  if (!EditorEnabled && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)) return;
  QLineEdit::keyPressEvent(e);
}

void TPsgSpinEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  // A click into an editable text is meant to place the caret, so the selection is skipped while
  // the left button is down.
  if (AutoSelect && (!(QApplication::mouseButtons() & Qt::LeftButton) || !EditorEnabled)) selectAll();
}

void TPsgSpinEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // A menu of the edit opening is no leaving: the value stays as typed until a command changes it.
  if (e->reason() == Qt::PopupFocusReason) return;
  // Leaving the edit brings the value into its limits.
  if (type_ == sptNormal && ClampValue(Value()) != Value()) SetValue(Value());
  // Compared first so that a value within its limits keeps its typed form: "2.5" is not rewritten
  // as "2.50".
  if (type_ == sptFloat && ClampFloat(FloatValue()) != FloatValue()) SetFloatValue(FloatValue());
  // Text that reads as no date counts as today here, so it is replaced only when today lies
  // outside the limits.
  if (type_ == sptDate && ClampDate(DateValue()) != DateValue()) SetDateValue(DateValue());
}

bool TPsgSpinEdit::SpinFlat() const { return flat_; }
bool TPsgSpinEdit::SpinTransparent() const { return transparent_; }
TEditAlign TPsgSpinEdit::EditAlign() const { return align_; }

}  // namespace stringgrid
