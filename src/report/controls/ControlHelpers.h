#pragma once
// Small helpers of the engine's windows: enabling a group of controls with the look of their
// state, the control under a point, and the file dialogs a window keeps.
#include <QPoint>
#include <QString>
#include <QWidget>
#include <initializer_list>

namespace report {

// Each control gets `enabled`; a label's text turns the window-text or the gray-text colour, an
// edit's background the window or the button-face colour, so a disabled field looks inactive
// under every style.
void SetControlsEnabled(std::initializer_list<QWidget*> controls, bool enabled);

// The deepest visible control under `point` (in `control`'s coordinates), the topmost first; a
// child holding other controls counts only through one of them. nullptr when none is there.
QWidget* FindControlAtPoint(QWidget* control, const QPoint& point);

// A file dialog a window keeps: its filter and folder are set once, and the file last chosen
// is where the next run starts.
struct TrpFileDialog {
  enum Kind { Open, Save };
  explicit TrpFileDialog(Kind kind) : DialogKind(kind) {}
  Kind DialogKind;
  QString Title, Filter, InitialDir, FileName, DefaultExt;
  // Asks for a file; true and FileName set when one was chosen.
  bool Execute();
};

}  // namespace report
