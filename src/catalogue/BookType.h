#pragma once
// The book classification tree: its editor, the editor's add/edit dialog, and the picker.
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace catalogue {

// Code and name of one class.
class TfrmAddBookType : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmAddBookType();
  ~TfrmAddBookType() override;
  void FormShow() override;
  void BitBtn1Click();
  void BitBtn2Click();

  bool Confirmed = false;
  platform::ui::TGroupBox* GroupBox1;
  platform::ui::TLabel *Label1, *Label2;
  platform::ui::TEdit* Edit1;  // 分类号
  platform::ui::TEdit* Edit2;  // 分类名
  platform::ui::TBitBtn *BitBtn1, *BitBtn2;
};

// The tree editor "图书类型设置"; closing it rewrites excel/tree.txt.
class TfrmbookType : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmbookType(platform::db::Connection* connection);
  ~TfrmbookType() override;
  void FormShow() override;
  void FormClose(platform::ui::TCloseAction& Action) override;

  void showtw();
  void AddClass(int ID, platform::ui::TTreeNode* node);
  void AddDataToDB(platform::ui::TTreeNode* node, platform::ui::TTreeNode* parent);
  void Button2Click();  // sibling
  void Button3Click();  // child
  void Button4Click();  // edit
  void Button5Click();  // delete
  void Button6Click();  // close

  platform::ui::TTreeView* TreeView1;
  platform::ui::TButton *Button3, *Button2, *Button4, *Button5, *Button6;
  platform::db::Query ADOQuery1;

 private:
  void AddNode(bool child, const QString& caption);
};

// "选择图书类型": the caller reads Confirmed and TreeView1's selected node.
class Tfrmbooktypesl : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit Tfrmbooktypesl(platform::db::Connection* connection);
  ~Tfrmbooktypesl() override;
  void FormShow() override;
  void Button1Click();
  void Button6Click();
  void Button2Click();

  bool Confirmed = false;
  platform::ui::TTreeView* TreeView1;
  platform::ui::TButton *Button1, *Button6, *Button2;

 private:
  platform::db::Connection* connection_;
};

extern TfrmAddBookType* frmAddBookType;
extern TfrmbookType* frmbookType;
extern Tfrmbooktypesl* frmbooktypesl;

}  // namespace catalogue
