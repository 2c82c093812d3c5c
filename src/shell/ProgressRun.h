#pragma once
// The progress loop: the progress window shown over a run of numbered steps and freed however
// the run ends (also when a step throws).
#include <QPointer>
#include <QString>
#include <functional>

#include "shell/DaoChu.h"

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

  // Step n: the bar at n and, when `caption` is given, the label `caption` followed by n.
  void Step(int n, const QString& caption = {});
  // Every row of `rows` from the first, one step each.
  void EachRow(platform::db::Query& rows, const QString& caption, const std::function<void()>& each);
  void SetMax(int max);
  void SetText(const QString& text);
  // Hides and frees the window; later calls do nothing.
  void Close();

 private:
  // Guarded: the program may free every window (at exit) while a run still holds this.
  QPointer<TfrmDaoChu> window_;
};

}  // namespace shell
