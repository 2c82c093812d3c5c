#include "exchange/import/ImportProgress.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "shell/DaoChu.h"

namespace exchange_import {

ImportProgress::ImportProgress(const QString& text, int max) : max_(std::max(max, 1)) {
  window_ = platform::ui::Application::Instance().CreateForm<shell::TfrmDaoChu>();
  shell::frmDaoChu = window_;
  window_->Label1->SetCaption(text);
  window_->pb->SetMax(max_);
  window_->Show();
  window_->repaint();
  sinceRepaint_.start();
}

ImportProgress::~ImportProgress() {
  if (shell::frmDaoChu == window_) shell::frmDaoChu = nullptr;
  window_->Hide();
  window_->Free();
}

void ImportProgress::Step(const QString& text, int n) {
  if (n < max_ && sinceRepaint_.elapsed() < kRepaintMs) return;
  sinceRepaint_.restart();
  window_->Label1->SetCaption(text + QString::number(n));
  window_->pb->SetPosition(n);
  window_->repaint();
}

}  // namespace exchange_import
