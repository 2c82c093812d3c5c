/*
 * Decides the highlight colours of grid cells and manages the style objects grids share, with some
 * painting and measuring helpers. The two highlight methods take the cell's background and either
 * replace it with a fixed or palette colour or blend it, which needs more than 256 screen colours.
 * A style lists its attached grids, repaints them when the application palette changes and lets go
 * of them in its destructor. DefaultGridStyle makes the common instance on demand and removes it
 * with the application.
 */
#include "grid/GridStyleGx.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <cmath>
#include <memory>

#include "grid/DBGridGx.h"
#include "grid/EditButtonsGx.h"
#include "platform/ui/Guard.h"

namespace grid {
namespace {

// Rounds num/den to the nearest integer, ties to even.
int RoundHalfEven(long long num, long long den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  long long q = num / den;
  long long r = num % den;
  // Division truncates towards zero, so a negative remainder is shifted to make q the floor: -7 /
  // 2 becomes q = -4, r = 1, and the tie keeps the even -4.
  if (r < 0) {
    r += den;
    --q;
  }
  if (2 * r > den || (2 * r == den && (q % 2 != 0))) ++q;
  return static_cast<int>(q);
}

int BlendChannel(int c, int g, bool darken) {
  // m = (c+g)/2, then 60% towards 225, then (with darkening) a quarter away from 122; exact
  // integer arithmetic keeps the halves exact.
  const long long a = c + g;
  // For c = 1 and g = 0 the darkened value is 554 / 4 = 138.5, which rounds to the even 138. For
  // 255 and 215 it is 1023 / 4 = 255.75, which rounds to 256 and needs the clamp.
  const int m = darken ? RoundHalfEven(a + 553, 4) : RoundHalfEven(a + 675, 5);
  return std::clamp(m, 0, 255);
}

TDBGridGxStyle* defaultStyle = nullptr;
bool styleShutDown = false;

}  // namespace

QColor BlendColour(const QColor& colour, const QColor& glass, bool darken) {
  return QColor(BlendChannel(colour.red(), glass.red(), darken), BlendChannel(colour.green(), glass.green(), darken),
                BlendChannel(colour.blue(), glass.blue(), darken));
}

// Adds c / factor to each channel, capped at 255: with factor 2, 100 becomes 150 and 200 becomes
// 255. A larger positive factor brightens less, and black stays black.
QColor BrightenColor(const QColor& colour, double factor) {
  auto channel = [factor](int c) { return std::min(255, c + static_cast<int>(std::lround(c / factor))); };
  return QColor(channel(colour.red()), channel(colour.green()), channel(colour.blue()));
}

// Returns null before the application object exists and after its cleanup has run, so callers must
// allow for that.
TDBGridGxStyle* DefaultGridStyle() {
  if (!defaultStyle && !styleShutDown && QCoreApplication::instance()) {
    defaultStyle = new TDBGridGxStyle();
    qAddPostRoutine([] {
      // Set before the delete, so that nothing run by the destructor can create a new default
      // style.
      styleShutDown = true;
      delete defaultStyle;
    });
  }
  return defaultStyle;
}

namespace {

// Hears the palette change of the whole application, as a colour window hears the system's.
class ColourListener : public QObject {
 public:
  explicit ColourListener(TDBGridGxStyle* style) : style_(style) {
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A filter on the application also sees events sent to other objects, so the receiver is
    // checked as well as the type.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
      platform::ui::Guard([&] { style_->SystemColoursChanged(); });
    }
    return false;
  }

 private:
  TDBGridGxStyle* style_;
};

}  // namespace

TDBGridGxStyle::TDBGridGxStyle() : colourWindow_(new ColourListener(this)) { SystemColoursChanged(); }

void RaiseGridError(const char* message) { throw EInvalidGridOperation(message); }

bool TDBGridGxStyle::CanBlend() const { return ScreenColours() < 0 || ScreenColours() > 256; }

void InvalidateGridRow(TCustomDBGridGx* grid, int row) {
  if (grid) grid->InvalidateRow(row);
}

// size counts device pixels. An empty size gives a null image without an error, while a null image
// for any other size throws. The pixels start undefined, so the caller has to paint them all.
QImage MakePaintBuffer(const QSize& size, qreal pixelRatio) {
  QImage buffer(size, QImage::Format_ARGB32_Premultiplied);
  if (buffer.isNull() && !size.isEmpty()) throw EOutOfResources("无法创建表格的绘图缓冲区：内存不足");
  buffer.setDevicePixelRatio(pixelRatio);
  return buffer;
}

void EatPendingMessage(QObject* receiver, int type) {
  if (receiver) QCoreApplication::removePostedEvents(receiver, type);
}

TDBGridGxStyle::~TDBGridGxStyle() {
  // The listener goes first, so no palette change can reach a style that is being destroyed.
  delete ColourWindow();
  const bool isDefault = defaultStyle == this;
  if (isDefault) defaultStyle = nullptr;
  // The loop uses a copy because grids_ is emptied beforehand. Each grid's style_ is cleared
  // before AttachStyle, so it no longer points here; grids of the default style are left without
  // one.
  const std::vector<TCustomDBGridGx*> grids = grids_;
  grids_.clear();
  for (TCustomDBGridGx* grid : grids) {
    grid->style_ = nullptr;
    if (!isDefault) grid->AttachStyle(nullptr);
  }
}

