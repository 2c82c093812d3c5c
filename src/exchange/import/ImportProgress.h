#pragma once
// The progress window of one import step or one remote search, closed and freed at the latest
// when it goes out of scope. Steps repaint a few times a second, not once per record: painting
// is slower than reading a record.
#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include "shell/DaoChu.h"

namespace exchange_import {

class ProgressWindow {
 public:
  // A search: the text with the bar at 10 of 100.
  explicit ProgressWindow(const QString& text);
  // A step over `max` items: the text with the bar at 0 of `max`.
  ProgressWindow(const QString& text, int max);
  ~ProgressWindow() { Close(); }
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  // "text" + n with the bar at n; shown when the last repaint is a fifth of a second old, and
  // always for the last step.
  void Step(const QString& text, int n);
  // 100 and the closing text, then closed.
  void Finish(const QString& text = QStringLiteral("搜索完成......"));
  void SetMax(int max);
  void SetPosition(int position);
  void Close();

  static constexpr int kRepaintMs = 200;

 private:
  void Open(const QString& text);

  // Guarded: the program may free every window (at exit) while a search still holds this.
  QPointer<shell::TfrmDaoChu> window_;
  QElapsedTimer sinceRepaint_;
  int max_ = 100;
};

}  // namespace exchange_import
