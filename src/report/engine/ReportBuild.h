#pragma once
// The band engine: turns a report's template pages into prepared pages. Each report page's band
// objects become bands (one chain per band type); the data loop walks master, detail and
// subdetail data sets with their headers, footers and groups; bands print their objects into
// the prepared page of the page counter, breaking pages and page columns where they end.
// Also the report's entry points: build, preview, print.
#include <QBuffer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "report/BandView.h"
#include "report/EngineState.h"
#include "report/MemoView.h"
#include "report/Report.h"
#include "report/script/Aggregates.h"
#include "report/script/DataSets.h"
#include "report/script/ReportScope.h"

namespace platform::print {
class PrintSink;
}

namespace report::engine {

struct SplitPiece;
class TrpReportBuild;

struct TrpBand {
  int Type = NoBand;
  TrpPage* OwnerPage = nullptr;
  TrpBandView* BandObject = nullptr;
  QString Name;
  int BandFlags = 0;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Visible = true;
  bool Grows = false, BreakAfter = false, PrintWhenEmpty = false, ChildWhenHidden = false;
  bool Splits = false;     // may be divided across page ends (the band's flag)
  bool SplitMode = false;  // is being divided in this print
  std::vector<TrpView*> BandObjects;  // tops relative to the band
  QStringList Script;             // compiled
  script::TrpDataset* RowSource = nullptr;
  std::unique_ptr<script::TrpDataset> OwnedSource;
  // The columns of the cross-data band along this row band (its "Name=value;" list entry).
  script::TrpDataset* ColumnSource = nullptr;
  std::unique_ptr<script::TrpDataset> OwnedColumnSource;
  // The band made its data set (a record count) and frees it with itself.
  bool OwnsRowSource() const { return OwnedSource != nullptr; }
  // The band's data source from its text: a group header's condition, a record count (a text
  // starting with 1-9) or a data set's name; a master band without one reads the report's data
  // set in a simple report.
  void BindDataSource(const QString& name, TrpReportBuild& build);
  bool OwnsColumnSource() const { return OwnedColumnSource != nullptr; }
  // Bands of one type, ordered by their top; the first band knows the last.
  TrpBand* ChainNext = nullptr;
  TrpBand* ChainPrev = nullptr;
  TrpBand* ChainLast = nullptr;
  TrpBand* HeaderLink = nullptr;
  TrpBand* FooterLink = nullptr;  // data bands and group headers
  TrpBand* ServedBand = nullptr;  // of a header or footer: the data band it belongs to
  // A data band's group headers, outermost first, and their neighbours among them.
  TrpBand* GroupFirst = nullptr;
  TrpBand* GroupLast = nullptr;
  TrpBand* GroupNext = nullptr;
  TrpBand* GroupPrev = nullptr;
  TrpBand* ChildLink = nullptr;
  QString GroupExpr;        // compiled
  QVariant GroupValue;
  bool HasGroupValue = false;
  int LineNo = 1, LineThrough = 1;
  int NeededHeight = -1;
  bool NoInit = false;
  int BandColumnCounter = 1, RowStartShift = 0;
  int NewPageCount = 0, NewColumnCount = 0;
  // The band's script assigned CURY (its NEWPAGE then continues at that place on the new page).
  bool ScriptMovedY = false;
  // The next print does not run the band's script (it ran for this record already).
  bool SkipScript = false;
  script::TrpAggregates Aggregates;
  script::TrpAggregateBand Agg;

  bool HasSubreports = false;
  // Subreports of this band: the first one in BandObjects, the lowest end of their replay, whether
  // all have finished, and which have.
  int SubreportStart = -1;
  int SubreportBottom = 0;
  bool SubreportsDone = true;
  std::vector<bool> SubreportFinished;
  // Height the last print of a stretched or divided band used.
  int DrawnHeight = 0;
  // The data band whose aggregates this band shows; for a cross-data band, the row printing now.
  TrpBand* AggregateOwner = nullptr;
  // Most cross columns printed along this band (a cross-data band).
  int MaxCrossColumns = 0;
  // Cross cells of a row band: each object with the cross band whose column it is in.
  std::vector<std::pair<TrpView*, TrpBand*>> Cells;
  // The aggregates its cells show, per cross band.
  std::map<const TrpBand*, script::TrpAggregateBand> CellAgg;

