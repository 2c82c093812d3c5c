#include "shell/ClassSerials.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Guard.h"

namespace shell {

using platform::db::Query;

namespace {

// The checked kind column names of 书籍资料; throws on a bad name.
QStringList KindColumnNames(platform::db::Connection& connection, const QString& kindFields) {
  Query probe(&connection);
  probe.SetSQL("select * from [书籍资料] where 1=0");
  probe.Open();
  QStringList names;
  for (const QString& raw : kindFields.split(u',')) {
    const QString name = raw.trimmed();
    const platform::db::Field* field = name.isEmpty() ? nullptr : probe.FindField(name);
    if (!field)
      throw platform::ui::Exception(QStringLiteral("种类条件中的字段不存在：") + name);
    names << field->FieldName();
  }
  return names;
}

QString Bracketed(const QStringList& names) {
  QStringList out;
  for (const QString& n : names) out << "[" + n + "]";
  return out.join(u',');
}

}  // namespace

QString KindGroupBy(platform::db::Connection& connection, const QString& kindFields) {
  return Bracketed(KindColumnNames(connection, kindFields));
}

SpeciesCounter::SpeciesCounter(platform::db::Connection& connection, const QString& kindFields)
    : connection_(connection), columns_(KindColumnNames(connection, kindFields)) {}

void SpeciesCounter::Load(const QStringList& classCodes) {
  QStringList missing;
  for (const QString& code : classCodes)
    if (!kinds_.contains(code)) {
      kinds_.insert(code, {});
      missing << code;
    }
  constexpr int kChunk = 500;
  const QString kinds = Bracketed(columns_);
  // The statement gives the class code, then the kind columns in order.
  std::vector<int> at;
  for (int i = 1; i <= columns_.size(); ++i) at.push_back(i);
  for (int i = 0; i < missing.size(); i += kChunk) {
    const QStringList chunk = missing.mid(i, kChunk);
    QVariantList params;
    for (const QString& code : chunk) params << code;
    Query q(&connection_);
    q.SetSQL("select [中图分类]," + kinds + " from [书籍资料] where [中图分类] in (" +
             QStringList(chunk.size(), QStringLiteral("?")).join(u',') + ") group by [中图分类]," + kinds);
    q.SetParams(params);
    q.Open();
    platform::db::Field* code = q.Fields().front();
    for (q.First(); !q.Eof(); q.Next()) kinds_[code->AsString()].insert(KindOf(q.Fields(), at));
  }
}

QString SpeciesCounter::Next(const QString& classCode) {
  if (!kinds_.contains(classCode)) Load({classCode});
  return QString::number(kinds_.value(classCode).size() + 1);
}

QString SpeciesCounter::KindOf(const std::vector<platform::db::Field*>& fields, std::span<const int> at) const {
  QString key;
  key.reserve(64);
  for (const int i : at) {
    const platform::db::Field* f = i < 0 ? nullptr : fields[i];
    // A NULL reads as empty text: only an empty text needs the NULL check.
    const QString text = f ? f->AsString() : QString();
    AddKindPart(key, text, !f || (text.isEmpty() && f->IsNull()));
  }
  return key;
}

void SpeciesCounter::AddKindPart(QString& key, const QString& text, bool null) {
  if (null) {
    key += QChar(1);
  } else {
    key += QChar(2);
    key += text;
  }
  key += QChar(0);
}

void SpeciesCounter::Add(const QVariant& classCode, std::span<const std::optional<QString>> kinds) {
  if (classCode.isNull()) return;  // never counted by "中图分类=?"
  auto it = kinds_.find(classCode.toString());
  if (it == kinds_.end()) return;  // an unread class is read when asked
  QString key;
  key.reserve(64);
  for (const std::optional<QString>& text : kinds) AddKindPart(key, text.value_or(QString()), !text);
  it->insert(key);
}

QString getSsh(platform::db::Connection& connection, const QString& classCode,
               const QString& kindFields) {
  const QString groupBy = KindGroupBy(connection, kindFields);
  Query q(&connection);
  // The kinds are counted by the database: fetching one row per kind made an import of many
  // books of one class slow down with every book.
  q.SetSQL("select count(*) from (select 1 as k from [书籍资料] where [中图分类]=? group by " + groupBy + ") kinds");
  q.SetParams({classCode});
  q.Open();
  return QString::number((q.IsEmpty() ? 0 : q.Fields().front()->AsInteger()) + 1);
}

}  // namespace shell
