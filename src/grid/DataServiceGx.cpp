/*
 * Passes the grid's sort, filter and move requests to a feature object picked by the class of its
 * data set. ApplyFilter and ApplySorting give way to an application handler when one is set; their
 * Default methods, like MoveRecords, look in a registry that RegisterDatasetFeatures must have
 * filled beforehand.
 */
#include "grid/DataServiceGx.h"

#include <typeindex>

#include "grid/DBGridGx.h"
#include "platform/db/DataSet.h"

namespace grid {

namespace {

struct Entry {
  std::type_index type;
  std::function<bool(const DataSet*)> serves;
  std::unique_ptr<TDatasetFeaturesGx> features;
};

std::vector<Entry>& Registry() {
  // Built on first use, so features can be registered from static initializers in other source
  // files.
  static std::vector<Entry> entries;
  return entries;
}

DataSet* GridDataSet(TCustomDBGridGx* grid) {
  DataSource* source = grid ? grid->GetDataSource() : nullptr;
  return source ? source->GetDataSet() : nullptr;
}

}  // namespace

bool RegisterDatasetFeatures(const std::type_info& type, std::function<bool(const DataSet*)> serves,
                             std::unique_ptr<TDatasetFeaturesGx> features) {
  for (const Entry& e : Registry()) {
    // On refusal the features object passed in is destroyed with its parameter.
    if (e.type == std::type_index(type)) return false;
  }
  Registry().push_back(Entry{std::type_index(type), std::move(serves), std::move(features)});
  return true;
}

void UnregisterDatasetFeatures(const std::type_info& type) {
  // Erasing an entry destroys its features, so a pointer got earlier from FeaturesForDataSet must
  // not be used afterwards.
  std::erase_if(Registry(), [&](const Entry& e) { return e.type == std::type_index(type); });
}

// An exact class match returns at once; meanwhile the first entry whose test accepts the data set
// is kept as a fallback. With a base class registered before a derived one, a derived data set
// still gets the derived entry, while among several ancestors the earliest registered wins.
TDatasetFeaturesGx* FeaturesForDataSet(const DataSet* dataSet) {
  if (!dataSet) return nullptr;
  TDatasetFeaturesGx* ancestor = nullptr;
  for (const Entry& e : Registry()) {
    if (e.type == std::type_index(typeid(*dataSet))) return e.features.get();
    if (!ancestor && e.serves(dataSet)) ancestor = e.features.get();
  }
  return ancestor;
}

bool TDBGridGxDataService::MoveRecords(TCustomDBGridGx* grid, const std::vector<QByteArray>& bookmarks,
                                       int toRecNo, bool checkOnly) {
  return DefaultMoveRecords(grid, bookmarks, toRecNo, checkOnly);
}

bool TDBGridGxDataService::DefaultMoveRecords(TCustomDBGridGx* grid, const std::vector<QByteArray>& bookmarks,
                                              int toRecNo, bool checkOnly) {
  DataSet* ds = GridDataSet(grid);
  TDatasetFeaturesGx* f = FeaturesForDataSet(ds);
  return f && f->MoveRecords(grid, ds, bookmarks, toRecNo, checkOnly);
}

void TDBGridGxDataService::ApplyFilter(TCustomDBGridGx* grid) {
  if (FilterHandler) FilterHandler(grid);
  else DefaultApplyFilter(grid);
}

void TDBGridGxDataService::ApplySorting(TCustomDBGridGx* grid) {
  if (SortingHandler) SortingHandler(grid);
  else DefaultApplySorting(grid);
}

void TDBGridGxDataService::DefaultApplyFilter(TCustomDBGridGx* grid) {
  DataSet* ds = GridDataSet(grid);
  if (TDatasetFeaturesGx* f = FeaturesForDataSet(ds)) f->ApplyFilter(grid, ds, true);
}

void TDBGridGxDataService::DefaultApplySorting(TCustomDBGridGx* grid) {
  DataSet* ds = GridDataSet(grid);
  if (TDatasetFeaturesGx* f = FeaturesForDataSet(ds)) f->ApplySorting(grid, ds, true);
}

TDBGridGxDataService& DBGridGxDataService() {
  static TDBGridGxDataService service;
  return service;
}

}  // namespace grid
