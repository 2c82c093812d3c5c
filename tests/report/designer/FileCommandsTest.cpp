// Saving and opening from the designer in the engine's file formats, and the XML template text.
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>

#include "DesignerFixture.h"
#include "report/LangStrings.h"
#include "report/designer/FlatControls.h"
#include "report/designer/PageOptionsForm.h"
#include "report/XmlTemplate.h"
#include "support/CupsPeer.h"
#include "support/Peers.h"

using namespace report;
using namespace platform::ui;

// Exercises the designer's file and page commands: saving and opening templates and dictionaries,
// the XML template text, adding, deleting and dragging pages, and the page options. File and
// message boxes are answered through boxes.Expect and modal forms through boxes.ExpectModal,
// queued before the click that raises them. Results are read back from the written files, usually
// into a second TrpReport, or from the report and the designer's controls. Where a test changes
// the print catalogue, ResetEnginePrinter follows, so that the engine's printer matches the new
// one.
TEST_F(DesignerTest, SaveAsWritesEachFormatAndADictionaryLeavesTheTemplateUnsaved) {
  QTemporaryDir dir;
  auto* memo = Add<TrpMemoView>(60, 40, 80, 20);
  memo->Memo = QStringList{"A & B", "第二行"};
  rep.Dictionary().DictionaryVariables.SetByName("馆名", "城南图书馆");
  Open();
  Click(QPoint(70, 45));
  QTest::keyClick(surface(), Qt::Key_Right, Qt::ControlModifier);
  ASSERT_TRUE(form->Modified());

  boxes.Expect(RequestKind::SaveFile, [&](const Request& r) {
    // Template, XML template, gallery template and dictionary.
    EXPECT_EQ(r.filter, report::LoadLangString(55213) + " (*.rpf)|*.rpf|" + report::LoadLangString(55481) +
                            " (*.rpx)|*.rpx|" + report::LoadLangString(55214) + " (*.rpg)|*.rpg|" +
                            report::LoadLangString(55215) + " (*.rpd)|*.rpd");
    return Answer::File(dir.filePath("label.rpd"));
  });
  form->N17->Click();
  EXPECT_TRUE(QFile::exists(dir.filePath("label.rpd")));
  EXPECT_TRUE(form->Modified()) << "a dictionary alone does not save the template";

  boxes.Expect(RequestKind::SaveFile, Answer::File(dir.filePath("label.rpx")));
  form->N17->Click();
  QFile xml(dir.filePath("label.rpx"));
  // Opened without text mode, so the CR LF line ends are compared exactly as written.
  ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
  const QByteArray text = xml.readAll();
  EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n<TrpReport "));
  // The ampersand and the line break inside the memo are written as numeric character references:
  // & as &#38; and the break as &#13;&#10;.
  EXPECT_TRUE(text.contains("Memo.text=\"A &#38; B&#13;&#10;"));
  EXPECT_TRUE(text.endsWith("</TrpReportPage>\r\n</TrpReport>\r\n"));
  // The XML template counts as saving the report, unlike the dictionary before it.
  EXPECT_FALSE(form->Modified());

  boxes.Expect(RequestKind::SaveFile, Answer::File(dir.filePath("copy.rpf")));
  form->N17->Click();
  TrpReport back;
  ASSERT_TRUE(back.OpenTemplateFile(dir.filePath("copy.rpf")));
  // Ctrl+Right moved the memo from 60 to 61, and the saved template carries the new position.
  EXPECT_EQ(back.Pages().PageAt(0)->At(0)->Left, 61);
  EXPECT_EQ(form->DocumentName, dir.filePath("copy.rpf"));
}

