// The settings and maintenance dialogs of the main window.
#include <QTest>

#include "ShellFixture.h"
#include "shell/helpers/Passwords.h"
#include "platform/text/IniFile.h"
#include "shell/PasswordChangeDialog.h"
#include "shell/LibraryNameDialog.h"
#include "grid/DBGridGx.h"
#include "shell/SelBook.h"
#include "shell/GridPreview.h"
#include "grid/output/PrViewGx.h"
#include "grid/output/PrnDbgGx.h"
#include "shell/ReturnHistoryCleanup.h"
#include "shell/ProxySettings.h"
#include "shell/OperatorsDialog.h"
#include "support/Drive.h"

using namespace platform::ui;
using shell::frmmain;

namespace {

// The boxes a dialog shows while it is open: text (a part of it) and the button answered.
using Boxes = std::vector<std::pair<QString, int>>;

// Opens a dialog from its menu item and runs `act` while it is shown.
template <class T, class Act>
void OpenDialog(ScriptedResponder& boxes, const char* item, const char* form, Boxes shown,
                Act act) {
  // The form and its boxes are queued first, because choosing the menu item runs the dialog to its
  // end. `act` is copied into the handler, and T has to be the class of the named form, since the
  // cast is not checked. mrCancel closes the dialog whatever `act` did, so a test has to save by
  // clicking.
  boxes.ExpectModal(form, [act](TForm& f) {
    act(static_cast<T&>(f));
    return mrCancel;
  });
  for (const auto& [text, answer] : shown)
    boxes.Expect(RequestKind::Message, text, Answer::Button(answer));
  test_support::Choose(frmmain->MenuItem(item));
}

}  // namespace

// Begins at the main window with admin logged in, as OpenDialog needs frmmain and its menu.
class DialogTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Start();
    Login("admin", "admin");
  }
};

TEST_F(DialogTest, OperatorsAreAddedWithoutRightsAndValidatedAtSave) {
  // The boxes answer the three clicks on Button1 in turn. At the first click the name "admin" is
  // taken as well, yet the password is asked for: that check comes before the one for the name.
  OpenDialog<shell::TfrmSetMan>(boxes, "N111", "TfrmSetMan", {{"请输入密码！", idOK}, {"用户名已存在", idOK}, {"保存成功！", idOK}}, [](shell::TfrmSetMan& f) {
    EXPECT_FALSE(f.Button1->isEnabled());
    test_support::Click(f.Button2);
    EXPECT_TRUE(f.DBEdit1->isEnabled());
    for (TCheckBox* box : f.DBCheckBoxes) EXPECT_FALSE(box->Checked());
    QTest::keyClicks(f.DBEdit1, "admin");
    test_support::Click(f.Button1);  // no password
    QTest::keyClicks(f.DBEdit2, "pw");
    test_support::Click(f.Button1);  // name taken
    f.DBEdit1->clear();
    QTest::keyClicks(f.DBEdit1, "clerk");
    test_support::Click(f.DBCheckBoxes[1]);  // 书籍借还
    test_support::Click(f.Button1);
    EXPECT_FALSE(f.Button1->isEnabled());
  });
  // admin and clerk only: the two refused saves left no record behind.
  EXPECT_EQ(Value("select count(*) from [管理员]"), "2");
  EXPECT_EQ(Value("select [书籍借还] from [管理员] where [用户名]='clerk'"), "True");
  const QString stored = Value("select [密码] from [管理员] where [用户名]='clerk'");
  EXPECT_TRUE(shell::helpers::IsPasswordHash(stored));
  EXPECT_TRUE(shell::helpers::VerifyPassword("pw", stored));
  // Rights that were not ticked have to be stored as "False" and not left without a value.
  for (const QString& column : shell::TfrmSetMan::RightColumns()) {
    if (column == "书籍借还") continue;
    EXPECT_EQ(Value("select [" + column + "] from [管理员] where [用户名]='clerk'"), "False")
        << column.toStdString();
  }
}

