/*
 * Puts pages, bands and objects into a report from code. Objects go through the header's Add,
 * which makes the report active, sets geometry and a unique name, and hands the object to its
 * page; the band, memo and picture calls then fill in their own fields.
 */
#include "report/TemplateBuilder.h"

namespace report {

TemplateBuilder::TemplateBuilder(TrpReport& report) : report_(report) { ActiveReport = &report; }

TrpPage& TemplateBuilder::AddPage(int paperCode, int orientation, int width, int height) {
  TrpPage& page = *report_.Pages().PageAt(report_.Pages().Add());
  page.ApplyPaper(paperCode, width, height, -1, orientation);
  page.MakeUniqueName();
  return page;
}

TrpBandView& TemplateBuilder::AddBand(TrpPage& page, int bandType, int top, int height, const QString& dataSource) {
  // The band spans the design page's width, so the page's paper must be applied before.
  TrpBandView& band = Add<TrpBandView>(page, QRect(0, top, page.Geometry.DesignPageWidth, height));
  band.SetBandType(bandType);
  band.FormatText = dataSource;
  return band;
}

TrpMemoView& TemplateBuilder::AddMemo(TrpPage& page, const QRect& rect, const QStringList& lines) {
  TrpMemoView& memo = Add<TrpMemoView>(page, rect);
  memo.Memo = lines;
  return memo;
}

TrpPictureView& TemplateBuilder::AddPicture(TrpPage& page, const QRect& rect, const TrpGraphic& graphic) {
  TrpPictureView& picture = Add<TrpPictureView>(page, rect);
  picture.Picture = graphic;
  return picture;
}

TrpLineView& TemplateBuilder::AddLine(TrpPage& page, const QRect& rect) { return Add<TrpLineView>(page, rect); }

}  // namespace report
