/*
 * Puts a small child widget at the right end of a line edit and uses it as a button. A release on
 * that widget and F4 both end in the virtual ClickButton, which calls OnClickBtn; the unit edit
 * overrides it to run its menu first. The button's width follows the caption and is worked out in
 * resizeEvent, which also sets the text margin that keeps typed text clear of it.
 */
#include "stringgrid/ASGEdit.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QWidget>

#include "editors/Drawing.h"
#include "platform/text/FormatSettings.h"

namespace stringgrid {

// The button drawn in the edit's frame, raised or sunk while pressed.
class TEditBtnButton : public QWidget {
 public:
  explicit TEditBtnButton(TEditBtn* edit) : QWidget(edit), edit_(edit) {
    setCursor(Qt::ArrowCursor);
  }
  bool down = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    editors::XRect r = editors::XRect::from(rect());
    editors::DrawEdge(p, r, down ? editors::EDGE_SUNKEN : editors::EDGE_RAISED, editors::BF_RECT | editors::BF_ADJUST,
                      palette());
    p.setPen(palette().buttonText().color());
    p.drawText(r.toQRect().translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter, edit_->ButtonCaption());
  }
  void mousePressEvent(QMouseEvent*) override {
    down = true;
    update();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // Qt sends the release here even when the mouse was dragged off, so letting go outside cancels
    // the click. The button is raised first because ClickButton may open a menu that blocks.
    const bool inside = rect().contains(e->position().toPoint());
    down = false;
    update();
    if (inside) edit_->ClickButton();
  }

 private:
  TEditBtn* edit_;
};

TEditBtn::TEditBtn(QWidget* parent) : QLineEdit(parent), button_(new TEditBtnButton(this)) {
  setTextMargins(0, 0, ButtonWidth, 0);
}

void TEditBtn::SetButtonCaption(const QString& caption) {
  caption_ = caption;
  button_->update();
}

void TEditBtn::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  // A caption 20 wide gives 28, one 6 wide gives 14 and falls back to the default ButtonWidth of
  // 18.
  const int w = std::max(ButtonWidth, fontMetrics().horizontalAdvance(caption_) + 8);
  setTextMargins(0, 0, w, 0);
  button_->setGeometry(width() - w - 1, 1, w, height() - 2);
}

void TEditBtn::ClickButton() {
  if (OnClickBtn) OnClickBtn(this);
}

void TEditBtn::keyPressEvent(QKeyEvent* e) {
  // F4 alone clicks the button; with a modifier it is left to the window.
  if (e->key() == Qt::Key_F4 && e->modifiers() == Qt::NoModifier) {
    ClickButton();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

TUnitEditBtn::TUnitEditBtn(QWidget* parent) : TEditBtn(parent) { SetButtonCaption(QString()); }

void TUnitEditBtn::SetUnit(const QString& unit) {
  // Kept with its spaces so that JoinedText gives back "12.5 kg", while the button shows the
  // trimmed "kg".
  unit_ = unit;
  SetButtonCaption(unit.trimmed());
  // A new caption alone only repaints; the width is recalculated here.
  resizeEvent(nullptr);
}

void TUnitEditBtn::SplitText(const QString& cellText) {
  const auto& f = platform::text::Formats();
  QString value, unit;
  for (QChar c : cellText) {
    if (c.isDigit() || c == f.DecimalSeparator || c == f.ThousandSeparator) value += c;
    else unit += c;
  }
  setText(value);
  SetUnit(unit);
}

void TUnitEditBtn::ClickButton() {
  if (Units.isEmpty()) {
    TEditBtn::ClickButton();
    return;
  }
  QMenu menu(this);
  for (const QString& u : Units) {
    menu.addAction(u, this, [this, u] { SetUnit(u); });
  }
  // Blocks until the menu closes. A chosen unit is set by then, so OnClickBtn sees the new one; it
  // is also called when nothing was chosen.
  menu.exec(mapToGlobal(QPoint(width() - 20, height())));
  TEditBtn::ClickButton();
}

}  // namespace stringgrid
