// The report preview window: a fresh window per print, its zoom menu and paging.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "support/ProgramFolder.h"
#include "platform/base/ProgramDir.h"
#include "platform/clock/Clock.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "report/DesignerSeam.h"
#include "report/MemoView.h"
#include "report/TemplateBuilder.h"
#include "report/engine/ReportBuild.h"
#include "report/preview/Preview.h"
#include "report/preview/PreviewFind.h"
#include "report/script/DataSets.h"
#include "shell/report/ReportHooks.h"
#include "shell/report/ReportPreview.h"
#include "report/LangStrings.h"
#include "report/BandView.h"
#include "support/Drive.h"
#include "support/Script.h"
#include "skin/SkinEngine.h"

using namespace platform::ui;

namespace {

// Three pages of one memo each.
void ThreePages(report::TrpReport& rep) {
  // The text differs from page to page (第1页内容 to 第3页内容), so a test can tell from it which page was
  // found, edited or deleted.
  report::TemplateBuilder b(rep);
  for (int i = 1; i <= 3; ++i) {
    report::TrpPage& page = b.AddPage();
    b.AddBand(page, report::PageHeader, 20, 40);
    b.AddMemo(page, QRect(40, 25, 300, 24), {QStringLiteral("第%1页内容").arg(i)});
  }
}

// Two prints of one report run the same handler, and the page count, paging and zoom are checked
// in both. The list of windows only counts the runs: its pointers are not followed once the
// previews have closed.
TEST(YulanTest, EachPrintGetsAFreshWindowAndTheButtonsDriveThePreview) {
  ScriptedResponder boxes;
  boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  report::TrpReport rep;
  ThreePages(rep);
  QList<shell::report::TfrmYulan*> seen;
  auto check = [&](TForm& f) {
    auto& form = static_cast<shell::report::TfrmYulan&>(f);
    seen << &form;
    EXPECT_EQ(form.Caption(), QStringLiteral("打印预览"));
    EXPECT_EQ(shell::report::frmYulan, &form);
    EXPECT_EQ(form.rpPreview1->PageCount(), 3);
    // From the first page this jumps straight to the last, page 3, which sets up the check that 下页
    // does not run past the end.
    test_support::Click(form.SpeedButton6);
    EXPECT_EQ(form.rpPreview1->CurrentPage(), 3);
    test_support::Click(form.SpeedButton5);  // 下页 on the last page stays there
    EXPECT_EQ(form.rpPreview1->CurrentPage(), 3);
    // The view has to be back on page 1 here: one 下页 from there gives 2, while from page 3 it
    // would stay on 3.
    test_support::Click(form.SpeedButton3);
    test_support::Click(form.SpeedButton5);
    EXPECT_EQ(form.rpPreview1->CurrentPage(), 2);
    // The entry is picked by its position in the popup menu, so inserting an item above it makes
    // this choose another zoom.
    test_support::Choose(form.PopupMenu1->Items()->Items(4));  // 50%
    EXPECT_DOUBLE_EQ(form.rpPreview1->Zoom, 0.5);
    test_support::Click(form.SpeedButton2);
    EXPECT_EQ(form.rpPreview1->ZoomMode, report::zmPageWidth);
    return mrCancel;
  };
  // One expectation is queued per print, before either print starts, because the handler runs
  // inside PreviewReport. Pending being 0 at the end shows that both windows really opened.
  boxes.ExpectModal("frmYulan", check);
  boxes.ExpectModal("frmYulan", check);
  shell::report::PreviewReport(rep);
  // The global pointer is set only while a window is up: the handler sees its own form there, and
  // after the print it is null again.
  EXPECT_EQ(shell::report::frmYulan, nullptr);
  shell::report::PreviewReport(rep);
  EXPECT_EQ(seen.size(), 2);
  EXPECT_EQ(rep.Preview, nullptr);  // the report's own preview target comes back
  EXPECT_EQ(boxes.Pending(), 0);
  Application::Reset();
}

// 保存 writes the file type chosen in the save box, the name given that type's extension: lab2 as
// "EXCEL 文件 (*.xls)" is lab2.xls, never lab2.rpp. The box proposes the report's title and the day.
TEST(YulanTest, SaveWritesTheChosenFileTypeUnderItsExtension) {
  ScriptedResponder boxes;
  boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  // The proposed file name contains today's date, so the clock is pinned to make the name
  // predictable. ResetClock at the end gives the following tests the normal clock back.
  platform::clock::SetToday(QDate(2026, 12, 14));
  report::TrpReport rep;
  ThreePages(rep);
  rep.Title = QStringLiteral("借阅清单");
  QTemporaryDir dir;
  const struct {
    QString shown;  // the type as the box lists it
    const char* written;
  } cases[] = {{QStringLiteral("EXCEL 文件 (*.xls)"), "lab2.xls"},
               {QStringLiteral("文本文件 (*.txt)"), "lab2.txt"},
               {QStringLiteral("网页文件 (*.htm)"), "lab2.htm"},
               {report::LoadLangString(55211) + QStringLiteral(" (*.rpp)"), "lab2.rpp"}};
  boxes.ExpectModal("frmYulan", [&](TForm& f) {
    auto& form = static_cast<shell::report::TfrmYulan&>(f);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.written);
      // The position in the table (0 to 3) names a folder for this round alone, so the listing
      // below can demand exactly one file. The subtraction works because c is a reference into the
      // array, not a copy.
      const QString folder = dir.filePath(QString::number(&c - cases));
      QDir().mkpath(folder);
      // The expectation comes before the click, since the save box opens and is answered within
      // it. Capturing by reference is enough for the same reason: c and folder are still alive
      // when the answer is given.
      boxes.Expect(RequestKind::SaveFile, [&](const Request& r) {
        // The proposed name ends in .rpp in all four rounds. The extension changes only after a
        // type has been picked.
        EXPECT_EQ(r.fileName, QStringLiteral("借阅清单-2026-12-14.rpp"));
        const QStringList pairs = r.filter.split(u'|');
        // The filter alternates description and pattern, so descriptions stand at even positions,
        // and file types count from 1. A description at position 4 gives 4 / 2 + 1 = 3.
        const int type = int(pairs.indexOf(c.shown)) / 2 + 1;
        EXPECT_GT(type, 0) << r.filter.toStdString();
        // The answered name has no extension, so whatever extension the file gets must have come
        // from the chosen type.
        return Answer::File(folder + QStringLiteral("/lab2"), type);
      });
      test_support::Click(form.SpeedButton8);  // 保存
      EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QString::fromUtf8(c.written)});
      QFile file(folder + u'/' + QString::fromUtf8(c.written));
      EXPECT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray bytes = file.readAll();
      const QString extension = QFileInfo(file.fileName()).suffix();
      if (extension == "xls") EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("0908")));  // a worksheet's first record
      // The text file is decoded as GB18030 and the web page as UTF-8; reading either with the
      // other's encoding would garble the Chinese text searched for.
      if (extension == "txt") EXPECT_TRUE(platform::text::FromGb18030(bytes).contains(QStringLiteral("第1页内容")));
      if (extension == "htm") EXPECT_TRUE(QString::fromUtf8(bytes).contains(QStringLiteral("第1页内容")));
      if (extension == "rpp") {
        // Loading into a fresh report proves that the three pages come from the file and not from
        // the report still in memory.
        report::TrpReport reread;
        EXPECT_TRUE(reread.LoadPreparedFile(file.fileName()));
        EXPECT_EQ(reread.PreparedPages().Count(), 3);
      }
    }
    return mrCancel;
  });
  shell::report::PreviewReport(rep);
  EXPECT_EQ(boxes.Pending(), 0);
  platform::clock::ResetClock();
  Application::Reset();
}

