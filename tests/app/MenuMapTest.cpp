// The menu map: every menu item, toolbar button, pop-up item and F-key of the main window, and
// the window (class and caption) it opens or what else it does. Two commands that open each
// other's window, or a skin item that loads another skin, fail here by name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "app/Program.h"
#include "platform/clock/Clock.h"
#include "platform/text/IniFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"
#include "queries/stats/Grouping.h"
#include "shell/Commands.h"
#include "shell/DataModule.h"
#include "shell/ExitDialog.h"
#include "shell/Login.h"
#include "shell/Main.h"
#include "MainMenu.h"
#include "support/Drive.h"
#include "support/ProgramFolder.h"

using namespace platform::ui;

namespace {

// What each thing the operator can reach does: "Class 「caption」" for a window (modal or not),
// "问 text" for a box, "文件 caption" for a file dialog, "启动 program" for another program,
// "皮肤 file" for the skin the INI is left with, "弹出菜单" for a pop-up menu. Several are joined
// by " | ".
const struct {
  // The prefix decides how MenuMapTest::Does drives the entry: "SpeedButton" presses a button,
  // "popup " clicks a pop-up item, a leading F sends a function key, and anything else is looked
  // up as a menu item name. Keys have to be unique, because the test loads the rows into a hash
  // where a later row replaces an earlier one.
  const char* key;  // menu item name, "SpeedButtonN", "popup name" or "FN"
  // Compared with the text the control shows. Empty for F-keys, which have no text, and for
  // SpeedButton28 to SpeedButton39, whose text is itself empty.
  const char* caption;
  // Compared as a whole string, so every space counts: "文件 " ends in one because the dialog has no
  // caption. The rows for today's data carry 2024-05-20, the day ProgramTest::SetUp fixes.
  const char* does;
} kMap[] = {
    {"N20", "系统参数设置", "TfrmsysSet 「系统参数设置」"},
    {"N67", "编号宽度设置", "TfrmSetNumLength 「设置编号宽度」"},
    {"N134", "数据字典设置", "TfrmSetZd 「设置数据字典」"},
    {"N7", "读者类型设置", "Tfrmreadertype 「读者类型设置」"},
    {"N4", "图书类型设置", "TfrmbookType 「图书类型设置」"},
    {"N136", "音像制品、电子资料、物品分类", "TfrmYinXiangType 「音像制品、电子出版物分类」"},
    {"N5", "出版社内容设置", "Tfrmchubanshe 「出版社设置」"},
    {"N10", "图书馆名称设置", "TfrmName 「图书馆名称设置」"},
    {"N12", "预约天数设置", "TfrmyyDay 「预约天数设置」"},
    {"N111", "图书管理员设置", "TfrmSetMan 「管理员设置」"},
    {"N19", "退出本系统", "TfrmExit 「退出选项」"},
    {"N3", "书籍资料管理", "Tfrmbook 「书籍资料管理」"},
    {"NYb", "书籍预编管理", "TfrmbookYb 「书籍预编管理」"},
    {"N159", "书籍注销管理", "TfrmBookZxMan 「书籍注销管理」"},
    {"N71", "书籍发放管理", "TfrmBookFFman 「书籍发放管理」"},
    {"N66", "书籍丢失罚款管理", "Tfrmfk 「丢失罚款管理」"},
    {"N15", "读者资料管理", "Tfrmreader 「读者资料管理」"},
    {"N167", "读者充扣押金管理", "TfrmReaderCzMan 「读者充押金」"},
    {"N6", "期刊资料管理", "TfrmqiKan 「期刊资料管理」"},
    {"N162", "期刊注销管理", "TfrmQikanZxMan 「期刊注销管理」"},
    {"N137", "音像制品、电子资料、物品管理", "TfrmYinXiang 「音像制品管理」"},
    {"N119", "导入Excel数据", "TfrmDr 「数据导入」"},
    {"Marc1", "导入Marc_图书数据", "TfrmDrMarc 「导入图书marc数据」"},
    {"Marc2", "导入Marc_期刊数据", "TfrmDrMarcQk 「导入期刊Marc数据」"},
    {"N38", "查看读者预定", "TfrmShowYd 「查看读者预定」"},
    {"N23", "书籍借阅", "TfrmbookLend 「书籍借阅」"},
    {"N24", "书籍续借", "Tfrmbookxulend 「书籍续借」"},
    {"N25", "书籍归还", "Tfrmbookreturn 「书籍归还」"},
    {"N27", "期刊借阅", "Tfrmqikanlend 「期刊借阅」"},
    {"N28", "期刊续借", "Tfrmqikanxulend 「期刊续借」"},
    {"N29", "期刊归还", "Tfrmqikanreturn 「期刊归还」"},
    {"N180", "音像物品借阅", "TfrmYinXiangLend 「音像、资料、物品借阅」"},
    {"N181", "音像物品归还", "TfrmYinXiangReturn 「音像、资料、物品归还」"},
    {"N31", "新增书籍", "TfrmAddBook 「添加新书籍资料」"},
    {"N32", "新增期刊", "TfrmAddqikan 「添加新期刊资料」"},
    {"N33", "新增读者", "TfrmAddreader 「添加新读者」"},
    {"N165", "充扣押金", "TfrmReaderCz 「读者充扣押金」"},
    {"N35", "读者挂失", "TfrmReaderGs 「读者挂失」"},
    {"N36", "读者注销", "TfrmReaderZx 「读者注销」"},
    {"N17", "读者退卡", "TfrmReaderTk 「读者退卡」"},
    {"N94", "书籍注销", "TfrmbookZx 「书籍注销」"},
    {"N163", "期刊注销", "TfrmQikanZx 「期刊注销」"},
    {"N69", "书籍发放", "TfrmBookFF 「书籍发放」"},
    {"N63", "丢失罚款", "TfrmAddFk 「丢失罚款」"},
    {"N40", "书籍资料查询", "Tfrmbookfind 「书籍资料查询」"},
    {"N41", "书籍借阅查询", "TfrmbooklendFind 「书籍借阅查询」"},
    {"N42", "书籍归还查询", "Tfrmbookreturnfind 「书籍归还查询」"},
    {"N61", "书籍未还超期查询", "TfrmShowCq 「书籍未还超期查询」"},
    {"N44", "期刊资料查询", "Tfrmqikanfind 「期刊资料查询」"},
    {"N45", "期刊借阅查询", "Tfrmqikanlendfind 「期刊借阅查询」"},
    {"N46", "期刊归还查询", "Tfrmqikanreturnfind 「期刊归还查询」"},
    {"N120", "期刊未还超期查询", "TfrmshowqkCq 「期刊未还超期查询」"},
    {"N138", "音像制品、电子资料、物品查询", "TfrmYinXiang 「音像制品管理」"},
    {"N182", "音像制品、电子资料、物品借出查询", "TfrmYinxiangLendFind 「音像、资料、物品借出查询」"},
    {"N183", "音像制品、电子资料、物品归还查询", "TfrmYinXiangReturnFind 「音像、资料、物品归还查询」"},
    {"N48", "读者资料查询", "Tfrmreaderfind 「读者资料查询」"},
    {"N168", "读者充押扣金查询", "TfrmReaderCzMan 「读者充押金」"},
    {"N121", "读者借阅证到期查询", "Tfrmreaderfind 「读者借阅证到期查询」"},
    {"N161", "书籍注销查询", "TfrmBookZxMan 「书籍注销管理」"},
    {"N164", "期刊注销查询", "TfrmQikanZxMan 「期刊注销管理」"},
    {"N133", "书籍发放查询", "TfrmBookFFman 「书籍发放管理」"},
    {"N124", "今日入库书籍", "Tfrmbookfind 「【2024-05-20】 入库书籍」"},
    {"N125", "今日入库期刊", "Tfrmqikanfind 「【2024-05-20】 入库期刊」"},
    {"N126", "今日登记读者", "Tfrmreaderfind 「【2024-05-20】 办证读者」"},
    {"N128", "今日借出图书", "TfrmbooklendFind 「【2024-05-20】 借出图书」"},
    {"N131", "今日归还图书", "Tfrmbookreturnfind 「【2024-05-20】 归还图书」"},
    {"N129", "今日借出期刊", "Tfrmqikanlendfind 「【2024-05-20】 借出期刊」"},
    {"N132", "今日归还期刊", "Tfrmqikanreturnfind 「【2024-05-20】 归还期刊」"},
    {"N57", "书籍借出次数排行榜", "TfrmBookSort 「书籍借阅排行榜」"},
    {"N58", "期刊借出次数排行榜", "Tfrmqikansort 「期刊借阅排行榜」"},
    {"N59", "读者借阅排行榜", "TfrmReaderSort 「读者借阅排行榜」"},
    {"N140", "读者类型借阅排行榜", "TfrmReaderSortType 「读者类型借阅排行榜」"},
    {"N171", "读者部门借阅排行榜", "TfrmReaderSortDep 「读者部门借阅排行榜」"},
    {"N176", "书籍类型统计", "TfrmBookZL 「书籍分类统计」"},
    {"N8", "按书籍名称统计", "Tfrmbookfenlei 「书籍资料分类统计」 按 按书籍名称统计"},
    {"N73", "按作者信息统计", "Tfrmbookfenlei 「书籍资料分类统计」 按 按作者信息统计"},
    {"N74", "按图书分类统计", "Tfrmbookfenlei 「书籍资料分类统计」 按 按图书分类统计"},
    {"N75", "按出版社名统计", "Tfrmbookfenlei 「书籍资料分类统计」 按 按出版社名统计"},
    {"N76", "按存放位置统计", "Tfrmbookfenlei 「书籍资料分类统计」 按 按存放位置统计"},
    {"N77", "按书籍开本统计", "Tfrmbookfenlei 「书籍资料分类统计」 按 按书籍开本统计"},
    {"N78", "按所属语种统计", "Tfrmbookfenlei 「书籍资料分类统计」 按 按所属语种统计"},
    {"N79", "按印刷版面统计", "Tfrmbookfenlei 「书籍资料分类统计」 按 按印刷版面统计"},
    {"N81", "按期刊名称统计", "TfrmQikanFenLei 「期刊资料分类统计」 按 按期刊名称统计"},
    {"N82", "按主编信息统计", "TfrmQikanFenLei 「期刊资料分类统计」 按 按主编信息统计"},
    {"N83", "按期刊分类统计", "TfrmQikanFenLei 「期刊资料分类统计」 按 按期刊分类统计"},
    {"N84", "按出版社名统计", "TfrmQikanFenLei 「期刊资料分类统计」 按 按出版社名统计"},
    {"N85", "按存放位置统计", "TfrmQikanFenLei 「期刊资料分类统计」 按 按存放位置统计"},
    {"N86", "按期刊刊期统计", "TfrmQikanFenLei 「期刊资料分类统计」 按 按期刊刊期统计"},
    {"N87", "按期刊开本统计", "TfrmQikanFenLei 「期刊资料分类统计」 按 按期刊开本统计"},
    {"N88", "按所属语种统计", "TfrmQikanFenLei 「期刊资料分类统计」 按 按所属语种统计"},
    {"N89", "按读者性别统计", "TfrmReaderFenlei 「读者资料分类统计」 按 按读者性别统计"},
    {"N90", "按读者类型统计", "TfrmReaderFenlei 「读者资料分类统计」 按 按读者类型统计"},
    {"N91", "按单位部门统计", "TfrmReaderFenlei 「读者资料分类统计」 按 按单位部门统计"},
    {"N142", "音像制品、电子出版物分类统计", "TfrmYinXiangFenlei 「音像制品分类统计」 按 按名称统计"},
    {"N122", "租金罚款统计分析", "TfrmFaKuan 「租金罚款统计」"},
    {"N104", "打印书籍条形码、书标", "TfrmAllBook 「书籍条码书标打印」"},
    {"N105", "打印期刊资料条形码", "TfrmAllqikan 「打印期刊条形码」"},
    {"N106", "打印读者资料条形码、读者借阅证", "TfrmAllreader 「打印读者条形码、读者借阅证」"},
    {"N109", "自定义条形码打印", "TfrmpSelf 「自定义条码打印」"},
    {"N92", "备份数据库", "文件 "},
    {"N93", "还原数据库", "问 还原数据库：请先在每台电脑上关闭图书管理软件，然后在软件所在的文件夹中，把 backup 文件夹里要还原的那天的备份文件（以日期命名的 .db 文件）复制到 database 文件夹，替换 database.db，并删除旁边的 database.db-wal 和 database.db-shm（如果有），再重新启动软件。"},
    {"N97", "旧数据清理", "TfrmClear 「旧数据清理」"},
    {"N116", "管理员密码修改", "TfrmModiPass 「 管理员密码修改」"},
    {"N160", "代理服务器上网设置", "TfrmDaiLi 「代理服务器上网设置」"},
    {"N21", "更改背景图片", "文件 "},
    {"N156", "视频照相", "TfrmZhaoxiang 「照相机」"},
    {"N99", "记事本", "启动 gnome-text-editor"},
    {"N100", "计算器", "启动 gnome-calculator"},
    {"N177", "升级", "问 升级成功！"},
    {"N185", "短信发送", "TfrmDuanXinMain 「发送短信」"},
    {"N187", "短信帐号设置", "TfrmDuanXinServer 「连接服务器」"},
    {"N189", "短信密码修改", "TfrmDuanxinEditpass 「短信帐号密码修改」"},
    {"N191", "短信充值", "TfrmDuanxinCz 「短信充值」"},
    {"N144", "办公模式", "皮肤 DiamondBlue.skz"},
    {"N149", "春", "皮肤 mdd_spring.skz"},
    {"N150", "夏", "皮肤 mdd_summer.skz"},
    {"N151", "秋", "皮肤 mdd_autum.skz"},
    {"N152", "冬", "皮肤 mdd_winter.skz"},
    {"N146", "橄榄绿", "皮肤 SportsGreen.skz"},
    {"N147", "橘红色", "皮肤 SportsOrange.skz"},
    {"N154", "不用皮肤", "皮肤 无"},
    {"N101", "软件使用手册", "启动 help.doc"},
    {"N178", "升级程序", "问 升级成功！"},
    {"SpeedButton13", "书籍管理", "Tfrmbook 「书籍资料管理」"},
    {"SpeedButton14", "期刊管理", "TfrmqiKan 「期刊资料管理」"},
    {"SpeedButton15", "读者管理", "Tfrmreader 「读者资料管理」"},
    {"SpeedButton16", "书籍查询", "Tfrmbookfind 「书籍资料查询」"},
    {"SpeedButton17", "读者查询", "Tfrmreaderfind 「读者资料查询」"},
    {"SpeedButton18", "借阅查询", "TfrmbooklendFind 「书籍借阅查询」"},
    {"SpeedButton19", "超期查询", "TfrmShowCq 「书籍未还超期查询」"},
    {"SpeedButton20", "充扣押金", "TfrmReaderCz 「读者充扣押金」"},
    {"SpeedButton21", "读者挂失", "TfrmReaderGs 「读者挂失」"},
    {"SpeedButton22", "读者注销", "TfrmReaderZx 「读者注销」"},
    {"SpeedButton23", "今日数据", "TfrmToday 「今日数据」"},
    {"SpeedButton24", "资金汇总", "TfrmFaKuan 「租金罚款统计」"},
    {"SpeedButton25", "借阅排行", "弹出菜单"},
    {"SpeedButton26", "视频照相", "TfrmZhaoxiang 「照相机」"},
    {"SpeedButton27", "退出软件", "TfrmExit 「退出选项」"},
    {"SpeedButton28", "", "TfrmbookLend 「书籍借阅」"},
    {"SpeedButton29", "", "Tfrmbookxulend 「书籍续借」"},
    {"SpeedButton30", "", "Tfrmbookreturn 「书籍归还」"},
    {"SpeedButton31", "", "Tfrmqikanlend 「期刊借阅」"},
    {"SpeedButton32", "", "Tfrmqikanxulend 「期刊续借」"},
    {"SpeedButton33", "", "Tfrmqikanreturn 「期刊归还」"},
    {"SpeedButton34", "", "TfrmAddBook 「添加新书籍资料」"},
    {"SpeedButton35", "", "TfrmAddqikan 「添加新期刊资料」"},
    {"SpeedButton36", "", "TfrmAddreader 「添加新读者」"},
    {"SpeedButton37", "", "TfrmbookZx 「书籍注销」"},
    {"SpeedButton38", "", "TfrmQikanZx 「期刊注销」"},
    {"SpeedButton39", "", "TfrmAddFk 「丢失罚款」"},
    {"popup N195", "书籍借阅排行榜", "TfrmBookSort 「书籍借阅排行榜」"},
    {"popup N196", "期刊借阅排行榜", "Tfrmqikansort 「期刊借阅排行榜」"},
    {"popup N197", "读者借阅排行榜", "TfrmReaderSort 「读者借阅排行榜」"},
    {"popup N198", "读者类型借阅排行榜", "TfrmReaderSortType 「读者类型借阅排行榜」"},
    {"popup N199", "读者部门借阅排行榜", "TfrmReaderSortDep 「读者部门借阅排行榜」"},
    {"F1", "", "TfrmbookLend 「书籍借阅」"},
    {"F2", "", "Tfrmbookxulend 「书籍续借」"},
    {"F3", "", "Tfrmbookreturn 「书籍归还」"},
    {"F4", "", "Tfrmqikanlend 「期刊借阅」"},
    {"F5", "", "Tfrmqikanxulend 「期刊续借」"},
    {"F6", "", "Tfrmqikanreturn 「期刊归还」"},
    {"F7", "", "TfrmAddBook 「添加新书籍资料」"},
    {"F8", "", "TfrmAddqikan 「添加新期刊资料」"},
    {"F9", "", "TfrmAddreader 「添加新读者」"},
    {"F10", "", "TfrmbookZx 「书籍注销」"},
    {"F11", "", "TfrmQikanZx 「期刊注销」"},
    {"F12", "", "TfrmAddFk 「丢失罚款」"},
};

using test_support::ClassName;

// Looks through the top level of the pop-up menu only and gives nullptr for an unknown name. The
// callers use the result at once, so they must pass names collected from this same menu.
TMenuItem* PopupItem(const QString& name) {
  TMenuItem* items = shell::frmmain->PopupMenu1->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (items->Items(i)->Name() == name) return items->Items(i);
  return nullptr;
}

// A statistics window shows the column it groups by as its checked choice.
QString WindowText(const TForm* form) {
  QString text = ClassName(form) + " 「" + form->Caption() + "」";
  // Other windows fail the cast and keep just class and caption. The added choice is what
  // separates N8 from N73, which open the same class under the same caption.
  if (auto* grouping = qobject_cast<const queries::stats::TGroupingForm*>(form))
    for (const TRadioButton* choice : grouping->RadioButtons)
      if (choice->Checked()) text += " 按 " + choice->Caption();
  return text;
}

// Backs out of everything and writes down what came.
class Recorder : public Responder {
 public:
  // Takes over as the program's responder and remembers the one before it, which the destructor
  // puts back. As a fixture member it is in place before SetUp runs, so anything asked during
  // login is answered here too.
  Recorder() { previous_ = SetResponder(this); }
  ~Recorder() override { SetResponder(previous_); }

