/*
 * Drives the shared progress window: a constructor opens it, Step advances it, and Finish or Close
 * takes it down. After that window_ is null and further calls do nothing.
 */
#include "exchange/import/ImportProgress.h"

#include <algorithm>

namespace exchange_import {

void ProgressWindow::Open(const QString& text) {
  window_ = new shell::TfrmDaoChu();
  shell::frmDaoChu = window_;
  window_->Label1->SetCaption(text);
  window_->pb->SetMax(max_);
  window_->Show();
  window_->repaint();
  sinceRepaint_.start();
}

ProgressWindow::ProgressWindow(const QString& text) {
  Open(text);
  window_->pb->SetPosition(10);
}

// max_ is set before Open reads it; a count of 0 becomes 1, so the bar keeps a nonzero range.
ProgressWindow::ProgressWindow(const QString& text, int max) : max_(std::max(max, 1)) { Open(text); }

void ProgressWindow::Step(const QString& text, int n) {
  // Steps within kRepaintMs of the last repaint are skipped, except from max_ on: with max_ 500,
  // step 500 is drawn at once.
  if (!window_ || (n < max_ && sinceRepaint_.elapsed() < kRepaintMs)) return;
  sinceRepaint_.restart();
  window_->Label1->SetCaption(text + QString::number(n));
  window_->pb->SetPosition(n);
  window_->repaint();
}

void ProgressWindow::SetMax(int max) {
  if (window_) window_->pb->SetMax(max);
}

void ProgressWindow::SetPosition(int position) {
  if (window_) window_->pb->SetPosition(position);
}

void ProgressWindow::Finish(const QString& text) {
  if (!window_) return;
  window_->pb->SetPosition(100);
  window_->Label1->SetCaption(text);
  window_->Label1->repaint();
  Close();
}

void ProgressWindow::Close() {
  if (!window_) return;
  window_->Hide();
  // The global is cleared only while it still names this window, so a newer one stays registered.
  if (shell::frmDaoChu == window_) shell::frmDaoChu = nullptr;
  delete window_.data();
  window_ = nullptr;
}

}  // namespace exchange_import
