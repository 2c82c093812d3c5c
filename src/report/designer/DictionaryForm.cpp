/*
 * Edits a report's data dictionary on working copies: FormShow takes variables, field aliases and
 * band source aliases from the report, the three tabs change the copies, and Apply writes them
 * back. The variables are one ordered list in which a name with a leading blank is a category, and
 * the entries after it, up to the next such name, belong to it; the tree is drawn from that list
 * and edits go to both. busy_ is up while the code itself fills controls, so that their handlers
 * hold still. exprOwner_ is the node whose expression is being typed, so StoreExpression can still
 * write it when another node has become current.
 */
#include "report/designer/DictionaryForm.h"

#include <algorithm>

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "report/Report.h"
#include "report/designer/DataLists.h"
#include "report/designer/DialogKit.h"
#include "report/designer/ExprForms.h"
#include "report/script/DataSets.h"

namespace report::designer {

using namespace platform::ui;

namespace {
// The kind kept in each variable node's kindRole. The placeholder of an empty tree has 0 and so
// passes neither test.
constexpr int kCategory = 5, kVariable = 6;

// The tree's in-place name editor keeps Enter and Esc for itself (they end the edit, not the
// dialog).
class NameEdit : public TEdit {
 public:
  using TEdit::TEdit;
  int DialogCodes() const override { return dlgWantReturn | dlgWantEscape | dlgWantArrows; }
};

// Puts a NameEdit in place of the editor Qt would create, which is how the tree's name editor gets
// its own key handling.
class NameDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* e = new NameEdit(parent);
    e->setFrame(false);
    return e;
  }
};

// Takes off one pair of quotes: "Price" in quotes becomes Price. A lone quote is shorter than 2
// and stays as it is.
QString Unquoted(QString s) {
  if (s.size() >= 2 && s.startsWith('"') && s.endsWith('"')) s = s.mid(1, s.size() - 2);
  return s;
}

QString None() { return Lang(55076, "[无]"); }
QString SystemEntry() { return Lang(55075, "系统变量"); }
}  // namespace