  bool HasCrossCells() const { return !Cells.empty(); }
  bool HasContent() const { return BandObject || (Type == NoBand && !BandObjects.empty()); }
  bool IsDataBand() const { return Type == MasterData || Type == DetailData || Type == SubDetailData; }
};

// Build state of one template page.
struct TrpPageBuild {
  TrpPage* Page = nullptr;
  QStringList Script;  // the page's own script, compiled
  std::vector<std::unique_ptr<TrpBand>> Bands;
  std::array<std::vector<TrpBand*>, 23> Chains;
  int PrintY = 0, PrintBottom = 0, ColumnShift = 0, ColumnIndex = 0, ColumnTopY = 0;
  int PageColumns = 1, ColumnWidth = 0, ColumnGap = 0;
  int Current = 0, Column = 1;
  TrpBand* LastPrintedBand = nullptr;
  // The band whose subreports go on on the next page (a replay continues them first), with the
  // pages of those subreports.
  TrpBand* WaitingBand = nullptr;
  std::vector<TrpPageBuild*> WaitingSubs;
  bool NoRepeatHeaders = false;
  // A page a subreport object shows: not built on its own; its data loop is recorded as steps
  // (print a band, rewind its data set, move to the next row) and replayed where the object is.
  bool IsSubreportPage = false;
  static constexpr std::uint8_t NormalMode = 0, RecordingMode = 1;
  std::uint8_t BuildMode = NormalMode;
  bool InRecordingMode() const { return BuildMode == RecordingMode; }
  struct Step {
    TrpBand* band;
    int kind;  // 0 print, 1 rewind, 2 next row
  };
  std::vector<Step> RecordedSteps;
  size_t ReplayPosition = 0;
  int RoundTop = 0;  // where this round of the replay started on the page
  TrpBand* First(int type) const { return Chains[type].empty() ? nullptr : Chains[type].front(); }
};

class TrpReportBuild : public script::TrpBuildResolver, public TrpBuildContext {
 public:
  explicit TrpReportBuild(TrpReport& report);
  ~TrpReportBuild() override;

  // One complete build (one or two passes); false when it failed or was stopped.
  bool Run();
  // Prints the band of the active page with that name now; false when there is none.
  bool EmitNamedBand(const QString& name);

  // TrpBuildResolver
  bool UserValue(const QString& name, QVariant& value) override;
  bool DataValue(const QString& name, QVariant& value) override;
  bool SpecialValue(const QString& name, QVariant& value) override;
  bool PageValue(const QString& name, QVariant& value) override;
  bool SetPageValue(const QString& name, const QVariant& value) override;
  bool ReportFunction(const QString& name, const QString& p1, const QString& p2, const QString& p3,
                      QVariant& result) override;
  void UserFunction(const QString& name, const QString& p1, const QString& p2, const QString& p3,
                    QVariant& result) override;
  bool IsDataFieldNull(const QString& reference) override;
  bool BandExists(const QString& name) override;
  bool TerminateRequested() override { return report_.TerminateRequested; }

  // TrpBuildContext
  QString ExpandValue(const QString& expression, TrpView& view) override;
  bool TryExpandValue(const QString& expression, TrpView& view, QString* value) override;
  void BeforePrintView(TrpView& view) override;
  // Also true for a build whose objects may be filled from blob fields.
  bool HasBeforePrint() const override { return report_.OnBeforePrint || hasWholeFields_; }
  void RunViewScript(TrpView& view) override;
  bool PrintingBand(int* top, int* height, int* bandType) const override;
  int PrintShiftX() const override { return printShift_; }
  int AlignRight(int printAreaRight) const override;
  bool HeldByBand(const TrpView& view) const override;
  bool PrintingStretchedBand() const override { return activeBand_ && activeBand_->Grows; }
  bool HighlightHolds(TrpView& view, const QString& condition) override;
  QVariant Evaluate(const QString& expression) override;

