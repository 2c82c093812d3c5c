#pragma once
// The shared layout of the label windows over 书籍资料, 期刊资料 and 读者资料: tool buttons and
// template choices on top, the class tree on the left (books and periodicals), the labels of the
// selected rows in the embedded preview, and printing.
#include <memory>

#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "queries/labels/LabelReport.h"

namespace report {
class TrpPreview;
}
namespace queries {
class TfrmFindTy;
}

namespace queries::labels {

class TLabelListForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  struct Choice {
    const char* name;
    const char* caption;
    const char* templateFile;
  };
  // table: 书籍资料 ...; numberColumn orders the full list; rootCaption: the tree's "all" node,
  // empty for no tree.
  TLabelListForm(platform::db::Connection* connection, const QString& table, const QString& numberColumn,
                 const QString& rootCaption, std::initializer_list<Choice> choices, bool readerPhotos);
  ~TLabelListForm() override;

  void FormShow() override;
  void SpeedButton19Click();  // 高级查询
  void SpeedButton20Click();  // 显示全部
  void SpeedButton23Click();  // 开始打印
  void TreeView1Click();
  void Button1Click();        // loads the chosen template and previews the labels
  QString ChosenTemplate() const;
  // What the chosen labels are called (the job's and a PDF file's name).
  QString ChosenTitle() const;

  platform::ui::TPanel* Panel1;
  platform::ui::TSpeedButton* SpeedButton19;
  platform::ui::TSpeedButton* SpeedButton20;
  platform::ui::TSpeedButton* SpeedButton23;
  platform::ui::TSpeedButton* SpeedButton25;
  QList<platform::ui::TRadioButton*> RadioButtons;
  platform::ui::TTreeView* TreeView1 = nullptr;
  report::TrpPreview* rpPreview1;
  platform::ui::TButton* Button1;
  platform::db::Query ADOQuery1;
  LabelReport Labels;

 private:
  void OpenList(const QString& sql, const QVariantList& params = {});

  QString table_, numberColumn_, rootCaption_;
  QStringList templates_;
  queries::TfrmFindTy* frmFindTy_ = nullptr;
  report::TrpReport* shown_ = nullptr;
};

}  // namespace queries::labels