// Builds the controls and connects them; the data comes in FormShow.
TrpDictForm::TrpDictForm(report::TrpReport* report) : EditedReport(report) {
  setObjectName(QStringLiteral("TrpDictForm"));
  SetCaption(Lang(53340, "数据字典"));
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  SetClientWidth(520);
  SetClientHeight(400);
  Pages = Named<TPageControl>("Pages", Client(), 8, 8, 504, 350);
  auto* varPage = new TTabSheet(Pages, Lang(53341, "变量"));
  auto* fieldPage = new TTabSheet(Pages, Lang(53342, "字段别名"));
  auto* sourcePage = new TTabSheet(Pages, Lang(53343, "数据源"));

  // Variables.
  NewCategoryBtn = Named<TSpeedButton>("NewCategoryBtn", varPage, 4, 4, 60, 24, QStringLiteral("新类别"));
  NewCategoryBtn->SetHint(Lang(53347, "新类别 (Ctrl+Insert)"));
  NewVarBtn = Named<TSpeedButton>("NewVarBtn", varPage, 66, 4, 60, 24, QStringLiteral("新变量"));
  NewVarBtn->SetHint(Lang(53348, "新变量 (Insert)"));
  EditBtn = Named<TSpeedButton>("EditBtn", varPage, 128, 4, 50, 24, QStringLiteral("改名"));
  EditBtn->SetHint(Lang(53349, "改名 (Enter)"));
  DelBtn = Named<TSpeedButton>("DelBtn", varPage, 180, 4, 50, 24, QStringLiteral("删除"));
  DelBtn->SetHint(Lang(53350, "删除 (Delete)"));
  EditListBtn = Named<TSpeedButton>("EditListBtn", varPage, 232, 4, 60, 24, QStringLiteral("编辑列表"));
  EditListBtn->SetHint(Lang(53351, "编辑变量列表"));
  VarTree = Named<QTreeWidget>("VarTree", varPage, 4, 32, 240, 280);
  VarTree->setHeaderHidden(true);
  // Of the user's actions only the platform's edit key opens the name editor; the button and the
  // two New commands open it through editItem(), which does not depend on the triggers.
  VarTree->setEditTriggers(QAbstractItemView::EditKeyPressed);
  VarTree->setItemDelegate(new NameDelegate(VarTree));
  Named<TLabel>("Label2", varPage, 252, 32, 230, 16, Lang(53345, "变量值"));
  ValCombo = Named<TComboBox>("ValCombo", varPage, 252, 50, 236, 22);
  ValCombo->SetStyle(csDropDownList);
  ValList = Named<QListWidget>("ValList", varPage, 252, 76, 236, 170);
  ExprCB = Named<TCheckBox>("ExprCB", varPage, 252, 252, 236, 20, Lang(53346, "表达式"));
  ExprEdit = Named<TEdit>("ExprEdit", varPage, 252, 276, 206, 22);
  ExprBtn = Named<TSpeedButton>("ExprBtn", varPage, 462, 276, 26, 22, QStringLiteral("..."));

  NewCategoryBtn->OnClick = [this](TObject*) { NewCategory(); };
  NewVarBtn->OnClick = [this](TObject*) { NewVariable(); };
  EditBtn->OnClick = [this](TObject*) {
    // The placeholder of an empty tree is not an entry and cannot be renamed.
    if (VarTree->currentItem() && !empty_) VarTree->editItem(VarTree->currentItem());
  };
  DelBtn->OnClick = [this](TObject*) { DeleteNode(); };
  EditListBtn->OnClick = [this](TObject*) { EditList(); };
  QObject::connect(VarTree, &QTreeWidget::currentItemChanged, this, [this] { ShowVariableValue(); });
  // Qt sends itemChanged for every change of an item's data, including the roles and texts set by
  // this code, so only changes made while busy_ is down count as a rename.
  QObject::connect(VarTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
    if (!busy_) NodeRenamed(item);
  });
  ValCombo->OnChange = [this](TObject*) { ValComboChange(); };
  ValCombo->OnSelect = [this](TObject*) { ValComboChange(); };
  QObject::connect(ValList, &QListWidget::itemClicked, this, [this] { ValListClick(); });
  ExprCB->OnClick = [this](TObject*) {
    if (busy_) return;
    ExprEdit->setEnabled(ExprCB->Checked());
    // Ticking sends the list back to its first row, the "none" entry, and makes the current
    // variable the owner of what is typed next.
    if (ExprCB->Checked()) {
      busy_ = true;
      ValList->setCurrentRow(0);
      busy_ = false;
      ExprEdit->setFocus();
      exprOwner_ = VarTree->currentItem();
    } else {
      ExprEdit->Clear();
      // itemClicked comes only from the mouse, so after moving the row by code the handler is
      // called by hand. With row 0 it stores an empty value, which removes the expression.
      ValList->setCurrentRow(0);
      ValListClick();
    }
  };
  // The first change fixes the owner and later ones keep it, so the text stays with the variable
  // it was begun for.
  ExprEdit->OnChange = [this](TObject*) { exprOwner_ = exprOwner_ ? exprOwner_ : VarTree->currentItem(); };
  QObject::connect(ExprEdit, &QLineEdit::editingFinished, this, [this] { StoreExpression(); });
  ExprBtn->OnClick = [this](TObject*) {
    auto* e = Application::Instance().CreateForm<TrpExprForm>(EditedReport);
    // The expression editor works on its own text; the variable changes only on OK, and the result
    // is stored at once rather than when the box loses the focus.
    e->ExprMemo->SetText(ExprEdit->Text());
    if (e->ShowModal() == mrOk) {
      exprOwner_ = VarTree->currentItem();
      ExprEdit->SetText(e->ExprMemo->Text().trimmed());
      StoreExpression();
    }
    e->Free();
  };

  // Field aliases: data sets offered (tree) and the others (list).
  Named<TLabel>("Label3", fieldPage, 4, 4, 200, 16, Lang(53352, "报表中的数据集"));
  FieldTree = Named<QTreeWidget>("FieldTree", fieldPage, 4, 22, 230, 250);
  FieldTree->setHeaderHidden(true);
  AddTableBtn = Named<TSpeedButton>("AddTableBtn", fieldPage, 238, 80, 26, 24, QStringLiteral("<"));
  RemoveTableBtn = Named<TSpeedButton>("RemoveTableBtn", fieldPage, 238, 110, 26, 24, QStringLiteral(">"));
  Named<TLabel>("Label4", fieldPage, 268, 4, 200, 16, Lang(53353, "可用数据集"));
  AllTablesLB = Named<QListWidget>("AllTablesLB", fieldPage, 268, 22, 220, 250);
  Named<TLabel>("Label5", fieldPage, 4, 280, 60, 16, Lang(53355, "别名"));
  Edit1 = Named<TEdit>("Edit1", fieldPage, 64, 278, 170, 22);
  CB1 = Named<TCheckBox>("CB1", fieldPage, 268, 278, 200, 20, Lang(53356, "不显示该字段"));
  QObject::connect(FieldTree, &QTreeWidget::currentItemChanged, this, [this] { FieldNodeChosen(); });
  QObject::connect(Edit1, &QLineEdit::editingFinished, this, [this] { StoreFieldAlias(); });
  CB1->OnClick = [this](TObject*) {
    QTreeWidgetItem* item = FieldTree->currentItem();
    if (busy_ || !item || !item->parent()) return;
    // Field entries are keyed by data set and quoted field name, such as Orders."Price"; an entry
    // for a whole data set is just Orders.
    QString key = NodeBaseName(item->parent()) + ".\"" + NodeBaseName(item) + "\"";
    int i = WorkFieldAliases.IndexOf(key);
    // A field is hidden by an entry with an empty alias, so ticking writes one and unticking
    // deletes the entry. Either way the field has no alias afterwards, and the node shows its bare
    // name.
    if (CB1->Checked()) WorkFieldAliases.SetByName(key, QString());
    else if (i >= 0) WorkFieldAliases.Delete(i);
    item->setText(0, NodeBaseName(item));
  };
  AddTableBtn->OnClick = [this](TObject*) {
    if (!AllTablesLB->currentItem()) return;
    // The mere presence of an entry puts a data set into the tree, so an empty alias is enough to
    // move it over from the list.
    WorkFieldAliases.SetByName(CurrentText(AllTablesLB), QString());
    FillFieldAliases();
  };
  RemoveTableBtn->OnClick = [this](TObject*) {
    QTreeWidgetItem* item = FieldTree->currentItem();
    if (!item) return;
    // A chosen field stands for its data set.
    if (item->parent()) item = item->parent();
    QString name = item->data(0, nameRole).toString();
    // Runs backwards so that a deletion does not shift the entries still to be looked at. Removing
    // Orders takes Orders and Orders."Price" but not OrdersOld, because the prefix is tested with
    // its dot.
    for (int i = WorkFieldAliases.Count() - 1; i >= 0; --i)
      if (WorkFieldAliases.NameAt(i).compare(name, Qt::CaseInsensitive) == 0 ||
          WorkFieldAliases.NameAt(i).startsWith(name + ".", Qt::CaseInsensitive))
        WorkFieldAliases.Delete(i);
    FillFieldAliases();
  };

  // Band data sources.
  SourcesLB = Named<QListWidget>("SourcesLB", sourcePage, 4, 22, 230, 250);
  Named<TLabel>("Label6", sourcePage, 4, 4, 200, 16, Lang(53357, "报表中的数据源"));
  AddSourceBtn = Named<TSpeedButton>("AddSourceBtn", sourcePage, 238, 80, 26, 24, QStringLiteral("<"));
  RemoveSourceBtn = Named<TSpeedButton>("RemoveSourceBtn", sourcePage, 238, 110, 26, 24, QStringLiteral(">"));
  AllBandsLB = Named<QListWidget>("AllBandsLB", sourcePage, 268, 22, 220, 250);
  Named<TLabel>("Label7", sourcePage, 4, 280, 60, 16, Lang(53358, "别名"));
  Edit2 = Named<TEdit>("Edit2", sourcePage, 64, 278, 170, 22);
  QObject::connect(SourcesLB, &QListWidget::currentRowChanged, this, [this] {
    // busy_ is up while the alias is shown, which keeps StoreSourceAlias from taking it for input.
    busy_ = true;
    QString name = SourcesLB->currentItem() ? SourcesLB->currentItem()->data(nameRole).toString() : QString();
    Edit2->SetText(WorkDataSources.GetByName(name).toString());
    busy_ = false;
  });
  QObject::connect(Edit2, &QLineEdit::editingFinished, this, [this] { StoreSourceAlias(); });
  AddSourceBtn->OnClick = [this](TObject*) {
    if (!AllBandsLB->currentItem()) return;
    // As with the data sets of the aliases tab, an entry with an empty alias is what puts the
    // source into the left list.
    WorkDataSources.SetByName(CurrentText(AllBandsLB), QString());
    FillDataSources();
  };
  RemoveSourceBtn->OnClick = [this](TObject*) {
    if (!SourcesLB->currentItem()) return;
    int i = WorkDataSources.IndexOf(SourcesLB->currentItem()->data(nameRole).toString());
    if (i >= 0) WorkDataSources.Delete(i);
    FillDataSources();
  };
  OkCancel(*this, 520, 366, &Button1, &Button2);
}

