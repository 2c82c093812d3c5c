/*
 * Builds the frame that the renewal and return desks have in common and leads its buttons and
 * function keys to one set of handlers. This constructor runs first; the derived one then adds its
 * own fields, AddLoanList, its columns and, where wanted, AddCommandRow. Commit and clear are
 * virtual, so a button or key ends in the derived desk's own code.
 */
#include "circulation/desks/LoanListDesk.h"

#include <QStyle>

#include "platform/ui/Keys.h"

namespace circulation::desks {

using namespace platform::ui;

TLoanListDesk::TLoanListDesk(const DeskKind& kind, const QString& name, const QString& verb,
                             const QString& tickAllName, bool toolBarOnly)
    : TDeskForm(kind), ADOQuery1(&Library()), verb_(verb) {
  Frame(name, kind.caption + verb);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  BuildReaderBox(QStringLiteral("SpeedButton5"), false);
  SpeedButton5 = ReaderPicker;
  // A desk without the bottom row shows the keys on the top row.
  const auto key = [toolBarOnly](const char* caption, const char* keyText) {
    // With the verb 归还, a desk with only the tool bar shows 归还【F5】 here, and one with a bottom row
    // just 归还.
    return QString::fromUtf8(caption) + (toolBarOnly ? QString::fromUtf8(keyText) : QString());
  };
  SpeedButton6 = TopButton(QStringLiteral("SpeedButton6"), verb + key("", "【F5】"),
                           QStyle::SP_DialogApplyButton, [this] { BitBtn1Click(); });
  TickAllButton = TopButton(tickAllName, QStringLiteral("选中全部"), QStyle::SP_DialogYesButton,
                            [this] { BitBtn2Click(); });
  SpeedButton7 = TopButton(QStringLiteral("SpeedButton7"), QStringLiteral("取消选中"),
                           QStyle::SP_DialogNoButton, [this] { BitBtn5Click(); });
  SpeedButton10 = TopButton(QStringLiteral("SpeedButton10"), key("清空", "【F7】"),
                            QStyle::SP_DialogResetButton, [this] { BitBtn3Click(); });
  SpeedButton11 = TopButton(QStringLiteral("SpeedButton11"), key("关闭", "ESC"),
                            QStyle::SP_DialogCloseButton, [this] { BitBtn4Click(); });
}

void TLoanListDesk::AddLoanList(int height) {
  ListView1 = new TListView(this);
  ListView1->SetName(QStringLiteral("ListView1"));
  ListView1->SetCheckboxes(true);
  // The return desk's height of 190 ends the list at 400, just above its totals line at 410.
  ListView1->SetBounds(4, 210, 784, height);
}

void TLoanListDesk::AddCommandRow() {
  // constData() points into this array, so it has to live until AddButtonRow returns.
  const QByteArray commit = (verb_ + QStringLiteral("【F5】")).toUtf8();
  AddButtonRow(222, 442, 106,
               {{BitBtn1, 1, commit.constData(), SpeedButton6}, {BitBtn2, 2, "选中全部", TickAllButton},
                {BitBtn5, 5, "取消选中", SpeedButton7}, {BitBtn3, 3, "清空【F7】", SpeedButton10},
                {BitBtn4, 4, "关闭ESC", SpeedButton11}});
}

bool TLoanListDesk::DeskKey(int key) {
  switch (key) {
    case VK_F2: Edit1->SetFocus(); return true;
    case VK_F5: BitBtn1Click(); return true;
    case VK_F7: BitBtn3Click(); return true;
    // False means the key was not taken; TReturnDesk handles F3 itself and passes the others here.
    default: return false;
  }
}

void TLoanListDesk::FormShow() { BitBtn3Click(); }
// SetTicks is virtual: the return desk adds up its totals once after all rows change, not per row.
void TLoanListDesk::BitBtn2Click() { SetTicks(true); }
void TLoanListDesk::BitBtn5Click() { SetTicks(false); }
void TLoanListDesk::BitBtn4Click() { Close(); }

}  // namespace circulation::desks
