#pragma once
// The progress window of one remote search and the picking of one row from several.
#include <QString>

#include "platform/db/Query.h"
#include "shell/ProgressRun.h"

namespace exchange::lookup {

class TRemotePicker;

// A remote search's progress: shown at construction with the search's text at 10; closed and
// freed at the latest when it goes out of scope.
class ProgressWindow : public shell::ProgressRun {
 public:
  explicit ProgressWindow(const QString& text) : ProgressRun(100, text) { Step(10); }
  // 100 and the closing text, then closed.
  void Finish(const QString& text = QStringLiteral("搜索完成......")) {
    Step(100);
    SetText(text);
    Close();
  }
  void SetPosition(int position) { Step(position); }
};

// True when the current row of `rows` is the chosen one: a single row, or the picker confirmed.
bool PickRemoteRow(platform::db::Query& rows, TRemotePicker* picker);

}  // namespace exchange::lookup
