/*
 * Shows database rows as printed labels in an embedded preview. Showing all, picking a tree class
 * or running an advanced query each ends in OpenList, which reopens the one shared query and then
 * runs the chosen template over it. Changing the template runs the report again over the rows
 * already selected. Printing rebuilds the pages from that same report, so a template must have
 * been loaded by an earlier preview.
 */
#include "queries/labels/LabelListForm.h"

#include <QFile>
#include <QHBoxLayout>

#include "catalogue/ClassTree.h"
#include "platform/base/ProgramDir.h"
#include "platform/ui/Application.h"
#include "platform/ui/Build.h"
#include "queries/QueryBuilder.h"
#include "report/engine/ReportBuild.h"
#include "report/preview/Preview.h"
#include "shell/SkinEngine.h"
#include "shell/report/ReportPreview.h"

namespace queries::labels {

using namespace platform::ui;

// Labels keeps the address of ADOQuery1, so the query has to be declared before it in the class:
// it is then built first and destroyed last.
TLabelListForm::TLabelListForm(platform::db::Connection* connection, const QString& table,
                               const QString& numberColumn, const QString& rootCaption,
                               std::initializer_list<Choice> choices, bool readerPhotos)
    : ADOQuery1(connection),
      Labels(&ADOQuery1, readerPhotos, this),
      table_(table),
      numberColumn_(numberColumn),
      rootCaption_(rootCaption) {
  SetClientWidth(900);
  SetClientHeight(600);
  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alTop);
  // Choices sit two to a row from top 38, each 18 high: five take three rows and end at 38 + 3 *
  // 18 = 92, while one or two end at 56.
  Panel1->SetHeight(choices.size() > 2 ? 92 : 70);
  ControlRow<TSpeedButton> bar{Panel1, 6, 4, 76, 28, 80};
  SpeedButton19 = bar("SpeedButton19", QStringLiteral("高级查询"));
  SpeedButton20 = bar("SpeedButton20", QStringLiteral("显示全部"));
  SpeedButton23 = bar("SpeedButton23", QStringLiteral("开始打印"));
  SpeedButton25 = bar("SpeedButton25", QStringLiteral("退出操作"));
  for (TSpeedButton* b : {SpeedButton19, SpeedButton20, SpeedButton23, SpeedButton25}) b->SetFlat(true);
  int i = 0;
  for (const Choice& c : choices) {
    auto* r = new TRadioButton(Panel1, QString::fromUtf8(c.caption));
    r->SetName(QString::fromLatin1(c.name));
    // Two choices a row under the buttons.
    r->SetBounds(6 + (i % 2) * 300, 38 + (i / 2) * 18, 296, 18);
    r->SetChecked(i == 0);
    r->OnClick = [this](TObject*) { Button1Click(); };
    r->SetVisible(choices.size() > 1);  // one template: nothing to choose
    RadioButtons << r;
    // Filled in step with RadioButtons, since ChosenTemplate uses one index for both lists.
    templates_ << QString::fromLatin1(c.templateFile);
    ++i;
  }
  // Without a root caption TreeView1 stays null, which FormShow and TreeView1Click check for.
  if (!rootCaption_.isEmpty()) {
    TreeView1 = new TTreeView(this);
    TreeView1->SetName(QStringLiteral("TreeView1"));
    TreeView1->SetAlign(alLeft);
    TreeView1->SetWidth(200);
    TreeView1->SetReadOnly(true);
    TreeView1->OnClick = [this](TObject*) { TreeView1Click(); };
  }
  auto* client = new TPanel(this);
  client->SetAlign(alClient);
  client->SetBevelOuter(bvLowered);
  auto* layout = new QHBoxLayout(client);
  layout->setContentsMargins(1, 1, 1, 1);
  rpPreview1 = new report::TrpPreview(client);
  rpPreview1->setObjectName(QStringLiteral("rpPreview1"));
  layout->addWidget(rpPreview1);
  shown_ = &Labels.rpReport1;
  shell::report::AttachPreviewCommands(*rpPreview1, shown_);
  Button1 = new TButton(this, QStringLiteral("Button1"));
  Button1->SetName(QStringLiteral("Button1"));
  Button1->SetVisible(false);
  Button1->OnClick = [this](TObject*) { Button1Click(); };

