// The text menu of every text box of every window the main menu reaches, opened by a right click
// from the X server and its commands clicked as a user clicks them: Cut, Paste and Delete act on
// the selection the user made with the keys, or at the caret, never on the whole text (a box that
// selects its text on entry gets the focus back from the menu, which is no entry).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStyleHints>
#include <QTest>
#include <QTextEdit>
#include <cstdio>

#include "WindowWalk.h"
#include "stringgrid/controls/PSGEdit.h"
#include "stringgrid/controls/PsgSpin.h"
#include "stringgrid/controls/PsgUniEdit.h"

using namespace platform::ui;
using namespace window_walk;

namespace {

QString SelectedText(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->selectedText();
  if (auto* text = qobject_cast<QTextEdit*>(box)) return text->textCursor().selectedText();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->textCursor().selectedText();
  return {};
}

// Types two characters over the box's text as a user types them: letters, else digits; none for
// a box that takes neither as they are (a date, a box that changes their case).
QString TypeOver(QWidget* box) {
  for (const QString& text : {QStringLiteral("ab"), QStringLiteral("12")}) {
    SelectAll(box);
    xinput::Type(text);
    // Every key read before the box is judged: keys still on their way (a slow machine) would be
    // taken for a refusal, and would land on the next try.
    EXPECT_TRUE(xinput::ReadUpTo(box->window()->winId())) << "the keys never reached the program";
    const bool taken = QTest::qWaitFor([&] { return TextOf(box) == text; }, 1000);
    // A list the typing dropped down closes.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (taken) return text;
  }
  return {};
}

enum class Chosen { Done, Disabled, NoTextMenu, NoMenu };

// A command of a text menu by its caption, without its key and shortcut: the editor's own menu
// and the toolkit's (in Chinese) name them differently.
bool Names(const QAction* action, const char* command) {
  static const QMap<QString, QStringList> captions = {
      {"cut", {"Cut", QString::fromUtf8("剪切")}},
      {"paste", {"Paste", QString::fromUtf8("粘贴")}},
      {"delete", {"Delete", QString::fromUtf8("删除")}},
  };
  QString caption = action->text().section(u'\t', 0, 0);
  caption.remove(QRegularExpression(QStringLiteral("\\(&.\\)$"))).remove(u'&');
  return captions.value(QLatin1String(command)).contains(caption);
}

// A right click about the middle of the box, then a click on `command` ("cut", "paste",
// "delete") in the menu that opened. Two right clicks in a row land apart: at one place they
// would make a double click.
Chosen Choose(QWidget* box, const char* command) {
  static int clicks = 0;
  const int aside = (QGuiApplication::styleHints()->mouseDoubleClickDistance() + 2) * (++clicks % 2 ? 1 : -1);
  xinput::Click(box->mapToGlobal(box->rect().center() + QPoint(aside, 0)), Qt::RightButton);
  QMenu* menu = nullptr;
  if (!QTest::qWaitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible() && QGuiApplication::mouseButtons() == Qt::NoButton;
      }))
    return Chosen::NoMenu;
  QAction* chosen = nullptr;
  for (QAction* a : menu->actions())
    if (Names(a, command)) chosen = a;
  const Chosen refused = !chosen ? Chosen::NoTextMenu : Chosen::Disabled;
  if (!chosen || !chosen->isEnabled()) {
    menu->close();
    return refused;
  }
  // The toolkit's menu goes once closed.
  const QPointer<QMenu> shown(menu);
  xinput::Click(menu->mapToGlobal(menu->actionGeometry(chosen).center()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown || !shown->isVisible(); })) << "the menu stayed open";
  return Chosen::Done;
}

// The second character selected with the keys, from the end.
bool SelectLast(QWidget* box, const QString& text) {
  xinput::Tap("End");
  xinput::Tap("Left", Qt::ShiftModifier);
  return QTest::qWaitFor([&] { return SelectedText(box) == text.mid(1); });
}

