// System parameters: the kind list, the save into 参数设置 and the INI file, and its refusals.
#include <QDir>

#include "SettingsFixture.h"
#include "shell/settings/SystemParameters.h"
#include "support/Drive.h"
#include "support/Engines.h"

using namespace platform::ui;
using shell::settings::TfrmsysSet;

namespace {
// Open() looks this name up on the main form and chooses that menu item; kParamsForm is the name
// under which the modal dialog is then expected. The two have to belong together.
constexpr const char* kParamsItem = "N20";
constexpr const char* kParamsForm = "TfrmsysSet";
}  // namespace

// SettingsTest asks its virtual engine() for the database engine during SetUp, before the main
// window starts and the admin logs in, so the choice is in place when the program first reads its
// data.
class SysSetTest : public test_support::OnEngines<SettingsTest> {};

// The boxes show the stored condition and build the list in their fixed order.
TEST_P(SysSetTest, KindBoxesShowTheStoredListAndBuildItInFixedOrder) {
  // The empty list tells Open() that no message box is expected. The dialog ends with mrCancel, so
  // nothing clicked here is saved.
  Open<TfrmsysSet>(kParamsItem, kParamsForm, {}, [](TfrmsysSet& f) {
    EXPECT_EQ(f.Edit5->Text(), "书籍名称,出版社名,作者信息,标准ISBN");
    for (TCheckBox* box : {f.CheckBox1, f.CheckBox2, f.CheckBox3, f.CheckBox4}) EXPECT_TRUE(box->Checked());
    // A click toggles the box. All four start checked, so this one takes a name out of the middle,
    // and its comma has to go with it.
    test_support::Click(f.CheckBox2);  // 出版社名 off
    EXPECT_EQ(f.Edit5->Text(), "书籍名称,作者信息,标准ISBN");
    for (TCheckBox* box : {f.CheckBox1, f.CheckBox3, f.CheckBox4}) test_support::Click(box);
    EXPECT_EQ(f.Edit5->Text(), "");
    // Clicked in the opposite order to the expected text: a list that merely appended names would
    // read 作者信息,书籍名称.
    test_support::Click(f.CheckBox3);  // 作者信息
    test_support::Click(f.CheckBox1);  // 书籍名称
    EXPECT_EQ(f.Edit5->Text(), "书籍名称,作者信息");
  });
  // One name has brackets and the other has none; both spellings must be recognised when the boxes
  // are set from the stored condition.
  Exec("update [参数设置] set [种类条件]='[作者信息],标准ISBN'");
  Open<TfrmsysSet>(kParamsItem, kParamsForm, {}, [](TfrmsysSet& f) {
    EXPECT_FALSE(f.CheckBox1->Checked());
    EXPECT_FALSE(f.CheckBox2->Checked());
    EXPECT_TRUE(f.CheckBox3->Checked());
    EXPECT_TRUE(f.CheckBox4->Checked());
  });
}

