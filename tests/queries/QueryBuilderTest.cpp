// The query builder over the library database.
#include <QApplication>
#include <QClipboard>

#include "catalogue/LayoutCheck.h"
#include "queries/QueryBuilder.h"
#include "queries/ValuePicker.h"
#include "queries/SavedConditions.h"
#include "shell/lists/LibraryFixture.h"
#include "support/Engines.h"
#include "support/Drive.h"

using namespace platform::ui;
using queries::TfrmFindTy;

// Drives the query window through its own controls on the engines the suite is instantiated with,
// then checks the text it builds and, in several cases, runs that text against the library tables.
// Most cases call Open with a table list, enter conditions with AddCondition and click 确定, after
// which Confirmed, WhereText and WhereOrderText hold the outcome. The tests share `builder`, which
// Open creates once per test and shows again for later table lists. Message boxes and modal
// windows are answered from `boxes`, so an expectation has to be queued before the click that
// raises it.
class FindTyTest : public test_support::OnEngines<LibraryTest> {
 protected:
  // The window is hidden before TableList changes, so the following Show is a real opening with
  // the new list. SavedConditionsAreKeyedByTableList relies on this: its third Open starts with no
  // condition rows although the same window had some before.
  TfrmFindTy* Open(const QString& tables) {
    if (!builder) builder = Application::Instance().CreateForm<TfrmFindTy>(&connection);
    builder->Hide();
    builder->TableList = tables;
    builder->Show();
    return builder;
  }
  // Column, comparison, value and link as the librarian enters them; after 添加 the focus is back
  // on the column list for the next condition.
  void AddCondition(const QString& column, const QString& op, const QString& value,
                    const QString& link = "并且") {
    test_support::Pick(builder->ComboBox1, column);
    EXPECT_EQ(test_support::FocusName(), "ComboBox2");
    // An empty `op` leaves the comparison as the window set it.
    if (!op.isEmpty()) test_support::Pick(builder->ComboBox2, op);
    // The column picked above decides which value box is visible: a text column shows xeEdit1, a
    // number column xeCalcEdit1. A date column is not filled here, so its test sets
    // DateTimePicker1 itself.
    if (builder->xeEdit1->Visible()) test_support::Fill(builder->xeEdit1, value);
    if (builder->xeCalcEdit1->Visible()) test_support::Fill(builder->xeCalcEdit1, value);
    // The link joins this row to the one after it, not to the one before. Rows added with 并且 and
    // then 或者 therefore read "A and B", and the last row's link is not written.
    test_support::Pick(builder->ComboBox4, link);
    test_support::Click(builder->SpeedButton1);
  }
  TfrmFindTy* builder = nullptr;
};

TEST_P(FindTyTest, BuildsTheBookFindCondition) {
  AddBooks({{"B1", "数据结构"}, {"B2", "数据库"}, {"B3", "算法"}});  // prices 10, 20, 30
  Open("书籍资料");
  AddCondition("书籍名称", "模糊匹配", "数据");
  // 或者 would join this row to the B9 row below. Once that row is deleted the link has nothing to
  // join, so the expected text holds just the "and" of the first row.
  AddCondition("书籍价格", ">=", "20", "或者");
  // A double click removes a row and rebuilds the text.
  AddCondition("书籍编号", "=", "B9");
  ASSERT_EQ(builder->ListView1->Count(), 3);
  test_support::DoubleClickItem(builder->ListView1, builder->ListView1->Items(2));
  EXPECT_EQ(builder->ListView1->Count(), 2);
  EXPECT_EQ(builder->Memo1->Text(), "书籍名称 like '%数据%' and 书籍价格>=20");
  test_support::Click(builder->SpeedButton5);
  ASSERT_TRUE(builder->Confirmed);
  EXPECT_EQ(builder->WhereText, "书籍名称 like '%数据%' and 书籍价格>=20");
  // B1 matches the title but costs 10, and B3 costs 30 but has no 数据 in its title, which leaves B2
  // at 20, exactly on the >= limit.
  EXPECT_EQ(Values("select [书籍编号] from [书籍资料] where " + builder->WhereText),
            QStringList{"B2"});
}