TEST_F(DialogTest, TheLastOperatorCannotBeDeleted) {
  // Used for both visits, so that only the number of operators differs between them.
  const auto remove = [](shell::TfrmSetMan& f) { test_support::Click(f.Button5); };
  // No box is expected: with a single operator the button does not even ask.
  OpenDialog<shell::TfrmSetMan>(boxes, "N111", "TfrmSetMan", {}, remove);
  EXPECT_EQ(Value("select count(*) from [管理员]"), "1");
  Exec("insert into [管理员] ([用户名],[密码]) values ('clerk','x')");
  OpenDialog<shell::TfrmSetMan>(boxes, "N111", "TfrmSetMan", {{"是否确定删除当前管理员？", idYes}},
                                remove);
  EXPECT_EQ(Value("select count(*) from [管理员]"), "1");
}

TEST_F(DialogTest, PasswordChangeChecksAndChangesOnlyTheOwnRow) {
  // Same name, other password: an update that looked for the name would change both rows.
  Exec("insert into [管理员] ([用户名],[密码]) values ('admin','other')");  // an old duplicate
  OpenDialog<shell::TfrmModiPass>(boxes, "N116", "TfrmModiPass", {{"旧密码错误！", idOK}, {"确认密码不符！", idOK}, {"密码修改成功！", idOK}}, [](shell::TfrmModiPass& f) {
    EXPECT_EQ(f.Edit1->Text(), "admin");
    f.Edit4->SetText("nope");
    test_support::Click(f.BitBtn1);
    f.Edit4->SetText("admin");
    f.Edit2->SetText("new");
    // Differs from the new password only in the case of one letter, which is enough to be refused.
    f.Edit3->SetText("neW");
    test_support::Click(f.BitBtn1);
    f.Edit3->SetText("new");
    test_support::Click(f.BitBtn1);
  });
  // The new password is stored as its hash, on the own row only.
  EXPECT_TRUE(shell::helpers::VerifyPassword("new", Value("select [密码] from [管理员] order by [ID]")));
  EXPECT_EQ(Value("select count(*) from [管理员] where [密码]='new'"), "0");
  EXPECT_EQ(Value("select count(*) from [管理员] where [密码]='other'"), "1");
}

TEST_F(DialogTest, CleanUpDeletesTheRangeOfOneReaderAndNoMore) {
  // Two returns of one reader on different days and one of another reader, so that a filter left
  // out shows in the counts.
  const char* returns[][2] = {{"R1", "2024-05-20"}, {"R2", "2024-05-20"}, {"R1", "2024-05-01"}};
  for (const auto& r : returns)
    Exec("insert into [书籍归还清单] ([读者索引],[归还日期]) values (?,?)", {r[0], r[1]});
  OpenDialog<shell::TfrmClear>(boxes, "N97", "TfrmClear", {{"是否确定清理书籍归还记录？\n尚未收取的欠款和从押金中缴纳的欠款，其记录将保留；其余记录删除，已收的租金和罚款仍按原日期计入资金汇总。", idYes}, {"操作完成！", idOK}}, [](shell::TfrmClear& f) {
    f.CheckBox1->SetChecked(true);
    f.CheckBox3->SetChecked(true);
    // The quotes are part of the number looked for. Taken as SQL, the text would match any reader
    // and empty the list. The dialog still asks and reports completion, with three rows left.
    f.Edit1->SetText("x' or '1'='1");  // names no reader: nothing goes
    test_support::Click(f.BitBtn1);
  });
  EXPECT_EQ(Value("select count(*) from [书籍归还清单]"), "3");

  OpenDialog<shell::TfrmClear>(boxes, "N97", "TfrmClear", {{"是否确定清理书籍归还记录？\n尚未收取的欠款和从押金中缴纳的欠款，其记录将保留；其余记录删除，已收的租金和罚款仍按原日期计入资金汇总。", idYes}, {"操作完成！", idOK}}, [](shell::TfrmClear& f) {
    f.CheckBox1->SetChecked(true);
    f.CheckBox3->SetChecked(true);
    // The blanks around the number are dropped before it is compared.
    f.Edit1->SetText(" R1 ");
    test_support::Click(f.BitBtn1);
  });
  // Gone is R1's return of 2024-05-20. R2's belongs to another reader, and R1's of 2024-05-01 lies
  // outside the dates the dialog offers, which the test leaves as they are.
  EXPECT_EQ(Value("select count(*) from [书籍归还清单]"), "2");
  EXPECT_EQ(Value("select count(*) from [书籍归还清单] where [读者索引]='R1'"), "1");
}

