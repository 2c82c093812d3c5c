#include "shell/NewRecords.h"

#include <QDate>
#include <QStringList>

#include "platform/clock/Clock.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/Guard.h"
#include "shell/Login.h"
#include "shell/ClassSerials.h"

namespace shell {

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

bool EmptyValue(const QVariant& value) {
  return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

void SetNewRecordDefaults(platform::db::DataSet& record, NewRecordKind kind) {
  for (const RecordDefault& d : NewRecordDefaults(kind))
    if (platform::db::Field* f = record.FindField(d.column)) f->SetValue(d.value);
}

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
    values.push_back(fields.back() ? fields.back()->Value() : QVariant());
  }
  CompleteDefaults(kind, values);
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i] && EmptyValue(fields[i]->Value())) fields[i]->SetValue(values[i]);
  if (kind != NewRecordKind::Book && kind != NewRecordKind::Periodical) return;
  // The lists, desks and labels show a class by its name, as the book form names a typed code.
  const platform::db::Field* code = record.FindField(QStringLiteral("中图分类"));
  platform::db::Field* name = record.FindField(QStringLiteral("分类名称"));
  if (!code || EmptyValue(code->Value())) return;
  if (name && EmptyValue(name->Value()))
    if (const std::optional<QString> found = ClassName(*record.GetConnection(), code->AsString().trimmed()))
      name->SetAsString(*found);
  if (kind == NewRecordKind::Book) CompleteCallNumber(record);
}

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

void PutCopiesOnShelf(platform::db::DataSet& record, NewRecordKind kind) {
  if (kind == NewRecordKind::Reader) return;
  const std::vector<RecordDefault> defaults = NewRecordDefaults(kind);
  const platform::db::Field* held = record.FindField(defaults[2].column);
  platform::db::Field* onShelf = record.FindField(defaults[3].column);
  if (held && onShelf && !EmptyValue(held->Value())) onShelf->SetValue(held->Value());
}

std::optional<QString> ClassName(platform::db::Connection& connection, const QString& code) {
  // The code itself, else the nearest node above it (TP311.1 lies under TP311): the longest
  // leading part of it either table holds, the class tree's first at each length.
  QStringList heads;
  for (qsizetype n = code.size(); n > 0; --n) heads << code.left(n);
  if (heads.isEmpty()) return std::nullopt;
  const QString marks = QStringList(heads.size(), QStringLiteral("?")).join(u',');
  QVariantList params;
  for (const QString& h : heads) params << h;
  std::optional<QString> best;
  qsizetype bestLength = 0;
  for (const QString& sql : {QStringLiteral("select [分类号],[分类名称] from [图书类型] where [分类号] in (%1)").arg(marks),
                             QStringLiteral("select ztcode,ztname from ztfl where ztcode in (%1)").arg(marks)}) {
    platform::db::Query q(&connection);
    platform::db::OpenSql(q, sql, params);
    for (q.First(); !q.Eof(); q.Next()) {
      const qsizetype length = q.Fields()[0]->AsString().size();
      if (length > bestLength) {
        bestLength = length;
        best = q.Fields()[1]->AsString();
      }
    }
  }
  return best;
}

}  // namespace shell
