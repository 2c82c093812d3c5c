#pragma once
// What a new book, periodical, audio-visual item or reader holds before anyone types into it,
// written once for every road that adds one: the add forms and the main menu's 新增 commands, the
// look-ups and catalogue copies that fill a form's row, and the MARC and Excel imports. A book
// without its status and copies can never be lent.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace platform::db {
class Connection;
class DataSet;
class Query;
}

namespace shell {

enum class NewRecordKind { Book, Periodical, AudioVisual, Reader };

struct RecordDefault {
  QString column;
  QVariant value;
};
// The columns a new record of `kind` is given and their values: an item entered today, "在馆",
// one copy held and one on the shelf (these two third and fourth); a reader registered today,
// "正常", no deposit, no expiry.
std::vector<RecordDefault> NewRecordDefaults(NewRecordKind kind);

// What a new record holds in the default columns, `values[i]` in NewRecordDefaults(kind)[i]'s
// column (null where the record lacks it), completed in place: each empty one takes its default,
// and copies on the shelf left empty take the copies held (a new item's copies are all on the
// shelf; "3 held, 1 on the shelf" would show two lent with no loan). Every road that posts a new
// record completes it here.
void CompleteDefaults(NewRecordKind kind, std::vector<QVariant>& values);

// A record just appended takes every default (the columns the data set has).
void SetNewRecordDefaults(platform::db::DataSet& record, NewRecordKind kind);
// A new record about to be posted: each default column still empty (null or blank) takes its
// default, a book or periodical whose class code has no class name is given the name the
// catalogue has for the code (ClassName), and a book its call number (CompleteCallNumber).
void CompleteNewRecord(platform::db::Query& record, NewRecordKind kind);
// A book with a class code and no call number (索书号) is given one as the class code's Enter in
// the book form gives it: the species number (种次号) counted for the class when it has none, and
// "code/species". A call number already there is left alone.
void CompleteCallNumber(platform::db::Query& record);
// Why an item's counts of copies (held, on the shelf) or a record's lend counter (an item's
// 借出次数, a reader's 借阅次数) may not be stored: one below zero leaves an item no desk can lend
// and every sum of copies or ranking wrong. Empty when they may; *column names the count refused.
// Copies on the shelf above the copies held cannot both hold: refused, *column naming the copies
// on the shelf and *beside the copies held (a count left empty taken as the record's default).
QString CopiesRefusal(const platform::db::DataSet& record, NewRecordKind kind, QString* column = nullptr,
                      QString* beside = nullptr);
// The same of a record's values in the order of NewRecordDefaults, completed (CompleteDefaults).
QString CopiesRefusal(NewRecordKind kind, const std::vector<QVariant>& values, QString* column = nullptr,
                      QString* beside = nullptr);

// The one-line texts a record is found and listed by: an item's accession number and title, a
// reader's number, name and type. Every road that adds one (the forms, the imports) stores them
// without blanks, ASCII or full-width, around them: "B001 " would never be found where the
// number is scanned or typed, nor "  红楼梦  " by its title. Memo texts keep theirs (a Chinese
// paragraph starts with a full-width indent).
QStringList NumberAndNameColumns(NewRecordKind kind);
// Takes the blanks off those of `record`.
void TrimNumbersAndNames(platform::db::DataSet& record, NewRecordKind kind);
// A new item copied from another holds as many copies, every one on the shelf: the other
// item's loans are not its own.
void PutCopiesOnShelf(platform::db::DataSet& record, NewRecordKind kind);

// The name of a class code as the catalogue gives it: the class tree's (图书类型), else the
// reference classification's (ztfl); for a code neither holds, the name of the nearest class
// above it (the longest leading part of the code they hold); nothing when there is none.
std::optional<QString> ClassName(platform::db::Connection& connection, const QString& code);

// What follows from an item's class code (a book's or periodical's 中图分类, an audio-visual
// item's 分类号): its class name, and a book's species number and call number, as the record held
// them for `code`. A part set to nothing no longer follows from that code (chosen since).
struct ClassDerived {
  QString code;
  std::optional<QString> name, species, callNumber;
};
ClassDerived ClassDerivedOf(const platform::db::DataSet& record, NewRecordKind kind);
// A record about to be saved whose class code is no longer `was.code` (a code typed over without
// its Enter): each part still as `was` holds it came from the other code and is derived again from
// the code stored (the name the catalogue has for it, the species number counted for it, the call
// number "code/species"); a part typed since stays. No code stored leaves those parts empty.
void DeriveFromClassAgain(platform::db::Query& record, NewRecordKind kind, const ClassDerived& was);

// True for a value a default may fill: null, or a text of blanks.
bool EmptyValue(const QVariant& value);

}  // namespace shell