TEST_F(DialogTest, LibraryNameRefusesBlanksAndKeepsTrailingBlank) {
  OpenDialog<shell::TfrmName>(boxes, "N10", "TfrmName", {{"请输入图书馆名称！", idOK}, {"保存成功！", idOK}}, [](shell::TfrmName& f) {
    // Blanks alone count as no name, although a blank after a name is stored as typed.
    f.Edit1->SetText("   ");
    test_support::Click(f.BitBtn1);
    f.Edit1->SetText("西城图书馆 ");
    test_support::Click(f.BitBtn1);
  });
  EXPECT_EQ(Value("select [图书馆名称] from [系统信息]"), "西城图书馆 ");
  EXPECT_NE(shell::frmlogin->LibraryName, "西城图书馆 ");  // until the next login
}

TEST_F(DialogTest, UntickingTheProxyKeepsItsAddress) {
  // Three clicks, three boxes: refused without an address, saved with the proxy on, saved with it
  // off.
  OpenDialog<shell::TfrmDaiLi>(boxes, "N160", "TfrmDaiLi", {{"请输入代理服务器地址！", idOK}, {"保存成功！", idOK}, {"保存成功！", idOK}}, [](shell::TfrmDaiLi& f) {
    f.CheckBox1->SetChecked(true);
    test_support::Click(f.BitBtn1);  // no address
    f.Edit1->SetText("10.0.0.8");
    f.Edit2->SetText("3128");
    test_support::Click(f.BitBtn1);
    f.CheckBox1->SetChecked(false);
    test_support::Click(f.BitBtn1);
  });
  platform::text::TIniFile ini(folder.file("set_ini/init_ini.ini"));
  // The default -1 tells a stored 0 from a key that was not written.
  EXPECT_EQ(ini.ReadInteger("setnet", "dl", -1), 0);
  EXPECT_EQ(ini.ReadString("setnet", "dlip", ""), "10.0.0.8");
  // The running data module has the new values too, without another start.
  EXPECT_EQ(shell::dm->ProxyPort, "3128");
  EXPECT_EQ(shell::dm->ProxyEnabled, 0);
}

