// Writes the shipped label and card templates. Every label is one cell of a data band with
// band columns over the data source "rpDBDataSet1", so a sheet of A4 holds a grid of labels;
// "图书馆名称" is the library name the printing windows supply.
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include "report/Printer.h"
#include "report/TemplateBuilder.h"
#include "report/barcode/BarCodeView.h"

using namespace report;

namespace {

// Design pixels of a length in millimetres (the engine's design resolution, not the screen's).
constexpr int Pixels(double mm) { return int(mm / 25.4 * kDesignDpi + 0.5); }

// The A4 sheet, and the margin kept on every side: printers leave 3 to 5 mm unprinted at the
// edges, so the cut lines stay well inside that on any of them.
const int kPageWidth = Pixels(210);
const int kMargin = Pixels(10);

struct Sheet {
  TrpReport report;
  TemplateBuilder builder{report};
  TrpPage* page = nullptr;
  int bandTop = kMargin;
  int left = kMargin;  // the grid's left edge: it is centred across the sheet
  int cellWidth = 0;
};

// An A4 page with one data band of `columns` cells of `height` pixels.
void StartSheet(Sheet& s, int columns, int height) {
  s.page = &s.builder.AddPage(9);
  const int gap = 8;
  s.cellWidth = (kPageWidth - 2 * kMargin - (columns - 1) * gap) / columns;
  const int grid = columns * s.cellWidth + (columns - 1) * gap;
  s.left = (kPageWidth - grid) / 2;
  s.page->Margins[0] = s.left;
  s.page->Margins[1] = s.page->Margins[3] = kMargin;
  s.page->Margins[2] = kPageWidth - s.left - grid;
  TrpBandView& band = s.builder.AddBand(*s.page, MasterData, s.bandTop, height, "rpDBDataSet1");
  band.Columns = columns;
  band.ColumnWidth = s.cellWidth;
  band.ColumnGap = gap;
}

// A text line inside the first cell; x and y relative to the cell.
TrpMemoView& Text(Sheet& s, int x, int y, int w, int h, const QString& text, int points,
                  bool bold = false, int align = rptaCenter) {
  TrpMemoView& m = s.builder.AddMemo(*s.page, QRect(s.left + x, s.bandTop + y, w, h), {text});
  // The CJK face the installation ships, so Latin and Chinese glyphs come from one font.
  m.Font.name = QStringLiteral("Noto Sans CJK SC");
  m.Font.size = points;
  m.Font.style = bold ? 2 : 0;  // bold bit of the stored style
  m.Font.charset = 134;         // GB2312
  m.Alignment = align | rptaMiddle;
  m.Flags = 0;                  // one line, clipped: a long title must not spill into the next label
  return m;
}

// The cut line around a cell.
void Frame(Sheet& s, int height) {
  TrpMemoView& m = Text(s, 0, 0, s.cellWidth, height, QString(), 9);
  m.FrameTyp = rpftLeft | rpftTop | rpftRight | rpftBottom;
  m.FrameColor = 0xC0C0C0;
}

// A Code 39 barcode at one design pixel per module (0.26 mm, at least one device pixel at any
// print resolution) with its number in the bottom 14 pixels. The object is the room the bars
// get: the label printing centres them in it, leaving the quiet zones either side.
void Barcode(Sheet& s, int x, int y, int w, int barHeight, const QString& data) {
  auto& b = s.builder.Add<TrpBarCodeView>(*s.page, QRect(s.left + x, s.bandTop + y, w, barHeight + 14));
  b.Memo = {data};
  b.BarType = bcCode39;
  b.CalcCheckSum = false;
  b.ShowText = true;
}

// Barcode label: library name, the barcode of the number, and a caption line under it.
void BarcodeLabel(Sheet& s, const QString& number, const QString& caption) {
  const int h = 118;
  StartSheet(s, 3, h);
  Frame(s, h);
  Text(s, 4, 4, s.cellWidth - 8, 18, "[图书馆名称]", 9, true);
  Barcode(s, 4, 26, s.cellWidth - 8, 50, "[" + number + "]");
  Text(s, 4, 94, s.cellWidth - 8, 18, "[" + caption + "]", 9);
}

// Spine label: library name on top, then the given lines in large type.
void SpineLabel(Sheet& s, const QStringList& lines) {
  const int h = 30 + 30 * lines.size();
  StartSheet(s, 5, h);
  Frame(s, h);
  Text(s, 2, 4, s.cellWidth - 4, 18, "[图书馆名称]", 8);
  int y = 26;
  for (const QString& line : lines) {
    Text(s, 2, y, s.cellWidth - 4, 26, line, line.contains("书籍名称") ? 9 : 12, true);
    y += 30;
  }
}

// Spine label with the class and book numbers over a barcode of the accession number.
void SpineBarcodeLabel(Sheet& s) {
  const int h = 150;
  StartSheet(s, 4, h);
  Frame(s, h);
  Text(s, 2, 4, s.cellWidth - 4, 18, "[图书馆名称]", 8);
  Text(s, 2, 24, s.cellWidth - 4, 26, "[中图分类]", 12, true);
  Text(s, 2, 52, s.cellWidth - 4, 26, "[种次号]", 12, true);
  Barcode(s, 2, 82, s.cellWidth - 4, 48, "[书籍编号]");
}

// Spine label in two halves: the call number on the left, the accession number on the right.
void SpineSideLabel(Sheet& s) {
  const int h = 90;
  StartSheet(s, 3, h);
  Frame(s, h);
  const int half = s.cellWidth / 2;
  Text(s, 2, 4, s.cellWidth - 4, 18, "[图书馆名称]", 8);
  Text(s, 2, 26, half - 4, 28, "[中图分类]", 12, true);
  Text(s, 2, 56, half - 4, 28, "[种次号]", 12, true);
  Text(s, half + 2, 26, half - 4, 28, "书籍编号", 9);
  Text(s, half + 2, 56, half - 4, 28, "[书籍编号]", 11, true);
}

void ReaderCard(Sheet& s) {
  const int h = 220;
  StartSheet(s, 2, h);
  Frame(s, h);
  const int w = s.cellWidth;
  Text(s, 4, 6, w - 8, 26, "[图书馆名称]读者借阅证", 13, true);
  auto& photo = s.builder.AddPicture(*s.page, QRect(s.left + 12, s.bandTop + 40, 90, 112));
  photo.Name = QStringLiteral("Picture1");
  photo.Flags = pfStretched | pfKeepAspect | pfCenter;
  photo.FrameTyp = rpftLeft | rpftTop | rpftRight | rpftBottom;
  const QStringList rows = {"姓    名：[读者姓名]", "性    别：[读者性别]", "读者类型：[读者类型]",
                            "单位部门：[单位部门]", "有效期至：[IF(FIELDISNULL('截止日期') * 1, '长期有效', FORMATDATETIME('yyyy-mm-dd', [截止日期]))]"};
  int y = 40;
  for (const QString& row : rows) {
    Text(s, 112, y, w - 120, 22, row, 10, false, rptaLeft);
    y += 23;
  }
  Barcode(s, 12, 160, w - 24, 40, "[读者编号]");
}

void SelfDefinedLabel(Sheet& s) {
  const int h = 118;
  StartSheet(s, 3, h);
  Frame(s, h);
  Text(s, 4, 4, s.cellWidth - 8, 18, "[上方标题]", 9, true);
  Barcode(s, 4, 26, s.cellWidth - 8, 50, "[条形码]");
  Text(s, 4, 94, s.cellWidth - 8, 18, "[下方描述]", 9);
}

// The library's own spine scheme: the call number and the location, to be changed in the designer.
void OwnSpineLabel(Sheet& s) {
  SpineLabel(s, {"[索书号]", "[存放位置]"});
}

}  // namespace

