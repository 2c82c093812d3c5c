// The expression builder with its pickers, and the report-wide and object dialogs.
#include "DesignerFixture.h"
#include "platform/db/MemDataSet.h"
#include "report/designer/ExprForms.h"
#include "report/designer/ObjectDialogs.h"
#include "report/script/DataSets.h"

using namespace report::designer;
using namespace platform::ui;

namespace {
// Runs the expression builder with its variable, field and function pickers, then the report
// options, restrictions and highlight dialogs. A driver is queued with boxes.ExpectModal before
// the step that opens its dialog, because that step returns only once the dialog is done; a picker
// opened from the builder is therefore queued inside the builder's own driver. ClickItem chooses a
// list row, and Ok presses Button1 and passes on the result the form set. The tests then check the
// text PickExpression returns, or the report and its objects.
void ClickItem(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}
// Finds the button by object name, so it serves any form with a TBitBtn called Button1. The result
// comes from the form itself, not from a constant, so a form that did not accept the press would
// show it.
int Ok(TForm& f) {
  QTest::mouseClick(f.findChild<TBitBtn*>("Button1"), Qt::LeftButton);
  return f.ModalResult();
}
}  // namespace

TEST_F(DesignerTest, ExpressionBuilderInsertsVariablesFieldsAndFunctionCalls) {
  platform::db::MemDataSet customers;
  customers.AddField("Name", platform::db::FieldType::String, 40);
  customers.Open();
  report::script::TrpDBDataSet cursor;
  cursor.Name = "Customers";
  cursor.SetDataSet(&customers);
  rep.DataSets << &cursor;
  Open();
  // Filled by the function picker's driver and needed again for the text expected after the
  // builder closes.
  QString function;
  boxes.ExpectModal("TrpExprForm", [&](TForm& f) {
    auto& x = static_cast<TrpExprForm&>(f);
    boxes.ExpectModal("TrpVarForm", [](TForm& v) {
      auto& vars = static_cast<TrpVarForm&>(v);
      // The last category is the one whose first entry inserts [PAGE#].
      ClickItem(vars.CategoryLB, vars.CategoryLB->count() - 1);
      ClickItem(vars.VarLB, 0);
      return Ok(v);
    });
    QTest::mouseClick(x.InsVarBtn, Qt::LeftButton);
    QTest::mouseClick(x.rpSpeedButton1, Qt::LeftButton);  // "+ "
    boxes.ExpectModal("TrpFieldsForm", [](TForm& d) {
      auto& fields = static_cast<TrpFieldsForm&>(d);
      EXPECT_EQ(fields.DatasetsLB->currentItem()->text(), "Customers");
      ClickItem(fields.FieldsLB, 0);
      return Ok(d);
    });
    QTest::mouseClick(x.InsDBBtn, Qt::LeftButton);
    boxes.ExpectModal("TrpFuncForm", [&](TForm& d) {
      auto& funcs = static_cast<TrpFuncForm&>(d);
      // The first function whose call takes three arguments.
      for (int i = 0; i < funcs.FuncLB->count() && function.isEmpty(); ++i) {
        ClickItem(funcs.FuncLB, i);
        // Two commas in the displayed call mean three arguments, as in SUM(<表达式> [,<带区名> [,1]]).
        // Setting the name ends the loop and leaves that row selected for Ok.
        if (funcs.FuncLabel->Caption().count(',') >= 2) function = funcs.FuncLB->item(i)->text();
      }
      EXPECT_FALSE(function.isEmpty());
      return Ok(d);
    });
    // Queued before the button is pressed, since one press opens the function picker and then this
    // form.
    boxes.ExpectModal("TrpFuncArgForm", [](TForm& a) {
      auto& args = static_cast<TrpFuncArgForm&>(a);
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(args.ArgEdits()[i]->isEnabled());
      QTest::keyClicks(args.ArgEdit1, "a");
      return Ok(a);
    });
    QTest::mouseClick(x.InsFuncBtn, Qt::LeftButton);
    // The pieces stand in the order they were inserted. Only the first argument was filled in, so
    // the call is written as (a), with no commas for the two empty boxes.
    EXPECT_EQ(x.ExprMemo->Text(), "[PAGE#]+ [Customers.\"Name\"]" + function + "(a)");
    return Ok(f);
  });
  QString e = form->PickExpression();
  // The whole text is not one bracketed expression, so PickExpression puts an outer pair of
  // brackets around it.
  EXPECT_EQ(e, "[[PAGE#]+ [Customers.\"Name\"]" + function + "(a)]");
}

