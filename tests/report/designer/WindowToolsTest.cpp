// The designer window's commands as a whole: every menu item and tool button, the object menu,
// the tool windows, help and the help tool, and the program's designer component.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolBar>

#include "DesignerFixture.h"
#include "report/designer/DesignerComponent.h"
#include "report/designer/FieldsWindow.h"
#include "report/designer/FlatControls.h"
#include "report/Stream.h"
#include "report/designer/ObjectDialogs.h"
#include "report/LangStrings.h"

using namespace report;
using namespace report::designer;
using namespace platform::ui;

namespace {

// Drops accelerator marks and outer blanks so captions can be compared as read: "剪切(&T)" becomes
// "剪切(T)". The caption is taken by value because remove() changes it in place.
QString Bare(QString caption) { return caption.remove('&').trimmed(); }

// Every item below a menu item, depth first.
void Walk(TMenuItem* item, QList<TMenuItem*>& out) {
  // The starting item itself is not listed, and an item comes before its own children. For a root
  // holding B and C, with D under C, the list is B, C, D.
  for (int i = 0; i < item->Count(); ++i) {
    out << item->Items(i);
    Walk(item->Items(i), out);
  }
}

// The open popup's action with that caption.
QAction* PopupAction(const QString& caption) {
  // The cast gives null both when no popup is open and when the popup is not a menu, so callers
  // can test the result in either case.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return nullptr;
  // A prefix is enough, so "剪切" finds "剪切(T)" without its accelerator. The first match wins.
  for (QAction* a : menu->actions())
    if (Bare(a->text()).startsWith(caption)) return a;
  return nullptr;
}

// Called after an item is triggered, so that PopupAction does not find the old menu when the next
// one is examined. Running the pending events lets the close finish first.
void ClosePopup() {
  if (QWidget* w = QApplication::activePopupWidget()) w->close();
  QCoreApplication::processEvents();
}

}  // namespace

TEST_F(DesignerTest, EveryMenuItemAndToolButtonHasACaptionAndActsOrIsDisabled) {
  // Selected directly, without a click, so that commands which need a selection are enabled and
  // come under the check.
  Add<TrpMemoView>(10, 10, 80, 20)->DesignSelected = true;
  Open();
  form->ShowSelectionAttributes();
  // Fills the object menu for the current selection without showing it. It must run before the
  // walk, which otherwise would not see the items of a text object.
  form->Popup1Popup();
  QList<TMenuItem*> items;
  Walk(form->MainMenu1->Items(), items);
  Walk(form->Popup1->Items(), items);
  // Guards the loop below: with an empty list its checks would pass without testing anything.
  ASSERT_GT(items.size(), 40);
  for (TMenuItem* m : items) {
    if (m->IsLine()) continue;
    EXPECT_FALSE(Bare(m->Caption()).isEmpty()) << m->Name().toStdString() << " has no caption";
    // An item with children only opens its submenu and a disabled one cannot be chosen, so neither
    // needs a handler.
    if (m->Count() == 0 && m->Enabled())
      EXPECT_TRUE(bool(m->OnClick)) << Bare(m->Caption()).toStdString() << " does nothing";
  }
  int buttons = 0;
  for (QToolBar* bar : {form->Panel1, form->Panel2, form->Panel3, form->Panel4, form->Panel5, form->Panel6})
    for (QAction* a : bar->actions()) {
      // The cast is null for separators and for bar widgets of other kinds, such as combo boxes.
      // These are passed over, as are buttons whose action is hidden.
      auto* b = qobject_cast<TSpeedButton*>(bar->widgetForAction(a));
      if (!b || !a->isVisible()) continue;
      ++buttons;
      // Either a caption or a picture will do, but the hint is required in both cases.
      EXPECT_TRUE(!b->Caption().isEmpty() || !b->Glyph().isNull()) << b->Name().toStdString() << " is blank";
      EXPECT_FALSE(b->Hint().isEmpty()) << b->Name().toStdString() << " has no hint";
      if (b->isEnabled()) EXPECT_TRUE(bool(b->OnClick)) << b->Name().toStdString() << " does nothing";
    }
  // As with the menu items, a lower bound on the count shows that the loop really met the buttons.
  EXPECT_GT(buttons, 50);
  // The Edit menu's clipboard and order rows are named.
  EXPECT_EQ(Bare(form->N11->Caption()), "剪切(T)");
  EXPECT_EQ(Bare(form->N32->Caption()), "放在最前面(F)");
}

