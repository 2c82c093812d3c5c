#pragma once
// Column layout files: a grid's whole column collection written as a component stream
// ("TPF0", one TColumnsWrapper root holding "Columns") and read back.
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace grid {

class TDBGridColumnsGx;

// A layout stream that cannot be read; the columns are left as they were.
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

QByteArray SaveColumnsToBytes(const TDBGridColumnsGx& columns);
// Throws EReadError; the columns change only when the whole stream was read.
void LoadColumnsFromBytes(TDBGridColumnsGx& columns, const QByteArray& bytes);

// Replaces the file through a temporary one; throws std::runtime_error when it cannot be written.
void SaveColumnsToFile(const TDBGridColumnsGx& columns, const QString& fileName);
// Throws EReadError (bad content) or std::runtime_error (the file cannot be opened).
void LoadColumnsFromFile(TDBGridColumnsGx& columns, const QString& fileName);

}  // namespace grid
