#include "editors/GridCalendarGx.h"

#include <QKeyEvent>
#include <memory>

#include "editors/PopupCalendarGx.h"
#include "grid/DBGridInplaceEdit.h"
#include "platform/clock/Clock.h"
#include "platform/text/DateFormat.h"

namespace editors {

namespace {

class TGridCalendarDropDownGx : public grid::TInplaceDropDownGx {
 public:
  ~TGridCalendarDropDownGx() override { delete calendar_; }
  QWidget* Widget() override { return Calendar(); }
  void Open(const QString& text, grid::TColumnGx*) override {
    bool ok = false;
    const QDate day = platform::text::StrToDate(text, &ok);
    Calendar()->SetDate(ok && day.isValid() ? day : platform::clock::Today());
  }
  QString ChosenText() const override {
    return calendar_ ? calendar_->Date().toString(QStringLiteral("yyyy-MM-dd")) : QString();
  }
  bool HandleKey(QKeyEvent* event) override { return Calendar()->HandleKey(event->key(), event->modifiers()); }

 private:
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
};

}  // namespace

void RegisterGridCalendar() {
  grid::RegisterInplaceDropDown(grid::ekDateGx, [] { return std::make_unique<TGridCalendarDropDownGx>(); });
}

}  // namespace editors
