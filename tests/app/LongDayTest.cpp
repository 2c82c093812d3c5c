// A whole working day in one run of the program, through the main window: the operator's own
// password and a new operator, a reader type and readers (one with a deposit and a camera
// picture, its type chosen from the reader form), books with copies, a periodical and an
// audio-visual item, the desks, labels and reader cards to PDF, the book class statistics and
// its print preview, a MARC file imported twice, the books list exported to Excel, and the end
// of the run through 备份退出, which frees every window as main() does. On the sanitizer build a
// memory fault anywhere in the day or at its end stops the test program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "app/Program.h"
#include "catalogue/AddBook.h"
#include "catalogue/Book.h"
#include "catalogue/av/AddAvItem.h"
#include "catalogue/av/AvItemList.h"
#include "catalogue/periodicals/AddPeriodical.h"
#include "circulation/av/AvLendDesk.h"
#include "circulation/camera/CameraWindow.h"
#include "circulation/desks/BookLendDesk.h"
#include "circulation/desks/BookRenewDesk.h"
#include "circulation/desks/BookReturnDesk.h"
#include "circulation/readers/AddReader.h"
#include "circulation/readers/ReaderType.h"
#include "exchange/import/MarcImport.h"
#include "platform/clock/Clock.h"
#include "platform/devices/Camera.h"
#include "platform/devices/SimulatedCamera.h"
#include "platform/print/FixedCatalogue.h"
#include "platform/print/PrinterCatalogue.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ScriptedResponder.h"
#include "queries/bookstats/BookClassStats.h"
#include "queries/labels/LabelListForm.h"
#include "shell/Commands.h"
#include "shell/DataModule.h"
#include "shell/ExitDialog.h"
#include "shell/Login.h"
#include "shell/Main.h"
#include "shell/OperatorsDialog.h"
#include "shell/PasswordChangeDialog.h"
#include "DeskDay.h"
#include "support/Consistency.h"
#include "support/Drive.h"
#include "support/PdfText.h"
#include "support/ProgramFolder.h"
#include "support/Rows.h"

using namespace platform::ui;

namespace long_day {

// Runs the program in-process with simulated surroundings: SetUp installs the printer catalogue,
// the camera and the clock date before the program starts, and TearDown removes them. The test
// body starts the program and lets Day act from within its message loop. The helpers queue answers
// in boxes first and then trigger the action that raises the requests, because a modal window does
// not return control until it is closed. Records made early in the day, such as readers R1 and R2
// and book B1, are used by later steps and finally read back from the backup file.
class LongDayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    shell::SetLibrary(nullptr);
    shell::RemoteCatalogueServer nowhere;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 9;
    shell::SetRemoteServer(nowhere);
    platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
    // The raw pointer must be taken before the move, since the unique_ptr is null afterwards. The
    // process then owns the camera, and the fixture merely watches it.
    auto camera = std::make_unique<platform::devices::SimulatedCamera>();
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::red);
    camera->SetPicture(picture);
    installedCamera = camera.get();
    platform::devices::SetProcessCamera(std::move(camera));
    // An unexpected request becomes a non-fatal failure, so the rest of the day still runs and can
    // report more.
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    platform::clock::SetToday(QDate(2024, 5, 1));
  }
  // Answers still queued mean that an expected box never appeared. The cleanup repeats the end of
  // the test body because a failed ASSERT there returns early.
  void TearDown() override {
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    Application::Reset();
    shell::SetLibrary(nullptr);
    shell::ClearCommands();
    shell::SetRemoteServer({});
    platform::print::SetCatalogue(nullptr);
    platform::devices::SetProcessCamera(nullptr);
    platform::clock::ResetClock();
    QApplication::processEvents();
  }

  // Queues the answer to a message box, so it has to be called before the click that raises the
  // message.
  void Box(const QString& text, int answer = idOK) { boxes.Expect(RequestKind::Message, text, Answer::Button(answer)); }
  void Menu(const char* item) { test_support::Choose(shell::frmmain->MenuItem(QString::fromUtf8(item))); }
  // Queues a handler for the next window of the given name. The cast is unchecked, so the name and
  // the Form type must agree.
  template <class Form>
  void Modal(const char* form, std::function<void(Form&)> act) {
    // act is copied because the handler runs after Modal has returned. A handler that leaves
    // ModalResult at 0 is answered with mrCancel, so act need not press a closing button.
    boxes.ExpectModal(form, [act](TForm& f) {
      act(static_cast<Form&>(f));
      return f.ModalResult() ? f.ModalResult() : int(mrCancel);
    });
  }
  // The path is captured by value, since the request comes later than this call.
  void ExpectFile(RequestKind kind, const QString& file) {
    boxes.Expect(kind, [file](const Request&) { return Answer::File(file); });
  }
  // Sets the text without key events, so the link is marked as modified by hand and the edit is
  // committed at once instead of waiting for a later step.
  static void Type(TDBEdit* edit, const QString& text) {
    edit->SetFocus();
    edit->SetText(text);
    edit->DataLink().Modified();
    edit->CommitPending();
  }
  // Goes through shell::dm, so it works only once the data module exists.
  int64_t Exec(const QString& sql) { return shell::dm->ADOConnection1.Execute(sql); }

  // The ASSERTs leave this function alone, not its caller, which must check for a fatal failure
  // itself.
  void Login() {
    ASSERT_TRUE(shell::frmlogin && shell::frmlogin->isVisible());
    test_support::Activate(shell::frmlogin);
    shell::frmlogin->ComboBox1->SetText(QStringLiteral("admin"));
    test_support::Fill(shell::frmlogin->Edit1, QStringLiteral("admin"));
    test_support::Click(shell::frmlogin->BitBtn1);
    ASSERT_TRUE(shell::frmmain && shell::frmmain->isVisible()) << "no main window after login";
  }

  // The day, inside the program's message loop.
  void Day();

  testing_support::ProgramFolder folder;
  ScriptedResponder boxes;
  // Does not own the camera. It turns null when the camera object is destroyed, which is what the
  // test checks after the run.
  QPointer<platform::devices::Camera> installedCamera;
};

