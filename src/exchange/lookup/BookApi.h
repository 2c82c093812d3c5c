#pragma once
// The book JSON API: request addresses and the reading of its answers. The answers are cut at
// commas and scanned for key names, not parsed as JSON: the catalogue texts rely on that.
#include <QString>

#include "exchange/lookup/RemoteCatalogue.h"

namespace exchange::lookup {

extern const char* const kBookApiKey;
extern const char* const kBookApiMainFields;

// base + "/v2/book/isbn/" + isbn + "?apikey=" + key + fields ("&fields=...").
QString BookApiUrl(const QString& base, const QString& isbn, const QString& fields);

// The text after the first `marker` in `text`; `previous` when the marker does not occur.
QString TextAfter(const QString& text, QChar marker, const QString& previous);

struct TBookApiAnswer {
  QString title, image, publisher, pubdate, binding, price, pages, catalog;
};
// Reads the main answer: comma pieces without quotes, each scanned for the key names (a later
// piece with the same key wins). The price takes back the pieces without a key (no ":") that
// follow it, with their commas: a value of any other key ends at its first comma. The image
// address loses its backslashes and asks for the large picture ("mpic" becomes "lpic").
TBookApiAnswer ParseBookApiAnswer(const QString& answer);
// The value of a one-field answer (author, summary, image): quotes, brackets, "}" and, with
// `dropBackslashes`, "\" removed, then the text after the first ":" (the cleaned answer when
// there is none).
QString BookApiSingleValue(const QString& answer, bool dropBackslashes = false);

// Writes the answer into the book record: ISBN as typed (trimmed), title, publisher, author,
// date, price (SetPriceField, whose word it returns), pages, binding, summary, and
// 备注信息 = price + " " + catalog.
QString FillFromBookApi(const TBookApiAnswer& answer, const QString& author, const QString& summary,
                     const QString& typedIsbn, const TLookupTarget& target);

}  // namespace exchange::lookup