void TrpDictForm::FormShow() {
  // Everything is copied, so closing the dialog without Apply leaves the report's dictionary
  // untouched.
  const TrpDataDictionary& d = EditedReport->Dictionary();
  WorkVariables = d.DictionaryVariables;
  WorkFieldAliases = d.AliasTable;
  WorkDataSources = d.BandDataSourceAliases;
  busy_ = true;
  // The system variables come last in the box, and the other methods recognize them by that
  // position alone. An entry added after them would be taken for them.
  ValCombo->SetItems(ListDataSets(*EditedReport) << SystemEntry());
  ValCombo->SetItemIndex(0);
  // The handler was held back while the box was filled; the call below then fills the list once.
  busy_ = false;
  ValComboChange();
  FillVariableTree();
  FillFieldAliases();
  FillDataSources();
  VarTree->setFocus();
}

void TrpDictForm::Apply() {
  // An expression still in its box may not have been stored yet, so it is fetched before the
  // copies go back.
  StoreExpression();
  TrpDataDictionary& d = EditedReport->Dictionary();
  d.DictionaryVariables = WorkVariables;
  d.AliasTable = WorkFieldAliases;
  d.BandDataSourceAliases = WorkDataSources;
}

// ---- variables ----

void TrpDictForm::FillVariableTree() {
  // Follows the order of the list: " Sales", "Total", " Dates", "Today" gives Sales with Total
  // below it and Dates with Today. A variable ahead of the first category has no parent and gets
  // no node.
  busy_ = true;
  VarTree->clear();
  QTreeWidgetItem* category = nullptr;
  for (int i = 0; i < WorkVariables.Count(); ++i) {
    QString name = WorkVariables.NameAt(i);
    if (name.startsWith(' ')) {
      category = new QTreeWidgetItem(VarTree, QStringList{name.mid(1)});
      category->setData(0, kindRole, kCategory);
      category->setData(0, nameRole, name.mid(1));
      category->setFlags(category->flags() | Qt::ItemIsEditable);
    } else if (category) {
      auto* v = new QTreeWidgetItem(category, QStringList{name});
      v->setData(0, kindRole, kVariable);
      v->setData(0, nameRole, name);
      v->setFlags(v->flags() | Qt::ItemIsEditable);
    }
  }
  // An empty tree shows a "none" line instead. empty_ says that this line is not an entry, and the
  // methods that look up entries test it first.
  empty_ = VarTree->topLevelItemCount() == 0;
  if (empty_) {
    auto* none = new QTreeWidgetItem(VarTree, QStringList{None()});
    none->setData(0, kindRole, 0);
  }
  VarTree->setRootIsDecorated(!empty_);
  ExprCB->setEnabled(!empty_);
  VarTree->expandAll();
  // Lowered before a node is made current, since ShowVariableValue returns at once while busy_ is
  // up. It is then also called directly, so the value side is right even if no change was
  // signalled.
  busy_ = false;
  VarTree->setCurrentItem(VarTree->topLevelItem(0));
  ShowVariableValue();
}

