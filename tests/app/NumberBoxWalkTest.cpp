// Every box that takes a number, met as a librarian meets it: the window opened from the main
// menu, a letter, "2.5", "1e3", a negative and a value past what the box's record holds typed
// with keys and committed as the window commits it. Each is refused with a word, nothing is
// stored (never another number made of the other keys), and the next valid entry is stored, as
// a second connection reads it. Both engines.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GridRows.h"
#include "MainMenu.h"
#include "catalogue/distribution/HandOutDesk.h"
#include "circulation/readers/ReaderType.h"
#include "grid/DBGridGx.h"
#include "platform/ui/Guard.h"
#include "queries/labels/CustomBarcodes.h"
#include "shell/LibraryNameDialog.h"
#include "shell/settings/GeneratedNumbers.h"
#include "shell/settings/SystemParameters.h"
#include "support/Drive.h"
#include "support/Engines.h"
#include "support/GridTyping.h"
#include "support/ProgramFolder.h"
#include "support/Rows.h"

using namespace platform::ui;

namespace number_boxes {

const char* kSeed[] = {
    "insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍续借次数],[书籍续借天数],[书籍每日租金],"
    "[书籍超期罚款],[杂志借出册数],[杂志借出天数],[期刊续借次数],[期刊续借天数],[期刊每日租金],[期刊超期罚款],[无限制]) "
    "values ('学生',3,30,1,10,0.5,1,3,30,1,10,0.2,0.5,'否')",
    "insert into [书籍资料] ([书籍编号],[书籍名称],[书籍价格],[藏书总量],[馆内剩余],[在馆状态],[借出次数]) values "
    "('B1','红楼梦',20,5,5,'在馆',0)",
    "insert into [书籍发放] ([书籍编号],[书籍名称],[读者编号],[读者姓名],[发放数量],[价值金额],[发放日期],[操作员]) "
    "values ('B1','红楼梦','R1','张三',2,40,'2024-05-01','admin')",
};

// One box: the window (its class) the menu item opens, how a text is typed into the box and
// committed there, the rows the box writes, the text past what its record holds, and a valid
// entry with what the rows show once it is stored (the entry itself when not given).
struct Box {
  const char* what;
  const char* menu;
  std::function<void(TForm&, const QString&)> enter;
  const char* look;
  const char* past;
  const char* valid;
  const char* stored = nullptr;
};


class NumberBoxWalkTest : public main_menu::ProgramOnEngine {
 protected:
  NumberBoxWalkTest() : ProgramOnEngine(kSeed) {}