// Three joined tables are offered at once, which brings in shared column names and a date column.
// The second half follows a date condition from a missing comparison to the finished text.
TEST_P(FindTyTest, ColumnListsAndTypeGroups) {
  Open("书籍资料,读者资料,书籍借阅清单");
  const QStringList columns = builder->ComboBox1->Items();
  EXPECT_EQ(columns.first(), "序号");  // the last table's columns come first
  EXPECT_EQ(columns, builder->ComboBox3->Items());
  for (const char* hidden : {"ID", "密码", "选中", "图片", "照片"}) {
    EXPECT_FALSE(columns.contains(hidden)) << hidden;
  }
  // Books and readers both have 拼音: each is offered with its table.
  EXPECT_FALSE(columns.contains("拼音"));
  EXPECT_TRUE(columns.contains("书籍资料.拼音"));
  EXPECT_TRUE(columns.contains("读者资料.拼音"));

  // A date column swaps the text box for the date picker and leaves the comparison unchosen, index
  // -1, so adding at this point has to be refused.
  test_support::Pick(builder->ComboBox1, "借阅日期");
  EXPECT_TRUE(builder->DateTimePicker1->Visible());
  EXPECT_FALSE(builder->xeEdit1->Visible());
  EXPECT_EQ(builder->ComboBox2->ItemIndex(), -1);
  boxes.Expect(RequestKind::Message, "请选择比较符！", Answer::Button(idOK));
  test_support::Click(builder->SpeedButton1);

  // The refusal puts the focus on the field that is missing, so the librarian can go on from
  // there.
  EXPECT_EQ(test_support::FocusName(), "ComboBox2");
  test_support::Pick(builder->ComboBox2, ">");
  EXPECT_EQ(test_support::FocusName(), "DateTimePicker1");
  builder->DateTimePicker1->SetDate(QDate(2008, 5, 1));
  test_support::Click(builder->SpeedButton1);
  EXPECT_EQ(builder->Memo1->Text(), "借阅日期>'2008-05-01'");
  EXPECT_TRUE(boxes.Done());
}

// A shared column is offered as 书籍资料.拼音 and must reach the statement as [书籍资料].[拼音], because the
// bare name would be ambiguous in a join of both tables.
TEST_P(FindTyTest, ColumnsTwoTablesShareAreQualifiedInTheJoin) {
  AddBooks({{"B1", "数据结构"}, {"B2", "算法"}});
  connection.Execute("update [书籍资料] set [拼音]='SJJG' where [书籍编号]='B1'");
  connection.Execute("insert into [读者资料] ([读者编号],[读者姓名],[拼音]) values ('R1','张三','ZS')");
  // One loan is made for each of the two books, both to R1. Reader and loan thus match for both,
  // and only the 拼音 condition can separate B1 from B2.
  connection.Execute("insert into [书籍借阅清单] ([书籍索引],[读者索引],[借阅日期],[应还日期]) "
       "select [ID],'R1','2024-05-01','2024-06-01' from [书籍资料]");
  Open("书籍资料,读者资料,书籍借阅清单");
  AddCondition("书籍资料.拼音", "模糊匹配", "SJ");
  test_support::Pick(builder->ComboBox3, "读者资料.拼音");
  test_support::Click(builder->SpeedButton3);
  test_support::Click(builder->SpeedButton5);
  ASSERT_TRUE(builder->Confirmed);
  EXPECT_EQ(builder->WhereText, "[书籍资料].[拼音] like '%SJ%'");
  // The condition is put in parentheses after the join terms. Since WhereOrderText carries the
  // sort as well, the replace closes the parenthesis just before it: "(X order by Y" becomes "(X)
  // order by Y". This needs a sort column, which the click on SpeedButton3 supplied.
  EXPECT_EQ(Values("select [书籍编号] from [书籍资料],[读者资料],[书籍借阅清单] where "
                   "[书籍资料].[ID]=[书籍借阅清单].[书籍索引] and [读者资料].[读者编号]=[书籍借阅清单].[读者索引] and (" +
                   builder->WhereOrderText.replace(" order by ", ") order by ")),
            QStringList{"B1"});
}

