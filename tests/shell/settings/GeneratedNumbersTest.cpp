// Number formats: the key filters, the order of the checks and the save of all three groups.
#include <QInputMethodEvent>
#include <algorithm>

#include "SettingsFixture.h"
#include "shell/settings/GeneratedNumbers.h"
#include "support/Drive.h"
#include "support/Engines.h"

using namespace platform::ui;
using shell::settings::TfrmSetNumLength;

namespace {
constexpr const char* kNumbersItem = "N67";
constexpr const char* kNumbersForm = "TfrmSetNumLength";

// Fills the twelve fields: width, prefix, suffix, counter of books, periodicals, readers.
void Fill(TfrmSetNumLength& f, const QStringList& values) {
  for (int i = 0; i < 12; ++i) f.Edit(i + 1)->SetText(values[i]);
}
}  // namespace

class NumLengthTest : public test_support::OnEngines<SettingsTest> {};

// The number fields beep at a key that is no digit and keep it in sight, so the save refuses
// what was typed rather than storing the number the other keys make ("1a-2" as 12); the affix
// fields take letters only.
TEST_P(NumLengthTest, NumberFieldsKeepWhatIsTypedAndAffixFieldsTakeLetters) {
  boxes.Allow(RequestKind::Beep);
  Open<TfrmSetNumLength>(kNumbersItem, kNumbersForm, {{"输入书籍编号宽度！", idOK}}, [this](TfrmSetNumLength& f) {
    EXPECT_EQ(f.Edit(1)->Text(), "8");
    EXPECT_EQ(f.Edit(2)->Text(), "");  // the stored prefix is empty
    for (int n : {1, 2, 4}) f.Edit(n)->clear();
    const auto beeps = [this] {
      const QList<Request>& r = boxes.Requests();
      return std::count_if(r.begin(), r.end(), [](const Request& q) { return q.kind == RequestKind::Beep; });
    };
    QTest::keyClicks(f.Edit(1), "1a-2");
    EXPECT_EQ(beeps(), 2);
    QTest::keyClicks(f.Edit(2), "A1b.");
    QTest::keyClicks(f.Edit(4), "x9");
    EXPECT_EQ(beeps(), 3);
    EXPECT_EQ(f.Edit(1)->Text(), "1a-2");
    EXPECT_EQ(f.Edit(2)->Text(), "Ab");
    EXPECT_EQ(f.Edit(4)->Text(), "x9");
    test_support::Click(f.BitBtn1);
    EXPECT_EQ(f.ModalResult(), mrNone);
  });
  EXPECT_EQ(Value("select [编号宽度] from [系统信息]"), "8");
}

// Text an input method commits passes the same filters as typed keys.
TEST_P(NumLengthTest, NumberFieldsFilterAnInputMethodsCommitAsTheyFilterKeys) {
  boxes.Allow(RequestKind::Beep);
  Open<TfrmSetNumLength>(kNumbersItem, kNumbersForm, {}, [](TfrmSetNumLength& f) {
    struct Case {
      int field;
      const char* commit;
      const char* shown;
    } cases[] = {{2, "书", ""}, {2, "A书b", "Ab"}, {4, "二十", "1二十"}, {4, "3", "1二十3"}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.commit);
      TEdit* edit = f.Edit(c.field);
      QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
      edit->end(false);
      QInputMethodEvent preedit(QStringLiteral("shu"), {});
      QApplication::sendEvent(edit, &preedit);
      QInputMethodEvent commit;
      commit.setCommitString(QString::fromUtf8(c.commit));
      QApplication::sendEvent(edit, &commit);
      EXPECT_EQ(edit->Text(), QString::fromUtf8(c.shown));
    }
  });
}