// A variable gives its parent, a category itself, and the placeholder or no node nullptr.
QTreeWidgetItem* TrpDictForm::CategoryNode(QTreeWidgetItem* item) const {
  if (!item || empty_) return nullptr;
  return item->parent() ? item->parent() : item;
}

QString TrpDictForm::NodeBaseName(const QTreeWidgetItem* item) {
  // The name the node was built from: its text before " {alias}".
  QString name = item->data(0, nameRole).toString();
  // A node without a stored name, such as the root of the alias tree, falls back to its text:
  // "Orders {Sales}" gives Orders.
  return name.isEmpty() ? item->text(0).section(QLatin1Char('{'), 0, 0).trimmed() : name;
}

// Turns a node's name back into its name in the list: the category Sales becomes " Sales", with
// the blank in front.
QString TrpDictForm::EntryName(QTreeWidgetItem* item) const {
  QString name = NodeBaseName(item);
  return item->data(0, kindRole).toInt() == kCategory ? " " + name : name;
}

// Finds a node's place in WorkVariables, or gives -1 for no node and the placeholder. The search
// begins in the node's own category because a name may occur in several: in " A", "x", " B", "x"
// the x under B has index 3, while a search by name alone could stop at 1. That search is only the
// last resort.
int TrpDictForm::EntryIndex(QTreeWidgetItem* item) const {
  if (!item || empty_) return -1;
  if (item->data(0, kindRole).toInt() == kCategory) return WorkVariables.IndexOf(EntryName(item));
  int c = WorkVariables.IndexOf(EntryName(item->parent()));
  for (int i = c + 1; i < WorkVariables.Count() && !WorkVariables.NameAt(i).startsWith(' '); ++i)
    if (WorkVariables.NameAt(i).compare(EntryName(item), Qt::CaseInsensitive) == 0) return i;
  return WorkVariables.IndexOf(EntryName(item));
}

