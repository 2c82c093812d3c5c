/*
 * Helpers the statistics windows share: checks for typed or configured text that becomes part of a
 * statement, number reads that turn missing values into 0, styled grid columns and the pieces of a
 * printed report. They pass results back or change the objects they are given, except that the
 * preview also goes through the shell.
 */
#include "queries/stats/StatsCommon.h"

#include "shell/report/ReportPreview.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSet>

#include "platform/clock/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "report/BandView.h"
#include "report/MemoView.h"
#include "report/PictureView.h"
#include "report/engine/ReportBuild.h"
#include "report/preview/Preview.h"
#include "shell/DataModule.h"
#include "shell/Login.h"
#include "shell/SkinEngine.h"

namespace queries::stats {

using namespace platform::ui;

// The probe returns no rows, since 1=0 is false, but still yields the table's column names. Names
// match without regard to case, and one unknown or empty part refuses the whole list. With both
// columns present, "书籍名称, 作者信息" becomes "[书籍名称],[作者信息]".
std::optional<QString> CheckedKindFields(platform::db::Connection& connection, const QString& fields) {
  platform::db::Query probe(&connection);
  probe.SetSQL(QStringLiteral("select * from [书籍资料] where 1=0"));
  probe.Open();
  QSet<QString> known;
  for (const auto* f : probe.Fields()) known.insert(f->FieldName().toLower());
  QStringList names;
  for (const QString& part : fields.split(',')) {
    const QString name = part.trimmed();
    if (name.isEmpty() || !known.contains(name.toLower())) return std::nullopt;
    names << "[" + name + "]";
  }
  if (names.isEmpty()) return std::nullopt;
  return names.join(',');
}

// Falls back to four columns when none are configured. The names are not checked here;
// CheckedKindFields does that.
QString KindFields() {
  return shell::KindFields.isEmpty() ? QStringLiteral("书籍名称,出版社名,作者信息,标准ISBN") : shell::KindFields;
}

std::optional<int> ParseTopCount(const QString& text) {
  // Nine digits at most keep toInt within a 32-bit int, as 999999999 fits. Signs and decimals fail
  // the pattern, while "0" passes it and is refused by the n < 1 test.
  static const QRegularExpression digits(QStringLiteral("^\\s*\\d{1,9}\\s*$"));
  if (!digits.match(text).hasMatch()) return std::nullopt;
  const int n = text.trimmed().toInt();
  if (n < 1) return std::nullopt;
  return n;
}

double NumberOf(const platform::db::Query& query, const QString& field) {
  const platform::db::Field* f = query.FindField(field);
  if (!f || f->IsNull()) return 0;
  bool ok = false;
  // Text that does not convert also counts as 0, so a caller cannot tell it from a real zero.
  const double v = f->Value().toDouble(&ok);
  return ok ? v : 0;
}

double ScalarOf(platform::db::Connection& connection, const QString& sql, const QVariantList& params,
                const QString& field) {
  platform::db::Query q(&connection);
  q.SetSQL(sql);
  q.SetParams(params);
  q.Open();
  return q.IsEmpty() ? 0 : NumberOf(q, field);
}

grid::TColumnGx* AddColumn(grid::TDBGridGx* grid, const QString& field, const QString& title, int width,
                           const QColor& colour, bool bold, grid::TFooterValueType footer,
                           const QString& format) {
  grid::TColumnGx* column = grid::AddListColumn(grid, field, title, width, footer, format);
  grid::CellFont font = column->Font();
  font.color = colour;
  font.font.setBold(bold);
  column->SetFont(font);
  // A footer starts with the column's own font; a caller that wants another must set it after this
  // call, as the ranking grid does for its sums.
  if (footer != grid::fvtNon) column->Footer()->SetFont(font);
  return column;
}

// The band must be high enough for what the caller places on it: the ranking report asks for 700,
// and its lowest memos end at 650 + 20 = 670.
report::TrpPage& AddTitlePage(report::TemplateBuilder& b, int height) {
  report::TrpPage& page = b.AddPage(9, 0);
  b.AddBand(page, report::ReportTitle, 0, height);
  return page;
}

report::TrpMemoView& AddSongMemo(report::TemplateBuilder& b, report::TrpPage& page, const QString& name,
                                 const QRect& rect, const QString& text, int style, int size) {
  report::TrpMemoView& m = b.AddMemo(page, rect, {text});
  if (!name.isEmpty()) m.Name = name;
  m.Font = report::TrpFont{QStringLiteral("宋体"), size, style};
  return m;
}

void PreviewReport(report::TrpReport& report, const QString& caption) {
  // The shared preview window has its own caption; the window's caption is the report's title,
  // which names its print job and its PDF.
  report.Title = caption;
  shell::report::PreviewReport(report);
}


}  // namespace queries::stats
