// A desk without a printer, as a new librarian meets it: the books list's report, today's
// figures, the statistics and the book barcodes each print to a PDF file the librarian names,
// and the file holds the list, the report and the labels under the name of what it prints.
// A desk with the system's print service (a service of the test's own whose queue writes each job
// to a file): 打印 in 打印预览, every window running its own loop as in the program, brings up the
// print dialog, and 确认 sends the pages to the queue while the preview stays open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/Program.h"
#include "catalogue/Book.h"
#include "circulation/readers/Reader.h"
#include "platform/clock/Clock.h"
#include "platform/print/FixedCatalogue.h"
#include "platform/print/PrinterCatalogue.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ScriptedResponder.h"
#include "queries/labels/BookLabels.h"
#include "report/Printer.h"
#include "report/preview/PrintForm.h"
#include "shell/Commands.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/Main.h"
#include "shell/GridPreview.h"
#include "shell/report/ReportPreview.h"
#include "support/CupsPeer.h"
#include "support/Drive.h"
#include "support/PdfText.h"
#include "support/Peers.h"
#include "support/ProgramFolder.h"
#include "support/Pictures.h"

using namespace platform::ui;
using test_support::CupsService;

namespace {

class PrintToPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
    shell::RemoteCatalogueServer nowhere;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 9;
    shell::SetRemoteServer(nowhere);
    platform::clock::SetToday(QDate(2024, 5, 20));
    app::StartApplication();
    auto* module = Application::Instance().CreateDataModule<shell::Tdm>();
    ASSERT_TRUE(module->DatabaseOpen());
    module->ADOConnection1.Execute(
        "insert into [书籍资料] ([书籍编号],[书籍名称],[中图分类],[书籍价格],[藏书总量],[馆内剩余],[在馆状态]) values "
        "('TS0001','红楼梦','I242',20,1,1,'在馆'),('TS0002','Python编程','TP311',59,1,1,'在馆')");
    app::RegisterCommands(&module->ADOConnection1);
    app::CreateLongLivedForms(&module->ADOConnection1);
    shell::frmlogin->Show();
    shell::frmlogin->ComboBox1->SetText("admin");
    shell::frmlogin->Edit1->SetText("admin");
    QTest::mouseClick(shell::frmlogin->BitBtn1, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(shell::frmmain && shell::frmmain->isVisible());
  }
  void TearDown() override {
    for (const QString& f : QDir(folder.path()).entryList({QStringLiteral("*.pdf")}))
      test_support::KeepFile(folder.file(f));
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    Application::Reset();
    shell::ClearCommands();
    shell::SetRemoteServer({});
    platform::clock::ResetClock();
    platform::print::SetCatalogue(nullptr);
    QApplication::processEvents();
  }
  // The file dialog that says no printer is installed, answered with `file`, and the word of
  // where the file was saved.
  void ExpectPdfFile(const QString& file) {
    boxes.Expect(RequestKind::SaveFile, [file](const Request& r) {
      EXPECT_EQ(r.caption, QStringLiteral("没有安装打印机，打印到PDF文件"));
      return Answer::File(file);
    });
    boxes.Expect(RequestKind::Message, QStringLiteral("PDF文件已保存到：") + file, Answer::Button(platform::ui::idOK));
  }
  // The title a PDF file carries (the print job's name).
  static QString PdfTitle(const QString& file) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    info.waitForFinished(20000);
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    return QRegularExpression(QStringLiteral("^Title:\\s+(.*)$"), QRegularExpression::MultilineOption)
        .match(out)
        .captured(1)
        .trimmed();
  }
  static void Click(QWidget* w) { test_support::Click(w); }
  static void Keep(QWidget& w, const QString& name) { test_support::KeepPicture(w.grab().toImage(), name); }

  testing_support::ProgramFolder folder;
  ScriptedResponder boxes;
};

