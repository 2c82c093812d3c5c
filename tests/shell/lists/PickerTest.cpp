// The book and periodical pickers of the lend desks.
#include "LibraryFixture.h"
#include "shell/lists/BookPicker.h"
#include "shell/lists/PeriodicalPicker.h"
#include "support/Engines.h"
#include "support/Drive.h"

using namespace platform::ui;
using shell::lists::TfrmSelBookLd;
using shell::lists::TfrmSelQikanLd;
using shell::lists::TNumberPicker;

namespace {

// The footer text under the column of a field.
QString FooterOf(const TNumberPicker& p, const QString& field) {
  for (int i = 0; i < p.DBGridGx1->Columns()->Count(); ++i) {
    if (p.DBGridGx1->ColumnAt(i)->FieldName() == field) return p.DBGridGx1->FooterValueText(0, i);
  }
  return QStringLiteral("<no column>");
}

// Every search field is a column of the table and every grid column has its field, in a column
// narrow enough that its title stays on screen (a text field's size would give thousands of pixels).
void ExpectFieldsOfTheSchema(TNumberPicker& p) {
  for (const QString& field : p.ComboBox1->Items()) {
    p.ComboBox1->SetItemIndex(p.ComboBox1->Items().indexOf(field));
    p.ComboBox2->SetItemIndex(p.ComboBox2->Items().indexOf("="));
    test_support::Fill(p.Edit1, "x");
    EXPECT_NO_THROW(p.SpeedButton3Click()) << field.toStdString();
  }
  for (int i = 0; i < p.DBGridGx1->Columns()->Count(); ++i) {
    const QString field = p.DBGridGx1->ColumnAt(i)->FieldName();
    EXPECT_NE(p.ADOQuery1.FindField(field), nullptr) << field.toStdString();
    EXPECT_LT(p.DBGridGx1->ColumnAt(i)->Width(), 300) << field.toStdString();
  }
}

}  // namespace

class BookPickerTest : public test_support::OnEngines<LibraryTest> {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    picker = Application::Instance().CreateForm<TfrmSelBookLd>(&connection);
  }
  // Shows the picker modally; `act` plays the user.
  int Run(std::function<void(TfrmSelBookLd&)> act) {
    boxes.ExpectModal("TfrmSelBookLd", [act](TForm& f) {
      auto& p = static_cast<TfrmSelBookLd&>(f);
      act(p);
      return p.ModalResult();
    });
    return picker->ShowModal();
  }
  void Search(TfrmSelBookLd& p, const QString& field, const QString& op, const QString& value) {
    p.ComboBox1->SetItemIndex(p.ComboBox1->Items().indexOf(field));
    p.ComboBox2->SetItemIndex(p.ComboBox2->Items().indexOf(op));
    test_support::Fill(p.Edit1, value);
    char16_t enter = u'\r';
    p.Edit1KeyPress(enter);
  }
  static QStringList Numbers(TfrmSelBookLd& p) {
    QStringList out;
    for (p.ADOQuery1.First(); !p.ADOQuery1.Eof(); p.ADOQuery1.Next())
      out << p.ADOQuery1.FieldByName("书籍编号")->AsString();
    return out;
  }
  TfrmSelBookLd* picker = nullptr;
};

TEST_P(BookPickerTest, ShowListsTheThousandLowestNumbers) {
  QList<std::pair<QString, QString>> books;
  for (int i = 1005; i >= 1; --i) books.push_back({QString("B%1").arg(i), "书"});
  AddBooks(books);
  Run([](TfrmSelBookLd& p) {
    EXPECT_EQ(p.ADOQuery1.RecordCount(), 1000);
    EXPECT_EQ(p.ComboBox1->Text(), "书籍编号");
    EXPECT_EQ(p.ComboBox2->Text(), "模糊匹配");
    p.ADOQuery1.Last();
    // Text order: B1, B10, B100, B1000 ... B994 is the 1000th; B995 to B999 are left out.
    EXPECT_EQ(p.ADOQuery1.FieldByName("书籍编号")->AsString(), "B994");
    test_support::Click(p.SpeedButton2);
  });
  EXPECT_FALSE(picker->Confirmed);
}

