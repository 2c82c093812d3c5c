#pragma once
// The PostgreSQL client library, loaded when the first server connection opens: a program on
// the embedded file maps neither it nor the libraries it pulls in.
#include <QString>
#include <libpq-fe.h>

namespace platform::db {

#define LIBRARY_PG_FUNCTIONS(X) \
  X(PQclear) \
  X(PQcmdTuples) \
  X(PQconnectdbParams) \
  X(PQerrorMessage) \
  X(PQexec) \
  X(PQexecParams) \
  X(PQexecPrepared) \
  X(PQfinish) \
  X(PQfmod) \
  X(PQfname) \
  X(PQfreemem) \
  X(PQftable) \
  X(PQftablecol) \
  X(PQftype) \
  X(PQgetisnull) \
  X(PQgetlength) \
  X(PQgetvalue) \
  X(PQnfields) \
  X(PQntuples) \
  X(PQprepare) \
  X(PQreset) \
  X(PQresultErrorField) \
  X(PQresultErrorMessage) \
  X(PQresultStatus) \
  X(PQsetNoticeProcessor) \
  X(PQstatus) \
  X(PQtransactionStatus) \
  X(PQunescapeBytea)

struct PgClient {
#define LIBRARY_PG_MEMBER(name) decltype(&::name) name = nullptr;
  LIBRARY_PG_FUNCTIONS(LIBRARY_PG_MEMBER)
#undef LIBRARY_PG_MEMBER
};

// Loads the library once; false with *error set when it cannot be loaded.
bool LoadPgClient(QString* error);
// The loaded library (after LoadPgClient succeeded).
const PgClient& Pg();

}  // namespace platform::db
