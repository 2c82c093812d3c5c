#pragma once
// The small buttons at the right edge of the data-aware edits and of the grid's in-place editor:
// their settings (TEditButtonGx), the control that shows one inside its host
// (TEditButtonControlGx, with auto-repeat while held) and the painted faces, cached per size
// and state.
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/Control.h"

class QPainter;

namespace platform::ui {
class TPopupMenu;
}

namespace grid {

using platform::ui::TObject;

enum TEditButtonStyleGx { ebsDropDownGx, ebsEllipsisGx, ebsGlyphGx, ebsUpDownGx, ebsPlusGx, ebsMinusGx };
enum TButtonFaceKindGx { bfkDropDown, bfkEllipsis, bfkUpDown, bfkCheckBox, bfkPlus, bfkMinus };
// None for ebsGlyphGx (its glyph is painted instead).
std::optional<TButtonFaceKindGx> FaceKindOfStyle(TEditButtonStyleGx style);

// Shortcuts as a virtual key with shift bits.
enum : int { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };
int ShortCutOf(int key, platform::ui::TShiftState shift);
inline constexpr int kAltDown = scAlt | 0x28;  // 32808

using TButtonClickEventGx = std::function<void(TObject* Sender, bool& Handled)>;
using TButtonDownEventGx =
    std::function<void(TObject* Sender, bool TopButton, bool& AutoRepeat, bool& Handled)>;

class TEditButtonGx {
 public:
  TEditButtonGx() = default;
  virtual ~TEditButtonGx() = default;
  TEditButtonGx(const TEditButtonGx&) = delete;
  TEditButtonGx& operator=(const TEditButtonGx&) = delete;

  platform::ui::TPopupMenu* DropdownMenu = nullptr;
  QPixmap Glyph() const { return glyph_; }
  void SetGlyph(const QPixmap& glyph);
  QString Hint() const { return hint_; }
  void SetHint(const QString& hint);
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int n);
  int ShortCut = 0;
  TEditButtonStyleGx Style() const { return style_; }
  void SetStyle(TEditButtonStyleGx style);
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  int Width() const { return width_; }
  void SetWidth(int width);
  TButtonClickEventGx OnClick;
  TButtonDownEventGx OnDown;

  void Assign(const TEditButtonGx& other);
  // A control for this button inside its host (10 x 17, visible, opaque); the host copies
  // the settings into it and lays it out.
  static class TEditButtonControlGx* CreateButtonControl(QWidget* host);
  // Tells the host (set by it) that a setting changed.
  std::function<void(TEditButtonGx*)> OnChanged;
  void Changed();

 protected:
  bool visible_ = false;

 private:
  QPixmap glyph_;
  QString hint_;
  int numGlyphs_ = 1;
  TEditButtonStyleGx style_ = ebsDropDownGx;
  int width_ = 0;
};

// The built-in drop-down button of an editor: visible, Alt+Down.
class TVisibleEditButtonGx : public TEditButtonGx {
 public:
  TVisibleEditButtonGx() {
    visible_ = true;
    ShortCut = kAltDown;
  }
};

// The additional buttons of an editor.
class TEditButtonsGx {
 public:
  int Count() const { return int(items_.size()); }
  TVisibleEditButtonGx* ButtonAt(int index) const { return items_.at(index).get(); }
  TVisibleEditButtonGx* Add();
  void Delete(int index);
  void Clear();
  // Copies the other's buttons, each with its settings and events.
  void Assign(const TEditButtonsGx& other);
  std::function<void(TEditButtonGx*)> OnChanged;

 private:
  std::vector<std::unique_ptr<TVisibleEditButtonGx>> items_;
};

// One button inside its host; takes no focus. Held, an up-down button repeats its OnDown after
// 400 ms and then every 100 ms; other styles repeat only when OnDown asks for it.
class TEditButtonControlGx : public platform::ui::TCustomControl {
  Q_OBJECT
 public:
  explicit TEditButtonControlGx(QWidget* parent);

  bool Active() const { return active_; }
  void SetActive(bool on);
  TEditButtonStyleGx Style() const { return style_; }
  void SetStyle(TEditButtonStyleGx style);
  bool Flat() const { return flat_; }
  void SetFlat(bool on);
  QPixmap Glyph() const { return glyph_; }
  void SetGlyph(const QPixmap& glyph);
  // 0 none, 1 whole button or upper half, 2 lower half.
  int PressedPart() const { return pressedPart_; }
  bool IsDown() const { return down_; }
  void KeepPressed(bool on);
  void RaiseOnDown(bool topButton, bool& autoRepeat);
  const QTimer* RepeatTimer() const { return timer_; }