TEST_P(FindTyTest, RefusesWhatWouldBreakOrWidenTheStatement) {
  AddBooks({{"B1", "O'Neil 文集"}, {"B2", "别的书"}});
  Open("书籍资料");
  // A quote in a text value stays inside the value.
  AddCondition("书籍名称", "模糊匹配", "O'Neil");
  EXPECT_EQ(builder->Memo1->Text(), "书籍名称 like '%O''Neil%'");
  EXPECT_EQ(Values("select [书籍编号] from [书籍资料] where " + builder->Memo1->Text()),
            QStringList{"B1"});

  // A number condition takes a number only.
  boxes.Expect(RequestKind::Message, "请输入正确的数值！", Answer::Button(idOK));
  // A lone minus sign can be typed as the start of a number but is no number itself. The row count
  // stays at 1, the title condition from before.
  AddCondition("书籍价格", ">", "-");
  EXPECT_EQ(builder->ListView1->Count(), 1);

  // A control character pasted into a text value is refused in words, before any statement.
  test_support::Pick(builder->ComboBox1, "书籍名称");
  test_support::Pick(builder->ComboBox2, "=");
  test_support::Fill(builder->xeEdit1, "");
  QApplication::clipboard()->setText(QStringLiteral("O'N") + QChar(0) + QStringLiteral("eil"));
  test_support::Key(Qt::Key_V, Qt::ControlModifier);
  // O, ', N, the null character, e, i and l make seven. The check proves that the paste kept the
  // null character, so the refusal below is about the value really in the box.
  ASSERT_EQ(builder->xeEdit1->Text().size(), 7);
  boxes.Expect(RequestKind::Message, "查询内容中有不能查询的控制字符，请删除后重新输入！", Answer::Button(idOK));
  test_support::Click(builder->SpeedButton1);
  EXPECT_EQ(builder->ListView1->Count(), 1);

  // Hand edits must stay a condition over the offered columns.
  test_support::Fill(builder->Memo1, "书籍名称='x' or 1=1; delete from [书籍资料]");
  boxes.Expect(RequestKind::Message, "查询条件有误", Answer::Button(idOK));
  test_support::Click(builder->SpeedButton5);
  EXPECT_FALSE(builder->Confirmed);
  EXPECT_TRUE(builder->isVisible());

  test_support::Fill(builder->Memo1, "  ");
  // A sort column alone does not stand in for a condition: with two spaces as the text, which
  // count as empty, 确定 is still refused.
  builder->ListBox1->AddItem("书籍名称");
  boxes.Expect(RequestKind::Message, "查询条件不能为空！", Answer::Button(idOK));
  test_support::Click(builder->SpeedButton5);
  EXPECT_FALSE(builder->Confirmed);
  EXPECT_TRUE(boxes.Done());
}

// A number value is searched as typed or refused: a key that makes it no number beeps and stays
// in sight, so "1e3" is never searched as 13.
TEST_P(FindTyTest, ANumberValueIsSearchedAsTypedOrRefused) {
  Open("书籍资料");
  boxes.Allow(RequestKind::Beep);
  // Two of these begin with a valid number, so reading just the leading part would turn "2.5x"
  // into 2.5 without a word. The box must keep the full text and no row may be added.
  for (const QString typed : {"1e3", "a", "2.5x", "-1-"}) {
    SCOPED_TRACE(typed.toStdString());
    boxes.Expect(RequestKind::Message, "请输入正确的数值！", Answer::Button(idOK));
    AddCondition("书籍价格", ">", typed);
    EXPECT_EQ(builder->xeCalcEdit1->Text(), typed);
    EXPECT_EQ(builder->ListView1->Count(), 0);
  }
  // The same window takes a proper number after four refusals, so a refused value leaves nothing
  // behind that spoils the next one.
  AddCondition("书籍价格", ">", "1000");
  EXPECT_EQ(builder->Memo1->Text(), "书籍价格>1000");
  EXPECT_TRUE(boxes.Done());
}