  // What happened since the last clear, in order. Does empties it before each entry and joins it
  // afterwards.
  QStringList events;

  // Adds one event for each request. Requests made while an entry runs are therefore listed ahead
  // of the windows it leaves open, which Does appends after the click.
  Answer Respond(const Request& r) override {
    switch (r.kind) {
      case RequestKind::Message:
      case RequestKind::ErrorBox:
        // simplified() turns line breaks and runs of blanks into single spaces, so a message of
        // several lines fits in one row of the map.
        events << "问 " + r.text.simplified();
        // The most cautious button on offer wins: a Yes/No/Cancel box gets No, an OK/Cancel box
        // gets Cancel, and OK is given only when neither No nor Cancel is there.
        if (r.buttons & mbNo) return Answer::Button(idNo);
        if (r.buttons & mbCancel) return Answer::Button(idCancel);
        return Answer::Button(idOK);
      case RequestKind::InputBox: {
        events << "输入 " + r.caption;
        Answer a = Answer::Cancel();
        // The preset text goes back with the cancel, so the caller finds the value it offered and
        // not an empty one.
        a.text = r.value;
        return a;
      }
      // The three dialogs share one label, so the map does not tell opening from saving or
      // choosing a folder. Cancelling means no file is picked.
      case RequestKind::OpenFile:
      case RequestKind::SaveFile:
      case RequestKind::SelectFolder:
        events << "文件 " + r.caption;
        return Answer::Cancel();
      case RequestKind::ShellOpen:
        // Only the last part of the path is kept, so the row does not depend on where the test's
        // folder lies: a target ending in "/help.doc" is noted as "help.doc".
        events << "启动 " + QFileInfo(r.target).fileName();
        return Answer::Accept();
      case RequestKind::ShowModal: {
        events << WindowText(r.form);
        // The exit dialog is answered through its own button, so the caller receives the result
        // the dialog set itself, and the program stays up for the entries still to come.
        if (auto* exit = qobject_cast<shell::TfrmExit*>(r.form)) {
          exit->BitBtn4->Click();  // 取消退出
          return Answer::Button(exit->ModalResult());
        }
        Answer a = Answer::Cancel();
        // The caller of a modal window looks at its result, so mrCancel is filled in to make it
        // see a window the operator backed out of.
        a.result = mrCancel;
        return a;
      }
      default:
        // No row of the map contains this word, so a kind of request not handled above shows up as
        // a difference.
        events << "其他";
        return Answer::Cancel();
    }
  }

