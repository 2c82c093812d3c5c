#pragma once
// The progress window of one remote search and the picking of one row from several.
#include <QPointer>
#include <QString>

#include "platform/db/Query.h"
#include "shell/DaoChu.h"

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
  // 100 and the closing text, then closed.
  void Finish(const QString& text = QStringLiteral("搜索完成......"));
  void SetMax(int max);
  void SetPosition(int position);
  void Close();

 private:
  // Guarded: the program may free every window (at exit) while a search still holds this.
  QPointer<shell::TfrmDaoChu> window_;
};

// True when the current row of `rows` is the chosen one: a single row, or the picker confirmed.
bool PickRemoteRow(platform::db::Query& rows, TRemotePicker* picker);

}  // namespace exchange::lookup
