#pragma once
// The data-aware date-time editor: one masked edit split into sections (year, month, day, hour,
// minute, second) by an edit format. Sections are typed, stepped with Up/Down, the wheel or an
// up-down button, or picked from a drop-down month calendar (Alt+Down or the button). The value
// is null or a date-time: it follows the text leniently while typing, is completed on leaving
// (blank parts from today, impossible days cut to the month) and is written to the field.
#include "editors/DBEditGx.h"
#include "editors/DateTimeFormatGx.h"
#include "editors/PopupCalendarGx.h"

namespace editors {

enum TDateTimeKindGx { dtkDateGx, dtkTimeGx, dtkDateTimeGx, dtkCustomGx };

class TCustomDBDateTimeEditGx : public TCustomDBEditGx {
  Q_OBJECT
 public:
  explicit TCustomDBDateTimeEditGx(QWidget* parent);
  ~TCustomDBDateTimeEditGx() override;

  TDateTimeKindGx Kind() const { return kind_; }
  void SetKind(TDateTimeKindGx kind);
  QString EditFormat() const { return editFormat_; }
  // Throws EDateTimeFormatError for a malformed format; the previous one stays.
  void SetEditFormat(const QString& format);
  QString DisplayFormat() const { return displayFormat_; }
  const TDateTimeSectionsGx& Layout() const { return layout_; }
  bool CalendarShown() const { return calendar_ && calendar_->isVisible(); }
  TPopupMonthCalendarGx* Calendar() const { return calendar_; }

  TCloseUpEventGx OnCloseUp;
  platform::ui::TNotifyEvent OnDropDown;

 protected:
  std::unique_ptr<TEditButtonGx> MakeBuiltInButton() override;
  QVariant ReadValue() const override { return value_; }
  void ApplyText(const QString& text) override;
  void ApplyValue(const QVariant& value) override;
  void PostValueToField() override;
  void LoadFromField() override;
  void ValidateEdit() override;
  void Change() override;
  void EnterEdit() override { DetectFourDigitYear(); }
  bool DoDropDown() override;
  void DoCloseUp(bool accept) override;
  bool DropDownKey(int qtKey, Qt::KeyboardModifiers mods) override;
  void DropButtonDown(bool topButton, bool& autoRepeat) override;
  bool EditKeyDown(int qtKey, Qt::KeyboardModifiers mods) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  void DetectFourDigitYear();
  void UpdateFormat();
  void WriteInternalText(const QString& text);
  QString FormatValue(const QVariant& v) const;
  void StepSection(bool increment);

  TDateTimeKindGx kind_ = dtkDateGx;
  QString editFormat_;
  QString displayFormat_;
  QString letters_;
  TDateTimeSectionsGx layout_{};
  QVariant value_;
  bool fourDigitYear_ = true;
  bool internal_ = false;
  bool validating_ = false;
  TPopupMonthCalendarGx* calendar_ = nullptr;
};

class TDBDateTimeEditGx : public TCustomDBDateTimeEditGx {
  Q_OBJECT
 public:
  explicit TDBDateTimeEditGx(QWidget* parent) : TCustomDBDateTimeEditGx(parent) {}
};

}  // namespace editors