 private:
  friend struct TrpBand;
  void BuildPages();
  // One or two passes; `copy` is the template as it stood before the build.
  void BuildWithProgress(QBuffer& copy);
  // Builds one pass; after a first pass, the template is read back and the final pass runs.
  void RunBuildPass(QBuffer& copy);
  // Shows the dialog pages in order; a cancelled one ends the build.
  void RunDialogPages();
  void PrepareBands(TrpPageBuild& pb);
  void RegisterAggregates(TrpPageBuild& pb);
  // The aggregate calls of the band's cross cells (only those under `onlyCross` when given).
  void RegisterCellAggregates(TrpBand& band, const TrpBand* onlyCross);
  void BuildPage(TrpPageBuild& pb);
  void RunDataLevel(TrpPageBuild& pb, int level);
  // Counts and queues the data band's groups from `from` inward.
  void AdvanceGroups(TrpPageBuild& pb, TrpBand* from);
  void AddPending(TrpBand* band);
  void FlushPending(TrpPageBuild& pb);
  void ResetLines(TrpBand* band, int n);
  void EmitBand(TrpPageBuild& pb, TrpBand* band);
  void StartNewPage(TrpPageBuild& pb);
  void StartNewColumn(TrpPageBuild& pb, TrpBand* band);
  // The column header of a new page, which records where the page's columns start.
  void ShowColumnHeader(TrpPageBuild& pb);
  void PrintPageFooters(TrpPageBuild& pb);
  void AddPreparedPage(TrpPageBuild& pb);

  bool PrintBand(TrpPageBuild& pb, TrpBand& band);
  void PrintBody(TrpPageBuild& pb, TrpBand& band);
  int MeasureHeight(TrpBand& band);
  // The band's height over every column of its cross cells (the tallest), else its objects'.
  int MeasureCrossHeight(TrpBand& band);
  // The lowest end of the band's stretchable objects (at least its height); keeps their heights.
  int MeasureObjects(TrpBand& band, std::vector<std::pair<TrpView*, int>>* kept);
  // Stretched objects take the band's printed height.
  void GrowObjects(TrpBand& band, int height, std::vector<std::pair<TrpView*, int>>* kept);
  static void RestoreHeights(std::vector<std::pair<TrpView*, int>>& kept);
  // A band's data source text: a record count (a counted data set of its own, kept in `owned`)
  // or a data set by name; either is begun.
  script::TrpDataset* ResolveBandDataSet(const QString& source, std::unique_ptr<script::TrpDataset>& owned, TrpView* bv);
  // Ends the scans of the bands' data sets and frees the bands.
  void FreeBands();
  static void FreeDataSources(TrpBand& band, const script::TrpDataset* reportDataset);
  // Objects of the divided band below `moved` and under it move down by `amount`.
  // The stretched pieces marked to wait for the band's final height on this page, printed that tall.
  void PrintMarked(TrpPageBuild& pb, TrpBand& band, std::vector<SplitPiece>& pieces, int height);
  static void ShiftObjectsBelow(std::vector<SplitPiece>& pieces, size_t moved, int bottom, int amount);
  bool NeedsBreak(TrpPageBuild& pb, TrpBand& band, int top, int height);
  void PrintObjects(TrpPageBuild& pb, TrpBand& band);
  void PrintObject(TrpPageBuild& pb, TrpBand& band, TrpView& view);
  // Records and replays the pages the band's subreport objects show, side by side, over as
  // many pages as the longest needs; returns the lowest end on the last page.
  int PrintSubreports(TrpPageBuild& pb, TrpBand& band);
  // Records the pages the band's subreports show; the pages to replay.
  std::vector<TrpPageBuild*> PrepareSubReports(TrpPageBuild& pb, TrpBand& band);
  // Replays them round by round, a new page between rounds, until all have finished.
  void PlaySubReports(TrpPageBuild& pb, TrpBand& band, std::vector<TrpPageBuild*>& subs);
  void RecordSubreport(TrpPageBuild& sub);
  // Replays from where the last round stopped; true when it stopped at the end of the page.
  bool ReplayRecording(TrpPageBuild& sub);
  void RecordStep(TrpPageBuild& pb, TrpBand* band, int kind);
  // Drops the recorded steps; the next recording starts from the first.
  static void FreeRecording(TrpPageBuild& sub);
  TrpPageBuild* BuildOfPage(int index) const;
  // The cross header, one cross-data column per row of its data set and the cross footer, for
  // one row band; columns that do not fit across continue on further prepared pages.
  void PrintCross(TrpPageBuild& pb, TrpBand& row);
  void PrintCrossCells(TrpPageBuild& pb, TrpBand& cross, TrpBand& row, int x);
  // After a cross data column of a row: the row's sums across columns and the column sums.
  void AccumulateColumn(TrpPageBuild& pb, TrpBand& row);
  void CrossPageCheck(TrpPageBuild& pb, TrpBand& row, int width, int* x, int firstPage);
  // Prints the band object by object across page ends; returns the height used on the last page.
  int PrintSplit(TrpPageBuild& pb, TrpBand& band);
  void Accumulate(TrpBand& band);
  void ResetAggregates(TrpPageBuild& pb, TrpBand& band);

