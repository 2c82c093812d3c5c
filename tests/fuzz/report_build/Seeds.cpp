// Seed templates: every band type, page and column breaks, groups, scripts, stretched and split
// text, subreports, cross bands and barcodes, on counted data bands so they print rows.
#include <QBuffer>

#include "TemplateBuildFuzz.h"
#include "report/TemplateBuilder.h"
#include "report/barcode/BarCodeView.h"

using namespace report;

namespace {

// The array returned is a value of its own, so it stays good after the local buffer is gone.
QByteArray Save(TrpReport& r) {
  QBuffer out;
  out.open(QIODevice::ReadWrite);
  r.WriteTemplate(out);
  return out.data();
}

}  // namespace

QList<QByteArray> TemplateFuzzSeeds() {
  QList<QByteArray> seeds;
  // Variant 0 is the plain layout. Variant 1 adds two columns and a subreport, 2 a page header
  // with bfFormNewPage and a cross band, 3 a data band with bfBreaked.
  for (int variant = 0; variant < 4; ++variant) {
    TrpReport r;
    TemplateBuilder b(r);
    TrpPage& page = b.AddPage();
    if (variant == 1) page.PageColumns = 2;
    b.AddBand(page, ReportTitle, 10, 30);
    b.AddMemo(page, QRect(20, 12, 300, 20), {"标题 [PAGE#]"});
    TrpBandView& header = b.AddBand(page, PageHeader, 50, 30);
    header.Flags |= bfOnFirstPage | (variant == 2 ? bfFormNewPage : 0);
    b.AddMemo(page, QRect(20, 52, 300, 20), {"页眉 [DATE]"});
    b.AddBand(page, ColumnHeader, 90, 20);
    // Consecutive whole numbers never leave the same remainder by 3, so a running line count gives
    // this condition a new value on each row.
    b.AddBand(page, GroupHeader, 120, 20).FormatText = "[LINETHROUGH#] mod 3";
    b.AddMemo(page, QRect(20, 122, 200, 16), {"组 [LINE#]"});
    TrpBandView& data = b.AddBand(page, MasterData, 150, 30, "7");
    data.Flags |= bfStretched | (variant == 3 ? bfBreaked : 0);
    // The line number tested has to stay within the band's count of 7, or the script's page break
    // is never reached.
    data.Script = QStringList{"if [LINE#] = 5 then NEWPAGE"};
    TrpMemoView& memo = b.AddMemo(page, QRect(20, 152, 200, 20), {"行 [LINE#] [LINETHROUGH#]", "第二行"});
    memo.Flags |= mfStretched | mfWordWrap;
    auto& code = b.Add<TrpBarCodeView>(page, QRect(240, 152, 200, 24));
    code.Memo = QStringList{"[LINE#]"};
    b.AddBand(page, GroupFooter, 200, 20);
    b.AddMemo(page, QRect(20, 202, 300, 16), {"[SUM([LINE#])]"});
    b.AddBand(page, ColumnFooter, 240, 20);
    b.AddBand(page, ReportSummary, 270, 20);
    b.AddLine(page, QRect(20, 275, 300, 0));
    TrpBandView& footer = b.AddBand(page, PageFooter, 900, 30);
    footer.Flags |= bfOnFirstPage | bfOnLastPage;
    b.AddMemo(page, QRect(20, 902, 200, 20), {"第[PAGE#]页"});
    if (variant == 1) {
      // The main page is still used through its reference below, so that reference has to survive
      // adding this second page.
      TrpPage& sub = b.AddPage();
      b.AddBand(sub, MasterData, 20, 20, "3");
      b.AddMemo(sub, QRect(20, 22, 100, 16), {"子[LINE#]"});
      auto& subreport = b.Add<TrpSubReportView>(page, QRect(20, 300, 200, 40));
      // Pages count from 0: the main page was added first, so 1 is the page just filled.
      subreport.SubPage = 1;
      b.AddBand(page, DetailData, 300, 40, "1");
    }
    if (variant == 2) {
      b.AddBand(page, CrossData, 0, 0, "4");
      // Fetches the band just added, which relies on AddBand putting it last on the page; an
      // object added in between would be cast wrongly.
      TrpBandView& cross = *static_cast<TrpBandView*>(page.At(page.Count() - 1));
      cross.SetGeometry(500, 0, 60, 1000);
      // x runs from 502 to 558, inside the cross band's 500 to 560, and y 152 lies in the data
      // band, so the memo sits where the two cross.
      b.AddMemo(page, QRect(502, 152, 56, 20), {"[COLUMN#]"});
    }
    seeds << Save(r);
  }
  return seeds;
}
