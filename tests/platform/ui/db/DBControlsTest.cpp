/*
 * Drives data-aware controls with key and mouse events against an in-memory dataset and checks
 * when their content reaches the field. Each control is bound through a DataSource to a
 * MemDataSet: typing puts the dataset into Edit state, the text stays pending in the control, and
 * focus loss, SetActiveControl or Post hands it over. Cancel works the other way and puts the
 * stored value back on show. The tests open the dataset, give it a row and activate the window
 * before they type.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/db/DataSet.h"
#include "platform/db/MemDataSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/db/DBControls.h"
#include "support/Script.h"
#include "support/Drive.h"

using namespace platform::ui;
using platform::db::DataSetState;
using platform::db::FieldType;
using platform::db::MemDataSet;

namespace {

// TearDown resets the Application while ds and src still exist, since members are destroyed only
// after it; the edit is bound to both.
class DBControls : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    ds.AddField("读者编号", FieldType::String, 20);
    ds.AddField("备注", FieldType::String, 20);
    ds.AddField("选中", FieldType::Boolean);
    ds.Open();
    // The values follow the order of the AddField calls: 读者编号, 备注, 选中.
    ds.AppendRow({"0001", "old", false});
    ds.First();
    form = Application::Instance().CreateForm<TForm>();
    edit = new TDBEdit(form);
    edit->SetDataSource(&src);
    edit->SetDataField("读者编号");
    other = new TEdit(form);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  }
  void TearDown() override {
    Application::Reset();
    QApplication::processEvents();
  }
  test_support::Script boxes;
  MemDataSet ds;
  // Takes the address of ds, so ds has to stay declared above it: members are built in declaration
  // order and destroyed in reverse.
  platform::db::DataSource src{&ds};
  TForm* form = nullptr;
  TDBEdit* edit = nullptr;
  TEdit* other = nullptr;
};

// Follows one value through three hand-overs: 0001 becomes 00019 on focus loss, 000198 on Post and
// 0001987 on SetActiveControl. Cancel then returns to 000198, the last posted value.
TEST_F(DBControls, EditHandsItsTextToTheFieldOnFocusLossAndBeforePost) {
  EXPECT_EQ(edit->Text(), "0001");
  edit->setFocus();
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  // Puts the caret behind the last digit, so the 9 gives 00019 wherever the focus left it.
  QTest::keyClick(edit, Qt::Key_End);
  QTest::keyClicks(edit, "9");
  EXPECT_EQ(ds.State(), DataSetState::Edit) << "the first keystroke edits";
  EXPECT_EQ(ds.FieldByName("读者编号")->AsString(), "0001") << "pending until it leaves";
  other->setFocus();
  EXPECT_EQ(ds.FieldByName("读者编号")->AsString(), "00019");

  // A post from a control that takes no focus still gets the pending text.
  edit->setFocus();
  QTest::keyClicks(edit, "8");
  ds.Post();
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  EXPECT_EQ(ds.FieldByName("读者编号")->AsString(), "000198");

  // Code moving the focus hands it over too, even without a focus event.
  QTest::keyClicks(edit, "7");
  // The 7 opened a new edit after the Post, so this changes only the unposted row, which is why
  // Cancel can still drop it.
  form->SetActiveControl(other);
  EXPECT_EQ(ds.FieldByName("读者编号")->AsString(), "0001987");
  ds.Cancel();
  EXPECT_EQ(edit->Text(), "000198") << "cancel shows the stored value again";
}

// Types abc behind a valid date and a valid amount. The refusal comes when the focus leaves the
// edit, and its message quotes the whole text, such as 1abc.
TEST(DBControlsValues, ABadValueIsRefusedInChinese) {
  Application::Reset();
  test_support::Script boxes;
  MemDataSet ds;
  ds.AddField("借阅日期", FieldType::Date);
  ds.AddField("书籍价格", FieldType::Currency);
  ds.Open();
  ds.AppendRow({QDate(2024, 5, 1), 1});
  ds.First();
  platform::db::DataSource src{&ds};
  auto* form = Application::Instance().CreateForm<TForm>();
  auto* other = new TEdit(form);
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  const std::pair<const char*, const char*> cases[] = {
      {"借阅日期", "“2024-05-01abc”不是有效的日期！"}, {"书籍价格", "“1abc”不是有效的金额！"}};
  for (const auto& [field, message] : cases) {
    auto* edit = new TDBEdit(form);
    edit->SetDataSource(&src);
    edit->SetDataField(field);
    // Qt does not show a child added to an already visible parent by itself, and a hidden widget
    // cannot take the focus.
    edit->show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "abc");
    // Has to be queued before the focus moves, because the box comes up while setFocus runs;
    // Pending at 0 right afterwards proves it.
    boxes.Expect(RequestKind::ErrorBox, QString::fromUtf8(message), Answer::Button(idOK));
    other->setFocus();
    EXPECT_EQ(boxes.Pending(), 0) << field;
    // Ends the edit that the typing began, so the next field starts without a refused value
    // pending.
    ds.Cancel();
  }
  Application::Reset();
  QApplication::processEvents();
}

// What is stored depends on the field type: a String field gets the text True or False, a Boolean
// field a bool. 备注 starts as old, which is neither text, and shows as unchecked.
TEST_F(DBControls, CheckBoxStoresTrueFalseTextOrABoolean) {
  auto* asText = new TDBCheckBox(form, "备注");
  asText->SetDataSource(&src);
  asText->SetDataField("备注");
  auto* asBool = new TDBCheckBox(form, "选中");
  asBool->SetDataSource(&src);
  asBool->SetDataField("选中");
  // Both boxes start at the same position; without the move this one would cover asText and could
  // catch its click.
  asBool->move(0, 30);
  asText->show();  // made after the form was shown
  asBool->show();
  EXPECT_FALSE(asText->Checked());
  test_support::Click(asText);
  test_support::Click(asBool);
  ds.Post();
  EXPECT_EQ(ds.FieldByName("备注")->AsString(), "True");
  EXPECT_EQ(ds.FieldByName("选中")->Value(), QVariant(true));
  test_support::Click(asText);
  ds.Post();
  EXPECT_EQ(ds.FieldByName("备注")->AsString(), "False");
}

TEST(DBControlsKinds, EditTextWhileFocusedAndEveryKindHandsOverBeforePost) {
  Application::Reset();
  test_support::Script boxes;
  boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  MemDataSet ds;
  ds.AddField("书籍价格", FieldType::Currency)->SetDisplayFormat("￥,0.00");
  ds.AddField("在馆状态", FieldType::String, 10);
  ds.AddField("内容简介", FieldType::Memo);
  ds.AddField("bookimage", FieldType::Blob);
  ds.Open();
  ds.AppendRow({1234.5, "在馆", "旧", QVariant()});
  ds.First();
  platform::db::DataSource src{&ds};
  auto* form = Application::Instance().CreateForm<TForm>();
  auto* price = new TDBEdit(form);
  price->SetDataSource(&src);
  price->SetDataField("书籍价格");
  auto* state = new TDBComboBox(form);
  state->SetItems({"在馆", "借出"});
  state->SetDataSource(&src);
  state->SetDataField("在馆状态");
  auto* memo = new TDBMemo(form);
  memo->SetDataSource(&src);
  memo->SetDataField("内容简介");
  auto* picture = new TDBImage(form);
  picture->SetDataSource(&src);
  picture->SetDataField("bookimage");
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));

  // No setFocus call came before this: price, the first control made, gets the focus from the
  // window's activation.
  ASSERT_TRUE(price->hasFocus());
  EXPECT_EQ(price->Text(), "1234.5") << "the window's first focus shows the edit text too";
  state->setFocus();
  // The display format applies only without the focus: 1234.5 shows as ￥1,234.50 here and as
  // 1234.5 again once the edit is re-entered.
  EXPECT_EQ(price->Text(), "￥1,234.50");
  price->setFocus();
  EXPECT_EQ(price->Text(), "1234.5");
  QTest::keyClick(price, Qt::Key_End);
  // Extends the edit text 1234.5 to 1234.51, which the focus change below turns into ￥1,234.51.
  QTest::keyClicks(price, "1");
  state->setFocus();
  EXPECT_EQ(price->Text(), "￥1,234.51");
  QTest::keyClicks(state, "X");
  EXPECT_EQ(ds.State(), DataSetState::Edit);
  memo->setFocus();
  // No End key first: the caret is still at the start, so the text lands in front of 旧.
  QTest::keyClicks(memo, "+1");
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(picture->SetPictureForField(red));
  ds.Post();  // the memo still has the focus: Post asks it first
  EXPECT_EQ(ds.FieldByName("书籍价格")->AsString(), "1234.51");
  EXPECT_EQ(ds.FieldByName("在馆状态")->AsString(), "在馆X");
  EXPECT_EQ(ds.FieldByName("内容简介")->AsString(), "+1旧");
  QImage stored;
  // Decoding names JPEG, so bytes in another format fail here. JPEG is lossy: the colours need not
  // survive exactly, but the size does.
  ASSERT_TRUE(stored.loadFromData(ds.FieldByName("bookimage")->AsBytes(), "JPEG"));
  EXPECT_EQ(stored.size(), QSize(8, 8));
  Application::Reset();
  QApplication::processEvents();
}

TEST_F(DBControls, ReadOnlyDataSetRefusesTyping) {
  ds.SetReadOnly(true);
  // SetUp bound the edit while the dataset was still writable, so the link is reset after the flag
  // has changed.
  edit->DataLink().Reset();
  edit->setFocus();
  QTest::keyClicks(edit, "9");
  EXPECT_EQ(edit->Text(), "0001");
  EXPECT_EQ(ds.State(), DataSetState::Browse);
}

}  // namespace
