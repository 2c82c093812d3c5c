#pragma once
// The grid printer: a grid as a paginated table on a virtual printer, with a page header and
// footer whose texts carry macros ("&[Page]", "&[Pages]", dates), a title text, column titles
// split into bands when wider than the page, rows and footer rows.
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTextDocument>
#include <functional>
#include <memory>
#include <vector>

#include "grid/DBGridGx.h"
#include "grid/output/PrntsGx.h"

namespace grid {

enum TPrintDBGridGxOption : unsigned {
  pghFitGridToPageWidth = 1u << 0,
  pghColored = 1u << 1,
  pghRowAutoStretch = 1u << 2,
  pghFitingByColWidths = 1u << 3,
  pghOptimalColWidths = 1u << 4,
};
using TPrintDBGridGxOptions = unsigned;

enum TMeasureUnits { MM, Inches };
enum TPageColontitleLineType { pcltNon, pcltSingleLine, pcltDoubleLine };

// Margins in the printer's Units (centimetres for MM), kept to four decimals.
struct TPageParams {
  double BottomMargin = 2, LeftMargin = 2, RightMargin = 2, TopMargin = 2;
};

struct TPageColontitle {
  QStringList LeftText, CenterText, RightText;
  CellFont Font;
  TPageColontitleLineType LineType = pcltNon;
};

class TPrintDBGridGx : public QObject {
  Q_OBJECT
 public:
  explicit TPrintDBGridGx(QObject* owner = nullptr);
  ~TPrintDBGridGx() override;

  TCustomDBGridGx* DBGridGx() const { return grid_; }
  void SetDBGridGx(TCustomDBGridGx* grid) { grid_ = grid; }
  TPrintDBGridGxOptions Options = 0;
  TPageParams Page;
  TPageColontitle PageHeader, PageFooter;
  QString PrintFontName;
  QStringList Title;
  TMeasureUnits Units() const { return units_; }
  // Converts the margins into the new unit.
  void SetUnits(TMeasureUnits units);

  std::function<void(QObject* Sender)> OnBeforePrint;
  std::function<void(QObject* Sender)> OnAfterPrint;
  std::function<void(QObject* Sender)> OnPrinterSetupDialog;

  // Renders the whole grid as one document. Nothing happens without an open data set.
  void RenderToPrinter(TVirtualPrinter& printer);
  // Renders into the shared preview window, which comes up with the first page.
  void ShowPrintPreview();
  // The print setup dialog filled from this printer; applied when confirmed.
  bool ExecuteSetupDialog();
  void SetupThenPreview();
  // Formatted text printed before and after the grid, continuing over as many pages as it needs.
  QTextDocument& BeforeGridText();
  QTextDocument& AfterGridText();
  // Setting a text copies it through its stored form, so its formatting comes along.
  void SetBeforeGridText(const QTextDocument& text);
  void SetAfterGridText(const QTextDocument& text);
  // The stored form of the texts ("BeforeGridText_Data", "AfterGridText_Data"): RTF, empty for
  // an empty text. Reading takes RTF, or else the bytes as plain text.
  QByteArray BeforeGridTextData() const;
  QByteArray AfterGridTextData() const;
  void SetBeforeGridTextData(const QByteArray& data);
  void SetAfterGridTextData(const QByteArray& data);
  // The column widths (printer pixels) of the last rendered document, in printed-column order.
  std::vector<int> PrintedColumnWidths;

 private:
  std::unique_ptr<QTextDocument> beforeText_, afterText_;
  QPointer<TCustomDBGridGx> grid_;
  TMeasureUnits units_ = MM;
};

// Replaces the page macros (ignoring case; an occurrence right after '&' stays as it is).
QString ReplacePageMacros(const QString& text, int page, int pages, const QDateTime& now);

}  // namespace grid
