/*
 * Builds the chart editor's dialog in code and moves a chart object's settings into its controls
 * and back. OpenEditor runs the whole cycle: Load fills the controls, exec waits for the user, and
 * Store writes to the object only after acceptance. In between, done holds back an acceptance
 * whose top count is not a whole number, so Store can convert that text without checking it again.
 * The chart object's editor entry and property declarations are defined here too.
 */
#include "report/chart/ChartForm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QVBoxLayout>

#include "report/DesignerSeam.h"
#include "report/EngineState.h"
#include "report/LangStrings.h"
#include "report/chart/ChartView.h"

namespace report {

namespace {
// The language string wins; the UTF-8 fallback is used when the lookup gives an empty text.
QString Text(int id, const char* fallback) {
  QString s = LoadLangString(id);
  return s.isEmpty() ? QString::fromUtf8(fallback) : s;
}
}  // namespace

TrpChartForm::TrpChartForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TrpChartForm"));
  setWindowTitle(QString::fromUtf8("图表"));
  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  Pages->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(Pages);

  Tab1 = new QWidget;
  Tab1->setObjectName(QStringLiteral("Tab1"));
  auto* t1 = new QGridLayout(Tab1);
  // The group makes the checkable tool buttons exclusive, and each button's id is its index, which
  // Store reads back as SeriesKind. Reordering the names therefore changes the meaning of stored
  // values.
  kinds_ = new QButtonGroup(this);
  const char* kindNames[6] = {"线形图", "面积图", "点图", "柱形图", "条形图", "饼图"};
  for (int i = 0; i < 6; ++i) {
    SB[i] = new QToolButton(Tab1);
    SB[i]->setObjectName(QStringLiteral("SB%1").arg(i + 1));
    SB[i]->setText(QString::fromUtf8(kindNames[i]));
    SB[i]->setCheckable(true);
    SB[i]->setAutoRaise(true);
    kinds_->addButton(SB[i], i);
    t1->addWidget(SB[i], 0, i);
  }
  const char* optionNames[6] = {"三维(&3)", "单一序列(&S)", "显示图例(&L)", "显示坐标轴(&A)", "显示标记(&M)",
                                "每点不同颜色(&C)"};
  for (int i = 0; i < 6; ++i) {
    CB[i] = new QCheckBox(QString::fromUtf8(optionNames[i]), Tab1);
    CB[i]->setObjectName(QStringLiteral("CB%1").arg(i + 1));
    // Two boxes a row, each spanning three of the six columns the kind buttons set up: i = 3 lands
    // in row 2, column 3.
    t1->addWidget(CB[i], 1 + i / 2, (i % 2) * 3, 1, 3);
  }
  Pages->addTab(Tab1, QString::fromUtf8("类型和选项"));

  Tab2 = new QWidget;
  Tab2->setObjectName(QStringLiteral("Tab2"));
  auto* t2 = new QFormLayout(Tab2);
  auto edit = [this](const char* name) {
    auto* e = new QLineEdit(Tab2);
    e->setObjectName(QString::fromLatin1(name));
    return e;
  };
  E1 = edit("E1");
  E2 = edit("E2");
  E3 = edit("E3");
  E4 = edit("E4");
  t2->addRow(QString::fromUtf8("标签对象名(&L):"), E1);
  t2->addRow(QString::fromUtf8("数值对象名(&V):"), E2);
  t2->addRow(QString::fromUtf8("只显示最大的几项(&T):"), E3);
  t2->addRow(QString::fromUtf8("其余项的标签(&O):"), E4);
  Pages->addTab(Tab2, QString::fromUtf8("数据"));

