#include "stringgrid/ProDateTimePicker.h"

#include <QLineEdit>

namespace stringgrid {

TProDateTimePicker::TProDateTimePicker(QWidget* parent)
    : platform::ui::TDateTimePicker(parent), check_(new QCheckBox(this)) {
  check_->setChecked(true);
  check_->setFocusPolicy(Qt::NoFocus);
  check_->hide();
}

void TProDateTimePicker::SetShowCheckbox(bool on) {
  check_->setVisible(on);
  if (QLineEdit* edit = lineEdit()) edit->setTextMargins(on ? 18 : 0, 0, 0, 0);
}

void TProDateTimePicker::resizeEvent(QResizeEvent* e) {
  platform::ui::TDateTimePicker::resizeEvent(e);
  check_->setGeometry(3, (height() - 16) / 2, 16, 16);
}

QString TProDateTimePicker::CellText() const {
  if (!Checked()) return {};
  switch (Kind()) {
    case platform::ui::dtkTime: return time().toString(QStringLiteral("hh:mm:ss"));
    default: break;
  }
  if (displayFormat().contains(QLatin1String("h"), Qt::CaseInsensitive)) {
    return dateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  }
  return date().toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace stringgrid
