// Label windows over a fresh library database: the shipped templates, the self-defined barcode
// runs, the class filter and the reader photos.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTimer>

#include "catalogue/Book.h"
#include "catalogue/av/AvItemList.h"
#include "catalogue/periodicals/PeriodicalList.h"
#include "platform/base/ProgramDir.h"
#include "platform/clock/Clock.h"
#include "platform/db/Query.h"
#include "platform/print/FixedCatalogue.h"
#include "platform/print/PdfSink.h"
#include "platform/print/PrinterCatalogue.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "queries/labels/LabelCommands.h"
#include "queries/labels/LabelReport.h"
#include "queries/labels/PeriodicalBarcodes.h"
#include "queries/labels/BookLabels.h"
#include "queries/labels/ReaderCards.h"
#include "queries/labels/CustomBarcodes.h"
#include "report/ComponentLookup.h"
#include "report/PictureView.h"
#include "report/Printer.h"
#include "report/barcode/BarCodeView.h"
#include "report/designer/DesignSurface.h"
#include "report/designer/DesignerForm.h"
#include "report/designer/TextEditor.h"
#include "report/engine/ReportBuild.h"
#include "report/preview/PrintForm.h"
#include "report/preview/Preview.h"
#include "report/preview/ProgressForm.h"
#include "report/script/DataSets.h"
#include "shell/report/ReportPreview.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "support/PdfText.h"
#include "support/PreviewToPdf.h"
#include "support/ProgramFolder.h"
#include "support/Drive.h"
#include "support/Pictures.h"

using namespace platform::ui;
using queries::labels::TfrmpSelf;

namespace {

class LabelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    report::RegisterBarCodeView();
    Application::Instance().CreateDataModule<shell::Tdm>();
    ASSERT_TRUE(shell::dm->DatabaseOpen());
    Exec("update [系统信息] set [图书馆名称]=?", {QStringLiteral("城南图书馆")});
  }
  void TearDown() override {
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    Application::Reset();
  }
  platform::db::Connection& db() { return shell::dm->ADOConnection1; }
  int64_t Exec(const QString& sql, const QVariantList& params = {}) { return db().Execute(sql, params); }
  QStringList Column(const QString& sql) {
    platform::db::Query q(&db());
    q.SetSQL(sql);
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next()) out << q.Fields().front()->AsString();
    return out;
  }
  // Every printed text of the prepared pages, joined.
  static QString PreparedText(report::TrpReport& rep) {
    QStringList out;
    for (int p = 0; p < rep.PreparedPages().Count(); ++p) {
      report::TrpPage* page = rep.PreparedPages().ObjectsToPage(p);
      for (int i = 0; i < page->Count(); ++i) out << page->At(i)->Memo.join(' ').remove(QChar(1));
    }
    return out.join('|');
  }
  // Fourteen books, a periodical, an audio-visual item, a reader and a self-defined barcode.
  void AddFixtureRows() {
    for (int i = 1; i <= 14; ++i)
      AddBook(QString("TS%1").arg(i, 4, 10, QChar('0')), QStringLiteral("中国通史第%1卷").arg(i), "K20");
    Exec("insert into [期刊资料] ([期刊编号],[期刊名称]) values ('QK0001','读者文摘')");
    Exec("insert into [音像制品] ([编号],[名称]) values ('YX0001','茶馆')");
    Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型]) values ('DZ0001','张三','学生')");
    Exec("insert into [barcode] ([条形码],[上方标题],[下方描述]) values ('LS0001','上册','下册')");
  }
  void AddBook(const QString& number, const QString& title, const QString& code) {
    Exec("insert into [书籍资料] ([书籍编号],[书籍名称],[中图分类],[种次号],[索书号],[在馆状态]) values (?,?,?,?,?,'在馆')",
         {number, title, code, "12", code + "/12"});
  }

  // The self-defined label template's barcode set to another symbology, as 打印设计 would save it.
  void SetSelfLabelBarcode(int type, bool check) {
    report::TrpReport rep;
    const QString file = folder.file(QStringLiteral("report/zdy.rpf"));
    ASSERT_TRUE(rep.OpenTemplateFile(file));
    int found = 0;
    for (int p = 0; p < rep.Pages().Count(); ++p) {
      report::TrpPage* page = rep.Pages().PageAt(p);
      for (int i = 0; i < page->Count(); ++i)
        if (auto* bar = dynamic_cast<report::TrpBarCodeView*>(page->At(i))) {
          bar->BarType = type;
          bar->CalcCheckSum = check;
          ++found;
        }
    }
    ASSERT_GT(found, 0);
    ASSERT_TRUE(rep.SaveTemplateFile(file));
  }

  testing_support::ProgramFolder folder;
  ScriptedResponder boxes;
};

