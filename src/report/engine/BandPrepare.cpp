// Turning a template page's band objects into bands, and registering their aggregates.
#include "report/engine/ReportBuild.h"

#include <algorithm>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Money.h"
#include "report/LangStrings.h"
#include "report/MemoView.h"
#include "report/Stream.h"
#include "report/script/Value.h"
#include <map>

#include "report/engine/BuildRules.h"

namespace report::engine {

using namespace build;
using script::EDSError;
using script::EParserError;
using script::TrpDataset;

// ---- bands of a page ----

void TrpBand::BindDataSource(const QString& name, TrpReportBuild& build) {
  // A group header's text is its group expression, not a data source. Text with a semicolon is the
  // list form of a cross-data band, which PrepareBands splits later, so it is not resolved here. A
  // master data band left without a source falls back to the report's own data set in a simple
  // report.
  if (Type == GroupHeader) GroupExpr = name;
  else if (!name.isEmpty() && !name.contains(u';')) RowSource = build.ResolveBandDataSet(name, OwnedSource, BandObject);
  if (Type == MasterData && !RowSource && build.report_.ReportType == rtSimple) RowSource = build.report_.Dataset;
}

TrpDataset* TrpReportBuild::ResolveBandDataSet(const QString& source, std::unique_ptr<TrpDataset>& owned, TrpView* bv) {
  if (source.isEmpty()) return nullptr;
  // A number starting with 1 to 9 means a fixed count of rows: "5" makes a data set whose
  // RangeEndCount is 5. The caller's owned pointer keeps it alive, while a named data set is
  // returned without ownership.
  if (source[0].isDigit() && source[0] != u'0') {
    auto counted = std::make_unique<script::TrpUserDataset>();
    counted->RangeEnd = script::reCount;
    counted->RangeEndCount = source.toInt();
    owned = std::move(counted);
    return owned.get();
  }
  TrpDataset* ds = FindDataset(source);
  if (!ds) {
    // The band editors write "[无]" for no source, and "0" for a crossed band without one. Any
    // other name nothing answers to would print no rows: say which name it is, as a text does.
    bool number = false;
    source.toInt(&number);
    if (!number && source != LoadLangString(55076))
      ComposeCalcError(LoadLangString(55439) + QStringLiteral(" \"") + source + u'"', bv);
    return nullptr;
  }
  // A data set that fails to start is reported but still returned, so the band stays bound to it.
  try {
    ds->BeginScan();
  } catch (const EDSError& e) {
    ComposeCalcError(e.Message(), bv);
  }
  return ds;
}

// Builds the bands of one page in steps that depend on each other: compile scripts, claim objects
// for cross bands and then for row bands, sort the chains by Top, and only then link headers,
// footers, groups and children, which rely on that order. The template objects are changed on the
// way: Left and Top of claimed objects become relative to their band.
void TrpReportBuild::PrepareBands(TrpPageBuild& pb) {
  TrpPage& page = *pb.Page;
  pb.Script = CompiledScript(page.Script, page, nullptr);
  std::vector<TrpView*> unplaced;
  for (int i = 0; i < page.Count(); ++i) {
    TrpView* v = page.At(i);
    // Must be done for all objects before makeBand runs, since that looks up the band's script in
    // scripts_.
    if (!v->Script.isEmpty()) scripts_[v] = CompiledScript(v->Script, page, v);
    v->OwnerBand = nullptr;
    if (v->Flags & 0x8000) ObserverList.push_back(v);
    if (v->ObjectType != 2) unplaced.push_back(v);
  }
  auto makeBand = [&](TrpBandView* bv) {
    // Each band lives on the heap, so the raw pointers to it in Chains, crossOwner and OwnerBand
    // stay valid when pb.Bands grows or the unique_ptr is moved.
    auto band = std::make_unique<TrpBand>();
    band->Type = bv->BandType();
    band->BandObject = bv;
    band->OwnerPage = &page;
    band->Name = bv->Name;
    band->BandFlags = bv->Flags & 0xFF;
    band->Left = bv->Left;
    band->Top = bv->Top;
    band->Width = bv->Width;
    band->Height = bv->Height;
    band->Visible = bv->Visible;
    band->Grows = band->BandFlags & bfStretched;
    band->PrintWhenEmpty = band->BandFlags & bfPrintIfSubsetEmpty;
    band->ChildWhenHidden = band->BandFlags & bfPrintChildIfInvisible;
    // New pages and splitting belong to the page that shows a subreport, not to the subreport.
    band->BreakAfter = !pb.IsSubreportPage && (band->BandFlags & bfFormNewPage);
    band->Splits = band->SplitMode = !pb.IsSubreportPage && (band->BandFlags & bfBreaked);
    band->Script = scripts_.count(bv) ? scripts_[bv] : QStringList();
    band->Agg.Name = band->Name;
    band->Agg.Type = band->Type;
    band->BindDataSource(bv->FormatText.trimmed(), *this);
    if (band->IsDataBand() || band->Type == CrossData) band->Agg.Own = &band->Aggregates;
    return band;
  };
  // Cross bands run down the page: the objects inside one horizontally are its cells, printed
  // once per row of the band they also lie in.
  std::map<TrpView*, TrpBand*> crossOwner;
  // Cross bands go first so that the row loop below can tell cells from ordinary objects. Only the
  // first band of each cross type is used. An object must lie wholly inside horizontally: with
  // band Left 100 and Width 80, an object at 120 with Width 40 fits and gets Left 20. It stays in
  // unplaced, because its row band is still to be found.
  for (int t = CrossHeader; t <= CrossFooter; ++t) {
    for (int i = 0; i < page.Count(); ++i) {
      auto* bv = dynamic_cast<TrpBandView*>(page.At(i));
      if (!bv || bv->BandType() != t || !pb.Chains[t].empty()) continue;
      auto band = makeBand(bv);
      for (TrpView* v : unplaced)
        if (!crossOwner.count(v) && v->ObjectType != 3 && v->Left >= band->Left &&
            v->Left + v->Width <= band->Left + band->Width) {
          v->Left -= band->Left;
          v->OwnerBand = band.get();
          crossOwner[v] = band.get();
        }
      pb.Chains[t].push_back(band.get());
      pb.Bands.push_back(std::move(band));
    }
  }
  for (int t = 0; t < NoBand; ++t) {
    if (Between(t, CrossHeader, CrossFooter)) continue;
    std::vector<TrpBand*>& chain = pb.Chains[t];
    for (int i = 0; i < page.Count(); ++i) {
      auto* bv = dynamic_cast<TrpBandView*>(page.At(i));
      if (!bv || bv->BandType() != t) continue;
      auto band = makeBand(bv);
      for (auto it = unplaced.begin(); it != unplaced.end();) {
        TrpView* v = *it;
        // Only the object's Top decides, both edges included: with band Top 200 and Height 40, an
        // object at 210 gets Top 10 and one at 240 still belongs. On an edge shared by two bands,
        // the band handled first takes it, by type and then by page order.
        if (v->Top >= band->Top && v->Top <= band->Top + band->Height) {
          v->Top -= band->Top;
          if (auto owner = crossOwner.find(v); owner != crossOwner.end()) {
            TrpBand* cross = owner->second;
            // A cell keeps the cross band as its OwnerBand and goes into Cells instead of
            // BandObjects. Each pair of row band and cross band has its own aggregate scope, named
            // from both.
            band->Cells.push_back({v, cross});
            script::TrpAggregateBand& agg = band->CellAgg[cross];
            agg.Name = band->Name + QChar(u'\002') + cross->Name;
            agg.Type = cross->Type == CrossFooter ? CrossFooter : band->Type;
            agg.CellColumnType = cross->Type;
          } else {
            v->OwnerBand = band.get();
            band->BandObjects.push_back(v);
          }
          if (v->ObjectType == 3) {
            // Subreports are never claimed by a cross band, so this object has just been appended
            // to BandObjects and size - 1 is its index. Only the first one sets the start.
            if (!band->HasSubreports) band->SubreportStart = static_cast<int>(band->BandObjects.size()) - 1;
            band->HasSubreports = true;
          }
          // Removed so that no later band claims it too; what is left at the end belongs to no
          // band.
          it = unplaced.erase(it);
        } else {
          ++it;
        }
      }
      chain.push_back(band.get());
      pb.Bands.push_back(std::move(band));
    }
    // Page order says nothing about position, and the links below need each chain from top to
    // bottom. Bands with equal Top keep their page order.
    std::stable_sort(chain.begin(), chain.end(), [](TrpBand* a, TrpBand* b) { return a->Top < b->Top; });
  }
  for (auto& chain : pb.Chains) {
    for (size_t i = 0; i < chain.size(); ++i) {
      chain[i]->ChainPrev = i > 0 ? chain[i - 1] : nullptr;
      chain[i]->ChainNext = i + 1 < chain.size() ? chain[i + 1] : nullptr;
    }
    if (!chain.empty()) chain.front()->ChainLast = chain.back();
  }
  // A cross-data band in list form names the columns of each band it crosses.
  if (TrpBand* cross = pb.First(CrossData)) {
    // For example "Band1=3;Band2=Orders" gives Band1 three counted columns and Band2 the columns
    // of the data set Orders. Only the first equals sign separates, so the value may contain
    // others.
    const QString list = cross->BandObject->FormatText;
    if (list.contains(u';'))
      for (const QString& entry : list.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u'=', 0, 0).trimmed();
        const QString value = entry.section(u'=', 1).trimmed();
        for (auto& band : pb.Bands)
          if (band.get() != cross && band->Name.compare(name, Qt::CaseInsensitive) == 0)
            band->ColumnSource = ResolveBandDataSet(value, band->OwnedColumnSource, cross->BandObject);
      }
  }
  // Objects in no band print at their place on every page.
  if (!unplaced.empty()) {
    // This band has no BandObject, which is why the loops over pb.Bands below test for one. Its
    // objects keep their page coordinates.
    auto none = std::make_unique<TrpBand>();
    none->Type = NoBand;
    none->OwnerPage = &page;
    none->BandObjects = unplaced;
    for (TrpView* v : unplaced) v->OwnerBand = none.get();
    pb.Chains[NoBand].push_back(none.get());
    pb.Bands.push_back(std::move(none));
  }
  // Headers and footers of the data bands.
  const struct {
    int data, header, footer;
  } levels[] = {{MasterData, MasterHeader, MasterFooter},
                {DetailData, DetailHeader, DetailFooter},
                {SubDetailData, SubDetailHeader, SubDetailFooter}};
  for (const auto& level : levels) {
    auto& data = pb.Chains[level.data];
    // A header serves the nearest data band that starts below its bottom edge: one with Top 10 and
    // Height 20 skips a data band at 25 and takes the one at 60. If that band already has a
    // header, this one stays unlinked.
    for (TrpBand* h : pb.Chains[level.header])
      for (TrpBand* b : data)
        if (h->Top + h->Height < b->Top) {
          if (!b->HeaderLink) {
            b->HeaderLink = h;
            h->ServedBand = b;
          }
          break;
        }
    // A footer serves the last data band that ends at or above its Top. With data bands ending at
    // 100 and 200 and a footer at 150, the second reaches too far, so the first is taken. If even
    // the first data band reaches past it, the footer stays unlinked.
    for (TrpBand* f : pb.Chains[level.footer]) {
      TrpBand* taken = data.empty() ? nullptr : data.back();
      for (size_t i = 0; i < data.size(); ++i)
        if (data[i]->Top + data[i]->Height > f->Top) {
          taken = i > 0 ? data[i - 1] : nullptr;
          break;
        }
      if (taken && !taken->FooterLink) {
        taken->FooterLink = f;
        f->ServedBand = taken;
      }
    }
  }
  // Group headers pair with group footers innermost first.
  auto& headers = pb.Chains[GroupHeader];
  auto& footers = pb.Chains[GroupFooter];
  // With three headers and two footers, the third header gets the first footer, the second header
  // the second footer, and the first header none.
  for (size_t i = 0; i < headers.size() && i < footers.size(); ++i) headers[headers.size() - 1 - i]->FooterLink = footers[i];
  // Child bands.
  for (auto& band : pb.Bands) {
    if (!band->BandObject || band->BandObject->ChildBand.isEmpty()) continue;
    for (auto& other : pb.Bands)
      if (other->BandObject && other->BandObject->Name.compare(band->BandObject->ChildBand, Qt::CaseInsensitive) == 0)
        band->ChildLink = other.get();
  }
  // Groups join the data band they name, or the first master data band.
  if (TrpBand* master = pb.First(MasterData)) {
    for (TrpBand* g : headers) {
      TrpBand* owner = master;
      if (!g->BandObject->Master.isEmpty())
        for (auto& b : pb.Bands)
          if (b->IsDataBand() && b->Name.compare(g->BandObject->Master, Qt::CaseInsensitive) == 0) owner = b.get();
      // Appends the group to the owner's doubly linked list. Headers come from top to bottom, so
      // GroupFirst is the uppermost group and GroupLast the lowest. A Master name that matches no
      // data band leaves the group with the first master data band.
      g->GroupPrev = owner->GroupLast;
      if (owner->GroupLast) owner->GroupLast->GroupNext = g;
      else owner->GroupFirst = g;
      owner->GroupLast = g;
      g->ServedBand = owner;
    }
  }
  pb.PageColumns = page.LaidOutColumns();
  pb.ColumnGap = page.PageColumnGap;
  // The gaps are taken off before dividing: a print area 720 wide with two columns and a gap of 20
  // gives (720 - 20) / 2 = 350. PageColumns must not be zero.
  pb.ColumnWidth = (page.PrintAreaRight() - page.PrintAreaLeft() - (pb.PageColumns - 1) * pb.ColumnGap) / pb.PageColumns;
}

