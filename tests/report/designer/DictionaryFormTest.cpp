// The data dictionary editor driven with keys and clicks.
#include <QLineEdit>

#include "DesignerFixture.h"
#include "platform/db/MemDataSet.h"
#include "report/designer/DictionaryForm.h"
#include "report/script/DataSets.h"

using namespace report::designer;
using namespace platform::ui;

namespace {

// Drives the data dictionary editor with mouse and key events and compares its working list of
// variables with the report's dictionary. The fixture gives the report one data set, Customers, so
// the editor has a field to offer. A test queues its driver with boxes.ExpectModal before N42
// opens the editor, and the value the driver returns is the dialog's result. While the driver
// runs, edits are visible in WorkVariables; the report's own dictionary is checked after the click
// returns, unchanged on cancel and updated when Button1 closed the form.
class DictionaryTest : public DesignerTest {
 protected:
  void SetUp() override {
    DesignerTest::SetUp();
    customers.AddField("ID", platform::db::FieldType::Integer);
    customers.AddField("Name", platform::db::FieldType::String, 40);
    customers.Open();
    cursor.Name = "Customers";
    cursor.SetDataSet(&customers);
    rep.DataSets << &cursor;
  }
  // Types into the open in-place editor of the tree and commits it.
  // The open in-place editor (a closed one may linger hidden until its deletion runs).
  static QLineEdit* Editor(QTreeWidget* tree) {
    // Lets events queued by the previous click or key run first, so the search sees the editor in
    // its settled state.
    QCoreApplication::processEvents();
    for (auto* e : tree->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }
  static void TypeIntoEditor(QTreeWidget* tree, const QString& text) {
    auto* editor = Editor(tree);
    // A failed ASSERT returns only from this helper; the driver that called it carries on.
    ASSERT_TRUE(editor) << "no editor open";
    // The editor opens with the current name in it, so that name is selected for the typed text to
    // replace it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  // The click goes to the viewport because visualItemRect gives viewport coordinates.
  static void ClickNode(QTreeWidget* tree, QTreeWidgetItem* item) {
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  }
  // Declared before cursor, which is given its address, so that cursor is destroyed first.
  platform::db::MemDataSet customers;
  report::script::TrpDBDataSet cursor;
};

}  // namespace

TEST_F(DictionaryTest, NewCategoryAndVariableRenamesAndCancel) {
  Open();
  // A copy by value, taken before the editor opens, for the comparison after Cancel.
  report::TrpDataDictionary before = rep.Dictionary();
  auto drive = [&](TForm& f) {
    auto& d = static_cast<TrpDictForm&>(f);
    EXPECT_EQ(d.VarTree->topLevelItem(0)->text(0), "[无]");
    EXPECT_FALSE(d.ExprCB->isEnabled());
    QTest::mouseClick(d.NewCategoryBtn, Qt::LeftButton);
    QTest::keyClick(Editor(d.VarTree), Qt::Key_Return);  // keep the name
    QTest::mouseClick(d.NewVarBtn, Qt::LeftButton);
    QTest::keyClick(Editor(d.VarTree), Qt::Key_Return);
    QTest::mouseClick(d.NewVarBtn, Qt::LeftButton);
    TypeIntoEditor(d.VarTree, "Total");
    // Categories and variables share one flat list. A leading space marks a category, and the
    // variables after it belong to it: " Category1" at 0, Variable1 at 1, Total at 2.
    EXPECT_EQ(d.WorkVariables.NameAt(0), " Category1");
    EXPECT_EQ(d.WorkVariables.NameAt(1), "Variable1");
    EXPECT_EQ(d.WorkVariables.NameAt(2), "Total");

    // Renaming Total to Variable1 (any case) is undone.
    QTest::mouseClick(d.EditBtn, Qt::LeftButton);
    // Names are compared without regard to case, so "variable1" collides with Variable1 and the
    // node goes back to Total.
    TypeIntoEditor(d.VarTree, "variable1");
    // The category takes index 0 of the list, so a child's index in the tree is one less than its
    // list index: Total is child 1 and entry 2.
    QTreeWidgetItem* total = d.VarTree->topLevelItem(0)->child(1);
    EXPECT_EQ(total->text(0), "Total");
    EXPECT_EQ(d.WorkVariables.IndexOf("Total"), 2);

    // A field value through the data-set box and the field list.
    ClickNode(d.VarTree, d.VarTree->topLevelItem(0)->child(0));
    EXPECT_EQ(d.ValCombo->Items(), (QStringList{"Customers", "系统变量"}));
    auto names = d.ValList->findItems("Name", Qt::MatchExactly);
    EXPECT_EQ(names.size(), 1);
    QTest::mouseClick(d.ValList->viewport(), Qt::LeftButton, {}, d.ValList->visualItemRect(names.first()).center());
    // A chosen field is stored as the data set's name, a dot and the quoted field name.
    EXPECT_EQ(d.WorkVariables.GetByName("Variable1").toString(), "Customers.\"Name\"");
    // An expression for Total, then back to Variable1: its field is selected again.
    ClickNode(d.VarTree, total);
    EXPECT_EQ(d.VarTree->currentItem(), total);
    // Clicks 8 px from the left edge, on the check mark, because the centre of a wide box can lie
    // beyond its text.
    QTest::mouseClick(d.ExprCB, Qt::LeftButton, {}, QPoint(8, d.ExprCB->height() / 2));
    EXPECT_TRUE(d.ExprCB->Checked());
    EXPECT_TRUE(d.ExprEdit->isEnabled());
    QTest::keyClicks(d.ExprEdit, "[Price] * 2");
    EXPECT_EQ(d.ExprEdit->Text(), "[Price] * 2");
    // After this switch the expression typed for Total must be in WorkVariables, while the
    // controls show the field of Variable1 again.
    ClickNode(d.VarTree, d.VarTree->topLevelItem(0)->child(0));
    EXPECT_EQ(d.WorkVariables.GetByName("Total").toString(), "[Price] * 2");
    EXPECT_EQ(d.ValCombo->Text(), "Customers");
    EXPECT_EQ(d.ValList->currentItem()->text(), "Name");
    EXPECT_FALSE(d.ExprCB->Checked());
    ClickNode(d.VarTree, total);
    EXPECT_TRUE(d.ExprCB->Checked());
    EXPECT_EQ(d.ExprEdit->Text(), "[Price] * 2");
    return mrCancel;
  };
  boxes.ExpectModal("TrpDictForm", drive);
  form->N42->Click();
  EXPECT_TRUE(rep.Dictionary() == before) << "Cancel leaves the dictionary as it was";
  EXPECT_FALSE(rep.Modified);

  boxes.ExpectModal("TrpDictForm", [&](TForm& f) {
    auto& d = static_cast<TrpDictForm&>(f);
    QTest::mouseClick(d.NewCategoryBtn, Qt::LeftButton);
    TypeIntoEditor(d.VarTree, "Unit");
    QTest::keyClick(d.VarTree, Qt::Key_Insert);
    TypeIntoEditor(d.VarTree, "Today");
    // Index 1 because the box lists Customers first and the system variables after it.
    d.ValCombo->SetItemIndex(1);  // the system variables
    QTest::mouseClick(d.ValList->viewport(), Qt::LeftButton, {}, d.ValList->visualItemRect(d.ValList->item(2)).center());
    QTest::mouseClick(d.Button1, Qt::LeftButton);
    // Returns what Button1 set, so the test depends on the button really accepting the form.
    return f.ModalResult();
  });
  form->N42->Click();
  EXPECT_EQ(rep.Dictionary().ListCategories(), QStringList{"Unit"});
  // The list shows a caption, but the stored value is the system variable's name, DATE.
  EXPECT_EQ(rep.Dictionary().DictionaryVariables.GetByName("Today").toString(), "DATE");
  EXPECT_TRUE(rep.Modified);
}

TEST_F(DictionaryTest, DeletingACategoryRemovesItsVariables) {
  // Order makes the grouping: x follows " A" and y follows " B", so each category gets one
  // variable.
  rep.Dictionary().DictionaryVariables.SetByName(" A", QString());
  rep.Dictionary().DictionaryVariables.SetByName("x", "1");
  rep.Dictionary().DictionaryVariables.SetByName(" B", QString());
  rep.Dictionary().DictionaryVariables.SetByName("y", "DATE");
  Open();
  boxes.ExpectModal("TrpDictForm", [&](TForm& f) {
    auto& d = static_cast<TrpDictForm&>(f);
    ClickNode(d.VarTree, d.VarTree->topLevelItem(1)->child(0));
    EXPECT_EQ(d.ValCombo->Text(), "系统变量") << "a system variable's value selects the system entry";
    EXPECT_EQ(d.ValList->currentItem()->text(), "日期");
    ClickNode(d.VarTree, d.VarTree->topLevelItem(0));
    QTest::keyClick(d.VarTree, Qt::Key_Delete);
    // Four entries less " A" and its x leave " B" and y.
    EXPECT_EQ(d.WorkVariables.Count(), 2);
    EXPECT_EQ(d.WorkVariables.NameAt(0), " B");
    QTest::mouseClick(d.Button1, Qt::LeftButton);
    return f.ModalResult();
  });
  form->N42->Click();
  EXPECT_EQ(rep.Dictionary().DictionaryVariables.Count(), 2);
}
