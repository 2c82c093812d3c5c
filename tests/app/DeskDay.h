#pragma once
// The desk work of a working day that the day tests share, on desks already shown: the same
// loans, renewal and returns whether a test makes the desks itself or opens them from the main
// window.
#include <QStringList>
#include <gtest/gtest.h>

#include "circulation/desks/BookLendDesk.h"
#include "circulation/desks/BookRenewDesk.h"
#include "circulation/desks/BookReturnDesk.h"
#include "platform/ui/ScriptedResponder.h"
#include "support/Drive.h"

namespace desk_day {

inline void Done(platform::ui::ScriptedResponder& boxes, const char* text) {
  boxes.Expect(platform::ui::RequestKind::Message, QString::fromUtf8(text),
               platform::ui::Answer::Button(platform::ui::idOK));
}

// R1 borrows B1 and B2, R2 B3: each card scanned, then its books.
inline void LendMorning(circulation::desks::TfrmbookLend* lend, platform::ui::ScriptedResponder& boxes) {
  for (const auto& [reader, books] :
       {std::pair{"R1", QStringList{"B1", "B2"}}, std::pair{"R2", QStringList{"B3"}}}) {
    test_support::Scan(reader);
    for (const QString& b : books) test_support::Scan(b);
    Done(boxes, "书籍借阅成功！");
    test_support::Click(lend->BitBtn1);
  }
}

// The reader renews every book he has.
inline void RenewAll(circulation::desks::Tfrmbookxulend* renew, platform::ui::ScriptedResponder& boxes,
                     const QString& reader) {
  test_support::Scan(reader);
  test_support::Click(renew->BitBtn2);
  Done(boxes, "书籍续借成功！");
  test_support::Click(renew->BitBtn1);
}

// The reader, holding `loans` books, hands back `book` alone.
inline void ReturnOne(circulation::desks::Tfrmbookreturn* back, platform::ui::ScriptedResponder& boxes,
                      const QString& reader, const QString& book, int loans) {
  test_support::Scan(reader);
  ASSERT_EQ(back->ListView1->Count(), loans);
  for (int i = 0; i < back->ListView1->Count(); ++i)
    back->ListView1->Items(i)->SetChecked(back->ListView1->Items(i)->SubItems().value(0) == book);
  Done(boxes, "书籍归还成功！");
  test_support::Click(back->BitBtn1);
}

}  // namespace desk_day