void TrpDictForm::NewCategory() {
  // The placeholder goes before the first real entry comes, and what depends on empty_ is switched
  // with it.
  if (empty_) {
    VarTree->clear();
    empty_ = false;
    VarTree->setRootIsDecorated(true);
    ExprCB->setEnabled(true);
  }
  // Takes the first free number: with Category1 and Category2 present the new one is Category3.
  // The count stops at 1000 in any case.
  int n = 1;
  while (n < 1000 && WorkVariables.IndexOf(" Category" + QString::number(n)) >= 0) ++n;
  QString name = "Category" + QString::number(n);
  WorkVariables.SetByName(" " + name, QString());
  // Setting the roles would otherwise be reported as a rename of a half-built node.
  busy_ = true;
  auto* node = new QTreeWidgetItem(VarTree, QStringList{name});
  node->setData(0, kindRole, kCategory);
  node->setData(0, nameRole, name);
  node->setFlags(node->flags() | Qt::ItemIsEditable);
  busy_ = false;
  // The node becomes current with busy_ down, so the value side follows it, and its name is opened
  // for editing at once.
  VarTree->setCurrentItem(node);
  VarTree->editItem(node);
}

void TrpDictForm::NewVariable() {
  // A new variable needs a category, that of the current node; without one nothing is added.
  QTreeWidgetItem* category = CategoryNode(VarTree->currentItem());
  if (!category) return;
  int n = 1;
  while (n < 1000 && WorkVariables.IndexOf("Variable" + QString::number(n)) >= 0) ++n;
  QString name = "Variable" + QString::number(n);
  // The new entry must stand before the next category, or it would belong to that one after the
  // next fill. With " A", "x", " B" and A chosen, c is 0 and next stops at 2, giving " A", "x",
  // "Variable1", " B". Without a later category it is added by name.
  int c = WorkVariables.IndexOf(EntryName(category));
  int next = c + 1;
  while (next < WorkVariables.Count() && !WorkVariables.NameAt(next).startsWith(' ')) ++next;
  if (next < WorkVariables.Count()) WorkVariables.InsertAt(next, name);  // value 0
  else WorkVariables.SetByName(name, QString());
  busy_ = true;
  auto* node = new QTreeWidgetItem(category, QStringList{name});
  node->setData(0, kindRole, kVariable);
  node->setData(0, nameRole, name);
  node->setFlags(node->flags() | Qt::ItemIsEditable);
  category->setExpanded(true);
  busy_ = false;
  VarTree->setCurrentItem(node);
  VarTree->editItem(node);
}

void TrpDictForm::NodeRenamed(QTreeWidgetItem* item) {
  // At this point the node's text is the new name and nameRole still holds the old one.
  QString old = item->data(0, nameRole).toString(), now = item->text(0).trimmed();
  bool category = item->data(0, kindRole).toInt() == kCategory;
  QString newEntry = category ? " " + now : now;
  // Looked up before nameRole changes, because EntryIndex finds the entry by the old name.
  int index = EntryIndex(item);
  busy_ = true;
  // An empty name, a taken one or a node without an entry puts the old text back. A change of
  // letter case alone, such as total to Total, skips the test for taken names, since the name
  // found could be its own.
  if (now.isEmpty() || (now.compare(old, Qt::CaseInsensitive) != 0 && WorkVariables.IndexOf(newEntry) >= 0) || index < 0) {
    item->setText(0, old);  // a taken name is not applied
  } else {
    WorkVariables.SetNameAt(index, newEntry);
    item->setData(0, nameRole, now);
    item->setText(0, now);
  }
  busy_ = false;
}

// Deletes in the list and then draws the whole tree again, so list and tree cannot drift apart.
void TrpDictForm::DeleteNode() {
  QTreeWidgetItem* item = VarTree->currentItem();
  int index = EntryIndex(item);
  if (index < 0) return;
  if (item->data(0, kindRole).toInt() == kCategory) {
    // The category goes first, then its variables up to the next category. The index stays the
    // same because each deletion moves the next entry into its place.
    WorkVariables.Delete(index);
    while (index < WorkVariables.Count() && !WorkVariables.NameAt(index).startsWith(' ')) WorkVariables.Delete(index);
  } else {
    WorkVariables.Delete(index);
  }
  // The nodes are about to be destroyed, and StoreExpression, which runs during the refill, must
  // not follow a pointer to one of them.
  exprOwner_ = nullptr;
  FillVariableTree();
}

