#pragma once
// The progress window of one import step, freed however the step ends. It repaints a few times
// a second, not once per record: painting is slower than reading a record.
#include <QElapsedTimer>
#include <QString>

namespace shell {
class TfrmDaoChu;
}

namespace exchange_import {

class ImportProgress {
 public:
  ImportProgress(const QString& text, int max);
  ~ImportProgress();
  ImportProgress(const ImportProgress&) = delete;
  ImportProgress& operator=(const ImportProgress&) = delete;

  // "text" + n with the bar at n; shown when the last repaint is a fifth of a second old, and
  // always for the last step.
  void Step(const QString& text, int n);

  static constexpr int kRepaintMs = 200;

 private:
  shell::TfrmDaoChu* window_;
  QElapsedTimer sinceRepaint_;
  int max_;
};

}  // namespace exchange_import