TEST_F(DesignerTest, OpeningADictionaryReplacesOnlyTheDictionary) {
  QTemporaryDir dir;
  TrpReport other;
  other.Dictionary().DictionaryVariables.SetByName(" 分类", QVariant());
  other.Dictionary().DictionaryVariables.SetByName("Title", "x");
  ASSERT_TRUE(other.Dictionary().SaveToFile(dir.filePath("d.rpd")));
  // Read back from the file, so the report is compared with what the format keeps and not with the
  // values other has in memory.
  TrpDataDictionary expected;
  ASSERT_TRUE(expected.LoadFromFile(dir.filePath("d.rpd")));
  // Guards the comparison below, which two empty dictionaries would also pass.
  ASSERT_GT(expected.DictionaryVariables.Count(), 0);
  // Something on the page, to show that opening a dictionary leaves the pages alone.
  Add<TrpMemoView>(60, 40, 80, 20);
  Open();
  boxes.Expect(RequestKind::OpenFile, [&](const Request& r) {
    EXPECT_EQ(r.filter, report::LoadLangString(55213) + " (*.rpf)|*.rpf|" + report::LoadLangString(55215) + " (*.rpd)|*.rpd");
    EXPECT_TRUE(form->Surface()->DrawingSuspended) << "the sheet is not drawn while a file is chosen";
    return Answer::File(dir.filePath("d.rpd"));
  });
  QTest::mouseClick(form->FileBtn2, Qt::LeftButton);
  EXPECT_FALSE(form->Surface()->DrawingSuspended);
  EXPECT_TRUE(rep.Dictionary() == expected);
  EXPECT_EQ(page().Count(), 1);
}

TEST(XmlTemplate, EmptyPageClosesItsTagAndBandsWithoutAnElementWriteNothing) {
  // There is no designer fixture here, so the test sets up its own catalogue and engine printer
  // and undoes both at the end.
  platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
  ResetEnginePrinter();
  TrpReport r;
  r.Pages().Add();
  QString text = XMLTemplateText(r);
  EXPECT_TRUE(text.contains(QRegularExpression("<TrpReportPage [^>]*/>\r\n</TrpReport>\r\n$"))) << text.toStdString();
  // A new report's script is begin, an empty line and end., with its line breaks written as
  // character references.
  EXPECT_TRUE(text.contains("ScriptText.text=\"begin&#13;&#10;&#13;&#10;end.\""));
  auto overlay = std::make_unique<TrpBandView>();
  overlay->SetBandType(Overlay);
  r.Pages().PageAt(0)->Add(std::move(overlay));
  auto memo = std::make_unique<TrpMemoView>();
  memo->Name = "Memo1";
  // The XML gives Left relative to the print area: a memo 22 px inside it is written as 22. The
  // object keeps its page coordinate, which is checked after the text is made.
  memo->Left = r.Pages().PageAt(0)->PrintAreaLeft() + 22;
  r.Pages().PageAt(0)->Add(std::move(memo));
  text = XMLTemplateText(r);
  EXPECT_FALSE(text.contains("Band"));
  EXPECT_TRUE(text.contains("<TrpMemoView Name=\"Memo1\" Left=\"22\""));
  // The memo is object 1, because the overlay band was added first, although it leaves no trace in
  // the text.
  EXPECT_EQ(r.Pages().PageAt(0)->At(1)->Left, r.Pages().PageAt(0)->PrintAreaLeft() + 22);
  platform::print::SetCatalogue(nullptr);
  ResetEnginePrinter();
}

TEST_F(DesignerTest, DeletingAPageAsksAndRetargetsTheSubreportsOfLaterPages) {
  rep.Pages().Add();
  rep.Pages().Add();
  auto* toGone = Add<TrpSubReportView>(10, 10, 50, 50);
  // SubPage counts from 0, so this one prints the second page, which is about to be deleted, and
  // the other prints the third.
  toGone->SubPage = 1;
  auto* toLast = Add<TrpSubReportView>(10, 100, 50, 50);
  toLast->SubPage = 2;
  Open();
  EXPECT_FALSE(form->PgB2->isHidden());
  form->Tab1->setCurrentIndex(1);
  // Answering no must leave all three pages in place.
  boxes.Expect(RequestKind::Message, "删除该页吗", Answer::Button(idNo));
  QTest::mouseClick(form->PgB2, Qt::LeftButton);
  EXPECT_EQ(rep.Pages().Count(), 3);
  boxes.Expect(RequestKind::Message, "删除该页吗", Answer::Button(idYes));
  QTest::mouseClick(form->PgB2, Qt::LeftButton);
  ASSERT_EQ(rep.Pages().Count(), 2);
  // The subreport that printed the deleted page went with it. The remaining one is reached through
  // the page, and its target moved from 2 to 1.
  ASSERT_EQ(page().Count(), 1);
  EXPECT_EQ(static_cast<TrpSubReportView*>(page().At(0))->SubPage, 1);
  EXPECT_EQ(form->PageIndex, 0);
  // A new page shows its options first; cancelling them leaves the report as it was.
  boxes.ExpectModal("TrpPgoptForm", [](TForm&) { return mrCancel; });
  QTest::mouseClick(form->PgB1, Qt::LeftButton);
  EXPECT_EQ(rep.Pages().Count(), 2);
  EXPECT_EQ(form->PageIndex, 0);
  boxes.ExpectModal("TrpPgoptForm", [](TForm& f) {
    QTest::mouseClick(f.findChild<TBitBtn*>("Button1"), Qt::LeftButton);
    return f.ModalResult();
  });
  QTest::mouseClick(form->PgB1, Qt::LeftButton);
  EXPECT_EQ(rep.Pages().Count(), 3);
  // The new page goes to the end and becomes the current one.
  EXPECT_EQ(form->PageIndex, 2);
}