TEST(YulanTest, FindShowsAndMarksThePageHoldingTheText) {
  ScriptedResponder boxes;
  boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  report::TrpReport rep;
  ThreePages(rep);
  auto find = [](const QString& text) {
    // The search dialog is modal and blocks the click that opens it, so the typing is scheduled
    // first and runs in the dialog's own event loop. Call find before the click. The text is
    // captured by value because the timer fires after find has returned.
    QTimer::singleShot(0, [text] {
      auto* dialog = dynamic_cast<report::TrpPreviewSearchForm*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      // With everything selected, the committed text replaces what the field already holds instead
      // of being added to it.
      dialog->Edit1->selectAll();
      // Chinese comes in through the input method, committed as a whole.
      QInputMethodEvent typed;
      typed.setCommitString(text);
      QApplication::sendEvent(dialog->Edit1, &typed);
      QTest::keyClick(dialog->Edit1, Qt::Key_Return);
    });
  };
  boxes.ExpectModal("frmYulan", [&](TForm& f) {
    auto& form = static_cast<shell::report::TfrmYulan&>(f);
    find(QStringLiteral("第3页"));
    test_support::Click(form.SpeedButton9);
    EXPECT_EQ(form.rpPreview1->CurrentPage(), 3);
    // The page number alone would not show a hit; a rectangle that is not empty shows that the
    // text was also marked.
    EXPECT_FALSE(form.rpPreview1->MatchRect().isEmpty());
    find(QStringLiteral("没有的"));  // not found: the view stays, nothing is said
    test_support::Click(form.SpeedButton9);
    EXPECT_EQ(form.rpPreview1->CurrentPage(), 3);
    return mrCancel;
  });
  shell::report::PreviewReport(rep);
  EXPECT_EQ(boxes.Pending(), 0);
  Application::Reset();
}

