#include <QBuffer>
#include <limits>
#include <vector>

#include "ReportFixture.h"
#include "report/LangStrings.h"
#include "report/Printer.h"
#include "report/Report.h"
#include "report/RpPage.h"

using namespace report;
using platform::print::FixedPrinter;

TEST_F(ReportTest, WithoutPrintersOnlyTheVirtualPrinterWithItsPaperTable) {
  TrpPrinter& p = EnginePrinter();
  EXPECT_EQ(p.PrinterNames, QStringList{"虚拟打印机"});
  EXPECT_EQ(p.SelectedIndex, 0);
  EXPECT_EQ(p.VirtualIndex, 0);
  EXPECT_EQ(p.PaperCount, 67);
  EXPECT_EQ(p.PaperTitles.value(8), "A4 210 x 297 mm");
  EXPECT_EQ(p.PaperTitles.last(), "自定义");
  EXPECT_EQ(p.PaperSizeIndex(9999), 66);
  EXPECT_EQ(p.BinIndex(7), 0);
  EXPECT_EQ(DefaultPaperCode(), 9);
}

TEST_F(ReportTest, VirtualA4GeometryAndLandscape) {
  TrpPrinter& p = EnginePrinter();
  TrpPageGeometry g;
  p.SetPaper(9, 0, true, 0, -1, 0);
  p.FillPageGeometry(g);
  EXPECT_EQ(p.SheetWidth, 2100);
  EXPECT_EQ(p.SheetHeight, 2970);
  EXPECT_EQ(g.DesignPageWidth, 758);
  EXPECT_EQ(g.DesignPageHeight, 1071);
  EXPECT_EQ(g.DesignOffsetX, 18);
  EXPECT_EQ(g.DesignOffsetY, 18);
  EXPECT_EQ(g.DesignPrintWidth, 722);
  EXPECT_EQ(g.DesignPrintHeight, 1035);

  p.SetPaper(9, 0, false, 1, -1, 0);
  p.FillPageGeometry(g);
  EXPECT_EQ(p.SheetWidth, 2970);
  EXPECT_EQ(p.SheetHeight, 2100);
  EXPECT_EQ(g.DesignPageWidth, 1071);
  EXPECT_EQ(g.DesignPrintHeight, 722);
}

TEST_F(ReportTest, DamagedCustomSizeKeepsToTenMetres) {
  // A damaged template asked for a sheet 11 km tall: every page became millions of pixels, and a
  // ruled memo on it millions of lines.
  TrpPage page(256, -5, 112000000, -1, 0);
  EXPECT_EQ(page.PaperWidth, 0);
  EXPECT_EQ(page.PaperHeight, 100000);
  EXPECT_GT(page.Geometry.DesignPageHeight, 30000);
  EXPECT_LT(page.Geometry.DesignPageHeight, 40000);
  page.ApplyPaper(256, 1000, 500, -1, 0);  // a real custom label keeps its size
  EXPECT_EQ(page.PaperWidth, 1000);
  EXPECT_EQ(page.PaperHeight, 500);
}

TEST_F(ReportTest, DamagedMarginsAndGapKeepWithinASheet) {
  // Billions here overflowed the print area and column arithmetic of every build.
  TrpPage page(9, 0, 0, -1, 0);
  page.Margins[1] = 38;
  page.SetProperty("LeftMargin", std::numeric_limits<int>::min());
  EXPECT_EQ(page.Margins[0], -100000);
  page.Margins[2] = std::numeric_limits<int>::max();
  page.PageColumnGap = std::numeric_limits<int>::max();
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  page.SaveToStream(buffer);
  buffer.seek(0);
  TrpPage read(9, 0, 0, -1, 0);
  read.LoadFromStream(buffer);
  EXPECT_EQ(std::vector<int>(read.Margins, read.Margins + 4), (std::vector<int>{-100000, 38, 100000, 0}));
  EXPECT_EQ(read.PageColumnGap, 100000);
}

TEST_F(ReportTest, SameSettingsRules) {
  TrpPrinter& p = EnginePrinter();
  p.SetPaper(256, 1000, true, 0, 3, 500);
  struct Case { int code, width, orientation, bin, height; bool same; };
  for (Case c : {Case{256, 1001, 0, 7, 499, true}, Case{256, 1002, 0, 3, 500, false},
                 Case{256, 1000, 1, 3, 500, false}, Case{9, 1000, 0, 3, 500, false}}) {
    EXPECT_EQ(p.IsSameSettings(c.code, c.width, c.orientation, c.bin, c.height), c.same) << c.width << " " << c.bin;
  }
  p.SetPaper(9, 0, true, 0, 2, 0);
  EXPECT_TRUE(p.IsSameSettings(9, 0, 0, -1, 0));      // -1: any bin
  EXPECT_TRUE(p.IsSameSettings(9, 0, 0, 0xFFFF, 0));  // low 16 bits set
  EXPECT_FALSE(p.IsSameSettings(9, 0, 0, 4, 0));
  // While a job prints, the paper stays.
  p.Printing = true;
  p.SetPaper(11, 0, true, 0, -1, 0);
  EXPECT_EQ(p.PaperCode, 9);
  p.Printing = false;
}

