#pragma once
// The month calendar that the date editors and the grid's in-place editor drop down under
// themselves. It never takes the focus: its owner keeps it and forwards the navigation keys.
// Every decision goes to the owner's CloseUp: accepted for a picked day or Enter, abandoned for
// Esc and for a press outside the calendar.
#include <QCalendarWidget>
#include <QPointer>

#include <functional>

#include "editors/DropDownsGx.h"

namespace editors {

class TPopupMonthCalendarGx : public QCalendarWidget {
  Q_OBJECT
 public:
  // owner: the editor (a widget implementing IDropDownHostGx, or any widget with OnCloseUp set).
  explicit TPopupMonthCalendarGx(QWidget* owner);
  ~TPopupMonthCalendarGx() override;

  QDate Date() const { return selectedDate(); }
  void SetDate(const QDate& date);
  // Opens under the owner (left edges aligned), without taking the focus.
  void ShowUnder(QWidget* anchor);
  // Keys the owner forwards while the calendar is open: arrows, Page Up/Down, Ctrl+Home/End
  // move the date; Enter accepts; Esc abandons. True when the key was used.
  bool HandleKey(int qtKey, Qt::KeyboardModifiers mods);
  // Where the decisions go when the owner is no IDropDownHostGx (a grid cell editor).
  std::function<void(bool accept)> OnCloseUp;
  // A widget (such as the owner's drop button) whose presses the owner handles itself.
  void SetIgnoredWidget(QWidget* w) { ignored_ = w; }

 protected:
  void wheelEvent(QWheelEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void CloseUp(bool accept);
  QWidget* owner_;
  QPointer<QWidget> ignored_;
  bool filtering_ = false;
};

}  // namespace editors