TEST_P(FindTyTest, SortListGivesWhereOrderText) {
  Open("书籍资料");
  boxes.Expect(RequestKind::Message, "请选择要排序的字段！", Answer::Button(idOK));
  test_support::Click(builder->SpeedButton3);
  test_support::Pick(builder->ComboBox3, "书籍价格");
  // 降序 adds " desc" after the column, while 升序 adds nothing. The columns keep the order in which
  // they were added, and WhereText stays free of the sort.
  test_support::Pick(builder->ComboBox5, "降序");
  test_support::Click(builder->SpeedButton3);
  test_support::Pick(builder->ComboBox3, "书籍编号");
  test_support::Pick(builder->ComboBox5, "升序");
  test_support::Click(builder->SpeedButton3);
  AddCondition("书籍价格", ">", "5");
  test_support::Click(builder->SpeedButton5);
  EXPECT_EQ(builder->WhereText, "书籍价格>5");
  EXPECT_EQ(builder->WhereOrderText, "书籍价格>5 order by 书籍价格 desc,书籍编号");
}

TEST_P(FindTyTest, SavedConditionsAreKeyedByTableList) {
  Open("书籍资料");
  AddCondition("书籍名称", "=", "it's");
  // Saving raises an input box for the name and then, if `answer` is given, one message. Both are
  // queued in that order before the click; an empty `answer` means that no message is expected.
  auto save = [&](const QString& name, const QString& answer = {}) {
    boxes.Expect(RequestKind::InputBox, [name](const Request& r) {
      EXPECT_EQ(r.caption, "输入");
      EXPECT_EQ(r.text, "输入要保存的条件名称：　　　　　");
      Answer a = Answer::Text(name);
      // Accepted is set explicitly, so save("") stands for OK pressed on an empty name and not for
      // a cancelled box.
      a.accepted = true;
      return a;
    });
    if (!answer.isEmpty()) boxes.Expect(RequestKind::Message, answer, Answer::Button(idOK));
    test_support::Click(builder->SpeedButton7);
  };
  save("O'Brien 的条件", "查询条件保存成功！");
  save("O'Brien 的条件", "此名称已经存在！请保存为其他名称！");
  save("");  // an empty name ends silently

  Open("期刊资料");
  AddCondition("期刊名称", "=", "x");
  save("O'Brien 的条件", "查询条件保存成功！");
  // One row per table list: the repeated name and the empty name wrote nothing, while the same
  // name under 期刊资料 was stored.
  EXPECT_EQ(Values("select count(*) from [查询条件]"), QStringList{"2"});

  // Opening a saved condition replaces the text; the rows stay as they are.
  Open("书籍资料");
  boxes.ExpectModal("TfrmZhtj", [](TForm& f) {
    auto& saved = static_cast<queries::TfrmZhtj&>(f);
    // Two conditions are stored by now, but the list shows just the one saved for the builder's
    // current table list.
    EXPECT_EQ(saved.ADOQuery1.RecordCount(), 1);
    test_support::Click(saved.SpeedButton7);
    return saved.ModalResult();
  });
  test_support::Click(builder->SpeedButton8);
  EXPECT_EQ(builder->Memo1->Text(), "书籍名称='it''s'");
  // The text came from the saved condition and no row stands behind it, so 确定 below has to work
  // from the text alone.
  EXPECT_EQ(builder->ListView1->Count(), 0);
  test_support::Click(builder->SpeedButton5);
  EXPECT_TRUE(builder->Confirmed);

  // Deleting from the saved list asks first.
  Open("书籍资料");
  boxes.ExpectModal("TfrmZhtj", [this](TForm& f) {
    auto& saved = static_cast<queries::TfrmZhtj&>(f);
    // Queued inside the handler because the question comes up while the saved list is still open
    // as a modal window.
    boxes.Expect(RequestKind::Message, "是否确定删除当前查询条件？", Answer::Button(idYes));
    test_support::Click(saved.SpeedButton5);
    EXPECT_TRUE(saved.ADOQuery1.IsEmpty());
    // Leaves the list without taking a condition, which is why the builder's text is still empty
    // afterwards.
    test_support::Click(saved.SpeedButton4);
    return saved.ModalResult();
  });
  test_support::Click(builder->SpeedButton8);
  EXPECT_EQ(builder->Memo1->Text(), "");
  EXPECT_EQ(Values("select [表名称] from [查询条件]"), QStringList{"期刊资料"});
  EXPECT_TRUE(boxes.Done());

  // Closing the program frees the newest windows first: the saved list goes before the builder,
  // which once freed it a second time.
  ASSERT_NE(builder->SavedConditions(), nullptr);
  // The builder must notice that its saved list is gone: the pointer it hands out has to turn
  // null, or its own clean-up would free the list again.
  builder->SavedConditions()->Free();
  EXPECT_EQ(builder->SavedConditions(), nullptr);
}

