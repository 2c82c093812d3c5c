/*
 * Sets up labels, dialogs and entries by changing the widget passed in or just made, and returns
 * key handlers that keep no state here beyond the callback they own.
 */
#include "platform/ui/Build.h"

#include "platform/ui/Dialogs.h"

namespace platform::ui {

TLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top, const QColor& colour) {
  auto* label = new TLabel(parent, caption);
  label->move(left, top);
  label->adjustSize();
  // An omitted colour arrives as an invalid QColor, so the inherited palette stays untouched.
  if (colour.isValid()) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
  }
  return label;
}

void SetUpDialog(TForm* form, const char* name, const QString& caption, int width, int height) {
  form->SetName(QString::fromUtf8(name));
  form->SetCaption(caption);
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poDesktopCenter);
  form->SetClientWidth(width);
  form->SetClientHeight(height);
}

void MarkEntry(TControl* control, const QColor& colour, bool bold, const QColor& ground) {
  QFont font = control->Font();
  font.setBold(bold);
  control->SetFont(font);
  // Works on a copy, so roles not set here keep their colours.
  QPalette palette = control->Widget()->palette();
  palette.setColor(QPalette::Text, colour);
  if (ground.isValid()) palette.setColor(QPalette::Base, ground);
  control->Widget()->setPalette(palette);
}

std::function<void(TObject*, char16_t&)> RunOnEnter(std::function<void()> run) {
  return [run = std::move(run)](TObject*, char16_t& Key) {
    if (Key == u'\r') {
      // Key is a reference, so zeroing it changes the caller's character.
      Key = 0;
      run();
    }
  };
}

std::function<void(TObject*, char16_t&)> BeepAtNonDigits() {
  return [](TObject*, char16_t& key) {
    // Backspace (8) and Enter (13) fall below 0x20 and stay silent; only ASCII 0 to 9 count as
    // digits.
    if (key >= 0x20 && key != 0x7f && !(key >= u'0' && key <= u'9')) Beep();
  };
}

void PlaceBelow(TForm* form, QWidget* anchor) {
  // Global coordinates: an anchor 24 high with its top at 100 gives y = 124.
  const QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
  form->SetBounds(at.x(), at.y(), form->Width(), form->Height());
}

}  // namespace platform::ui