TEST_P(BookPickerTest, SearchesBindTheValue) {
  AddBooks({{"B1", "O'Neil 诗选"}, {"B2", "数据库"}, {"B3", "O'Neil 文集"}, {"B4", "数据结构"}});
  Run([this](TfrmSelBookLd& p) {
    Search(p, "书籍名称", "模糊匹配", "O'Neil");
    EXPECT_EQ(Numbers(p), (QStringList{"B1", "B3"}));
    // The footer row: 合计, the row count and the sums of the found books.
    EXPECT_EQ(FooterOf(p, "在馆状态"), "合计");
    EXPECT_EQ(FooterOf(p, "书籍编号"), "2");
    EXPECT_EQ(FooterOf(p, "书籍价格"), "￥40.00");  // a money column sums as money
    EXPECT_EQ(FooterOf(p, "馆内剩余"), "2");
    Search(p, "书籍名称", "=", "数据库");
    EXPECT_EQ(Numbers(p), QStringList{"B2"});
    Search(p, "书籍名称", "<>", "数据库");
    EXPECT_EQ(Numbers(p), (QStringList{"B1", "B3", "B4"}));
    Search(p, "书籍名称", "模糊匹配", "  ");  // an empty value leaves the list as it was
    EXPECT_EQ(Numbers(p), (QStringList{"B1", "B3", "B4"}));
    Search(p, "书籍名称", "=", "x' or '1'='1");
    EXPECT_TRUE(p.ADOQuery1.IsEmpty());
    test_support::Click(p.SpeedButton1);  // nothing to choose: the picker stays
    EXPECT_EQ(p.ModalResult(), mrNone);
    Search(p, "书籍编号", "模糊匹配", "4");
    test_support::Click(p.SpeedButton1);
  });
  EXPECT_TRUE(picker->Confirmed);
  EXPECT_EQ(picker->SelectedNumber, "B4");

  // The next show starts over but keeps the typed value; a cancel is not a choice.
  Run([](TfrmSelBookLd& p) {
    EXPECT_EQ(p.Edit1->Text(), "4");
    EXPECT_EQ(p.ComboBox1->Text(), "书籍编号");
    EXPECT_EQ(p.ADOQuery1.RecordCount(), 4);
    EXPECT_FALSE(p.Confirmed);
    test_support::Click(p.SpeedButton2);
  });
  EXPECT_FALSE(picker->Confirmed);
}

TEST_P(BookPickerTest, ClosingTheWindowIsNoChoice) {
  AddBooks({{"B1", "书"}});
  Run([](TfrmSelBookLd& p) {
    test_support::Click(p.SpeedButton1);
  });
  EXPECT_TRUE(picker->Confirmed);
  Run([](TfrmSelBookLd& p) { p.Close(); });
  EXPECT_FALSE(picker->Confirmed);
}

class PeriodicalPickerTest : public test_support::OnEngines<LibraryTest> {};

TEST_P(PeriodicalPickerTest, ChoosesByPeriodicalNumber) {
  connection.Execute(
      "insert into [期刊资料] ([期刊编号],[期刊名称],[期刊价格],[借出次数]) values "
      "('Q2','读者',1234.5,3),('Q1','读书',1,4)");
  auto* picker = Application::Instance().CreateForm<TfrmSelQikanLd>(&connection);
  EXPECT_EQ(picker->Caption(), "选择期刊");
  boxes.ExpectModal("TfrmSelQikanLd", [](TForm& form) {
    auto& p = static_cast<TfrmSelQikanLd&>(form);
    EXPECT_EQ(p.ADOQuery1.FieldByName("期刊编号")->AsString(), "Q1");
    EXPECT_EQ(FooterOf(p, "期刊编号"), "2");
    EXPECT_EQ(FooterOf(p, "期刊价格"), "￥1,235.50");
    EXPECT_EQ(FooterOf(p, "借出次数"), "7");
    p.ComboBox1->SetItemIndex(p.ComboBox1->Items().indexOf("期刊名称"));
    test_support::Fill(p.Edit1, "读者");
    test_support::Click(p.SpeedButton3);
    test_support::Click(p.SpeedButton1);
    return p.ModalResult();
  });
  picker->ShowModal();
  EXPECT_TRUE(picker->Confirmed);
  EXPECT_EQ(picker->SelectedNumber, "Q2");
}

class PickerTest : public test_support::OnEngines<LibraryTest> {};

TEST_P(PickerTest, PickerFieldsAndColumnsAreColumnsOfTheirTables) {
  auto* books = Application::Instance().CreateForm<TfrmSelBookLd>(&connection);
  auto* periodicals = Application::Instance().CreateForm<TfrmSelQikanLd>(&connection);
  for (TNumberPicker* picker : {static_cast<TNumberPicker*>(books), static_cast<TNumberPicker*>(periodicals)}) {
    picker->FormShow();
    ExpectFieldsOfTheSchema(*picker);
  }
}

BOTH_ENGINES(BookPickerTest);
BOTH_ENGINES(PeriodicalPickerTest);
BOTH_ENGINES(PickerTest);