TEST_F(LabelsTest, EveryShippedTemplateBuildsOverItsRows) {
  AddBook("TS0001", "红楼梦", "I242");
  AddBook("TS0002", "三国演义", "I243");
  Exec("insert into [期刊资料] ([期刊编号],[期刊名称],[中图分类]) values ('QK0001','读者','G2')");
  Exec("insert into [音像制品] ([编号],[名称]) values ('YX0001','茶馆')");
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型]) values ('DZ0001','张三','学生')");
  Exec("insert into [barcode] ([条形码],[上方标题],[下方描述]) values ('LS0001','上','下')");
  struct Case {
    const char* file;
    const char* sql;
    QStringList shows;
  } cases[] = {
      {"bookCode", "select * from [书籍资料] order by [书籍编号]", {"城南图书馆", "红楼梦", "三国演义"}},
      {"suoshuhao", "select * from [书籍资料]", {"I242", "12"}},
      {"fenlei_bianhao", "select * from [书籍资料]", {"I242", "TS0002"}},
      {"fenlei_bianhao_b", "select * from [书籍资料]", {"I243"}},
      {"fenlei_bianhao_c", "select * from [书籍资料]", {"I242", "TS0001"}},
      {"fenlei_name", "select * from [书籍资料]", {"I242", "红楼梦"}},
      {"fenlei_zdy", "select * from [书籍资料]", {"I242/12"}},
      {"qikanCode", "select * from [期刊资料]", {"读者"}},
      {"yxCode", "select * from [音像制品]", {"茶馆"}},
      {"readercode", "select * from [读者资料]", {"张三"}},
      {"reader", "select * from [读者资料]", {"读者借阅证", "张三", "学生"}},
      {"zdy", "select * from [barcode]", {"上", "下"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    platform::db::Query q(&db());
    q.SetSQL(QString::fromUtf8(c.sql));
    queries::labels::LabelReport labels(&q, true);
    ASSERT_TRUE(labels.OpenTemplate(QStringLiteral("report/%1.rpf").arg(c.file)));
    ASSERT_TRUE(report::engine::BuildReport(labels.rpReport1));
    ASSERT_GE(labels.rpReport1.PreparedPages().Count(), 1);
    const QString text = PreparedText(labels.rpReport1);
    for (const QString& s : c.shows) EXPECT_TRUE(text.contains(s)) << s.toStdString() << " in " << text.toStdString();
  }
}

// What each shipped sheet prints over the fixture rows, and what it must not: a sheet printed
// from another template fails its row. (Digits right after letters in the Chinese family are not
// in the PDF's text map, so those sheets are told apart by their other texts.)
struct SheetText {
  const char* file;
  const char* table;
  QStringList shows, lacks;
};
const SheetText kSheets[] = {
    {"bookCode", "书籍资料", {"城南图书馆", "TS0001", "中国通史第14卷"}, {"K", "读者"}},
    {"suoshuhao", "书籍资料", {"城南图书馆", "K", "12"}, {"TS", "中国通史", "/"}},
    {"fenlei_bianhao", "书籍资料", {"K", "12", "TS0001"}, {"中国通史", "书籍编号"}},
    {"fenlei_bianhao_b", "书籍资料", {"K", "12", "TS0001", "TS0014"}, {"中国通史"}},
    {"fenlei_bianhao_c", "书籍资料", {"K", "书籍编号", "TS"}, {"中国通史"}},
    {"fenlei_name", "书籍资料", {"K", "12", "中国通史第1卷"}, {"TS"}},
    {"fenlei_zdy", "书籍资料", {"城南图书馆", "K", "/"}, {"TS", "中国通史"}},
    {"qikanCode", "期刊资料", {"城南图书馆", "QK0001", "读者文摘"}, {}},
    {"yxCode", "音像制品", {"城南图书馆", "YX0001", "茶馆"}, {}},
    {"readercode", "读者资料", {"城南图书馆", "DZ0001", "张三"}, {"借阅证", "学生"}},
    {"reader", "读者资料", {"城南图书馆读者借阅证", "DZ0001", "张三", "学生", "长期有效"}, {"1899"}},
    {"zdy", "barcode", {"上册", "LS0001", "下册"}, {"城南图书馆"}},
};

void CheckSheet(const QString& pdf, const QStringList& shows, const QStringList& lacks) {
  const QString text = testing_support::PdfText(pdf);
  for (const QString& s : shows) EXPECT_TRUE(text.contains(s)) << s.toStdString() << " in " << text.toStdString();
  for (const QString& s : lacks) EXPECT_FALSE(text.contains(s)) << s.toStdString() << " in " << text.toStdString();
}

TEST_F(LabelsTest, EveryLabelSheetPrintsItsOwnTextToPdf) {
  AddFixtureRows();
  for (const SheetText& c : kSheets) {
    SCOPED_TRACE(c.file);
    platform::db::Query q(&db());
    q.SetSQL(QStringLiteral("select * from [%1] order by 1").arg(QString::fromUtf8(c.table)));
    queries::labels::LabelReport labels(&q, true);
    ASSERT_TRUE(labels.OpenTemplate(QStringLiteral("report/%1.rpf").arg(c.file)));
    ASSERT_TRUE(report::engine::BuildReport(labels.rpReport1));
    const QString pdf = folder.file(QStringLiteral("%1.pdf").arg(c.file));
    platform::print::PdfSink sink(pdf, 150);
    ASSERT_TRUE(report::engine::PrintPrepared(labels.rpReport1, sink, QString(), 1, 0, true));
    test_support::KeepFile(pdf);
    CheckSheet(pdf, c.shows, c.lacks);
  }
}

// Every sheet lies inside what a printer prints (3 to 5 mm stay blank at its edges), centred across
// the page: read back from the ink of a printed first page, each row of labels full.
TEST_F(LabelsTest, EverySheetLiesCentredInsideThePrintableArea) {
  AddFixtureRows();
  for (int i = 2; i <= 5; ++i) {
    Exec("insert into [期刊资料] ([期刊编号],[期刊名称]) values (?,'读者文摘')", {QStringLiteral("QK000%1").arg(i)});
    Exec("insert into [音像制品] ([编号],[名称]) values (?,'茶馆')", {QStringLiteral("YX000%1").arg(i)});
    Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者类型]) values (?,'李四','学生')", {QStringLiteral("DZ000%1").arg(i)});
    Exec("insert into [barcode] ([条形码],[上方标题],[下方描述]) values (?,'上册','下册')", {QStringLiteral("LS000%1").arg(i)});
  }
  for (const SheetText& c : kSheets) {
    SCOPED_TRACE(c.file);
    platform::db::Query q(&db());
    q.SetSQL(QStringLiteral("select * from [%1] order by 1").arg(QString::fromUtf8(c.table)));
    queries::labels::LabelReport labels(&q, true);
    ASSERT_TRUE(labels.OpenTemplate(QStringLiteral("report/%1.rpf").arg(c.file)));
    ASSERT_TRUE(report::engine::BuildReport(labels.rpReport1));
    const QString pdf = folder.file(QStringLiteral("%1-edges.pdf").arg(c.file));
    platform::print::PdfSink sink(pdf, 150);
    ASSERT_TRUE(report::engine::PrintPrepared(labels.rpReport1, sink, QString(), 1, 0, true));
    const testing_support::PdfInk ink = testing_support::PdfInkBox(pdf);
    ASSERT_FALSE(ink.ink.isEmpty());
    const double left = ink.ink.left(), right = ink.page.width() - ink.ink.right();
    EXPECT_GE(left, 8) << "left margin " << left << " mm";
    EXPECT_GE(right, 8) << "right margin " << right << " mm";
    EXPECT_NEAR(left, right, 1) << "not centred";
    EXPECT_GE(ink.ink.top(), 8);
  }
}

