#pragma once
// A small book list in memory and a grid bound to it, for the grid's tests.
#include <QImage>
#include <memory>

#include "grid/DBGridGx.h"
#include "platform/db/MemDataSet.h"

namespace grid_test {

using namespace grid;
using platform::db::FieldType;
using platform::db::MemDataSet;

struct BookList {
  MemDataSet data;
  platform::db::DataSource source{&data};

  // ID (hidden), 书名, 作者, 价格, 选中 (Boolean); `rows` books.
  explicit BookList(int rows = 5, FieldType markType = FieldType::Boolean) {
    data.AddField("ID", FieldType::AutoInc)->SetVisible(false);
    data.AddField("书名", FieldType::String, 30);
    data.AddField("作者", FieldType::String, 12);
    data.AddField("价格", FieldType::Float);
    data.AddField("选中", markType);
    data.Open();
    for (int i = 1; i <= rows; ++i) {
      data.AppendRow({QVariant(), QString("书名%1").arg(i), QString("作者%1").arg(i), 10.5 * i,
                      markType == FieldType::Boolean ? QVariant(i % 2 == 0) : QVariant()});
    }
    data.First();
  }
};

// A grid of a fixed size on the offscreen screen.
inline std::unique_ptr<TDBGridGx> MakeGrid(platform::db::DataSource* source, int width = 520, int height = 200) {
  auto grid = std::make_unique<TDBGridGx>();
  grid->resize(width, height);
  grid->SetDataSource(source);
  return grid;
}

// What the grid's cells look like now.
inline QImage Render(TCustomDBGridGx& grid) {
  QImage image(grid.viewport()->size(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  grid.viewport()->render(&image);
  return image;
}

// Pixels in r that differ from the background colour.
inline int InkIn(const QImage& image, const QRect& r, const QColor& background) {
  int ink = 0;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      if (image.pixelColor(x, y) != background) ++ink;
    }
  }
  return ink;
}

// The centre of a data or title cell, in the grid viewport's coordinates.
inline QPoint CellCentre(TCustomDBGridGx& grid, int col, int row) { return grid.CellRect(col, row).center(); }

}  // namespace grid_test