// A designer that rewrites the first text of the page it is given and says it changed it.
class FakeDesigner : public report::TrpReportDesigner {
 public:
  explicit FakeDesigner(bool editsTemplate) : TrpReportDesigner(editsTemplate) { ++opened; }
  bool Modified() const override { return modified_; }
  void SetModified(bool on) override { modified_ = on; }
  void NotifyBeforeEdit() override {}
  void NotifyAfterEdit() override {}
  void RedrawPage() override {}
  void SelectObjectByName(const QString&) override {}
  QString PickDBField() override { return {}; }
  QString PickExpression() override { return {}; }
  // Works on the global active report, whose template pages are expected to be replaced by the one
  // page under edit. Only the first memo is rewritten, and the changed flag is set only if there
  // is one, so an empty page would count as unchanged.
  int ShowDesigner() override {
    report::TrpReport& rep = *report::ActiveReport;
    EXPECT_FALSE(EditsTemplate);
    EXPECT_EQ(rep.Pages().Count(), 1) << "the prepared page alone";
    for (int i = 0; i < rep.Pages().PageAt(0)->Count(); ++i)
      if (auto* m = dynamic_cast<report::TrpMemoView*>(rep.Pages().PageAt(0)->At(i))) {
        m->Memo = QStringList{QStringLiteral("改过的页")};
        modified_ = true;
        break;
      }
    return mrOk;
  }
  // Counts the designers constructed and is never set back, so another test using this class would
  // have to allow for those already counted.
  static inline int opened = 0;

 private:
  bool modified_ = false;
};

// The texts printed on a prepared page.
QStringList PageTexts(report::TrpReport& rep, int index) {
  // A page that cannot be had gives an empty list, the same result as a page without memos.
  QStringList texts;
  report::TrpPage* page = rep.PreparedPages().ObjectsToPage(index);
  for (int i = 0; page && i < page->Count(); ++i)
    if (dynamic_cast<report::TrpMemoView*>(page->At(i))) texts << page->At(i)->Memo.join("");
  // The page object is dropped only after its texts have been copied, as page must not be used
  // beyond this point. The next call fetches the page through ObjectsToPage again, so it sees the
  // stored state and not an old object.
  rep.PreparedPages().PageAt(index).PageObject.reset();
  return texts;
}

}  // namespace