TEST_F(DesignerTest, ARightPressShowsTheObjectMenuWithTheObjectsOwnItems) {
  auto* memo = Add<TrpMemoView>(10, 10, 80, 20);
  auto* band = AddBand(MasterData, 100, 40);
  Open();
  const QPoint onMemo(30, 15);
  QTest::mouseClick(surface(), Qt::RightButton, {}, onMemo);
  ASSERT_TRUE(memo->DesignSelected);
  QAction* wrap = PopupAction("自动换行");
  ASSERT_TRUE(wrap) << "a text object's menu offers word wrap";
  EXPECT_TRUE(PopupAction("剪切"));
  EXPECT_FALSE(PopupAction("强迫换页"));
  // The starting state is read, not assumed, and the checks compare with it. Converting to bool
  // reduces the masked bit to set or clear, whatever its position.
  const bool before = memo->Flags & mfWordWrap;
  wrap->trigger();
  ClosePopup();
  EXPECT_NE(bool(memo->Flags & mfWordWrap), before);
  EXPECT_TRUE(form->Modified());
  form->UndoBClick();
  // The object is looked up by name after the undo, so the check does not depend on the earlier
  // pointer still being the one in the page.
  EXPECT_EQ(bool(page().ObjectByName(memo->Name)->Flags & mfWordWrap), before) << "the toggle is one undo step";

  // A band's menu has its own items and none of the text object's.
  QTest::mouseClick(surface(), Qt::RightButton, {}, QPoint(300, band->Top + 20));
  ASSERT_TRUE(band->DesignSelected);
  QAction* newPage = PopupAction("强迫换页");
  ASSERT_TRUE(newPage);
  EXPECT_FALSE(PopupAction("自动换行"));
  newPage->trigger();
  ClosePopup();
  EXPECT_TRUE(band->Flags & bfFormNewPage);

  // A text object and a band together: only the seven common items.
  memo = static_cast<TrpMemoView*>(page().ObjectByName(memo->Name));
  memo->DesignSelected = true;
  band->DesignSelected = true;
  // Selecting through the flags and calling the handler directly rebuilds the menu for the mixed
  // selection. The count of 7 shows that items belonging to one kind of object have dropped out.
  form->Popup1Popup();
  EXPECT_EQ(form->Popup1->Items()->Count(), 7);
}

TEST_F(DesignerTest, ToolsToolbarItemsShowAndHideTheToolWindows) {
  Open();
  TMenuItem* standard = nullptr;
  TMenuItem* fields = nullptr;
  // The items are found by their tags, so the test does not depend on captions or on their order
  // in the menu.
  for (TMenuItem* m : form->ToolWindowItems) {
    if (m->Tag() == 1) standard = m;
    if (m->Tag() == 7) fields = m;
  }
  ASSERT_TRUE(standard && fields);
  EXPECT_TRUE(standard->Checked());
  EXPECT_FALSE(fields->Checked());
  // The item works as a switch: the first click hides the standard bar and clears the check mark,
  // the second reverses both.
  standard->Click();
  EXPECT_TRUE(form->Panel2->isHidden());
  EXPECT_FALSE(standard->Checked());
  standard->Click();
  EXPECT_FALSE(form->Panel2->isHidden());
  EXPECT_TRUE(standard->Checked());
  fields->Click();
  EXPECT_TRUE(form->FieldsWindow);
  EXPECT_TRUE(fields->Checked());

  // F11 brings a hidden inspector back.
  form->InspectorDock->hide();
  QTest::keyClick(surface(), Qt::Key_F11);
  EXPECT_FALSE(form->InspectorDock->isHidden());

  // The extra tools: the insert-fields tool on its bar and in Tools > 工具箱.
  ASSERT_TRUE(form->InsertFieldsBtn);
  EXPECT_TRUE(form->MastMenu->Enabled());
  EXPECT_EQ(form->MastMenu->Count(), 1);
}

