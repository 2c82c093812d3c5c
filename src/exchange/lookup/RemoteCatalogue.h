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

// Shows what a copy step said of the price it found, when it said anything.
void TellFoundPrice(const QString& word);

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

// The copy steps return what the librarian is told of the price they found (see SetPriceField).

// Copies the current bookinfo row into the book record, then sets the call number.
QString CopyBookinfoRow(const platform::db::DataSet& row, const TLookupTarget& target);
// 索书号 = class code + "/" + species number, 种次号 = species number.
void SetCallNumber(const TLookupTarget& target);
// Copies the current masterdbqk row into the periodical record.
QString CopyMasterdbqkRow(const platform::db::DataSet& row, const TLookupTarget& target);

// Copies a web-record picker row into the book record (the OPAC look-up), then the call number.
QString CopyWebRowToBook(const TWebRecordRow& row, const TLookupTarget& target);
// Copies a web-record picker row into the periodical record; without 011$a the typed ISSN
// stands in.
QString CopyWebRowToPeriodical(const TWebRecordRow& row, const QString& typedIssn,
                               const TLookupTarget& target);
// Adds every row to masterdbqk in list order, each with bound values; stops at the first
// failing insert. Returns the number of rows added. `progress` gets the row number (from 1).
// A price text that gives no price goes up empty.
int UploadPeriodicals(platform::db::Connection& remote, const QList<TWebRecordRow>& rows,
                      const QString& typedIssn, const std::function<void(int)>& progress = {});

// The ISSN edit's text made ready for the search: a 13-character barcode becomes its
// characters 4-7, "-" and 8-11; a text without "-" gets one after its fourth character.
QString NormalizeIssnEntry(const QString& typed);

// Sets a field of the record from text; a value the field cannot take leaves it as it was.
void SetFieldText(platform::db::DataSet& record, const QString& name, const QString& value);
// Sets a price field from a price text as the source gives it (shell/PriceText.h): the price read,
// or empty when the text holds none. Returns what the librarian is told (why the field was left
// empty, the digits left out), or empty.
QString SetPriceField(platform::db::DataSet& record, const QString& name, const QString& priceText);

}  // namespace exchange::lookup
