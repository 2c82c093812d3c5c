#include "editors/GridCalendarGx.h"

#include <QKeyEvent>
#include <memory>

#include "editors/PopupCalendarGx.h"
#include "grid/DBGridInplaceEdit.h"
#include "grid/DBGridColumnsGx.h"
#include "platform/clock/Clock.h"
#include "platform/db/Convert.h"
#include "platform/db/Field.h"

namespace editors {

namespace {

class TGridCalendarDropDownGx : public grid::TInplaceDropDownGx {
 public:
  ~TGridCalendarDropDownGx() override { delete calendar_; }
  QWidget* Widget() override { return Calendar(); }
  void Open(const QString& text, grid::TColumnGx* column) override {
    const QDateTime start = StartingPoint(text, column);
    timeOfDay_ = start.time();
    Calendar()->SetIgnoredWidget(Host);
    Calendar()->SetDate(start.date());
  }
  // The picked day at the cell's own time of day: choosing a day moves the date only.
  QString ChosenText() const override {
    return calendar_ ? platform::db::convert::DateTimeText(QDateTime(calendar_->Date(), timeOfDay_)) : QString();
  }
  bool HandleKey(QKeyEvent* event) override { return Calendar()->HandleKey(event->key(), event->modifiers()); }

 private:
  // The editor's text read as a date (with its time); for an empty text today; for a text that
  // is no date the stored value unless it is empty or the zero day, else today (at a time the
  // text holds alone).
  static QDateTime StartingPoint(const QString& text, grid::TColumnGx* column) {
    const QDateTime today(platform::clock::Today(), QTime(0, 0));
    if (text.trimmed().isEmpty()) return today;
    QDateTime typed;
    if (platform::db::convert::ParseDateTime(text, &typed)) return typed;
    // A time typed alone is the cell's time of day: a day picked keeps it, not the stored one.
    QTime typedTime;
    const bool timeOnly = platform::db::convert::ParseTime(text, &typedTime);
    const platform::db::Field* field = column ? column->BoundField() : nullptr;
    QDateTime start = today;
    if (field && !field->IsNull()) {
      const QDateTime stored = field->AsDateTime();
      const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
      if (stored.isValid() && stored != zero) start = stored;
    }
    if (timeOnly) start.setTime(typedTime);
    return start;
  }

  TPopupMonthCalendarGx* Calendar() {
    if (!calendar_) {
      calendar_ = new TPopupMonthCalendarGx(nullptr);
      calendar_->OnCloseUp = [this](bool accept) {
        if (CloseUp) CloseUp(accept);
      };
    }
    return calendar_;
  }
  TPopupMonthCalendarGx* calendar_ = nullptr;
  QTime timeOfDay_{0, 0};
};

}  // namespace

void RegisterGridCalendar() {
  grid::RegisterInplaceDropDown(grid::ekDateGx, [] { return std::make_unique<TGridCalendarDropDownGx>(); });
}

}  // namespace editors
