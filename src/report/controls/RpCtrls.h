#pragma once
// Unit RP_Ctrls: the report engine's own tool button (glyph button with up, disabled, pressed,
// stays-down and grayed inactive looks, flat style, radio groups) and the combo edit (an edit
// with a small glyph button at its right end), with the process-wide cache of glyph images.
#include <QImage>
#include <QPixmap>
#include <map>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Controls.h"

namespace report {

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
using TNumGlyphs = int;  // 1 to 4

// The five looks of a button, in the order of its state byte.
enum TButtonState { bsUp = 0, bsDisabled = 1, bsDown = 2, bsExclusive = 3, bsInactive = 4 };

// An image list of one glyph size: a new image takes the first free slot.
class TGlyphList {
 public:
  explicit TGlyphList(QSize size) : size_(size) {}
  QSize Size() const { return size_; }
  int Add(const QPixmap& image);
  void Delete(int index);
  const QPixmap& Image(int index) const { return images_[static_cast<size_t>(index)]; }
  int Count() const { return count_; }

 private:
  QSize size_;
  std::vector<QPixmap> images_;
  std::vector<bool> used_;
  int count_ = 0;
};

// One list per glyph size for the whole process; made on demand, freed with the last glyph.
class TGlyphCache {
 public:
  TGlyphList* GetList(QSize size);
  // Frees the list once it holds no image.
  void ReturnList(TGlyphList* list);
  bool Empty() const { return lists_.empty(); }
  static TGlyphCache* Instance();
  static void Release();  // frees the cache when no glyph object is left

 private:
  std::map<std::pair<int, int>, std::unique_ptr<TGlyphList>> lists_;
};

// A button's glyph: the bitmap, its sub-images and the cached image of each state.
class TButtonGlyph {
 public:
  TButtonGlyph();
  ~TButtonGlyph();
  TButtonGlyph(const TButtonGlyph&) = delete;
  TButtonGlyph& operator=(const TButtonGlyph&) = delete;

  const QImage& Glyph() const { return glyph_; }
  void SetGlyph(const QImage& bitmap);
  int NumGlyphs() const { return numGlyphs_; }
  void SetNumGlyphs(int n);
  QRgb TransparentColor() const { return transparent_; }
  // The image of a state, made once and cached; a null pixmap without a bitmap.
  QPixmap CreateStateImage(int state);
  // Glyph size (one sub-image); 0 x 0 without a bitmap.
  QSize GlyphSize() const;
  // Glyph and caption positions inside `client` (Part of the button's layout rules).
  void CalcLayout(const QRect& client, const QSize& textSize, TButtonLayout layout, int margin, int spacing,
                  QPoint* glyphPos, QRect* textRect) const;
  void DrawGlyph(QPainter& p, QPoint at, int state);
  void DrawCaption(QPainter& p, const QRect& r, const QString& caption, int state) const;
  // Releases the cached images (the bitmap changed).
  void Invalidate();
  // (77 R + 150 G + 29 B) >> 8 on all three channels.
  static QRgb GrayColor(QRgb c);

 private:
  QImage glyph_;
  int numGlyphs_ = 1;
  QRgb transparent_ = qRgb(0x80, 0x80, 0x00);  // 0x008080 as the source platform writes colours
  // A glyph drawn on a see-through ground (its corner pixel see-through) keeps its own alpha:
  // its soft edges are not keyed against a colour.
  bool alphaKeyed_ = false;
  int indexes_[5] = {-1, -1, -1, -1, -1};
  TGlyphList* list_ = nullptr;
};

class TrpSpeedButton : public platform::ui::TCustomControl {
  Q_OBJECT
 public:
  explicit TrpSpeedButton(QWidget* parent = nullptr);
  ~TrpSpeedButton() override;

  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool on);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index);
  bool Down() const { return down_; }
  void SetDown(bool on);
  bool Flat() const { return flat_; }
  void SetFlat(bool on);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  const QImage& Glyph() const { return glyph_.Glyph(); }
  void SetGlyph(const QImage& bitmap);
  bool GrayedInactive() const { return grayedInactive_; }
  void SetGrayedInactive(bool on);
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout layout);
  int Margin() const { return margin_; }
  void SetMargin(int margin);  // values below -1 are refused
  TNumGlyphs NumGlyphs() const { return glyph_.NumGlyphs(); }
  void SetNumGlyphs(TNumGlyphs n);
  int Spacing() const { return spacing_; }
  void SetSpacing(int spacing);
  // With ParentShowHint the hint shows as the holding control's ShowHint says, else as the
  // button's own.
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool on) { parentShowHint_ = on; }
  bool HintShown() const;

  // The state byte (TButtonState) and the look last painted.
  int State() const { return state_; }
  int PaintedState() const { return paintedState_; }
  bool MouseInControl() const { return mouseInControl_; }
  // The up (enabled) or disabled image drawn at (x, y) on another canvas, on the face colour.
  void PaintGlyph(QPainter& canvas, int x, bool enabled, int y);
  TButtonGlyph& ButtonGlyph() { return glyph_; }
  // The live buttons of the process (the shared bitmaps live while there is one).
  static int LiveButtons();

  platform::ui::TNotifyEvent OnMouseEnter, OnMouseLeave;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Another button of the parent went down in `group` (or changed its group settings).
  void ButtonPressed(int group, TrpSpeedButton* sender);
  void Broadcast();
  void UpdateMouseOver();
  void PaintOn(QPainter& p, const QRect& client);

  TButtonGlyph glyph_;
  QString caption_;
  int shortcut_ = 0;
  int state_ = bsUp;
  int paintedState_ = bsUp;
  int groupIndex_ = 0;
  int margin_ = -1;
  int spacing_ = 4;
  TButtonLayout layout_ = blGlyphLeft;
  bool allowAllUp_ = false;
  bool down_ = false;
  bool flat_ = false;
  bool grayedInactive_ = true;
  bool parentShowHint_ = true;
  bool dragging_ = false;
  bool mouseInControl_ = false;
};

// A one-line edit with a glyph button at its right end, for values typed or picked in a dialog.
class TrpComboEdit : public platform::ui::TComboBox {
  Q_OBJECT
 public:
  explicit TrpComboEdit(QWidget* parent = nullptr);

  const QImage& Glyph() const { return button_->Glyph(); }
  void SetGlyph(const QImage& glyph) { button_->SetGlyph(glyph); }
  bool ButtonEnabled() const;
  void SetButtonEnabled(bool on);
  QString ButtonHint() const;
  void SetButtonHint(const QString& hint);
  TrpSpeedButton* Button() const { return button_; }
  platform::ui::TPanel* ButtonPanel() const { return panel_; }

  // Focuses the edit, then OnButtonClick.
  void ButtonClick();
  platform::ui::TNotifyEvent OnButtonClick;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The inner edit: Width - Height - 4 wide, the item height high.
  void SizeEdit();
  void PlaceButton();
  platform::ui::TPanel* panel_;
  TrpSpeedButton* button_;
};

}  // namespace report