TEST_P(SysSetTest, SaveWritesTheRowTheIniFileAndTheLiveSettings) {
  // Both fine rates are given values because a missing rate stops the save, as the refusal test
  // shows with a null. They are read back below to prove that saving leaves them alone.
  Exec("update [参数设置] set [书籍罚款]=0.15, [期刊罚款]=0.2");
  const QString backup = folder.file("backup");
  Open<TfrmsysSet>(kParamsItem, kParamsForm, {{"保存成功！", idOK}}, [&](TfrmsysSet& f) {
    // The starting choices are checked first, so that the clicks on the other buttons of each pair
    // are real changes and the stored zeros mean something.
    EXPECT_TRUE(f.RadioButton1->Checked());
    EXPECT_TRUE(f.RadioButton3->Checked());
    test_support::Click(f.RadioButton2);  // 一对多
    test_support::Click(f.RadioButton4);
    test_support::Fill(f.Edit4, "50");
    f.ComboBox1->SetText("是");
    test_support::Fill(f.Edit1, "5");
    // The step starts from the number just typed: 5 + 1 = 6, the value expected in 有效期.
    f.UpDown1->Step(1);
    // Typed with brackets, stray blanks and the author first. The save cleans the names but keeps
    // this order, unlike the check boxes, which rebuild the list in their own.
    test_support::Fill(f.Edit5, " [作者信息], 书籍名称 ");
    f.CheckBox6->SetChecked(false);
    test_support::Click(f.RadioButton6);
    f.CheckBox7->SetChecked(true);
    // The added blank must be trimmed: the INI file and BackupDir are both compared with the path
    // without it.
    test_support::Fill(f.Edit6, backup + " ");
    test_support::Click(f.BitBtn1);
    // Checked inside the callback, because Open() returns mrCancel afterwards whatever the form
    // did. Here the value shows that the save itself closed the dialog.
    EXPECT_EQ(f.ModalResult(), mrCancel);  // closed
  });
  EXPECT_EQ(Value("select [一对一] from [参数设置]"), "0");
  EXPECT_EQ(Value("select [还书] from [参数设置]"), "0");
  EXPECT_EQ(Value("select [分页记录] from [参数设置]"), "50");
  EXPECT_EQ(Value("select [显示超期] from [参数设置]"), "是");
  EXPECT_EQ(Value("select [有效期] from [参数设置]"), "6");
  // The list is stored as the catalogue reads it: bare names, no blanks.
  EXPECT_EQ(Value("select [种类条件] from [参数设置]"), "作者信息,书籍名称");
  EXPECT_EQ(Value("select [书籍罚款] from [参数设置]"), "0.15");
  EXPECT_EQ(Value("select [期刊罚款] from [参数设置]"), "0.2");
  // Still one row: the save changes the existing settings and does not add a second set.
  EXPECT_EQ(Value("select count(*) from [参数设置]"), "1");
  auto ini = Ini();
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(ini.ReadInteger("setnet", "hh", -1), 0);
  EXPECT_EQ(ini.ReadInteger("setnet", "ss", -1), 0);
  EXPECT_EQ(ini.ReadInteger("setnet", "chongfu", -1), 1);
  EXPECT_EQ(ini.ReadString("setnet", "backup", ""), backup);
  // These values are held in memory by the running program, so they must follow the save without a
  // restart.
  EXPECT_EQ(shell::dm->SearchCoverWithIsbn, 0);
  EXPECT_EQ(shell::dm->CoverSearchMode, 0);
  EXPECT_EQ(shell::dm->RemindRelend, 1);
  EXPECT_EQ(shell::dm->BackupDir, backup);
  EXPECT_EQ(shell::KindFields, "作者信息,书籍名称");
  // The copy mode acts from the next login.
  EXPECT_EQ(shell::frmlogin->OneToOneMode, 1);
}

