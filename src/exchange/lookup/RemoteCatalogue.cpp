/*
 * Searches the remote catalogue tables and copies a found row, or a row built from a web record,
 * into the book or periodical being catalogued. The Find functions build a statement with bound
 * values and pass it to TRemoteCatalogue::Select, which reconnects at most once. The copy
 * functions then write the target record field by field; a column missing on either side does not
 * stop them. Prices go through SetPriceField, whose message is returned to the caller. For books
 * the call number comes last, because it is built from the class code just copied.
 */
#include "exchange/lookup/RemoteCatalogue.h"

#include "exchange/lookup/WebRecordRow.h"
#include "platform/db/Field.h"
#include "platform/db/Types.h"
#include "platform/ui/Dialogs.h"
#include "shell/PriceText.h"
#include "shell/helpers/Isbn.h"

namespace exchange::lookup {

using platform::db::DataSet;
using platform::db::DbError;
using platform::db::Query;
using Outcome = TRemoteCatalogue::Outcome;

// CopyBookinfoRow looks its source columns up by these names. A name dropped here would read as
// empty text there, without an error.
const char* const kBookinfoColumns =
    "IsbnNo,ISBN,Title,OtherTitle,Fjtitle,Fctitle,Author,PubPlace,Publisher,Pubdate,Price,Page,"
    "BindingMode,ClassCode,Size,SeriesName,Abstract,Keywords,Language,id";

bool TRemoteCatalogue::Reconnect() {
  connection_.Close();
  return connection_.Open(settings_);
}

// A connection found down uses up the one reconnect before the first try. If it was up, a failing
// statement closes the query, reconnects and runs once more; a second DbError returns Unreachable.
// A statement the server rejects for its own sake therefore also ends as Unreachable.
Outcome TRemoteCatalogue::Select(Query& query, const QString& sql, const QVariantList& params) {
  // One reconnect per search: a statement that keeps failing must not repeat without end.
  bool reconnected = false;
  if (!connection_.Connected()) {
    if (!Reconnect()) return Outcome::Unreachable;
    reconnected = true;
  }
  for (;;) {
    try {
      // The whole setup is repeated on each pass, since the query was closed after the failure and
      // the connection was reopened.
      query.Close();
      query.SetConnection(&connection_);
      query.SetSQL(sql);
      query.SetParams(params);
      query.Open();
      return query.IsEmpty() ? Outcome::NoRows : Outcome::Rows;
    } catch (const DbError&) {
      query.Close();
      if (reconnected || !Reconnect()) return Outcome::Unreachable;
      reconnected = true;
    }
  }
}

// The hyphen decides: a text without one is searched exactly as typed, so the ten characters
// 0306406152 are not converted to 13 digits.
QString RemoteIsbnKey(const QString& typed) {
  const QString isbn = typed.trimmed();
  if (!isbn.contains('-')) return isbn;
  try {
    return shell::helpers::IsbnTo13(isbn);
  } catch (const shell::helpers::IsbnError&) {
    return isbn;  // not an ISBN shape: searched as typed
  }
}

namespace {

// Like-pattern of a prefix: the typed text matches literally, wildcards included.
QString PrefixPattern(const QString& text) {
  QString escaped = text;
  // The backslash must be doubled first, or the ones added for % and _ would be doubled too. The
  // text 50%_a becomes 50\%\_a and then gets the closing %. The statements using it name the
  // backslash in their escape clause.
  escaped.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
  return escaped + '%';
}

// A column the row does not have reads as empty text, so the copy steps can name columns without
// checking for them.
QString Text(const DataSet& row, const QString& name) {
  platform::db::Field* field = row.FindField(name);
  return field ? field->AsString() : QString();
}

}  // namespace

Outcome FindBookinfoByIsbn(TRemoteCatalogue& remote, Query& query, const QString& typedIsbn) {
  return remote.Select(query,
                       QStringLiteral("select %1 from [bookinfo] where IsbnNo=?")
                           .arg(QLatin1String(kBookinfoColumns)),
                       {RemoteIsbnKey(typedIsbn)});
}

// All columns are fetched here, while the ISBN search names its own; CopyBookinfoRow finds its
// fields by name in either result.
Outcome FindBookinfoByTitle(TRemoteCatalogue& remote, Query& query, const QString& title) {
  return remote.Select(query,
                       QStringLiteral("select top 30 * from [bookinfo] where title like ? escape '\\'"),
                       {PrefixPattern(title.trimmed())});
}

Outcome FindMasterdbqkByIssn(TRemoteCatalogue& remote, Query& query, const QString& issn) {
  return remote.Select(query, QStringLiteral("select * from [masterdbqk] where ISSN=?"),
                       {issn.trimmed()});
}

Outcome FindMasterdbqkByTitle(TRemoteCatalogue& remote, Query& query, const QString& title) {
  return remote.Select(
      query, QStringLiteral("select top 10 * from [masterdbqk] where [期刊名称] like ? escape '\\'"),
      {PrefixPattern(title.trimmed())});
}

// A field the record lacks is skipped silently, so one missing column does not stop the rest of a
// copy.
void SetFieldText(DataSet& record, const QString& name, const QString& value) {
  platform::db::Field* field = record.FindField(name);
  if (!field) return;
  try {
    field->SetAsString(value);
  } catch (const DbError&) {
    // a value of the wrong kind (text in a number column) leaves the field as it was
  }
}

void TellFoundPrice(const QString& word) {
  if (!word.isEmpty()) platform::ui::Warn(word);
}

// When no price can be read, the field is set to null, so a price from before the copy does not
// remain. The field name is passed on because the message is made from it. If the record has no
// such field, nothing is read and no message is returned.
QString SetPriceField(DataSet& record, const QString& name, const QString& priceText) {
  platform::db::Field* field = record.FindField(name);
  if (!field) return {};
  const shell::PriceReading read = shell::ReadPriceText(priceText, name);
  if (read.price) field->SetAsMoney(*read.price);
  else field->SetValue(QVariant());
  return shell::FoundPriceWord(priceText, read, name);
}

void SetCallNumber(const TLookupTarget& target) {
  DataSet& record = *target.record;
  const QString code = Text(record, QStringLiteral("中图分类"));
  SetFieldText(record, QStringLiteral("索书号"), code + '/' + target.getSsh(code));
  SetFieldText(record, QStringLiteral("种次号"), target.getSsh(code));
}

QString CopyBookinfoRow(const DataSet& row, const TLookupTarget& target) {
  DataSet& record = *target.record;
  QString word;
  // Source column on the left, record field on the right. Only Price leaves the plain text path,
  // because its text has to be read as money.
  static const char* const kPairs[][2] = {
      {"IsbnNo", "标准ISBN"}, {"Title", "书籍名称"}, {"Publisher", "出版社名"},
      {"Author", "作者信息"}, {"PubPlace", "出版地点"}, {"Pubdate", "出版日期"},
      {"Price", "书籍价格"}, {"Page", "书籍页码"}, {"Size", "书籍开本"},
      {"Language", "所属语种"}, {"SeriesName", "所属丛书"}, {"ClassCode", "中图分类"},
      {"Keywords", "分类名称"}, {"Abstract", "内容简介"}, {"Fctitle", "当前本数"}};
  for (const auto& pair : kPairs) {
    const QString from = QString::fromUtf8(pair[0]);
    const QString to = QString::fromUtf8(pair[1]);
    if (from == QLatin1String("Price"))
      word = SetPriceField(record, to, Text(row, from));
    else
      SetFieldText(record, to, Text(row, from));
  }
  SetCallNumber(target);
  return word;
}

// Does not set a call number, so it accepts a target without a numbering function.
QString CopyMasterdbqkRow(const DataSet& row, const TLookupTarget& target) {
  DataSet& record = *target.record;
  SetFieldText(record, QStringLiteral("期刊名称"), Text(row, QStringLiteral("期刊名称")));
  SetFieldText(record, QStringLiteral("标准ISSN"), Text(row, QStringLiteral("ISSN")));
  SetFieldText(record, QStringLiteral("主编信息"), Text(row, QStringLiteral("主编信息")));
  const QString word = SetPriceField(record, QStringLiteral("期刊价格"), Text(row, QStringLiteral("期刊价格")));
  for (const char* name : {"中图分类", "分类名称", "出版社名", "出版地点", "期刊刊期", "所属语种",
                           "期刊开本", "统一刊号", "订购号", "地址"}) {
    const QString column = QString::fromUtf8(name);
    SetFieldText(record, column, Text(row, column));
  }
  // UploadPeriodicals stores the notes under 内容附注, so a row uploaded earlier brings them back
  // through this line.
  SetFieldText(record, QStringLiteral("备注信息"), Text(row, QStringLiteral("内容附注")));
  return word;
}

QString CopyWebRowToBook(const TWebRecordRow& row, const TLookupTarget& target) {
  DataSet& record = *target.record;
  const QString isbn = row.Sub(wcIsbn).trimmed();
  SetFieldText(record, QStringLiteral("标准ISBN"), isbn.contains('-') ? RemoteIsbnKey(isbn) : isbn);
  SetFieldText(record, QStringLiteral("书籍名称"), row.caption.trimmed());
  // Pairs a picker cell with its record field. wcClass has to be among them, since SetCallNumber
  // below builds on the stored class code.
  static const std::pair<int, const char*> kCells[] = {
      {wcPublisher, "出版社名"}, {wcAuthor, "作者信息"}, {wcPlace, "出版地点"},
      {wcYear, "出版日期"},      {wcPages, "书籍页码"},  {wcSize, "书籍开本"},
      {wcLanguage, "所属语种"},  {wcEdition, "书籍版次"}, {wcClass, "中图分类"},
      {wcClassName, "分类名称"}, {wcSummary, "内容简介"}, {wcVolume, "当前本数"},
      {wcSeries, "所属丛书"},    {wcBinding, "印刷版面"}, {wcExtras, "配送物品"}};
  const QString word = SetPriceField(record, QStringLiteral("书籍价格"), row.bookPrice);
  for (const auto& [cell, name] : kCells)
    SetFieldText(record, QString::fromUtf8(name), row.Sub(cell).trimmed());
  SetCallNumber(target);
  return word;
}

namespace {

// Shared by the copy and the upload, so a record without its own ISSN gets the same typed one in
// both places.
QString IssnOf(const TWebRecordRow& row, const QString& typedIssn) {
  const QString issn = row.Sub(wcIssn);
  return issn.isEmpty() ? typedIssn.trimmed() : issn;
}

}  // namespace

QString CopyWebRowToPeriodical(const TWebRecordRow& row, const QString& typedIssn,
                               const TLookupTarget& target) {
  DataSet& record = *target.record;
  SetFieldText(record, QStringLiteral("标准ISSN"), IssnOf(row, typedIssn));
  SetFieldText(record, QStringLiteral("期刊名称"), row.caption);
  static const std::pair<int, const char*> kCells[] = {
      {wcPublisher, "出版社名"}, {wcAuthor, "主编信息"},  {wcAddress, "出版地点"},
      {wcPages, "期刊页数"},     {wcSize, "期刊开本"},    {wcLanguage, "所属语种"},
      {wcClass, "中图分类"},     {wcClassName, "分类名称"}, {wcNotes, "备注信息"},
      {wcFrequency, "期刊刊期"}};
  // A web row carries separate price texts for books and periodicals: this step reads issnPrice,
  // while CopyWebRowToBook reads bookPrice.
  const QString word = SetPriceField(record, QStringLiteral("期刊价格"), row.issnPrice);
  for (const auto& [cell, name] : kCells)
    SetFieldText(record, QString::fromUtf8(name), row.Sub(cell));
  SetFieldText(record, QStringLiteral("配送物品"), row.Sub(wcExtras).trimmed());
  return word;
}

int UploadPeriodicals(platform::db::Connection& remote, const QList<TWebRecordRow>& rows,
                      const QString& typedIssn, const std::function<void(int)>& progress) {
  // The values below are bound by position, so their order must match this column list.
  const QString sql = QStringLiteral(
      "insert into masterdbqk(ISSN,期刊名称,主编信息,出版社名,出版地点,期刊价格,中图分类,分类名称,"
      "期刊开本,期刊刊期,所属语种,内容附注) values (?,?,?,?,?,?,?,?,?,?,?,?)");
  int added = 0;
  for (const TWebRecordRow& row : rows) {
    // Because the loop ends at the first failure, added + 1 is also the position of the current
    // row. If the second of three rows fails, progress gets 1 and 2 and the result is 1; the first
    // row is not taken back here.
    if (progress) progress(added + 1);
    const shell::PriceReading read = shell::ReadPriceText(row.issnPrice, QStringLiteral("期刊价格"));
    const QVariant price = read.price ? QVariant::fromValue(*read.price) : QVariant();
    const QVariantList values = {IssnOf(row, typedIssn),     row.caption.trimmed(),
                                 row.Sub(wcAuthor).trimmed(), row.Sub(wcPublisher),
                                 row.Sub(wcAddress),          price,
                                 row.Sub(wcClass),            row.Sub(wcClassName),
                                 row.Sub(wcSize),             row.Sub(wcFrequency),
                                 row.Sub(wcLanguage),         row.Sub(wcNotes).trimmed()};
    if (!remote.TryExecute(sql, values)) break;
    ++added;
  }
  return added;
}

QString NormalizeIssnEntry(const QString& typed) {
  QString issn = typed.trimmed();
  // The barcode case adds the hyphen itself, so the next step leaves its result alone. A text that
  // already has a hyphen and is not 13 characters long is only trimmed.
  if (issn.size() == 13) issn = issn.mid(3, 4) + '-' + issn.mid(7, 4);
  if (!issn.contains('-')) issn = issn.left(4) + '-' + issn.mid(4);
  return issn;
}

}  // namespace exchange::lookup
