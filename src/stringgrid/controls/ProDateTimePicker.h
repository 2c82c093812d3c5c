#pragma once
#include <functional>
// The date-time picker of the grid's date cells: the platform's picker with a check box that
// says whether the cell holds a value at all.
#include <QCheckBox>

#include "platform/ui/Controls.h"
#include "stringgrid/controls/ControlBevel.h"
#include "stringgrid/ProColors.h"
#include "stringgrid/controls/PublishedControl.h"

namespace stringgrid {

enum TProDateTimeKind { dkDate, dkTime, dkDateTime };
enum TDTDateMode { dmComboBox, dmUpDown };
// Which edge of the control the dropped calendar lines up with.
enum TDTCalAlignment { dtaLeft, dtaRight };
// The dropped calendar's colours (clNone: the platform's own).
struct TMonthCalColors {
  TColor BackColor = clNone, MonthBackColor = clNone, TextColor = clNone, TitleBackColor = clNone,
         TitleTextColor = clNone, TrailingTextColor = clNone;
};

enum TBorderStyle { bsNone, bsSingle };

// The platform picker with a flat one-pixel border in place of the sunken edge while Ctl3D is
// off: the parent's colour without a border, the theme's edge colour (or BorderColor) with one.
// A bevel, when it has a kind, is drawn outside the border and the fields keep inside it.
class TCustomDateTimePicker : public platform::ui::TDateTimePicker, public TBevelled, public TPublishedControl {
  Q_OBJECT
 public:
  explicit TCustomDateTimePicker(QWidget* parent);
  // The editor controls' shared properties and events stand for the form control's own.
  using TPublishedControl::Align;
  using TPublishedControl::Anchors;
  using TPublishedControl::OnDblClick;
  using TPublishedControl::OnEnter;
  using TPublishedControl::OnExit;
  using TPublishedControl::OnKeyDown;
  using TPublishedControl::OnKeyUp;
  using TPublishedControl::OnMouseDown;
  using TPublishedControl::OnMouseMove;
  using TPublishedControl::OnMouseUp;
  using TPublishedControl::ParentFont;
  using TPublishedControl::SetAlign;
  using TPublishedControl::SetAnchors;
  using TPublishedControl::SetParentFont;
  using TPublishedControl::SetTabStop;
  using TPublishedControl::TabStop;
  TBorderStyle BorderStyle() const { return borderStyle_; }
  virtual void SetBorderStyle(TBorderStyle style);
  TColor BorderColor = clBlack;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void BevelChanged() override;

 private:
  TBorderStyle borderStyle_ = bsNone;
};

class TProDateTimePicker : public TCustomDateTimePicker {
  Q_OBJECT
 public:
  explicit TProDateTimePicker(QWidget* parent);
  void SetBorderStyle(TBorderStyle style) override;
  // Date, time, or both in one control: a time-only part of its own to the right of the date.
  TProDateTimeKind ProKind() const { return proKind_; }
  void SetProKind(TProDateTimeKind kind);
  // The format of the time fields of a date-and-time picker ("" for the program's own).
  QString TimeFormat() const;
  void SetTimeFormat(const QString& format);
  // A drop-down calendar or up-down arrows.
  TDTDateMode DateMode() const;
  void SetDateMode(TDTDateMode mode);
  QDate MinDate() const;
  void SetMinDate(const QDate& d);
  QDate MaxDate() const;
  void SetMaxDate(const QDate& d);
  // Whole seconds: milliseconds are dropped. Date and time of both parts.
  void SetProDateTime(const QDateTime& value);
  QDateTime ProDateTime() const;
  // The joined value of both parts; the base picker's own would miss the time part's time.
  QDateTime DateTime() const { return ProDateTime(); }
  virtual void SetDateTime(const QDateTime& value) { SetProDateTime(value); }
  QTime Time() const { return ProTime(); }
  void SetTime(const QTime& t) { SetProTime(t); }
  // The time: the time part's with dkDateTime, the control's own otherwise.
  QTime ProTime() const;
  void SetProTime(const QTime& t);
  // The time-only part of dkDateTime (made at the first use, kept afterwards).
  TCustomDateTimePicker* TimePart() const { return timePart_; }
  void CreateTimePart();
  // Colour, state, visibility, value, format, font and place of the time part.
  void UpdateTimePart();
  // Each character typed into the time part; a null one is dropped.
  virtual void TimePartKeyPress(QObject* sender, QChar& key) {}
  TDTCalAlignment CalAlignment = dtaLeft;
  TMonthCalColors CalColors;
  QString Version() const { return QStringLiteral("1.0.0.3"); }
  // Pasted text is offered here with ParseInput on; the handler turns it into a value.
  bool ParseInput = false;
  std::function<void(TProDateTimePicker*, const QString& text, QDateTime& value, bool& allow)> OnUserInput;
  // Called with each change of the time fields, after OnChange.
  std::function<void(TProDateTimePicker*)> OnTimePartChange;
  virtual void DoChange();
  // A click on the control or its time part.
  std::function<void(TProDateTimePicker*)> OnClick;
  virtual void DoClick();
  // The calendar dropped down, and closed again.
  std::function<void(TProDateTimePicker*)> OnDropDown;
  std::function<void(TProDateTimePicker*)> OnCloseUp;
  // The control's own date format ("" for the one its date format gives).
  QString Format() const { return format_; }
  void SetFormat(const QString& format);
  bool ShowCheckbox() const;
  void SetShowCheckbox(bool on);
  bool Checked() const { return !check_->isVisible() || check_->isChecked(); }
  void SetChecked(bool on) { check_->setChecked(on); }
  QCheckBox* CheckBox() const { return check_; }
  // The value as a cell stores it: no milliseconds; empty when unchecked.
  QString CellText() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void BevelChanged() override;
  void keyPressEvent(QKeyEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // Kind, formats and date mode afresh, keeping value.
  void ApplyProFormat(const QDateTime& value);
  void FitTextMargins();
  void ApplyCalendarLook();
  TCustomDateTimePicker* timePart_ = nullptr;
  QCheckBox* check_;
  TProDateTimeKind proKind_ = dkDate;
  QString timeFormat_, format_;
  QTime lastTime_;
  TDTDateMode dateMode_ = dmComboBox;
};

}  // namespace stringgrid