TEST_F(DesignerTest, HelpOpensTheHelpDocumentOrSaysWhyNot) {
  Open();
  // No help file exists yet, so F1 must lead to a message that names the missing document.
  boxes.Expect(RequestKind::Message, "help.doc", Answer::Button(idOK));
  QTest::keyClick(surface(), Qt::Key_F1);
  EXPECT_EQ(boxes.Pending(), 0);

  // From here on the document exists in the test's home directory, and asking for help must
  // request that it be opened. The request is answered by the handler below, so no outside program
  // starts.
  QFile doc(home.filePath("help.doc"));
  ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
  doc.write("help");
  doc.close();
  boxes.Expect(RequestKind::ShellOpen, [](const Request& r) {
    EXPECT_TRUE(r.target.endsWith("help.doc"));
    return Answer::Accept();
  });
  QTest::mouseClick(form->HelpBtn, Qt::LeftButton);  // the help tool: the next press asks
  EXPECT_TRUE(form->HelpBtn->Down());
  // While the help button is down, a press on another button is taken as a question about it. The
  // press records that button's help context, releases the help button and leaves the tool itself
  // unselected.
  QTest::mouseClick(form->OB2, Qt::LeftButton);
  EXPECT_FALSE(form->HelpBtn->Down());
  EXPECT_EQ(form->LastHelpContext, 430);
  EXPECT_EQ(form->ActiveTool(), -1) << "the press asked for help; it pressed no tool";

  // A press on the help button itself asks nothing.
  form->LastHelpContext = 0;
  form->HelpBtnClick();
  QTest::mouseClick(form->HelpBtn, Qt::LeftButton);
  EXPECT_EQ(form->LastHelpContext, 0);
  EXPECT_FALSE(form->HelpBtn->Down());
}

TEST_F(DesignerTest, TheDesignerComponentTunesTheWindow) {
  TrpDesigner component;
  // Only one component may exist at a time. The refusal must also leave the first one registered,
  // which the next line checks.
  EXPECT_THROW(TrpDesigner second, std::runtime_error);
  EXPECT_EQ(DesignerComponent(), &component);

  // Without asking, a modified template closes unsaved.
  component.CloseQuery = false;
  int shown = 0;
  component.OnShow = [&](QObject*) { ++shown; };
  Open();
  EXPECT_EQ(shown, 1);
  form->SetModified(true);
  form->Close();
  EXPECT_FALSE(form->isVisible());
  form->Free();
  // The fixture's pointer is cleared because the window is gone; the second Open() supplies a new
  // one.
  form = nullptr;

  // The program saves the template itself.
  QStringList saved;
  // The name goes in and may come back changed, and ok tells the window whether the save
  // succeeded. The flag is written as 0 for a plain save and 1 for a save under another name.
  component.OnSaveReport = [&](TrpReport&, QString& name, bool saveAs, bool& ok) {
    saved << QStringLiteral("%1:%2").arg(name).arg(saveAs);
    name = QStringLiteral("库.rpf");
    ok = true;
  };
  rep.FileName = QStringLiteral("标签.rpf");
  Open();
  form->SetModified(true);
  QTest::mouseClick(form->FileBtn3, Qt::LeftButton);
  EXPECT_EQ(saved, QStringList{"标签.rpf:0"});
  EXPECT_FALSE(form->Modified());
  form->N17->Click();
  // The first call already answered with another name, yet the old one arrives here again: a plain
  // save does not adopt the returned name. Only after this second call, made as a save under
  // another name, does DocumentName change.
  EXPECT_EQ(saved.last(), "标签.rpf:1");
  EXPECT_EQ(form->DocumentName, "库.rpf");
}

TEST_F(DesignerTest, OnAPreparedPageUnavailableButtonsHideOrShowDisabled) {
  // Opens the window without the fixture's Open(), passing false to CreateForm. It runs twice,
  // first with no designer component and then with one, since the component decides how
  // unavailable buttons appear.
  auto openPrepared = [this] {
    report::ActiveReport = &rep;
    form = Application::Instance().CreateForm<TrpDesignerForm>(false);
    form->Show();
  };
  // Asks the toolbar's action, because a QToolBar shows and hides an embedded widget through it. A
  // button found on neither bar counts as not shown.
  auto shown = [this](TSpeedButton* b) {
    for (QToolBar* bar : {form->Panel2, form->Panel4})
      for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == b) return a->isVisible();
    return false;
  };
  openPrepared();
  for (TSpeedButton* b : {form->FileBtn1, form->FileBtn2, form->FileBtn4, form->OB3, form->OB5})
    EXPECT_FALSE(shown(b)) << b->Name().toStdString();
  EXPECT_TRUE(shown(form->FileBtn3));
  form->Free();

  TrpDesigner component;
  // Has to be set before the window opens. The same five buttons must then be visible but
  // disabled, where they were hidden without the component.
  component.HideDisabledButtons = false;
  openPrepared();
  for (TSpeedButton* b : {form->FileBtn1, form->FileBtn2, form->FileBtn4, form->OB3, form->OB5}) {
    EXPECT_TRUE(shown(b)) << b->Name().toStdString();
    EXPECT_FALSE(b->isEnabled()) << b->Name().toStdString();
  }
  EXPECT_FALSE(form->N23->Enabled());
}

