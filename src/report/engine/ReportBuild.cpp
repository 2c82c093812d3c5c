#include "report/engine/ReportBuild.h"

#include <QBuffer>
#include <QCoreApplication>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Money.h"
#include "report/LangStrings.h"
#include "report/MemoView.h"
#include "report/Stream.h"
#include "report/script/Value.h"

namespace report::engine {

using script::EDSError;
using script::EParserError;
using script::TrpDataset;

namespace {

constexpr int kMaxPending = 100;
constexpr int kMaxBandDepth = 64;

bool Between(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Band types that keep their own position (page footer, overlay, objects outside bands).
bool FixedPosition(int type) { return type == btPageFooter || type == btOverlay || type == btNone; }

// The page footer sits at the bottom of the print area; bands above it end where it begins.
int AreaBottom(const TrpPageBuild& pb) {
  TrpBand* footer = pb.First(btPageFooter);
  return pb.Page->PrintAreaBottom() - (footer && footer->HasContent() ? footer->Height : 0);
}

int DataBandOfLevel(int level) { return level == 1 ? btMasterData : level == 2 ? btDetailData : btSubDetailData; }

// The data band type serving a band of the given type (for field names without a data set).
int ServingDataBand(int type) {
  if (type <= btMasterFooter || type == btGroupHeader || type == btGroupFooter) return btMasterData;
  if (Between(type, btDetailHeader, btDetailFooter)) return btDetailData;
  if (Between(type, btSubDetailHeader, btSubDetailFooter)) return btSubDetailData;
  return -1;
}

}  // namespace

TrpReportBuild::TrpReportBuild(TrpReport& report) : report_(report), scope_(this) {}

TrpReportBuild::~TrpReportBuild() {
  for (auto& pb : pages_)
    for (auto& band : pb->Bands)
      if (band->RowSource && band->OwnedSource == nullptr && band->RowSource != report_.Dataset) {
        try {
          band->RowSource->EndScan();
        } catch (const std::exception&) {
        }
      }
  if (ActiveBuild == this) ActiveBuild = nullptr;
}

// ---- errors ----

void TrpReportBuild::RecordError(const QString& message, const TrpView* view) {
  if (!EngineErrorFlag) {
    EngineErrorText = LoadLangString(55200) + "\r\n" + LoadLangString(55201) + " " + report_.FileName + "\r\n" +
                      LoadLangString(55202) + " " + (view ? view->Name : QString()) + "\r\n" + message;
  }
  EngineErrorFlag = true;
  report_.TerminateRequested = true;
}

void TrpReportBuild::RunScript(const QStringList& compiled, TrpView* view) {
  if (compiled.isEmpty() || report_.TerminateRequested) return;
  try {
    scope_.Interpreter().RunScript(compiled);
  } catch (const EParserError& e) {
    RecordError(e.Message(), view);
  } catch (const EDSError& e) {
    RecordError(e.Message(), view);
  } catch (const std::exception& e) {
    RecordError(QString::fromUtf8(e.what()), view);
  }
}

// ---- the whole build ----

bool TrpReportBuild::Run() {
  report_.SelectPrinterByName(report_.PrinterName);
  EngineMode = 1;
  ActivePage = nullptr;
  ActiveReport = &report_;
  ActiveBuild = this;
  EngineErrorFlag = false;
  EngineErrorText.clear();
  scope_.BeginBuild();
  QBuffer copy;
  copy.open(QIODevice::ReadWrite);
  report_.WriteTemplate(copy);

  if (report_.OnBeginDoc) report_.OnBeginDoc();
  report_.TerminateRequested = false;
  report_.PreparedPages().Clear();
  totalPages_ = 0;
  if (report_.TwoPassBuild) {
    finalPass_ = false;
    FirstPassOnly = true;
    BuildPages();
    totalPages_ = report_.PreparedPages().Count();
    report_.PreparedPages().Clear();
    FirstPassOnly = false;
    pages_.clear();
    scripts_.clear();
    // The first pass changed objects; the final pass starts from the template again.
    copy.seek(0);
    report_.ReadTemplate(copy);
  }
  finalPass_ = true;
  if (!report_.TerminateRequested) BuildPages();
  if (report_.OnEndDoc) report_.OnEndDoc();

  bool error = EngineErrorFlag;
  QString errorText = EngineErrorText;
  pages_.clear();
  scripts_.clear();
  ActiveBuild = nullptr;
  copy.seek(0);
  report_.ReadTemplate(copy);
  FirstPassOnly = false;
  if (error) {
    ShowErrorBox(errorText);
    report_.PreparedPages().Clear();
    return false;
  }
  return !report_.TerminateRequested || report_.PreparedPages().Count() > 0;
}

void TrpReportBuild::BuildPages() {
  report_.PagesRebuildable = true;
  pageCounter_ = 0;
  appendToPrevious_ = false;
  bool multiple = report_.Dataset && report_.ReportType == rtMultiple;
  try {
    if (multiple) {
      report_.Dataset->BeginScan();
      report_.Dataset->First();
    }
    pages_.clear();
    for (int i = 0; i < report_.Pages().Count(); ++i) {
      TrpPage* page = report_.Pages().PageAt(i);
      if (page->PageType != 0) continue;  // dialog pages are not shown here
      auto pb = std::make_unique<TrpPageBuild>();
      pb->Page = page;
      PrepareBands(*pb);
      pages_.push_back(std::move(pb));
    }
    for (auto& pb : pages_) RegisterAggregates(*pb);
    do {
      if (report_.OnProgress) report_.OnProgress(pageCounter_ + 1);
      for (size_t j = 0; j < pages_.size() && !report_.TerminateRequested; ++j) {
        TrpPageBuild& pb = *pages_[j];
        activePage_ = &pb;
        ActivePage = pb.Page;
        pb.Page->PageNumber = static_cast<int>(j) + 1;
        if (!pb.Page->Visible) RunScript(scripts_[nullptr], nullptr);
        if (!pb.Page->Visible) continue;
        BuildPage(pb);
        appendToPrevious_ = false;
        if (j + 1 < pages_.size() && pages_[j + 1]->Page->PrintToPrevPage) {
          --pageCounter_;
          appendToPrevious_ = true;
        } else {
          pageCounter_ = report_.PreparedPages().Count();
        }
      }
      if (multiple) report_.Dataset->Next();
    } while (multiple && !report_.TerminateRequested && !report_.Dataset->Eof());
    if (multiple) report_.Dataset->EndScan();
  } catch (const EDSError& e) {
    RecordError(e.Message(), nullptr);
  } catch (const EParserError& e) {
    RecordError(e.Message(), nullptr);
  } catch (const std::exception& e) {
    RecordError(QString::fromUtf8(e.what()), nullptr);
  }
  activePage_ = nullptr;
  activeBand_ = nullptr;
}

// ---- bands of a page ----

void TrpReportBuild::PrepareBands(TrpPageBuild& pb) {
  TrpPage& page = *pb.Page;
  QStringList errors;
  if (!page.Script.isEmpty()) scope_.Interpreter().CompileScript(page.Script, scripts_[nullptr], errors);
  std::vector<TrpView*> unplaced;
  for (int i = 0; i < page.Count(); ++i) {
    TrpView* v = page.At(i);
    if (!v->Script.isEmpty()) {
      QStringList compiled, errs;
      scope_.Interpreter().CompileScript(v->Script, compiled, errs);
      if (!errs.isEmpty()) RecordError(errs.join("\r\n"), v);
      scripts_[v] = compiled;
    }
    if (v->ObjectType != 2) unplaced.push_back(v);
  }
  auto makeBand = [&](TrpBandView* bv) {
    auto band = std::make_unique<TrpBand>();
    band->Type = bv->BandType();
    band->BandObject = bv;
    band->Name = bv->Name;
    band->Flags = bv->Flags & 0xFF;
    band->Left = bv->Left;
    band->Top = bv->Top;
    band->Width = bv->Width;
    band->Height = bv->Height;
    band->Visible = bv->Visible;
    band->Grows = band->Flags & bfStretched;
    band->PrintWhenEmpty = band->Flags & bfPrintIfSubsetEmpty;
    band->ChildWhenHidden = band->Flags & bfPrintChildIfInvisible;
    band->BreakAfter = band->Flags & bfFormNewPage;
    band->Script = scripts_.count(bv) ? scripts_[bv] : QStringList();
    band->Agg.Name = band->Name;
    band->Agg.Type = band->Type;
    QString source = bv->FormatText.trimmed();
    if (band->Type == btGroupHeader) {
      band->GroupCondition = source;
    } else if (!source.isEmpty() && !source.contains(u';')) {
      if (source[0].isDigit() && source[0] != u'0') {
        auto counted = std::make_unique<script::TrpUserDataset>();
        counted->RangeEnd = script::reCount;
        counted->RangeEndCount = source.toInt();
        band->RowSource = counted.get();
        band->OwnedSource = std::move(counted);
      } else if (TrpDataset* ds = FindDataset(source)) {
        band->RowSource = ds;
        try {
          ds->BeginScan();
        } catch (const EDSError& e) {
          RecordError(e.Message(), bv);
        }
      }
    }
    if (band->Type == btMasterData && !band->RowSource && report_.ReportType == rtSimple)
      band->RowSource = report_.Dataset;
    if (band->IsDataBand()) band->Agg.Own = &band->Aggregates;
    return band;
  };
  for (int t = 0; t < btNone; ++t) {
    if (Between(t, btCrossHeader, btCrossFooter)) continue;  // cross bands are not built here
    std::vector<TrpBand*>& chain = pb.Chains[t];
    for (int i = 0; i < page.Count(); ++i) {
      auto* bv = dynamic_cast<TrpBandView*>(page.At(i));
      if (!bv || bv->BandType() != t) continue;
      auto band = makeBand(bv);
      for (auto it = unplaced.begin(); it != unplaced.end();) {
        TrpView* v = *it;
        if (v->Top >= band->Top && v->Top <= band->Top + band->Height) {
          v->Top -= band->Top;
          band->Objects.push_back(v);
          it = unplaced.erase(it);
        } else {
          ++it;
        }
      }
      chain.push_back(band.get());
      pb.Bands.push_back(std::move(band));
    }
    std::stable_sort(chain.begin(), chain.end(), [](TrpBand* a, TrpBand* b) { return a->Top < b->Top; });
  }
  // Objects in no band print at their place on every page.
  if (!unplaced.empty()) {
    auto none = std::make_unique<TrpBand>();
    none->Type = btNone;
    none->Objects = unplaced;
    pb.Chains[btNone].push_back(none.get());
    pb.Bands.push_back(std::move(none));
  }
  // Headers and footers of the data bands.
  for (int d : {btMasterData, btDetailData, btSubDetailData}) {
    auto& data = pb.Chains[d];
    for (TrpBand* h : pb.Chains[d - 1])
      for (TrpBand* b : data)
        if (h->Top + h->Height < b->Top) {
          if (!b->Header) b->Header = h;
          break;
        }
    for (TrpBand* f : pb.Chains[d + 1]) {
      TrpBand* taken = data.empty() ? nullptr : data.back();
      for (size_t i = 0; i < data.size(); ++i)
        if (data[i]->Top + data[i]->Height > f->Top) {
          taken = i > 0 ? data[i - 1] : nullptr;
          break;
        }
      if (taken && !taken->Footer) taken->Footer = f;
    }
  }
  // Group headers pair with group footers innermost first.
  auto& headers = pb.Chains[btGroupHeader];
  auto& footers = pb.Chains[btGroupFooter];
  for (size_t i = 0; i < headers.size() && i < footers.size(); ++i) headers[headers.size() - 1 - i]->Footer = footers[i];
  // Child bands.
  for (auto& band : pb.Bands) {
    if (!band->BandObject || band->BandObject->ChildBand.isEmpty()) continue;
    for (auto& other : pb.Bands)
      if (other->BandObject && other->BandObject->Name.compare(band->BandObject->ChildBand, Qt::CaseInsensitive) == 0)
        band->Child = other.get();
  }
  // Groups join the data band they name, or the first master data band.
  if (TrpBand* master = pb.First(btMasterData)) {
    for (TrpBand* g : headers) {
      TrpBand* owner = master;
      if (!g->BandObject->Master.isEmpty())
        for (auto& b : pb.Bands)
          if (b->IsDataBand() && b->Name.compare(g->BandObject->Master, Qt::CaseInsensitive) == 0) owner = b.get();
      owner->Groups.push_back(g);
    }
  }
  pb.PageColumns = std::max(1, page.PageColumns);
  pb.ColumnGap = page.PageColumnGap;
  pb.ColumnWidth = (page.PrintAreaRight() - page.PrintAreaLeft() - (pb.PageColumns - 1) * pb.ColumnGap) / pb.PageColumns;
}

void TrpReportBuild::RegisterAggregates(TrpPageBuild& pb) {
  static const std::map<int, std::vector<int>> kShownIn = {
      {btMasterData, {3, 15, 6, 17, 1}},
      {btDetailData, {3, 15, 6, 9, 17, 1}},
      {btSubDetailData, {3, 15, 6, 9, 12, 17, 1}}};
  scope_.SuppressErrors = true;
  try {
    for (const auto& [dataType, shownIn] : kShownIn) {
      for (TrpBand* data : pb.Chains[dataType]) {
        if (!data->RowSource) break;
        scope_.AggregationBand = &data->Agg;
        for (int t : shownIn) {
          for (TrpBand* band : pb.Chains[t]) {
            QStringList texts;
            for (TrpView* v : band->Objects) texts << v->Memo;
            QStringList calls = scope_.FindAggregateCalls(texts, band->Script, &report_.Dictionary().DictionaryVariables);
            for (TrpView* v : band->Objects)
              if (scripts_.count(v)) calls << scope_.FindAggregateCalls({}, scripts_[v], nullptr);
            scope_.ActiveBand = &band->Agg;
            for (const QString& call : calls) scope_.Evaluate(call);
          }
        }
      }
    }
  } catch (const EParserError& e) {
    RecordError(e.Message(), nullptr);
  }
  scope_.SuppressErrors = false;
  scope_.AggregationBand = nullptr;
  scope_.ActiveBand = nullptr;
}

// ---- one template page ----

void TrpReportBuild::AddPreparedPage(TrpPageBuild& pb) {
  report_.PreparedPages().AddPage(*pb.Page, pageCounter_);
}

void TrpReportBuild::BuildPage(TrpPageBuild& pb) {
  TrpPage& page = *pb.Page;
  TrpBand* master = pb.First(btMasterData);
  if (!report_.PrintIfEmpty) {
    bool empty = true;
    try {
      if (master && master->RowSource) {
        master->RowSource->First();
        empty = master->RowSource->Eof();
      }
    } catch (const std::exception&) {
      empty = true;
    }
    if (empty) {
      if (appendToPrevious_) ++pageCounter_;
      return;
    }
  }
  pb.NoRepeatHeaders = false;
  RunScript(scripts_[nullptr], nullptr);
  if (appendToPrevious_ && savedPageY_ == savedPageBottom_) {
    appendToPrevious_ = footerOnLastPage_ = false;
    pageCounter_ = report_.PreparedPages().Count();
  }
  pb.PrintBottom = appendToPrevious_ && footerOnLastPage_ ? savedPageBottom_ : AreaBottom(pb);
  pb.ColumnIndex = 0;
  pb.ColumnShift = page.PrintAreaLeft();
  if (appendToPrevious_) {
    pb.PrintY = savedPageY_;
  } else {
    AddPreparedPage(pb);
    pb.PrintY = page.PrintAreaTop();
    Emit(pb, pb.First(btOverlay));
    Emit(pb, pb.First(btNone));
  }
  int counter = pageCounter_;
  Emit(pb, pb.First(btReportTitle));
  if (counter == pageCounter_) {
    TrpBand* header = pb.First(btPageHeader);
    if (header && header->HasContent() && (header->Flags & bfOnFirstPage)) Emit(pb, header);
    Emit(pb, pb.First(btColumnHeader));
  }
  pending_.clear();
  RunDataLevel(pb, 1);
  pb.NoRepeatHeaders = true;
  Emit(pb, pb.First(btColumnFooter));
  Emit(pb, pb.First(btReportSummary));
  pb.NoRepeatHeaders = false;
  savedPageY_ = pb.ColumnIndex > 0 ? AreaBottom(pb) : pb.PrintY;
  savedPageBottom_ = pb.PrintBottom;
  pb.ColumnIndex = 0;
  pb.ColumnShift = page.PrintAreaLeft();
  int b = pageCounter_;
  footerOnLastPage_ = false;
  TrpBand* footer = pb.First(btPageFooter);
  if (footer && ((b == 0 && (footer->Flags & bfOnFirstPage)) || (footer->Flags & bfOnLastPage))) {
    int flags = footer->Flags;
    footer->Flags |= bfOnFirstPage;
    footerOnLastPage_ = footer->HasContent();
    if (footerOnLastPage_) PrintPageFooters(pb);
    footer->Flags = flags;
  }
  if (report_.OnEndPage) report_.OnEndPage(b);
  pageCounter_ = b + 1;
  pb.LastPrinted = nullptr;
}

void TrpReportBuild::RunDataLevel(TrpPageBuild& pb, int level) {
  int deepest = 1;
  for (int l = 1; l <= 3; ++l) {
    TrpBand* first = pb.First(DataBandOfLevel(l));
    if (first && first->HasContent()) deepest = l;
  }
  for (TrpBand* d : pb.Chains[DataBandOfLevel(level)]) {
    if (report_.TerminateRequested) return;
    TrpDataset* ds = d->RowSource;
    if (!ds) continue;
    ds->First();
    ResetLines(d, 1);
    d->LineThrough = 1;
    for (TrpBand* g : d->Groups) {
      ResetLines(g, 0);
      g->LineThrough = 0;
      g->HasGroupValue = false;
    }
    if (ds->Eof()) continue;
    AdvanceGroups(pb, d, 0);
    AddPending(d->Header);
    if (d->Footer) d->Footer->Aggregates.Reset(d->Footer->Name);
    while (!report_.TerminateRequested) {
      bool counted = true;
      AddPending(d);
      if (d->PrintWhenEmpty) FlushPending(pb);
      if (level < deepest) {
        RunDataLevel(pb, level + 1);
        if (!pending_.empty()) {
          if (d->PrintWhenEmpty) {
            FlushPending(pb);
          } else {
            pending_.pop_back();
            counted = false;
          }
        }
      } else {
        FlushPending(pb);
      }
      ds->Next();
      TrpBand* savedBand = activeBand_;
      activeBand_ = d;  // group conditions read the data band's row
      struct Restore {
        TrpBand*& ref;
        TrpBand* value;
        ~Restore() { ref = value; }
      } restore{activeBand_, savedBand};
      // Group test: the first group whose condition changed breaks, with every group inside it.
      size_t breakAt = d->Groups.size();
      for (size_t i = 0; i < d->Groups.size(); ++i) {
        TrpBand* g = d->Groups[i];
        bool changed = ds->Eof() || !g->HasGroupValue;
        if (!changed) {
          QVariant now = scope_.Evaluate(g->GroupCondition);
          changed = script::VarCompare(now, g->GroupValue) != 0 || now.typeId() != g->GroupValue.typeId();
          if (changed && script::IsNumberLike(now) && script::IsNumberLike(g->GroupValue))
            changed = script::VarCompare(now, g->GroupValue) != 0;
        }
        if (changed) {
          breakAt = i;
          break;
        }
      }
      if (breakAt < d->Groups.size()) {
        bool steppedBack = false;
        if (!ds->Eof()) {
          try {
            ds->Prior();
            steppedBack = true;
          } catch (const std::exception&) {
          }
        }
        for (size_t i = d->Groups.size() - 1; i > breakAt; --i) {
          AddPending(d->Groups[i]->Footer);
          ResetLines(d->Groups[i], 0);
          ResetLines(d->Groups[i]->Footer, 0);
        }
        TrpBand* g = d->Groups[breakAt];
        AddPending(g->Footer);
        FlushPending(pb);
        bool atEnd = false;
        if (steppedBack) {
          ds->Next();
        }
        atEnd = ds->Eof();
        if (!atEnd) {
          if (g->BreakAfter && g->Visible) StartNewPage(pb);
          AdvanceGroups(pb, d, breakAt);
          ResetLines(d, 0);
        }
      }
      if (counted) {
        ++pb.Current;
        ++d->LineThrough;
        ++d->LineNo;
        if (!ds->Eof() && d->BreakAfter && d->Visible) StartNewPage(pb);
      }
      if (ds->Eof()) break;
    }
    if (!pending_.empty()) pending_.pop_back();
    else Emit(pb, d->Footer);
  }
}

void TrpReportBuild::AdvanceGroups(TrpPageBuild& pb, TrpBand* data, size_t from) {
  for (size_t i = from; i < data->Groups.size(); ++i) {
    TrpBand* g = data->Groups[i];
    ++g->LineNo;
    ++g->LineThrough;
    AddPending(g);
  }
}

void TrpReportBuild::AddPending(TrpBand* band) {
  if (!band || static_cast<int>(pending_.size()) >= kMaxPending) return;
  pending_.push_back(band);
}

void TrpReportBuild::FlushPending(TrpPageBuild& pb) {
  std::vector<TrpBand*> bands;
  bands.swap(pending_);
  for (TrpBand* b : bands)
    if (b->HasContent()) PrintBand(pb, *b);
}

void TrpReportBuild::ResetLines(TrpBand* band, int n) {
  if (!band) return;
  band->LineNo = n;
  for (TrpView* v : band->Objects)
    if (auto* memo = dynamic_cast<TrpMemoView*>(v)) memo->LastPrintedText.clear();
}

void TrpReportBuild::Emit(TrpPageBuild& pb, TrpBand* band) {
  if (band) PrintBand(pb, *band);
}

void TrpReportBuild::StartNewPage(TrpPageBuild& pb) {
  // Headers and footers printed while a page starts never start another: a flag or script
  // asking for one there would recurse without end.
  if (startingPage_ > 0) return;
  Nesting guard(startingPage_);
  if (report_.OnProgress) report_.OnProgress(pageCounter_ + 1);
  if (!pb.NoRepeatHeaders) Emit(pb, pb.First(btColumnFooter));
  PrintPageFooters(pb);
  pb.PrintBottom = AreaBottom(pb);
  AddPreparedPage(pb);
  appendToPrevious_ = false;
  Emit(pb, pb.First(btOverlay));
  pb.PrintY = pb.Page->PrintAreaTop();
  Emit(pb, pb.First(btPageHeader));
  Emit(pb, pb.First(btColumnHeader));
}

void TrpReportBuild::StartNewColumn(TrpPageBuild& pb, TrpBand* band) {
  if (startingPage_ > 0) return;
  if (pb.ColumnIndex < pb.PageColumns - 1) {
    Emit(pb, pb.First(btColumnFooter));
    ++pb.ColumnIndex;
    pb.ColumnShift += pb.ColumnWidth + pb.ColumnGap;
    pb.PrintY = pb.ColumnTopY;
    Emit(pb, pb.First(btColumnHeader));
  } else {
    StartNewPage(pb);
  }
  for (TrpBand* g : pb.Chains[btGroupHeader]) {
    if (g == band) break;
    g->NoInit = true;
    if ((g->Flags & bfRepeatHeader) && !pb.NoRepeatHeaders) Emit(pb, g);
    g->NoInit = false;
  }
  if (band && band->IsDataBand() && band->Header && (band->Header->Flags & bfRepeatHeader)) {
    band->Header->NoInit = true;
    Emit(pb, band->Header);
    band->Header->NoInit = false;
  }
}

void TrpReportBuild::PrintPageFooters(TrpPageBuild& pb) {
  Nesting guard(startingPage_);
  pb.ColumnIndex = 0;
  int shift = pb.ColumnShift;
  pb.ColumnShift = pb.Page->PrintAreaLeft();
  TrpBand* footer = pb.First(btPageFooter);
  if (pageCounter_ != 0 || (footer && (footer->Flags & bfOnFirstPage))) {
    while (pageCounter_ < report_.PreparedPages().Count()) {
      if (!(appendToPrevious_ && footerOnLastPage_)) {
        if (report_.OnEndPage) report_.OnEndPage(pageCounter_);
        Emit(pb, footer);
      }
      ++pageCounter_;
    }
  }
  pageCounter_ = report_.PreparedPages().Count();
  pb.ColumnShift = shift;
}

// ---- one band ----

bool TrpReportBuild::PrintBand(TrpPageBuild& pb, TrpBand& band) {
  // A band that shows itself (SHOWBAND in its own script) would nest without end.
  if (bandDepth_ >= kMaxBandDepth) {
    RecordError(QStringLiteral("带区嵌套打印过深，报表无法生成"), band.BandObject);
    return false;
  }
  Nesting depth(bandDepth_);
  TrpBand* savedBand = activeBand_;
  activeBand_ = &band;
  scope_.ActiveBand = &band.Agg;
  ActiveView = band.BandObject;
  band.NeededHeight = -1;
  band.NewPageCount = band.NewColumnCount = 0;
  if (report_.OnBeginBand) report_.OnBeginBand(band.BandObject);
  bool result = false;
  // A different band closes an unfinished row of band columns.
  TrpBand* last = pb.LastPrinted;
  if (last && last != &band && last->HasContent() && last->ColumnCounter > 1) {
    pb.ColumnShift = last->RowStartShift;
    pb.PrintY += last->Height;
    last->ColumnCounter = 1;
  }
  if (band.BandObject) {
    band.Visible = band.BandObject->Visible;
    RunScript(band.Script, band.BandObject);
    band.Visible = band.BandObject->Visible;
  }
  auto finish = [&] {
    if (report_.OnEndBand) report_.OnEndBand(band.BandObject);
    activeBand_ = savedBand;
    scope_.ActiveBand = savedBand ? &savedBand->Agg : nullptr;
    return result;
  };
  if (report_.TerminateRequested) return finish();
  for (int i = 0; i < band.NewPageCount; ++i) {
    pb.ColumnIndex = pb.PageColumns - 1;
    StartNewColumn(pb, &band);
  }
  for (int i = 0; i < band.NewColumnCount; ++i) StartNewColumn(pb, &band);
  if (!band.Visible) {
    if (band.Child && band.ChildWhenHidden) PrintBand(pb, *band.Child);
    if (band.IsDataBand()) Accumulate(band);
    return finish();
  }
  if (band.Type == btColumnHeader) pb.ColumnTopY = pb.PrintY;
  if (band.Type == btPageFooter) band.Top = pb.PrintBottom;
  if (!band.HasContent()) return finish();
  band.NeededHeight = std::max(band.NeededHeight, band.Height);
  if (band.Type != btPageFooter && band.Type != btOverlay && band.Type != btColumnFooter && band.Type != btNone) {
    int h = MeasureHeight(band);
    // A band taller than an empty page prints where it is instead of breaking page after page.
    if (pb.PrintY + h > pb.PrintBottom &&
        (pb.PrintBottom - pb.Page->PrintAreaTop() >= h || pb.PrintY != pb.Page->PrintAreaTop())) {
      NeedsBreak(pb, band, 0, 10000);
      result = true;
    }
  }
  PrintBody(pb, band);
  if (band.Child) PrintBand(pb, *band.Child);
  if (!band.IsDataBand() && band.Type != btGroupHeader && band.BreakAfter && band.Visible) StartNewPage(pb);
  if (!band.NoInit) {
    if (band.Type != btPageFooter || pageCounter_ + 1 == report_.PreparedPages().Count())
      ResetAggregates(pb, band);
  }
  return finish();
}

int TrpReportBuild::MeasureHeight(TrpBand& band) {
  int result = band.Height;
  if (band.Grows) {
    for (TrpView* v : band.Objects) {
      auto* s = dynamic_cast<TrpStretcheable*>(v);
      if (!s) continue;
      try {
        result = std::max(result, v->Top + s->CalcHeight());
      } catch (const EParserError& e) {
        RecordError(e.Message(), v);
      }
    }
  }
  band.NeededHeight = std::max(band.NeededHeight, result);
  return result;
}

bool TrpReportBuild::NeedsBreak(TrpPageBuild& pb, TrpBand& band, int top, int height) {
  if (band.Type == btColumnFooter) return false;
  TrpBand* columnFooter = pb.First(btColumnFooter);
  int footer = columnFooter && columnFooter->HasContent() ? columnFooter->Height : 0;
  if (pb.PrintBottom >= top + height + footer) return false;
  StartNewColumn(pb, &band);
  return true;
}

void TrpReportBuild::PrintBody(TrpPageBuild& pb, TrpBand& band) {
  int keptTop = band.Top;
  bool fixed = FixedPosition(band.Type);
  if (!fixed) band.Top = pb.PrintY;
  std::vector<std::pair<TrpView*, int>> heights;
  int advance = band.Height;
  if (band.Grows) {
    int a = band.NeededHeight;
    for (TrpView* v : band.Objects) {
      heights.emplace_back(v, v->Height);
      if (dynamic_cast<TrpStretcheable*>(v) && (v->Flags & 1) && v->Height > 0) v->Height = a - v->Top;
    }
    if (!fixed) {
      NeedsBreak(pb, band, band.Top, a);
      band.Top = pb.PrintY;
    }
    advance = a;
  } else if (!fixed) {
    NeedsBreak(pb, band, band.Top, band.Height);
    band.Top = pb.PrintY;
  }
  PrintObjects(pb, band);
  for (auto& [v, h] : heights) v->Height = h;
  if (!fixed) pb.PrintY += advance;
  if (pb.LastPrinted != &band) band.ColumnCounter = 1;
  pb.LastPrinted = &band;
  // Band columns: records side by side, then a new row under the first.
  TrpBandView* bv = band.BandObject;
  if (bv && bv->Columns > 1 && bv->NewColumnAfter == 1) {
    if (band.ColumnCounter == 1) band.RowStartShift = pb.ColumnShift;
    int before = band.ColumnCounter++;
    if (band.ColumnCounter > bv->Columns) {
      pb.ColumnShift = band.RowStartShift;
      band.ColumnCounter = 1;
    } else {
      pb.ColumnShift = (bv->ColumnWidth + bv->ColumnGap) * before + band.RowStartShift;
      pb.PrintY -= band.NeededHeight;
    }
  }
  band.Top = keptTop;
  if (band.IsDataBand()) Accumulate(band);
}

void TrpReportBuild::PrintObjects(TrpPageBuild& pb, TrpBand& band) {
  for (TrpView* v : band.Objects) {
    if (report_.TerminateRequested) return;
    if (v->ObjectType == 3) continue;  // subreports are not built here
    ActivePage = pb.Page;
    try {
      if (!FirstPassOnly) {
        int left = v->Left, top = v->Top;
        v->Left = left + pb.ColumnShift - pb.Page->PrintAreaLeft();
        v->Top = top + band.Top;
        if (report_.PreparedPages().Count() > 0) report_.PreparedPages().AppendObject(pageCounter_, *v);
        v->Left = left;
        v->Top = top;
      } else {
        auto* memo = dynamic_cast<TrpMemoView*>(v);
        if (!memo || memo->StretchPhase == 0) {
          ActiveView = v;
          RunViewScript(*v);
        }
        if (memo) memo->StretchPhase = 0;
      }
    } catch (const EParserError& e) {
      RecordError(e.Message(), v);
    } catch (const EDSError& e) {
      RecordError(e.Message(), v);
    } catch (const std::exception& e) {
      RecordError(QString::fromUtf8(e.what()), v);
    }
  }
}

void TrpReportBuild::Accumulate(TrpBand& band) {
  if (band.Aggregates.Count() == 0) return;
  try {
    band.Aggregates.Accumulate([this](const QString& e) { return scope_.Evaluate(e); }, band.Visible);
  } catch (const EParserError& e) {
    RecordError(e.Message(), band.BandObject);
  }
}

void TrpReportBuild::ResetAggregates(TrpPageBuild& pb, TrpBand& band) {
  if (band.Type == btGroupHeader) {
    bool from = false;
    for (TrpBand* g : pb.Chains[btGroupHeader]) {
      from = from || g == &band;
      if (!from) continue;
      try {
        g->GroupValue = scope_.Evaluate(g->GroupCondition);
        g->HasGroupValue = true;
      } catch (const EParserError& e) {
        RecordError(e.Message(), g->BandObject);
      }
    }
    return;
  }
  if (band.Agg.Owner) band.Agg.Owner->Reset(band.Name);
}

// ---- values ----

TrpDataset* TrpReportBuild::FindDataset(const QString& name) const {
  QString plain = name.section(u'.', -1).trimmed();
  for (TrpDataset* ds : report_.DataSets)
    if (ds && (ds->Name.compare(name, Qt::CaseInsensitive) == 0 || ds->Name.compare(plain, Qt::CaseInsensitive) == 0))
      return ds;
  if (report_.Dataset && report_.Dataset->Name.compare(plain, Qt::CaseInsensitive) == 0) return report_.Dataset;
  return nullptr;
}

TrpDataset* TrpReportBuild::ActiveBandDataset() const {
  if (!activePage_ || !activeBand_) return report_.Dataset;
  int serving = activeBand_->IsDataBand() ? activeBand_->Type : ServingDataBand(activeBand_->Type);
  if (activeBand_->IsDataBand() && activeBand_->RowSource) return activeBand_->RowSource;
  if (serving < 0) return report_.Dataset;
  TrpBand* data = activePage_->First(serving);
  return data && data->RowSource ? data->RowSource : report_.Dataset;
}

bool TrpReportBuild::FieldValue(TrpDataset* ds, const QString& fieldName, QVariant& value) const {
  auto* db = dynamic_cast<script::TrpDBDataSet*>(ds);
  if (!db) return false;
  platform::db::DataSet* set = db->ResolveDataSet();
  if (!set->Active()) set->Open();
  platform::db::Field* f = set->FindField(UnquoteText(fieldName));
  if (!f) return false;
  using platform::db::FieldType;
  FieldType t = f->DataType();
  if (f->OnGetText || t == FieldType::Largeint) {
    value = f->DisplayText();
    return true;
  }
  QVariant v = f->Value();
  if (!v.isValid() || v.isNull()) {
    switch (t) {
      case FieldType::String: case FieldType::WideString: case FieldType::FixedChar:
      case FieldType::Memo: case FieldType::FmtMemo: value = QString(); break;
      case FieldType::Boolean: value = false; break;
      default: value = 0; break;
    }
    return true;
  }
  if (v.canConvert<platform::db::Money>() && v.metaType() == QMetaType::fromType<platform::db::Money>())
    v = v.value<platform::db::Money>().ToDouble();
  value = v;
  return true;
}

bool TrpReportBuild::UserValue(const QString& name, QVariant& value) {
  if (!report_.OnGetValue) return false;
  report_.OnGetValue(name, value);
  return value.isValid();
}

bool TrpReportBuild::DataValue(const QString& name, QVariant& value) {
  const TrpVariables& vars = report_.Dictionary().DictionaryVariables;
  if (vars.IndexOf(name) >= 0) {
    if (scope_.ScriptVariables.IndexOf(name) >= 0) {
      value = scope_.ScriptVariables.GetByName(name);
      return true;
    }
    QVariant v = vars.GetByName(name);
    QString text = v.toString();
    value = text.isEmpty() ? v : scope_.Evaluate(text);
    return true;
  }
  QString dataSet, field;
  if (name.contains(u'.')) {
    TrpDataDictionary::SplitDataField(name, &dataSet, &field);
    dataSet = report_.Dictionary().AliasToDataSet(dataSet).isEmpty() ? dataSet
                                                                      : report_.Dictionary().AliasToDataSet(dataSet);
    TrpDataset* ds = FindDataset(dataSet);
    return ds && FieldValue(ds, field, value);
  }
  return FieldValue(ActiveBandDataset(), name, value);
}

bool TrpReportBuild::SpecialValue(const QString& name, QVariant& value) {
  TrpBand* lineBand = activeBand_;
  if (lineBand && !lineBand->RowSource && activePage_ && !activePage_->Chains[lineBand->Type].empty())
    lineBand = activePage_->Chains[lineBand->Type].front();
  if (name == QLatin1String("PAGE#")) value = pageCounter_ + 1;
  else if (name == QLatin1String("LINE#")) value = lineBand ? lineBand->LineNo : 0;
  else if (name == QLatin1String("LINETHROUGH#")) value = lineBand ? lineBand->LineThrough : 0;
  else if (name == QLatin1String("COLUMN#")) value = activePage_ ? activePage_->Column : 1;
  else if (name == QLatin1String("CURRENT#")) value = activePage_ ? activePage_->Current : 0;
  else if (name == QLatin1String("TOTALPAGES")) value = totalPages_;
  else if (name == QLatin1String("REPORTCOMMENT")) value = report_.Info.Comment;
  else if (name == QLatin1String("REPORTNAME")) value = report_.Info.Name;
  else if (name == QLatin1String("REPORTAUTOR")) value = report_.Info.Author;
  else if (name == QLatin1String("VMAJOR")) value = report_.Info.VersionMajor;
  else if (name == QLatin1String("VMINOR")) value = report_.Info.VersionMinor;
  else if (name == QLatin1String("VRELEASE")) value = report_.Info.VersionRelease;
  else if (name == QLatin1String("VBUILD")) value = report_.Info.VersionBuild;
  else if (name == QLatin1String("REPORTDATE")) value = DateTimeFromDays(report_.Info.Created);
  else if (name == QLatin1String("REPORTLASTCHANGE")) value = DateTimeFromDays(report_.Info.LastChange);
  else return false;
  return true;
}

TrpView* TrpReportBuild::FindObject(const QString& name) const { return report_.ObjectByName(name); }

bool TrpReportBuild::PageValue(const QString& name, QVariant& value) {
  if (activePage_) {
    if (name == QLatin1String("CURY")) return value = activePage_->PrintY, true;
    if (name == QLatin1String("FREESPACE")) return value = activePage_->PrintBottom - activePage_->PrintY, true;
    if (name == QLatin1String("PAGEHEIGHT")) return value = activePage_->Page->Geometry.DesignPageHeight, true;
    if (name == QLatin1String("PAGEWIDTH")) return value = activePage_->Page->Geometry.DesignPageWidth, true;
  }
  if (name == QLatin1String("FINALPASS")) return value = finalPass_, true;
  int dot = name.indexOf(u'.');
  if (dot > 0) {
    if (TrpView* v = FindObject(name.left(dot))) {
      value = v->GetProperty(name.mid(dot + 1));
      return value.isValid();
    }
  }
  return false;
}

bool TrpReportBuild::SetPageValue(const QString& name, const QVariant& value) {
  if (name.compare(QLatin1String("CURY"), Qt::CaseInsensitive) == 0 && activePage_) {
    activePage_->PrintY = value.toInt();
    return true;
  }
  int dot = name.indexOf(u'.');
  if (dot > 0) {
    if (TrpView* v = FindObject(name.left(dot))) {
      v->SetProperty(name.mid(dot + 1), value);
      return true;
    }
  }
  return false;
}

bool TrpReportBuild::ReportFunction(const QString& name, const QString& p1, const QString& p2,
                                    const QString& p3, QVariant& result) {
  if (name == QLatin1String("STOPREPORT")) {
    report_.TerminateRequested = true;
    return true;
  }
  if (name == QLatin1String("NEWPAGE") && activeBand_) {
    ++activeBand_->NewPageCount;
    return true;
  }
  if (name == QLatin1String("NEWCOLUMN") && activeBand_) {
    ++activeBand_->NewColumnCount;
    return true;
  }
  if (name == QLatin1String("SHOWBAND") && activePage_) {
    QString band = p1.trimmed();
    for (auto& chain : activePage_->Chains)
      for (TrpBand* b : chain)
        if (b->BandObject && b->BandObject->Name.compare(band, Qt::CaseInsensitive) == 0) {
          PrintBand(*activePage_, *b);
          return true;
        }
    return true;
  }
  return false;
}

void TrpReportBuild::UserFunction(const QString& name, const QString& p1, const QString& p2,
                                  const QString& p3, QVariant& result) {
  if (report_.OnUserFunction) report_.OnUserFunction(name, p1, p2, p3, result);
}

bool TrpReportBuild::IsDataFieldNull(const QString& reference) {
  QString dataSet, field;
  TrpDataset* ds = ActiveBandDataset();
  if (reference.contains(u'.')) {
    TrpDataDictionary::SplitDataField(reference, &dataSet, &field);
    ds = FindDataset(dataSet);
  } else {
    field = reference;
  }
  auto* db = dynamic_cast<script::TrpDBDataSet*>(ds);
  if (!db) return true;
  platform::db::Field* f = db->ResolveDataSet()->FieldByName(UnquoteText(field));
  return f->IsNull();
}

QString TrpReportBuild::ExpandValue(const QString& expression, TrpView& view) {
  try {
    return scope_.ExpandValue(expression, view.FormatCode, view.FormatText, view.Flags);
  } catch (const EParserError& e) {
    RecordError(e.Message(), &view);
  } catch (const EDSError& e) {
    RecordError(e.Message(), &view);
  }
  return QString();
}

void TrpReportBuild::BeforePrintView(TrpView& view) {
  if (report_.OnBeforePrint) report_.OnBeforePrint(view.PrintedLines, view);
}

void TrpReportBuild::RunViewScript(TrpView& view) {
  auto it = scripts_.find(&view);
  if (it != scripts_.end()) RunScript(it->second, &view);
}

bool TrpReportBuild::PrintingBand(int* top, int* height, int* bandType) const {
  if (!activeBand_) return false;
  *top = activeBand_->Top;
  *height = std::max(activeBand_->NeededHeight, activeBand_->Height);
  *bandType = activeBand_->Type;
  return true;
}

bool TrpReportBuild::HighlightHolds(TrpView& view, const QString& condition) {
  try {
    QVariant v = scope_.Evaluate(condition);
    return !script::VarEqualsZero(v);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace report::engine
