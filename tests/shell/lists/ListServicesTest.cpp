// Sorting, colours, layout files, the column chooser and export of a list window's grid.
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextDocument>
#include <QtEndian>

#include "LibraryFixture.h"
#include "grid/GridFixture.h"
#include "grid/output/ColumnsFileGx.h"
#include "grid/output/PrViewGx.h"
#include "grid/output/PrnDbgGx.h"
#include "grid/output/RichTextRtf.h"
#include "platform/clock/Clock.h"
#include "platform/print/FixedCatalogue.h"
#include "platform/text/Gbk.h"
#include "shell/GridPreview.h"
#include "shell/lists/ListServices.h"
#include "shell/lists/SelectItem.h"
#include "support/Engines.h"
#include "support/Drive.h"

using namespace platform::ui;
using namespace shell::lists;
using grid_test::BookList;

namespace {

// The cells of an exported worksheet stream, one list per row: labels (GBK), numbers and RK
// integers. Spreadsheet programs open this bare stream; the workbook readers we have do not.
QList<QStringList> ReadWorksheet(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  QList<QStringList> rows;
  for (qsizetype at = 0; at + 4 <= bytes.size();) {
    const auto id = qFromLittleEndian<quint16>(bytes.constData() + at);
    const auto size = qFromLittleEndian<quint16>(bytes.constData() + at + 2);
    const char* data = bytes.constData() + at + 4;
    at += 4 + size;
    if (at > bytes.size()) return {};  // a cut record
    if (id != 0x0204 && id != 0x0203 && id != 0x027E && id != 0x0201) continue;
    const int row = qFromLittleEndian<quint16>(data), col = qFromLittleEndian<quint16>(data + 2);
    QString text;
    if (id == 0x0204) {
      text = platform::text::FromGbk(QByteArray(data + 8, qFromLittleEndian<quint16>(data + 6)));
    } else if (id == 0x0203) {
      text = QString::number(qFromLittleEndian<double>(data + 6));
    } else if (id == 0x027E) {
      text = QString::number(qFromLittleEndian<qint32>(data + 6) >> 2);
    }
    while (rows.size() <= row) rows << QStringList();
    while (rows[row].size() <= col) rows[row] << QString();
    rows[row][col] = text;
  }
  return rows;
}

}  // namespace

class ListServicesTest : public test_support::OnEngines<LibraryTest> {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    grid = grid_test::MakeGrid(&books.source);
    for (const char* field : {"", "书名", "作者", "价格"}) {
      grid::TColumnGx* column = grid->Columns()->Add();
      column->SetFieldName(field);
      column->Title()->SetCaption(*field ? field : "序号");
    }
  }
  QStringList Titles() {
    QStringList out;
    for (books.data.First(); !books.data.Eof(); books.data.Next())
      out << books.data.FieldByName("书名")->AsString();
    return out;
  }
  grid::TColumnGx* Column(int i) { return grid->ColumnAt(i); }
  // A left click on the title of column i, as the user gives it.
  void ClickTitle(int i) {
    const QPoint pos = grid->CellRect(i + grid->IndicatorOffset(), 0).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
      QMouseEvent e(type, QPointF(pos), grid->viewport()->mapToGlobal(QPointF(pos)), Qt::LeftButton,
                    held, Qt::NoModifier);
      QApplication::sendEvent(grid->viewport(), &e);
    }
  }
  BookList books{3};
  std::unique_ptr<grid::TDBGridGx> grid;
};

TEST_P(ListServicesTest, TitleClicksCycleTheSortAndMoveTheMarker) {
  AttachListServices(grid.get(), &books.data, RowColours::None, false);
  ClickTitle(1);
  EXPECT_EQ(Column(1)->Title()->SortMarker(), grid::smUpGx);
  EXPECT_EQ(Titles(), (QStringList{"书名1", "书名2", "书名3"}));
  ClickTitle(1);
  EXPECT_EQ(Column(1)->Title()->SortMarker(), grid::smDownGx);
  EXPECT_EQ(Titles(), (QStringList{"书名3", "书名2", "书名1"}));
  ClickTitle(1);
  EXPECT_EQ(Column(1)->Title()->SortMarker(), grid::smUpGx);
  ClickTitle(1);
  ClickTitle(3);  // another column starts ascending
  EXPECT_EQ(Column(3)->Title()->SortMarker(), grid::smUpGx);
  EXPECT_EQ(Column(1)->Title()->SortMarker(), grid::smNoneGx);
  // The record-number column has no field: its title sorts nothing and takes no marker, so
  // the order and the marker stay where the last sort put them.
  ClickTitle(3);
  const QStringList byPrice = Titles();
  for (int click = 0; click < 2; ++click) {
    ClickTitle(0);
    EXPECT_EQ(Column(0)->Title()->SortMarker(), grid::smNoneGx);
    EXPECT_EQ(Column(3)->Title()->SortMarker(), grid::smDownGx);
    EXPECT_EQ(books.data.Sort(), "价格 DESC");
    EXPECT_EQ(Titles(), byPrice);
  }
}