TEST_F(PrintToPdfTest, TheBooksListsReportAndBarcodesPrintToPdf) {
  const QString list = folder.file("list.pdf");
  const QString labels = folder.file("barcodes.pdf");
  boxes.ExpectModal("Tfrmbook", [&](TForm& books) {
    boxes.ExpectModal("TfrmYulan2", [&](TForm& f) {
      Keep(f, "grid-preview");
      ExpectPdfFile(list);
      Click(static_cast<shell::TfrmYulan2&>(f).SpeedButton7);  // 打印
      return int(mrCancel);
    });
    Click(static_cast<catalogue::Tfrmbook&>(books).SpeedButton23);  // 报表打印
    boxes.ExpectModal("TfrmSelShubiao", [&](TForm& f) {
      Click(f.findChild<QWidget*>(QStringLiteral("Button1")));  // 开始打印
      return int(mrOk);
    });
    boxes.ExpectModal("frmYulan", [&](TForm& f) {
      ExpectPdfFile(labels);
      Click(static_cast<shell::report::TfrmYulan&>(f).SpeedButton11);  // 打印
      return int(mrCancel);
    });
    test_support::Choose(books.findChild<TMenuItem*>(QStringLiteral("N1")));  // 打印书籍条形码
    return int(mrCancel);
  });
  Click(shell::frmmain->SpeedButtons.value(13));  // 书籍管理
  const QString listText = testing_support::PdfText(list);
  for (const char* s : {"书籍资料报表", "红楼梦", "Python编程", "在馆"})
    EXPECT_TRUE(listText.contains(QString::fromUtf8(s))) << s << " in " << listText.toStdString();
  const QString labelText = testing_support::PdfText(labels);
  for (const char* s : {"红楼梦", "Python编程"})
    EXPECT_TRUE(labelText.contains(QString::fromUtf8(s))) << s << " in " << labelText.toStdString();
}

TEST_F(PrintToPdfTest, TodaysFiguresPrintToPdf) {
  const QString file = folder.file("today.pdf");
  boxes.ExpectModal("frmToday", [&](TForm& today) {
    boxes.ExpectModal("frmYulan", [&](TForm& f) {
      Keep(f, "report-preview");
      ExpectPdfFile(file);
      Click(static_cast<shell::report::TfrmYulan&>(f).SpeedButton11);
      return int(mrCancel);
    });
    Click(today.findChild<QWidget*>(QStringLiteral("BitBtn1")));  // 打印
    return int(mrCancel);
  });
  Click(shell::frmmain->SpeedButtons.value(23));  // 今日数据
  const QString text = testing_support::PdfText(file);
  EXPECT_TRUE(text.contains(QStringLiteral("2024-05-20"))) << text.toStdString();
  EXPECT_EQ(PdfTitle(file), QStringLiteral("今日数据")) << "the job is named after what it prints";
}

