#pragma once
// How the program block reaches the label and card printing windows.
class QObject;
namespace platform::db {
class Connection;
}
namespace platform::db {
class Query;
}

namespace queries::labels {

// The 条码打印 menu items (N104, N105, N106, N109) and the books and periodicals lists' label
// commands. The windows
// are created on first use over `library`.
void RegisterCommands(platform::db::Connection* library);

// The readers list's label entries: reader barcodes (card = false) or reader cards with their
// photos, over every row of the list query, in the report preview window; the report's data set
// is a component of `window`, the list's.
void PrintReaderLabels(platform::db::Query& list, bool card, QObject* window);

}  // namespace queries::labels