 private:
  Responder* previous_ = nullptr;
};

// Runs the whole program, logged in as admin, for one test. The folder and the recorder are
// members, so they exist before SetUp starts the program and outlast the TearDown that resets it.
class MenuMapTest : public main_menu::ProgramTest {
 protected:
  void SetUp() override {
    // Has to come first: it clears the application and sets the server address and the day that
    // the login and the dated windows then use.
    ProgramTest::SetUp();
    app::StartApplication();
    auto* module = Application::Instance().CreateDataModule<shell::Tdm>();
    // A fatal failure in SetUp keeps the test body from running, so the body can rely on an open
    // database and, after the last check below, a visible main window.
    ASSERT_TRUE(module->DatabaseOpen());
    app::RegisterCommands(&module->ADOConnection1);
    // The forms are handed the data module's connection, so they are created after the database is
    // open, and before the login window among them is shown.
    app::CreateLongLivedForms(&module->ADOConnection1);
    shell::frmlogin->Show();
    shell::frmlogin->ComboBox1->SetText("admin");
    shell::frmlogin->Edit1->SetText("admin");
    shell::frmlogin->BitBtn1->Click();
    Settle();
    ASSERT_TRUE(shell::frmmain && shell::frmmain->isVisible());
  }
  static void Settle() {
    // Handling one event can post others, so several passes are made before anything looks at
    // which windows are open.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  // Runs one thing and says what it did; closes what it left open.
  QString Does(const QString& key) {
    recorder.events.clear();
    shell::Tfrmmain* main = shell::frmmain;
    platform::text::TIniFile ini(folder.file("set_ini/init_ini.ini"));
    // A skin shows only as a change of this value. Choosing the skin already in the INI records
    // nothing, so the result of a skin item depends on the entry run before it.
    const QString skinBefore = ini.ReadString("skin", "s", "");
    if (key.startsWith("SpeedButton")) {
      // "SpeedButton" has 11 letters, so "SpeedButton13" leaves 13, the button's key in
      // SpeedButtons.
      test_support::Click(main->SpeedButtons.value(key.mid(11).toInt()));
    } else if (key.startsWith("popup ")) {
      // "popup " is 6 characters long, so "popup N195" leaves "N195".
      PopupItem(key.mid(6))->Click();
    } else if (key.startsWith('F')) {
      // The codes of the function keys follow one another: "F5" gives VK_F1 + 5 - 1, four after
      // VK_F1.
      int code = VK_F1 + key.mid(1).toInt() - 1;
      // The handler is called directly, with no key event sent, so it does not matter which
      // control has the focus.
      main->FormKeyDown(code, 0);
    } else {
      main->MenuItem(key)->Click();
    }
    Settle();
    // An open pop-up menu is not a TForm and the loop below would pass over it. It is closed here
    // so that the next entry does not find it still open.
    if (QWidget* popup = QApplication::activePopupWidget()) {
      recorder.events << "弹出菜单";
      popup->close();
    }
    // The list is made at the call, so closing windows does not alter what the loop walks through.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* form = qobject_cast<TForm*>(w);
      // Hidden forms are skipped because long-lived ones exist without having been opened by this
      // entry. The main and login windows must stay for the entries that follow.
      if (!form || !form->isVisible() || form == shell::frmmain || form == shell::frmlogin) continue;
      // The text is taken before Close, while the form and its checked choice can still be read.
      recorder.events << WindowText(form);
      form->Close();
    }
    Settle();
    // A second TIniFile is built so that the value is the one in the file after the click, not the
    // one read before it.
    const QString skin = platform::text::TIniFile(folder.file("set_ini/init_ini.ini")).ReadString("skin", "s", "");
    if (skin != skinBefore) recorder.events << "皮肤 " + skin;
    // An entry that does nothing yields an empty string. No row has an empty result, so such an
    // entry is reported as different.
    return recorder.events.join(" | ");
  }

