/*
 * Fills in, checks and keeps consistent the fields of a new or edited book, periodical,
 * audio-visual or reader record. NewRecordDefaults is the shared table: the completion and the
 * copy checks work on value lists in its order, and other functions take column names from it.
 * CompleteNewRecord fills what was left empty, then the class name and, for books, the species and
 * call numbers. For an edit, ClassDerivedOf takes a snapshot before the class code changes, and
 * DeriveFromClassAgain later renews only the parts that still equal it. Columns a record lacks are
 * skipped.
 */
#include "shell/NewRecords.h"

#include <QDate>
#include <QStringList>

#include "platform/clock/Clock.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/Guard.h"
#include "shell/LibraryRules.h"
#include "shell/Login.h"
#include "shell/ClassSerials.h"

namespace shell {

// The order is relied on by position: for every kind but Reader, entry 2 is the copies held and
// entry 3 the copies on the shelf. CompleteDefaults, CopiesRefusal and PutCopiesOnShelf use these
// indexes, so a new default belongs at the end.
std::vector<RecordDefault> NewRecordDefaults(NewRecordKind kind) {
  const QVariant today = platform::clock::Today();
  const QVariant onShelf = QStringLiteral("在馆");
  switch (kind) {
    case NewRecordKind::Book:
      return {{QStringLiteral("入库时间"), today}, {QStringLiteral("在馆状态"), onShelf},
              {QStringLiteral("藏书总量"), 1}, {QStringLiteral("馆内剩余"), 1}};
    case NewRecordKind::Periodical:
      return {{QStringLiteral("入库时间"), today}, {QStringLiteral("在馆状态"), onShelf},
              {QStringLiteral("馆藏总量"), 1}, {QStringLiteral("馆内剩余"), 1}};
    case NewRecordKind::AudioVisual:
      return {{QStringLiteral("入库时间"), today}, {QStringLiteral("在馆状态"), onShelf},
              {QStringLiteral("总数量"), 1}, {QStringLiteral("剩余数量"), 1}};
    case NewRecordKind::Reader:
      return {{QStringLiteral("办证日期"), today}, {QStringLiteral("读者状态"), QStringLiteral("正常")},
              {QStringLiteral("押金金额"), 0}, {QStringLiteral("无限制"), QStringLiteral("是")}};
  }
  return {};
}

// Null and blank text count as empty; a number 0 does not, so a typed count of 0 is kept and not
// replaced by the default 1.
bool EmptyValue(const QVariant& value) {
  return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

// Overwrites whatever the columns hold, unlike CompleteNewRecord, which fills only the empty ones.
void SetNewRecordDefaults(platform::db::DataSet& record, NewRecordKind kind) {
  for (const RecordDefault& d : NewRecordDefaults(kind))
    if (platform::db::Field* f = record.FindField(d.column)) f->SetValue(d.value);
}

// `values` runs parallel to NewRecordDefaults(kind) and is resized to its length. The shelf count
// is copied from the held count before the defaults go in: 5 held with an empty shelf becomes 5
// and 5, not 5 and 1. With both empty, each becomes 1.
void CompleteDefaults(NewRecordKind kind, std::vector<QVariant>& values) {
  const std::vector<RecordDefault> defaults = NewRecordDefaults(kind);
  values.resize(defaults.size());
  // Copies held, none said to be out: every one is on the shelf.
  if (kind != NewRecordKind::Reader && !EmptyValue(values[2]) && EmptyValue(values[3])) values[3] = values[2];
  for (size_t i = 0; i < defaults.size(); ++i)
    if (EmptyValue(values[i])) values[i] = defaults[i].value;
}

void CompleteNewRecord(platform::db::Query& record, NewRecordKind kind) {
  std::vector<platform::db::Field*> fields;
  std::vector<QVariant> values;
  for (const RecordDefault& d : NewRecordDefaults(kind)) {
    fields.push_back(record.FindField(d.column));
    // A missing column still adds a null value, which keeps the positions CompleteDefaults depends
    // on.
    values.push_back(fields.back() ? fields.back()->Value() : QVariant());
  }
  CompleteDefaults(kind, values);
  // Emptiness is asked of the field again, so a value already entered is never written back.
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i] && EmptyValue(fields[i]->Value())) fields[i]->SetValue(values[i]);
  if (kind != NewRecordKind::Book && kind != NewRecordKind::Periodical) return;
  // The lists, desks and labels show a class by its name, as the book form names a typed code.
  const platform::db::Field* code = record.FindField(QStringLiteral("中图分类"));
  platform::db::Field* name = record.FindField(QStringLiteral("分类名称"));
  // Without a class code there is nothing to derive the name or the call number from.
  if (!code || EmptyValue(code->Value())) return;
  if (name && EmptyValue(name->Value()))
    if (const std::optional<QString> found = ClassName(*record.GetConnection(), code->AsString().trimmed()))
      name->SetAsString(*found);
  if (kind == NewRecordKind::Book) CompleteCallNumber(record);
}

