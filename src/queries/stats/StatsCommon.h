#pragma once
// What the statistics and ranking windows share beyond the program's helper set: the kind
// columns they group by, checked user input, coloured grid columns, and printing the windows'
// kept reports (chart included) into a modal report preview.
#include <QDate>
#include <QImage>
#include <QString>
#include <optional>

#include "shell/HelperSet.h"
#include "grid/DBGridGx.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "report/Report.h"
#include "report/TemplateBuilder.h"
#include "report/preview/Preview.h"

namespace queries::stats {

using namespace shell::common;

// The login's kind columns, each checked to be a column of 书籍资料 (they go into a group by);
// nullopt when one is not.
std::optional<QString> CheckedKindFields(platform::db::Connection& connection, const QString& fields);
QString KindFields();

// A typed "top N": a whole number from 1 on; nullopt otherwise.
std::optional<int> ParseTopCount(const QString& text);

// A value read as a number, 0 for NULL or a field that is missing.
double NumberOf(const platform::db::Query& query, const QString& field);
// The first row's field of a statement, 0 when there is no row or no value.
double ScalarOf(platform::db::Connection& connection, const QString& sql, const QVariantList& params,
                const QString& field);

// A list column (grid::AddListColumn) in a font colour and weight: field, title (field when empty), width, font colour and weight, footer, format.
grid::TColumnGx* AddColumn(grid::TDBGridGx* grid, const QString& field, const QString& title, int width,
                           const QColor& colour = Qt::black, bool bold = false,
                           grid::TFooterValueType footer = grid::fvtNon, const QString& format = {});

// The first page of a window's kept report (A4 portrait) with its title band, `height` high.
report::TrpPage& AddTitlePage(report::TemplateBuilder& b, int height);
// A memo of that page in 宋体 of `size` and `style`, named `name` unless it is empty.
report::TrpMemoView& AddSongMemo(report::TemplateBuilder& b, report::TrpPage& page, const QString& name,
                                 const QRect& rect, const QString& text, int style = 0, int size = 10);

// Builds the report into the program's report preview window (shown modal, freed afterwards).
void PreviewReport(report::TrpReport& report, const QString& caption);

}  // namespace queries::stats