TEST_F(DesignerTest, PageOptionsSetPaperMarginsAndColumns) {
  Open();
  report::TrpPrinter& printer = report::EnginePrinter();
  // The paper box lists papers in the order of PaperCodes, so this index is also its row.
  int custom = printer.PaperCodes.indexOf(256);
  ASSERT_GE(custom, 0);
  boxes.ExpectModal("TrpPgoptForm", [&](TForm& f) {
    auto& o = static_cast<report::designer::TrpPgoptForm&>(f);
    EXPECT_FALSE(o.E1->isEnabled()) << "a standard paper has no width box";
    // The list is opened and scrolled first, so that the row has a rectangle on screen to click.
    o.ComB1->showPopup();
    QAbstractItemView* list = o.ComB1->view();
    list->scrollTo(list->model()->index(custom, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(custom, 0)).center());
    EXPECT_TRUE(o.E1->isEnabled());
    o.E1->selectAll();
    QTest::keyClicks(o.E1, "100");
    o.E2->selectAll();
    // A comma is taken as the decimal sign. Sizes are stored as ten times the number typed: 100
    // becomes 1000 and 50,5 becomes 505.
    QTest::keyClicks(o.E2, "50,5");
    o.E3->selectAll();
    QTest::keyClicks(o.E3, "10");
    QTest::mouseClick(o.RB2, Qt::LeftButton, {}, QPoint(8, 10));
    // Starts at the lower limit: one press down stays at 0, then two presses up give the 2 columns
    // expected on the page.
    o.Edit1->SetText("0");
    QTest::mouseClick(o.SB2, Qt::LeftButton);
    EXPECT_EQ(o.Edit1->Text(), "0") << "never below 0";
    QTest::mouseClick(o.SB1, Qt::LeftButton);
    QTest::mouseClick(o.SB1, Qt::LeftButton);
    QTest::mouseClick(o.Button1, Qt::LeftButton);
    return o.ModalResult();
  });
  form->N25->Click();
  EXPECT_EQ(page().PaperSize, 256);
  EXPECT_EQ(page().PaperWidth, 1000);
  EXPECT_EQ(page().PaperHeight, 505);
  EXPECT_EQ(page().PaperOrientation, 1);
  // The margin typed as 10 is stored as 36, on a different scale from the paper size.
  EXPECT_EQ(page().Margins[0], 36);
  EXPECT_EQ(page().PageColumns, 2);
  EXPECT_TRUE(rep.Modified);
}