// Shows the current variable's value in one of two ways: as a chosen field or system variable in
// the list if it can be found there, otherwise as text in the expression box.
void TrpDictForm::ShowVariableValue() {
  if (busy_) return;
  // Must come first: the text in the box still belongs to the previous variable, and the lines
  // below clear the box, the tick and the owner.
  StoreExpression();
  QTreeWidgetItem* item = VarTree->currentItem();
  bool variable = item && !empty_ && item->data(0, kindRole).toInt() == kVariable;
  ExprCB->setEnabled(variable);
  busy_ = true;
  ExprEdit->Clear();
  ExprCB->SetChecked(false);
  ExprEdit->setEnabled(false);
  busy_ = false;
  exprOwner_ = nullptr;
  if (!variable) return;
  QString value = WorkVariables.GetByIndex(EntryIndex(item)).toString();
  bool matched = false;
  // A field value such as Orders."Price" is split at its last dot into Orders and Price. A value
  // without a dot, or with its only one in front, is not taken for a field.
  int dot = value.lastIndexOf('.');
  if (dot > 0) {
    QString set = value.left(dot), field = Unquoted(value.mid(dot + 1));
    const TrpDataDictionary& d = EditedReport->Dictionary();
    QStringList sets = ValCombo->Items();
    // The last entry of the box is the system variables, not a data set, so the loop ends before
    // it.
    for (int i = 0; i < sets.size() - 1 && !matched; ++i) {
      // The box may show an alias while the stored value has the data set's real name, so the
      // alias is translated before comparing.
      QString own = d.AliasToDataSet(sets[i]).isEmpty() ? sets[i] : d.AliasToDataSet(sets[i]);
      if (own.compare(set, Qt::CaseInsensitive) != 0) continue;
      // The index is set quietly and the list is then filled by one direct call, whose rows the
      // loop below searches.
      busy_ = true;
      ValCombo->SetItemIndex(i);
      busy_ = false;
      ValComboChange();
      // Row 0 is the "none" entry; the fields start at 1.
      for (int j = 1; j < ValList->count(); ++j) {
        QString f = d.FieldAliasToField(own, ValList->item(j)->text());
        if (f.compare(field, Qt::CaseInsensitive) == 0) {
          ValList->setCurrentRow(j);
          matched = true;
          break;
        }
      }
      matched = true;
    }
  }
  if (!matched && !value.isEmpty()) {
    // The value is put into upper case to be looked up. Position s in the names is row s + 1 in
    // the list, again because of the "none" row.
    int s = SystemVariableNames().indexOf(value.toUpper());
    if (s >= 0) {
      busy_ = true;
      ValCombo->SetItemIndex(ValCombo->Items().size() - 1);
      busy_ = false;
      ValComboChange();
      ValList->setCurrentRow(s + 1);
      matched = true;
    }
  }
  if (matched) return;
  // What is neither a field nor a system variable is shown as an expression. The node becomes its
  // owner, so later changes to the text are stored under it.
  if (!value.isEmpty()) {
    busy_ = true;
    ExprCB->SetChecked(true);
    ExprEdit->setEnabled(true);
    ExprEdit->SetText(value);
    busy_ = false;
    exprOwner_ = item;
  } else {
    ValList->setCurrentRow(0);
  }
}

// Fills the list for the chosen data set or the system variables, with the "none" row first. It
// stores nothing; a value is written only by ValListClick or StoreExpression.
void TrpDictForm::ValComboChange() {
  if (busy_) return;
  ValList->clear();
  ValList->addItem(None());
  if (ValCombo->ItemIndex() == ValCombo->Items().size() - 1) ValList->addItems(SystemVariableTexts());
  else if (ValCombo->ItemIndex() >= 0) ValList->addItems(ListFields(*EditedReport, ValCombo->Text()));
  ValList->setCurrentRow(0);
}

void TrpDictForm::ValListClick() {
  QTreeWidgetItem* item = VarTree->currentItem();
  int index = EntryIndex(item);
  // Without a node the index is -1, and that test comes before item is used.
  if (busy_ || index < 0 || item->data(0, kindRole).toInt() != kVariable) return;
  int row = ValList->currentRow();
  QString value;
  if (row > 0) {
    if (ValCombo->ItemIndex() == ValCombo->Items().size() - 1) {
      // The names run parallel to the texts shown in the list, shifted by the "none" row: row 1 is
      // name 0.
      value = SystemVariableNames().value(row - 1);
    } else {
      const TrpDataDictionary& d = EditedReport->Dictionary();
      // The value is stored with real names, not aliases, so it stays good when an alias changes.
      // The field Price of Orders becomes Orders."Price".
      QString set = d.AliasToDataSet(ValCombo->Text());
      if (set.isEmpty()) set = ValCombo->Text();
      value = set + ".\"" + d.FieldAliasToField(set, ValList->item(row)->text()) + "\"";
    }
  }
  // With the "none" row chosen the value is still empty here, and that is what is stored.
  WorkVariables.SetByIndex(index, value);
  // A choice from the list replaces an expression. The tick and the owner go too, so that
  // StoreExpression cannot write the old text over the new value.
  busy_ = true;
  ExprCB->SetChecked(false);
  ExprEdit->Clear();
  ExprEdit->setEnabled(false);
  busy_ = false;
  exprOwner_ = nullptr;
}

