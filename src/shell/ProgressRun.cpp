#include "shell/ProgressRun.h"

#include "platform/db/Query.h"

namespace shell {

ProgressRun::ProgressRun(int max, const QString& text) {
  window_ = new TfrmDaoChu();
  frmDaoChu = window_;
  if (!text.isEmpty()) window_->Label1->SetCaption(text);
  window_->pb->SetMax(max);
  window_->pb->SetPosition(0);
  window_->Show();
  window_->repaint();
}

void ProgressRun::Step(int n, const QString& caption) {
  if (!window_) return;
  window_->pb->SetPosition(n);
  if (!caption.isEmpty()) window_->Label1->SetCaption(caption + QString::number(n));
}

void ProgressRun::EachRow(platform::db::Query& rows, const QString& caption,
                          const std::function<void()>& each) {
  for (rows.First(); !rows.Eof(); rows.Next()) {
    Step(rows.RecNo(), caption);
    each();
  }
}

void ProgressRun::SetMax(int max) {
  if (window_) window_->pb->SetMax(max);
}

void ProgressRun::SetText(const QString& text) {
  if (!window_) return;
  window_->Label1->SetCaption(text);
  window_->Label1->repaint();
}

void ProgressRun::Close() {
  if (!window_) return;
  window_->Hide();
  if (frmDaoChu == window_) frmDaoChu = nullptr;
  delete window_.data();
  window_ = nullptr;
}

}  // namespace shell