// The page count goes from 3 to 4 and back to 3 through the menu, then page 2 is edited twice,
// once answering No and once Yes. Questions are queued before the action that raises them.
TEST(YulanTest, PreparedPagesAreEditedAddedAndDeletedFromTheMenuOfTheRightButton) {
  test_support::Script boxes;
  report::TrpReport rep;
  ThreePages(rep);
  // Clicks in the middle of the box, 60 pixels below its top, so the page showing there is the one
  // the menu acts on.
  auto rightClickPage = [](shell::report::TfrmYulan& form) {
    QWidget* box = form.rpPreview1->PageBox();
    QTest::mouseClick(box, Qt::RightButton, {}, QPoint(box->width() / 2, 60));
  };
  boxes.ExpectModal("frmYulan", [&](TForm& f) {
    auto& form = static_cast<shell::report::TfrmYulan&>(f);
    // Without a designer the page items never show.
    rightClickPage(form);
    EXPECT_FALSE(form.N5->Visible());
    // Registering a designer is not enough by itself: the items appear with the next right click,
    // and until then the shortcut does nothing.
    report::SetDesignerClass([](bool editsTemplate) { return new FakeDesigner(editsTemplate); });
    QTest::keyClick(form.rpPreview1->PageBox(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(FakeDesigner::opened, 0) << "Ctrl+E edits only while the items show";
    rightClickPage(form);
    EXPECT_TRUE(form.N5->Visible());
    test_support::Choose(form.N6);  // 增加页: an empty page before the first
    EXPECT_EQ(form.rpPreview1->PageCount(), 4);
    EXPECT_TRUE(PageTexts(rep, 0).isEmpty());
    rightClickPage(form);
    boxes.Expect(RequestKind::Message, QStringLiteral("删除该页吗?"), Answer::Button(idNo));
    test_support::Choose(form.N7);
    EXPECT_EQ(form.rpPreview1->PageCount(), 4);
    boxes.Expect(RequestKind::Message, QStringLiteral("删除该页吗?"), Answer::Button(idYes));
    test_support::Choose(form.N7);
    EXPECT_EQ(form.rpPreview1->PageCount(), 3);
    // The first page has its own text again, so the page deleted was the empty one inserted before
    // it.
    EXPECT_EQ(PageTexts(rep, 0), QStringList{QStringLiteral("第1页内容")});
    // The zoom button hides the page items again.
    test_support::Click(form.SpeedButton1);
    EXPECT_FALSE(form.N5->Visible());

    // A double click on page 2 (after a right press) opens it in the designer.
    form.rpPreview1->ZoomWholePage();
    form.rpPreview1->ShowPage(2);
    // The zoom button has just hidden the page items, and editing works only while they show, so
    // they are brought back before the double click.
    rightClickPage(form);
    // The layout counts pages from 0, so value(1) is page 2. Its rectangle is shifted by the
    // origin to get from layout coordinates to those of the page box, which the mouse event needs.
    const QRect second = form.rpPreview1->Layout().Rects.value(1).translated(form.rpPreview1->OriginX, form.rpPreview1->OriginY);
    boxes.Expect(RequestKind::Message, QStringLiteral("保存变动?"), Answer::Button(idNo));
    QTest::mouseDClick(form.rpPreview1->PageBox(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(FakeDesigner::opened, 1);
    EXPECT_EQ(PageTexts(rep, 1), QStringList{QStringLiteral("第2页内容")}) << "No keeps the page";
    boxes.Expect(RequestKind::Message, QStringLiteral("保存变动?"), Answer::Button(idYes));
    // The items still show from the last right click, so the shortcut opens the same page. Yes
    // writes the edited page back in its place: the text changes and the count stays 3.
    QTest::keyClick(form.rpPreview1->PageBox(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(FakeDesigner::opened, 2);
    EXPECT_EQ(PageTexts(rep, 1), QStringList{QStringLiteral("改过的页")});
    EXPECT_EQ(form.rpPreview1->PageCount(), 3);
    return mrCancel;
  });
  shell::report::PreviewReport(rep);
  // The template is whole again.
  EXPECT_EQ(rep.Pages().Count(), 3);
  // Editing puts a single page into the template's list for a while; afterwards the template's own
  // pages must be back and owned by that list.
  EXPECT_EQ(rep.Pages().PageAt(1)->Owner, &rep.Pages());
  // The designer class is global. Left set, it would give later tests page items where they expect
  // none.
  report::SetDesignerClass(nullptr);
  Application::Reset();
}

TEST(YulanTest, TheWindowComesBackWhereItWasLeft) {
  QTemporaryDir home;
  platform::SetProgramDir(home.path());  // an empty preferences file
  test_support::Script boxes;
  report::TrpReport rep;
  ThreePages(rep);
  boxes.ExpectModal("frmYulan", [](TForm& f) {
    EXPECT_TRUE(f.isMaximized()) << "nothing stored: maximised";
    // The window leaves the maximised state first, so that the rectangle set next is its normal
    // place.
    f.showNormal();
    f.setGeometry(120, 90, 640, 480);
    return mrCancel;
  });
  boxes.ExpectModal("frmYulan", [](TForm& f) {
    EXPECT_FALSE(f.isMaximized());
    EXPECT_EQ(f.geometry().size(), QSize(640, 480));
    EXPECT_EQ(f.geometry().topLeft(), QPoint(120, 90));
    return mrCancel;
  });
  // Both prints share one program folder: the first stores the place on closing and the second
  // reads it on opening.
  shell::report::PreviewReport(rep);
  shell::report::PreviewReport(rep);
  Application::Reset();
  platform::SetProgramDir(QString());
}

TEST(YulanTest, UnderASkinTheWindowComesBackAtTheSizeItWasLeft) {
  QTemporaryDir home;
  platform::SetProgramDir(home.path());
  test_support::Script boxes;
  report::TrpReport rep;
  ThreePages(rep);
  auto* login = Application::Instance().CreateForm<TForm>();
  auto* skins = new skin::TskSkinEngine(login);
  skins->SetSkinFile(testing_support::SourceDir() + "/resources/skin/SportsOrange.skz");
  skins->SetActive(true);
  QList<QRect> places;
  // Only the first opening sets a size; the other three take what was stored. A border added to
  // the size at storing or restoring would make the window grow from one opening to the next, and
  // comparing all of them with the first reveals it.
  for (int i = 0; i < 4; ++i) {
    boxes.ExpectModal("frmYulan", [&places, i](TForm& f) -> int {
      // The skin takes the window once it is active, and draws its border inside it.
      EXPECT_TRUE(QTest::qWaitFor([&f] { return f.Frame() != nullptr; }, 5000));
      if (i == 0) {
        f.showNormal();
        f.setGeometry(120, 90, 640, 480);
      }
      // Lets pending resize events arrive before the geometry is recorded.
      QCoreApplication::processEvents();
      places << f.geometry();
      return mrCancel;
    });
    shell::report::PreviewReport(rep);
  }
  // An ASSERT, because the loop below reads places[0] and would prove nothing if a window had not
  // opened.
  ASSERT_EQ(places.size(), 4);
  for (int i = 1; i < places.size(); ++i) EXPECT_EQ(places[i], places[0]) << "opening " << i + 1;
  skins->SetActive(false);
  Application::Reset();
  platform::SetProgramDir(QString());
}

TEST(YulanTest, AWindowLeftMaximisedOpensFilledByItsPages) {
  QTemporaryDir home;
  platform::SetProgramDir(home.path());
  test_support::Script boxes;
  report::TrpReport rep;
  ThreePages(rep);
  boxes.ExpectModal("frmYulan", [](TForm& f) {
    f.showNormal();
    f.setGeometry(120, 90, 640, 480);
    // Maximising last leaves two facts to store: the maximised state and the normal place of 640
    // by 480.
    f.showMaximized();
    return mrCancel;
  });
  boxes.ExpectModal("frmYulan", [](TForm& f) {
    auto& form = static_cast<shell::report::TfrmYulan&>(f);
    EXPECT_TRUE(f.isMaximized());
    // The stored place is the normal one: it must not shrink the maximised window's contents.
    EXPECT_GT(f.width(), 640);
    EXPECT_EQ(form.Panel2->width(), f.width());
    // The page box inside the preview follows it (it stayed at the first size it was given).
    auto* box = form.rpPreview1->findChild<report::TrpPBox*>();
    // An ASSERT macro returns without a value and cannot be used in a handler that returns a
    // result, hence the check followed by the if.
    EXPECT_TRUE(box);
    if (box) EXPECT_EQ(box->width(), form.rpPreview1->width() - 16);
    return mrCancel;
  });
  shell::report::PreviewReport(rep);
  shell::report::PreviewReport(rep);
  Application::Reset();
  platform::SetProgramDir(QString());
}

TEST(YulanTest, ABuildThatFailsShowsItsErrorOnceAndNoWindow) {
  ScriptedResponder boxes;
  boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  shell::report::InstallReportHooks();
  report::TrpReport rep;
  ThreePages(rep);
  // With two passes, a build that carried on after the failure could report the error a second
  // time. Only one message is queued, so that would not go unnoticed.
  rep.TwoPassBuild = true;
  // The first page's band script names nothing: the first of the two passes fails.
  report::TrpPage* page = rep.Pages().PageAt(0);
  for (int i = 0; i < page->Count(); ++i)
    if (auto* band = dynamic_cast<report::TrpBandView*>(page->At(i))) band->Script = QStringList{"X := NOSUCHNAME"};
  boxes.Expect(RequestKind::Message, report::LoadLangString(55200), Answer::Button(idOK));
  shell::report::PreviewReport(rep);  // no modal window is expected
  EXPECT_EQ(boxes.Pending(), 0);
  // The failed build leaves no prepared pages behind, not even those of the pages whose scripts
  // are in order.
  EXPECT_EQ(rep.PreparedPages().Count(), 0);
  Application::Reset();
}
