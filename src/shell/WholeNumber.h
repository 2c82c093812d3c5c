#pragma once
// A whole number a user types (a count of copies, a number of days, a width, a quantity): the one
// rule every box and cell that takes one keeps. Plain digits only, so "2.5", "1e3" or a letter is
// refused rather than read as some other number; never below the least the record allows (no
// negative count or day), never above what the column or the window can hold.
#include <QString>

namespace platform::db {
class DataSet;
}

namespace shell {

// The integer columns of both engines hold 32 bits.
inline constexpr qint64 kMaxIntegerColumn = 2147483647;

struct WholeRange {
  qint64 least = 0;
  qint64 most = kMaxIntegerColumn;
};

// Why `value` may not be stored as the `what` ("书籍借出册数", "发放数量") a user typed, or empty.
QString WholeNumberRefusal(qint64 value, const QString& what, WholeRange range = {});

// Reads the typed `text` into *value and says why it is refused, or empty. `notANumber` is the
// window's own text for something that is no whole number; by default `what` + "必须是整数！".
QString ReadWholeNumber(const QString& text, const QString& what, qint64* value, WholeRange range = {},
                        const QString& notANumber = {});

// Makes the data set's `column` take typed text (a grid cell, a data-aware edit) only by this rule:
// anything else is refused with its word and the field keeps its value. Holds at every open, as
// the fields are made anew.
void TakeWholeNumbers(platform::db::DataSet& set, const QString& column, const QString& what,
                      WholeRange range = {});

}  // namespace shell
