// The query window typed into through the desktop's input method (ibus with pinyin, keys and
// clicks through the X server): a condition added while the condition text composes, and the
// value box's selected text shown while a composition runs over it.
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <cstdlib>

#include "editors/Editors.h"
#include "queries/QueryBuilder.h"
#include "shell/lists/LibraryFixture.h"
#include "support/Drive.h"
#include "support/InputMethod.h"
#include "support/XInput.h"

using namespace platform::ui;
using queries::TfrmFindTy;
namespace ime = testing_support::ime;
namespace xinput = testing_support::xinput;

namespace {

class FindTyImeTest : public LibraryTest {
 protected:
  TfrmFindTy* Open() {
    builder = Application::Instance().CreateForm<TfrmFindTy>(&connection);
    builder->TableList = QStringLiteral("书籍资料");
    builder->Show();
    test_support::Activate(builder);
    return builder;
  }
  // Column, comparison and value of a text condition as the librarian enters them.
  void EnterCondition(const QString& value) {
    test_support::Pick(builder->ComboBox1, QStringLiteral("书籍名称"));
    test_support::Pick(builder->ComboBox2, QStringLiteral("="));
    test_support::Fill(builder->xeEdit1, value);
  }
  static void ClickOn(QWidget* w, QPoint at) { xinput::Click(w->mapToGlobal(at)); }

  TfrmFindTy* builder = nullptr;
};

// The columns of `image` holding a pixel that `is` says yes to, from the left.
template <class Test>
QList<int> Columns(const QImage& image, Test is) {
  QList<int> out;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (is(image.pixelColor(x, y))) {
        out << x;
        break;
      }
  return out;
}

bool Near(const QColor& a, const QColor& b, int by) {
  return std::abs(a.red() - b.red()) <= by && std::abs(a.green() - b.green()) <= by && std::abs(a.blue() - b.blue()) <= by;
}

}  // namespace

// ＋添加条件 clicked while the condition text shows a composition: the program's new text is the
// conditions alone, the composition withdrawn (none of it lands at the caret of the new text,
// also once the focus moves on to 查询字段), and 确定 takes the condition.
TEST_F(FindTyImeTest, AConditionAddedWhileTheConditionTextComposesWithdrawsTheComposition) {
  if (!ime::Running()) GTEST_SKIP() << "no input method (run as the _ime test)";
  AddBooks({{"B1", "国"}, {"B2", "红"}});
  ASSERT_TRUE(ime::Activate(Open()));
  EnterCondition(QStringLiteral("国"));
  test_support::Pick(builder->ComboBox4, QStringLiteral("或者"));
  ClickOn(builder->SpeedButton1, builder->SpeedButton1->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return builder->ListView1->Count() == 1; }));
  EnterCondition(QStringLiteral("红"));

  // Into the condition text, after its end, and composing there.
  ClickOn(builder->Memo1, QPoint(builder->Memo1->width() - 20, builder->Memo1->height() - 12));
  ASSERT_TRUE(QTest::qWaitFor([&] { return builder->Memo1->hasFocus() && QGuiApplication::mouseButtons() == Qt::NoButton; }));
  ime::Watch watch;
  ASSERT_TRUE(ime::Compose(watch, "yue")) << "the input method showed no composition";

  ClickOn(builder->SpeedButton1, builder->SpeedButton1->rect().center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return builder->ListView1->Count() == 2; }));
  const QString conditions = QStringLiteral("书籍名称='国' or 书籍名称='红'");
  EXPECT_EQ(builder->Memo1->Text().toStdString(), conditions.toStdString());
  EXPECT_EQ(test_support::FocusName(), "ComboBox1");
  // The focus moving on commits nothing: the input method holds no composition.
  QApplication::processEvents();
  EXPECT_TRUE(watch.Commits().isEmpty()) << watch.Commits().join(QString()).toStdString();
  EXPECT_EQ(builder->Memo1->Text().toStdString(), conditions.toStdString());

  ClickOn(builder->SpeedButton5, builder->SpeedButton5->rect().center());  // 确定
  ASSERT_TRUE(QTest::qWaitFor([&] { return builder->Confirmed; }));
  EXPECT_EQ(builder->WhereText, conditions);
  EXPECT_EQ(Values("select [书籍编号] from [书籍资料] where " + builder->WhereText + " order by 1"),
            (QStringList{"B1", "B2"}));
}

// In the value box, 山 of 红山 selected and a composition started over it: 山 is still drawn
// selected, over the whole of its glyph and none of 红's.
TEST_F(FindTyImeTest, TheKeptSelectionIsDrawnOverItsOwnCharacterWhileComposing) {
  if (!ime::Running()) GTEST_SKIP() << "no input method (run as the _ime test)";
  ASSERT_TRUE(ime::Activate(Open()));
  EnterCondition(QString::fromUtf8("红山"));
  QLineEdit* box = builder->xeEdit1->Window();
  ASSERT_TRUE(box->hasFocus());
  const QColor base = box->palette().color(QPalette::Base), mark = box->palette().color(QPalette::Highlight);

  // The glyphs as drawn with nothing selected, the caret at the start: the last run of inked
  // columns is 山, the run before it the right part of 红.
  xinput::Tap("Home");
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->cursorPosition() == 0 && !box->hasSelectedText(); }));
  const QList<int> ink = Columns(box->grab().toImage(), [&](const QColor& c) { return !Near(c, base, 60); });
  ASSERT_FALSE(ink.isEmpty());
  qsizetype first = ink.size() - 1;
  while (first > 0 && ink[first - 1] == ink[first] - 1) --first;
  ASSERT_GT(first, 0) << "no second glyph";
  const int shanLeft = ink[first], shanRight = ink.last(), hongRight = ink[first - 1];

  xinput::Tap("End");
  xinput::Tap("Left", Qt::ShiftModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->selectedText() == QString::fromUtf8("山"); }));
  ime::Watch watch;
  ASSERT_TRUE(ime::Compose(watch, "yue")) << "the input method showed no composition";
  const auto mix = [](int b, int m) { return (b * (255 - 110) + m * 110) / 255; };
  const QColor shade(mix(base.red(), mark.red()), mix(base.green(), mark.green()), mix(base.blue(), mark.blue()));
  const QList<int> shaded = Columns(box->grab().toImage(), [&](const QColor& c) { return Near(c, shade, 3); });
  ASSERT_FALSE(shaded.isEmpty()) << "the kept selection is not shown";
  EXPECT_GT(shaded.first(), hongRight) << "drawn over 红";
  EXPECT_LE(shaded.first(), shanLeft);
  EXPECT_GE(shaded.last(), shanRight) << "山 drawn selected only up to column " << shaded.last() << " of " << shanRight;
  ASSERT_TRUE(ime::Withdraw(watch));
  EXPECT_EQ(box->text(), QString::fromUtf8("红山"));
}