TEST_F(DesignerTest, ATemplatesPaperStaysUntilTheUserChangesItEvenOnAPrinterWithoutIt) {
  constexpr int kB4 = 12;
  const QString b4 = report::LoadLangString(55019);
  QTemporaryDir dir;
  const QString file = dir.filePath("b4.rpf");
  Open();
  // No printer: B4 chosen in the page options and saved.
  boxes.ExpectModal("TrpPgoptForm", [&](TForm& f) {
    auto& o = static_cast<report::designer::TrpPgoptForm&>(f);
    o.ComB1->setFocus();
    // Typing selects the entry that begins with these letters, and the box then shows its full
    // caption.
    QTest::keyClicks(o.ComB1, "B4");
    EXPECT_EQ(o.ComB1->Text(), b4);
    QTest::mouseClick(o.Button1, Qt::LeftButton);
    return o.ModalResult();
  });
  form->N25->Click();
  ASSERT_EQ(page().PaperSize, kB4);
  boxes.Expect(RequestKind::SaveFile, Answer::File(file));
  form->N17->Click();

  // The desk's printer is a raw queue, the print service's default: it lists no paper.
  test_support::CupsService& cups = test_support::CupsService::Shared();
  REQUIRE_PEER(cups.ok(), cups.error());
  ASSERT_TRUE(cups.AddFileQueue("raw", "raw.out", true));
  // With no catalogue set, the rebuilt engine printer is the queue just added and no longer a
  // virtual one.
  platform::print::SetCatalogue(nullptr);
  report::ResetEnginePrinter();
  ASSERT_FALSE(report::EnginePrinter().IsVirtual());
  ASSERT_TRUE(report::EnginePrinter().PaperCodes.isEmpty());
  boxes.Expect(RequestKind::OpenFile, Answer::File(file));
  QTest::mouseClick(form->FileBtn2, Qt::LeftButton);
  ASSERT_EQ(page().PaperSize, kB4);
  // Noted after opening, so the checks below show what accepting the options does to the size,
  // apart from what opening did.
  const int width = page().PaperWidth, height = page().PaperHeight;  // the service's own B4

  // 确认 untouched: the paper the printer lacks is shown and kept.
  boxes.ExpectModal("TrpPgoptForm", [&](TForm& f) {
    auto& o = static_cast<report::designer::TrpPgoptForm&>(f);
    // The printer's paper list is empty, so the caption has to come from the page's own paper
    // code.
    EXPECT_EQ(o.ComB1->Text(), b4);
    QTest::mouseClick(o.Button1, Qt::LeftButton);
    return o.ModalResult();
  });
  form->N25->Click();
  EXPECT_EQ(page().PaperSize, kB4);
  EXPECT_EQ(page().PaperWidth, width);
  EXPECT_EQ(page().PaperHeight, height);
  // Saves to the file already open; no file box is queued because none should appear.
  QTest::mouseClick(form->FileBtn3, Qt::LeftButton);
  TrpReport back;
  ASSERT_TRUE(back.OpenTemplateFile(file));
  EXPECT_EQ(back.Pages().PageAt(0)->PaperSize, kB4);
  EXPECT_EQ(back.Pages().PageAt(0)->PaperHeight, height);
}

