/*
 * Builds a row of buttons and separator lines in a top-aligned panel and keeps the visible ones
 * packed to the left. Button and Separator create a control at x 0 and hand it to Places with the
 * room it takes. Places sets the x position at once, and again after each show or hide event its
 * filter sees.
 */
#include "shell/ToolRow.h"

#include <QEvent>
#include <QPointer>
#include <QVector>

#include "platform/ui/Build.h"

namespace shell {

using namespace platform::ui;

// The places of one row, in order, each with the room it takes; laid out again whenever one of
// them is shown or hidden (by SetVisible or by the widget's own calls).
class ToolRow::Places : public QObject {
 public:
  explicit Places(TPanel* panel) : QObject(panel) {}

  void Append(QWidget* tool, int room) {
    places_.append({tool, room});
    tool->installEventFilter(this);
    Lay();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) Lay();
    return QObject::eventFilter(watched, event);
  }

 private:
  struct Place {
    QPointer<QWidget> tool;
    int room;
  };

  void Lay() {
    // With two Wide buttons, a separator and a third button the lefts are 4, 90, 176 and 184: a
    // button takes 84 + 2, a separator 8.
    int left = 4;
    for (const Place& p : places_) {
      // isHidden looks at the control's own flag, not at whether the window is on screen, so the
      // row can be laid out before its window is shown.
      if (!p.tool || p.tool->isHidden()) continue;
      if (TControl* c = AsControl(p.tool)) c->SetLeft(left);
      else p.tool->move(left, p.tool->y());
      left += p.room;
    }
  }

  QVector<Place> places_;
};

ToolRow::ToolRow(TForm* form, const char* name, int width, Size size) : size_(size) {
  panel_ = Make<TPanel>(form, name, 0, 0, width, size == Size::Wide ? 38 : 44);
  panel_->SetAlign(alTop);
  places_ = new Places(panel_);
}

TSpeedButton* ToolRow::Button(const char* name, const QString& caption) {
  const bool wide = size_ == Size::Wide;
  const int width = wide ? 84 : size_ == Size::Compact ? 68 : 72;
  auto* b = wide ? Make<TSpeedButton>(panel_, name, 0, 4, width, 30, caption)
                 : Make<TSpeedButton>(panel_, name, 0, 6, width, 32, caption);
  places_->Append(b, width + 2);
  return b;
}

TBevel* ToolRow::Separator(const char* name) {
  auto* s = size_ == Size::Wide ? Make<TBevel>(panel_, name, 0, 6, 4, 26) : Make<TBevel>(panel_, name, 0, 6, 6, 32);
  s->SetShape(bsLeftLine);
  places_->Append(s, 8);
  return s;
}

void ToolRow::Add(std::initializer_list<Tool> tools) {
  for (const Tool& t : tools) {
    if (t.button) *t.button = Button(t.name, t.caption);
    else *t.separator = Separator(t.name);
  }
}

}  // namespace shell