TEST(RowColours, KindsAndRules) {
  platform::db::MemDataSet data;
  data.AddField("在馆状态", platform::db::FieldType::String, 10);
  data.AddField("馆内剩余", platform::db::FieldType::Integer);
  data.AddField("剩余数量", platform::db::FieldType::Integer);
  data.Open();
  data.AppendRow({"在馆", 1, 0});  // record 1 (odd), no copies of an audio-visual item
  data.AppendRow({"在馆", 2, 1});  // record 2
  data.AppendRow({"借出", 1, 1});  // record 3, lent
  data.AppendRow({"在馆", 0, 1});  // record 4, no copies left
  const QColor plain = Qt::white;
  struct Case {
    RowColours kind;
    int record, column;
    QColor expected;
  } cases[] = {
      {RowColours::None, 1, 1, plain},
      {RowColours::OddRows, 1, 0, kOddRowColor},
      {RowColours::OddRows, 2, 1, plain},
      {RowColours::OddAndFirst, 2, 0, kFirstColumnColor},
      {RowColours::OddAndFirst, 3, 2, kOddRowColor},
      {RowColours::Stock, 3, 1, kUnavailableColor},
      {RowColours::Stock, 4, 1, kUnavailableColor},
      {RowColours::Stock, 4, 0, kFirstColumnColor},
      {RowColours::Stock, 1, 1, kOddRowColor},
      {RowColours::StockNoFirst, 1, 0, kUnavailableColor},
      {RowColours::StockNoFirst, 4, 1, plain},
      {RowColours::StockPlain, 1, 1, plain},
      {RowColours::StockPlain, 3, 1, kUnavailableColor},
      {RowColours::StockPlain, 4, 2, kUnavailableColor},
      {RowColours::StockPlain, 3, 0, kFirstColumnColor},
  };
  for (const Case& c : cases) {
    data.SetRecNo(c.record);
    QColor background = plain;
    ApplyRowColours(c.kind, data, c.column, background);
    EXPECT_EQ(background, c.expected) << int(c.kind) << " row " << c.record << " col " << c.column;
  }
}

TEST_P(ListServicesTest, GridPaintsTheRowColoursAndRecordNumbers) {
  AttachListServices(grid.get(), &books.data, RowColours::OddAndFirst, true);
  books.data.SetRecNo(3);  // the current row is painted as such; rows 1 and 2 show the rule
  const QImage image = grid_test::Render(*grid);
  auto cell = [&](int column, int record) {
    return grid->CellRect(column + grid->IndicatorOffset(), record);
  };
  // Sample near the right edge of a cell, clear of its text.
  auto colour = [&](int column, int record) {
    const QRect r = cell(column, record);
    return image.pixelColor(r.right() - 3, r.center().y());
  };
  EXPECT_EQ(colour(2, 1), kOddRowColor);
  EXPECT_EQ(colour(2, 2), grid->Color());
  EXPECT_EQ(colour(0, 2), kFirstColumnColor);
  // The record-number column has no field: the number is the only ink in its cell.
  EXPECT_GT(grid_test::InkIn(image, cell(0, 2).adjusted(1, 1, -1, -1), kFirstColumnColor), 0);
  // While the current record is edited every row keeps its number.
  books.data.Edit();
  const QImage editing = grid_test::Render(*grid);
  for (int record = 1; record <= 3; ++record) {
    const QRect r = cell(0, record).adjusted(1, 1, -1, -1);
    EXPECT_EQ(editing.copy(r), image.copy(r)) << record;
  }
  books.data.Cancel();
}