// A reader without an end date (无限制) has a card valid for good, not one that ran out in 1899.
TEST_F(LabelsTest, TheReaderCardShowsTheEndDateOrThatItNeverEnds) {
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[截止日期]) values ('DZ0001','张三',NULL)");
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[截止日期]) values ('DZ0002','李四','2027-06-30')");
  platform::db::Query q(&db());
  q.SetSQL(QStringLiteral("select * from [读者资料] order by 1"));
  queries::labels::LabelReport labels(&q, true);
  ASSERT_TRUE(labels.OpenTemplate(QStringLiteral("report/reader.rpf")));
  ASSERT_TRUE(report::engine::BuildReport(labels.rpReport1));
  const QString pdf = folder.file(QStringLiteral("cards.pdf"));
  platform::print::PdfSink sink(pdf, 150);
  ASSERT_TRUE(report::engine::PrintPrepared(labels.rpReport1, sink, QString(), 1, 0, true));
  CheckSheet(pdf, {"有效期至:长期有效", "有效期至:2027-06-30"}, {"1899"});
}

// The shipped labels and reader card printed from the print dialog into a PDF file, one copy and
// two: the file's text gives back every character as printed, the ideographs a CJK font draws
// with its radicals' glyphs (子 日 人 二 生 门 至 女 龙 小 水 一 文 自 音 页) and 𠮷 on the same line.
TEST_F(LabelsTest, PrintedLabelsAndCardsGiveBackEveryCharacterAsText) {
  platform::print::FixedPrinter office;
  office.name = QStringLiteral("甲");
  office.papers = {{9, "A4", 2100, 2970}};
  platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>(QList{office}));
  report::ResetEnginePrinter();
  const QStringList titles = {QStringLiteral("骆驼祥子"), QStringLiteral("日出"), QStringLiteral("雷雨"),
                              QStringLiteral("北京人"), QStringLiteral("龙须沟"), QStringLiteral("水浒传"),
                              QStringLiteral("小二𠮷一文自音页")};
  for (int i = 0; i < titles.size(); ++i) AddBook(QStringLiteral("TS%1").arg(i + 1, 4, 10, QChar('0')), titles[i], "I246");
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[读者性别],[读者类型],[单位部门],[截止日期]) values "
       "('DZ0001','𠮷子','女','学生','水门至小','2027-06-30')");
  Exec("insert into [barcode] ([条形码],[上方标题],[下方描述]) values ('LS0001','自定义𠮷1','一页')");
  Exec("insert into [音像制品] ([编号],[名称]) values ('YX0005','音像𠮷5')");
  const struct {
    const char* file;
    const char* table;
    QStringList shows;  // each once a copy
  } cases[] = {
      {"bookCode", "书籍资料", titles},
      {"reader", "读者资料",
       {QStringLiteral("城南图书馆读者借阅证"), QStringLiteral("𠮷子"), QStringLiteral("性别：女"),
        QStringLiteral("读者类型：学生"), QStringLiteral("单位部门：水门至小"), QStringLiteral("有效期至：2027-06-30")}},
      {"zdy", "barcode", {QStringLiteral("自定义𠮷1"), QStringLiteral("一页")}},
      {"yxCode", "音像制品", {QStringLiteral("城南图书馆"), QStringLiteral("音像𠮷5")}},
  };
  for (const auto& c : cases) {
    for (int copies : {1, 2}) {
      SCOPED_TRACE(QStringLiteral("%1, %2 copies").arg(c.file).arg(copies).toStdString());
      platform::db::Query q(&db());
      q.SetSQL(QStringLiteral("select * from [%1] order by 1").arg(QString::fromUtf8(c.table)));
      queries::labels::LabelReport labels(&q, true);
      ASSERT_TRUE(labels.OpenTemplate(QStringLiteral("report/%1.rpf").arg(c.file)));
      ASSERT_TRUE(report::engine::BuildReport(labels.rpReport1));
      const QString pdf = folder.file(QStringLiteral("%1-%2.pdf").arg(c.file).arg(copies));
      boxes.Expect(RequestKind::SaveFile, Answer::File(pdf));
      boxes.Expect(RequestKind::Message, QStringLiteral("PDF文件已保存到：") + pdf, Answer::Button(idOK));
      QTimer::singleShot(0, [copies] {
        auto* dialog = dynamic_cast<report::TrpPrintForm*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no print dialog";
        dialog->CB1->setFocus();
        QTest::keyClick(dialog->CB1, Qt::Key_End);  // the PDF file, after the printers
        ASSERT_TRUE(dialog->PdfChosen());
        dialog->E1->setFocus();
        dialog->E1->selectAll();
        QTest::keyClicks(dialog->E1, QString::number(copies));
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
      });
      ASSERT_TRUE(report::PrintPreparedWithDialog(labels.rpReport1, 1));
      test_support::KeepFile(pdf);
      const QString text = testing_support::UnfoldedPdfText(pdf);
      for (const QString& shown : c.shows)
        EXPECT_EQ(text.count(shown), copies) << shown.toStdString() << " in " << text.toStdString();
    }
  }
  platform::print::SetCatalogue(nullptr);
  report::ResetEnginePrinter();
}

// The label windows as the librarian uses them: pick a sheet by its radio button, 开始打印, name
// the PDF file (no printer here); the file holds that sheet.
TEST_F(LabelsTest, TheLabelWindowsPrintTheChosenSheetToPdf) {
  AddFixtureRows();
  platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
  auto* books = Application::Instance().CreateForm<queries::labels::TfrmAllBook>(&db());
  auto* periodicals = Application::Instance().CreateForm<queries::labels::TfrmAllqikan>(&db());
  auto* readers = Application::Instance().CreateForm<queries::labels::TfrmAllreader>(&db());
  platform::clock::SetToday(QDate(2026, 12, 14));
  const struct {
    queries::labels::TLabelListForm* form;
    int radio;
    const char* sheet;
    const char* proposed;  // the PDF file proposed: the sheet's own name
  } cases[] = {
      {books, 0, "bookCode", "书籍条形码"},
      {books, 1, "suoshuhao", "书标方案1--分类号_种次号"},
      {books, 2, "fenlei_bianhao", "书标方案2--分类号_种次号_书籍编号"},
      {books, 3, "fenlei_name", "书标方案3--分类号_种次号_书籍名称"},
      {books, 4, "fenlei_zdy", "书标自定义方案"},
      {periodicals, 0, "qikanCode", "期刊条形码"},
      {readers, 0, "readercode", "读者条形码"},
      {readers, 1, "reader", "读者借阅证"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sheet);
    c.form->Show();
    // On the button's caption, where a librarian clicks (the row is wider than the caption).
    if (c.form->RadioButtons.size() > 1) QTest::mouseClick(c.form->RadioButtons[c.radio], Qt::LeftButton, {}, QPoint(10, 9));
    ASSERT_TRUE(c.form->RadioButtons[c.radio]->Checked());
    const QString pdf = folder.file(QStringLiteral("window-%1.pdf").arg(c.sheet));
    boxes.Expect(RequestKind::SaveFile, [&](const Request& r) {
      EXPECT_TRUE(r.caption.contains(QStringLiteral("没有安装打印机"))) << r.caption.toStdString();
      EXPECT_EQ(r.fileName, QString::fromUtf8(c.proposed) + QStringLiteral("-2026-12-14.pdf"));
      return Answer::File(pdf);
    });
    boxes.Expect(RequestKind::Message, QStringLiteral("PDF文件已保存到：") + pdf, Answer::Button(idOK));
    QTest::mouseClick(c.form->SpeedButton23, Qt::LeftButton);  // 开始打印
    const SheetText* sheet = std::find_if(std::begin(kSheets), std::end(kSheets),
                                          [&](const SheetText& s) { return QString(s.file) == c.sheet; });
    CheckSheet(pdf, sheet->shows, sheet->lacks);
    c.form->Close();
  }
  platform::clock::ResetClock();
  platform::print::SetCatalogue(nullptr);
}

