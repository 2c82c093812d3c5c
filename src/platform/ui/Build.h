#pragma once
// Control factories the windows build with: a named control at its place, a caption label, and
// a picker placed under the control it belongs to.
#include <QColor>
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace platform::ui {

// A named control at its place on a parent; extra arguments go to its constructor.
template <class T, class... Args>
T* Make(QWidget* parent, const char* name, int left, int top, int width, int height, Args&&... args) {
  T* c = new T(parent, std::forward<Args>(args)...);
  c->SetName(QString::fromUtf8(name));
  c->SetBounds(left, top, width, height);
  return c;
}

// Captioned controls of one kind placed left to right on a line: each call makes the next one,
// `width` wide, `step` after the one before.
template <class T>
struct ControlRow {
  QWidget* parent;
  int left, top, width, height, step;
  T* operator()(const char* name, const QString& caption) {
    T* c = Make<T>(parent, name, left, top, width, height, caption);
    left += step;
    return c;
  }
};

// Wires each control's click to the form's handler paired with it.
template <class F>
void OnClicks(F* form, std::initializer_list<std::pair<TControl*, void (F::*)()>> clicks) {
  for (const auto& click : clicks) {
    void (F::*handler)() = click.second;  // a named copy: lambdas may not capture bindings everywhere
    click.first->OnClick = [form, handler](TObject*) { (form->*handler)(); };
  }
}

// A fixed-size dialog in the middle of the desktop: its Name, caption and client size.
void SetUpDialog(TForm* form, const char* name, const QString& caption, int width, int height);

// A caption as wide as its text, in the given colour (the label's own when invalid).
TLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top, const QColor& colour = {});

// An entry's text colour and weight (the fields a librarian checks first stand out), and its
// background when `ground` is valid.
void MarkEntry(TControl* control, const QColor& colour, bool bold, const QColor& ground = {});

// A key-press handler in which Enter runs `run` and goes no further; other keys type as usual.
std::function<void(TObject*, char16_t&)> RunOnEnter(std::function<void()> run);

// A key-press handler for a box that takes a whole number: a printable key that is no digit beeps
// and stays in sight, so the box shows what was typed and is refused whole with a word where it
// is used, never read as the shorter number the other keys make ("2.5" as 25).
std::function<void(TObject*, char16_t&)> BeepAtNonDigits();

// Puts a form's top-left corner at the anchor's lower-left corner (pickers open under their edit).
void PlaceBelow(TForm* form, QWidget* anchor);

}  // namespace platform::ui
