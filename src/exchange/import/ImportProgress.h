#pragma once
// The progress window of one import step or one remote search: the shared progress loop with
// the texts those steps show.
#include <QString>

#include "shell/ProgressRun.h"

namespace exchange_import {

class ProgressWindow : public shell::ProgressRun {
 public:
  // A search: the text with the bar at 10 of 100.
  explicit ProgressWindow(const QString& text) : ProgressRun(100, text) { SetPosition(10); }
  // A step over `max` items: the text with the bar at 0 of `max`.
  ProgressWindow(const QString& text, int max) : ProgressRun(max, text) {}

  // "text" + n with the bar at n, throttled as every progress step is.
  void Step(const QString& text, int n) { ProgressRun::Step(n, text); }
  // 100 and the closing text, then closed.
  void Finish(const QString& text = QStringLiteral("搜索完成......")) {
    SetPosition(100);
    SetText(text);
    Close();
  }
};

}  // namespace exchange_import