  TButtonDownEventGx OnDown;
  std::function<void(TEditButtonControlGx*)> OnButtonClick;
  std::function<void(TEditButtonControlGx*, int x, int y)> OnButtonMouseMove;
  std::function<void(TEditButtonControlGx*, int x, int y)> OnButtonMouseUp;

 protected:
  void paintEvent(QPaintEvent*) override;
  // What a glyph-style button shows inside its frame.
  virtual void PaintGlyphContent(QPainter& p, const QRect& inner);
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void UpdatePressedPart(int y);
  void TimerTick();
  bool active_ = false;
  bool flat_ = false;
  TEditButtonStyleGx style_ = ebsDropDownGx;
  QPixmap glyph_;
  int pressedPart_ = 0;
  bool down_ = false;
  bool kept_ = false;
  QTimer* timer_ = nullptr;
};

// The stand-alone form of the button, outside an edit (the calculator's keys): a glyph-style
// key shows its caption right of its glyph in the control's ButtonText colour; a click runs
// OnClick.
class TSpeedButtonGx : public TEditButtonControlGx {
  Q_OBJECT
 public:
  using TEditButtonControlGx::TEditButtonControlGx;
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);

 protected:
  void PaintGlyphContent(QPainter& p, const QRect& inner) override;

 private:
  QString caption_;
};

// The painted faces, one per size and state, kept for the whole run.
class TButtonsBitmapCache {
 public:
  struct TButtonBitmapInfoBitmapGx {
    int width, height;
    TButtonFaceKindGx kind;
    bool flat, pressed, active, enabled, lower;
    int check;
    bool operator==(const TButtonBitmapInfoBitmapGx&) const = default;
  };
  static TButtonsBitmapCache& Instance();
  // The face for a key, painted on first use.
  QPixmap Face(const TButtonBitmapInfoBitmapGx& key);
  void Clear();
  int Count() const;

 private:
  TButtonsBitmapCache();
  ~TButtonsBitmapCache();
  struct Entries;
  std::unique_ptr<Entries> entries_;
};

// checkState: 0 unchecked, 1 checked, 2 grayed.
void DrawEditButtonFace(QPainter& p, const QRect& rect, const QColor& parentColor, int checkState,
                        bool enabled, bool active, bool flat, int pressedPart, TButtonFaceKindGx faceKind);
void FlushButtonFaceCache();
int ButtonFaceCacheSize();
int DefaultFlatButtonWidth();
// The width of a flat host's buttons, measured once at start.
int FlatButtonWidth();
// The size of the style's check box.
QSize MeasureCheckBox();
int EditButtonHeightForWidth(int width, bool flat);
int CheckBoxWidth();
int CheckBoxHeight();
// alignment 0 left, 1 right, 2 centre; layout 0 top, 1 centre, 2 bottom.
QRect PlaceCheckBoxInRect(const QRect& rect, int alignment, int layout);
// Draws image `index` of a list centred in rect, clipped to it; selected images are tinted
// with the highlight colour.
void DrawImageCentered(QPainter& p, const QRect& rect, const std::vector<QPixmap>& images, int index, bool selected);
// One element of tree lines centred in a cell, sizes scaled (1 on the screen). Kinds 0-5 a node
// box (0-2 minus, 3-5 plus; 0, 1, 3, 4 joined upwards, 0, 2, 3, 5 downwards) with a line to the
// right; 6 a full line and the right line, 7 the upper half and the right line, 8 the right line
// and the lower half, 9 a full vertical line. phase: the parity the dots start on.
void DrawTreeElement(QPainter& p, const QRect& rect, int kind, double scaleX, double scaleY, bool phase);
// One-pixel dots two pixels apart; dots of neighbouring cells join into one pattern.
void DrawDottedLine(QPainter& p, const QPoint& start, int length, bool phase, bool vertical);
// Whether a second click counts with the first as a double click.
bool CountsAsDoubleClick(const QPoint& first, const QPoint& second, qint64 elapsedMs);
// A colour for image drawing: none (invalid) and the default colour map to their markers.
inline constexpr QRgb kNoColour = 0xFFFFFFFFu;
inline constexpr QRgb kDefaultColour = 0xFF000000u;
QRgb ColorToRGBOrSpecial(const QColor& colour, bool isDefault = false);

}  // namespace grid