TEST_F(DesignerTest, TheStatusBoxShowsTheSelectionOrTheRectangleBeingDrawn) {
  Add<TrpMemoView>(40, 40, 80, 20);
  Open();
  ASSERT_TRUE(form->PBox1);
  using Texts = QList<QPair<int, QString>>;
  // The size picture shows only while there is a size to show.
  auto sizePictureShown = [&] {
    const QImage box = form->PBox1->grab().toImage();
    const QColor ground = box.pixelColor(100, box.height() - 1);
    for (int y = 1; y < 16 && y < box.height(); ++y)
      for (int x = 92; x < 107; ++x)
        if (box.pixelColor(x, y) != ground) return true;
    return false;
  };
  Click(QPoint(50, 45));
  EXPECT_EQ(form->StatusBoxTexts(), (Texts{{20, "40;40"}, {110, "80;20"}}));
  EXPECT_TRUE(sizePictureShown());
  Click(QPoint(300, 300));  // nothing selected: the mouse position alone
  ASSERT_EQ(form->StatusBoxTexts().size(), 1);
  EXPECT_EQ(form->StatusBoxTexts()[0].first, 20);
  EXPECT_FALSE(sizePictureShown());
  // With the text tool the insertion rectangle's place and size show as it follows the mouse.
  QTest::mouseClick(form->OB2, Qt::LeftButton);
  QTest::mouseMove(surface(), QPoint(200, 200));
  const QSize size = form->DefaultTextSize();
  // value(1) gives an empty pair when there is no second text, so a missing size fails the
  // comparison instead of reading past the list.
  EXPECT_EQ(form->StatusBoxTexts().value(1), qMakePair(110, QString("%1;%2").arg(size.width()).arg(size.height())));
  EXPECT_TRUE(sizePictureShown());
}

