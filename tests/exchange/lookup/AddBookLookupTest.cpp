/*
 * Drives the add-book and add-periodical windows through their look-ups and checks what lands in
 * the list row being appended. Each fixture opens an unsaved row and a remote catalogue held in a
 * temporary file. A look-up test types an entry, queues the boxes it expects and then runs the
 * click handler, in that order, because a box can open while the handler is still running.
 * Searches that reach Z39.50 go on after the handler returns, so those tests pump the event loop
 * until the result has come.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>

#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "circulation/camera/CameraWindow.h"
#include "catalogue/CatalogueFixture.h"
#include "exchange/lookup/AddBookLookup.h"
#include "exchange/lookup/RemotePickers.h"
#include "platform/db/Field.h"
#include "platform/devices/SimulatedCamera.h"
#include "support/Drive.h"

using namespace catalogue;
using namespace exchange::lookup;
using namespace platform::ui;

namespace {

// The add-book window over a new list row, with a file database standing in for the remote
// catalogue.
class AddBookLookupTest : public CatalogueTest {
 protected:
  // Leaves the list in an appended row that is never posted. The look-ups write into that row, so
  // the tests can read the copied values without a save.
  void SetUp() override {
    CatalogueTest::SetUp();
    catalogue::CreateLongLivedForms(&db());
    exchange::lookup::CreateLongLivedForms();
    InstallLookups();
    ASSERT_TRUE(dir.isValid());
    shell::dm->RemoteSettings = {};
    shell::dm->RemoteSettings.file = dir.filePath("remote.db");
    platform::db::Connection remote;
    ASSERT_TRUE(remote.Open(shell::dm->RemoteSettings));
    // Price is a text column here, so a record can hold a price that is no number, as row 2 below
    // does.
    remote.Execute(
        "create table bookinfo (id integer, IsbnNo text, ISBN text, Title text, OtherTitle text, Fjtitle text, "
        "Fctitle text, Author text, PubPlace text, Publisher text, Pubdate text, Price text, Page text, "
        "BindingMode text, ClassCode text, Size text, SeriesName text, Abstract text, Keywords text, Language text)");
    // Rows 1 and 2 share an ISBN, so a search for it has to ask which one is meant. Row 2 also has
    // a price without digits and an empty class code. Row 3 is the only title holding 算法, which
    // gives the single hit.
    remote.Execute(
        "insert into bookinfo (id,IsbnNo,Title,Author,Price,ClassCode) values "
        "(1,'9787111123453','数据库原理','王珊','CNY35.00','TP311'),"
        "(2,'9787111123453','数据库原理 第二版','王珊','n/a',''),"
        "(3,'9787000000002','算法引论','某人','12','O1')");
    remote.Close();
    frmbook->Show();
    frmbook->ADOQuery1.Append();
    form = frmAddBook;
    ASSERT_NE(form, nullptr);
  }
  // The pending row is cancelled first, while the list and its database are still there.
  void TearDown() override {
    frmbook->ADOQuery1.Cancel();
    CatalogueTest::TearDown();
  }
  // Reads the row being appended, so it shows what a look-up has copied even though nothing has
  // been posted.
  QString Field(const char* name) { return frmbook->ADOQuery1.FieldByName(QString::fromUtf8(name))->AsString(); }

  QTemporaryDir dir;
  TfrmAddBook* form = nullptr;
};

// The title minimum is not a plain character count: the three letters of "abc" are refused here,
// while the two characters of 算法 are accepted in the title test below.
TEST_F(AddBookLookupTest, ShortEntriesAreRefusedWithoutSearching) {
  const struct {
    QLineEdit* edit;
    const char* typed;
    const char* message;
  } cases[] = {{form->Edit2, "7111", "请输入13位ISBN号，不需要横线！"},
               {form->Edit12, "", "请输入书名！"},
               {form->Edit12, "书", "书名太短！"},
               {form->Edit12, "abc", "书名太短！"}};
  for (const auto& c : cases) {
    c.edit->setText(QString::fromUtf8(c.typed));
    boxes.Expect(RequestKind::Message, QString::fromUtf8(c.message), Answer::Button(idOK));
    if (c.edit == form->Edit2) SpeedButton8Click(*form);
    else SpeedButton16Click(*form);
  }
  EXPECT_EQ(Field("书籍名称"), "");
  // A connection that is still closed shows that the entry was refused before the remote catalogue
  // was contacted.
  EXPECT_FALSE(shell::dm->ADOConnection3.Connected());
}

TEST_F(AddBookLookupTest, RemoteIsbnHitsArePickedAndCopiedWithTheCallNumber) {
  // The hyphens have to be dropped before the search: the rows hold 9787111123453, and both of
  // them are found from this entry.
  form->Edit2->setText("978-7-111-12345-3");
  boxes.ExpectModal("TfrmSelBookYc", [](TForm& f) {
    auto& picker = static_cast<TfrmSelBookYc&>(f);
    EXPECT_EQ(picker.DataSource1.GetDataSet()->RecordCount(), 2);
    // Moves from row 1 to row 2, so the copy must follow the picker's current row and not simply
    // take the first hit.
    picker.DataSource1.GetDataSet()->Next();
    test_support::Click(picker.SpeedButton1);
    return mrOk;
  });
  // This message depends on the picked row: only row 2 has the price "n/a". The price is left null
  // and the other values are still copied.
  boxes.Expect(RequestKind::Message, "找到的价格“n/a”：书籍价格中没有数字！\n书籍价格已留空，请输入。", Answer::Button(idOK));
  SpeedButton8Click(*form);
  EXPECT_EQ(Field("书籍名称"), "数据库原理 第二版");
  EXPECT_TRUE(frmbook->ADOQuery1.FieldByName("书籍价格")->IsNull());
  // Row 2 has no class code, so nothing stands before the slash of the call number.
  EXPECT_TRUE(Field("索书号").startsWith("/"));
  // A finished copy empties the entry, while a cancelled picker keeps it for another try, as the
  // next test shows.
  EXPECT_EQ(form->Edit2->Text(), "");
}

TEST_F(AddBookLookupTest, CancelledPickerLeavesTheRecordAndTheEntry) {
  form->Edit2->setText("9787111123453");
  boxes.ExpectModal("TfrmSelBookYc", [](TForm& f) {
    test_support::Click(static_cast<TfrmSelBookYc&>(f).SpeedButton2);
    return mrCancel;
  });
  SpeedButton8Click(*form);
  EXPECT_EQ(Field("书籍名称"), "");
  EXPECT_EQ(form->Edit2->Text(), "9787111123453");
}

// A part of the title is enough to find a record, and a single hit is copied straight away: no
// picker is queued for the first search.
TEST_F(AddBookLookupTest, TitleSearchCopiesASingleHitAndReportsAMiss) {
  form->Edit12->setText("算法");
  SpeedButton16Click(*form);
  EXPECT_EQ(Field("书籍名称"), "算法引论");
  EXPECT_EQ(Field("中图分类"), "O1");
  EXPECT_TRUE(Field("索书号").startsWith("O1/"));
  // Wildcards in the typed title are plain characters.
  form->Edit12->setText("%%%%");
  // Taken as a pattern, four percent signs would match all three titles. They are also long enough
  // to pass the length check, so the miss comes from the search itself.
  boxes.Expect(RequestKind::Message, "未找到匹配记录！", Answer::Button(idOK));
  SpeedButton16Click(*form);
}

// The library's own book is found before the remote catalogue is used: the remote file has two
// hits for this ISBN, yet no picker is queued. On Yes the call number is copied as it stands,
// TP311/7, and not built anew.
TEST_F(AddBookLookupTest, OwnBookWithTheIsbnIsCopiedOnYes) {
  Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[标准ISBN],[索书号],[种次号]) values "
       "('A1','自有书','9787111123453','TP311/7','7')");
  form->Edit2->setText("9787111123453");
  boxes.Expect(RequestKind::Message, "检测到系统中已经存在相同的ISBN", Answer::Button(idYes));
  SpeedButton8Click(*form);
  EXPECT_EQ(Field("书籍名称"), "自有书");
  EXPECT_EQ(Field("索书号"), "TP311/7");
}

TEST_F(AddBookLookupTest, PreparedRecordIsTakenBeforeAnyOutsideSource) {
  // The prepared record gives a class code but no call number, so the look-up completes it: TP311
  // becomes TP311/1.
  Exec("insert into [书籍预编] ([标准ISBN],[书籍名称],[作者信息],[中图分类]) values ('9787111123453','预编书','某人','TP311')");
  // The remote catalogue is unreachable: it would say so if it were asked.
  shell::dm->RemoteSettings.file = dir.filePath("missing/none.db");
  form->Edit2->setText("9787111123453");
  // A real mouse click, unlike the direct handler calls elsewhere, also proves that the button is
  // connected to the look-up.
  QTest::mouseClick(form->SpeedButton8, Qt::LeftButton);
  EXPECT_EQ(Field("书籍名称"), "预编书");
  EXPECT_EQ(Field("作者信息"), "某人");
  EXPECT_EQ(Field("索书号"), "TP311/1");
  EXPECT_EQ(form->Edit2->Text(), "");
}

TEST_F(AddBookLookupTest, UnreachableRemoteCatalogueIsReported) {
  // The folder "missing" is never created in the temporary directory, so the database file in it
  // cannot be opened.
  shell::dm->RemoteSettings.file = dir.filePath("missing/none.db");
  form->Edit2->setText("9787111123453");
  boxes.Expect(RequestKind::Message, "连接主服务器失败", Answer::Button(idOK));
  SpeedButton8Click(*form);
  EXPECT_EQ(Field("书籍名称"), "");
}

TEST_F(AddBookLookupTest, ButtonsAreLiveOnceTheLookupsAreInstalled) {
  EXPECT_TRUE(form->SpeedButton8->isEnabled());
  EXPECT_TRUE(form->SpeedButton16->isEnabled());
  EXPECT_TRUE(form->SpeedButton10->isEnabled());
  EXPECT_TRUE(form->SpeedButton19->isEnabled());
}

}  // namespace

#include "catalogue/periodicals/AddPeriodical.h"
#include "catalogue/periodicals/Periodicals.h"
#include "catalogue/periodicals/PeriodicalList.h"

namespace {

using catalogue::periodicals::frmAddqikan;
using catalogue::periodicals::frmqiKan;

// Eight digits typed without a hyphen are searched as 1002-8439, the form the remote table holds,
// and the same form goes into the new row. The second half follows a miss through to Z39.50.
TEST_F(AddBookLookupTest, PeriodicalIssnIsNormalisedFoundAndCopied) {
  {
    platform::db::Connection remote;
    ASSERT_TRUE(remote.Open(shell::dm->RemoteSettings));
    remote.Execute("create table masterdbqk (ISSN text, 期刊名称 text, 主编信息 text, 出版社名 text, 出版地点 text, "
                   "期刊价格 numeric, 中图分类 text, 分类名称 text, 期刊开本 text, 期刊刊期 text, 所属语种 text, "
                   "内容附注 text, 统一刊号 text, 订购号 text, 地址 text)");
    remote.Execute("insert into masterdbqk (ISSN,期刊名称,期刊价格) values ('1002-8439','读者',8)");
  }
  catalogue::periodicals::CreateLongLivedForms(&db());
  // Runs a second time because SetUp called it before the periodical windows were created.
  InstallLookups();
  frmqiKan->Show();
  frmqiKan->ADOQuery1.Append();
  ASSERT_NE(frmAddqikan, nullptr);
  frmAddqikan->Edit2->setText("10028439");
  SpeedButton3Click(*frmAddqikan);
  EXPECT_EQ(frmqiKan->ADOQuery1.FieldByName("期刊名称")->AsString(), "读者");
  EXPECT_EQ(frmqiKan->ADOQuery1.FieldByName("标准ISSN")->AsString(), "1002-8439");
  // A remote miss goes on to Z39.50; a server that is down gives the miss message.
  shell::dm->Z3950Host = "127.0.0.1";
  shell::dm->Z3950Port = "9";
  frmAddqikan->Edit2->setText("1234-5678");
  boxes.Expect(RequestKind::Message, "未找到匹配记录！", Answer::Button(idOK));
  SpeedButton3Click(*frmAddqikan);
  // The click handler returns before the Z39.50 search has ended, so events are processed in
  // slices of up to 50 ms until the queued message has been used. The 20-second limit keeps a
  // message that never comes from hanging the run.
  for (QDeadlineTimer until(20000); boxes.Pending() > 0 && !until.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  frmqiKan->ADOQuery1.Cancel();
}

TEST_F(AddBookLookupTest, ClosingAnAddFormClosesTheCameraItOpened) {
  platform::devices::SimulatedCamera camera;
  circulation::camera::frmZhaoxiang = Application::Instance().CreateForm<circulation::camera::TfrmZhaoxiang>(&camera);
  catalogue::periodicals::CreateLongLivedForms(&db());
  InstallLookups();
  frmAddBook->Show();
  QTest::keyClicks(frmAddBook->DBEdit1, "B001");
  QTest::mouseClick(frmAddBook->SpeedButton19, Qt::LeftButton);
  ASSERT_TRUE(circulation::camera::frmZhaoxiang->isVisible());
  // The book window is left by its button and the periodical window below by Close(). Both ways
  // must take the camera window with them.
  QTest::mouseClick(frmAddBook->BitBtn2, Qt::LeftButton);
  EXPECT_FALSE(circulation::camera::frmZhaoxiang->isVisible());

  frmqiKan->Show();
  frmqiKan->ADOQuery1.Append();
  frmAddqikan->Show();
  QTest::keyClicks(frmAddqikan->DBEdit1, "Q001");
  QTest::mouseClick(frmAddqikan->SpeedButton19, Qt::LeftButton);
  ASSERT_TRUE(circulation::camera::frmZhaoxiang->isVisible());
  frmAddqikan->Close();
  EXPECT_FALSE(circulation::camera::frmZhaoxiang->isVisible());
}

}  // namespace

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "ZtestPeer.h"
#include "shell/ProgressWindow.h"
#include "exchange/lookup/SelWebBook.h"
#include "support/Peers.h"

namespace {

// The add-periodical window over a new list row, the remote catalogue's masterdbqk empty and
// the Z39.50 server a local yaz-ztest.
class QikanZ3950Test : public AddBookLookupTest {
 protected:
  // Builds on the book fixture for its remote file, then adds an empty masterdbqk. Because that
  // table has no rows, an ISSN search finds nothing there and has to go on to the Z39.50 server.
  void SetUp() override {
    AddBookLookupTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function. Without this check the
    // code below would carry on with a fixture that is half built.
    if (HasFatalFailure()) return;
    REQUIRE_PEER(lookup_testing::ZtestPeer::Shared().ok(), "yaz-ztest");
    {
      platform::db::Connection remote;
      ASSERT_TRUE(remote.Open(shell::dm->RemoteSettings));
      remote.Execute("create table masterdbqk (ISSN text, 期刊名称 text, 主编信息 text, 出版社名 text, "
                     "出版地点 text, 期刊价格 numeric, 中图分类 text, 分类名称 text, 期刊开本 text, 期刊刊期 "
                     "text, 所属语种 text, 内容附注 text, 统一刊号 text, 订购号 text, 地址 text)");
    }
    shell::dm->Z3950Host = "127.0.0.1";
    shell::dm->Z3950Port = lookup_testing::ZtestPeer::Shared().port();
    shell::dm->Z3950Database = "Default";
    shell::dm->Z3950User.clear();
    shell::dm->Z3950Password.clear();
    catalogue::periodicals::CreateLongLivedForms(&db());
    InstallLookups();
    frmqiKan->Show();
    frmqiKan->ADOQuery1.Append();
    ASSERT_NE(frmAddqikan, nullptr);
    // The window has to be on screen, since the last test hides it mid-search and Qt sends no hide
    // event for a window that was not showing.
    frmAddqikan->Show();
  }
  void TearDown() override {
    // SetUp can stop before the periodical windows exist, and TearDown still runs then, so the
    // pointer is checked.
    if (frmqiKan) frmqiKan->ADOQuery1.Cancel();
    AddBookLookupTest::TearDown();
  }
  // Runs the event loop until every expected message has come.
  void WaitForSearch() {
    for (QDeadlineTimer until(20000); boxes.Pending() > 0 && !until.hasExpired();)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  // Counts through a connection of its own, so it sees what the look-up has really stored in the
  // file. It counts by the normalised ISSN, which means the uploaded rows must carry the typed
  // number even when the server's records have none.
  int RemoteRows() {
    platform::db::Connection remote;
    EXPECT_TRUE(remote.Open(shell::dm->RemoteSettings));
    platform::db::Query q(&remote);
    q.SetSQL("select count(*) from masterdbqk where ISSN='1002-8439'");
    q.Open();
    return q.Fields()[0]->AsInteger();
  }
};

TEST_F(QikanZ3950Test, RemoteMissUploadsEveryHitThenCopiesThePickedOne) {
  frmAddqikan->Edit2->setText("10028439");
  int shownRows = 0;
  // This runs while the picker is open. It takes shownRows by reference, and the value also tells
  // the waiting loop below that the picker has come.
  boxes.ExpectModal("TfrmSelWebBook", [&](TForm& f) {
    auto& picker = static_cast<TfrmSelWebBook&>(f);
    shownRows = picker.RowCount();
    EXPECT_EQ(picker.Label2->Caption(), QString::number(shownRows));
    // Uploaded before anything is chosen.
    EXPECT_EQ(RemoteRows(), shownRows);
    // Nothing is selected yet, so the first click only brings this message and the picker stays
    // open. After the second row (index 1) is selected, the same button accepts it.
    boxes.Expect(RequestKind::Message, "请选中一条记录！", Answer::Button(idOK));
    test_support::Click(picker.SpeedButton5);
    picker.ListView1->SetItemIndex(1);
    test_support::Click(picker.SpeedButton5);
    return mrOk;
  });
  SpeedButton3Click(*frmAddqikan);
  // The search runs on: the progress window stays until its end.
  EXPECT_NE(shell::frmDaoChu, nullptr);
  // Waits on shownRows and not on the queued boxes. The picker runs inside processEvents, so the
  // condition is not tested again until that call has returned.
  for (QDeadlineTimer until(20000); shownRows == 0 && !until.hasExpired();)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(shownRows, 3);  // at most three records are fetched
  // The test server's records carry no 011$a: the typed ISSN stands in.
  EXPECT_EQ(frmqiKan->ADOQuery1.FieldByName("标准ISSN")->AsString(), "1002-8439");
  EXPECT_EQ(frmAddqikan->Edit2->Text(), "");
}

TEST_F(QikanZ3950Test, UnreachableServerReportsAMissAndHidingStopsASearch) {
  // Listening on port 0 lets the system choose a free port. Its number is read while the probe
  // still listens, because it is gone after close().
  QTcpServer probe;  // a port nobody listens on
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  shell::dm->Z3950Port = QString::number(probe.serverPort());
  probe.close();
  frmAddqikan->Edit2->setText("1003-0220");  // goes straight to Z39.50
  boxes.Expect(RequestKind::Message, "未找到匹配记录！", Answer::Button(idOK));
  SpeedButton3Click(*frmAddqikan);
  WaitForSearch();
  EXPECT_EQ(frmqiKan->ADOQuery1.FieldByName("期刊名称")->AsString(), "");

  // Closing the window mid-search stops it: no picker, no message, no copy.
  shell::dm->Z3950Port = lookup_testing::ZtestPeer::Shared().port();
  frmAddqikan->Edit2->setText("1003-0220");
  SpeedButton3Click(*frmAddqikan);
  frmAddqikan->Hide();
  // The progress window lives as long as the search, so its end is the sign that the search is
  // over and the row can be checked.
  EXPECT_TRUE(QTest::qWaitFor([] { return shell::frmDaoChu == nullptr; }));
  EXPECT_EQ(frmqiKan->ADOQuery1.FieldByName("标准ISSN")->AsString(), "");
}

}  // namespace
