#pragma once
// The plain model the money walk checks the library against: readers and their balances, the
// items and their loans, the return rows with what they charged and whether it is owed or taken
// (how, on which day, by which deduction), the loss fines, the deposit ledger movement by
// movement, and the income each day has taken. Amounts in cents.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace money_walk {

using Cents = int64_t;

inline QString Yuan(Cents c) {
  return QString::number(double(c) / 100.0, 'f', 2);
}

enum class Kind { Book, Periodical };

// The reader type's rates and limits per kind (the walk's one type, 学生).
struct Rates {
  Cents rentPerDay, finePerDay;
  int loanDays, renewDays, renewals, most;
};
inline const Rates& RatesOf(Kind k) {
  static const Rates book{50, 100, 5, 7, 1, 3};
  static const Rates periodical{15, 35, 4, 5, 1, 3};
  return k == Kind::Book ? book : periodical;
}

struct Charge {
  Cents rent = 0, fine = 0;
  Cents Total() const { return rent + fine; }
};

// Rent and fine of a loan ending today, as the desks reckon them.
inline Charge ChargeOf(Kind k, const QDate& lent, const QDate& due, const QDate& today) {
  const Rates& r = RatesOf(k);
  if (due >= today) {
    const qint64 n = lent.daysTo(today);
    return {(n <= 0 ? 1 : n) * r.rentPerDay, 0};
  }
  return {lent.daysTo(due) * r.rentPerDay, due.daysTo(today) * r.finePerDay};
}

// A day's takings item by item, as 资金汇总 shows them.
enum Taking { BookFine, PeriodicalFine, BookRent, PeriodicalRent, LossFine, kTakings };
using Takings = std::array<Cents, kTakings>;

struct Reader {
  QString number, name;
  Cents balance = 0;
  bool present = true;
};

struct Item {
  Kind kind;
  QString number, title;
  qint64 id = 0;
  Cents price = 0;
  enum State { Shelf, Lent, Gone } state = Shelf;
};

struct Loan {
  int item, reader;
  QDate lent, due;
  int renewals = 0;
};

// A row of a return history.
struct ReturnRow {
  Kind kind;
  int reader, item;
  QDate returned;
  Cents amount = 0;   // rent and fine
  Cents fine = 0;
  QString end;       // "" at the desk, 注销 or 丢失
  bool owed = false;  // a charge no desk has taken yet
  QDate taken;       // the day its money was taken (the return day at the desk)
  QString how;       // 现金 or 押金
  int paidBy = -1;   // the movement that paid it
  qint64 serial = 0;
  bool cleaned = false;
  // The day its money counts in the income, and whether it carries any.
  QDate Counted() const { return end.isEmpty() ? returned : taken; }
  bool Income() const { return amount > 0 && !owed; }
};

struct Fine {
  int reader, item;
  Cents amount = 0;
  QDate day;
  int paidBy = -1;
  bool deleted = false;
};

// A movement of the deposit ledger.
struct Movement {
  int reader;
  Cents amount;
  QString what;  // 开户 充 扣 归还 欠款 丢失罚款 冲销 退卡 另一台
  qint64 serial = 0;
  bool reversed = false;
  QDate day;
  std::vector<int> charges;  // return rows a 欠款 deduction paid
  int fine = -1;             // the fine a 丢失罚款 deduction paid
};

struct Model {
  std::vector<Reader> readers;
  std::vector<Item> items;
  std::vector<Loan> loans;  // open loans
  std::vector<ReturnRow> returns;
  std::vector<Fine> fines;
  std::vector<Movement> movements;
  std::map<QDate, Takings> income;

  // Counts a return row's rent and fine on `day` (`sign` -1: they go back that day).
  void Count(const ReturnRow& r, const QDate& day, int sign = 1) {
    Takings& t = income[day];
    const bool book = r.kind == Kind::Book;
    t[book ? BookRent : PeriodicalRent] += sign * (r.amount - r.fine);
    t[book ? BookFine : PeriodicalFine] += sign * r.fine;
  }
  void CountLoss(Cents amount, const QDate& day) { income[day][LossFine] += amount; }
  Takings Took(const QDate& day) const {
    const auto at = income.find(day);
    return at == income.end() ? Takings{} : at->second;
  }

  int Move(int reader, Cents amount, const QString& what, const QDate& day) {
    readers[size_t(reader)].balance += amount;
    movements.push_back({reader, amount, what, 0, false, day, {}, -1});
    return int(movements.size()) - 1;
  }
  std::vector<int> LoansOf(int reader, Kind k) const {
    std::vector<int> out;
    for (size_t i = 0; i < loans.size(); ++i)
      if (loans[i].reader == reader && items[size_t(loans[i].item)].kind == k) out.push_back(int(i));
    return out;
  }
  int LoanCount(int reader) const {
    int n = 0;
    for (const Loan& l : loans) n += l.reader == reader;
    return n;
  }
  // Owed rows of the reader, oldest first (the desks' order: books, then periodicals).
  std::vector<int> OwedBy(int reader) const {
    std::vector<int> out;
    for (Kind k : {Kind::Book, Kind::Periodical})
      for (size_t i = 0; i < returns.size(); ++i)
        if (returns[i].kind == k && returns[i].reader == reader && returns[i].owed && !returns[i].cleaned)
          out.push_back(int(i));
    return out;
  }
  Cents OwedTotal(int reader) const {
    Cents total = 0;
    for (int i : OwedBy(reader)) total += returns[size_t(i)].amount;
    return total;
  }
  // Ends a loan today as `end` ("" at the desk); the new return row.
  int EndLoan(int loan, const QString& end, const QDate& today) {
    const Loan l = loans[size_t(loan)];
    Item& item = items[size_t(l.item)];
    const Charge c = ChargeOf(item.kind, l.lent, l.due, today);
    ReturnRow row{item.kind, l.reader, l.item, today, c.Total(), c.fine, end,
                  !end.isEmpty(), QDate(), QString(), -1, 0, false};
    // A charge of nothing is owed by nobody.
    if (row.amount == 0) row.owed = false;
    returns.push_back(row);
    loans.erase(loans.begin() + loan);
    return int(returns.size()) - 1;
  }
  // Takes the reader's owed charges today, in cash or by the deduction `paidBy`.
  void TakeOwed(int reader, const QString& how, int paidBy, const QDate& today) {
    for (int i : OwedBy(reader)) {
      ReturnRow& r = returns[size_t(i)];
      r.owed = false;
      r.taken = today;
      r.how = how;
      r.paidBy = paidBy;
      Count(r, today);
      if (paidBy >= 0) movements[size_t(paidBy)].charges.push_back(i);
    }
  }
};

}  // namespace money_walk