  main_menu::Agree answers;
  // What the next modal window shown does with it.
  std::function<void(TForm&)> modal;
};

// A reader type's count typed into its edit of 修改读者类型 and saved; a refused one is cancelled.
std::function<void(TForm&, const QString&)> ReaderTypeNumber(int index, std::function<void(TForm&)>* modal) {
  return [index, modal](TForm& f, const QString& typed) {
    auto& list = static_cast<circulation::readers::Tfrmreadertype&>(f);
    ASSERT_TRUE(list.ADOQuery1.Locate("类型名称", "学生"));
    *modal = [index, typed](TForm& shown) {
      auto* dialog = qobject_cast<circulation::readers::TfrmAddRdType*>(&shown);
      ASSERT_TRUE(dialog);
      test_support::Fill(dialog->Numbers[index], typed);
      test_support::Click(dialog->BitBtn1);
      if (dialog->isVisible()) {
        EXPECT_EQ(dialog->Numbers[index]->Text(), typed) << "the edit shows what was typed";
        test_support::Click(dialog->BitBtn2);
      }
    };
    test_support::Click(list.Button4);
  };
}

// The hand-out ledger's 发放数量 cell, typed and entered; a refused edit is given up with Esc.
void LedgerQuantity(TForm& f, const QString& typed) {
  auto& ledger = static_cast<catalogue::distribution::TfrmBookFFman&>(f);
  ASSERT_TRUE(grid_rows::ClickCell(ledger.DBGridGx1, "书籍编号", "B1", "发放数量"));
  test_support::GridType(ledger.DBGridGx1, typed);
  // What the grid throws is shown as the program's event loop shows it.
  platform::ui::Guard([&] { test_support::GridKey(ledger.DBGridGx1, Qt::Key_Return); });
  main_menu::Settle();
  if (ledger.ADOQuery1.State() != platform::db::DataSetState::Browse) {
    EXPECT_EQ(ledger.DBGridGx1->InplaceEditor() ? ledger.DBGridGx1->InplaceEditor()->text() : QString(), typed)
        << "the cell shows what was typed";
    test_support::GridKey(ledger.DBGridGx1, Qt::Key_Escape);
    test_support::GridKey(ledger.DBGridGx1, Qt::Key_Escape);
  }
}

// 自定义条码打印: one of width, start and count typed, the others valid, then 立即产生.
std::function<void(TForm&, const QString&)> BarcodeRun(int which) {
  return [which](TForm& f, const QString& typed) {
    auto& form = static_cast<queries::labels::TfrmpSelf&>(f);
    platform::ui::TEdit* edits[] = {form.Edit6, form.Edit1, form.Edit5};
    const char* valid[] = {"6", "1", "1"};
    for (int i = 0; i < 3; ++i) test_support::Fill(edits[i], i == which ? typed : QString::fromLatin1(valid[i]));
    test_support::Fill(form.Edit2, QString());
    test_support::Fill(form.Edit7, QString());
    test_support::Click(form.BitBtn1);
  };
}

// A settings dialog's edit typed and saved; the dialog is shown again after a save closed it.
template <class Form>
std::function<void(TForm&, const QString&)> Setting(platform::ui::TEdit* Form::*edit) {
  return [edit](TForm& f, const QString& typed) {
    auto& form = static_cast<Form&>(f);
    if (!form.isVisible()) form.Show();
    test_support::Fill(form.*edit, typed);
    test_support::Click(form.BitBtn1);
    if (form.isVisible()) EXPECT_EQ((form.*edit)->Text(), typed) << "the edit shows what was typed";
  };
}

std::function<void(TForm&, const QString&)> NumberWidth(int number) {
  return [number](TForm& f, const QString& typed) {
    auto& form = static_cast<shell::settings::TfrmSetNumLength&>(f);
    if (!form.isVisible()) form.Show();
    test_support::Fill(form.Edit(number), typed);
    test_support::Click(form.BitBtn1);
    if (form.isVisible()) EXPECT_EQ(form.Edit(number)->Text(), typed) << "the edit shows what was typed";
  };
}

TEST_P(NumberBoxWalkTest, EveryBoxThatTakesANumberRefusesWhatItsRecordCannotHold) {
  using shell::settings::TfrmsysSet;
  using shell::TSysInfoFieldForm;
  const std::vector<Box> boxes = {
      {"书籍借出册数", "N7", ReaderTypeNumber(0, &modal), "select [书籍借出册数] from [读者类型]", "2147483648", "7"},
      {"书籍借出天数", "N7", ReaderTypeNumber(1, &modal), "select [书籍借出天数] from [读者类型]", "99999999999", "45"},
      {"书籍续借次数", "N7", ReaderTypeNumber(2, &modal), "select [书籍续借次数] from [读者类型]", "2147483648", "2"},
      {"书籍续借天数", "N7", ReaderTypeNumber(3, &modal), "select [书籍续借天数] from [读者类型]", "2147483648", "15"},
      {"期刊借出册数", "N7", ReaderTypeNumber(6, &modal), "select [杂志借出册数] from [读者类型]", "2147483648", "4"},
      {"期刊借出天数", "N7", ReaderTypeNumber(7, &modal), "select [杂志借出天数] from [读者类型]", "2147483648", "20"},
      {"期刊续借次数", "N7", ReaderTypeNumber(8, &modal), "select [期刊续借次数] from [读者类型]", "2147483648", "3"},
      {"期刊续借天数", "N7", ReaderTypeNumber(9, &modal), "select [期刊续借天数] from [读者类型]", "2147483648", "12"},
      {"发放数量", "N71", LedgerQuantity, "select [发放数量] from [书籍发放]", "2147483648", "3"},
      {"条码宽度", "N109", BarcodeRun(0), "select [条形码] from [barcode] order by [条形码]", "200000", "7", "0000001"},
      {"起始数值", "N109", BarcodeRun(1), "select [条形码] from [barcode] order by [条形码]", "9223372036854775808",
       "5", "000005"},
      {"条码产生数量", "N109", BarcodeRun(2), "select [条形码] from [barcode] order by [条形码]", "10001", "2",
       "000002"},
      {"每页显示记录数", "N20", Setting<TfrmsysSet>(&TfrmsysSet::Edit4), "select [分页记录] from [参数设置]",
       "2147483648", "30"},
      {"读者证有效期", "N20", Setting<TfrmsysSet>(&TfrmsysSet::Edit1), "select [有效期] from [参数设置]", "101", "4"},
      {"预约天数", "N12", Setting<TSysInfoFieldForm>(&TSysInfoFieldForm::Edit1), "select [预约天数] from [系统信息]",
       "2147483648", "9"},
      {"书籍编号宽度", "N67", NumberWidth(1), "select [编号宽度] from [系统信息]", "51", "12"},
      {"书籍编号数值", "N67", NumberWidth(4), "select [编号值] from [系统信息]", "2147483648", "77"},
  };
  answers.onWindow = [&](TForm& shown) {
    if (modal) modal(shown);
  };
  QStringList faults;
  for (const Box& box : boxes) {
    SCOPED_TRACE(box.what);
    TMenuItem* item = shell::frmmain->MenuItem(QString::fromLatin1(box.menu));
    ASSERT_TRUE(item && item->Enabled()) << box.menu;
    // A window the menu shows modally is driven as it is shown; a kept one stays open.
    TForm* window = nullptr;
    modal = [&](TForm& shown) { window = &shown; };
    item->Click();
    main_menu::Settle();
    if (!window) {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* form = qobject_cast<TForm*>(w);
        if (form && form->isVisible() && form != shell::frmmain && form != shell::frmlogin) window = form;
      }
    }
    ASSERT_TRUE(window) << "the menu opened no window for " << box.what;
    modal = nullptr;
    const QString sql = QString::fromUtf8(box.look);
    for (const QString& typed : {QStringLiteral("a"), QStringLiteral("2.5"), QStringLiteral("1e3"), QStringLiteral("-5"),
                                 QString::fromLatin1(box.past)}) {
      const QStringList before = test_support::Rows(look, sql);
      answers.said.clear();
      if (!window->isVisible()) window->Show();
      box.enter(*window, typed);
      main_menu::Settle();
      const QString where = QString::fromUtf8(box.what) + " \"" + typed + "\": ";
      if (answers.said.isEmpty()) faults << where + "taken without a word";
      if (test_support::Rows(look, sql) != before)
        faults << where + "stored as " + test_support::Rows(look, sql).join(",") + " | " + answers.said.join(" | ");
    }
    answers.said.clear();
    if (!window->isVisible()) window->Show();
    box.enter(*window, QString::fromLatin1(box.valid));
    main_menu::Settle();
    if (!test_support::Rows(look, sql).contains(QString::fromLatin1(box.stored ? box.stored : box.valid)))
      faults << QString::fromUtf8(box.what) + ": the valid entry not stored: " + answers.said.join(" | ");
    modal = nullptr;
    if (window->isVisible()) window->Close();
    main_menu::Settle();
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

BOTH_ENGINES(NumberBoxWalkTest);

}  // namespace number_boxes
