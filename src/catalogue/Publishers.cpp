/*
 * Maintains the 出版社 table through two windows that share one query. The list window owns the
 * query, searches it by ISBN or name and records whether a row was chosen; the dialog holds no
 * data of its own, its edits being bound to the list's data source. Adding or editing first puts
 * the query into insert or edit state and then shows the dialog, which posts the row or drops it
 * on closing. The windows reach each other through global pointers, so the list window must be
 * built before the dialog.
 */
#include "catalogue/Publishers.h"

#include "catalogue/ListParts.h"
#include "platform/ui/Dialogs.h"
#include "shell/lists/ListServices.h"

namespace catalogue {

using namespace platform::ui;

// Each is set by its window's constructor and reset by its destructor; neither pointer owns the
// window.
Tfrmchubanshe* frmchubanshe = nullptr;
TfrmAddCbs* frmAddCbs = nullptr;

Tfrmchubanshe::Tfrmchubanshe(platform::db::Connection* connection) : ADOQuery1(connection) {
  frmchubanshe = this;
  SetName(QStringLiteral("frmchubanshe"));
  SetCaption(QStringLiteral("出版社设置"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(640);
  SetClientHeight(440);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");

  GroupBox1 = new TGroupBox(this, QStringLiteral("查询"));
  GroupBox1->SetName(QStringLiteral("GroupBox1"));
  GroupBox1->SetBounds(8, 4, 470, 56);
  auto* l1 = new TLabel(GroupBox1, QStringLiteral("ISBN："));
  l1->SetBounds(10, 26, 44, 18);
  Edit1 = new TEdit(GroupBox1);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->SetBounds(56, 22, 130, 24);
  Edit1->OnChange = [this](TObject*) { Edit1Change(); };
  auto* l2 = new TLabel(GroupBox1, QStringLiteral("出版社名称："));
  l2->SetBounds(200, 26, 84, 18);
  Edit2 = new TEdit(GroupBox1);
  Edit2->SetName(QStringLiteral("Edit2"));
  Edit2->SetBounds(286, 22, 170, 24);
  Edit2->OnChange = [this](TObject*) { Edit2Change(); };

  DBGridGx1 = new grid::TDBGridGx(this);
  DBGridGx1->SetName(QStringLiteral("DBGridGx1"));
  DBGridGx1->SetBounds(8, 66, 470, 366);
  DBGridGx1->SetReadOnly(true);
  DBGridGx1->SetOptions((DBGridGx1->Options() | grid::dgRowSelect | grid::dgAlwaysShowSelection) &
                        ~grid::dgEditing);
  // The field name serves as the column title too, so renaming a table column changes both.
  const std::pair<const char*, int> columns[] = {{"ISBN", 90}, {"出版社名称", 220}, {"出版地", 110}};
  for (const auto& [field, width] : columns) {
    grid::TColumnGx* c = DBGridGx1->Columns()->Add();
    c->SetFieldName(QString::fromUtf8(field));
    c->Title()->SetCaption(QString::fromUtf8(field));
    c->SetWidth(width);
  }
  DBGridGx1->SetDataSource(&DataSource1);
  DBGridGx1->OnDblClick = [this](TObject*) { DBGridGx1DblClick(); };

  auto button = [this](const char* name, const QString& caption, int top) {
    auto* b = new TButton(this, caption);
    b->SetName(QString::fromLatin1(name));
    b->SetBounds(490, top, 140, 30);
    return b;
  };
  Button1 = button("Button1", QStringLiteral("选中出版社(&S)"), 70);
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2 = button("Button2", QStringLiteral("增加出版社(&A)"), 110);
  Button2->OnClick = [this](TObject*) { Button2Click(); };
  Button4 = button("Button4", QStringLiteral("修改出版社(&E)"), 150);
  Button4->OnClick = [this](TObject*) { Button4Click(); };
  Button5 = button("Button5", QStringLiteral("删除出版社(&D)"), 190);
  Button5->OnClick = [this](TObject*) { Button5Click(); };
  Button6 = button("Button6", QStringLiteral("退出操作  (&Q)"), 230);
  Button6->OnClick = [this](TObject*) { Button6Click(); };
}

Tfrmchubanshe::~Tfrmchubanshe() {
  // If a newer window has taken over the pointer, it stays as it is.
  if (frmchubanshe == this) frmchubanshe = nullptr;
}

// `where` is either empty or a clause with its own leading space, since it is joined straight onto
// the table name. Values go in `params`, one for each "?".
void Tfrmchubanshe::Reopen(const QString& where, const QVariantList& params) {
  platform::db::OpenSql(ADOQuery1, "select * from [出版社]" + where + " order by ISBN", params);
}

// Resets the answer of the previous showing, so that leaving without a choice reads as not
// confirmed.
void Tfrmchubanshe::FormShow() {
  Confirmed = false;
  // Clearing the boxes would run their searches; the full list follows anyway.
  Edit1->blockSignals(true);
  Edit2->blockSignals(true);
  Edit1->Clear();
  Edit2->Clear();
  Edit1->blockSignals(false);
  Edit2->blockSignals(false);
  Reopen({}, {});
  Edit1->SetFocus();
}

// Matches anywhere in the ISBN: typing 302 searches for "%302%". The two boxes do not combine;
// each search replaces the other's result, whatever the other box still holds.
void Tfrmchubanshe::Edit1Change() { Reopen(" where [ISBN] like ?", {"%" + Edit1->Text() + "%"}); }

void Tfrmchubanshe::Edit2Change() {
  Reopen(" where [出版社名称] like ?", {"%" + Edit2->Text() + "%"});
}

// The new row must exist before the dialog opens, because the dialog's edits write into the
// query's current row.
void Tfrmchubanshe::Button2Click() {
  ADOQuery1.Append();
  if (frmAddCbs) frmAddCbs->ShowModal();
}

void Tfrmchubanshe::Button4Click() {
  if (ADOQuery1.IsEmpty()) return;
  ADOQuery1.Edit();
  if (frmAddCbs) frmAddCbs->ShowModal();
}

void Tfrmchubanshe::Button5Click() {
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) return;
  if (MessageDlg(QStringLiteral("是否确定删除当前出版社？"), mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  ADOQuery1.Delete();
}

// The choice itself is the query's current row; this only marks it as confirmed.
void Tfrmchubanshe::Button1Click() {
  Confirmed = true;
  Close();
}

void Tfrmchubanshe::Button6Click() {
  Confirmed = false;
  Close();
}

// With Button1 hidden there is nothing to choose for, and a double click does nothing.
void Tfrmchubanshe::DBGridGx1DblClick() {
  if (Button1->Visible()) Button1Click();
}

// ---- TfrmAddCbs ----

TfrmAddCbs::TfrmAddCbs() {
  frmAddCbs = this;
  SetName(QStringLiteral("frmAddCbs"));
  SetCaption(QStringLiteral("添加修改出版社"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(340);
  SetClientHeight(190);
  GroupBox1 = new TGroupBox(this, QStringLiteral("出版社信息"));
  GroupBox1->SetName(QStringLiteral("GroupBox1"));
  GroupBox1->SetBounds(10, 8, 320, 130);
  auto field = [this](const char* name, const QString& label, const char* column, int top) {
    auto* l = new TLabel(GroupBox1, label);
    l->SetBounds(14, top + 4, 76, 18);
    auto* e = new TDBEdit(GroupBox1);
    e->SetName(QString::fromLatin1(name));
    e->SetBounds(92, top, 210, 24);
    e->SetDataField(QString::fromUtf8(column));
    // Binding happens only here, at construction; a list window built later is not picked up.
    if (frmchubanshe) e->SetDataSource(&frmchubanshe->DataSource1);
    return e;
  };
  // LookUpPublisher matches this column exactly against a short key, not a full ISBN: 13 digits
  // starting 9787302 give "7-302".
  DBEdit1 = field("DBEdit1", QStringLiteral("标准ISBN："), "ISBN", 24);
  DBEdit1->SetColor(kPaleYellow);
  DBEdit2 = field("DBEdit2", QStringLiteral("出版社名："), "出版社名称", 58);
  DBEdit2->SetColor(kPaleYellow);
  DBEdit3 = field("DBEdit3", QStringLiteral("出版地点："), "出版地", 92);
  BitBtn1 = new TBitBtn(this, QStringLiteral("保存(&S)"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetBounds(146, 150, 86, 28);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = new TBitBtn(this, QStringLiteral("取消(&C)"));
  BitBtn2->SetName(QStringLiteral("BitBtn2"));
  BitBtn2->SetCancel(true);
  BitBtn2->SetBounds(244, 150, 86, 28);
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
}

TfrmAddCbs::~TfrmAddCbs() {
  if (frmAddCbs == this) frmAddCbs = nullptr;
}

void TfrmAddCbs::BitBtn1Click() {
  // Typed text is committed first, so that the checks and the post work on the same values.
  DBEdit1->CommitPending();
  DBEdit2->CommitPending();
  DBEdit3->CommitPending();
  if (DBEdit1->Text().isEmpty()) {
    Warn(QStringLiteral("请输入ISBN！"), DBEdit1);
    return;
  }
  // 出版地 has no such check and may stay empty.
  if (DBEdit2->Text().isEmpty()) {
    Warn(QStringLiteral("请输入出版社名称！"), DBEdit2);
    return;
  }
  // A refused post shows its error (the guard) and leaves the row pending here.
  frmchubanshe->ADOQuery1.Post();
  Close();
}

// Closing is enough, as FormClose cancels the pending row.
void TfrmAddCbs::BitBtn2Click() { Close(); }

void TfrmAddCbs::FormClose(TCloseAction&) {
  // Every road out drops what was not saved.
  platform::db::Query& q = frmchubanshe->ADOQuery1;
  // After a successful post the query is in neither state, so a saved row is left alone.
  if (q.State() == platform::db::DataSetState::Edit || q.State() == platform::db::DataSetState::Insert)
    q.Cancel();
}

}  // namespace catalogue