  Tab3 = new QWidget;
  Tab3->setObjectName(QStringLiteral("Tab3"));
  auto* t3 = new QVBoxLayout(Tab3);
  styles_ = new QButtonGroup(this);
  const char* styleNames[5] = {"数值", "百分比", "标签", "标签和百分比", "标签和数值"};
  for (int i = 0; i < 5; ++i) {
    RB[i] = new QRadioButton(QString::fromUtf8(styleNames[i]), Tab3);
    RB[i]->setObjectName(QStringLiteral("RB%1").arg(i + 1));
    styles_->addButton(RB[i], i);
    t3->addWidget(RB[i]);
  }
  Pages->addTab(Tab3, QString::fromUtf8("标记"));

  auto* buttons = new QDialogButtonBox(this);
  Button1 = buttons->addButton(Text(55000, "确认"), QDialogButtonBox::AcceptRole);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setDefault(true);
  Button2 = buttons->addButton(Text(55001, "取消"), QDialogButtonBox::RejectRole);
  Button2->setObjectName(QStringLiteral("Button2"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void TrpChartForm::Load(const TrpChartView& view) {
  Pages->setCurrentWidget(Tab1);
  // Clamping keeps an out-of-range value inside the array: a SeriesKind of 7 checks the last
  // button, and Store would then write back 5.
  SB[std::clamp(view.SeriesKind, 0, 5)]->setChecked(true);
  RB[std::clamp(view.MarkStyle, 0, 4)]->setChecked(true);
  const bool flags[6] = {view.Use3D, view.SingleSeries, view.LegendVisible, view.AxesVisible, view.MarksVisible,
                         view.PointColors};
  for (int i = 0; i < 6; ++i) CB[i]->setChecked(flags[i]);
  E1->setText(view.LabelObjectName);
  E2->setText(view.ValueObjectName);
  E3->setText(QString::number(view.TopCount));
  E4->setText(view.OthersLabel);
}

void TrpChartForm::Store(TrpChartView& view) const {
  // checkedId is -1 when no button is checked; max turns that into kind 0.
  view.SeriesKind = std::max(0, kinds_->checkedId());
  view.MarkStyle = std::max(0, styles_->checkedId());
  // The order must match the flags in Load and the captions in the constructor, since only the
  // index ties a box to its field.
  bool* flags[6] = {&view.Use3D, &view.SingleSeries, &view.LegendVisible, &view.AxesVisible, &view.MarksVisible,
                    &view.PointColors};
  for (int i = 0; i < 6; ++i) *flags[i] = CB[i]->isChecked();
  view.LabelObjectName = E1->text();
  view.ValueObjectName = E2->text();
  view.TopCount = E3->text().trimmed().toInt();
  view.OthersLabel = E4->text();
}

// accept and reject both end up here, so the check covers OK and the Enter key, while cancelling
// with a bad count still closes the dialog.
void TrpChartForm::done(int result) {
  if (result == QDialog::Accepted) {
    bool ok = false;
    E3->text().trimmed().toInt(&ok);
    if (!ok) {
      // The count must be a whole number; the dialog stays open on it.
      ShowErrorBox("'" + E3->text() + QStringLiteral("' 不是有效的整数"));
      Pages->setCurrentWidget(Tab2);
      E3->setFocus();
      E3->selectAll();
      // Returning without calling the base keeps exec running, with the faulty text selected for
      // retyping.
      return;
    }
  }
  QDialog::done(result);
}

// Returns 1 when the settings were stored and 2 when the dialog was cancelled, which leaves the
// object untouched.
int TrpChartView::OpenEditor() {
  TrpChartForm form;
  form.Load(*this);
  if (form.exec() != QDialog::Accepted) return 2;
  // Must come before Store, while the object still holds its old settings.
  if (DesignerInstance) DesignerInstance->NotifyBeforeEdit();
  form.Store(*this);
  return 1;
}

const PropDecls& TrpChartView::Declarations() const {
  // Built once, on the first call, and shared by every chart view afterwards.
  static const PropDecls decls = [] {
    PropDecls out = ViewDeclarations();
    PropBuilder<TrpChartView> b{out};
    b.Add("Chart", rppkEditor | rppkSingleObject, nullptr, nullptr).editor = EditorKind::Chart;
    return out;
  }();
  return decls;
}

}  // namespace report