// Builds class code + "/" + species number, for example "I247" and "12" give "I247/12". It acts
// only when the code is filled and the call number empty; a species number already present is used
// as it is, and one is counted by getSsh only when missing.
void CompleteCallNumber(platform::db::Query& record) {
  const platform::db::Field* code = record.FindField(QStringLiteral("中图分类"));
  platform::db::Field* species = record.FindField(QStringLiteral("种次号"));
  platform::db::Field* callNumber = record.FindField(QStringLiteral("索书号"));
  if (!code || !species || !callNumber || EmptyValue(code->Value()) || !EmptyValue(callNumber->Value())) return;
  // A call number typed alone is kept as it is: a species number counted now might not match it.
  const QString classCode = code->AsString().trimmed();
  if (EmptyValue(species->Value())) {
    try {
      species->SetAsString(getSsh(*record.GetConnection(), classCode, KindFields));
    } catch (const platform::ui::Exception&) {
      return;  // kind columns the setting names wrongly: no numbers, as the imports do then
    }
  }
  callNumber->SetAsString(classCode + u'/' + species->AsString().trimmed());
}

// Returns the first refusal, or empty when the counts are acceptable. `column` receives the column
// at fault and `beside` the held-count column, set only when the two counts contradict each other;
// either pointer may be null. Readers have no copies and always pass.
QString CopiesRefusal(NewRecordKind kind, const std::vector<QVariant>& values, QString* column, QString* beside) {
  if (kind == NewRecordKind::Reader) return {};
  const std::vector<RecordDefault> defaults = NewRecordDefaults(kind);
  for (size_t i : {size_t(2), size_t(3)}) {
    // The size test lets a list shorter than the defaults through, and an empty count is not
    // judged.
    if (i >= values.size() || EmptyValue(values[i]) || values[i].toLongLong() >= 0) continue;
    if (column) *column = defaults[i].column;
    return defaults[i].column + QStringLiteral("不能小于0！");
  }
  // More on the shelf than the library holds: a desk would lend copies that are not there.
  if (values.size() > 3 && !EmptyValue(values[2]) && !EmptyValue(values[3]) &&
      values[3].toLongLong() > values[2].toLongLong()) {
    if (column) *column = defaults[3].column;
    if (beside) *beside = defaults[2].column;
    return QStringLiteral("%1（%2）不能大于%3（%4）！")
        .arg(defaults[3].column)
        .arg(values[3].toLongLong())
        .arg(defaults[2].column)
        .arg(values[2].toLongLong());
  }
  return {};
}

