#pragma once
// The periodicals list "期刊资料管理": pages of 期刊资料 filtered by the class tree, a quick search
// or the query builder, with totals, the current issue's cover, borrowers and history, and the
// add, edit, delete, marking, print and export commands.
#include <QString>
#include <functional>

#include "catalogue/ListWindow.h"

namespace catalogue::periodicals {

// Prints (design = false) or designs the periodical label template report/qikanCode.rpf over
// the list's query; supplied by the label subsystem. Without it 打印条码 and 条码设计 stay disabled.
using PeriodicalLabelHook = std::function<void(platform::db::Query& list, bool design)>;
void SetPeriodicalLabelHook(PeriodicalLabelHook hook);

class TfrmqiKan : public ListWindow {
  Q_OBJECT
 public:
  explicit TfrmqiKan(platform::db::Connection* connection);
  ~TfrmqiKan() override;

  void FormShow() override;
  void elseFind(const QString& filter, const QString& start) override;
  void TreeView1Click() override;
  void SpeedButton1Click() override;   // search
  void SpeedButton14Click() override;  // add
  void SpeedButton15Click() override;  // edit
  void SpeedButton16Click() override;  // delete one
  void SpeedButton17Click() override;  // delete marked
  void SpeedButton13Click() override;  // column chooser
  void SpeedButton23Click() override;  // grid print
  void SpeedButton21Click();  // labels of the rows shown
  void SpeedButton22Click();  // design the label template
  void N8Click() override;   // only the marked rows
  void N14Click() override;  // pinyin of every title
  void SpeedButton2Click() override;  // contents of every issue
  void N3Click();  // add contents to the current issue
  void N4Click();  // contents of the current issue
  void DataSource1DataChange() override;

  platform::ui::TMenuItem *N3, *N4;

 private:
  void BuildLayout();
};

extern TfrmqiKan* frmqiKan;

// The new-record set-up of the main menu's 新增期刊: the list query holds one appended row.
void PrepareNewPeriodical(TfrmqiKan& list);

}  // namespace catalogue::periodicals