TEST_F(DesignerTest, DraggingAPageTabMovesThePageAndItsSubreportsFollow) {
  rep.Pages().Add();
  rep.Pages().Add();
  // Page 1 prints page 3 through a subreport; page 2 holds a text to recognise it.
  auto* sub = Add<TrpSubReportView>(40, 40, 100, 40);
  // Counts from 0: 2 is the third page.
  sub->SubPage = 2;
  // MakeUniqueName is given no report, so the active one is set before it is called.
  report::ActiveReport = &rep;
  auto memo = std::make_unique<TrpMemoView>();
  memo->MakeUniqueName();
  // The page takes ownership; the returned pointer serves to recognise the text after the move.
  TrpView* second = rep.Pages().PageAt(1)->Add(std::move(memo));
  Open();
  QTabBar* tabs = form->Tab1;
  ASSERT_EQ(tabs->count(), 3);
  // Ends a third of a tab past the centre of the last one, so the dragged tab clearly passes its
  // neighbour.
  QPoint from = tabs->tabRect(0).center(), to = tabs->tabRect(2).center() + QPoint(tabs->tabRect(2).width() / 3, 0);
  QTest::mousePress(tabs, Qt::LeftButton, {}, from);
  // Eight small steps, so the tab bar sees a gradual drag over each neighbour and not one jump.
  for (int i = 1; i <= 8; ++i) {
    QPoint p = from + (to - from) * i / 8;
    // The left button is given as held down; without it the move would not count as part of a
    // drag.
    QMouseEvent move(QEvent::MouseMove, p, tabs->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(tabs, &move);
  }
  QTest::mouseRelease(tabs, Qt::LeftButton, {}, to);
  QCoreApplication::processEvents();
  // Old page 1 is now page 3; old pages 2 and 3 moved one place forward.
  EXPECT_EQ(rep.Pages().PageAt(2)->Count(), 1);
  EXPECT_EQ(rep.Pages().PageAt(2)->At(0), sub);
  EXPECT_EQ(rep.Pages().PageAt(0)->At(0), second);
  // The pages now stand in the order 2, 3, 1. Old page 3 is at index 1, so SubPage went from 2 to
  // 1.
  EXPECT_EQ(sub->SubPage, 1) << "the subreport still prints its page";
  EXPECT_TRUE(rep.Modified);
}

TEST_F(DesignerTest, ThePageOptionsPictureFollowsTheOrientationChosen) {
  page().PaperOrientation = 1;  // lying
  Open();
  boxes.ExpectModal("TrpPgoptForm", [&](TForm& f) {
    auto& o = static_cast<report::designer::TrpPgoptForm&>(f);
    // Qt reports a child as visible only when its window is shown, so the form is shown before the
    // pictures are checked.
    f.Show();
    EXPECT_TRUE(o.RB2->Checked());
    EXPECT_TRUE(o.imgLandScape->isVisible());
    EXPECT_FALSE(o.imgPortrait->isVisible());
    QTest::mouseClick(o.RB1, Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(o.imgPortrait->isVisible());
    EXPECT_FALSE(o.imgLandScape->isVisible());
    // The standing sheet is taller than wide, the lying one wider than tall.
    auto sheet = [](TImage* image) {
      // Finds the box around the black pixels. The rectangle starts empty and grows by one pixel
      // at a time. The alpha test is needed because QColor built from a pixel ignores alpha, and a
      // fully transparent pixel would count as black.
      const QImage picture = image->Picture();
      QRect r;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
          if (qAlpha(picture.pixel(x, y)) && QColor(picture.pixel(x, y)) == QColor(Qt::black)) r |= QRect(x, y, 1, 1);
      return r;
    };
    EXPECT_GT(sheet(o.imgPortrait).height(), sheet(o.imgPortrait).width());
    EXPECT_GT(sheet(o.imgLandScape).width(), sheet(o.imgLandScape).height());
    return int(mrCancel);
  });
  QTest::mouseClick(form->PgB3, Qt::LeftButton);
}

TEST_F(DesignerTest, AfterOpeningTheFormatBarShowsTheOpenedTemplatesFontNotThePreviousOne) {
  QTemporaryDir dir;
  const struct {
    const char* file;
    const char* face;  // of its first text; none: a template without text
    int size;
    // The template without text has no font to show, so the bar is expected to fall back to Arial
    // 10.
    const char* shown;
  } cases[] = {{"heiti.rpf", "黑体", 9, "黑体"}, {"empty.rpf", nullptr, 10, "Arial"}};
  for (const auto& c : cases) {
    TrpReport other;
    other.Pages().Add();
    report::ActiveReport = &other;
    if (c.face) {
      auto memo = std::make_unique<TrpMemoView>();
      memo->MakeUniqueName();
      memo->SetGeometry(60, 40, 80, 20);
      memo->Font.name = QString::fromUtf8(c.face);
      memo->Font.size = c.size;
      other.Pages().PageAt(0)->Add(std::move(memo));
    }
    ASSERT_TRUE(other.SaveTemplateFile(dir.filePath(c.file)));
  }
  auto* memo = Add<TrpMemoView>(60, 40, 80, 20);
  // Face and size differ from both expected results, so a bar that kept the old font would fail.
  memo->Font.name = QStringLiteral("楷体");
  memo->Font.size = 14;
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // A text of the template before is chosen (楷体, then 黑体): the bar shows its font.
    Click(QPoint(70, 45));
    ASSERT_EQ(form->Selected().size(), 1);
    ASSERT_EQ(form->C2->Text(), static_cast<TrpMemoView*>(form->Selected().first())->Font.name);
    boxes.Expect(RequestKind::OpenFile, Answer::File(dir.filePath(c.file)));
    QTest::mouseClick(form->FileBtn2, Qt::LeftButton);
    // The chosen text belonged to the template before, so the selection has to be empty once the
    // new one is open.
    EXPECT_TRUE(form->Selected().isEmpty());
    EXPECT_EQ(form->C2->Text(), QString::fromUtf8(c.shown));
    EXPECT_EQ(form->C3->Text(), QString::number(c.size));
    // No answer is queued for a question about saving, so the flag is cleared before the next file
    // is opened.
    form->SetModified(false);
  }
}