TEST_F(ReportTest, SystemPrintersComeFirstAndGiveDeviceGeometry) {
  FixedPrinter office;
  office.name = "Office";
  office.papers = {{9, "A4", 2100, 2970}, {1, "Letter", 2159, 2794}};
  office.bins = {{1, "Upper"}, {2, "Lower"}};
  office.dpi = 600;
  office.offsetX = 100;
  office.offsetY = 120;
  FixedPrinter broken;
  broken.name = "Broken";
  broken.readable = false;
  UseCatalogue({office, broken});

  TrpPrinter& p = EnginePrinter();
  EXPECT_EQ(p.PrinterNames, (QStringList{"Office", "Broken", "虚拟打印机"}));
  EXPECT_EQ(p.SelectedIndex, 0);
  EXPECT_EQ(p.PaperTitles, (QStringList{"A4", "Letter"}));
  EXPECT_EQ(p.BinTitles, (QStringList{"缺省", "Upper", "Lower"}));
  EXPECT_EQ(p.BinCodes, (QList<int>{-1, 1, 2}));
  EXPECT_EQ(p.PaperSizeIndex(1), 1);

  p.SetPaper(9, 0, true, 0, 2, 0);
  TrpPageGeometry g;
  p.FillPageGeometry(g);
  EXPECT_EQ(g.DevPageWidth, 4961);
  EXPECT_EQ(g.DevOffsetX, 100);
  EXPECT_EQ(g.DesignPageWidth, 758);
  EXPECT_EQ(g.DesignOffsetX, 15);
  EXPECT_EQ(g.DesignPrintWidth, 758 - 31);
  EXPECT_EQ(p.SourceBin, 2);

  // A printer whose settings cannot be read falls back to the virtual printer.
  p.SelectPrinter(1);
  EXPECT_EQ(p.SelectedIndex, p.VirtualIndex);
  EXPECT_EQ(p.PaperCount, 67);
}

// A template prints on the printer it names where this machine has it, else (no name, the
// virtual printer, another desk's printer, or "use the default") on the system's default printer,
// which heads the list; the virtual printer is left only to a machine without printers. One
// report's choice never carries over to the next.
TEST_F(ReportTest, TemplatesPrintOnTheirPrinterOrElseOnTheDefaultOne) {
  const auto printer = [](const QString& name) {
    FixedPrinter p;
    p.name = name;
    p.papers = {{9, "A4", 2100, 2970}};
    p.current = {9, 2100, 2970};
    return p;
  };
  UseCatalogue({printer("Annex"), printer("Desk"), printer("Labels")}, 1);
  TrpPrinter& p = EnginePrinter();
  EXPECT_EQ(p.PrinterNames, (QStringList{"Desk", "Annex", "Labels", "虚拟打印机"}));
  EXPECT_EQ(p.SelectedName(), "Desk");
  struct Case {
    QString named;
    bool useDefault;
    QString printsOn;
  } cases[] = {{"Labels", false, "Labels"},   {"虚拟打印机", false, "Desk"}, {"", false, "Desk"},
               {"Labels", false, "Labels"},   {"Elsewhere", false, "Desk"}, {"Labels", true, "Desk"}};
  for (const Case& c : cases) {
    TrpReport r;
    r.UseDefaultPrinter = c.useDefault;
    r.SelectPrinterByName(c.named);
    EXPECT_EQ(p.SelectedName(), c.printsOn) << c.named.toStdString();
    EXPECT_EQ(r.PrinterName, c.named);  // the template keeps what it names
  }

  // The virtual printer picked for a report in the print dialog stays for its rebuild.
  TrpReport picked;
  picked.SelectPrinterByName("Labels");
  ASSERT_TRUE(picked.ChangePrinter(p.SelectedIndex, p.VirtualIndex));
  picked.SelectPrinterByName(picked.PrinterName);
  EXPECT_TRUE(p.IsVirtual());

  UseCatalogue({});
  TrpReport r;
  r.SelectPrinterByName("Desk");
  EXPECT_TRUE(EnginePrinter().IsVirtual());
}

TEST_F(ReportTest, NewPagesTakeTheDefaultPaper) {
  TrpPages pages(nullptr);
  TrpPage& page = *pages.PageAt(pages.Add());
  EXPECT_EQ(page.PaperSize, 9);
  EXPECT_EQ(page.PaperWidth, 2100);
  EXPECT_EQ(page.PaperBin, 0xFFFF);
  EXPECT_EQ(page.GetProperty("Width").toInt(), 756);
  EXPECT_EQ(page.PrintAreaLeft(), 18);
  EXPECT_EQ(page.PrintAreaRight(), 18 + 722);
  page.Margins[2] = 40;
  EXPECT_EQ(page.PrintAreaRight(), 758 - 40);
  page.SetProperty("StretchToPrintable", true);
  EXPECT_EQ(page.PrintAreaRight(), 758);
  page.SetProperty("Width", 378);
  EXPECT_EQ(page.PaperWidth, 1050);
}