TEST_P(NumLengthTest, NumberFormatChecksComeInOrderAndStopTheSave) {
  const QStringList good = {"6", "A", "Z", "12", "5", "", "", "1", "4", "R", "", "7"};
  struct Case {
    int field;
    QString value;
    const char* message;
  };
  const Case cases[] = {
      {1, " ", "输入书籍编号宽度！"},
      {4, "", "输入书籍编号数值！"},
      {1, "2", "书籍编号宽度太小！"},
      {8, "", "输入期刊编号数值！"},
      {5, "", "输入期刊编号宽度！"},
      {9, "1", "读者编号宽度太小！"},
      {12, "", "输入读者编号数值！"},
      {1, "x6", "输入书籍编号宽度！"},  // pasted past the filter
      {1, "86", "书籍编号宽度不能超过50！"},
      {5, "51", "期刊编号宽度不能超过50！"},
      {9, "99", "读者编号宽度不能超过50！"},
      {4, "12345", "书籍编号数值太大，超出了编号宽度！"},  // four digits fit between A and Z
      {8, "123456", "期刊编号数值太大，超出了编号宽度！"},
      {12, "1234", "读者编号数值太大，超出了编号宽度！"},
      {2, "书", "前置字符只能是英文字母！"},  // pasted past the filter
      {11, "R1", "后置字符只能是英文字母！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Open<TfrmSetNumLength>(kNumbersItem, kNumbersForm, {{c.message, idOK}}, [&](TfrmSetNumLength& f) {
      Fill(f, good);
      f.Edit(c.field)->SetText(c.value);
      test_support::Click(f.BitBtn1);
      EXPECT_EQ(f.ModalResult(), mrNone);  // still open
    });
    EXPECT_EQ(Value("select [编号宽度] from [系统信息]"), "8");
  }
  // A counter the width can hold but the counter column cannot, typed or pasted.
  for (const char* counter : {"2147483648", "123456789012345678901234567890"}) {
    SCOPED_TRACE(counter);
    Open<TfrmSetNumLength>(kNumbersItem, kNumbersForm, {{"书籍编号数值不能超过2147483647！", idOK}},
                           [&](TfrmSetNumLength& f) {
                             Fill(f, good);
                             f.Edit(1)->SetText("40");
                             f.Edit(4)->SetText(counter);
                             test_support::Click(f.BitBtn1);
                             EXPECT_EQ(f.ModalResult(), mrNone);
                           });
    EXPECT_EQ(Value("select [编号宽度] from [系统信息]"), "8") << "nothing saved";
  }
  // Books and periodicals wrong at once: the book field is named first.
  Open<TfrmSetNumLength>(kNumbersItem, kNumbersForm, {{"书籍编号宽度太小！", idOK}}, [&](TfrmSetNumLength& f) {
    Fill(f, good);
    f.Edit(1)->SetText("2");
    f.Edit(8)->SetText("");
    test_support::Click(f.BitBtn1);
  });
}

TEST_P(NumLengthTest, NumberFormatSaveWritesAllThreeGroups) {
  Open<TfrmSetNumLength>(kNumbersItem, kNumbersForm, {{"如果编号宽度为６位", idOK}, {"保存成功！", idOK}},
                         [](TfrmSetNumLength& f) {
                           test_support::Click(f.BitBtn3);
                           Fill(f, {"6", "A", "Z", "12", "5", " ", "", "1", "3", "R", "", "7 "});
                           test_support::Click(f.BitBtn1);
                           EXPECT_EQ(f.ModalResult(), mrCancel);  // closed
                         });
  EXPECT_EQ(Value("select [编号宽度] || '|' || [前置字符] || '|' || [后置字符] || '|' || [编号值] from [系统信息]"),
            "6|A|Z|12");
  EXPECT_EQ(Value("select [期刊编号宽度] || '|' || [期刊前置字符] || '|' || [期刊编号值] from [系统信息]"),
            "5||1");
  EXPECT_EQ(Value("select [读者编号宽度] || '|' || [读者前置字符] || '|' || [读者编号值] from [系统信息]"),
            "3|R|7");
}

BOTH_ENGINES(NumLengthTest);
