// Dialog pages: their controls go through templates, and a build shows the page as a window the
// librarian fills in and confirms (or cancels) before the report pages are built.
#include <QBuffer>
#include <QTemporaryDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/print/FixedCatalogue.h"
#include "platform/ui/Controls.h"
#include "report/Printer.h"
#include "report/Report.h"
#include "report/TemplateBuilder.h"
#include "report/dialog/DialogControls.h"
#include "report/dialog/DialogPageForm.h"
#include "report/engine/ReportBuild.h"
#include "report/script/DataSets.h"
#include "support/Drive.h"
#include "support/Pictures.h"
#include "support/Script.h"

using namespace report;
using namespace test_support;
using platform::ui::TForm;

namespace {

// Runs builds without real printers or error boxes. Setup replaces process-wide hooks and teardown
// puts them back, so nothing a test installs reaches the next one. Error messages are collected in
// errors, which tests print when a build fails.
class DialogPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::print::SetCatalogue(std::make_unique<platform::print::FixedCatalogue>());
    // Comes after the change of catalogue, here and in TearDown, so the engine does not keep a
    // printer obtained from the earlier one.
    ResetEnginePrinter();
    SetErrorBoxHook([this](const QString& text, const QString&) { errors << text; });
    InstallDialogPages();
  }
  void TearDown() override {
    engine::SetDialogPageHook(nullptr);
    // The hook captured this fixture, so it must be gone before the fixture is destroyed.
    SetErrorBoxHook(nullptr);
    platform::print::SetCatalogue(nullptr);
    ResetEnginePrinter();
    ActiveReport = nullptr;
  }

  // A dialog page asking for a reader's name, a kind and whether to include lost items, then a
  // report page printing the answers.
  void AskingTemplate() {
    // The builder names the objects by kind and number: Label1, Edit1, CheckBox1, ComboBox1,
    // Button1, Button2 and Memo1. The memo's expressions and the tests rely on these names, and on
    // the dialog being page 0.
    TemplateBuilder b(rep);
    TrpPage& dialog = b.AddPage();
    // Type 1 makes this a dialog page, which is shown as a window and not printed.
    dialog.PageType = 1;
    dialog.Name = "Page1";
    dialog.Caption = "打印条件";
    b.Add<TrpLabelControl>(dialog, QRect(10, 12, 60, 16)).SetCaption("读者：");
    b.Add<TrpEditControl>(dialog, QRect(80, 10, 120, 21));
    b.Add<TrpCheckBoxControl>(dialog, QRect(10, 40, 120, 17)).SetCaption("包括挂失");
    b.Add<TrpComboBoxControl>(dialog, QRect(10, 65, 120, 21)).SetItems({"书籍", "期刊"});
    auto& ok = b.Add<TrpButtonControl>(dialog, QRect(60, 100, 75, 25));
    ok.SetCaption("确定");
    ok.ModalResult = 1;
    // Default ties the button to Enter and Cancel, set on the second button, to Esc. The two
    // results, 1 and 2, are what the window reports for them.
    ok.Default = true;
    auto& cancel = b.Add<TrpButtonControl>(dialog, QRect(140, 100, 75, 25));
    cancel.SetCaption("取消");
    cancel.ModalResult = 2;
    cancel.Cancel = true;
    TrpPage& page = b.AddPage();
    b.AddBand(page, ReportTitle, 20, 40);
    b.AddMemo(page, QRect(40, 25, 500, 24), {"[Edit1.Text]|[CheckBox1.Checked]|[ComboBox1.Text]"});
  }

  QString PrintedText() {
    // A build without pages gets its own text, so it cannot be confused with a page that printed
    // an empty line.
    if (rep.PreparedPages().Count() == 0) return "(no page)";
    TrpPage* page = rep.PreparedPages().ObjectsToPage(0);
    return page && page->Count() > 0 ? page->At(0)->Memo.join("\n").remove(QChar(1)) : QString();
  }

  // The window's control of the object with that name.
  template <class T>
  static T* Control(TForm& form, const QString& name) {
    // Gives null when the window has no control of that type and name.
    return form.findChild<T*>(name);
  }

  TrpReport rep;
  QStringList errors;
};