// 资金汇总 and the rankings print under their windows' names, never "Untitled".
TEST_F(PrintToPdfTest, TheStatisticsPrintToPdfsNamedAfterThem) {
  struct Case {
    std::function<void()> open;
    const char* window;
    const char* print;
    const char* title;
  } cases[] = {
      {[] { Click(shell::frmmain->SpeedButtons.value(24)); }, "frmFaKuan", "Button2", "租金罚款统计"},  // 资金汇总
      {[] { test_support::Choose(shell::frmmain->MenuItem("N57")); }, "frmBookSort", "BitBtn2", "书籍借阅排行榜"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const QString file = folder.file(QString::fromUtf8(c.window) + ".pdf");
    boxes.ExpectModal(QString::fromUtf8(c.window), [&](TForm& window) {
      boxes.ExpectModal("frmYulan", [&](TForm& f) {
        ExpectPdfFile(file);
        Click(static_cast<shell::report::TfrmYulan&>(f).SpeedButton11);  // 打印
        return int(mrCancel);
      });
      Click(window.findChild<QWidget*>(QString::fromUtf8(c.print)));
      return int(mrCancel);
    });
    c.open();
    EXPECT_EQ(PdfTitle(file), QString::fromUtf8(c.title));
  }
}

TEST_F(PrintToPdfTest, TheLabelWindowsStartPrintingToPdf) {
  const QString file = folder.file("labels.pdf");
  boxes.ExpectModal("TfrmAllBook", [&](TForm& f) {
    ExpectPdfFile(file);
    Click(static_cast<queries::labels::TfrmAllBook&>(f).SpeedButton23);  // 开始打印
    return int(mrCancel);
  });
  test_support::Choose(shell::frmmain->MenuItem("N104"));
  const QString text = testing_support::PdfText(file);
  for (const char* s : {"红楼梦", "Python编程"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << " in " << text.toStdString();
}


// A search or a copy in a printed PDF finds what its paper shows: the reader numbers (digits a
// Chinese font's shaping replaces) and a name beyond the basic plane, in the printed reader list
// and on the readers' barcode labels.
TEST_F(PrintToPdfTest, APrintedListAndItsLabelsCarryEveryCharacterAsText) {
  shell::dm->ADOConnection1.Execute(
      "insert into [读者资料] ([读者编号],[读者姓名],[单位部门]) values "
      "('R011','𠮷祥','三年级2班'),('DZ0017','张三','Class 9')");
  const QString list = folder.file("readers.pdf"), labels = folder.file("reader-labels.pdf");
  boxes.ExpectModal("Tfrmreader", [&](TForm& window) {
    auto& readers = static_cast<circulation::readers::Tfrmreader&>(window);
    boxes.ExpectModal("TfrmYulan2", [&](TForm& f) {
      ExpectPdfFile(list);
      Click(static_cast<shell::TfrmYulan2&>(f).SpeedButton7);  // 打印
      return int(mrCancel);
    });
    Click(readers.SpeedButton23);  // 报表打印
    boxes.ExpectModal("TfrmYulan", [&](TForm& f) {
      ExpectPdfFile(labels);
      Click(static_cast<shell::report::TfrmYulan&>(f).SpeedButton11);  // 打印
      return int(mrCancel);
    });
    test_support::Choose(readers.PopupMenu2->Items()->Items(0));  // 打印读者条形码
    return int(mrCancel);
  });
  test_support::Choose(shell::frmmain->MenuItem("N15"));  // 读者资料管理
  struct Case {
    QString file;
    QStringList shows;
  } cases[] = {
      {list, {"读者资料报表", "R011", "𠮷祥", "三年级2班", "DZ0017", "张三", "Class9"}},
      {labels, {"R011", "𠮷祥", "DZ0017", "张三"}},
  };
  for (const Case& c : cases) {
    const QString text = testing_support::PdfText(c.file);
    for (const QString& s : c.shows)
      EXPECT_TRUE(text.contains(s)) << s.toStdString() << " in " << QFileInfo(c.file).fileName().toStdString() << ": "
                                    << text.toStdString();
  }
}

// The same desk with the print service's queue "desk" as the system's default printer.
class PreviewPrintTest : public PrintToPdfTest {
 protected:
  void SetUp() override {
    REQUIRE_PEER(CupsService::Shared().ok(), CupsService::Shared().error());
    ASSERT_TRUE(CupsService::Shared().AddFileQueue("desk", "desk.pdf", true));
    PrintToPdfTest::SetUp();
    platform::print::SetCatalogue(nullptr);
    report::ResetEnginePrinter();
  }
  void TearDown() override {
    PrintToPdfTest::TearDown();
    report::ResetEnginePrinter();
  }
  // The preview, in its own loop: 打印, 确认 in the print dialog that comes up, then 关闭.
  void ExpectPrintFromPreview() {
    boxes.ExpectModal("frmYulan", [this](TForm& f) {
      auto& preview = static_cast<shell::report::TfrmYulan&>(f);
      QTimer::singleShot(0, &preview, [this, &preview] {
        WhenPrintDialog([this](report::TrpPrintForm& dialog) {
          dialogShown = true;
          EXPECT_EQ(dialog.CB1->currentText(), "desk");
          QTest::mouseClick(dialog.Button1, Qt::LeftButton);  // 确认
        });
        test_support::Click(preview.SpeedButton11);  // 打印
        openAfterPrint = preview.isVisible();
        test_support::Click(preview.SpeedButton12);  // 关闭
      });
      return preview.RunModalLoop();  // the window's own loop, as without a script
    });
  }
  // The text of the job that reached the queue, after the dialog came up and the preview stayed.
  QString Printed() {
    EXPECT_TRUE(dialogShown) << "the print dialog came up";
    EXPECT_TRUE(openAfterPrint) << "the preview stays open after printing";
    CupsService& cups = CupsService::Shared();
    if (!cups.WaitForJobs("desk") || !QFile::exists(cups.OutputFile("desk.pdf"))) {
      ADD_FAILURE() << "no job reached the queue";
      return {};
    }
    return testing_support::PdfText(cups.OutputFile("desk.pdf"));
  }
  // Runs `act` on the print dialog once it is up.
  static void WhenPrintDialog(std::function<void(report::TrpPrintForm&)> act,
                              QDeadlineTimer deadline = QDeadlineTimer(30000)) {
    QTimer::singleShot(25, [act, deadline] {
      auto* dialog = dynamic_cast<report::TrpPrintForm*>(QApplication::activeModalWidget());
      if (!dialog && !deadline.hasExpired()) return WhenPrintDialog(act, deadline);
      ASSERT_NE(dialog, nullptr) << "no print dialog";
      act(*dialog);
    });
  }
  bool dialogShown = false, openAfterPrint = false;
};

TEST_F(PreviewPrintTest, PrintInThePreviewOfTodaysFiguresReachesThePrintService) {
  boxes.ExpectModal("frmToday", [&](TForm& today) {
    ExpectPrintFromPreview();
    QTimer::singleShot(0, &today, [&] {
      test_support::Click(today.findChild<QWidget*>(QStringLiteral("BitBtn1")));  // 打印
      today.Close();
    });
    return today.RunModalLoop();
  });
  test_support::Click(shell::frmmain->SpeedButtons.value(23));  // 今日数据
  EXPECT_TRUE(Printed().contains(QStringLiteral("2024-05-20")));
  EXPECT_EQ(CupsService::Shared().Title("desk.pdf"), QStringLiteral("今日数据"));
}

// The labels' road with the print service: 打印书标 drops its menu, 打印书籍条形码 is picked in it
// with the pointer, 开始打印 in the range window, then 打印 in the preview.
TEST_F(PreviewPrintTest, PrintInThePreviewOfTheBookBarcodesReachesThePrintService) {
  boxes.ExpectModal("Tfrmbook", [&](TForm& f) {
    auto& books = static_cast<catalogue::Tfrmbook&>(f);
    boxes.ExpectModal("TfrmSelShubiao", [&](TForm& range) {
      QTimer::singleShot(0, &range, [&] { test_support::Click(range.findChild<QWidget*>(QStringLiteral("Button1"))); });
      return range.RunModalLoop();
    });
    ExpectPrintFromPreview();
    QTimer::singleShot(0, &books, [&] {
      test_support::Click(books.SpeedButton21);  // 打印书标: its menu drops down
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_TRUE(menu) << "no menu under 打印书标";
      QAction* item = nullptr;
      for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("打印书籍条形码")) item = a;
      ASSERT_TRUE(item);
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
      QTimer::singleShot(0, &books, [&] { books.Close(); });
    });
    return books.RunModalLoop();
  });
  test_support::Click(shell::frmmain->SpeedButtons.value(13));  // 书籍管理
  EXPECT_TRUE(Printed().contains(QStringLiteral("红楼梦")));
}

// The books list's report from the grid preview (预览), the system's own print dialog answered
// as a librarian does: 打印 in it sends the list to the default queue.
TEST_F(PreviewPrintTest, PrintInTheGridPreviewGoesThroughTheSystemsPrintDialog) {
  bool systemDialog = false;
  boxes.ExpectModal("Tfrmbook", [&](TForm& books) {
    boxes.ExpectModal("TfrmYulan2", [&](TForm& f) {
      auto& preview = static_cast<shell::TfrmYulan2&>(f);
      boxes.Expect(RequestKind::Print, [&](const Request& r) {
        QTimer::singleShot(100, [&] {
          auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
          ASSERT_TRUE(dialog) << "no print dialog";
          systemDialog = true;
          dialog->accept();
        });
        return DefaultResponder().Respond(r);  // the real dialog
      });
      QTimer::singleShot(0, &preview, [&] {
        test_support::Click(preview.SpeedButton7);  // 打印
        openAfterPrint = preview.isVisible();
        dialogShown = systemDialog;
        test_support::Click(preview.findChild<QWidget*>(QStringLiteral("SpeedButton8")));  // 关闭
      });
      return preview.RunModalLoop();
    });
    QTimer::singleShot(0, &books, [&] {
      test_support::Click(static_cast<catalogue::Tfrmbook&>(books).SpeedButton23);  // 报表打印
      books.Close();
    });
    return books.RunModalLoop();
  });
  test_support::Click(shell::frmmain->SpeedButtons.value(13));  // 书籍管理
  EXPECT_TRUE(Printed().contains(QStringLiteral("红楼梦")));
}

}  // namespace
