#pragma once
// Unit psgspin: the spin edit with its pair of arrow buttons, and the arrow button that repeats
// while held down.
#include <functional>
// A one-line edit with spin buttons inside its right edge that steps an integer, a float, a
// date or a time, checks typed characters against the kind and keeps the value in its limits.
#include <QAbstractButton>
#include <QDate>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QTime>

#include "platform/ui/Controls.h"
#include "platform/ui/Keys.h"
#include "stringgrid/controls/PublishedControl.h"

namespace stringgrid {

enum TPsgSpinType { sptNormal, sptFloat, sptDate, sptTime };
enum TSpinDirection { spVertical, spHorizontal };
enum TEditAlign { eaLeft, eaRight, eaCenter };

// The 1-based position of c in text at or after the 0-based start; 0 when missing.
int PosAfter(QChar c, const QString& text, int start);
// The same day and month so many years on (29 February becomes the 28th in a common year).
QDate AddYears(const QDate& d, int years);
// How many images lie side by side in a button glyph (1 to 4); the first is the one drawn.
using TNumGlyphs = int;

// One arrow button that clicks again while it is held: first after 400 ms, then every 100 ms.
// A speed button: it takes no focus, and its own OnClick runs with every click, repeats included.
class TProTimerSpeedButton : public platform::ui::TSpeedButton {
  Q_OBJECT
 public:
  enum TArrow { arLeft, arRight, arUp, arDown };
  explicit TProTimerSpeedButton(QWidget* parent = nullptr);
  ~TProTimerSpeedButton() override;
  bool AutoRepeatAllowed = true;
  // Set while the pair has the focus and this is its focused button.
  bool FocusMark = false;
  TArrow Arrow = arUp;
  bool IsWinXP = false;
  bool Flat = false;
  bool Transparent = false;
  // Drawn instead of the arrow when set (the first of NumGlyphs images side by side).
  QPixmap Glyph;
  TNumGlyphs NumGlyphs = 1;
  bool MouseInside() const { return mouseInside_; }
  // Made at the first press; null before.
  platform::ui::TTimer* RepeatTimer() const { return timer_; }
  void TimerExpired();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  platform::ui::TTimer* timer_ = nullptr;
  bool mouseInside_ = false;
};

// The up and down (or right and left) buttons as one focusable control: Space clicks the
// focused button, Up and Down click their own.
class TPsgSpinButton : public QWidget, public TPublishedControl {
  Q_OBJECT
 public:
  explicit TPsgSpinButton(QWidget* parent = nullptr);
  TSpinDirection Direction() const { return direction_; }
  void SetDirection(TSpinDirection d);
  QPixmap UpGlyph() const;
  void SetUpGlyph(const QPixmap& glyph);  // a null one brings the built-in arrow back
  QPixmap DownGlyph() const;
  void SetDownGlyph(const QPixmap& glyph);
  TNumGlyphs UpNumGlyphs() const;
  void SetUpNumGlyphs(TNumGlyphs n);
  TNumGlyphs DownNumGlyphs() const;
  void SetDownNumGlyphs(TNumGlyphs n);
  // Focused after a press on a button, when it can take the focus and has not got it.
  QPointer<QWidget> FocusControl;
  std::function<void(TPsgSpinButton*)> OnUpClick, OnDownClick;
  void ApplyXPLook(bool value);
  bool IsWinXP() const { return isWinXP_; }
  TProTimerSpeedButton* UpButton() const { return up_; }
  TProTimerSpeedButton* DownButton() const { return down_; }
  TProTimerSpeedButton* FocusedButton() const { return focused_; }
  void FocusButton(TProTimerSpeedButton* button);
  void ButtonMouseDown(TProTimerSpeedButton* button);
  // Lays the buttons out in w x h, raising w to the direction's least width (15 or 20).
  void FitButtons(int& w, int h);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  TSpinDirection direction_ = spVertical;
  bool isWinXP_ = false;
  bool fitting_ = false;
  TProTimerSpeedButton* up_;
  TProTimerSpeedButton* down_;
  TProTimerSpeedButton* focused_;
};

class TPsgSpinEdit : public QLineEdit, public TPublishedControl, public platform::ui::TRefusesCharacters {
  Q_OBJECT
 public:
  explicit TPsgSpinEdit(QWidget* parent = nullptr);
  // A commit holding a character the edit refuses as a key is refused whole.
  bool AcceptsCharacter(QChar c) const override { return AcceptsChar(c); }
  // The program's text is taken as it is (a cell's text may hold letters) and is the text the
  // next change is judged against: a letter it brings never lets a pasted letter through.
  void setText(const QString& text);