TEST_F(LabelsTest, BarcodesPrintCentredWhateverTheNumberLength) {
  // Three labels a row: the first and the fourth share a column.
  for (const char* number : {"B1", "C2", "D3", "E000000004"}) AddBook(number, "书", "K20");
  platform::db::Query q(&db());
  q.SetSQL("select * from [书籍资料] order by [书籍编号]");
  queries::labels::LabelReport labels(&q);
  ASSERT_TRUE(labels.OpenTemplate("report/bookCode.rpf"));
  ASSERT_TRUE(report::engine::BuildReport(labels.rpReport1));
  QList<report::TrpBarCodeView*> bars;
  report::TrpPage* page = labels.rpReport1.PreparedPages().ObjectsToPage(0);
  for (int i = 0; i < page->Count(); ++i)
    if (auto* bar = dynamic_cast<report::TrpBarCodeView*>(page->At(i))) bars << bar;
  ASSERT_EQ(bars.size(), 4);
  // Code 39 without check character: 13 modules a character with the stars, less the last gap.
  const int shortBars = 4 * 13 - 1, longBars = 12 * 13 - 1;
  EXPECT_NEAR(bars[0]->Left + shortBars / 2.0, bars[3]->Left + longBars / 2.0, 1);
  EXPECT_GT(bars[0]->Left, bars[3]->Left);
  // The quiet zone of the long number still lies inside the label.
  EXPECT_GE(bars[3]->Left - page->Margins[0], 10);
}

TEST_F(LabelsTest, ReaderCardsTakeEachReadersOwnPhoto) {
  QImage photo(20, 30, QImage::Format_RGB32);
  photo.fill(Qt::red);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  photo.save(&buffer, "JPG");
  Exec("insert into [读者资料] ([读者编号],[读者姓名],[Image]) values ('DZ0001','有照片',?)", {jpeg});
  Exec("insert into [读者资料] ([读者编号],[读者姓名]) values ('DZ0002','无照片')");
  platform::db::Query q(&db());
  q.SetSQL("select * from [读者资料] order by [读者编号]");
  queries::labels::LabelReport labels(&q, true);
  ASSERT_TRUE(labels.OpenTemplate("report/reader.rpf"));
  QList<bool> hadPhoto;
  auto fill = labels.rpReport1.OnBeforePrint;
  labels.rpReport1.OnBeforePrint = [&](QStringList& lines, report::TrpView& view) {
    fill(lines, view);
    if (view.Name == "Picture1") hadPhoto << !static_cast<report::TrpPictureView&>(view).Picture.IsEmpty();
  };
  ASSERT_TRUE(report::engine::BuildReport(labels.rpReport1));
  EXPECT_EQ(hadPhoto, (QList<bool>{true, false}));
}

TEST_F(LabelsTest, TheReadersListPrintsCardsAndBarcodesUnderNamesOfTheirOwn) {
  Exec("insert into [读者资料] ([读者编号],[读者姓名]) values ('DZ0001','张三')");
  platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
  report::ResetEnginePrinter();
  platform::clock::SetToday(QDate(2026, 12, 14));
  platform::db::Query q(&db());
  q.SetSQL("select * from [读者资料] order by [读者编号]");
  q.Open();
  const struct {
    bool card;
    const char* proposed;
  } cases[] = {{false, "读者条形码-2026-12-14.pdf"}, {true, "读者借阅证-2026-12-14.pdf"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proposed);
    const QString pdf = folder.file(QString::fromUtf8(c.proposed));
    boxes.ExpectModal("TfrmYulan", [&](TForm& f) {
      boxes.Expect(RequestKind::SaveFile, [&](const Request& r) {
        EXPECT_EQ(r.fileName, QString::fromUtf8(c.proposed));
        return Answer::File(pdf);
      });
      boxes.Expect(RequestKind::Message, QStringLiteral("PDF文件已保存到：") + pdf, Answer::Button(idOK));
      test_support::Click(static_cast<shell::report::TfrmYulan&>(f).SpeedButton11);  // 打印
      return mrCancel;
    });
    queries::labels::PrintReaderLabels(q, c.card, nullptr);
    EXPECT_TRUE(QFileInfo::exists(pdf));
  }
  platform::clock::ResetClock();
  platform::print::SetCatalogue(nullptr);
  report::ResetEnginePrinter();
}

TEST_F(LabelsTest, AMissingTemplateIsSaidAndNothingIsPreviewed) {
  QFile::remove(folder.file("report/bookCode.rpf"));
  platform::db::Query q(&db());
  q.SetSQL("select * from [书籍资料]");
  boxes.Expect(RequestKind::Message, "报表模板文件不存在：" + folder.file("report/bookCode.rpf"),
               Answer::Button(idOK));
  // No preview window is asked for: the scripted responder would fail on an unexpected one.
  queries::labels::PreviewLabels(q, "report/bookCode.rpf", false);
}

