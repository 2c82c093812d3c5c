/*
 * Shows a progress window for one run of work and keeps painting it while the caller's loop holds
 * the thread. The constructor puts the window up, Step moves it on at a limited rate, and Close
 * takes it down. The window pointer turns null if the window is freed elsewhere, and later calls
 * then leave the window alone.
 */
#include "shell/ProgressRun.h"

#include <algorithm>

#include "platform/db/Query.h"

namespace shell {

ProgressRun::ProgressRun(int max, const QString& text) : max_(std::max(max, 1)) {
  window_ = new TfrmDaoChu();
  frmDaoChu = window_;
  if (!text.isEmpty()) window_->Label1->SetCaption(text);
  window_->pb->SetMax(max_);
  window_->pb->SetPosition(0);
  window_->Show();
  window_->repaint();
  sinceRepaint_.start();
}

void ProgressRun::Step(int n, const QString& caption) {
  // With max_ 100, step 40 arriving 50 ms after the last repaint is dropped whole, label included;
  // step 100 gets through at any time.
  if (!window_ || (n < max_ && sinceRepaint_.elapsed() < kRepaintMs)) return;
  sinceRepaint_.restart();
  window_->pb->SetPosition(n);
  if (!caption.isEmpty()) window_->Label1->SetCaption(caption + QString::number(n));
  window_->repaint();
}

void ProgressRun::EachRow(platform::db::Query& rows, const QString& caption,
                          const std::function<void()>& each) {
  for (rows.First(); !rows.Eof(); rows.Next()) {
    Step(rows.RecNo(), caption);
    each();
  }
}

void ProgressRun::SetMax(int max) {
  max_ = std::max(max, 1);
  if (window_) window_->pb->SetMax(max_);
}

void ProgressRun::SetPosition(int position) {
  if (window_) window_->pb->SetPosition(position);
}

void ProgressRun::SetText(const QString& text) {
  if (!window_) return;
  window_->Label1->SetCaption(text);
  window_->Label1->repaint();
}

void ProgressRun::Close() {
  if (!window_) return;
  window_->Hide();
  // Cleared only while it still names this window, since a later run may have stored its own
  // there.
  if (frmDaoChu == window_) frmDaoChu = nullptr;
  delete window_.data();
  window_ = nullptr;
}

}  // namespace shell
