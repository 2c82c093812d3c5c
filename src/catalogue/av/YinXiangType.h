#pragma once
// The audio-visual type tree 音像制品类型: its editor, which is also the type picker of the item
// form, and the editor's code/name dialog.
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace catalogue::av {

inline const char* const kAvTreeTable = "音像制品类型";
inline const char* const kAvTreeCache = "excel/treeyx.txt";

class TfrmAddYxType : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmAddYxType();
  ~TfrmAddYxType() override;
  void FormShow() override;
  void BitBtn1Click();
  void BitBtn2Click();

  bool Confirmed = false;
  platform::ui::TGroupBox* GroupBox1;
  platform::ui::TEdit* Edit1;  // 分类号
  platform::ui::TEdit* Edit2;  // 分类名
  platform::ui::TBitBtn *BitBtn1, *BitBtn2;
};

// "音像制品、电子出版物分类"; closing it rewrites excel/treeyx.txt. As a picker the caller reads
// Confirmed and TreeView1's selected node.
class TfrmYinXiangType : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmYinXiangType(platform::db::Connection* connection);
  ~TfrmYinXiangType() override;
  void FormShow() override;
  void FormClose(platform::ui::TCloseAction& Action) override;

  void showtw();
  void AddClass(int ID, platform::ui::TTreeNode* node);
  void AddDataToDB(platform::ui::TTreeNode* node, platform::ui::TTreeNode* parent);
  void Button2Click();  // sibling
  void Button3Click();  // child
  void Button4Click();  // change
  void Button5Click();  // delete
  void Button1Click();  // choose
  void Button6Click();  // close

  bool Confirmed = false;
  platform::ui::TTreeView* TreeView1;
  platform::ui::TButton *Button2, *Button3, *Button4, *Button5, *Button6, *Button1;
  platform::db::Query ADOQuery1;

 private:
  void AddNode(bool child, const QString& caption);
};

extern TfrmAddYxType* frmAddYxType;
extern TfrmYinXiangType* frmYinXiangType;

}  // namespace catalogue::av