TEST(SelfDefinedBarcode, PadsDigitsToTheWidthInGbkBytesWithoutCutting) {
  struct Case {
    qint64 number;
    const char *prefix, *suffix;
    int width;
    const char* expected;
  } cases[] = {
      {1, "LS", "", 6, "LS0001"}, {3, "LS", "", 6, "LS0003"},   {12345, "", "", 3, "12345"},
      {7, "图", "", 6, "图0007"}, {42, "A", "号", 7, "A0042号"}, {5, "", "", 0, "5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TfrmpSelf::MakeBarcode(c.number, QString::fromUtf8(c.prefix), QString::fromUtf8(c.suffix), c.width),
              QString::fromUtf8(c.expected));
}

// The padding is made at once, not a zero at a time measuring the whole text again: a width far
// past any barcode's returns rather than hanging the window.
TEST(SelfDefinedBarcode, PadsAWideWidthAtOnce) {
  const QString barcode = TfrmpSelf::MakeBarcode(1, QStringLiteral("图"), QString(), 2000000);
  EXPECT_EQ(barcode.size(), 2000000 - 1);
  EXPECT_TRUE(barcode.endsWith(QStringLiteral("0001")));
}

TEST_F(LabelsTest, GeneratingRunsChecksEntriesAndAsksBeforeAddingToAList) {
  auto* form = Application::Instance().CreateForm<TfrmpSelf>(&db());
  form->Show();
  test_support::Fill(form->Edit6, "6");
  test_support::Fill(form->Edit1, "x");
  boxes.Expect(RequestKind::Message, "起始数值输入错误！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(test_support::FocusName(), "Edit1");  // back in the wrong entry
  test_support::Fill(form->Edit1, "1");
  boxes.Expect(RequestKind::Message, "请输入条码产生数量！", Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(test_support::FocusName(), "Edit5");
  EXPECT_TRUE(Column("select 条形码 from [barcode]").isEmpty());

  test_support::Fill(form->Edit2, "LS");
  test_support::Fill(form->Edit3, "城南图书馆");
  test_support::Fill(form->Edit5, "3");
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Column("select 条形码 from [barcode] order by 条形码"), (QStringList{"LS0001", "LS0002", "LS0003"}));
  EXPECT_EQ(form->ADOQuery1.RecordCount(), 3);

  boxes.Expect(RequestKind::Message, "数据库中有数据，是否继续产生条形码？", Answer::Button(idNo));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Column("select 条形码 from [barcode]").size(), 3);

  boxes.Expect(RequestKind::Message, "数据清空完毕！", Answer::Button(idOK));
  test_support::Click(form->Button3);
  EXPECT_TRUE(Column("select 条形码 from [barcode]").isEmpty());
  EXPECT_EQ(form->ADOQuery1.RecordCount(), 0);
}

// A run whose barcodes the label's symbology (Code 39) has no bars for is refused when it is made:
// the first such value is named, with the entry that brought the character in; nothing is stored.
TEST_F(LabelsTest, ARunTheLabelsCannotEncodeIsRefusedNamingTheEntry) {
  auto* form = Application::Instance().CreateForm<TfrmpSelf>(&db());
  form->Show();
  const struct {
    const char *width, *start, *prefix, *suffix;
    const char* message;
    const char* focus;
  } cases[] = {
      {"3", "12345", "书", "", "条形码“书12345”含有Code39条码不能表示的字符“书”，请修改前置字符！", "Edit2"},
      {"6", "7", "ab", "X", "条形码“ab007X”含有Code39条码不能表示的字符“ab”，请修改前置字符！", "Edit2"},
      {"6", "7", "LS", "号", "条形码“LS07号”含有Code39条码不能表示的字符“号”，请修改后置字符！", "Edit7"},  // 号 counts two
  };
  test_support::Fill(form->Edit5, "2");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    test_support::Fill(form->Edit6, c.width);
    test_support::Fill(form->Edit1, c.start);
    test_support::Fill(form->Edit2, QString::fromUtf8(c.prefix));
    test_support::Fill(form->Edit7, QString::fromUtf8(c.suffix));
    boxes.Expect(RequestKind::Message, QString::fromUtf8(c.message), Answer::Button(idOK));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(test_support::FocusName(), c.focus);
    EXPECT_TRUE(Column("select 条形码 from [barcode]").isEmpty());
  }
}

// A run running past the largest number is refused whole, never stored wrapped round to negative
// numbers; the run that ends on it is stored.
TEST_F(LabelsTest, ARunPastTheLargestNumberIsRefused) {
  auto* form = Application::Instance().CreateForm<TfrmpSelf>(&db());
  form->Show();
  test_support::Fill(form->Edit6, "1");
  test_support::Fill(form->Edit1, "9223372036854775806");
  test_support::Fill(form->Edit5, "3");
  boxes.Expect(RequestKind::Message, "起始数值加产生数量超出了最大号码9223372036854775807，请修改起始数值！",
               Answer::Button(idOK));
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(test_support::FocusName(), "Edit1");
  EXPECT_TRUE(Column("select 条形码 from [barcode]").isEmpty());
  test_support::Fill(form->Edit5, "2");
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Column("select 条形码 from [barcode] order by 条形码"),
            (QStringList{"9223372036854775806", "9223372036854775807"}));
}

