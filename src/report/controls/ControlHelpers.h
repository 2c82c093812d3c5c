#pragma once
// Small helpers of the engine's windows: enabling a group of controls with the look of their
// state, the control under a point, the file dialogs a window keeps, the face colour of bars and
// buttons.
#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <initializer_list>

namespace report {

// The face colour tool bars, docks and tool buttons paint with.
inline QColor Face() { return QGuiApplication::palette().color(QPalette::Button); }
inline QColor Highlight() { return QGuiApplication::palette().color(QPalette::Light); }
inline QColor Shadow() { return QGuiApplication::palette().color(QPalette::Dark); }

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
  // The file type shown first, and after a save the one chosen (1 for the filter's first pair).
  int FilterIndex = 1;
  // Asks for a file; true and FileName set when one was chosen.
  bool Execute();
};

}  // namespace report
