#pragma once
// What every list and find window does with its grid, written once: title-click sorting,
// row colours, record numbers, the column-layout files of database/, export to a file and
// the page header of a grid print.
#include <QColor>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

#include "shell/LayoutFiles.h"


namespace platform::db {
class DataSet;
}
namespace platform::ui {
class TForm;
class TPopupMenu;
class TSpeedButton;
}
namespace grid {
class TColumnGx;
class TCustomDBGridGx;
class TDBGridColumnsGx;
class TPrintDBGridGx;
}  // namespace grid

namespace shell::lists {

inline const QColor kOddRowColor{0xE9, 0xFB, 0xFE};      // $FEFBE9
inline const QColor kFirstColumnColor{0xC3, 0xE5, 0xFD}; // $FDE5C3
inline const QColor kUnavailableColor{0xFF, 0xCA, 0xCA}; // $CACAFF

// Colour kinds of the list windows.
enum class RowColours {
  None,
  OddRows,          // odd rows only
  OddAndFirst,      // odd rows and the first column
  Stock,            // odd rows, unavailable books/periodicals (在馆状态, 馆内剩余), first column
  StockNoFirst,     // odd rows, unavailable items (在馆状态, 剩余数量), no first-column colour
  StockPlain,       // unavailable books (在馆状态, 馆内剩余) and first column, no odd-row colour
};

// Ascending on the first click (up marker), descending on the next (down marker); the other
// columns lose their markers. A failure keeps the old order and marker.
void SortByTitle(platform::db::DataSet& query, grid::TColumnGx* column);

// The cell background of one data cell of the query's active record.
void ApplyRowColours(RowColours kind, const platform::db::DataSet& query, int columnIndex,
                     QColor& background);

// The active record's number as the first column shows, prints and exports it: its place in the
// list, also while a record is edited.
QString RecordNumberText(const platform::db::DataSet& query);

// Installs the grid handlers for the services above: title-click sort, cell colours and,
// when asked, record numbers in the first column.
void AttachListServices(grid::TCustomDBGridGx* grid, platform::db::DataSet* query, RowColours kind,
                        bool recordNumbers);

// A list whose grid edits cells (its check column, or every column of a typed-in list) while
// its rows go and come only through the window's buttons, which ask their questions and keep
// the library's rules (loans, deposits, withdrawals): the grid's own keys (Ctrl+Delete, Insert,
// Down past the last row) neither delete nor add rows. A change of a stored row left pending in
// the grid (a tick, a typed cell) is posted before `rows` closes, so the page buttons, a search,
// a tree click or 显示全部 reopening the list never drop it; a post the database refuses is
// shown and the change dropped. A window that changes rows by statement (mark all, delete) posts
// first itself, so the pending change is not written over what the statement did.
void KeepRowsToWindow(grid::TCustomDBGridGx* grid, platform::db::DataSet& rows);

// ---- Column-layout files: database/<name>.txt waiting, database/<name>ls.txt once loaded ----

using shell::LayoutFile;
using shell::LayoutNames;
using shell::RestoreLayoutNames;
// At a window's show: loads <name>.txt when present and renames it <name>ls.txt. A file that
// cannot be read is reported and left in place; the grid keeps its columns.
void LoadLayout(grid::TDBGridColumnsGx& columns, const QString& name);
// After a confirmed chooser: writes the columns to <name>ls.txt.
void SaveLayout(const grid::TDBGridColumnsGx& columns, const QString& name);
// The column chooser entry: runs the program's chooser on the grid's columns and, after a
// confirmation, writes them to <layout>ls.txt when the window owns a layout file (non-empty
// name). True when confirmed.
bool ChooseColumns(grid::TCustomDBGridGx* grid, const QString& layout);

// ---- Export ----

enum class ExportKind { Excel, Word, Text, Html };
// Asks for the file, the replace question and the open question; writes all rows. An export
// error is thrown to the caller's handler. True when a file was written.
bool ExportGrid(grid::TCustomDBGridGx* grid, ExportKind kind);
// The 导出数据 menu of a list window (Excel, Word, text file, web page), each entry exporting
// the grid `grid` returns when it is chosen.
platform::ui::TPopupMenu* MakeExportMenu(platform::ui::TForm* owner,
                                         std::function<grid::TCustomDBGridGx*()> grid);

// ---- Grid print ----

// The page header of a list print: the title in the centre, the print date on the right.
void SetPrintHeader(grid::TPrintDBGridGx& printer, const QString& title);
// The print command: the header above, then the whole grid in a fresh preview window, shown
// modal and destroyed when it closes.
void PrintGrid(grid::TPrintDBGridGx& printer, const QString& title);
// The same page header, shown in the grid printer's own preview, whose printer setup renders
// the grid again with the new settings.
void PrintGridOwnPreview(grid::TPrintDBGridGx& printer, const QString& title);

// The output and leave buttons every list window has: print the grid under `title`, export it to
// Excel, close the window.
void WireListOutput(platform::ui::TForm* form, platform::ui::TSpeedButton* print,
                    platform::ui::TSpeedButton* exportButton, platform::ui::TSpeedButton* close,
                    grid::TPrintDBGridGx& printer, const QString& title);

}  // namespace shell::lists