// A run's entries at their bounds: a width of 255 (what the barcode column holds) is taken and
// 256 refused, a run of one label made and one of none refused, a barcode of 255 characters stored
// and one of 256 refused naming the prefix. What is refused stores nothing and puts the focus in
// its entry.
TEST_F(LabelsTest, ARunAtItsBoundsIsMadeAndOnePastThemRefused) {
  auto* form = Application::Instance().CreateForm<TfrmpSelf>(&db());
  form->Show();
  const QString a253(253, u'A'), a254(254, u'A');
  const struct {
    const char* what;
    const char *width, *start, *count;
    QString prefix;
    const char* refusal;  // none: the run is stored
    const char* focus;
    QStringList stored;
  } cases[] = {
      {"width 256", "256", "1", "1", {}, "条码宽度不能超过255！", "Edit6", {}},
      {"width 255", "255", "1", "1", {}, nullptr, nullptr, {QString(254, u'0') + "1"}},
      {"a run of none", "1", "1", "0", {}, "条码产生数量不能小于1！", "Edit5", {}},
      {"a run of one", "1", "1", "1", {}, nullptr, nullptr, {"1"}},
      {"255 characters", "0", "9", "2", a253, nullptr, nullptr, {a253 + "10", a253 + "9"}},
      {"256 characters", "0", "9", "2", a254, "条形码不能超过255个字符，请修改前置字符或后置字符！", "Edit2", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::Fill(form->Edit6, c.width);
    test_support::Fill(form->Edit1, c.start);
    test_support::Fill(form->Edit5, c.count);
    test_support::Fill(form->Edit2, c.prefix);
    if (c.refusal) boxes.Expect(RequestKind::Message, c.refusal, Answer::Button(idOK));
    test_support::Click(form->BitBtn1);
    if (c.focus) EXPECT_EQ(test_support::FocusName(), c.focus);
    EXPECT_EQ(Column("select 条形码 from [barcode] order by 条形码"), c.stored);
    if (c.stored.isEmpty()) continue;
    boxes.Expect(RequestKind::Message, "数据清空完毕！", Answer::Button(idOK));
    test_support::Click(form->Button3);
  }
}

// Printed, each label's bars read as the value printed under them. A value stored before that the
// symbology cannot encode is named first and prints no bars, never the bars of another number
// (书12345 read as 12345).
TEST_F(LabelsTest, SelfDefinedLabelsPrintBarsThatReadAsTheirOwnValue) {
  platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
  report::ResetEnginePrinter();
  Exec("insert into [barcode] ([条形码],[上方标题],[下方描述]) values ('书12345','旧标签','旧')");
  auto* form = Application::Instance().CreateForm<TfrmpSelf>(&db());
  form->Show();
  test_support::Fill(form->Edit6, "3");
  test_support::Fill(form->Edit1, "12345");
  test_support::Fill(form->Edit2, "AB");
  test_support::Fill(form->Edit7, "X");
  test_support::Fill(form->Edit5, "1");
  boxes.Expect(RequestKind::Message, "数据库中有数据，是否继续产生条形码？", Answer::Button(idYes));
  test_support::Click(form->BitBtn1);
  QStringList stored = Column("select 条形码 from [barcode]");
  stored.sort();
  EXPECT_EQ(stored, (QStringList{"AB12345X", "书12345"}));

  const QString pdf = folder.file(QStringLiteral("self.pdf"));
  boxes.Expect(RequestKind::Message,
               "以下1个条形码不能用Code39条码表示，这些标签将不带条码打印：\n书12345（含有不能表示的字符“书”）\n是否继续打印？",
               Answer::Button(idYes));
  testing_support::ExpectPreviewPrintsToPdf(boxes, pdf);
  test_support::Click(form->Button2);  // 打印条码
  EXPECT_TRUE(testing_support::PdfText(pdf).contains(QStringLiteral("旧标签")));
  EXPECT_EQ(testing_support::PdfBarcodes(pdf), QStringList{"AB12345X"});
  test_support::KeepFile(pdf);

  // Answered No, nothing is printed.
  boxes.Expect(RequestKind::Message, "是否继续打印？", Answer::Button(idNo));
  test_support::Click(form->Button2);
  platform::print::SetCatalogue(nullptr);
  report::ResetEnginePrinter();
}

// With a digits-only symbology chosen for the self-defined labels, a number prints as itself with
// its right check digit, whether or not the template asks for one; a value the symbology cannot
// carry as itself prints no bars, never the bars of a sample number.
TEST_F(LabelsTest, DigitsOnlyLabelsPrintTheirOwnNumberWithItsCheckDigitOrNoBars) {
  platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
  report::ResetEnginePrinter();
  for (const char* value : {"LS0001", "书12345", "ab007X", "12345", "9787020002207", "9787020002208"})
    Exec("insert into [barcode] ([条形码],[上方标题],[下方描述]) values (?,'标','签')", {QString::fromUtf8(value)});
  auto* form = Application::Instance().CreateForm<TfrmpSelf>(&db());
  form->Show();
  const struct {
    int type;
    bool check;
    QStringList scanned;
  } cases[] = {
      {report::bcCodeEAN13, false, {"0000000123457", "9787020002207"}},
      {report::bcCodeEAN13, true, {"0000000123457", "9787020002207"}},
      {report::bcCodeEAN8, false, {"00123457"}},
      {report::bcCodeUPC_A, true, {"0000000123457"}},  // read back in its EAN-13 form
      {report::bcCode_2_5_interleaved, true, {"123457", "97870200022074", "97870200022081"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(report::BarcodeTypeName(c.type).toStdString() + (c.check ? " with check" : ""));
    SetSelfLabelBarcode(c.type, c.check);
    const QString pdf = folder.file(QStringLiteral("digits.pdf"));
    QFile::remove(pdf);
    boxes.Expect(RequestKind::Message, QStringLiteral("这些标签将不带条码打印"), Answer::Button(idYes));
    testing_support::ExpectPreviewPrintsToPdf(boxes, pdf);
    test_support::Click(form->Button2);  // 打印条码
    EXPECT_EQ(testing_support::PdfText(pdf).count(QStringLiteral("标")), 6);  // every label printed
    EXPECT_EQ(testing_support::PdfBarcodes(pdf), c.scanned);
  }
  platform::print::SetCatalogue(nullptr);
  report::ResetEnginePrinter();
}

// Under EAN-13 a run of numbers the bars cannot carry as themselves (too many digits, or a 13th
// digit that is no check digit) is refused, naming the entry to change; twelve digits are taken,
// the print adding the check digit. Before printing, every label that will print without bars is
// named with why, whatever the reason.
TEST_F(LabelsTest, UnderEan13TheRunAndThePrintNameEveryNumberTheBarsCannotCarry) {
  platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
  report::ResetEnginePrinter();
  SetSelfLabelBarcode(report::bcCodeEAN13, false);
  auto* form = Application::Instance().CreateForm<TfrmpSelf>(&db());
  form->Show();
  const struct {
    const char *width, *start, *prefix;
    const char* message;
    const char* focus;
  } refused[] = {
      {"13", "2000000000001", "",
       "条形码“2000000000001”的末位不是EAN13条码的校验位（应为8），请修改起始数值！号码不超过12位时，打印时自动加上校验位。",
       "Edit1"},
      {"13", "1", "",
       "条形码“0000000000001”的末位不是EAN13条码的校验位（应为0），请修改条码宽度！号码不超过12位时，打印时自动加上校验位。",
       "Edit6"},
      {"14", "2000000000001", "", "条形码“02000000000001”超过EAN13条码能表示的13位数字，请修改条码宽度！", "Edit6"},
      {"3", "12345678901234", "", "条形码“12345678901234”超过EAN13条码能表示的13位数字，请修改起始数值！", "Edit1"},
      {"6", "1", "LS", "条形码“LS0001”含有EAN13条码不能表示的字符“LS”，请修改前置字符！", "Edit2"},
      // A prefix leaving no room for a digit: the start cannot mend it.
      {"1", "1", "6901234567890", "条形码“69012345678901”超过EAN13条码能表示的13位数字，请修改前置字符！", "Edit2"},
      {"1", "1", "690123456789",
       "条形码“6901234567891”的末位不是EAN13条码的校验位（应为2），请修改前置字符！号码不超过12位时，打印时自动加上校验位。",
       "Edit2"},
  };
  test_support::Fill(form->Edit5, "5");
  for (const auto& c : refused) {
    SCOPED_TRACE(c.message);
    test_support::Fill(form->Edit6, c.width);
    test_support::Fill(form->Edit1, c.start);
    test_support::Fill(form->Edit2, c.prefix);
    boxes.Expect(RequestKind::Message, QString::fromUtf8(c.message), Answer::Button(idOK));
    test_support::Click(form->BitBtn1);
    EXPECT_EQ(test_support::FocusName(), c.focus);
    EXPECT_TRUE(Column("select 条形码 from [barcode]").isEmpty());
  }
  test_support::Fill(form->Edit6, "12");
  test_support::Fill(form->Edit1, "200000000000");
  test_support::Fill(form->Edit2, "");
  test_support::Fill(form->Edit5, "2");
  test_support::Click(form->BitBtn1);
  EXPECT_EQ(Column("select 条形码 from [barcode] order by 条形码"), (QStringList{"200000000000", "200000000001"}));
  const QString pdf = folder.file(QStringLiteral("ean.pdf"));
  testing_support::ExpectPreviewPrintsToPdf(boxes, pdf);
  test_support::Click(form->Button2);  // nothing to name: no question
  EXPECT_EQ(testing_support::PdfBarcodes(pdf), (QStringList{"2000000000008", "2000000000015"}));

  // Rows stored before the template took EAN-13: each that prints without bars is named.
  for (const char* value : {"2000000000001", "02000000000001", "LS0001"})
    Exec("insert into [barcode] ([条形码],[上方标题],[下方描述]) values (?,'标','签')", {QString::fromUtf8(value)});
  QFile::remove(pdf);
  boxes.Expect(RequestKind::Message,
               "以下3个条形码不能用EAN13条码表示，这些标签将不带条码打印：\n02000000000001（超过13位数字）\n"
               "2000000000001（末位应为校验位8）\nLS0001（含有不能表示的字符“LS”）\n是否继续打印？",
               Answer::Button(idYes));
  testing_support::ExpectPreviewPrintsToPdf(boxes, pdf);
  test_support::Click(form->Button2);
  EXPECT_EQ(testing_support::PdfBarcodes(pdf), (QStringList{"2000000000008", "2000000000015"}));
  platform::print::SetCatalogue(nullptr);
  report::ResetEnginePrinter();
}

TEST_F(LabelsTest, ClassNodeSelectsBooksOfThatClassWithTheCodeBound) {
  AddBook("TS0001", "计算机原理", "TP301");
  AddBook("TS0002", "网络", "TP393");
  AddBook("TS0003", "文学", "I242");
  auto* form = Application::Instance().CreateForm<queries::labels::TfrmAllBook>(&db());
  Exec("delete from [图书类型]");
  Exec("insert into [图书类型] ([父号],[分类号],[分类名称]) values (0,'I','文学'),(0,'TP','自动化技术、计算机技术')");
  ASSERT_FALSE(QFile::exists(folder.file("excel/tree.txt")));
  form->Show();
  EXPECT_EQ(form->ADOQuery1.RecordCount(), 3);
  // A fresh install: the tree comes from the class table and is cached for the other windows.
  ASSERT_EQ(form->TreeView1->TopCount(), 2);
  EXPECT_TRUE(QFile::exists(folder.file("excel/tree.txt")));
  test_support::ClickItem(form->TreeView1, form->TreeView1->TopItem(1));
  EXPECT_EQ(form->ADOQuery1.RecordCount(), 2);
  EXPECT_TRUE(PreparedText(form->Labels.rpReport1).contains("计算机原理"));
  // A quote in a caption is data, not statement text.
  test_support::ClickItem(form->TreeView1, form->TreeView1->AddChild(nullptr, QStringLiteral("T'P*引号")));
  EXPECT_EQ(form->ADOQuery1.RecordCount(), 0);
}


TEST_F(LabelsTest, ListsPrintTheirLabelsAndKeepDesignShutWithoutADesigner) {
  Application::Instance().CreateForm<shell::Tfrmlogin>();
  queries::labels::RegisterCommands(&db());
  Exec("insert into [音像制品] ([编号],[名称],[在馆状态]) values ('YX0001','钢琴曲','在馆')");
  auto* av = Application::Instance().CreateForm<catalogue::av::TfrmYinXiang>(&db());
  av->Show();
  EXPECT_TRUE(av->ToolButton16->Enabled());
  EXPECT_FALSE(av->ToolButton17->Enabled());
  bool previewed = false;
  boxes.ExpectModal("TfrmYulan", [&](TForm&) {
    previewed = true;
    return mrCancel;
  });
  QTest::mouseClick(av->ToolButton16, Qt::LeftButton);
  EXPECT_TRUE(previewed);
  av->Close();

  auto* books = Application::Instance().CreateForm<catalogue::Tfrmbook>(&db());
  books->Show();
  EXPECT_TRUE(books->SpeedButton21->Enabled());
  EXPECT_FALSE(books->SpeedButton22->Enabled());
  books->Close();
  auto* periodicals = Application::Instance().CreateForm<catalogue::periodicals::TfrmqiKan>(&db());
  periodicals->Show();
  EXPECT_TRUE(periodicals->SpeedButton21->Enabled());
  EXPECT_FALSE(periodicals->SpeedButton22->Enabled());
  periodicals->Close();
}


TEST_F(LabelsTest, ALongLabelRunStoppedWithCancelStillPrintsItsPagesToPdf) {
  Exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000) "
       "insert into [书籍资料] ([书籍编号],[书籍名称],[中图分类],[种次号],[索书号],[在馆状态]) "
       "select printf('TS%04d', i), '中国通史第' || i || '卷', 'K20', '12', 'K20/12', '在馆' from n");
  platform::print::FixedPrinter printer;
  printer.name = "办公室打印机";
  platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>(QList{printer}));
  report::ResetEnginePrinter();
  report::InstallProgressWindow();
  // The librarian presses Cancel once the progress window counts page 5.
  report::TrpProgressForm& progress = report::ProgressWindow();
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (progress.isVisible() && progress.Label1->text().section(' ', -1).toInt() >= 5)
      QTest::mouseClick(progress.Button1, Qt::LeftButton);
  });
  watcher.start(0);
  const QString pdf = folder.file("pages.pdf");
  int shown = 0;
  QString wanted;  // the first book on prepared page 2
  boxes.ExpectModal("TfrmYulan", [&](TForm& f) {
    watcher.stop();
    auto& form = static_cast<shell::report::TfrmYulan&>(f);
    shown = form.rpPreview1->PageCount();
    report::TrpPage* page = form.Report->PreparedPages().ObjectsToPage(1);
    for (int i = 0; i < page->Count() && wanted.isEmpty(); ++i) {
      const QString text = page->At(i)->Memo.join(' ');
      if (text.startsWith("TS")) wanted = text;
    }
    boxes.Expect(RequestKind::SaveFile, Answer::File(pdf));
    boxes.Expect(RequestKind::Message, QStringLiteral("PDF文件已保存到：") + pdf, Answer::Button(idOK));
    QTimer::singleShot(0, [] {
      auto* dialog = dynamic_cast<report::TrpPrintForm*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->CB1->setFocus();
      QTest::keyClick(dialog->CB1, Qt::Key_End);  // PDF文件
      QTest::keyClicks(dialog->E2, "2-3");
      QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    });
    test_support::Click(form.SpeedButton11);  // 打印
    return mrCancel;
  });
  platform::db::Query q(&db());
  q.SetSQL("select * from [书籍资料] order by [书籍编号]");
  queries::labels::PreviewLabels(q, QStringLiteral("report/bookCode.rpf"));
  EXPECT_GE(shown, 5);
  EXPECT_LT(shown, 20);  // far from the whole run
  QProcess text;
  text.start("pdftotext", {pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(20000));
  const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
  EXPECT_EQ(pages.size(), 2);
  ASSERT_FALSE(wanted.isEmpty());
  EXPECT_TRUE(pages.value(0).contains(wanted)) << wanted.toStdString();
  test_support::KeepFile(pdf);
  report::engine::SetProgressWindowHook(nullptr);
  platform::print::SetCatalogue(nullptr);
  report::ResetEnginePrinter();
}

}  // namespace

