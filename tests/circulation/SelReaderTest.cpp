// The reader picker.
#include "circulation/SelReader.h"
#include "shell/lists/LibraryFixture.h"
#include "support/Engines.h"
#include "support/Drive.h"

using namespace platform::ui;
using circulation::TfrmSelReader;

// Drives the modal reader picker over three readers, inserted out of number order so that the
// sorted list is a real result. Run queues the act with boxes before it calls ShowModal, because
// the act has to work while the dialog is open, and the form's own ModalResult then answers the
// dialog. The same picker is shown again within a test, so what one show leaves behind can be
// checked in the next. Expected footers and rows follow from the inserted amounts.
class SelReaderTest : public test_support::OnEngines<LibraryTest> {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    connection.Execute(
        "insert into [读者资料] ([读者编号],[读者姓名],[读者类型],[押金金额],[借阅次数]) values "
        "('R3','张三','学生',100,2),('R1','李四','教师',50,0),('R2','王五','学生',20.5,5)");
    picker = Application::Instance().CreateForm<TfrmSelReader>(&connection);
  }
  void Run(std::function<void(TfrmSelReader&)> act) {
    boxes.ExpectModal("TfrmSelReader", [act](TForm& f) {
      auto& p = static_cast<TfrmSelReader&>(f);
      act(p);
      return p.ModalResult();
    });
    picker->ShowModal();
  }
  // Leaves the query's cursor past the last row, so a choice made right after this call would not
  // start from the first reader.
  static QStringList Numbers(TfrmSelReader& p) {
    QStringList out;
    for (p.ADOQuery1.First(); !p.ADOQuery1.Eof(); p.ADOQuery1.Next())
      out << p.ADOQuery1.FieldByName("读者编号")->AsString();
    return out;
  }
  TfrmSelReader* picker = nullptr;
};

TEST_P(SelReaderTest, SearchesAndChoosesAReader) {
  Run([](TfrmSelReader& p) {
    EXPECT_EQ(p.Caption(), "选择读者");
    EXPECT_EQ(Numbers(p), (QStringList{"R1", "R2", "R3"}));
    p.ComboBox1->SetItemIndex(p.ComboBox1->Items().indexOf("读者类型"));
    p.ComboBox2->SetItemIndex(p.ComboBox2->Items().indexOf("<>"));
    // The blanks around the value must be trimmed by the search: compared as typed, <> would keep
    // R1 as well.
    test_support::Fill(p.Edit1, " 教师 ");
    test_support::Click(p.SpeedButton3);
    EXPECT_EQ(Numbers(p), (QStringList{"R2", "R3"}));
    // 合计, the row count and the sums of the listed readers.
    QStringList footers;
    for (int i = 0; i < p.DBGridGx1->Columns()->Count(); ++i) footers << p.DBGridGx1->FooterValueText(0, i);
    EXPECT_EQ(footers.mid(0, 2), (QStringList{"合计", "2"}));
    // R3 with 100 and R2 with 20.5 are listed; R1's 50 is filtered out and must not be in the sum.
    EXPECT_EQ(footers[6], "￥120.50");  // 押金金额, a money column
    // 2 of R3 plus 5 of R2.
    EXPECT_EQ(footers[13], "7");        // 借阅次数
    p.ComboBox2->SetItemIndex(p.ComboBox2->Items().indexOf("="));
    // The apostrophe must be searched for as part of the value; set bare into the SQL text it
    // would end the literal.
    test_support::Fill(p.Edit1, "nobody'");
    test_support::Click(p.SpeedButton3);
    EXPECT_TRUE(p.ADOQuery1.IsEmpty());
    test_support::Click(p.SpeedButton1);  // an empty list: nothing happens
    EXPECT_EQ(p.ModalResult(), mrNone);
    p.ComboBox2->SetItemIndex(p.ComboBox2->Items().indexOf("模糊匹配"));
    test_support::Fill(p.Edit1, "王");
    p.ComboBox1->SetItemIndex(p.ComboBox1->Items().indexOf("读者姓名"));
    test_support::Click(p.SpeedButton3);
    // 王 matches only 王五, so the single row is the current one and R2 is chosen.
    test_support::Click(p.SpeedButton1);
  });
  EXPECT_TRUE(picker->Confirmed);
  EXPECT_EQ(picker->SelectedNumber, "R2");

  // Each show starts over with all readers; the value stays; the close box chooses nothing.
  Run([](TfrmSelReader& p) {
    EXPECT_EQ(Numbers(p), (QStringList{"R1", "R2", "R3"}));
    // The first show ended on 读者姓名, so the search field has been set back.
    EXPECT_EQ(p.ComboBox1->Text(), "读者编号");
    EXPECT_EQ(p.ComboBox2->Text(), "模糊匹配");
    EXPECT_EQ(p.Edit1->Text(), "王");
    p.Close();
  });
  EXPECT_FALSE(picker->Confirmed);
}

TEST_P(SelReaderTest, SearchFieldsAndColumnsAreColumnsOfTheReaderTable) {
  // Called directly, so the lists and the query can be used without a modal dialog.
  picker->FormShow();
  for (const QString& field : picker->ComboBox1->Items()) {
    picker->ComboBox1->SetItemIndex(picker->ComboBox1->Items().indexOf(field));
    test_support::Fill(picker->Edit1, "x");
    // A field name the table lacks would make the engine reject the statement and throw here.
    EXPECT_NO_THROW(picker->SpeedButton3Click()) << field.toStdString();
  }
  for (int i = 0; i < picker->DBGridGx1->Columns()->Count(); ++i) {
    const QString field = picker->DBGridGx1->ColumnAt(i)->FieldName();
    EXPECT_NE(picker->ADOQuery1.FindField(field), nullptr) << field.toStdString();
    EXPECT_LT(picker->DBGridGx1->ColumnAt(i)->Width(), 300) << field.toStdString();
  }
}

BOTH_ENGINES(SelReaderTest);
