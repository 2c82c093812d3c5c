/*
 * Builds the exit dialog in code and hands the user's decision back as text in ExitChoice. Showing
 * the form presets that text, and a button click replaces it through Choose, which then closes the
 * form. The button captions therefore double as result values, so rewording one changes what
 * readers of ExitChoice receive.
 */
#include "shell/ExitDialog.h"

namespace shell {

using namespace platform::ui;

TfrmExit* frmExit = nullptr;

TfrmExit::TfrmExit() {
  SetName(QStringLiteral("frmExit"));
  SetCaption(QStringLiteral("退出选项"));
  SetBorderStyle(bsDialog);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetPosition(poDesktopCenter);
  SetClientWidth(330);
  SetClientHeight(110);
  GroupBox1 = new TGroupBox(this, QStringLiteral("单机版用户建议选备份退出"));
  GroupBox1->SetName(QStringLiteral("GroupBox1"));
  GroupBox1->SetBounds(10, 8, 310, 92);
  const struct {
    TBitBtn** button;
    const char* name;
    const char* caption;
    int left;
  } buttons[] = {{&BitBtn1, "BitBtn1", "直接退出", 16},
                 {&BitBtn2, "BitBtn2", "备份退出", 114},
                 {&BitBtn4, "BitBtn4", "取消退出", 212}};
  for (const auto& b : buttons) {
    auto* button = new TBitBtn(GroupBox1, QString::fromUtf8(b.caption));
    button->SetName(QString::fromUtf8(b.name));
    button->SetBounds(b.left, 38, 84, 30);
    button->OnClick = [this, button](TObject*) { Choose(button); };
    *b.button = button;
  }
  BitBtn4->SetCancel(true);
}

TfrmExit::~TfrmExit() {
  if (frmExit == this) frmExit = nullptr;
}

// Set at each showing, so an earlier choice cannot survive into the next one.
void TfrmExit::FormShow() { ExitChoice = QStringLiteral("直接退出"); }

void TfrmExit::Choose(TBitBtn* button) {
  ExitChoice = button->Caption();
  Close();
}

}  // namespace shell