  TPsgSpinType SpinType() const { return type_; }
  void SetSpinType(TPsgSpinType type);
  int MinValue = 0;
  int MaxValue = 100;
  int Increment = 1;
  double IncrementFloat = 0.1;
  double MinFloatValue = 0, MaxFloatValue = 100;
  int Precision = 0;
  bool EditorEnabled = true;
  // Entering the edit selects its text (not when a press of the mouse brought the focus, unless
  // typing is off).
  bool AutoSelect = true;
  // Date layout in Qt's notation; month-first when its M comes before its d.
  QString DateFormat = QStringLiteral("yyyy-MM-dd");

  int Value() const;
  void SetValue(int v);
  double FloatValue() const;
  void SetFloatValue(double v);
  QDate DateValue() const;
  void SetDateValue(const QDate& d);
  QTime TimeValue() const;
  void SetTimeValue(const QTime& t);
  // Whether the text reads as a value of the kind (an empty text, and "0" for a date, read as
  // the kind's fallback); the getters give the fallback for any other text that does not.
  bool ReadsAsValue() const;
  // A date text read in DateFormat's order (day and month of one or two digits); invalid when it
  // does not read.
  QDate ReadDate(const QString& text) const;
  // MinValue = MaxValue leaves integers unlimited.
  int ClampValue(int v) const;
  double ClampFloat(double v) const;
  // Equal date limits (both null at first) leave dates unlimited.
  QDate MinDateValue, MaxDateValue;
  QDate ClampDate(const QDate& d) const;
  // Vertical: up above down; horizontal: down (left) beside up (right).
  TSpinDirection Direction() const { return direction_; }
  void SetDirection(TSpinDirection d);
  // Enter moves on as Tab does.
  bool ReturnIsTab = false;
  // The keypad's decimal key types the program's decimal separator.
  bool ExcelStyleDecimalSeparator = false;
  bool SpinFlat() const;
  void SetSpinFlat(bool on);
  bool SpinTransparent() const;
  void SetSpinTransparent(bool on);
  TEditAlign EditAlign() const;
  void SetEditAlign(TEditAlign a);
  std::function<void(TPsgSpinEdit*)> OnUpClick, OnDownClick;
  TPsgSpinButton* Button() const { return button_; }
  TProTimerSpeedButton* UpButton() const { return button_->UpButton(); }
  TProTimerSpeedButton* DownButton() const { return button_->DownButton(); }
  void ApplyXPLook(bool value);
  // The text keeps clear of the buttons; the edit is never lower than its font needs.
  void FitEditRect();
  int MinEditHeight() const;

  virtual void StepUp(bool large);
  virtual void StepDown(bool large);
  virtual void UpButtonClick(QObject* sender);
  virtual void DownButtonClick(QObject* sender);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  // Whether a typed character may go into the text; a refused one beeps.
  virtual bool AcceptsChar(QChar c) const;
  // Without Ctl3D a bordered edit has a flat one-pixel frame.
  void paintEvent(QPaintEvent* e) override;

 private:
  void Step(int direction, bool large);
  void FitButtons();
  // Characters of the text that no key of this kind of spin types.
  qsizetype ForeignCharacters(const QString& text) const;
  QString kept_;  // the text as it stood before the change being judged
  TPsgSpinType type_ = sptNormal;
  TSpinDirection direction_ = spVertical;
  bool flat_ = false, transparent_ = false;
  TEditAlign align_ = eaLeft;
  TPsgSpinButton* button_;
};

}  // namespace stringgrid