TEST_P(SysSetTest, RefusalsStopTheSaveAndChangeNothing) {
  // Each case spoils one field of an otherwise acceptable dialog, so the expected message can be
  // put down to that field.
  struct Case {
    const char* name;
    std::function<void(TfrmsysSet&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"no page size", [](TfrmsysSet& f) { test_support::Fill(f.Edit4, " "); }, "请输入每页显示记录数！"},
      {"page size not a number", [](TfrmsysSet& f) { test_support::Fill(f.Edit4, "abc"); }, "请输入每页显示记录数！"},
      {"no overdue choice", [](TfrmsysSet& f) { f.ComboBox1->SetText(""); }, "请选择软件启动时是否显示到期超期记录！"},
      {"no kind list", [](TfrmsysSet& f) { test_support::Fill(f.Edit5, ""); }, "请选择书籍种类条件！"},
      {"no backup folder", [](TfrmsysSet& f) { test_support::Fill(f.Edit6, "  "); }, "自动备份路径不能为空！"},
      {"unknown column", [](TfrmsysSet& f) { test_support::Fill(f.Edit5, "书籍名称,书籍颜色"); }, "书籍种类输入错误！"},
      {"empty name", [](TfrmsysSet& f) { test_support::Fill(f.Edit5, "书籍名称,,作者信息"); }, "书籍种类输入错误！"},
      {"statement text", [](TfrmsysSet& f) { f.Edit5->SetText("[书籍名称]; delete from [管理员]"); }, "书籍种类输入错误！"},
  };
  // The cases share one database and run in order; a refusal that still wrote something would also
  // upset the cases after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open<TfrmsysSet>(kParamsItem, kParamsForm, {{c.message, idOK}}, [&](TfrmsysSet& f) {
      // A valid change made before the field is spoiled. If the save wrote its fields one by one
      // before checking them all, 一对一 would turn from 1 to 0 and the check below would fail.
      test_support::Click(f.RadioButton2);
      c.spoil(f);
      test_support::Click(f.BitBtn1);
      EXPECT_EQ(f.ModalResult(), mrNone);  // still open
    });
    EXPECT_EQ(Value("select [一对一] from [参数设置]"), "1");
    EXPECT_EQ(Value("select [种类条件] from [参数设置]"), "书籍名称,出版社名,作者信息,标准ISBN");
    // One case types a delete statement into the list; the admin row must still be there
    // afterwards.
    EXPECT_EQ(Value("select count(*) from [管理员]"), "1");
  }
  // A fine rate that cannot be read is reported before everything else.
  Exec("update [参数设置] set [期刊罚款]=null");
  Open<TfrmsysSet>(kParamsItem, kParamsForm, {{"请输入期刊超期罚款金额！", idOK}},
                   [](TfrmsysSet& f) { test_support::Click(f.BitBtn1); });
}

TEST_P(SysSetTest, CardReaderOptionIsWrittenAtOnceEvenWhenClosed) {
  // The option has to start switched off, since the click below toggles it and the test expects it
  // to end up on.
  ASSERT_FALSE(Ini().ReadBool("OpenCard", "IsOpenCard", false));
  Open<TfrmsysSet>(kParamsItem, kParamsForm, {}, [](TfrmsysSet& f) {
    test_support::Click(f.CheckBox5);
    // Closed with the other button and with no message expected, so the value in the INI file can
    // come only from the click on the check box.
    test_support::Click(f.BitBtn2);
  });
  EXPECT_TRUE(Ini().ReadBool("OpenCard", "IsOpenCard", false));
  Open<TfrmsysSet>(kParamsItem, kParamsForm, {}, [](TfrmsysSet& f) { EXPECT_TRUE(f.CheckBox5->Checked()); });
}

TEST_P(SysSetTest, FolderListToleratesAMissingFolderAndFillsThePath) {
  const QString missing = folder.file("backup/gone/away");
  // Set before the dialog opens, because the path box and the folder list are filled from it. The
  // path itself is not created.
  shell::dm->BackupDir = missing;
  // Creates backup and backup/daily. For the missing backup/gone/away the nearest folder that
  // exists is then backup, which is where the list should start.
  QDir(folder.path()).mkpath("backup/daily");
  Open<TfrmsysSet>(kParamsItem, kParamsForm, {}, [&](TfrmsysSet& f) {
    EXPECT_EQ(f.Edit6->Text(), missing);
    EXPECT_EQ(f.DirectoryListBox1->Directory(), QDir::cleanPath(folder.file("backup")));
    TTreeNode* daily = nullptr;
    for (TTreeNode* node : f.DirectoryListBox1->AllNodes())
      if (node->Text() == "daily") daily = node;
    // Inside the callback a failed ASSERT leaves only the callback, so the dialog is still closed
    // by Open().
    ASSERT_NE(daily, nullptr);
    // The signal is sent directly, in place of a double-click or Enter on the node. The full path
    // must land in the box, not just the node's text.
    emit f.DirectoryListBox1->itemActivated(daily, 0);
    EXPECT_EQ(f.Edit6->Text(), QDir::cleanPath(folder.file("backup/daily")));
  });
}

BOTH_ENGINES(SysSetTest);