  // Holds the INI that Does reads the skin from. Declared ahead of the recorder, it is destroyed
  // after it.
  testing_support::ProgramFolder folder;
  Recorder recorder;
};

// Every enabled entry of the main window is in the map, and does what the map says.
TEST_F(MenuMapTest, EveryEntryOpensItsOwnWindow) {
  // No other program is found: the text editor and calculator items name their first choice.
  const QByteArray path = qgetenv("PATH");
  QTemporaryDir nothing;
  qputenv("PATH", nothing.path().toLocal8Bit());
  // Puts PATH back however the test ends, since the variable belongs to the whole process and
  // other tests would inherit the empty folder.
  const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
  shell::Tfrmmain* main = shell::frmmain;
  QStringList keys;
  // A std::function, because the lambda calls itself by name for submenus. An item with children
  // adds only its leaves, and a disabled leaf is left out, so a row for one fails the last check
  // of the test.
  std::function<void(TMenuItem*)> leaves = [&](TMenuItem* item) {
    for (int i = 0; i < item->Count(); ++i) {
      TMenuItem* child = item->Items(i);
      if (child->IsLine()) continue;
      if (child->Count() > 0) leaves(child);
      else if (child->Enabled()) keys << child->Name();
    }
  };
  leaves(main->MainMenu1->Items());
  for (int n = 13; n <= 39; ++n)
    if (main->SpeedButtons.value(n) && main->SpeedButtons.value(n)->isEnabled())
      keys << QStringLiteral("SpeedButton%1").arg(n);
  for (int i = 0; i < main->PopupMenu1->Items()->Count(); ++i)
    keys << "popup " + main->PopupMenu1->Items()->Items(i)->Name();
  // Keys have no enabled state to ask for, so all twelve are tried.
  for (int f = 1; f <= 12; ++f) keys << QStringLiteral("F%1").arg(f);

  QHash<QString, QString> expected;  // key -> "caption: does"
  // Caption and result are joined so that one comparison covers both: N20 maps to "系统参数设置:
  // TfrmsysSet 「系统参数设置」".
  for (const auto& row : kMap)
    expected.insert(QString::fromUtf8(row.key), QString::fromUtf8(row.caption) + ": " + QString::fromUtf8(row.does));
  QStringList actual;  // the table as it stands, printed when anything differs
  bool same = true;
  for (const QString& key : keys) {
    // The caption is read before the entry runs, so it is the text the operator sees when choosing
    // it. The prefixes are tested as in Does.
    const QString caption = key.startsWith("SpeedButton") ? main->SpeedButtons.value(key.mid(11).toInt())->text()
                            : key.startsWith("popup ")    ? PopupItem(key.mid(6))->Caption()
                            : key.startsWith('F')         ? QString()
                                                          : main->MenuItem(key)->Caption();
    const QString does = Does(key);
    // Written in the form of a kMap row, so the printed lines can be set beside the table. The
    // three texts are filled in together, so a % sign inside one of them is not taken for a place
    // marker.
    actual << QStringLiteral("    {\"%1\", \"%2\", \"%3\"},").arg(key, caption, does);
    // Asked first because value() would give an empty string for an unknown key and hide that the
    // row is absent. ADD_FAILURE does not stop the test, so one run names every entry that
    // differs.
    if (!expected.contains(key)) {
      ADD_FAILURE() << key.toStdString() << " " << caption.toStdString() << " is not in the map";
      same = false;
    } else if (expected.value(key) != caption + ": " + does) {
      ADD_FAILURE() << key.toStdString() << " " << caption.toStdString() << ": " << does.toStdString()
                    << ", the map says " << expected.value(key).toStdString();
      same = false;
    }
  }
  // The opposite direction: a row whose entry was removed or disabled never comes up in the loop
  // above, and is caught here.
  for (const auto& row : kMap)
    EXPECT_TRUE(keys.contains(QString::fromUtf8(row.key))) << row.key << " is no longer enabled";
  if (!same) std::fprintf(stderr, "%s\n", qPrintable(actual.join('\n')));
}

}  // namespace
