#pragma once
// The grid's data service: sorting by the sort markers, filtering by the column filters and
// moving records are asked of one process-wide object. The application may take a request over
// with a handler; otherwise a feature entry registered for the data set's class serves it, and
// without one nothing changes.
#include <QByteArray>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace platform::db {
class DataSet;
}

namespace grid {

class TCustomDBGridGx;
using platform::db::DataSet;

// What a data set class offers the grid.
class TDatasetFeaturesGx {
 public:
  virtual ~TDatasetFeaturesGx() = default;
  virtual void ApplySorting(TCustomDBGridGx* grid, DataSet* dataSet, bool isReopen) = 0;
  virtual void ApplyFilter(TCustomDBGridGx* grid, DataSet* dataSet, bool isReopen) = 0;
  virtual bool MoveRecords(TCustomDBGridGx*, DataSet*, const std::vector<QByteArray>&, int /*toRecNo*/,
                           bool /*checkOnly*/) {
    return false;
  }
};

// Registers the features of data set class T; a second entry for the same class is refused
// (false). The entry of the data set's own class wins over one of an ancestor.
bool RegisterDatasetFeatures(const std::type_info& type, std::function<bool(const DataSet*)> serves,
                             std::unique_ptr<TDatasetFeaturesGx> features);
template <class T>
bool RegisterDatasetFeatures(std::unique_ptr<TDatasetFeaturesGx> features) {
  return RegisterDatasetFeatures(
      typeid(T), [](const DataSet* d) { return dynamic_cast<const T*>(d) != nullptr; }, std::move(features));
}
void UnregisterDatasetFeatures(const std::type_info& type);
TDatasetFeaturesGx* FeaturesForDataSet(const DataSet* dataSet);

class TDBGridGxDataService {
 public:
  std::function<void(TCustomDBGridGx* Sender)> SortingHandler;
  std::function<void(TCustomDBGridGx* Sender)> FilterHandler;

  virtual ~TDBGridGxDataService() = default;
  virtual bool MoveRecords(TCustomDBGridGx* grid, const std::vector<QByteArray>& bookmarks, int toRecNo,
                           bool checkOnly);
  virtual bool DefaultMoveRecords(TCustomDBGridGx* grid, const std::vector<QByteArray>& bookmarks, int toRecNo,
                                  bool checkOnly);
  virtual void ApplyFilter(TCustomDBGridGx* grid);
  virtual void ApplySorting(TCustomDBGridGx* grid);
  virtual void DefaultApplyFilter(TCustomDBGridGx* grid);
  virtual void DefaultApplySorting(TCustomDBGridGx* grid);
};

// The one service of the process.
TDBGridGxDataService& DBGridGxDataService();

}  // namespace grid