TEST_F(DesignerTest, TheFunctionPickerShowsEachFunctionsCallAndDescription) {
  Open();
  const struct {
    const char* name;
    const char* call;
    const char* words;  // part of the description
  } cases[] = {
      {"FIELDISNULL", "FIELDISNULL(<字段>)", "字段的值为空"},
      {"SUM", "SUM(<表达式> [,<带区名> [,1]])", "合计"},
      {"PAGE#", "PAGE#", "页码"},
      {"REPORTNAME", "REPORTNAME", "名称"},
  };
  boxes.ExpectModal("TrpExprForm", [&](TForm& f) {
    boxes.ExpectModal("TrpFuncForm", [&](TForm& d) {
      auto& funcs = static_cast<TrpFuncForm&>(d);
      for (const auto& c : cases) {
        const auto found = funcs.FuncLB->findItems(c.name, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << c.name;
        // Skips the case instead of using ASSERT, which returns void and cannot stand in a lambda
        // that returns int.
        if (found.isEmpty()) continue;
        // A row scrolled out of view has its rectangle outside the viewport, and the click would
        // miss it.
        funcs.FuncLB->scrollToItem(found.first());
        ClickItem(funcs.FuncLB, funcs.FuncLB->row(found.first()));
        EXPECT_EQ(funcs.FuncLabel->Caption(), QString::fromUtf8(c.call)) << c.name;
        EXPECT_TRUE(funcs.DescrLabel->Caption().contains(QString::fromUtf8(c.words)))
            << c.name << ": " << funcs.DescrLabel->Caption().toStdString();
      }
      return int(mrCancel);
    });
    QTest::mouseClick(static_cast<TrpExprForm&>(f).InsFuncBtn, Qt::LeftButton);
    return int(mrCancel);
  });
  form->PickExpression();
}

TEST_F(DesignerTest, ABuiltExpressionIsBracketedOnceAndOnlyWhenItNeedsIt) {
  Open();
  const struct {
    const char* typed;
    const char* picked;
  } cases[] = {
      {"[Customers.\"Name\"]", "[Customers.\"Name\"]"},  // one bracketed expression stays
      {"1 + 2", "[1 + 2]"},
      {"[a] + [b]", "[[a] + [b]]"},  // two of them are one expression in brackets
      {"", ""},
  };
  // The third case starts with [ and ends with ], yet still gets brackets: looking at the outer
  // characters is not enough, the first bracket has to close at the very end. An empty text
  // accepted with mrOk stays empty.
  for (const auto& c : cases) {
    boxes.ExpectModal("TrpExprForm", [&](TForm& f) {
      static_cast<TrpExprForm&>(f).ExprMemo->SetText(QString::fromUtf8(c.typed));
      return int(mrOk);
    });
    EXPECT_EQ(form->PickExpression(), QString::fromUtf8(c.picked)) << c.typed;
  }
}

// Latin letters, digits, the dot and the underscore pass as a plain name; a # or Chinese
// characters bring the brackets.
TEST_F(DesignerTest, PlainNamesGoInUnbracketed) {
  EXPECT_EQ(BracketIfNeeded("Total"), "Total");
  EXPECT_EQ(BracketIfNeeded("a.b_1"), "a.b_1");
  EXPECT_EQ(BracketIfNeeded("PAGE#"), "[PAGE#]");
  EXPECT_EQ(BracketIfNeeded("书名"), "[书名]");
}

TEST_F(DesignerTest, ReportOptionsWithTwoDifferentPasswordsLeaveTheReportUnprotected) {
  Open();
  // Queues one password prompt. Protecting a report asks twice, so callers queue two answers after
  // the options form, in the order the prompts appear.
  auto answer = [&](const char* text) {
    boxes.ExpectModal("TrpPasswForm", [text](TForm& f) {
      QTest::keyClicks(static_cast<TrpPasswForm&>(f).Edit1, text);
      return Ok(f);
    });
  };
  auto options = [&](bool protect) {
    boxes.ExpectModal("TrpDocOptForm", [protect](TForm& f) {
      auto& d = static_cast<TrpDocOptForm&>(f);
      d.E2->selectAll();
      QTest::keyClicks(d.E2, "lib");
      // A click toggles the box, so it is pressed only when its state differs from the one wanted.
      if (d.CB3->Checked() != protect) QTest::mouseClick(d.CB3, Qt::LeftButton, {}, QPoint(8, d.CB3->height() / 2));
      return Ok(f);
    });
  };
  options(true);
  answer("abc");
  answer("abd");
  form->N8->Click();
  // Passwords abc and abd differ, so protection is dropped, but the other options, such as the
  // author, are still stored.
  EXPECT_FALSE(rep.Info.PasswordProtected);
  EXPECT_TRUE(rep.Info.Password.isEmpty());
  EXPECT_EQ(rep.Info.Author, "lib");
  EXPECT_TRUE(rep.Modified);

  options(true);
  answer("abc");
  answer("abc");
  form->N8->Click();
  EXPECT_TRUE(rep.Info.PasswordProtected);
  EXPECT_EQ(rep.Info.Password, "abc");
  // Switching protection off asks for no password, so only the options form is queued; the stored
  // password is cleared as well.
  options(false);
  form->N8->Click();
  EXPECT_FALSE(rep.Info.PasswordProtected);
  EXPECT_TRUE(rep.Info.Password.isEmpty());
}

TEST_F(DesignerTest, RestrictionsReplaceAllSevenBitsOfEverySelectedObject) {
  auto* a = Add<report::TrpMemoView>(40, 40, 80, 20);
  auto* b = Add<report::TrpMemoView>(200, 40, 80, 20);
  // The two objects start with no bit in common, so equal values at the end show that the bits
  // were replaced, not merged.
  a->Restrictions = report::rsNoMove;
  b->Restrictions = report::rsNoDelete | report::rsNoSize;
  Open();
  Click(QPoint(50, 45));
  Click(QPoint(210, 45), Qt::ShiftModifier);
  ASSERT_EQ(form->SelectedCount(), 2);
  boxes.ExpectModal("TrpRestrictionsForm", [](TForm& f) {
    auto& r = static_cast<TrpRestrictionsForm&>(f);
    // The boxes show the bits of b, the object handed to OpenPropertyEditor: box 4 is rsNoSize and
    // box 6 rsNoDelete.
    EXPECT_TRUE(r.Boxes[4]->Checked() && r.Boxes[6]->Checked()) << "the current object's bits";
    QTest::mouseClick(r.Boxes[4], Qt::LeftButton, {}, QPoint(8, 10));  // allow resizing again
    QTest::mouseClick(r.Boxes[0], Qt::LeftButton, {}, QPoint(8, 10));
    return Ok(f);
  });
  report::OpenPropertyEditor(report::EditorKind::Restrictions, *b);
  // Box 4 went off and box 0 on, which leaves rsNoMemoEdit and rsNoDelete. The first object loses
  // its rsNoMove although the form never showed it.
  EXPECT_EQ(a->Restrictions, report::rsNoMemoEdit | report::rsNoDelete);
  EXPECT_EQ(b->Restrictions, report::rsNoMemoEdit | report::rsNoDelete);
}

TEST_F(DesignerTest, HighlightDialogWritesConditionColoursAndStyleWithoutStrikeOut) {
  auto* m = Add<report::TrpMemoView>(40, 40, 80, 20);
  // Bit 8 has to be gone at the end, while bit 2 stays and the click on CB2 adds bit 1: 10 becomes
  // 3.
  m->HighlightStyle = 8 | 2;
  m->HighlightFillColor = 0xFFFFFF;
  Open();
  Click(QPoint(50, 45));
  boxes.ExpectModal("TrpHilightForm", [](TForm& f) {
    auto& h = static_cast<TrpHilightForm&>(f);
    EXPECT_TRUE(h.RB2->Checked());
    EXPECT_TRUE(h.SpeedButton2->isEnabled());
    // Choosing RB1 turns the colour button off, and the white fill is then stored as 0x1FFFFFFF.
    QTest::mouseClick(h.RB1, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_FALSE(h.SpeedButton2->isEnabled());
    QTest::mouseClick(h.CB2, Qt::LeftButton, {}, QPoint(8, 10));
    QTest::keyClicks(h.Edit1, "[x] > 1");
    // This form accepts with Button3, so the Ok helper does not fit here.
    QTest::mouseClick(h.Button3, Qt::LeftButton);
    return h.ModalResult();
  });
  QTest::mouseClick(form->HlB1, Qt::LeftButton);
  EXPECT_EQ(m->HighlightCondition, "[x] > 1");
  EXPECT_EQ(m->HighlightFillColor, 0x1FFFFFFFu);
  EXPECT_EQ(m->HighlightStyle, 2 | 1);
}
