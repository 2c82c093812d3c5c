#include "catalogue/BookType.h"

#include <QFile>

#include "catalogue/ClassTree.h"
#include "catalogue/Transaction.h"
#include "platform/base/ProgramDir.h"
#include "platform/ui/Dialogs.h"

namespace catalogue {

using namespace platform::ui;

TfrmAddBookType* frmAddBookType = nullptr;
TfrmbookType* frmbookType = nullptr;
Tfrmbooktypesl* frmbooktypesl = nullptr;

// ---- TfrmAddBookType ----

TfrmAddBookType::TfrmAddBookType() {
  frmAddBookType = this;
  SetName(QStringLiteral("frmAddBookType"));
  SetCaption(QStringLiteral("添加修改图书类型"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(330);
  SetClientHeight(150);
  GroupBox1 = new TGroupBox(this, QStringLiteral("分类信息"));
  GroupBox1->SetName(QStringLiteral("GroupBox1"));
  GroupBox1->SetBounds(10, 8, 310, 96);
  Label1 = new TLabel(GroupBox1, QStringLiteral("分类号："));
  Label1->SetBounds(16, 28, 60, 18);
  Edit1 = new TEdit(GroupBox1);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->SetBounds(80, 24, 210, 24);
  Label2 = new TLabel(GroupBox1, QStringLiteral("分类名："));
  Label2->SetBounds(16, 62, 60, 18);
  Edit2 = new TEdit(GroupBox1);
  Edit2->SetName(QStringLiteral("Edit2"));
  Edit2->SetBounds(80, 58, 210, 24);
  BitBtn1 = new TBitBtn(this, QStringLiteral("保存"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetDefault(true);
  BitBtn1->SetBounds(130, 114, 86, 28);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = new TBitBtn(this, QStringLiteral("取消"));
  BitBtn2->SetName(QStringLiteral("BitBtn2"));
  BitBtn2->SetCancel(true);
  BitBtn2->SetBounds(228, 114, 86, 28);
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
}

TfrmAddBookType::~TfrmAddBookType() {
  if (frmAddBookType == this) frmAddBookType = nullptr;
}

void TfrmAddBookType::FormShow() {
  Confirmed = false;
  Edit1->SetFocus();
}

void TfrmAddBookType::BitBtn1Click() {
  if (Edit1->Text().isEmpty() || Edit2->Text().isEmpty()) {
    MessageBox(QStringLiteral("分类号和分类名必须填写！"), QStringLiteral("提示"), MB_ICONEXCLAMATION);
    (Edit1->Text().isEmpty() ? Edit1 : Edit2)->SetFocus();
    return;
  }
  Confirmed = true;
  Close();
}

void TfrmAddBookType::BitBtn2Click() {
  Confirmed = false;
  Close();
}

// ---- TfrmbookType ----

namespace {

TButton* ColumnButton(TForm* form, const char* name, const QString& caption, int top) {
  auto* b = new TButton(form, caption);
  b->SetName(QString::fromLatin1(name));
  b->SetBounds(form->ClientWidth() - 150, top, 140, 30);
  return b;
}

TTreeView* ClassTreeView(TForm* form, int width, int height) {
  auto* tree = new TTreeView(form);
  tree->SetName(QStringLiteral("TreeView1"));
  tree->SetReadOnly(true);
  tree->setHeaderHidden(true);
  tree->SetBounds(8, 8, width, height);
  return tree;
}

// Runs the add/edit dialog with a caption and preset texts; true with trimmed, non-empty texts.
bool AskClass(const QString& caption, QString& code, QString& name) {
  TfrmAddBookType* dialog = frmAddBookType;
  if (!dialog) return false;
  dialog->SetCaption(caption);
  dialog->Edit1->SetText(code);
  dialog->Edit2->SetText(name);
  dialog->ShowModal();
  if (!dialog->Confirmed) return false;
  code = dialog->Edit1->Text().trimmed();
  name = dialog->Edit2->Text().trimmed();
  return !code.isEmpty() && !name.isEmpty();
}

}  // namespace

TfrmbookType::TfrmbookType(platform::db::Connection* connection) : ADOQuery1(connection) {
  frmbookType = this;
  SetName(QStringLiteral("frmbookType"));
  SetCaption(QStringLiteral("图书类型设置"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(520);
  SetClientHeight(420);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  TreeView1 = ClassTreeView(this, 352, 404);
  Button3 = ColumnButton(this, "Button3", QStringLiteral("增加下级类别(&N)"), 20);
  Button3->OnClick = [this](TObject*) { Button3Click(); };
  Button2 = ColumnButton(this, "Button2", QStringLiteral("增加同级类别(&A)"), 60);
  Button2->OnClick = [this](TObject*) { Button2Click(); };
  Button4 = ColumnButton(this, "Button4", QStringLiteral("修改当前类别(&E)"), 100);
  Button4->OnClick = [this](TObject*) { Button4Click(); };
  Button5 = ColumnButton(this, "Button5", QStringLiteral("删除当前类别(&D)"), 140);
  Button5->OnClick = [this](TObject*) { Button5Click(); };
  Button6 = ColumnButton(this, "Button6", QStringLiteral("退出当前操作(&Q)"), 180);
  Button6->OnClick = [this](TObject*) { Button6Click(); };
}

TfrmbookType::~TfrmbookType() {
  if (frmbookType == this) frmbookType = nullptr;
}

void TfrmbookType::FormShow() { showtw(); }

void TfrmbookType::showtw() {
  BuildTree(*ADOQuery1.GetConnection(), QString::fromUtf8(kBookTreeTable), TreeView1, true);
}

void TfrmbookType::AddClass(int ID, TTreeNode* node) {
  catalogue::AddClass(*ADOQuery1.GetConnection(), QString::fromUtf8(kBookTreeTable), ID, node,
                      TreeView1, true);
}

void TfrmbookType::AddDataToDB(TTreeNode* node, TTreeNode* parent) {
  InsertClassRow(ADOQuery1, QString::fromUtf8(kBookTreeTable), node, parent);
}

void TfrmbookType::AddNode(bool child, const QString& caption) {
  QString code, name;
  if (!AskClass(caption, code, name)) return;
  TTreeNode* selected = TreeView1->Selected();
  TTreeNode* parent = child ? selected : (selected ? selected->Parent() : nullptr);
  // The row first: a refused post leaves no node without a row.
  TTreeNode* node = TreeView1->AddChild(parent, ClassCaption(code, name));
  try {
    AddDataToDB(node, parent);
  } catch (...) {
    TreeView1->Delete(node);
    throw;
  }
  if (parent) parent->SetExpanded(true);
  TreeView1->SetSelected(node);
}

void TfrmbookType::Button2Click() { AddNode(false, QStringLiteral("增加同级类型")); }

void TfrmbookType::Button3Click() { AddNode(true, QStringLiteral("增加下级类型")); }

void TfrmbookType::Button4Click() {
  TTreeNode* node = TreeView1->Selected();
  if (!node) return;
  QString code = CaptionCode(node->Text()), name = CaptionName(node->Text());
  if (!AskClass(QStringLiteral("修改当前类型"), code, name)) return;
  RenameClassRow(*ADOQuery1.GetConnection(), QString::fromUtf8(kBookTreeTable), node->Data().toInt(), code, name);
  node->SetText(ClassCaption(code, name));
}

void TfrmbookType::Button5Click() {
  TTreeNode* node = TreeView1->Selected();
  if (!node) return;
  if (MessageDlg(QStringLiteral("是否确定删除当前类别？子类别也将随之删除！"), mtWarning,
                 mbYes | mbNo) != mrYes)
    return;
  // Every row below the node goes with it, all or none.
  DeleteClassRows(*ADOQuery1.GetConnection(), QString::fromUtf8(kBookTreeTable), node);
  TreeView1->Delete(node);
}

void TfrmbookType::Button6Click() { Close(); }

void TfrmbookType::FormClose(TCloseAction&) {
  WriteTreeCache(TreeView1, QString::fromUtf8(kBookTreeCache));
}

// ---- Tfrmbooktypesl ----

Tfrmbooktypesl::Tfrmbooktypesl(platform::db::Connection* connection) : connection_(connection) {
  frmbooktypesl = this;
  SetName(QStringLiteral("frmbooktypesl"));
  SetCaption(QStringLiteral("选择图书类型"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(520);
  SetClientHeight(420);
  TreeView1 = ClassTreeView(this, 352, 404);
  TreeView1->OnDblClick = [this](TObject*) { Button1Click(); };
  Button1 = ColumnButton(this, "Button1", QStringLiteral("选中当前类型(&S)"), 20);
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button6 = ColumnButton(this, "Button6", QStringLiteral("退出当前操作(&Q)"), 60);
  Button6->OnClick = [this](TObject*) { Button6Click(); };
  Button2 = ColumnButton(this, "Button2", QStringLiteral("图书类别维护(&A)"), 100);
  Button2->OnClick = [this](TObject*) { Button2Click(); };
}

Tfrmbooktypesl::~Tfrmbooktypesl() {
  if (frmbooktypesl == this) frmbooktypesl = nullptr;
}

void Tfrmbooktypesl::FormShow() {
  Confirmed = false;
  LoadOrBuildTree(*connection_, QString::fromUtf8(kBookTreeTable), QString::fromUtf8(kBookTreeCache),
                  TreeView1);
}

void Tfrmbooktypesl::Button1Click() {
  Confirmed = true;
  Close();
}

void Tfrmbooktypesl::Button6Click() {
  Confirmed = false;
  Close();
}

void Tfrmbooktypesl::Button2Click() {
  if (!frmbookType) return;
  frmbookType->ShowModal();
  QString error;
  if (!LoadTreeFile(TreeView1, platform::ProgramPath(QString::fromUtf8(kBookTreeCache)), &error))
    MessageBox(error, QStringLiteral("提示"), MB_ICONEXCLAMATION);
}

}  // namespace catalogue
