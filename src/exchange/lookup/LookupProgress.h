#pragma once
// The progress window of one remote search and the picking of one row from several.
#include <QString>

#include "platform/db/Query.h"

namespace shell {
class TfrmDaoChu;
}

namespace exchange::lookup {

class TRemotePicker;

// Shown at construction with the search's text at 10; closed and freed at the latest when it
// goes out of scope.
class ProgressWindow {
 public:
  explicit ProgressWindow(const QString& text);
  ~ProgressWindow() { Close(); }
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;
  // 100 and "搜索完成......", then closed.
  void Finish();
  void Close();

 private:
  shell::TfrmDaoChu* window_ = nullptr;
};

// True when the current row of `rows` is the chosen one: a single row, or the picker confirmed.
bool PickRemoteRow(platform::db::Query& rows, TRemotePicker* picker);

}  // namespace exchange::lookup
