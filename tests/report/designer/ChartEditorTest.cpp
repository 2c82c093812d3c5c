// The chart object's editor, opened from the designer by a double click or its "Chart" row.
#include <QApplication>
#include <QInputMethodEvent>
#include <QTimer>

#include "DesignerFixture.h"
#include "report/chart/ChartForm.h"
#include "report/chart/ChartView.h"

using namespace report;

namespace {
// Runs `act` on the chart editor once it is up.
void WhenEditorUp(std::function<void(TrpChartForm&)> act) {
  QTimer::singleShot(0, [act] {
    auto* form = dynamic_cast<TrpChartForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    act(*form);
  });
}
}  // namespace

TEST_F(DesignerTest, ChartEditorShowsAndTakesBackTheChartSettings) {
  RegisterChartView();  // undo copies objects by their class
  auto* chart = Add<TrpChartView>(20, 20, 200, 120);
  chart->SeriesKind = skBar;
  chart->MarkStyle = msLabel;
  chart->TopCount = 5;
  chart->LabelObjectName = "Name";
  Open();
  DesignerInstance = form;  // as the engine opens its designer
  QPoint inChart(100, 80);
  Click(inChart);
  ASSERT_GE(form->Inspector()->IndexOf("Chart"), 0);

  // A count that is no number keeps the dialog open with a message; Cancel changes nothing.
  WhenEditorUp([this](TrpChartForm& f) {
    EXPECT_TRUE(f.SB[3]->isChecked());
    EXPECT_TRUE(f.RB[2]->isChecked());
    EXPECT_TRUE(f.CB[0]->isChecked());
    EXPECT_EQ(f.E1->text(), "Name");
    EXPECT_EQ(f.E3->text(), "5");
    QTest::mouseClick(f.SB[5], Qt::LeftButton);
    f.Pages->setCurrentWidget(f.Tab2);
    f.E3->selectAll();
    QTest::keyClicks(f.E3, "x");
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(errors.size(), 1);
    QTest::mouseClick(f.Button2, Qt::LeftButton);
  });
  QTest::mouseDClick(surface(), Qt::LeftButton, {}, inChart);
  EXPECT_EQ(chart->SeriesKind, skBar);
  EXPECT_EQ(chart->TopCount, 5);
  EXPECT_FALSE(rep.Modified);

  // OK takes every field back, as one undo step.
  WhenEditorUp([](TrpChartForm& f) {
    QTest::mouseClick(f.SB[5], Qt::LeftButton);  // pie
    QTest::mouseClick(f.CB[0], Qt::LeftButton, {}, QPoint(6, f.CB[0]->height() / 2));  // no 3D
    f.Pages->setCurrentWidget(f.Tab2);
    f.E2->setFocus();
    QTest::keyClicks(f.E2, "Value");
    f.E3->selectAll();
    QTest::keyClicks(f.E3, "3");
    QInputMethodEvent typed;  // Chinese comes in through the input method
    typed.setCommitString(QString::fromUtf8("其它"));
    QApplication::sendEvent(f.E4, &typed);
    f.Pages->setCurrentWidget(f.Tab3);
    QTest::mouseClick(f.RB[4], Qt::LeftButton, {}, QPoint(6, f.RB[4]->height() / 2));
    QTest::mouseClick(f.Button1, Qt::LeftButton);
  });
  form->Inspector()->setFocus();
  int row = form->Inspector()->IndexOf("Chart");
  QTest::mouseClick(form->Inspector()->PaintBox1, Qt::LeftButton, {}, QPoint(10, row * form->Inspector()->LineHeight + 3));
  QTest::keyClick(form->Inspector()->Edit1, Qt::Key_Return);
  EXPECT_EQ(chart->SeriesKind, skPie);
  EXPECT_FALSE(chart->Use3D);
  EXPECT_EQ(chart->ValueObjectName, "Value");
  EXPECT_EQ(chart->TopCount, 3);
  EXPECT_EQ(chart->OthersLabel, QString::fromUtf8("其它"));
  EXPECT_EQ(chart->MarkStyle, msLabelValue);
  EXPECT_TRUE(rep.Modified);
  form->UndoBClick();
  EXPECT_EQ(static_cast<TrpChartView*>(page().At(0))->SeriesKind, skBar);
  DesignerInstance = nullptr;
}