int main(int argc, char** argv) {
  // No window is shown: the tool runs without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    QTextStream(stderr) << "usage: make_templates <folder>\n";
    return 2;
  }
  RegisterBarCodeView();
  const QDir out(QString::fromLocal8Bit(argv[1]));
  struct Item {
    const char* file;
    void (*make)(Sheet&);
  };
  const Item items[] = {
      {"bookCode.rpf", [](Sheet& s) { BarcodeLabel(s, "书籍编号", "书籍名称"); }},
      {"suoshuhao.rpf", [](Sheet& s) { SpineLabel(s, {"[中图分类]", "[种次号]"}); }},
      {"fenlei_bianhao.rpf", [](Sheet& s) { SpineLabel(s, {"[中图分类]", "[种次号]", "[书籍编号]"}); }},
      {"fenlei_bianhao_b.rpf", SpineBarcodeLabel},
      {"fenlei_bianhao_c.rpf", SpineSideLabel},
      {"fenlei_name.rpf", [](Sheet& s) { SpineLabel(s, {"[中图分类]", "[种次号]", "[书籍名称]"}); }},
      {"fenlei_zdy.rpf", OwnSpineLabel},
      {"qikanCode.rpf", [](Sheet& s) { BarcodeLabel(s, "期刊编号", "期刊名称"); }},
      {"yxCode.rpf", [](Sheet& s) { BarcodeLabel(s, "编号", "名称"); }},
      {"readercode.rpf", [](Sheet& s) { BarcodeLabel(s, "读者编号", "读者姓名"); }},
      {"reader.rpf", ReaderCard},
      {"zdy.rpf", SelfDefinedLabel},
  };
  for (const Item& item : items) {
    Sheet s;
    item.make(s);
    s.report.Info.Name = QString::fromLatin1(item.file);
    const QString path = out.filePath(QString::fromLatin1(item.file));
    if (!s.report.SaveTemplateFile(path)) {
      QTextStream(stderr) << "cannot write " << path << "\n";
      return 1;
    }
  }
  return 0;
}
