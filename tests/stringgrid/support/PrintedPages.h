#pragma once
// The pages of a grid's print at screen resolution, so one screen pixel is one page pixel.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "platform/print/RecordingSink.h"
#include "stringgrid/ProGrid.h"

namespace stringgrid_test {

inline std::vector<QImage> PrintedPages(stringgrid::TProStringGrid& grid) {
  platform::print::RecordingSink sink(grid.logicalDpiX());
  EXPECT_TRUE(grid.PrintTo(sink));
  std::vector<QImage> out;
  for (const auto& page : sink.Jobs().at(0).pages) {
    QImage img(page->DeviceMetricsOf().physicalWidth, page->DeviceMetricsOf().physicalHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    platform::print::ReplayPage(p, *page);
    out.push_back(img);
  }
  return out;
}

}  // namespace stringgrid_test