TEST_P(ListServicesTest, LayoutFileCycleSurvivesAnAbnormalEnd) {
  QDir().mkpath(folder.file("database"));
  const QString plain = LayoutFile("book", false), loaded = LayoutFile("book", true);
  EXPECT_EQ(plain, folder.file("database/book.txt"));

  // The program's chooser hides two columns; the layout is kept in the ls file.
  Application::Instance().CreateForm<Tfmselectitem>();
  boxes.ExpectModal("Tfmselectitem", [](TForm& f) {
    auto& c = static_cast<Tfmselectitem&>(f);
    EXPECT_EQ(c.LV->Count(), 4);
    c.LV->Items(1)->SetChecked(false);
    c.LV->Items(2)->SetChecked(false);
    c.LV->Items(3)->setText(1, "120");
    test_support::Click(c.SpeedButton1);
    return c.ModalResult();
  });
  ASSERT_TRUE(ChooseColumns(grid.get(), "book"));
  EXPECT_FALSE(Column(1)->Visible());
  EXPECT_FALSE(Column(2)->Visible());
  EXPECT_EQ(Column(3)->Width(), 120);
  EXPECT_TRUE(QFile::exists(loaded));

  // The program ends without closing the login window; the next start recovers the name.
  RestoreLayoutNames();
  EXPECT_TRUE(QFile::exists(plain));
  EXPECT_FALSE(QFile::exists(loaded));

  // The next show loads it into fresh columns and renames it again.
  BookList other{2};
  auto second = grid_test::MakeGrid(&other.source);
  LoadLayout(*second->Columns(), "book");
  ASSERT_EQ(second->Columns()->Count(), 4);
  EXPECT_FALSE(second->ColumnAt(1)->Visible());
  EXPECT_EQ(second->ColumnAt(3)->Width(), 120);
  EXPECT_FALSE(QFile::exists(plain));
  EXPECT_TRUE(QFile::exists(loaded));

  // With both names present neither is touched.
  QFile::copy(loaded, plain);
  RestoreLayoutNames();
  EXPECT_TRUE(QFile::exists(plain) && QFile::exists(loaded));
}

// A file that is no layout, or a layout cut short: the columns stay, and the box says why in
// Chinese, its detail line too.
TEST_P(ListServicesTest, DamagedLayoutFileKeepsTheColumns) {
  QDir().mkpath(folder.file("database"));
  const QByteArray layout = grid::SaveColumnsToBytes(*grid->Columns());
  for (const QByteArray& bytes : {QByteArray("not a layout"), layout.left(layout.size() / 2)}) {
    QFile file(LayoutFile("reader", false));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    boxes.Expect(RequestKind::Message, [](const Request& r) {
      EXPECT_TRUE(r.text.contains("无法读取，使用默认列。")) << r.text.toStdString();
      const QString detail = r.text.section("详细信息：", 1);
      EXPECT_TRUE(detail.contains("文件已损坏")) << detail.toStdString();
      EXPECT_FALSE(detail.contains(QRegularExpression("[A-Za-z]"))) << detail.toStdString();
      return Answer::Button(idOK);
    });
    LoadLayout(*grid->Columns(), "reader");
    EXPECT_EQ(grid->Columns()->Count(), 4);
    EXPECT_TRUE(QFile::exists(LayoutFile("reader", false)));
  }
}

TEST_P(ListServicesTest, ChooserChecksEveryWidthBeforeChangingAny) {
  auto* chooser = Application::Instance().CreateForm<Tfmselectitem>();
  chooser->TargetColumns = grid->Columns();
  const int before = Column(1)->Width();
  boxes.ExpectModal("Tfmselectitem", [this](TForm& f) {
    auto& c = static_cast<Tfmselectitem&>(f);
    c.LV->Items(1)->setText(1, "77");
    c.LV->Items(2)->setText(1, "宽");
    c.LV->Items(0)->SetChecked(false);
    boxes.Expect(RequestKind::Message, "不是有效的整数", Answer::Button(idOK));
    test_support::Click(c.SpeedButton1);
    EXPECT_FALSE(c.Confirmed);
    // The width is typed through the input box on a double click.
    c.show();
    boxes.Expect(RequestKind::InputBox, [](const Request& r) {
      EXPECT_EQ(r.caption, "修改宽度");
      EXPECT_EQ(r.text, "输入列宽度：     ");
      Answer a = Answer::Text("66");
      a.accepted = true;
      return a;
    });
    test_support::DoubleClickItem(c.LV, c.LV->Items(2));
    EXPECT_EQ(c.LV->Items(2)->text(1), "66");
    test_support::Click(c.SpeedButton2);
    return c.ModalResult();
  });
  chooser->ShowModal();
  EXPECT_FALSE(chooser->Confirmed);
  EXPECT_EQ(Column(1)->Width(), before);
  EXPECT_TRUE(Column(0)->Visible());
}