// Steps run in a fixed order, because later ones need earlier records and the clock only moves
// forward. The last step has to end the message loop, or the caller reports a failure and
// terminates the program.
void LongDayTest::Day() {
  Login();
  if (testing::Test::HasFatalFailure()) return;

  // The operator's own password, then a clerk with the desk right.
  Modal<shell::TfrmModiPass>("TfrmModiPass", [](shell::TfrmModiPass& f) {
    f.Edit4->SetText("admin");
    f.Edit2->SetText("day");
    f.Edit3->SetText("day");
    test_support::Click(f.BitBtn1);
  });
  // Queued before the menu choice, since Menu returns only after the dialog and its message are
  // over.
  Box("密码修改成功！");
  Menu("N116");
  Modal<shell::TfrmSetMan>("TfrmSetMan", [](shell::TfrmSetMan& f) {
    test_support::Click(f.Button2);
    QTest::keyClicks(f.DBEdit1, "clerk");
    QTest::keyClicks(f.DBEdit2, "pw");
    test_support::Click(f.DBCheckBoxes[1]);
    test_support::Click(f.Button1);
  });
  Box("保存成功！");
  Menu("N111");

  // A reader type of its own.
  Modal<circulation::readers::Tfrmreadertype>("Tfrmreadertype", [this](circulation::readers::Tfrmreadertype& list) {
    // The inner dialog is expected from within the outer handler, just before the button that
    // opens it is clicked.
    Modal<circulation::readers::TfrmAddRdType>("TfrmAddRdType", [](circulation::readers::TfrmAddRdType& d) {
      d.DBEdit1->SetText("访客");
      d.DBEdit1->DataLink().Modified();
      test_support::Click(d.BitBtn1);
    });
    test_support::Click(list.Button2);
  });
  Menu("N7");

  // Two readers: the first with his type chosen from the form, a deposit and a camera picture.
  Modal<circulation::readers::TfrmAddreader>("TfrmAddreader", [this](circulation::readers::TfrmAddreader& f) {
    Type(f.DBEdit1, "R1");
    Type(f.DBEdit2, "张三");
    Modal<circulation::readers::Tfrmreadertype>("Tfrmreadertype", [](circulation::readers::Tfrmreadertype& types) {
      // Picks the type inserted by the test body before the day began, not the one just added. The
      // form must then show that name.
      EXPECT_TRUE(types.ADOQuery1.Locate("类型名称", "学生"));
      test_support::Click(types.Button1);
    });
    test_support::Click(f.SpeedButton1);  // 选择类型
    EXPECT_EQ(f.DBEdit4->Text(), "学生");
    f.DBEdit6->SetFocus();
    // Selecting the old content makes the typed 100 replace it rather than join it. The backup is
    // later expected to hold R1|100.
    f.DBEdit6->SelectAll();
    QTest::keyClicks(f.DBEdit6, "100");
    test_support::Click(f.SpeedButton19);  // the camera
    // The window is not queued as a modal: the click returns while it is still open, and it is
    // found through its global pointer.
    auto* camera = circulation::camera::frmZhaoxiang.data();
    if (camera && camera->isVisible()) {
      test_support::Click(camera->SpeedButton1);
      test_support::Click(camera->SpeedButton3);
    } else {
      ADD_FAILURE() << "the camera window did not open";
    }
    EXPECT_FALSE(f.Image1->Picture().isNull());
    // Answering yes keeps the form open for R2, and the no further down ends it. R2 gets no
    // deposit, hence R2|0 in the backup.
    Box("读者保存成功！是否继续添加新读者", idYes);
    test_support::Click(f.BitBtn1);
    Type(f.DBEdit1, "R2");
    Type(f.DBEdit2, "李四");
    Type(f.DBEdit4, "学生");
    Box("读者保存成功！是否继续添加新读者", idNo);
    test_support::Click(f.BitBtn1);
  });
  Menu("N33");

  // Books: three copies of one title and two titles more.
  Modal<catalogue::TfrmAddBook>("TfrmAddBook", [this](catalogue::TfrmAddBook& f) {
    // The copies box is ticked only above one copy: B1 and B2 skip it, while B3 enters 3. The
    // answer decides whether the form stays open for the next title.
    const auto add = [&](const char* number, const char* title, int copies, int answer) {
      f.DBEdit1->SetFocus();
      QTest::keyClicks(f.DBEdit1, number);
      f.DBEdit2->SetFocus();
      test_support::SendChars(f.DBEdit2, QString::fromUtf8(title));
      if (copies > 1) {
        test_support::Click(f.CheckBox4);
        test_support::Fill(f.Edit1, QString::number(copies));
      }
      Box("保存成功！是否继续添加？（Y/N）", answer);
      test_support::Click(f.BitBtn1);
    };
    add("B1", "红楼梦", 1, idYes);
    add("B2", "西游记", 1, idYes);
    add("B3", "水浒传", 3, idNo);
  });
  Menu("N31");

  // A periodical and an audio-visual item.
  Modal<catalogue::periodicals::TfrmAddqikan>("TfrmAddqikan", [this](catalogue::periodicals::TfrmAddqikan& d) {
    test_support::SendChars(d.DBEdit1, "QK1");
    test_support::SendChars(d.DBEdit2, "读者");
    Box("保存成功！是否继续添加？（Y/N）", idNo);
    test_support::Click(d.BitBtn1);
  });
  Menu("N32");
  Modal<catalogue::av::TfrmYinXiang>("TfrmYinXiang", [this](catalogue::av::TfrmYinXiang& list) {
    // The item's fields belong to the list's query, so the handler writes them there and uses the
    // dialog for saving. Capturing list by reference holds because the click below runs the dialog
    // while list is still alive.
    Modal<catalogue::av::TfrmAddYx>("TfrmAddYx", [&list, this](catalogue::av::TfrmAddYx& d) {
      auto& q = list.ADOQuery1;
      q.FieldByName("编号")->SetAsString("V1");
      q.FieldByName("名称")->SetAsString("民歌");
      q.FieldByName("总数量")->SetAsInteger(2);
      Box("保存成功！是否继续添加？（Y/N）", idNo);
      test_support::Click(d.BitBtn1);
    });
    test_support::Click(list.ToolButton1);
  });
  Menu("N137");

  // The desks: morning loans, a renewal ten days on, a late return; an audio-visual loan.
  using namespace circulation::desks;
  // The window pointer is taken by reference because the desk may only be created by the key
  // press; a copy would keep the earlier value. The key goes to the focused widget, or to the main
  // window when nothing has focus. The result may be null, so callers test it.
  const auto desk = [](int fkey, auto*& window) {
    test_support::Activate(shell::frmmain);
    QWidget* to = QApplication::focusWidget();
    QTest::keyClick(to ? to : shell::frmmain, Qt::Key(fkey));
    EXPECT_TRUE(window && window->isVisible()) << "F-key opened no desk";
    if (window) test_support::Activate(window);
    return window;
  };
  if (auto* lend = desk(Qt::Key_F1, frmbookLend)) {
    desk_day::LendMorning(lend, boxes);
    lend->Close();
  }
  // Nine days after the loans, within the ten loan days of the reader type.
  platform::clock::SetToday(QDate(2024, 5, 10));
  if (auto* renew = desk(Qt::Key_F2, frmbookxulend)) {
    desk_day::RenewAll(renew, boxes, "R1");
    renew->Close();
  }
  // Ten loan days and fifteen renewal days make 25, but 31 have passed since 1 May, so the return
  // is late. This date also names the backup file.
  platform::clock::SetToday(QDate(2024, 6, 1));
  if (auto* back = desk(Qt::Key_F3, frmbookreturn)) {
    desk_day::ReturnOne(back, boxes, "R1", "B1", 2);
    back->Close();
  }
  Menu("N180");
  if (auto* av = circulation::av::frmYinXiangLend; av && av->isVisible()) {
    // Scan is given no window, so the desk is activated first. The reader is scanned before the
    // item.
    test_support::Activate(av);
    test_support::Scan("R2");
    test_support::Scan("V1");
    Box("借阅成功！");
    test_support::Click(av->BitBtn1);
    av->Close();
  } else {
    ADD_FAILURE() << "no audio-visual lend desk";
  }

  // Labels and reader cards to PDF (no printer here).
  for (const char* item : {"N104", "N106"}) {
    const QString pdf = folder.file(QString("%1.pdf").arg(item));
    // item is compared as a QString, so by content and not by pointer. The handler may capture
    // item and pdf by reference because Menu runs it within the same round of the loop.
    Modal<queries::labels::TLabelListForm>(item == QString("N104") ? "TfrmAllBook" : "TfrmAllreader",
                                           [&](queries::labels::TLabelListForm& f) {
                                             if (f.RadioButtons.size() > 1)
                                               QTest::mouseClick(f.RadioButtons.last(), Qt::LeftButton, {}, QPoint(10, 9));
                                             ExpectFile(RequestKind::SaveFile, pdf);
                                             boxes.Expect(RequestKind::Message, QStringLiteral("PDF文件已保存到：") + pdf,
                                                          Answer::Button(platform::ui::idOK));
                                             test_support::Click(f.SpeedButton23);
                                           });
    Menu(item);
    EXPECT_GT(QFileInfo(pdf).size(), 0) << item;
  }

  // The book class statistics and their print preview.
  Modal<queries::bookstats::TfrmBookZL>("TfrmBookZL", [this](queries::bookstats::TfrmBookZL& w) {
    test_support::Click(w.BitBtn1);
    // grab() makes the preview paint itself, so its drawing is exercised before it is cancelled.
    boxes.ExpectModal("TfrmYulan2", [](TForm& preview) {
      preview.grab();
      return int(mrCancel);
    });
    test_support::Click(w.Button1);
  });
  Menu("N176");

  // A MARC file imported twice: the second time is asked about and goes ahead.
  const QString marc = folder.file("day.mrc");
  // Both rounds import this one copy, so the second meets a file already imported.
  QFile::copy(testing_support::FixturePath("marc/cnmarc-gbk.mrc"), marc);
  for (int round = 0; round < 2; ++round) {
    Modal<exchange_import::TfrmDrMarc>("TfrmDrMarc", [&, round](exchange_import::TfrmDrMarc& f) {
      ExpectFile(RequestKind::OpenFile, marc);
      Box("Marc数据打开成功！");
      test_support::Click(f.Button1);
      test_support::Click(f.Button4);
      Box("是否确定导入Marc数据到数据库？", idYes);
      // The extra question is queued for the second round alone, between the confirmation and the
      // success message, which is where the program asks it.
      if (round == 1)
        boxes.Expect(RequestKind::Message, [](const Request& r) {
          EXPECT_TRUE(r.text.contains("此文件可能已经导入过")) << r.text.toStdString();
          return Answer::Button(idYes);
        });
      Box("导入数据成功！");
      test_support::Click(f.Button5);
    });
    Menu("Marc1");
  }

  // The books list, exported to Excel.
  const QString excel = folder.file("books.xls");
  Modal<catalogue::Tfrmbook>("Tfrmbook", [&](catalogue::Tfrmbook& books) {
    ExpectFile(RequestKind::SaveFile, excel);
    // Only the start of the message is compared, as more text may follow it.
    boxes.Expect(RequestKind::Message, [](const Request& r) {
      EXPECT_TRUE(r.text.startsWith("文件导出成功！")) << r.text.toStdString();
      return Answer::Button(idNo);
    });
    test_support::Choose(books.findChild<TMenuItem*>(QStringLiteral("MenuItem13")));
  });
  test_support::Click(shell::frmmain->SpeedButtons.value(13));  // 书籍管理
  EXPECT_GT(QFileInfo(excel).size(), 0);

  // 备份退出.
  boxes.ExpectModal("TfrmExit", [](TForm& form) {
    auto& exit = static_cast<shell::TfrmExit&>(form);
    test_support::Click(exit.BitBtn2);
    return exit.ModalResult();
  });
  test_support::Click(shell::frmmain->SpeedButtons.value(27));
}

