// The tool rows of every window the main menu reaches, found by walking the windows: a button or
// separator a window hides gives its room to the places after it, in every mode a window opens in
// (期刊注销管理 hides 批量删除, the query modes their changing buttons).
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>

#include "MainMenu.h"
#include "platform/ui/Controls.h"
#include "support/ProgramFolder.h"

namespace {

using namespace platform::ui;

class Answers : public main_menu::Responder {
 protected:
  Answer Message(const Request& r) override {
    if (r.buttons & mbNo) return Answer::Button(idNo);
    if (r.buttons & mbCancel) return Answer::Button(idCancel);
    return Answer::Button(idOK);
  }
};

// A panel holding tool buttons and separator lines only, three buttons at least: a tool row,
// however the window made it.
QList<QWidget*> ToolRowPlaces(QWidget* panel) {
  const QList<QWidget*> places = panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  int buttons = 0;
  for (QWidget* w : places) {
    if (qobject_cast<TSpeedButton*>(w)) ++buttons;
    else if (!dynamic_cast<TBevel*>(w)) return {};
  }
  return buttons >= 3 ? places : QList<QWidget*>();
}

class ToolRowTest : public main_menu::ProgramTest {
 protected:
  // Every tool row of the window: its shown places, left to right, stand 4 pixels apart at most.
  void Visit(TForm& form) {
    for (auto* panel : form.findChildren<TPanel*>()) {
      QList<QWidget*> places = ToolRowPlaces(panel);
      if (places.isEmpty()) continue;
      const QString where = form.Caption() + " / " + panel->objectName();
      const bool hides = std::any_of(places.begin(), places.end(), [](QWidget* w) { return w->isHidden(); });
      rows << where + (hides ? " (hides a place)" : "");
      if (hides) hiding << form.Caption();
      places.removeIf([](QWidget* w) { return w->isHidden(); });
      std::sort(places.begin(), places.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
      int end = 4;
      for (QWidget* w : places) {
        const int gap = w->x() - end;
        if (gap < 0 || gap > 4)
          faults << QStringLiteral("%1: %2 pixels before %3 (%4)")
                        .arg(where).arg(gap).arg(w->objectName(), qobject_cast<TSpeedButton*>(w) ? qobject_cast<TSpeedButton*>(w)->text() : QStringLiteral("separator"));
        end = w->x() + w->width();
      }
    }
  }

  testing_support::ProgramFolder folder;
  Answers answers;
  QStringList rows, hiding, faults;
};

TEST_F(ToolRowTest, NoToolRowLeavesAGapWhereAButtonIsHidden) {
  main_menu::StartProgram();
  main_menu::Login();
  answers.onWindow = [this](TForm& form) { Visit(form); };
  main_menu::OpenEveryWindow([this](TForm& form) { Visit(form); });
  std::fprintf(stderr, "tool rows:\n  %s\n", qPrintable(rows.join("\n  ")));
  EXPECT_TRUE(hiding.contains(QStringLiteral("期刊注销管理"))) << hiding.join(", ").toStdString();
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

}  // namespace