// Works on copies of the field values, so nothing is written to the record. Because defaults are
// applied first, 3 on the shelf with the held count left empty is judged as 3 against 1 and
// refused. For a reader only the lend counter is checked.
QString CopiesRefusal(const platform::db::DataSet& record, NewRecordKind kind, QString* column, QString* beside) {
  std::vector<QVariant> values;
  for (const RecordDefault& d : NewRecordDefaults(kind)) {
    const platform::db::Field* f = record.FindField(d.column);
    values.push_back(f ? f->Value() : QVariant());
  }
  // The counts as they will be stored: one left empty takes its default at the save.
  CompleteDefaults(kind, values);
  if (QString refusal = CopiesRefusal(kind, values, column, beside); !refusal.isEmpty()) return refusal;
  // A lend counter only ever counts up from nothing.
  const QString counter = kind == NewRecordKind::Reader ? QStringLiteral("借阅次数") : QStringLiteral("借出次数");
  const platform::db::Field* lends = record.FindField(counter);
  // A missing or empty counter is accepted.
  if (!lends || EmptyValue(lends->Value()) || lends->Value().toLongLong() >= 0) return {};
  if (column) *column = counter;
  return counter + QStringLiteral("不能小于0！");
}

QStringList NumberAndNameColumns(NewRecordKind kind) {
  auto item = [](ItemKind k) { return QStringList{TablesOf(k).number, TablesOf(k).title}; };
  switch (kind) {
    case NewRecordKind::Book: return item(ItemKind::Book);
    case NewRecordKind::Periodical: return item(ItemKind::Periodical);
    case NewRecordKind::AudioVisual: return item(ItemKind::AudioVisual);
    case NewRecordKind::Reader:
      return {QStringLiteral("读者编号"), QStringLiteral("读者姓名"), QStringLiteral("读者类型")};
  }
  return {};
}

// Writes a field only when trimming changes its text, so an already trimmed record is left
// untouched.
void TrimNumbersAndNames(platform::db::DataSet& record, NewRecordKind kind) {
  for (const QString& name : NumberAndNameColumns(kind)) {
    platform::db::Field* f = record.FindField(name);
    if (!f || f->IsNull()) continue;
    const QString text = f->AsString();
    const QString trimmed = text.trimmed();  // ASCII and full-width blanks alike
    if (text != trimmed) f->SetAsString(trimmed);
  }
}

// Replaces the shelf count even when one is present, which declares every held copy to be in. An
// empty held count leaves the shelf count alone.
void PutCopiesOnShelf(platform::db::DataSet& record, NewRecordKind kind) {
  if (kind == NewRecordKind::Reader) return;
  const std::vector<RecordDefault> defaults = NewRecordDefaults(kind);
  const platform::db::Field* held = record.FindField(defaults[2].column);
  platform::db::Field* onShelf = record.FindField(defaults[3].column);
  if (held && onShelf && !EmptyValue(held->Value())) onShelf->SetValue(held->Value());
}

namespace {

// The class names of `code` in these tables (each "select code,name from ... where code in (%1)"):
// the longest leading part of the code one holds, the first table's first at each length.
std::optional<QString> NearestClassName(platform::db::Connection& connection, const QString& code,
                                        const QStringList& tables) {
  // "TP311.1" yields seven heads, from the full code down to "T", so one query per table finds
  // every possible ancestor.
  QStringList heads;
  for (qsizetype n = code.size(); n > 0; --n) heads << code.left(n);
  // An empty code would otherwise produce an empty "in ()" list, which is not valid SQL.
  if (heads.isEmpty()) return std::nullopt;
  const QString marks = QStringList(heads.size(), QStringLiteral("?")).join(u',');
  QVariantList params;
  for (const QString& h : heads) params << h;
  std::optional<QString> best;
  qsizetype bestLength = 0;
  for (const QString& sql : tables) {
    platform::db::Query q(&connection);
    platform::db::OpenSql(q, sql.arg(marks), params);
    for (q.First(); !q.Eof(); q.Next()) {
      const qsizetype length = q.Fields()[0]->AsString().size();
      // Rows may come in any order, so the longest code is picked here. The strict comparison lets
      // an earlier table win a tie, while a longer code from a later table still beats a shorter
      // one.
      if (length > bestLength) {
        bestLength = length;
        best = q.Fields()[1]->AsString();
      }
    }
  }
  return best;
}

}  // namespace