void TDBGridGxStyle::AttachGrid(TCustomDBGridGx* grid) {
  if (!HasGrid(grid)) grids_.push_back(grid);
}

bool TDBGridGxStyle::HasGrid(const TCustomDBGridGx* grid) const {
  const auto& grids = AttachedGrids();
  return std::find(grids.begin(), grids.end(), grid) != grids.end();
}

void TDBGridGxStyle::DetachGrid(TCustomDBGridGx* grid) { std::erase(grids_, grid); }

void TDBGridGxStyle::SystemColoursChanged() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int depth = screen ? screen->depth() : 32;
  // -1 stands for more colours than are worth counting. A depth of 8 gives 256, which CanBlend
  // still refuses.
  screenColours_ = depth > 8 ? -1 : (1 << depth);
  // Button faces were painted in the old colours.
  FlushButtonFaceCache();
  for (TCustomDBGridGx* grid : AttachedGrids()) grid->viewport()->update();
}

// Returns whether the cell is highlighted, and changes background and font only then. background
// must come in with the cell's normal colour, because blending starts from it.
bool TDBGridGxStyle::DataCellHighlight(TCustomDBGridGx& grid, int gridCol, CellFont& font, QColor& background,
                                       bool marked, TGridDrawState state, int dataCol, int dataRow) {
  const TDBGridOptions options = grid.Options();
  const bool hasFocus = grid.SelectionHasFocus();
  bool focusHighlight = hasFocus && (grid.OptionsGx() & dghHighlightFocus);
  const bool currentRow = grid.DataLink()->Active() && dataRow == grid.CurrentDataRow();
  const bool currentCol = dataCol == grid.SelectedColumnIndex();
  // Marks the other cells of the current row and forces focusHighlight, so they show even when the
  // grid has no focus.
  if ((grid.OptionsGx() & dghRowHighlight) && currentRow && !currentCol) {
    focusHighlight = true;
    marked = true;
  }
  bool highlighted = (marked || (currentRow && (options & dgRowSelect))) &&
                     ((options & dgAlwaysShowSelection) || focusHighlight);
  // While updates are locked, only a grid with dgRowSelect keeps its highlight.
  if (grid.UpdateLock() > 0 && !(options & dgRowSelect)) highlighted = false;
  if (!highlighted) return false;
  const QPalette& pal = grid.palette();
  const bool current = currentRow && (currentCol || (options & dgRowSelect));
  if (!hasFocus) {
    if (current && (focusHighlight || (options & dgAlwaysShowSelection))) {
      background = pal.color(QPalette::Dark);
      font.color = pal.color(QPalette::HighlightedText);
    } else {
      background = CanBlend() ? BlendColour(background, pal.color(QPalette::Dark), false) : pal.color(QPalette::Button);
    }
    return true;
  }
  // The current cell gets the solid colour and so stands out from blended ones. Blending leaves
  // the font colour as it was.
  if (BlendSelection && CanBlend() && !current) {
    background = BlendColour(background, pal.color(QPalette::Highlight), true);
  } else {
    background = pal.color(QPalette::Highlight);
    font.color = pal.color(QPalette::HighlightedText);
  }
  return true;
}

bool TDBGridGxStyle::FixedCellHighlight(TCustomDBGridGx& grid, int gridCol, int gridRow, CellFont& font,
                                        QColor& background, bool highlighted, TGridDrawState state) {
  if (!highlighted) return false;
  const bool indicator = gridCol < grid.IndicatorOffset();
  const bool titleOfColumn = !indicator && gridRow < grid.TopDataOffset();
  // Indicator and title cells get the same colours whatever the palette or focus.
  if (indicator || titleOfColumn) {
    background = QColor(64, 64, 64);
    font.color = Qt::white;
    return true;
  }
  const QPalette& pal = grid.palette();
  if (grid.SelectionHasFocus()) {
    if (BlendSelection && CanBlend()) {
      background = BlendColour(background, pal.color(QPalette::Highlight), true);
    } else {
      background = pal.color(QPalette::Highlight);
      font.color = pal.color(QPalette::HighlightedText);
    }
  } else {
    background = CanBlend() ? BlendColour(background, pal.color(QPalette::Dark), false) : pal.color(QPalette::Button);
  }
  return true;
}

// Keeps the top left corner and swaps the sides: 20 by 80 becomes 80 by 20.
QRect TurnRectUpright(const QRect& r) { return QRect(r.left(), r.top(), r.height(), r.width()); }

// Returns true when the text does not fit, with its measured size in height and width. A rect 100
// wide with rightIndent 3 leaves 95, so a text 96 wide is too long; a rect 18 high with
// lineSpacing 1 admits a text height of up to 18.
bool MeasureHintText(const QFontMetrics& fm, int rightIndent, int& height, int& width, bool wordWrap,
                     const QRect& rect, const QString& text, int lineSpacing) {
  const int boxWidth = std::max(1, rect.width() - rightIndent - 2);
  const int flags = wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
  const QRect measured = fm.boundingRect(QRect(0, 0, boxWidth, 0), flags | Qt::AlignLeft | Qt::AlignTop, text);
  height = measured.height();
  width = wordWrap ? measured.width() : fm.horizontalAdvance(text);
  return width > boxWidth || height > rect.height() - lineSpacing + 1;
}

}  // namespace grid