// Builds the program in order: application, data module, commands, long-lived forms, message loop.
// What the run left behind is checked before Application::Reset, which could otherwise hide it,
// and the saved data is then read from the backup through a connection of its own.
TEST_F(LongDayTest, EndsWithABackupAndEveryWindowFreed) {
  Application& app = Application::Instance();
  // The local variable app does not hide the namespace here, since a name before :: is looked up
  // only among namespaces and types.
  app::StartApplication();
  auto* module = app.CreateDataModule<shell::Tdm>();
  ASSERT_TRUE(module->DatabaseOpen());
  const platform::db::ConnectionSettings library = module->ADOConnection1.Settings();
  // The type lends five books for ten days, with one renewal of fifteen days, no rent and a fine
  // of 1. The late return depends on these numbers.
  Exec("insert into [读者类型] ([类型名称],[书籍借出册数],[书籍借出天数],[书籍续借次数],[书籍续借天数],"
       "[书籍每日租金],[书籍超期罚款],[无限制]) values ('学生',5,10,1,15,0,1,'否')");
  app::RegisterCommands(&module->ADOConnection1);
  app::CreateLongLivedForms(&module->ADOConnection1);
  // A zero timer fires once Run is processing events, so Day acts inside the real loop.
  QTimer::singleShot(0, [&] {
    Day();
    // Day can return early, for instance after a failed login. Without Terminate, Run would then
    // never return.
    if (!Application::Instance().Terminated()) {
      ADD_FAILURE() << "the program was still running at the end of the day";
      Application::Instance().Terminate();
    }
  });
  EXPECT_EQ(app.Run(), 0);
  // Both checks come before any cleanup by the test. The process camera is cleared by hand only in
  // TearDown, so a null pointer here means the program's own ending released it.
  EXPECT_EQ(Screen::Instance().FormCount(), 0) << "windows left after the run";
  // The camera's media objects must not outlive the application object, as a static would.
  EXPECT_TRUE(installedCamera.isNull()) << "the camera was still held when the program ended";
  Application::Reset();
  shell::ClearCommands();
  shell::SetLibrary(nullptr);

  // The name follows the date last set on the program's clock, not the real day.
  const QString backup = folder.file("backup/2024-06-01.db");
  ASSERT_GT(QFileInfo(backup).size(), 0) << "no backup at " << backup.toStdString();
  platform::db::ConnectionSettings saved;
  saved.file = backup;
  platform::db::Connection copy;
  ASSERT_TRUE(copy.Open(saved)) << copy.LastError().toStdString();
  EXPECT_EQ(test_support::Rows(copy, "select [读者编号],[押金金额] from [读者资料] order by [读者编号]"),
            (QStringList{"R1|100", "R2|0"}));
  // The first operator and the clerk added in the morning.
  EXPECT_EQ(test_support::Rows(copy, "select count(*) from [管理员]"), QStringList{"2"});
  EXPECT_EQ(test_support::ConsistencyProblems(copy), QStringList());
}

}  // namespace long_day