void TrpDictForm::StoreExpression() {
  // Called from several places whether or not something was typed; without an owner or the tick
  // there is nothing to store.
  if (!exprOwner_ || !ExprCB->Checked()) return;
  int index = EntryIndex(exprOwner_);
  if (index >= 0) WorkVariables.SetByIndex(index, ExprEdit->Text());
}

// Lets the user edit all names as text, one to a line. The blank changes sides for this:
// categories stand at the margin and variables are indented by one, so " Sales", "Total" is shown
// as "Sales", " Total".
void TrpDictForm::EditList() {
  auto* f = Application::Instance().CreateForm<TForm>();
  f->setObjectName(QStringLiteral("TrpVaredForm"));
  f->SetCaption(Lang(53341, "变量"));
  f->SetBorderStyle(bsDialog);
  f->SetPosition(poScreenCenter);
  f->SetClientWidth(300);
  f->SetClientHeight(340);
  auto* memo = Named<TMemo>("Memo1", f->Client(), 8, 8, 284, 290);
  TBitBtn *ok, *cancel;
  OkCancel(*f, 300, 306, &ok, &cancel);
  QStringList lines;
  for (int i = 0; i < WorkVariables.Count(); ++i) {
    QString n = WorkVariables.NameAt(i);
    lines << (n.startsWith(' ') ? n.mid(1) : " " + n);
  }
  memo->SetLines(lines);
  if (f->ShowModal() == mrOk) {
    // Built apart from the present list, because the old values are still needed while the lines
    // are read.
    TrpVariables fresh;
    for (const QString& line : memo->Lines()) {
      if (line.trimmed().isEmpty()) continue;
      QString name = line.startsWith(' ') ? line.mid(1) : " " + line;
      // Values are carried over by name: a line that was moved keeps its value, while a renamed or
      // new one starts empty.
      int old = WorkVariables.IndexOf(name);
      fresh.SetByName(name, old >= 0 ? WorkVariables.GetByIndex(old) : QVariant(QString()));
    }
    WorkVariables = fresh;
    // The refill destroys the nodes, so the owner is let go first, as in DeleteNode.
    exprOwner_ = nullptr;
    FillVariableTree();
  }
  f->Free();
}

void TrpDictForm::FormKeyDown(int& Key, TShiftState Shift) {
  // While a name is being edited in the tree the keys belong to that editor: Delete must not
  // remove the node, nor Esc close the dialog.
  for (auto* e : VarTree->viewport()->findChildren<QLineEdit*>())
    if (e->isVisible()) return;  // editing a name
  QWidget* focus = focusWidget();
  // Insert, Delete and Enter act on the tree only when it has the focus, so they keep their usual
  // meaning in the edit boxes. Esc closes the dialog from anywhere.
  if (focus != VarTree) {
    if (Key == VK_ESCAPE) SetModalResult(mrCancel);
    return;
  }
  if (Key == VK_INSERT) {
    // In an empty tree a plain Insert also makes a category, since a variable could not be placed
    // without one.
    if ((Shift & ssCtrl) || empty_) NewCategory();
    else NewVariable();
    Key = 0;
  } else if (Key == VK_DELETE) {
    DeleteNode();
    Key = 0;
  } else if (Key == VK_RETURN) {
    // Goes through the button, whose handler leaves out the placeholder.
    EditBtn->Click();
    Key = 0;
  } else if (Key == VK_ESCAPE) {
    SetModalResult(mrCancel);
  }
}

// ---- field aliases and data sources ----

