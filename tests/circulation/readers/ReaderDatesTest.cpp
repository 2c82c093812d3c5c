// The reader form's date editors, driven as a librarian does: keys and the drop-down calendar.
#include <QTest>

#include "circulation/readers/AddReader.h"
#include "circulation/readers/Reader.h"
#include "circulation/readers/ReaderCommands.h"
#include "platform/clock/Clock.h"
#include "platform/ui/Application.h"
#include "ReadersFixture.h"
#include "support/Engines.h"
#include "support/Drive.h"

using namespace platform::ui;
using namespace circulation::readers;

// Walks the add-reader form once, from the list's button to the saved row. The test queues its
// answers in boxes before the click, because the modal form and the save message run inside that
// click. The expected expiry is worked out from whatever date the form proposes, then compared
// with the editor, the table and the open list.
class ReaderDatesTest : public test_support::OnEngines<ReadersTest> {
 protected:
  // The clock is pinned before the forms exist, so a date they take from today is repeatable.
  void SetUp() override {
    ReadersTest::SetUp();
    platform::clock::SetToday(QDate(2024, 5, 20));
    CreateLongLivedForms(&connection);
    frmreader->Show();
    boxes.Allow(RequestKind::Beep);
  }
  void TearDown() override {
    ReadersTest::TearDown();
    platform::clock::ResetClock();
  }
  // Setting the text does not count as an edit here, so the link is marked modified by hand, then
  // committed to the record.
  static void Type(TDBEdit* edit, const QString& text) {
    edit->SetFocus();
    edit->SetText(text);
    edit->DataLink().Modified();
    edit->CommitPending();
  }
};

TEST_P(ReaderDatesTest, ExpiryDatePickedFromTheCalendarIsStoredAndListed) {
  QDate picked;
  boxes.ExpectModal("TfrmAddreader", [&](TForm& form) {
    TfrmAddreader* f = frmAddreader;
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    Type(f->DBEdit1, "N1");
    Type(f->DBEdit2, "赵六");
    Type(f->DBEdit4, "学生");
    editors::TDBDateTimeEditGx* expiry = f->DBDateTimeEditGx3;
    test_support::Pick(f->DBComboBox1, "是");  // no limit: no date to pick
    EXPECT_FALSE(expiry->Enabled());
    test_support::Pick(f->DBComboBox1, "否");
    EXPECT_TRUE(expiry->Enabled());
    // Read only after 否 has enabled the editor again, since the calendar steps below start from
    // it.
    const QDate proposed = expiry->Value().toDateTime().date();
    EXPECT_TRUE(proposed.isValid());

    expiry->SetFocus();
    QTest::keyClick(expiry, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(expiry->CalendarShown());
    EXPECT_EQ(expiry->Calendar()->Date(), proposed) << "the calendar opens on the value";
    QTest::keyClick(expiry, Qt::Key_PageDown);  // a month later
    QTest::keyClick(expiry, Qt::Key_Right);     // and a day
    QTest::keyClick(expiry, Qt::Key_Return);
    EXPECT_FALSE(expiry->CalendarShown());
    // The month goes first, as the keys did: 2025-01-31 gives 2025-02-28, then 2025-03-01; the
    // other order gives 2025-03-01 too, but 2025-01-30 would differ.
    picked = proposed.addMonths(1).addDays(1);
    EXPECT_EQ(expiry->Text(), picked.toString("yyyy-MM-dd"));

    // 出生日期 typed section by section; the editor completes it on leaving.
    f->DBDateTimeEditGx1->SetFocus();
    QTest::keyClicks(f->DBDateTimeEditGx1, "19990305");
    test_support::Click(f->BitBtn1);
    return f->ModalResult();
  });
  boxes.Expect(RequestKind::Message, "读者保存成功！是否继续添加新读者", Answer::Button(idNo));
  test_support::Click(frmreader->SpeedButton14);
  EXPECT_TRUE(boxes.Done());
  EXPECT_EQ(Value("select [截止日期] from [读者资料] where [读者编号]='N1'"), picked.toString("yyyy-MM-dd"));
  EXPECT_EQ(Value("select [出生日期] from [读者资料] where [读者编号]='N1'"), "1999-03-05");
  auto& list = frmreader->ADOQuery1;
  // A failed Locate must stop the test, as the next line reads the current row.
  ASSERT_TRUE(list.Locate("读者编号", "N1"));
  EXPECT_EQ(list.FieldByName("截止日期")->DisplayText(), picked.toString("yyyy-MM-dd"));
}

BOTH_ENGINES(ReaderDatesTest);
