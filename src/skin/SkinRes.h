#pragma once
// Skin pieces prepared once per loaded skin: the scroll bar's arrow frames and thumb pieces
// (vertical and turned for horizontal bars) and the progress bar's four pieces.
#include <QImage>
#include <array>

namespace skin {

class TskSkinReader;

class TskSkinScrollBtnRes {
 public:
  void SetReader(const TskSkinReader* reader) { reader_ = reader; Reload(); }
  void Reload();
  // n 1..6: 1-3 the up button's frames, 4-6 the down button's; null image when absent.
  const QImage& VertArrowBitmap(int n) const { return vertArrows_[n - 1]; }
  const QImage& HorzArrowBitmap(int n) const { return horzArrows_[n - 1]; }
  // n 1..5: top cap, upper stretch, grip, lower stretch, bottom cap.
  const QImage& VertThumbBitmap(int n) const { return vertPieces_[n - 1]; }
  const QImage& HorzThumbBitmap(int n) const { return horzPieces_[n - 1]; }
  bool UsesWholeScrollBar() const { return whole_; }
  const QImage& WholeScrollBar() const { return wholeBar_; }
  const QImage& WholeScrollBarTurned() const { return wholeTurned_; }

 private:
  const TskSkinReader* reader_ = nullptr;
  std::array<QImage, 6> vertArrows_, horzArrows_;
  std::array<QImage, 5> vertPieces_, horzPieces_;
  QImage wholeBar_, wholeTurned_;
  bool whole_ = false;
};

class TskSkinProgressBarRes {
 public:
  void SetReader(const TskSkinReader* reader) { reader_ = reader; Reload(); }
  void Reload();
  const QImage& HorzBitmap(int n) const { return horz_[n - 1]; }
  const QImage& VertBitmap(int n) const { return vert_[n - 1]; }
  int FirstCapWidth() const { return firstCap_; }
  int LastCapWidth() const { return lastCap_; }

 private:
  const TskSkinReader* reader_ = nullptr;
  std::array<QImage, 4> horz_, vert_;
  int firstCap_ = 0, lastCap_ = 0;
};

}  // namespace skin