void TrpDictForm::FillFieldAliases() {
  // Draws both sides again from WorkFieldAliases: data sets with an entry go into the tree with
  // their fields, the others into the list.
  busy_ = true;
  FieldTree->clear();
  AllTablesLB->clear();
  auto* root = new QTreeWidgetItem(FieldTree, QStringList{Lang(53352, "报表中的数据集")});
  QList<ListedDataSet> dataSets = ReportDataSets(*EditedReport);
  std::sort(dataSets.begin(), dataSets.end(), [](const ListedDataSet& a, const ListedDataSet& b) {
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
  });
  for (const auto& [dsName, ds] : dataSets) {
    // Only data sets of this class that the dictionary allows are offered on either side.
    auto* db = dynamic_cast<script::TrpDBDataSet*>(ds);
    if (!db || !EditedReport->Dictionary().DataSetAllowed(dsName)) continue;
    int i = WorkFieldAliases.IndexOf(dsName);
    if (i < 0) {
      AllTablesLB->addItem(dsName);
      continue;
    }
    QString alias = WorkFieldAliases.GetByIndex(i).toString();
    auto* node = new QTreeWidgetItem(root, QStringList{alias.isEmpty() ? dsName : dsName + " {" + alias + "}"});
    node->setData(0, nameRole, dsName);
    QStringList names;
    // A data set whose fields cannot be read must not stop the others; its node stays, with the
    // names obtained so far, if any.
    try {
      GetDataSetFieldNames(db->ResolveDataSet(), names);
    } catch (...) {
    }
    names.sort(Qt::CaseInsensitive);
    for (const QString& name : names) {
      QString key = dsName + ".\"" + name + "\"";
      int k = WorkFieldAliases.IndexOf(key);
      QString fa = k >= 0 ? WorkFieldAliases.GetByIndex(k).toString() : QString();
      // The alias is part of the shown text only, as in "Price {Unit price}"; the bare name is
      // kept in nameRole, from which the keys are built.
      auto* field = new QTreeWidgetItem(node, QStringList{fa.isEmpty() ? name : name + " {" + fa + "}"});
      field->setData(0, nameRole, name);
    }
  }
  FieldTree->expandAll();
  busy_ = false;
}

void TrpDictForm::FieldNodeChosen() {
  // The tree has three levels: the root, the data sets and the fields. The root has no parent and
  // gets an empty box, a data set has a parent only, and a field a grandparent too.
  QTreeWidgetItem* item = FieldTree->currentItem();
  busy_ = true;
  Edit1->Clear();
  CB1->SetChecked(false);
  if (item && item->parent()) {
    QString key = item->parent()->parent() ? NodeBaseName(item->parent()) + ".\"" + NodeBaseName(item) + "\""
                                           : NodeBaseName(item);
    int i = WorkFieldAliases.IndexOf(key);
    Edit1->SetText(i >= 0 ? WorkFieldAliases.GetByIndex(i).toString() : QString());
    // The tick stands for an entry with an empty alias, and only for a field: no entry leaves it
    // off, and so does an alias with text.
    CB1->SetChecked(item->parent()->parent() && i >= 0 && Edit1->Text().isEmpty());
  }
  CB1->setEnabled(item && item->parent() && item->parent()->parent());
  busy_ = false;
}

void TrpDictForm::StoreFieldAlias() {
  QTreeWidgetItem* item = FieldTree->currentItem();
  // Merely leaving the box must not store anything: it would create an entry with an empty alias,
  // which hides a field. So only text that was really typed counts.
  if (busy_ || !item || !item->parent() || !Edit1->isModified()) return;
  QString name = NodeBaseName(item);
  QString key = item->parent()->parent() ? NodeBaseName(item->parent()) + ".\"" + name + "\"" : name;
  WorkFieldAliases.SetByName(key, Edit1->Text());
  item->setText(0, Edit1->Text().isEmpty() ? name : name + " {" + Edit1->Text() + "}");
  // The box may report the end of editing again, on Enter and then on losing the focus; this makes
  // the second report do nothing.
  Edit1->setModified(false);
}

// Splits the report's data sets by whether WorkDataSources has an entry for them, as the aliases
// tab does, but without fields and without a filter by class.
void TrpDictForm::FillDataSources() {
  SourcesLB->clear();
  AllBandsLB->clear();
  for (const ListedDataSet& listed : ReportDataSets(*EditedReport)) {
    const QString& name = listed.name;
    int i = WorkDataSources.IndexOf(name);
    if (i < 0) {
      AllBandsLB->addItem(name);
      continue;
    }
    QString alias = WorkDataSources.GetByIndex(i).toString();
    auto* item = new QListWidgetItem(alias.isEmpty() ? name : name + " {" + alias + "}", SourcesLB);
    // The text may carry the alias, so the name for look-ups is stored beside it.
    item->setData(nameRole, name);
  }
}

void TrpDictForm::StoreSourceAlias() {
  QListWidgetItem* item = SourcesLB->currentItem();
  if (busy_ || !item) return;
  QString name = item->data(nameRole).toString();
  // The entry is there already, since only sources with one are in this list; an empty text takes
  // the alias away but leaves the source in the list.
  WorkDataSources.SetByName(name, Edit2->Text());
  item->setText(Edit2->Text().isEmpty() ? name : name + " {" + Edit2->Text() + "}");
}

}  // namespace report::designer