  void RunScript(const QStringList& compiled, TrpView* view);
  void ComposeCalcError(const QString& message, const TrpView* view, const TrpPage* page = nullptr);
  QString PageCaption(const TrpPage& page) const;
  // A script that cannot be compiled stops the build, said with its page (and object): the
  // compiled script, empty then.
  QStringList CompiledScript(const QStringList& lines, const TrpPage& page, const TrpView* view);
  script::TrpDataset* FindDataset(const QString& name) const;
  script::TrpDataset* ActiveBandDataSet() const;
  bool ReportFieldValue(script::TrpDataset* ds, const QString& field, QVariant& value) const;
  // "DataSet.Field" (data set and field aliases allowed) or a field of the active band's data
  // set: the data set and the field's real name; false when it names no field.
  bool ResolveDataField(const QString& text, script::TrpDataset** ds, QString* field);
  // The object's whole text is one [name] (blob fields fill such objects).
  bool WholeFieldName(const TrpView& view) const;
  TrpView* FindObject(const QString& name) const;
  // CALCWIDTH: the width the active text object's expanded text needs; other objects' width.
  int CalcWidth();
  // "PageN.Property", "Object.Property" or a property of the active object; nullptr for none.
  TrpObject* ResolveObjectProperty(const QString& text, QString* property) const;

