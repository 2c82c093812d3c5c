/*
 * Cuts the skin's scroll bar and progress bar bitmaps into ready pieces, so that painting only has
 * to stretch them. SetReader stores the reader and calls the virtual Reload, which empties the old
 * pieces before it looks for new ones. The vertical scroll bar and horizontal progress bar pieces
 * are cut first, and their counterparts are made by turning them.
 */
#include "skin/SkinRes.h"

#include "skin/SkinDraw.h"
#include "skin/SkinItems.h"
#include "skin/SkinReader.h"

namespace skin {

void TskSkinRes::SetReader(const TskSkinReader* reader) {
  // The reader is borrowed, not owned, and must outlive this object or be replaced by another
  // SetReader call.
  reader_ = reader;
  Reload();
}

void TskSkinScrollBtnRes::Reload() {
  VertArrows = {};
  HorzArrows = {};
  VertPieces = {};
  HorzPieces = {};
  wholeBar = wholeTurned = QImage();
  usesWhole = false;
  if (!reader_ || !reader_->Loaded()) return;
  const QColor t = reader_->GetQColor(SKIN2_TRANSCOLOR);
  const QColor s = reader_->GetQColor(SKIN2_SCROLLBARCOLOR);
  const QImage* up = reader_->GetBitmap(SKIN2_SCROLLBARUPBUTTON);
  const QImage* down = reader_->GetBitmap(SKIN2_SCROLLBARDOWNBUTTON);
  for (int k = 1; k <= 3; ++k) {
    VertArrows[k - 1] = ExtractBitmapFrame(up ? *up : QImage(), 3, k);
    VertArrows[k + 2] = ExtractBitmapFrame(down ? *down : QImage(), 3, k);
  }
  // A counter-clockwise turn moves the top to the left, so the up arrow becomes the left arrow and
  // the down arrow the right one.
  for (int i = 0; i < 6; ++i) HorzArrows[i] = RotateBitmapCounterClockwise(VertArrows[i]);
  const QImage* g = reader_->GetBitmap(SKIN2_SCROLLBAR);
  if (!g) return;
  const int h = g->height(), w = g->width();
  // One particular look is recognised by its colour, its height and a probe pixel; the size tests
  // come first so that pixel (1, 10) exists.
  if (s.rgb() == QColor(0xCB, 0xCB, 0xCB).rgb() && h == 33 && w > 1 &&
      (g->pixel(1, 10) & 0xFFFFFF) == (ColorFromSkin(0xB23901).rgb() & 0xFFFFFF)) {
    usesWhole = true;
    wholeBar = *g;
    wholeTurned = RotateBitmapCounterClockwise(*g);
  }
  // Without the two 3-pixel caps the height is split in three and the grip takes the remainder: 33
  // gives 9, 9 and 9, while 34 gives 9, 10 and 9.
  const int f = (h - 6) / 3;
  VertPieces[0] = g->copy(0, 0, w, 3);
  VertPieces[4] = g->copy(0, h - 3, w, 3);
  if (f > 0) {
    VertPieces[1] = g->copy(0, 4, w, f);
    VertPieces[2] = g->copy(0, f + 4, w, h - 2 * f - 6);
    VertPieces[3] = g->copy(0, h - 3 - f, w, f);
  } else {
    for (int i = 1; i <= 3; ++i) {
      VertPieces[i] = QImage(w, 1, QImage::Format_RGB32);
      VertPieces[i].fill(Qt::white);
    }
  }
  for (int i = 0; i < 5; ++i) HorzPieces[i] = RotateBitmapCounterClockwise(VertPieces[i]);
  if (t.isValid() && s.isValid()) {
    for (auto* set : {&VertArrows, &HorzArrows})
      for (QImage& image : *set) ReplaceBitmapColor(image, t, s);
    for (auto* set : {&VertPieces, &HorzPieces})
      for (QImage& image : *set) ReplaceBitmapColor(image, t, s);
  }
}

void TskSkinProgressBarRes::Reload() {
  HorzBitmaps = {};
  VertBitmaps = {};
  firstCap_ = lastCap_ = 0;
  if (!reader_ || !reader_->Loaded()) return;
  for (int n = 0; n < 4; ++n) {
    const QImage* b = reader_->GetBitmap(SKIN2_PROGRESSBAR1 + n);
    HorzBitmaps[n] = b ? *b : QImage();
    VertBitmaps[n] = RotateBitmapCounterClockwise(HorzBitmaps[n]);
  }
  // Widths come from the unturned pieces; after the turn the same number is the cap's height in a
  // vertical bar.
  firstCap_ = HorzBitmaps[0].width();
  lastCap_ = HorzBitmaps[3].width();
}

}  // namespace skin
