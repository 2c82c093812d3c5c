#pragma once
// Builds templates in code (tests, the program's shipped templates): pages, bands and objects
// with generated names, then TrpReport::SaveTemplateFile writes them.
#include <QRect>

#include "report/BandView.h"
#include "report/MemoView.h"
#include "report/PictureView.h"
#include "report/Report.h"

namespace report {

class TemplateBuilder {
 public:
  explicit TemplateBuilder(TrpReport& report);

  // A report page on the given paper (tenths of a millimetre for the custom size 256).
  TrpPage& AddPage(int paperCode = 9, int orientation = 0, int width = 0, int height = 0);
  // A band across the page; data bands name their data source.
  TrpBandView& AddBand(TrpPage& page, int bandType, int top, int height, const QString& dataSource = {});
  TrpMemoView& AddMemo(TrpPage& page, const QRect& rect, const QStringList& lines);
  TrpPictureView& AddPicture(TrpPage& page, const QRect& rect, const TrpGraphic& graphic = {});
  TrpLineView& AddLine(TrpPage& page, const QRect& rect);

  // Any object class: placed on the page, named NamePrefix + N.
  template <class T>
  T& Add(TrpPage& page, const QRect& rect) {
    ActiveReport = &report_;
    auto view = std::make_unique<T>();
    view->SetGeometry(rect.left(), rect.top(), rect.width(), rect.height());
    view->MakeUniqueName();
    return static_cast<T&>(*page.Add(std::move(view)));
  }

 private:
  TrpReport& report_;
};

}  // namespace report