  TrpReport& report_;
  script::TrpReportScope scope_;
  std::vector<std::unique_ptr<TrpPageBuild>> pages_;
  TrpPageBuild* activePage_ = nullptr;
  TrpBand* activeBand_ = nullptr;
  std::vector<TrpBand*> PendingList;
  std::map<const TrpView*, QStringList> scripts_;
  // Objects told of every text object printed (flag 0x8000: charts).
  std::vector<TrpView*> ObserverList;
  // Names resolved to a field of a named data set, for this pass.
  std::map<QString, std::pair<script::TrpDataset*, QString>> lookupCache_;
  // Objects whose whole text names a field: the data set and field that fill them before they
  // print (no data set when the text names none).
  struct BlobBinding {
    script::TrpDataset* BlobDataSet = nullptr;
    QString BlobFieldName;
  };
  std::map<const TrpView*, BlobBinding> blobFields_;
  bool hasWholeFields_ = false;
  int pageCounter_ = 0;
  int totalPages_ = 0;
  bool AppendToPrevious = false;
  bool FooterOnLastPage = false;
  int SavedPageY = 0, SavedPageBottom = 0;
  int dialogResult_ = 0;           // MODALRESULT set by a dialog page's script
  TrpPage* dialogPage_ = nullptr;  // the dialog page whose script runs
  int startingPage_ = 0;  // > 0 while a page starts or its footers print
  int bandDepth_ = 0;
  int printShift_ = 0;  // added to the Left of the object being written
  const TrpMemoView* calcWidthOf_ = nullptr;
  struct Nesting {  // counts one level for the life of a scope
    int& count;
    explicit Nesting(int& c) : count(c) { ++count; }
    ~Nesting() { --count; }
  };
};

// Dialog pages: the window that shows one modally (the preview module installs it); answers the
// modal result (1 OK, 2 Cancel). Without one a dialog page counts as confirmed.
using DialogPageHook = std::function<int(TrpPage& page)>;
void SetDialogPageHook(DialogPageHook hook);
int ShowDialogPage(TrpPage& page);

// From an OnManualBuild handler: prints the named band of the page being built now.
bool ShowBand(const QString& name);

// Long work (build, print) in the progress window, which the preview module installs: caption,
// text before the page counter, the work (it reports pages through the report's OnProgress).
// False when the window's Cancel stopped it.
using ProgressWindowHook = std::function<bool(TrpReport& report, const QString& caption,
                                              const QString& firstCaption, const std::function<void()>& work)>;
void SetProgressWindowHook(ProgressWindowHook hook);
// The progress window steps aside while a dialog page is answered (the preview module installs
// this with the window): shows or hides it and answers whether it was shown.
using ProgressShownHook = std::function<bool(bool shown)>;
void SetProgressShownHook(ProgressShownHook hook);
// Hides the progress window for its lifetime and shows it again after, when it was shown.
class ProgressAside {
 public:
  ProgressAside();
  ~ProgressAside();
  ProgressAside(const ProgressAside&) = delete;
  ProgressAside& operator=(const ProgressAside&) = delete;

 private:
  bool wasShown_;
};
// Directly, without the window, when the report has OnProgress, ShowProgress is off or no window
// is installed.
bool RunWithProgress(TrpReport& report, const QString& caption, const QString& firstCaption,
                     const std::function<void()>& work);

// The entry points the windows use. A build stopped with Cancel returns false and keeps the
// pages made so far.
bool BuildReport(TrpReport& report);
// Builds again the report a preview shows (its paper or printer changed). A build that makes no
// page (its dialog page cancelled, an error said) leaves the pages shown in place: false then.
bool RebuildShownPages(TrpReport& report);
// Builds, then shows the prepared pages (nothing is shown when no page was built).
void RunAndPreview(TrpReport& report);
// Shows the prepared pages in the report's Preview, else in a preview window.
void ShowPreparedReport(TrpReport& report);
// Caption of the preview window: "预览", plus " - " and the title when there is one.
QString PreviewCaption(const TrpReport& report);
// Preview window for reports without a Preview panel (the preview module installs it).
using PreviewWindowHook = std::function<void(TrpReport& report, const QString& caption)>;
void SetPreviewWindowHook(PreviewWindowHook hook);

// Prints the prepared pages on a sink: page list ("" all), copies, odd/even choice (0 all,
// 1 odd, 2 even), collate. False with a message for a bad page list or a refused job.
bool PrintPrepared(TrpReport& report, platform::print::PrintSink& sink, const QString& pageList,
                   int copies, int choice, bool collate);
// The print work of PrintPrepared: the chosen pages (all when `wanted` is empty), copies, odd/even
// choice and collate, page by page on the sink; stops, removes and says so when cancelled.
bool SendPagesToPrinter(TrpReport& report, platform::print::PrintSink& sink, const QList<int>& wanted, int copies,
                        int choice, bool collate);
// What a cancelled print says (its PDF file is removed; a printer's job is aborted).
QString CancelledPrintText();
// Through the Preview's print command, else the print dialog (installed by the preview module),
// else on the default printer with the report's defaults; nothing without prepared pages.
void PrintWithDialog(TrpReport& report);
using PrintDialogHook = std::function<void(TrpReport& report)>;
void SetPrintDialogHook(PrintDialogHook hook);

}  // namespace report::engine
