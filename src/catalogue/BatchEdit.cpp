/*
 * Offers two independent replacements over the book table, one for the shelf location and one for
 * the collection site, each with a check box, an old value and a new value. Showing the window
 * reloads the choices from their lookup tables, and the confirm button then turns each ticked row
 * into one update statement. ADOQuery1 reads the lists and also supplies the connection for the
 * updates.
 */
#include "catalogue/BatchEdit.h"

#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"

namespace catalogue {

using namespace platform::ui;

TfrmEditPiliang::TfrmEditPiliang(platform::db::Connection* connection) : ADOQuery1(connection) {
  SetName(QStringLiteral("frmEditPiliang"));
  SetCaption(QStringLiteral("批量修改资料"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(560);
  SetClientHeight(150);
  GroupBox1 = new TGroupBox(this, QStringLiteral("批量修改书籍资料"));
  GroupBox1->SetName(QStringLiteral("GroupBox1"));
  GroupBox1->SetBounds(8, 6, 544, 96);
  // Builds one line of the group: the check box is returned, while the two combo boxes go out
  // through the reference parameters. The drop-down style keeps users to listed values, so no new
  // location can be typed here.
  auto row = [this](const char* check, const QString& caption, const char* oldBox, const QString& newLabel,
                    const char* newBox, int top, TComboBox*& oldOut, TComboBox*& newOut) {
    auto* c = new TCheckBox(GroupBox1, caption);
    c->SetName(QString::fromLatin1(check));
    c->SetBounds(10, top, 200, 22);
    oldOut = new TComboBox(GroupBox1);
    oldOut->SetName(QString::fromLatin1(oldBox));
    oldOut->SetStyle(csDropDownList);
    oldOut->SetBounds(212, top, 120, 24);
    auto* l = new TLabel(GroupBox1, newLabel);
    l->SetBounds(340, top + 3, 76, 18);
    newOut = new TComboBox(GroupBox1);
    newOut->SetName(QString::fromLatin1(newBox));
    newOut->SetStyle(csDropDownList);
    newOut->SetBounds(416, top, 120, 24);
    return c;
  };
  CheckBox1 = row("CheckBox1", QStringLiteral("批量修改存放位置  原位置："), "ComboBox1",
                  QStringLiteral("新位置："), "ComboBox2", 26, ComboBox1, ComboBox2);
  CheckBox2 = row("CheckBox2", QStringLiteral("批量修改馆藏地  原馆藏地："), "ComboBox3",
                  QStringLiteral("新馆藏地："), "ComboBox4", 60, ComboBox3, ComboBox4);
  BitBtn1 = new TBitBtn(this, QStringLiteral("确定修改"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetBounds(366, 112, 90, 28);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = new TBitBtn(this, QStringLiteral("关闭"));
  BitBtn2->SetName(QStringLiteral("BitBtn2"));
  BitBtn2->SetCancel(true);
  BitBtn2->SetBounds(462, 112, 90, 28);
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
}

void TfrmEditPiliang::FormShow() {
  CheckBox1->SetChecked(false);
  CheckBox2->SetChecked(false);
  // The lookup table and its column carry the same name, so `list` serves as both. It is joined
  // into the SQL because an identifier cannot be a parameter; the callers below pass fixed names.
  auto fill = [this](const QString& list, TComboBox* a, TComboBox* b) {
    ADOQuery1.Close();
    ADOQuery1.SetSQL("select " + list + " from " + list);
    ADOQuery1.Open();
    QStringList items;
    for (ADOQuery1.First(); !ADOQuery1.Eof(); ADOQuery1.Next()) items << ADOQuery1.Fields().front()->AsString();
    for (TComboBox* box : {a, b}) {
      box->ClearItems();
      box->SetItems(items);
      // Both boxes start on the same first entry, so confirming without choosing anything ends in
      // the "same value" warning rather than an update.
      box->SetItemIndex(items.isEmpty() ? -1 : 0);
    }
  };
  fill(QStringLiteral("存放位置"), ComboBox1, ComboBox2);
  fill(QStringLiteral("馆藏地"), ComboBox3, ComboBox4);
}

void TfrmEditPiliang::BitBtn1Click() {
  if (!CheckBox1->Checked() && !CheckBox2->Checked()) {
    Warn(QStringLiteral("请选择要修改的字段！"));
    return;
  }
  platform::db::Connection& db = *ADOQuery1.GetConnection();
  // The location part runs to its end before the site part starts. Equal values or a refused
  // question here return at once, so a ticked site change is not tried either.
  if (CheckBox1->Checked()) {
    if (ComboBox1->Text() == ComboBox2->Text()) {
      Warn(QStringLiteral("新位置和旧位置一样！"));
      return;
    }
    if (MessageBox(QStringLiteral("是否确定批量修改存放位置？"), QStringLiteral("提示"),
                   MB_YESNO | MB_ICONEXCLAMATION) != idYes)
      return;
    // The parameters follow the order of the question marks: new value first, then the old one
    // that selects the books.
    db.Execute("update 书籍资料 set 存放位置=? where 存放位置=?", {ComboBox2->Text(), ComboBox1->Text()});
    Inform(QStringLiteral("存放位置修改成功！"));
  }
  if (CheckBox2->Checked()) {
    if (ComboBox3->Text() == ComboBox4->Text()) {
      Warn(QStringLiteral("新馆藏地和旧馆藏地一样！"));
      return;
    }
    // Answering no here stops the site change only; a location update made above stays.
    if (MessageBox(QStringLiteral("是否确定批量修改馆藏地？"), QStringLiteral("提示"),
                   MB_YESNO | MB_ICONEXCLAMATION) != idYes)
      return;
    db.Execute("update 书籍资料 set 馆藏地=? where 馆藏地=?", {ComboBox4->Text(), ComboBox3->Text()});
    Inform(QStringLiteral("馆藏地修改成功！"));
  }
}

void TfrmEditPiliang::BitBtn2Click() { Close(); }

}  // namespace catalogue