// Finds the aggregate calls in the texts and scripts of each cross band's cells and evaluates them
// with that pair's scope active; the results are dropped. The caller must have set AggregationBand
// and resets ActiveBand afterwards. A non-null onlyCross limits the work to that cross band.
void TrpReportBuild::RegisterCellAggregates(TrpBand& band, const TrpBand* onlyCross) {
  for (auto& [cross, agg] : band.CellAgg) {
    if (onlyCross && cross != onlyCross) continue;
    QStringList texts, calls;
    for (auto& [v, owner] : band.Cells)
      if (owner == cross) texts << v->Memo;
    calls = scope_.FindAggregateCalls(texts, {}, &report_.Dictionary().DictionaryVariables);
    for (auto& [v, owner] : band.Cells)
      if (owner == cross && scripts_.count(v)) calls << scope_.FindAggregateCalls({}, scripts_[v], nullptr);
    scope_.ActiveBand = &agg;
    for (const QString& call : calls) scope_.Evaluate(call);
  }
}

// For each data band, evaluates the aggregate calls found in the bands that may show its totals.
// AggregationBand names the data band and ActiveBand the band holding the call, so both must be
// set before Evaluate. The numbers in kShownIn are band types used as indexes into pb.Chains.
// PrepareBands must have filled the chains and scripts first.
void TrpReportBuild::RegisterAggregates(TrpPageBuild& pb) {
  static const std::map<int, std::vector<int>> kShownIn = {
      {MasterData, {3, 15, 6, 17, 1}},
      {DetailData, {3, 15, 6, 9, 17, 1}},
      {SubDetailData, {3, 15, 6, 9, 12, 17, 1}}};
  scope_.SuppressErrors = true;
  try {
    for (const auto& [dataType, shownIn] : kShownIn) {
      for (TrpBand* data : pb.Chains[dataType]) {
        if (!data->RowSource) break;
        scope_.AggregationBand = &data->Agg;
        for (int t : shownIn) {
          for (TrpBand* band : pb.Chains[t]) {
            QStringList texts;
            for (TrpView* v : band->BandObjects) texts << v->Memo;
            QStringList calls = scope_.FindAggregateCalls(texts, band->Script, &report_.Dictionary().DictionaryVariables);
            for (TrpView* v : band->BandObjects)
              if (scripts_.count(v)) calls << scope_.FindAggregateCalls({}, scripts_[v], nullptr);
            scope_.ActiveBand = &band->Agg;
            for (const QString& call : calls) scope_.Evaluate(call);
            RegisterCellAggregates(*band, nullptr);
          }
        }
      }
    }
    // Sums across the columns of a row, shown in the cross footer's cells.
    if (TrpBand* cross = pb.First(CrossData)) {
      // Here the cross-data band takes the place of the data band, and passing the footer leaves
      // the cells of other cross bands out.
      scope_.AggregationBand = &cross->Agg;
      for (auto& band : pb.Bands)
        if (TrpBand* footer = pb.First(CrossFooter)) RegisterCellAggregates(*band, footer);
    }
  } catch (const EParserError& e) {
    // The try block spans all the loops, so a parser error ends the registration of the whole
    // page; it is reported without an object.
    ComposeCalcError(e.Message(), nullptr);
  }
  // Runs after a caught parser error too, so later evaluations report errors again and are not
  // tied to the last band handled here.
  scope_.SuppressErrors = false;
  scope_.AggregationBand = nullptr;
  scope_.ActiveBand = nullptr;
}

}  // namespace report::engine
