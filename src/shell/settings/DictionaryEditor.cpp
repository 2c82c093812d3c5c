/*
 * Edits the fixed value lists: a tree names them under one root node, and the grid shows the
 * single column of the chosen list. Choosing a node runs TreeView1Click, which first settles any
 * half-typed row through PostPending, then reopens ADOQuery1 on the table of that name. Adding,
 * saving and closing pass through the same PostPending, so its result decides whether they may go
 * on. current_ remembers which list the grid is on, and building_ mutes the tree handler while
 * code moves the selection.
 */
#include "shell/settings/DictionaryEditor.h"

#include <QTimer>

#include "platform/db/Failure.h"
#include "platform/db/Types.h"
#include "platform/ui/Dialogs.h"
#include "shell/DataModule.h"

namespace shell::settings {

using namespace platform::ui;
using platform::db::DataSetState;
using platform::db::DbError;

TfrmSetZd* frmSetZd = nullptr;

namespace {
const QString kRoot = QStringLiteral("设置数据字典");
}

// Also the whitelist for SQL: TreeView1Click puts a name into its select text only after finding
// it here.
QStringList TfrmSetZd::ListNames() {
  return {QStringLiteral("馆藏地"),   QStringLiteral("存放位置"), QStringLiteral("所属语种"),
          QStringLiteral("书籍开本"), QStringLiteral("印刷版面"), QStringLiteral("单位部门"),
          QStringLiteral("区域类型"), QStringLiteral("商品类型"), QStringLiteral("密级")};
}

// DataSource1 takes the address of ADOQuery1, so the query must stay declared before it in the
// class.
TfrmSetZd::TfrmSetZd() : ADOQuery1(dm ? &dm->ADOConnection1 : nullptr), DataSource1(&ADOQuery1) {
  SetName(QStringLiteral("frmSetZd"));
  SetCaption(QStringLiteral("设置数据字典"));
  SetClientWidth(560);
  SetClientHeight(400);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetBounds(0, 0, 560, 36);
  Panel1->SetAlign(alTop);
  auto button = [this](const char* name, const QString& caption, int left) {
    auto* b = new TSpeedButton(Panel1, caption);
    b->SetName(QString::fromLatin1(name));
    b->SetFlat(true);
    b->SetBounds(left, 4, 64, 28);
    return b;
  };
  SpeedButton2 = button("SpeedButton2", QStringLiteral("保存"), 6);
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
  SpeedButton1 = button("SpeedButton1", QStringLiteral("添加"), 72);
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  SpeedButton3 = button("SpeedButton3", QStringLiteral("删除"), 138);
  SpeedButton3->OnClick = [this](TObject*) { SpeedButton3Click(); };
  SpeedButton4 = button("SpeedButton4", QStringLiteral("退出"), 204);
  SpeedButton4->OnClick = [this](TObject*) { SpeedButton4Click(); };

  TreeView1 = new TTreeView(this);
  TreeView1->SetName(QStringLiteral("TreeView1"));
  TreeView1->SetBounds(0, 36, 180, 364);
  TreeView1->SetAlign(alLeft);
  TreeView1->SetReadOnly(true);
  TreeView1->setHeaderHidden(true);
  TreeView1->OnChange = [this](TObject*, TTreeNode*) { TreeView1Click(); };

  DBGrid1 = new grid::TDBGridGx(this);
  DBGrid1->SetName(QStringLiteral("DBGrid1"));
  DBGrid1->SetBounds(180, 36, 380, 364);
  DBGrid1->SetAlign(alClient);
  DBGrid1->SetHint(QStringLiteral("按【回车】可继续添加"));
  DBGrid1->SetShowHint(true);
  DBGrid1->SetDataSource(&DataSource1);
  DBGrid1->OnKeyPress = [this](TObject*, char16_t& key) { DBGrid1KeyPress(key); };
}

TfrmSetZd::~TfrmSetZd() {
  if (frmSetZd == this) frmSetZd = nullptr;
}

void TfrmSetZd::FormShow() {
  // Keeps selection changes made during the rebuild from posting rows or reopening the query.
  building_ = true;
  TreeView1->Clear();
  TTreeNode* root = TreeView1->AddChild(nullptr, kRoot);
  root->SetImageIndex(1);
  for (const QString& name : ListNames()) {
    TTreeNode* node = TreeView1->AddChild(root, name);
    // On a repeated show the highlight returns to the list that is still open. With no open list
    // nothing is reselected.
    if (name == current_ && ADOQuery1.Active()) TreeView1->SetSelected(node);
  }
  TreeView1->FullExpand();
  building_ = false;
}

// Moves the highlight without running the list-opening code. The root is skipped because it has no
// parent, and an empty or unknown name leaves the selection alone.
void TfrmSetZd::SelectList(const QString& name) {
  for (TTreeNode* node : TreeView1->AllNodes())
    if (node->Parent() && node->Text() == name) {
      building_ = true;
      TreeView1->SetSelected(node);
      building_ = false;
      return;
    }
}

// True means nothing is pending any more and the caller may go on. A blank new row is cancelled
// (true) or refused (false) depending on dropBlankNew; an existing row edited to blank is refused
// either way.
bool TfrmSetZd::PostPending(bool dropBlankNew) {
  const DataSetState state = ADOQuery1.State();
  if (state != DataSetState::Edit && state != DataSetState::Insert) return true;
  // Has to precede the blank test, which reads the field and not the text still in the grid's
  // editor.
  ADOQuery1.UpdateRecord();
  const platform::db::Field* value = ADOQuery1.Fields().empty() ? nullptr : ADOQuery1.Fields().front();
  // Spaces alone count as blank. The trim serves this test and does not alter the field.
  if (value && value->AsString().trimmed().isEmpty()) {
    if (dropBlankNew && state == DataSetState::Insert) {
      ADOQuery1.Cancel();
      return true;
    }
    Warn(QStringLiteral("项目名称不能为空！"));
    return false;
  }
  try {
    // On failure the row is not cancelled, so the typed value stays in the grid for another try.
    ADOQuery1.Post();
  } catch (const DbError& e) {
    Warn(platform::db::FailureText(QStringLiteral("保存失败"), e));
    return false;
  }
  return true;
}

void TfrmSetZd::TreeView1Click() {
  if (building_) return;
  TTreeNode* node = TreeView1->Selected();
  if (!node) return;
  // A typed value goes to its own list before another opens; one the database refuses keeps
  // the grid on its list so it can be corrected.
  if (!PostPending(true)) {
    // The grid has not moved yet, so the highlight has to go back to match it.
    SelectList(current_);
    // A mouse press highlights the clicked node after this handler returns: put the highlight
    // back on the row's list once the press is done.
    QTimer::singleShot(0, this, [this] { SelectList(current_); });
    return;
  }
  // The root stands for no list: the query closes and current_ is emptied, so a later FormShow
  // reselects nothing.
  if (!node->Parent()) {
    ADOQuery1.Close();
    current_.clear();
    return;
  }
  const QString name = node->Text();
  if (!ListNames().contains(name)) return;  // only the fixed lists become statements
  try {
    ADOQuery1.Close();
    ADOQuery1.SetSQL("select [" + name + "] from [" + name + "]");
    ADOQuery1.Open();
    // Set only after Open has succeeded. If the open fails, the catch leaves the query closed and
    // no list current.
    current_ = name;
    // One wide column: the values are what the operator reads and types here.
    DBGrid1->Columns()->Clear();
    grid::TColumnGx* column = DBGrid1->Columns()->Add();
    column->SetFieldName(name);
    column->Title()->SetCaption(name);
    column->SetWidth(300);
  } catch (const DbError&) {
    ADOQuery1.Close();
    current_.clear();
  }
}

// Reached from the toolbar and from Enter in the grid. Pressing Enter on a blank new row cancels
// it and appends a fresh one, so blank rows do not pile up.
void TfrmSetZd::SpeedButton1Click() {
  if (!ADOQuery1.Active()) return;
  if (!PostPending(true)) return;
  ADOQuery1.Append();
  DBGrid1->SetFocus();
}

void TfrmSetZd::SpeedButton2Click() {
  if (!ADOQuery1.Active()) return;
  // An explicit save passes false, so a blank new row is reported here instead of vanishing
  // silently.
  PostPending(false);
}

void TfrmSetZd::SpeedButton3Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  if (MessageBox(QStringLiteral("是否确定删除当前记录？"), QStringLiteral("删除确认"),
                 MB_YESNO | MB_ICONEXCLAMATION) != idYes)
    return;
  try {
    ADOQuery1.Delete();
  } catch (const DbError& e) {
    Warn(platform::db::FailureText(QStringLiteral("删除失败"), e));
  }
}

void TfrmSetZd::SpeedButton4Click() { Close(); }

void TfrmSetZd::DBGrid1KeyPress(char16_t& Key) {
  if (Key != 13) return;
  // Key is a reference; zeroing it stops the grid from handling Enter as well.
  Key = 0;
  SpeedButton1Click();
}

void TfrmSetZd::FormCloseQuery(bool& CanClose) {
  // A refused row keeps the form open. With no list open CanClose stays as the caller set it.
  if (ADOQuery1.Active()) CanClose = PostPending(true);
}

}  // namespace shell::settings
