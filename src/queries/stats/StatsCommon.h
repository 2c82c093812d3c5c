#pragma once
// What the statistics and ranking windows share: the library connection, login settings they
// count by, building controls and grid columns, checked user input, and printing the windows'
// kept reports (chart included) into a modal report preview.
#include <QDate>
#include <QImage>
#include <QString>
#include <optional>

#include "grid/DBGridGx.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "report/Report.h"
#include "report/preview/Preview.h"

namespace queries::stats {

// The connection the windows use (the data module's unless set).
platform::db::Connection* Library();
void SetLibrary(platform::db::Connection* connection);

// 1 counts copies by 在馆状态, 0 by the 藏书总量/馆内剩余 sums (the login's setting; 1 before a login).
int OneToOneMode();
// The login's kind columns, each checked to be a column of 书籍资料 (they go into a group by);
// nullopt when one is not.
std::optional<QString> CheckedKindFields(platform::db::Connection& connection, const QString& fields);
QString KindFields();

QString DateText(const QDate& date);
QString TodayText();

// A typed "top N": a whole number from 1 on; nullopt otherwise.
std::optional<int> ParseTopCount(const QString& text);

// A value read as a number, 0 for NULL or a field that is missing.
double NumberOf(const platform::db::Query& query, const QString& field);
// The first row's field of a statement, 0 when there is no row or no value.
double ScalarOf(platform::db::Connection& connection, const QString& sql, const QVariantList& params,
                const QString& field);

template <class T, class... Args>
T* Make(QWidget* parent, const char* name, int left, int top, int width, int height, Args&&... args) {
  T* c = new T(parent, std::forward<Args>(args)...);
  c->SetName(QString::fromUtf8(name));
  c->SetBounds(left, top, width, height);
  return c;
}
platform::ui::TLabel* MakeLabel(QWidget* parent, const QString& caption, int left, int top,
                                const QColor& colour = {});

// A read-only whole-row grid with one footer row, aligned to the client.
grid::TDBGridGx* MakeStatGrid(QWidget* parent);
// A column: field, title (field when empty), width, font colour and weight, footer, format.
grid::TColumnGx* AddColumn(grid::TDBGridGx* grid, const QString& field, const QString& title, int width,
                           const QColor& colour = Qt::black, bool bold = false,
                           grid::TFooterValueType footer = grid::fvtNon, const QString& format = {});

// Builds the report into the program's report preview window (shown modal, freed afterwards).
void PreviewReport(report::TrpReport& report, const QString& caption);

}  // namespace queries::stats