TEST_F(LabelsTest, TheLabelReportsDataSetIsAComponentOfTheWindowThatPrints) {
  AddFixtureRows();
  auto* books = Application::Instance().CreateForm<queries::labels::TfrmAllBook>(&db());
  auto* readers = Application::Instance().CreateForm<queries::labels::TfrmAllreader>(&db());
  QStringList names;
  report::ListComponentsOfClass(nullptr, "report::script::TrpDataset", names);
  EXPECT_TRUE(names.contains("frmAllBook.rpDBDataSet1")) << names.join(", ").toStdString();
  EXPECT_TRUE(names.contains("frmAllreader.rpDBDataSet1")) << names.join(", ").toStdString();
  EXPECT_EQ(report::FindComponentByPath(nullptr, "frmAllBook.rpDBDataSet1"), &books->Labels.rpDBDataSet1);
  EXPECT_EQ(report::FindComponentByPath(nullptr, "frmAllreader.rpDBDataSet1"), &readers->Labels.rpDBDataSet1);

  // A list's labels: the list window holds their data set while they are shown.
  Application::Instance().CreateForm<shell::Tfrmlogin>();
  queries::labels::RegisterCommands(&db());
  auto* av = Application::Instance().CreateForm<catalogue::av::TfrmYinXiang>(&db());
  av->Show();
  const platform::db::DataSet* shown = nullptr;
  boxes.ExpectModal("TfrmYulan", [&](TForm&) {
    auto* data = dynamic_cast<report::script::TrpDBDataSet*>(report::FindComponentByPath(nullptr, "frmYinXiang.rpDBDataSet1"));
    if (data) shown = data->DataSet();
    return mrCancel;
  });
  QTest::mouseClick(av->ToolButton16, Qt::LeftButton);
  EXPECT_EQ(shown, &av->ADOQuery1);
  EXPECT_EQ(report::FindComponentByPath(nullptr, "frmYinXiang.rpDBDataSet1"), nullptr) << "gone with the labels";
  av->Close();
}