class ContextMenuWalkTest : public WindowWalk {
 protected:
  void WalkBoxes(QWidget* window, const QString& title) override {
    QStringList names;
    for (QWidget* box : TextBoxes(window)) {
      if (!box->isVisible() || (!window->isActiveWindow() && !ime::Activate(window))) continue;
      SCOPED_TRACE((title + " / " + Describe(box)).toStdString());
      if (!Focus(box) || TextBoxReadOnly(box)) continue;
      // Only a box inside the window is there to click (a maximised window stays small on a
      // display without a window manager).
      if (!window->rect().contains(box->mapTo(window, box->rect().center()))) {
        names << Describe(box) + " (outside the window)";
        continue;
      }
      const QString text = TypeOver(box);
      if (text.isEmpty()) continue;
      const QString kept = text.left(1), taken = text.mid(1);
      ASSERT_TRUE(SelectLast(box, text)) << "Shift+Left selected " << SelectedText(box).toStdString();

      // Cut, or Delete where the box hides its text and offers no Cut.
      const Chosen cut = Choose(box, "cut");
      if (cut == Chosen::NoMenu || cut == Chosen::NoTextMenu) {
        names << Describe(box) + (cut == Chosen::NoMenu ? " (no menu)" : " (a menu of its own)");
        continue;
      }
      names << Describe(box);
      if (cut == Chosen::Disabled) ASSERT_EQ(Choose(box, "delete"), Chosen::Done);
      EXPECT_TRUE(QTest::qWaitFor([&] { return TextOf(box) == kept; })) << "cut: " << TextOf(box).toStdString();
      if (cut == Chosen::Done) EXPECT_EQ(QApplication::clipboard()->text().toStdString(), taken.toStdString());

      // The first character alone, the caret after it: Paste goes in there.
      SelectAll(box);
      xinput::Type(kept);
      ASSERT_TRUE(QTest::qWaitFor([&] { return TextOf(box) == kept; })) << TextOf(box).toStdString();
      QApplication::clipboard()->setText(taken);
      EXPECT_EQ(Choose(box, "paste"), Chosen::Done);
      EXPECT_TRUE(QTest::qWaitFor([&] { return TextOf(box) == text; })) << "paste: " << TextOf(box).toStdString();

      ASSERT_TRUE(SelectLast(box, text)) << "Shift+Left selected " << SelectedText(box).toStdString();
      EXPECT_EQ(Choose(box, "delete"), Chosen::Done);
      EXPECT_TRUE(QTest::qWaitFor([&] { return TextOf(box) == kept; })) << "delete: " << TextOf(box).toStdString();
    }
    found_ << title + ": " + (names.isEmpty() ? QStringLiteral("-") : names.join(", "));
  }
};

class ContextMenuMenuWalkTest : public ContextMenuWalkTest, public ::testing::WithParamInterface<int> {};

TEST_P(ContextMenuMenuWalkTest, EveryTextBoxsMenuActsOnTheSelectionTheUserMade) {
  if (!xinput::Available()) GTEST_SKIP() << "no X server (run as the _x11 test)";
  WalkMenuSlice(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Slices, ContextMenuMenuWalkTest, ::testing::Range(0, kWalkSlices));

// The boxes of the string grid's family, which select their text on entry or put the caret at
// its end, on a form of our own.
TEST_F(ContextMenuWalkTest, EveryWideControlOfAProbeForm) {
  if (!xinput::Available()) GTEST_SKIP() << "no X server (run as the _x11 test)";
  WalkResponder responder;
  responder_ = &responder;
  auto* form = Application::Instance().CreateForm<TForm>();
  form->SetCaption(QStringLiteral("probe"));
  form->SetClientWidth(320);
  form->SetClientHeight(160);
  int y = 0;
  const auto place = [&](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(0, y, 300, 24);
    y += 28;
  };
  place(new stringgrid::TPsgUniEdit(form->Client()), "TPsgUniEdit");
  place(new stringgrid::TPsgEditBtn(form->Client()), "TPsgEditBtn");
  place(new stringgrid::TPsgUniEditBtn(form->Client()), "TPsgUniEditBtn");
  place(new stringgrid::TPsgSpinEdit(form->Client()), "TPsgSpinEdit");
  form->Show();
  Walk(form, form->Caption());
  std::fprintf(stderr, "walked:\n  %s\n", qPrintable(found_.join("\n  ")));
  EXPECT_EQ(found_.join("\n").toStdString(), "probe: TPsgUniEdit, TPsgEditBtn, TPsgUniEditBtn, TPsgSpinEdit");
  form->Close();
}

}  // namespace
