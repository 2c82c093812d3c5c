#pragma once
// An in-memory data set with the full DataSet interface, for components and their tests:
// define fields in code, open, then append rows (or load them with AppendRow). Rows live
// until Close.
#include <QVariantList>

#include "platform/db/DataSet.h"

namespace platform::db {

class MemDataSet : public DataSet {
 public:
  MemDataSet() = default;
  ~MemDataSet() override;

  // Adds a row without going through Append/Post (opens the data set when closed); values
  // follow the storage order of the defined fields.
  void AppendRow(const QVariantList& values);
  // Refuse writes (a read-only result).
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  void WriteRow(PendingRow& row) override;
  void WriteDelete(int64_t rowId) override {}
  bool CanWrite() const override { return !readOnly_; }

 private:
  bool readOnly_ = false;
  int64_t nextAuto_ = 1;
};

}  // namespace platform::db
