#include "skin/SkinRes.h"

#include "skin/SkinDraw.h"
#include "skin/SkinItems.h"
#include "skin/SkinReader.h"

namespace skin {

void TskSkinScrollBtnRes::Reload() {
  vertArrows_ = {};
  horzArrows_ = {};
  vertPieces_ = {};
  horzPieces_ = {};
  wholeBar_ = wholeTurned_ = QImage();
  whole_ = false;
  if (!reader_ || !reader_->Loaded()) return;
  const QColor t = reader_->GetQColor(SKIN2_TRANSCOLOR);
  const QColor s = reader_->GetQColor(SKIN2_SCROLLBARCOLOR);
  const QImage* up = reader_->GetBitmap(SKIN2_SCROLLBARUPBUTTON);
  const QImage* down = reader_->GetBitmap(SKIN2_SCROLLBARDOWNBUTTON);
  for (int k = 1; k <= 3; ++k) {
    vertArrows_[k - 1] = ExtractBitmapFrame(up ? *up : QImage(), 3, k);
    vertArrows_[k + 2] = ExtractBitmapFrame(down ? *down : QImage(), 3, k);
  }
  for (int i = 0; i < 6; ++i) horzArrows_[i] = RotateBitmapCounterClockwise(vertArrows_[i]);
  const QImage* g = reader_->GetBitmap(SKIN2_SCROLLBAR);
  if (!g) return;
  const int h = g->height(), w = g->width();
  if (s.rgb() == QColor(0xCB, 0xCB, 0xCB).rgb() && h == 33 && w > 1 &&
      (g->pixel(1, 10) & 0xFFFFFF) == (ColorFromSkin(0xB23901).rgb() & 0xFFFFFF)) {
    whole_ = true;
    wholeBar_ = *g;
    wholeTurned_ = RotateBitmapCounterClockwise(*g);
  }
  const int f = (h - 6) / 3;
  vertPieces_[0] = g->copy(0, 0, w, 3);
  vertPieces_[4] = g->copy(0, h - 3, w, 3);
  if (f > 0) {
    vertPieces_[1] = g->copy(0, 4, w, f);
    vertPieces_[2] = g->copy(0, f + 4, w, h - 2 * f - 6);
    vertPieces_[3] = g->copy(0, h - 3 - f, w, f);
  } else {
    for (int i = 1; i <= 3; ++i) {
      vertPieces_[i] = QImage(w, 1, QImage::Format_RGB32);
      vertPieces_[i].fill(Qt::white);
    }
  }
  for (int i = 0; i < 5; ++i) horzPieces_[i] = RotateBitmapCounterClockwise(vertPieces_[i]);
  if (t.isValid() && s.isValid()) {
    for (auto* set : {&vertArrows_, &horzArrows_})
      for (QImage& image : *set) ReplaceBitmapColor(image, t, s);
    for (auto* set : {&vertPieces_, &horzPieces_})
      for (QImage& image : *set) ReplaceBitmapColor(image, t, s);
  }
}

void TskSkinProgressBarRes::Reload() {
  horz_ = {};
  vert_ = {};
  firstCap_ = lastCap_ = 0;
  if (!reader_ || !reader_->Loaded()) return;
  for (int n = 0; n < 4; ++n) {
    const QImage* b = reader_->GetBitmap(SKIN2_PROGRESSBAR1 + n);
    horz_[n] = b ? *b : QImage();
    vert_[n] = RotateBitmapCounterClockwise(horz_[n]);
  }
  firstCap_ = horz_[0].width();
  lastCap_ = horz_[3].width();
}

}  // namespace skin
