#pragma once
// The progress loop: the progress window shown over a run of numbered steps and freed however
// the run ends (also when a step throws). Steps repaint a few times a second, not once per item:
// painting is slower than most steps.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <functional>

#include "shell/ProgressWindow.h"

namespace platform::db {
class Query;
}

namespace shell {

class ProgressRun {
 public:
  // Shows the window with a bar of `max` steps; `text`, when given, replaces its label.
  explicit ProgressRun(int max, const QString& text = {});
  ~ProgressRun() { Close(); }
  ProgressRun(const ProgressRun&) = delete;
  ProgressRun& operator=(const ProgressRun&) = delete;

  // Step n: the bar at n and, when `caption` is given, the label `caption` followed by n. Shown
  // when the last repaint is a fifth of a second old, and always for the last step.
  void Step(int n, const QString& caption = {});
  // Every row of `rows` from the first, one step each.
  void EachRow(platform::db::Query& rows, const QString& caption, const std::function<void()>& each);
  void SetMax(int max);
  // The bar at `position` at once.
  void SetPosition(int position);
  void SetText(const QString& text);
  // Hides and frees the window; later calls do nothing.
  void Close();

  static constexpr int kRepaintMs = 200;

 private:
  // Guarded: the program may free every window (at exit) while a run still holds this.
  QPointer<TfrmDaoChu> window_;
  QElapsedTimer sinceRepaint_;
  int max_ = 100;
};

}  // namespace shell
