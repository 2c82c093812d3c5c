#pragma once
// The remote shared catalogue (tables bookinfo and masterdbqk) and the copy steps that fill the
// book or periodical being catalogued from a found row. Every value the cataloguer typed goes
// into the statements as a bound parameter.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace exchange::lookup {

struct TWebRecordRow;

// The row being catalogued (the list query's current row, in insert or edit state) and the
// add window's numbering.
struct TLookupTarget {
  platform::db::DataSet* record = nullptr;
  std::function<QString(const QString& classCode)> getSsh;
  std::function<QString(const QString& price)> getJG;
};

// The columns of the remote ISBN select.
extern const char* const kBookinfoColumns;

// The remote catalogue connection: a select that finds the connection down or fails reconnects
// once with the remote settings and runs again; a second failure is final.
class TRemoteCatalogue {
 public:
  enum class Outcome { Rows, NoRows, Unreachable };
  TRemoteCatalogue(platform::db::Connection& connection, platform::db::ConnectionSettings settings)
      : connection_(connection), settings_(std::move(settings)) {}
  platform::db::Connection& GetConnection() { return connection_; }
  // Opens `query` (on this connection) with the statement and its values.
  Outcome Select(platform::db::Query& query, const QString& sql, const QVariantList& params);

 private:
  bool Reconnect();
  platform::db::Connection& connection_;
  platform::db::ConnectionSettings settings_;
};

// The remote key of a typed ISBN: trimmed; a hyphenated one becomes the 13-digit ISBN.
QString RemoteIsbnKey(const QString& typed);

TRemoteCatalogue::Outcome FindBookinfoByIsbn(TRemoteCatalogue& remote, platform::db::Query& query,
                                             const QString& typedIsbn);
// Prefix match on the title, at most 30 rows.
TRemoteCatalogue::Outcome FindBookinfoByTitle(TRemoteCatalogue& remote, platform::db::Query& query,
                                              const QString& title);
TRemoteCatalogue::Outcome FindMasterdbqkByIssn(TRemoteCatalogue& remote,
                                               platform::db::Query& query, const QString& issn);
// Prefix match on 期刊名称, at most 10 rows.
TRemoteCatalogue::Outcome FindMasterdbqkByTitle(TRemoteCatalogue& remote,
                                                platform::db::Query& query, const QString& title);

// Copies the current bookinfo row into the book record, then sets the call number.
void CopyBookinfoRow(const platform::db::DataSet& row, const TLookupTarget& target);
// 索书号 = class code + "/" + species number, 种次号 = species number.
void SetCallNumber(const TLookupTarget& target);
// Copies the current masterdbqk row into the periodical record.
void CopyMasterdbqkRow(const platform::db::DataSet& row, const TLookupTarget& target);

// Copies a web-record picker row into the book record (the OPAC look-up), then the call number.
void CopyWebRowToBook(const TWebRecordRow& row, const TLookupTarget& target);
// Copies a web-record picker row into the periodical record; without 011$a the typed ISSN
// stands in.
void CopyWebRowToPeriodical(const TWebRecordRow& row, const QString& typedIssn,
                            const TLookupTarget& target);
// Adds every row to masterdbqk in list order, each with bound values; stops at the first
// failing insert. Returns the number of rows added. `progress` gets the row number (from 1).
int UploadPeriodicals(platform::db::Connection& remote, const QList<TWebRecordRow>& rows,
                      const QString& typedIssn, const std::function<QString(const QString&)>& getJG,
                      const std::function<void(int)>& progress = {});

// The ISSN edit's text made ready for the search: a 13-character barcode becomes its
// characters 4-7, "-" and 8-11; a text without "-" gets one after its fourth character.
QString NormalizeIssnEntry(const QString& typed);

// Sets a field of the record from text; a value the field cannot take leaves it as it was.
void SetFieldText(platform::db::DataSet& record, const QString& name, const QString& value);
// Sets a price field: the number getJG finds, 0 when there is none.
void SetPriceField(platform::db::DataSet& record, const QString& name, const QString& priceText,
                   const std::function<QString(const QString&)>& getJG);

}  // namespace exchange::lookup