// 自定义条码打印 → 打印设计 on a desktop where no program owns the clipboard: a double click on the
// 上方标题 text opens its editor, where Ctrl+V and Shift+Insert paste nothing and the program goes on.
TEST_F(LabelsTest, CustomBarcodeDesignPastesNothingFromAnEmptyClipboard) {
  report::designer::RegisterDesigner();
  QApplication::clipboard()->clear();
  auto* form = Application::Instance().CreateForm<TfrmpSelf>(&db());
  form->Show();
  QString before, after;
  boxes.ExpectModal("TrpDesignerForm", [&](TForm& f) {
    auto& d = static_cast<report::designer::TrpDesignerForm&>(f);
    f.Show();
    test_support::Activate(&f);
    report::TrpView* title = nullptr;
    for (int i = 0; i < d.Page()->Count(); ++i)
      if (d.Page()->At(i)->Memo.join("").contains(QStringLiteral("上方标题"))) title = d.Page()->At(i);
    EXPECT_NE(title, nullptr);
    if (!title) return int(mrCancel);
    boxes.ExpectModal("TrpEditorForm", [&](TForm& e) {
      auto& editor = static_cast<report::designer::TrpEditorForm&>(e);
      e.Show();
      test_support::Activate(&e);
      editor.M1->setFocus();
      QApplication::processEvents();
      before = editor.M1->toPlainText();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ShiftModifier);
      after = editor.M1->toPlainText();
      return int(mrCancel);
    });
    const QPoint at(title->Left + 3, title->Top + 3);
    QTest::mouseClick(d.Surface(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(d.Surface(), Qt::LeftButton, {}, at);
    return int(mrCancel);
  });
  test_support::Click(form->Button1);
  report::SetDesignerClass(nullptr);
  EXPECT_TRUE(before.contains(QStringLiteral("上方标题")));
  EXPECT_EQ(after, before);
}