TEST_F(DialogPageTest, ControlsKeepTheirSettingsThroughATemplate) {
  AskingTemplate();
  auto* combo = static_cast<TrpComboBoxControl*>(rep.ObjectByName("ComboBox1"));
  combo->SetItemIndex(1);
  static_cast<TrpEditControl*>(rep.ObjectByName("Edit1"))->SetText("张三");
  static_cast<TrpCheckBoxControl*>(rep.ObjectByName("CheckBox1"))->SetChecked(true);
  QBuffer stream;
  stream.open(QIODevice::ReadWrite);
  ASSERT_TRUE(rep.WriteTemplate(stream));
  TrpReport back;
  // Writing left the position at the end of the buffer, so it is rewound before reading.
  stream.seek(0);
  ASSERT_TRUE(back.ReadTemplate(stream));
  // The label, edit field, check box, combo box and two buttons. The report page's memo is not
  // among them.
  ASSERT_EQ(back.Pages().PageAt(0)->Count(), 6);
  EXPECT_EQ(back.ObjectByName("Label1")->GetProperty("Caption").toString(), "读者：");
  EXPECT_EQ(back.ObjectByName("Edit1")->GetProperty("Text").toString(), "张三");
  EXPECT_TRUE(back.ObjectByName("CheckBox1")->GetProperty("Checked").toBool());
  // The index set above was 1 and counts from 0, so the second item must come back as text.
  EXPECT_EQ(back.ObjectByName("ComboBox1")->GetProperty("Text").toString(), "期刊");
  TrpView* ok = back.ObjectByName("Button1");
  EXPECT_EQ(ok->GetProperty("ModalResult").toInt(), 1);
  EXPECT_TRUE(ok->GetProperty("Default").toBool());
  EXPECT_TRUE(back.ObjectByName("Button2")->GetProperty("Cancel").toBool());
  EXPECT_EQ(QRect(ok->Left, ok->Top, ok->Width, ok->Height), QRect(60, 100, 75, 25));
  // The inspector lists a control's own properties, not a text object's frame and fill.
  ok->BuildPropList();
  EXPECT_TRUE(ok->FindPropRec("Caption"));
  EXPECT_FALSE(ok->FindPropRec("FrameTyp"));
  EXPECT_TRUE(ok->IsDialogControl());
}

TEST_F(DialogPageTest, TheLibrarianFillsInTheDialogAndTheReportPrintsTheAnswers) {
  AskingTemplate();
  Script boxes;
  boxes.ExpectModal("Page1", [&](TForm& f) {
    EXPECT_EQ(f.Caption(), "打印条件");
    Activate(&f);
    Click(Control<platform::ui::TEdit>(f, "Edit1"));
    Type("R0017");
    Click(Control<platform::ui::TCheckBox>(f, "CheckBox1"));
    auto* combo = Control<platform::ui::TComboBox>(f, "ComboBox1");
    combo->setFocus();
    // Nothing is chosen at first, so the first press selects 书籍 and the second 期刊.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    // The page's controls are painted where the page puts them.
    QImage shot = Picture(&f, "dialog_page");
    auto* ok = Control<platform::ui::TButton>(f, "Button1");
    EXPECT_EQ(ok->geometry(), QRect(60, 100, 75, 25));
    // A blank area would show a single colour. More than four means that the button's face, edges
    // and caption were really painted.
    EXPECT_GT(Colours(shot, AreaOf(shot, &f, ok)), 4);
    Click(ok);
    return f.ModalResult();
  });
  EXPECT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  EXPECT_EQ(PrintedText(), "R0017|True|期刊");
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DialogPageTest, EnterConfirmsAndEscCancelsTheBuild) {
  AskingTemplate();
  rep.TwoPassBuild = true;  // what was entered still holds in the final pass
  {
    // Each build has its own Script in its own block, so one build's expectations cannot be met by
    // the other's window.
    Script boxes;
    boxes.ExpectModal("Page1", [&](TForm& f) {
      Activate(&f);
      Click(Control<platform::ui::TEdit>(f, "Edit1"));
      Type("R0020");
      Key(Qt::Key_Return);
      return f.ModalResult();
    });
    EXPECT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
    // The untouched check box prints False and the combo box, with nothing chosen, prints an empty
    // text after the last bar.
    EXPECT_EQ(PrintedText(), "R0020|False|");
  }
  {
    Script boxes;
    boxes.ExpectModal("Page1", [&](TForm& f) {
      Activate(&f);
      Click(Control<platform::ui::TEdit>(f, "Edit1"));
      Key(Qt::Key_Escape);
      return f.ModalResult();
    });
    EXPECT_FALSE(engine::BuildReport(rep));
    // The first build left a page, so a count of 0 shows that cancelling also leaves no earlier
    // result behind.
    EXPECT_EQ(rep.PreparedPages().Count(), 0);
  }
  // The template is as it was: the next build asks again with an empty entry.
  EXPECT_EQ(rep.ObjectByName("Edit1")->GetProperty("Text").toString(), "");
}