TEST_P(ListServicesTest, ExportAppendsTheExtensionOnceAndAsksBeforeReplacing) {
  const QString base = folder.file("书目");
  auto chooseFile = [&](const QString& name) {
    boxes.Expect(RequestKind::SaveFile, [name](const Request& r) {
      EXPECT_EQ(r.filter, "Excel文件(*.xls)|*.xls");
      return Answer::File(name);
    });
  };
  chooseFile(base);
  boxes.Expect(RequestKind::Message, "文件导出成功！路径为【" + base + ".xls】是否现在打开此文件？",
               Answer::Button(idYes));
  boxes.Expect(RequestKind::ShellOpen, base + ".xls", Answer::Accept());
  EXPECT_TRUE(ExportGrid(grid.get(), ExportKind::Excel));
  EXPECT_GT(QFile(base + ".xls").size(), 0);

  chooseFile(base + ".xls");  // the name already has it
  boxes.Expect(RequestKind::Message, "已经存在此文件【" + base + ".xls】，是否替换？",
               Answer::Button(idNo));
  EXPECT_FALSE(ExportGrid(grid.get(), ExportKind::Excel));
  EXPECT_FALSE(QFile::exists(base + ".xls.xls"));

  boxes.Expect(RequestKind::SaveFile, Answer::Cancel());
  EXPECT_FALSE(ExportGrid(grid.get(), ExportKind::Text));

  chooseFile(base);
  boxes.Expect(RequestKind::Message, "是否替换", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "文件导出成功", Answer::Button(idNo));
  EXPECT_TRUE(ExportGrid(grid.get(), ExportKind::Excel));

  // No program of the desktop opens the file: said, with where the file is.
  chooseFile(base);
  boxes.Expect(RequestKind::Message, "是否替换", Answer::Button(idYes));
  boxes.Expect(RequestKind::Message, "是否现在打开此文件？", Answer::Button(idYes));
  boxes.Expect(RequestKind::ShellOpen, base + ".xls", Answer::Cancel());
  boxes.Expect(RequestKind::Message, "本机没有可以打开此文件的程序。\n文件保存在：" + base + ".xls", Answer::Button(idOK));
  EXPECT_TRUE(ExportGrid(grid.get(), ExportKind::Excel));
  EXPECT_TRUE(boxes.Done());
}

// A title with a character beyond the code page (common in personal names) reads back from the
// text, web page and Word files as it was: the text file in GB18030 (the code page's own bytes for
// the rest), the web page and Word file with a reference for that character. The Excel worksheet
// cannot hold it, and the row that lost it is named.
TEST_P(ListServicesTest, ExportsKeepCharactersBeyondTheCodePageOrNameTheRowsThatLostThem) {
  const QString title = QString::fromUtf8("𠮷野家的故事 A&B");
  books.data.First();
  books.data.Edit();
  books.data.FieldByName("书名")->SetAsString(title);
  books.data.Post();
  const QString base = folder.file("书目");
  auto exportAs = [&](ExportKind kind, const char* extension) {
    boxes.Expect(RequestKind::SaveFile, Answer::File(base));
    boxes.Expect(RequestKind::Message, "文件导出成功", Answer::Button(idNo));
    EXPECT_TRUE(ExportGrid(grid.get(), kind));
    QFile file(base + extension);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << extension;
    return file.readAll();
  };

  const QByteArray text = exportAs(ExportKind::Text, ".txt");
  EXPECT_TRUE(text.contains(QByteArray("\x95\x34\xB2\x35") + platform::text::ToGbk("野家的故事 A&B")))
      << text.toHex().toStdString();
  EXPECT_EQ(platform::text::FromGb18030(text).split("\r\n").value(1).section('\t', 1, 1), title);

  const QByteArray html = exportAs(ExportKind::Html, ".htm");
  EXPECT_TRUE(html.contains("charset=GBK")) << "the declared code page stays";
  QTextDocument page;
  page.setHtml(platform::text::FromGbk(html));
  EXPECT_TRUE(page.toPlainText().contains(title)) << page.toPlainText().toStdString();

  const QByteArray rtf = exportAs(ExportKind::Word, ".rtf");
  QTextDocument word;
  ASSERT_TRUE(grid::ReadRichTextRtf(rtf, word));
  EXPECT_TRUE(word.toPlainText().contains(title)) << word.toPlainText().toStdString();

  // The worksheet's code page cannot hold it: the row is named before the success is said.
  boxes.Expect(RequestKind::SaveFile, Answer::File(base));
  boxes.Expect(RequestKind::Message, "Excel文件中第 2 行有Excel文件的编码存不下的字符", Answer::Button(idOK));
  boxes.Expect(RequestKind::Message, "文件导出成功", Answer::Button(idNo));
  EXPECT_TRUE(ExportGrid(grid.get(), ExportKind::Excel));
  EXPECT_EQ(ReadWorksheet(base + ".xls").value(1).value(1), QString::fromUtf8("?野家的故事 A&B"));
  EXPECT_TRUE(boxes.Done());
}