TEST_P(FindTyTest, ValuePickerOffersTheOwningTablesValues) {
  // 甲 is the title of two books, so three rows give two distinct values, in the grid and in its
  // footer.
  AddBooks({{"B1", "甲"}, {"B2", "乙"}, {"B3", "甲"}});
  connection.Execute("insert into [读者资料] ([读者编号],[读者姓名]) values ('R1', '丙')");
  Open("书籍资料,读者资料");
  boxes.Expect(RequestKind::Message, "请选择查询字段！", Answer::Button(idOK));
  test_support::Click(builder->SpeedButton2);

  test_support::Pick(builder->ComboBox1, "书籍名称");
  boxes.ExpectModal("TfrmFindTySel", [](TForm& f) {
    auto& picker = static_cast<queries::TfrmFindTySel&>(f);
    platform::db::DataSet* values = picker.DataSource1.GetDataSet();
    EXPECT_EQ(values->RecordCount(), 2);  // distinct, and no other table's rows
    EXPECT_EQ(picker.DBGridGx1->ColumnAt(0)->FieldName(), "书籍名称");
    EXPECT_EQ(picker.DBGridGx1->FooterValueText(0, 0), "2");
    // Locate moves the current row to 乙, and SpeedButton1 then hands the current row's value to
    // the builder's text box.
    EXPECT_TRUE(values->Locate("书籍名称", "乙"));
    test_support::Click(picker.SpeedButton1);
    return picker.ModalResult();
  });
  test_support::Click(builder->SpeedButton2);
  EXPECT_EQ(builder->xeEdit1->Text(), "乙");

  boxes.ExpectModal("TfrmFindTySel", [](TForm& f) {
    auto& picker = static_cast<queries::TfrmFindTySel&>(f);
    // The picker's other button closes it without a choice, so what was typed in the value box,
    // 留着, must survive.
    test_support::Click(picker.SpeedButton2);
    return picker.ModalResult();
  });
  test_support::Fill(builder->xeEdit1, "留着");
  test_support::Click(builder->SpeedButton2);
  EXPECT_EQ(builder->xeEdit1->Text(), "留着");
  EXPECT_TRUE(boxes.Done());
}

TEST_P(FindTyTest, QueryWindowsHaveNoCoveredOrCutOffControls) {
  queries::TfrmZhtj conditions(&connection);
  // The element type is spelled out because the two pointers have different classes and no common
  // type could be deduced.
  for (QWidget* form : std::initializer_list<QWidget*>{Open("书籍资料"), &conditions}) {
    const QStringList faults = layout_check::Faults(form);
    EXPECT_TRUE(faults.isEmpty()) << form->objectName().toStdString() << ":\n" << faults.join('\n').toStdString();
  }
}

TEST_P(FindTyTest, TableNamesInBracketsAreTheSameTables) {
  AddBooks({{"B1", "数据结构"}, {"B2", "算法"}});
  // Held as a list of its own, since the next Open works on the same window and changes what it
  // offers.
  const QStringList plain = Open("书籍资料,读者资料")->OfferedColumns();
  ASSERT_FALSE(plain.isEmpty());
  // Spaces around a name and brackets on it must be dropped before the tables are looked up, or
  // the offered columns would differ from the plain list.
  EXPECT_EQ(Open(" [书籍资料] ,[读者资料]")->OfferedColumns(), plain);
  AddCondition("书籍名称", "模糊匹配", "算法");
  test_support::Click(builder->SpeedButton5);
  ASSERT_TRUE(builder->Confirmed);
  EXPECT_EQ(Values("select [书籍编号] from [书籍资料] where " + builder->WhereText),
            QStringList{"B2"});
}

BOTH_ENGINES(FindTyTest);
