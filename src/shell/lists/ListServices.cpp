/*
 * Gives list windows their shared behaviour around a grid: sorting by title click, row colours,
 * record numbers, column layouts, export and printing. AttachListServices installs handlers that
 * call SortByTitle, ApplyRowColours and RecordNumberText as the grid asks for them; the export
 * menu and the wired buttons end in ExportGrid and PrintGrid. The handlers keep bare pointers or
 * references to the data set, printer and form, so those must outlive the controls that call them.
 */
#include "shell/lists/ListServices.h"

#include <QFile>
#include <tuple>

#include "grid/DBGridGx.h"
#include "grid/output/ColumnsFileGx.h"
#include "grid/output/DBGridGxImpExp.h"
#include "grid/output/PrnDbgGx.h"
#include "platform/base/ProgramDir.h"
#include "platform/clock/Clock.h"
#include "platform/db/DataSet.h"
#include "platform/print/PrintOutput.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "shell/GridPreview.h"
#include "shell/lists/SelectItem.h"

namespace shell::lists {

using platform::db::DataSet;
using namespace platform::ui;

void SortByTitle(DataSet& query, grid::TColumnGx* column) {
  // A column without a field (the record number) has nothing to sort by and shows no marker.
  if (!column || column->FieldName().isEmpty()) return;
  grid::TColumnTitleGx* title = column->Title();
  // The title's marker alone decides the direction: a title marked up turns descending, one marked
  // down or not at all turns ascending. Repeated clicks therefore go up, down, up.
  const bool descending = title->SortMarker() == grid::smUpGx;
  const QString previous = query.Sort();
  try {
    query.SetSort(descending ? column->FieldName() + " DESC" : column->FieldName());
  } catch (const std::exception&) {
    return;  // the result keeps its order and the marker its value
  }
  // Markers change only after the sort has succeeded. If changing them throws, the earlier sort
  // text is put back, and a failure of that is swallowed so that a click raises no error.
  try {
    if (grid::TDBGridColumnsGx* columns = column->Collection()) {
      for (int i = 0; i < columns->Count(); ++i) {
        if (columns->ColumnAt(i) != column) columns->ColumnAt(i)->Title()->SetSortMarker(grid::smNoneGx);
      }
    }
    title->SetSortMarker(descending ? grid::smDownGx : grid::smUpGx);
  } catch (const std::exception&) {
    try {
      query.SetSort(previous);
    } catch (const std::exception&) {
    }
  }
}

// Later rules overwrite earlier ones: odd row, then unavailable, then first column. With Stock,
// the first cell of a lent book's row thus gets the first-column colour and the other cells the
// unavailable one; with StockNoFirst the whole row gets the unavailable colour.
void ApplyRowColours(RowColours kind, const DataSet& query, int columnIndex, QColor& background) {
  if (kind == RowColours::None) return;
  if (kind != RowColours::StockPlain && query.RecNo() % 2 != 0) background = kOddRowColor;
  if (kind == RowColours::Stock || kind == RowColours::StockNoFirst || kind == RowColours::StockPlain) {
    const QString left = kind == RowColours::StockNoFirst ? QStringLiteral("剩余数量") : QStringLiteral("馆内剩余");
    // FindField gives null for a column the query lacks, and the test on that column is then
    // skipped.
    const platform::db::Field* status = query.FindField(QStringLiteral("在馆状态"));
    const platform::db::Field* copies = query.FindField(left);
    try {
      // The status is tested first, so a row marked 借出 is coloured without its count being read. A
      // null count is kept apart from zero and colours nothing.
      if ((status && status->AsString() == QStringLiteral("借出")) ||
          (copies && !copies->IsNull() && copies->AsInteger() == 0)) {
        background = kUnavailableColor;
      }
    } catch (const std::exception&) {
      // A value that is not a number colours nothing.
    }
  }
  if ((kind == RowColours::OddAndFirst || kind == RowColours::Stock || kind == RowColours::StockPlain) &&
      columnIndex == 0) {
    background = kFirstColumnColor;
  }
}

QString RecordNumberText(const DataSet& query) {
  // Every row keeps its place's number while one record is edited or a new one is inserted.
  if (query.RecNo() <= 0) return {};
  return QString::number(query.RecNo());
}

void KeepRowsToWindow(grid::TCustomDBGridGx* grid, DataSet& rows) {
  grid->AllowedOperations = grid::alopUpdateGx;
  // A new record belongs to the form that appended it, which saves or cancels it itself.
  rows.BeforeClose.Add(
      [](DataSet& ds) {
        // Guard returns false when settling the open edit fails; Cancel then drops the edit, so a
        // bad value cannot hold up the close.
        if (ds.State() == platform::db::DataSetState::Edit && !Guard([&] { ds.CheckBrowseMode(); })) ds.Cancel();
      },
      platform::db::DataSetEvent::Order::BeforeAssigned);
}

void AttachListServices(grid::TCustomDBGridGx* grid, DataSet* query, RowColours kind,
                        bool recordNumbers) {
  grid->OnTitleClick = [query](QObject*, grid::TColumnGx* column) { SortByTitle(*query, column); };
  grid->OnGetCellParams = [query, kind, recordNumbers](QObject*, grid::TColumnGx* column, grid::CellFont&,
                                                       QColor& background, grid::TGridDrawState) {
    // Without a column the index is -1, which matches no first-column rule.
    ApplyRowColours(kind, *query, column ? column->Index() : -1, background);
    // The number is the first column's text, so painting, export and printing all carry it. A
    // column layout read later makes new columns: each first column gets the handler on its first use.
    if (recordNumbers && column && column->Index() == 0 && column->FieldName().isEmpty() && !column->OnGetCellParams) {
      // The condition above leaves a handler set elsewhere in place and installs this one once per
      // column. A first column bound to a field is passed over, as its text is the field's value.
      column->OnGetCellParams = [query](grid::TColumnGx*, bool, grid::TColCellParamsGx& params) {
        params.Text = RecordNumberText(*query);
      };
    }
  };
}

// ---- Layout files ----

void LoadLayout(grid::TDBGridColumnsGx& columns, const QString& name) {
  // The flag is false for the name to read and true for the name to write, which SaveLayout and
  // the rename below use.
  const QString file = LayoutFile(name, false);
  if (!QFile::exists(file)) return;
  auto refuse = [&file](const QString& why) {
    MessageBox(QStringLiteral("列设置文件【") + file + QStringLiteral("】无法读取，使用默认列。\n详细信息：") + why,
               QStringLiteral("提示"), MB_ICONEXCLAMATION);
  };
  // Either failure returns before the rename, so the file stays where it was, and the exception
  // goes no further than the message.
  try {
    grid::LoadColumnsFromFile(columns, file);
  } catch (const grid::EReadError&) {
    refuse(QStringLiteral("文件已损坏，或不是列设置文件。删除此文件后，下次打开窗口时使用默认列。"));
    return;
  } catch (const std::exception&) {
    refuse(QStringLiteral("文件无法打开，请检查文件的读取权限。"));
    return;
  }
  // Moves a layout that was read successfully to the name SaveLayout writes. QFile::rename does
  // not overwrite, so a file already under that name stays.
  QFile::rename(file, LayoutFile(name, true));  // a failure is ignored
}

void SaveLayout(const grid::TDBGridColumnsGx& columns, const QString& name) {
  // The writer replaces the file through a temporary one, so a failed write keeps the old file.
  grid::SaveColumnsToFile(columns, LayoutFile(name, true));
}

// Returns true only when the user confirmed the dialog. The layout is saved only then, and only if
// it has a name; an empty name changes the columns without writing a file.
bool ChooseColumns(grid::TCustomDBGridGx* grid, const QString& layout) {
  if (!fmselectitem) return false;
  fmselectitem->TargetColumns = grid->Columns();
  fmselectitem->ShowModal();
  // The dialog is shared and outlives this call, so it must not keep a pointer to the columns of a
  // grid that may be destroyed.
  fmselectitem->TargetColumns = nullptr;
  if (!fmselectitem->Confirmed) return false;
  if (!layout.isEmpty()) SaveLayout(*grid->Columns(), layout);
  return true;
}

// ---- Export ----

namespace {

struct ExportFormat {
  QString filter;
  QString extension;
  // Returns the rows of the file where characters were lost.
  std::vector<int> (*write)(grid::TCustomDBGridGx*, const QString&, bool);
};

ExportFormat FormatOf(ExportKind kind) {
  switch (kind) {
    case ExportKind::Word:
      return {QStringLiteral("Word文件(*.rtf)|*.rtf"), ".rtf",
              &grid::ExportGridToFile<grid::TDBGridGxExportAsRTF>};
    case ExportKind::Text:
      return {QStringLiteral("文本文件(*.txt)|*.txt"), ".txt",
              &grid::ExportGridToFile<grid::TDBGridGxExportAsText>};
    case ExportKind::Html:
      return {QStringLiteral("网页文件(*.htm)|*.htm"), ".htm",
              &grid::ExportGridToFile<grid::TDBGridGxExportAsHTML>};
    // Excel leaves the switch for the return below it, which also gives a value outside the enum a
    // usable format.
    case ExportKind::Excel:
      break;
  }
  return {QStringLiteral("Excel文件(*.xls)|*.xls"), ".xls",
          &grid::ExportGridToFile<grid::TDBGridGxExportAsXLS>};
}

}  // namespace

// False means the user backed out before anything was written; declining to open the finished file
// still returns true. An exception from the writer is not caught here.
bool ExportGrid(grid::TCustomDBGridGx* grid, ExportKind kind) {
  const ExportFormat format = FormatOf(kind);
  // The list's name and the day, as a print of it to PDF proposes.
  const QString caption = grid && grid->window() ? grid->window()->windowTitle().trimmed() : QString();
  // mid(1) drops the dot, so ".xls" is passed on as "xls".
  const QString proposed = platform::print::SuggestedFileName(caption.isEmpty() ? QStringLiteral("导出数据") : caption,
                                                              format.extension.mid(1));
  const QString chosen = SaveFileDialog(QString(), format.filter,
                                        platform::ProgramPath(QStringLiteral("excel")), proposed);
  if (chosen.isEmpty()) return false;
  // A name that already carries the extension keeps it once.
  const QString target =
      chosen.endsWith(format.extension, Qt::CaseInsensitive) ? chosen : chosen + format.extension;
  // Asks about the completed name: for a typed "list" it is "list.xls" that would be replaced.
  if (QFile::exists(target) &&
      MessageBox(QStringLiteral("已经存在此文件【") + target + QStringLiteral("】，是否替换？"),
                 QStringLiteral("确认"), MB_YESNO | MB_ICONEXCLAMATION) != idYes) {
    return false;
  }
  // Said before the success: the librarian can correct those rows by hand.
  platform::ui::SayLostExcelRows(format.write(grid, target, true));
  if (MessageBox(QStringLiteral("文件导出成功！路径为【") + target +
                     QStringLiteral("】是否现在打开此文件？"),
                 QStringLiteral("提示确认"), MB_YESNO | MB_ICONINFORMATION) == idYes) {
    platform::ui::OpenFileOrSay(target);
  }
  return true;
}

// Takes a function instead of a grid and calls it at each click, so one menu can serve whichever
// grid the window then names.
platform::ui::TPopupMenu* MakeExportMenu(platform::ui::TForm* owner,
                                         std::function<grid::TCustomDBGridGx*()> grid) {
  auto* menu = new platform::ui::TPopupMenu(owner);
  const std::tuple<const char*, const char*, ExportKind> entries[] = {
      {"MenuItem13", "导出数据到Excel", ExportKind::Excel},
      {"MenuItem18", "导出数据到Word", ExportKind::Word},
      {"N35", "导出数据到文本文件(.txt)", ExportKind::Text},
      {"N37", "导出数据到网页文件(.htm)", ExportKind::Html}};
  for (const auto& [name, caption, kind] : entries) {
    auto* item = new platform::ui::TMenuItem(menu, QString::fromUtf8(caption));
    item->SetName(QString::fromLatin1(name));
    // The init-capture copies kind, because a structured binding cannot be captured by its plain
    // name before C++20.
    item->OnClick = [grid, k = kind](QObject*) { ExportGrid(grid(), k); };
    menu->Items()->Add(item);
  }
  return menu;
}

// Clears both texts first, so printing again with the same printer does not pile up titles and
// dates.
void SetPrintHeader(grid::TPrintDBGridGx& printer, const QString& title) {
  printer.PageHeader.CenterText.clear();
  printer.PageHeader.RightText.clear();
  printer.PageHeader.CenterText << title;
  printer.PageHeader.RightText << " "
                               << QStringLiteral("打印日期：") +
                                      platform::clock::Today().toString(QStringLiteral("yyyy-MM-dd"))
                               << " ";
}

void PrintGrid(grid::TPrintDBGridGx& printer, const QString& title) {
  SetPrintHeader(printer, title);
  shell::PreviewGridPrint(printer);
}

// The title is copied into the handler, so later changes to the caller's string do not reach the
// print. The grid to export is asked of the printer at the click.
void WireListOutput(platform::ui::TForm* form, platform::ui::TSpeedButton* print,
                    platform::ui::TSpeedButton* exportButton, platform::ui::TSpeedButton* close,
                    grid::TPrintDBGridGx& printer, const QString& title) {
  print->OnClick = [&printer, title](platform::ui::TObject*) { PrintGrid(printer, title); };
  exportButton->OnClick = [&printer](platform::ui::TObject*) { ExportGrid(printer.DBGridGx(), ExportKind::Excel); };
  close->OnClick = [form](platform::ui::TObject*) { form->Close(); };
}

// Prints the same header as PrintGrid but opens the printer's own preview in place of the
// frmYulan2 window.
void PrintGridOwnPreview(grid::TPrintDBGridGx& printer, const QString& title) {
  SetPrintHeader(printer, title);
  printer.ShowPrintPreview();
}

}  // namespace shell::lists