TEST_P(ListServicesTest, ExcelExportHoldsEveryRecordNotOnlyTheVisibleOnes) {
  BookList many{250};
  auto big = grid_test::MakeGrid(&many.source);
  for (const char* field : {"书名", "价格"}) big->Columns()->Add()->SetFieldName(field);
  many.data.SetRecNo(120);
  const QString base = folder.file("全部");
  boxes.Expect(RequestKind::SaveFile, Answer::File(base));
  boxes.Expect(RequestKind::Message, "文件导出成功", Answer::Button(idNo));
  ASSERT_TRUE(ExportGrid(big.get(), ExportKind::Excel));
  const QList<QStringList> rows = ReadWorksheet(base + ".xls");
  ASSERT_EQ(rows.size(), 251);
  EXPECT_EQ(rows.front(), (QStringList{"书名", "价格"}));
  EXPECT_EQ(rows[1], (QStringList{"书名1", "10.5"}));
  EXPECT_EQ(rows.back(), (QStringList{"书名250", "2625"}));
}

TEST_P(ListServicesTest, PrintShowsTheGridUnderItsTitleInAFreshPreview) {
  platform::clock::SetToday(QDate(2024, 3, 5));
  grid::TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  boxes.ExpectModal("TfrmYulan2", [](TForm& f) {
    EXPECT_GE(static_cast<shell::TfrmYulan2&>(f).PreviewBox1->PageCount(), 1);
    return mrCancel;
  });
  PrintGrid(printer, "书籍资料报表");
  EXPECT_EQ(printer.PageHeader.CenterText, QStringList{"书籍资料报表"});
  EXPECT_EQ(printer.PageHeader.RightText, (QStringList{" ", "打印日期：2024-03-05", " "}));
  EXPECT_EQ(shell::frmYulan2, nullptr);
  platform::clock::ResetClock();
}

// 设置 in the list's preview on a desk without a printer says there is none to set up.
TEST_P(ListServicesTest, PrinterSetupInThePreviewWithoutAPrinterSaysSo) {
  platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
  grid::TPrintDBGridGx printer;
  printer.SetDBGridGx(grid.get());
  boxes.ExpectModal("TfrmYulan2", [this](TForm& f) {
    boxes.Expect(RequestKind::Message, "本机没有安装打印机，无法设置打印机。", Answer::Button(idOK));
    test_support::Click(static_cast<shell::TfrmYulan2&>(f).SpeedButton6);
    return mrCancel;
  });
  PrintGrid(printer, "书籍资料报表");
  EXPECT_TRUE(boxes.Done());
  platform::print::SetCatalogue(nullptr);
}

// The record number is the first column's text: the worksheet and the text file carry it as
// the grid shows it, also after a column layout made new columns.
TEST_P(ListServicesTest, ExportsCarryTheRecordNumbers) {
  AttachListServices(grid.get(), &books.data, RowColours::OddAndFirst, true);
  grid::TDBGridColumnsGx copy(nullptr);
  copy.Assign(*grid->Columns());
  grid->Columns()->Assign(copy);  // as a layout file read does
  const QString base = folder.file("编号");
  boxes.Expect(RequestKind::SaveFile, Answer::File(base));
  boxes.Expect(RequestKind::Message, "文件导出成功", Answer::Button(idNo));
  ASSERT_TRUE(ExportGrid(grid.get(), ExportKind::Excel));
  const QList<QStringList> rows = ReadWorksheet(base + ".xls");
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[1].value(0), "1");
  EXPECT_EQ(rows[3].value(0), "3");
  EXPECT_EQ(rows[2].value(1), "书名2");

  boxes.Expect(RequestKind::SaveFile, Answer::File(base + ".txt"));
  boxes.Expect(RequestKind::Message, "文件导出成功", Answer::Button(idNo));
  ASSERT_TRUE(ExportGrid(grid.get(), ExportKind::Text));
  QFile text(base + ".txt");
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  const QString all = platform::text::FromGbk(text.readAll());
  EXPECT_TRUE(all.contains(QRegularExpression("(^|\\n)2\\t书名2"))) << all.toStdString();
}

BOTH_ENGINES(ListServicesTest);