TEST_F(DesignerTest, InMillimetresThePositionTextStaysClearOfTheSizePicture) {
  Add<TrpMemoView>(400, 400, 300, 200);
  Open();
  Click(QPoint(450, 450));
  // A double click on the units panel: pixels, millimetres.
  const QPoint units(20, form->StatusBar1->height() / 2);
  QTest::mouseDClick(form->StatusBar1, Qt::LeftButton, {}, units);
  ASSERT_EQ(form->Units, 1);
  ASSERT_TRUE(form->StatusBoxTexts().value(0).second.contains("; "));  // in millimetres
  // A fixed opaque format makes the exact colour comparisons below independent of what the grab
  // returned.
  const QImage box = form->PBox1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The size picture is drawn in navy; the texts in the window's text colour.
  int left = box.width(), right = -1;
  for (int y = 0; y < box.height(); ++y)
    for (int x = 40; x < box.width(); ++x)
      if (QColor(box.pixel(x, y)) == QColor(0, 0, 0x80)) {
        // The bounds start reversed, at the box width and -1, and close in on the navy pixels. If
        // none is found, right stays at -1 and the assertion below stops the test. The scan starts
        // at x 40, so navy further left is not taken for the size picture.
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GE(right, 0) << "the size picture shows";
  const QColor text = form->PBox1->palette().color(QPalette::WindowText);
  int under = 0;
  for (int y = 0; y < box.height(); ++y)
    for (int x = left; x <= right; ++x) {
      const QColor c(box.pixel(x, y));
      // Adds 1 for a dark, nearly neutral pixel, where the text colour itself is dark. Navy is
      // dark too, with a grey value of about 20, but its blue exceeds its red by 128, so the
      // picture and its bluish edges are not taken for text.
      under += c != QColor(0, 0, 0x80) && qGray(c.rgb()) < 128 && std::abs(c.blue() - c.red()) < 40 && text.value() < 128;
    }
  EXPECT_EQ(under, 0) << "text under the size picture";
}

TEST_F(DesignerTest, MenuItemsShowThePicturesOfTheirToolButtons) {
  Open();
  ASSERT_FALSE(form->FileBtn3->Glyph().isNull()) << "the standard bar's buttons have pictures";
  auto* bar = form->findChild<QMenuBar*>();
  ASSERT_TRUE(bar);
  QMenu* file = nullptr;
  for (QAction* a : bar->actions())
    if (a->menu() && a->text() == LoadLangString(53154)) file = a->menu();
  ASSERT_TRUE(file);
  // Save (N20) beside the blue disk of FileBtn3, disabled as long as nothing changed.
  QAction* save = nullptr;
  // Matched by prefix, so that anything after the caption, such as a shortcut, does not matter.
  for (QAction* a : file->actions())
    if (a->text().startsWith(LoadLangString(53157))) save = a;
  ASSERT_TRUE(save);
  EXPECT_FALSE(save->isEnabled());
  ASSERT_FALSE(save->icon().isNull());
  // pixmap() returns the normal picture by default, so the comparison with the button holds
  // although the item is disabled.
  const QImage shown = save->icon().pixmap(16, 16).toImage();
  const QImage button = form->FileBtn3->Glyph().pixmap(16, 16).toImage();
  EXPECT_EQ(shown, button);
  // Drawn in the menu: the yellow folder of Open (N19) appears in the picture column.
  file->adjustSize();
  const QImage menu = file->grab().toImage();
  int yellow = 0;
  for (int y = 0; y < menu.height(); ++y)
    for (int x = 0; x < 30 && x < menu.width(); ++x) {
      const QColor c = menu.pixelColor(x, y);
      // High red and green with low blue passes as yellow. White and grey fail on blue, and the
      // scan covers just the leftmost 30 pixels, where the pictures are.
      yellow += c.red() > 200 && c.green() > 150 && c.blue() < 100;
    }
  EXPECT_GT(yellow, 10);
  EXPECT_FALSE(form->MenuWidths.isEmpty());
  // The object menu's items take theirs when it opens.
  form->Popup1Popup();
  EXPECT_FALSE(form->N2->property("Bitmap").value<QIcon>().isNull());
}

TEST_F(DesignerTest, TheAboutBoxLinksOpenTheirAddresses) {
  Open();
  QStringList opened;
  boxes.ExpectModal("TrpAboutForm", [&](TForm& f) {
    // Both requests are queued up front, one for each link, and opened collects the targets in the
    // order of the clicks.
    for (int i = 0; i < 2; ++i)
      boxes.Expect(RequestKind::ShellOpen, [&](const Request& r) {
        opened << r.target;
        return Answer::Accept();
      });
    auto& about = static_cast<TrpAboutForm&>(f);
    const QPoint at = about.lbEMail->pos();
    QTest::mousePress(about.lbEMail, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(about.lbEMail->pos(), at + QPoint(1, 1)) << "a pressed link sinks by a pixel";
    // The pressed label has moved by (1, 1), so the spot that was (3, 3) inside it is now (2, 2).
    // The mouse itself has not moved.
    QTest::mouseRelease(about.lbEMail, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(about.lbEMail->pos(), at);
    QTest::mouseClick(about.lbUrl, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(about.lbUrl->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(about.Button1, Qt::LeftButton);
    return about.ModalResult();
  });
  form->N34Click();
  // The handler has finished by the time N34Click() returns. The size is asserted before the
  // entries are read by index.
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[0], "mailto:admin@localhost");
  EXPECT_TRUE(opened[1].startsWith("file:") && opened[1].endsWith("help.doc")) << opened[1].toStdString();
}

TEST_F(DesignerTest, TheFontDialogChangesOnlyWhatWasChangedInIt) {
  auto* a = Add<TrpMemoView>(10, 10, 60, 20);
  auto* b = Add<TrpMemoView>(10, 60, 60, 20);
  a->Font.name = "宋体";
  a->Font.size = 9;
  b->Font.name = "黑体";
  b->Font.size = 14;
  Open();
  Click(QPoint(20, 15));
  Click(QPoint(20, 65), Qt::ShiftModifier);  // b is the current object
  ASSERT_EQ(form->SelectedCount(), 2);
  // The dialog starts from the font of b, the object clicked last. The answer differs from it in
  // the bold style alone, so just that may reach the two objects. Copying the whole font would
  // turn a into 黑体 at 14.
  boxes.Expect(RequestKind::Font, [](const Request& r) {
    EXPECT_EQ(r.font.family(), "黑体");
    Answer answer = Answer::Accept();
    answer.font = r.font;
    answer.font.setBold(true);  // only the style changes
    return answer;
  });
  // The double click goes to the line edit when the combo box has one, since that child widget
  // covers the text area, and otherwise to the box itself.
  QTest::mouseDClick(form->C2->lineEdit() ? static_cast<QWidget*>(form->C2->lineEdit()) : form->C2, Qt::LeftButton);
  EXPECT_EQ(a->Font.name, "宋体");
  EXPECT_EQ(a->Font.size, 9);
  EXPECT_TRUE(a->Font.style & report::fsBold);
  EXPECT_EQ(b->Font.name, "黑体");
  EXPECT_EQ(b->Font.size, 14);
  EXPECT_TRUE(b->Font.style & report::fsBold);
}