TEST_F(DialogPageTest, AScriptThatAnswersTheDialogShowsNoWindow) {
  AskingTemplate();
  // The script runs before the window would appear. Setting MODALRESULT answers the dialog, so the
  // build goes on with the values the script gave the controls.
  rep.Pages().PageAt(0)->Script = QStringList{"begin", "  Edit1.Text := '王五';", "  CheckBox1.Checked := 1;", "  MODALRESULT := mrOk", "end"};
  Script boxes;  // any window would fail the test
  EXPECT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  EXPECT_EQ(PrintedText(), "王五|True|");

  // A cancel from the script must stop the build just as Esc in the window does.
  rep.Pages().PageAt(0)->Script = QStringList{"MODALRESULT := mrCancel"};
  EXPECT_FALSE(engine::BuildReport(rep));
  EXPECT_EQ(rep.PreparedPages().Count(), 0);

  // A dialog page with nothing on it asks nothing: only its script runs.
  rep.Pages().PageAt(0)->Clear();
  // The memo's expressions named controls that have just been removed, so it gets plain text
  // before the next build.
  rep.ObjectByName("Memo1")->Memo = QStringList{"标题"};
  EXPECT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  EXPECT_EQ(rep.PreparedPages().Count(), 1);
}

TEST_F(DialogPageTest, TheDesignerDrawsAControlAsItLooks) {
  AskingTemplate();
  TrpView* ok = rep.ObjectByName("Button1");
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  EngineMode = 0;
  {
    // The block ends the painter before the pixels are read.
    QPainter p(&image);
    ok->DrawToCanvas(p);
  }
  // Button face inside the object, the caption's dark pixels, white outside.
  int dark = 0;
  // Dark pixels inside the button stand for its caption. The two checks after the count sample the
  // face near the left edge and the white just outside the right one.
  for (int y = ok->Top; y < ok->Top + ok->Height; ++y)
    for (int x = ok->Left; x < ok->Left + ok->Width; ++x) dark += qGray(image.pixel(x, y)) < 100;
  EXPECT_GT(dark, 10);
  EXPECT_NE(image.pixel(ok->Left + 3, ok->Top + ok->Height / 2), QColor(Qt::white).rgb());
  EXPECT_EQ(image.pixel(ok->Left + ok->Width + 5, ok->Top), QColor(Qt::white).rgb());
}

TEST_F(DialogPageTest, ALookupListOffersTheRowsOfAReportDataSetAndAnswersTheChosenKey) {
  QTemporaryDir dir;
  platform::db::Connection conn;
  platform::db::ConnectionSettings settings;
  settings.file = dir.filePath("database.db");
  ASSERT_TRUE(conn.Open(settings));
  conn.Execute("create table [读者类型] (ID INTEGER, 类型名称 VARCHAR(20))");
  // The keys 7 and 9 differ from the row positions, so an answer by position would not pass for
  // the key.
  conn.Execute("insert into [读者类型] values (7, '教师'), (9, '学生')");
  platform::db::Query query(&conn);
  query.SetSQL("select * from [读者类型] order by ID");
  script::TrpDBDataSet types;
  types.Name = "rpDBDataSet1";
  types.SetDataSet(&query);
  // The report keeps a pointer to this local data set, which is why the list is cleared at the
  // end: rep belongs to the fixture and outlives it.
  rep.DataSets << &types;

  TemplateBuilder b(rep);
  TrpPage& dialog = b.AddPage();
  dialog.PageType = 1;
  dialog.Name = "Page1";
  auto& lookup = b.Add<TrpDBLookupControl>(dialog, QRect(10, 10, 120, 21));
  // The list is tied to the data set by its name. KeyField supplies the answer and ListField the
  // text shown to the librarian.
  lookup.ListSource = "rpDBDataSet1";
  lookup.KeyField = "ID";
  lookup.ListField = "类型名称";
  auto& ok = b.Add<TrpButtonControl>(dialog, QRect(10, 40, 75, 25));
  ok.ModalResult = 1;
  TrpPage& page = b.AddPage();
  b.AddBand(page, ReportTitle, 20, 40);
  b.AddMemo(page, QRect(40, 25, 500, 24), {"[DBLookup1.KeyValue]|[DBLookup1.Text]"});

  Script boxes;
  boxes.ExpectModal("Page1", [&](TForm& f) {
    Activate(&f);
    auto* list = Control<platform::ui::TComboBox>(f, "DBLookup1");
    EXPECT_EQ(list->Items(), (QStringList{"教师", "学生"}));
    list->setFocus();
    Key(Qt::Key_Down);
    // The second press reaches 学生, the second row in ID order, so KeyValue must print 9 and Text
    // the name beside it.
    Key(Qt::Key_Down);
    Click(Control<platform::ui::TButton>(f, "Button1"));
    return f.ModalResult();
  });
  EXPECT_TRUE(engine::BuildReport(rep)) << errors.join("\n").toStdString();
  EXPECT_EQ(PrintedText(), "9|学生");
  rep.DataSets.clear();
}

}  // namespace