TEST_F(ShellTest, BookPickerLeavesTheChoiceAsTheCallersCurrentRow) {
  CreateDm();
  // The same title for the three, so only the number tells which book was chosen.
  for (const char* number : {"B1", "B2", "B3"})
    Exec("insert into [书籍资料] ([书籍编号],[书籍名称]) values (?,'同名')", {number});
  auto* picker = Application::Instance().CreateForm<shell::TfrmSelBook>();
  platform::db::Query books(&shell::dm->ADOConnection1);
  books.SetSQL("select * from [书籍资料] where [书籍名称]='同名' order by [书籍编号]");
  books.Open();
  // The picker works on the caller's own query, so the row chosen in its grid is the row the
  // caller stands on afterwards.
  picker->DataSource1.SetDataSet(&books);

  boxes.ExpectModal("TfrmSelBook", [&](TForm& f) {
    f.show();
    // The number and the title show at once, each whole, without scrolling.
    grid::TDBGridGx* grid = picker->DBGridGx1;
    // Columns 0 and 1 are counted without the indicator column, which IndicatorOffset skips. A
    // cell has to end inside the viewport and be at least as wide as its title.
    for (int i : {0, 1}) {
      const QRect cell = grid->CellRect(grid->IndicatorOffset() + i, grid->TopRow());
      SCOPED_TRACE(grid->ColumnAt(i)->FieldName().toStdString());
      EXPECT_FALSE(cell.isEmpty());
      EXPECT_LE(cell.right(), grid->viewport()->width());
      EXPECT_GE(cell.width(), grid->fontMetrics().horizontalAdvance(grid->ColumnAt(i)->Title()->Caption()));
    }
    // Rows count from 0, so row 1 is B2 in the order by number.
    test_support::DoubleClickRow(picker->DBGridGx1, 1);
    return picker->ModalResult();
  });
  picker->ShowModal();
  EXPECT_TRUE(picker->Confirmed);
  EXPECT_EQ(books.FieldByName("书籍编号")->AsString(), "B2");

  // The same form again, with Confirmed still true from the choice above: closing it has to set it
  // back.
  boxes.ExpectModal("TfrmSelBook", [](TForm&) { return mrCancel; });  // close box
  picker->ShowModal();
  EXPECT_FALSE(picker->Confirmed);
}

TEST_F(ShellTest, EachGridPrintGetsAFreshPreviewThatKeepsItsPageInRange) {
  CreateDm();
  // Forty rows at the height of 200 set below do not fit on one page, so there are pages to turn.
  for (int i = 0; i < 40; ++i)
    Exec("insert into [书籍资料] ([书籍编号],[书籍名称]) values (?,'书')", {QString::number(i)});
  platform::db::Query books(&shell::dm->ADOConnection1);
  books.SetSQL("select * from [书籍资料] order by [id]");
  books.Open();
  platform::db::DataSource source;
  source.SetDataSet(&books);
  grid::TDBGridGx gridView;
  gridView.SetDataSource(&source);
  gridView.SetRowHeight(200);
  grid::TPrintDBGridGx printer;
  printer.SetDBGridGx(&gridView);

  // A QPointer becomes null when its object is destroyed, which shows that the preview is deleted
  // after use and not merely hidden.
  QPointer<shell::TfrmYulan2> first;
  boxes.ExpectModal("TfrmYulan2", [&](TForm& f) {
    auto& preview = static_cast<shell::TfrmYulan2&>(f);
    first = &preview;
    EXPECT_EQ(shell::frmYulan2, &preview);
    EXPECT_EQ(preview.Caption(), "预览");
    grid::TPreviewBox* box = preview.PreviewBox1;
    EXPECT_GT(box->PageCount(), 1);
    test_support::Click(preview.SpeedButton3);  // 上页 on page 1
    EXPECT_EQ(box->CurrentPage(), 1);
    test_support::Click(preview.SpeedButton4);
    EXPECT_EQ(box->CurrentPage(), 2);
    // Straight to the end, so that one more click would go past it if the page were not held in
    // range.
    box->GoToPage(box->PageCount());
    test_support::Click(preview.SpeedButton4);  // 下页 on the last page
    EXPECT_EQ(box->CurrentPage(), box->PageCount());
    return mrCancel;
  });
  shell::PreviewGridPrint(printer);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(shell::frmYulan2, nullptr);

  boxes.ExpectModal("TfrmYulan2", [&](TForm& f) {
    auto& preview = static_cast<shell::TfrmYulan2&>(f);
    // The first preview was closed on its last page; a new one begins at page 1 again.
    EXPECT_EQ(preview.PreviewBox1->CurrentPage(), 1);
    EXPECT_GT(preview.PreviewBox1->PageCount(), 1);
    return mrCancel;
  });
  shell::PreviewGridPrint(printer);
  EXPECT_EQ(shell::frmYulan2, nullptr);
}