std::optional<QString> ClassName(platform::db::Connection& connection, const QString& code) {
  // The code itself, else the nearest node above it (TP311.1 lies under TP311).
  return NearestClassName(connection, code,
                          {QStringLiteral("select [分类号],[分类名称] from [图书类型] where [分类号] in (%1)"),
                           QStringLiteral("select ztcode,ztname from ztfl where ztcode in (%1)")});
}

namespace {

// The columns that hold a kind's class code and class name; callNumber says whether species and
// call numbers are derived too, which holds for books alone.
struct ClassColumns {
  const char *code, *name;
  bool callNumber;
};

ClassColumns ClassColumnsOf(NewRecordKind kind) {
  if (kind == NewRecordKind::AudioVisual) return {"分类号", "分类名称", false};
  return {"中图分类", "分类名称", kind == NewRecordKind::Book};
}

// nullopt means the record has no such column, which callers can tell apart from a column with
// empty text.
std::optional<QString> TextOf(const platform::db::DataSet& record, const char* column) {
  const platform::db::Field* f = record.FindField(QString::fromUtf8(column));
  if (!f) return std::nullopt;
  return f->AsString();
}

// Empty text is stored as null, not as an empty string.
void SetText(platform::db::DataSet& record, const char* column, const QString& text) {
  if (platform::db::Field* f = record.FindField(QString::fromUtf8(column)))
    f->SetValue(text.isEmpty() ? QVariant() : QVariant(text));
}

}  // namespace

// Must be taken before the class code is edited. The code is trimmed so that added blanks do not
// count as a change; the other parts stay raw, since they are later compared with the raw field
// text.
ClassDerived ClassDerivedOf(const platform::db::DataSet& record, NewRecordKind kind) {
  const ClassColumns c = ClassColumnsOf(kind);
  ClassDerived d{TextOf(record, c.code).value_or(QString()).trimmed(), TextOf(record, c.name), std::nullopt, std::nullopt};
  if (c.callNumber) {
    d.species = TextOf(record, "种次号");
    d.callNumber = TextOf(record, "索书号");
  }
  return d;
}

// Does nothing when the code is unchanged or was empty in the snapshot. A part edited since the
// snapshot is kept; a part still equal to it is recomputed, or emptied when the code was cleared.
void DeriveFromClassAgain(platform::db::Query& record, NewRecordKind kind, const ClassDerived& was) {
  if (kind == NewRecordKind::Reader) return;
  const ClassColumns c = ClassColumnsOf(kind);
  const QString code = TextOf(record, c.code).value_or(QString()).trimmed();
  if (was.code.isEmpty() || code == was.code) return;
  auto still = [&](const std::optional<QString>& part, const char* column) {
    return part && TextOf(record, column) == part;
  };
  platform::db::Connection& db = *record.GetConnection();
  if (still(was.name, c.name)) {
    std::optional<QString> name;
    if (!code.isEmpty())
      name = kind == NewRecordKind::AudioVisual
                 ? NearestClassName(db, code, {QStringLiteral("select [分类号],[分类名称] from [音像制品类型] where [分类号] in (%1)")})
                 : ClassName(db, code);
    // A new code with no known class clears the name, so that the old class's name does not stay
    // beside it.
    SetText(record, c.name, name.value_or(QString()));
  }
  if (!c.callNumber) return;
  const bool callNumberFollows = still(was.callNumber, "索书号");
  if (still(was.species, "种次号")) {
    QString species;
    try {
      if (!code.isEmpty()) species = getSsh(db, code, KindFields);
    } catch (const platform::ui::Exception&) {
      // kind columns the setting names wrongly: no number, as a new record's completion does then
    }
    SetText(record, "种次号", species);
  }
  // Uses the species number as it now stands. If "I247/12" was left alone while the species was
  // retyped to 15 and the code to "TP311", the result is "TP311/15". Without a code or a species
  // number the call number is emptied.
  if (callNumberFollows) {
    const QString species = TextOf(record, "种次号").value_or(QString()).trimmed();
    SetText(record, "索书号", code.isEmpty() || species.isEmpty() ? QString() : code + u'/' + species);
  }
}

}  // namespace shell