  SpeedButton19->OnClick = [this](TObject*) { SpeedButton19Click(); };
  SpeedButton20->OnClick = [this](TObject*) { SpeedButton20Click(); };
  SpeedButton23->OnClick = [this](TObject*) { SpeedButton23Click(); };
  SpeedButton25->OnClick = [this](TObject*) { Close(); };
}

// The preview is a child widget and outlives the members, Labels among them; detaching here keeps
// it from holding a report that is already destroyed.
TLabelListForm::~TLabelListForm() { rpPreview1->DetachReport(); }

void TLabelListForm::FormShow() {
  if (TreeView1) {
    // A fresh install has no cache yet: the tree is built from the table and cached.
    catalogue::LoadOrBuildTree(*ADOQuery1.GetConnection(), QString::fromUtf8(catalogue::kBookTreeTable),
                               QString::fromUtf8(catalogue::kBookTreeCache), TreeView1);
  }
  rpPreview1->ZoomPageWidth();
  // Each showing starts again from the full list, whatever was selected before.
  SpeedButton20Click();
}

void TLabelListForm::OpenList(const QString& sql, const QVariantList& params) {
  platform::db::OpenSql(ADOQuery1, sql, params);
  Button1Click();
}

void TLabelListForm::SpeedButton20Click() {
  OpenList("select * from [" + table_ + "] order by [" + numberColumn_ + "]");
}

void TLabelListForm::TreeView1Click() {
  if (!TreeView1) return;
  TTreeNode* node = TreeView1->Selected();
  if (!node) return;
  // The root is recognised by its text alone and carries no class code, so it must not reach the
  // filter below.
  if (node->Text() == rootCaption_) {
    SpeedButton20Click();
    return;
  }
  // The class code before the "*"; the code is bound, never spliced into the statement.
  const QString code = node->Text().section(u'*', 0, 0);
  // Compares as many leading characters as the code has, so subclasses are included: "TP3" gives
  // left(...,3)=? and also finds a book classed TP312.
  OpenList("select * from [" + table_ + "] where left([中图分类]," + QString::number(code.size()) + ")=?",
           {code});
}

void TLabelListForm::SpeedButton19Click() {
  queries::AskWhereAndOpen(frmFindTy_, ADOQuery1.GetConnection(), table_, shell::SkinForm,
                           [this](const QString& sql) { OpenList(sql); });
}

QString TLabelListForm::ChosenTemplate() const {
  for (int i = 0; i < RadioButtons.size(); ++i)
    if (RadioButtons[i]->Checked()) return templates_[i];
  // With no button checked the first template is used, or an empty name if there are none.
  return templates_.value(0);
}

QString TLabelListForm::ChosenTitle() const {
  // The choice's caption names what is printed: "预览书籍条形码" prints 书籍条形码.
  for (TRadioButton* r : RadioButtons) {
    if (!r->Checked()) continue;
    QString title = r->Caption();
    if (title.startsWith(QStringLiteral("预览"))) title.remove(0, 2);
    return title;
  }
  return Caption();
}

void TLabelListForm::Button1Click() {
  Labels.rpReport1.Preview = rpPreview1;
  // On failure the title stays unchanged and no report is run.
  if (!Labels.OpenTemplate(ChosenTemplate())) return;
  // The job and a proposed PDF file are named for the labels chosen now, not the ones before.
  Labels.rpReport1.Title = ChosenTitle();
  report::engine::RunAndPreview(Labels.rpReport1);
}

void TLabelListForm::SpeedButton23Click() {
  // The labels are built again for the print; a build that makes none (its dialog page cancelled,
  // an error said) leaves the preview the labels it showed.
  report::TrpReport& rep = Labels.rpReport1;
  // The preview lets go of the report while its pages are rebuilt, and is attached again whether
  // or not that succeeds.
  rpPreview1->DetachReport();
  const bool built = report::engine::RebuildShownPages(rep) && !rep.TerminateRequested;
  rpPreview1->AttachReport(rep);
  if (built) report::engine::PrintWithDialog(rep);
}

}  // namespace queries::labels
