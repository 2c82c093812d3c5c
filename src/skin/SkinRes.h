#pragma once
// Skin pieces prepared once per loaded skin: the scroll bar's arrow frames and thumb pieces
// (vertical and turned for horizontal bars) and the progress bar's four pieces.
#include <QImage>
#include <array>

namespace skin {

class TskSkinReader;

// The base of the prepared pieces: rebuilt from the engine's skin after every load.
class TskSkinRes {
 public:
  virtual ~TskSkinRes() = default;
  // Takes the engine's skin data and rebuilds the prepared pieces from it.
  void SetReader(const TskSkinReader* reader);
  virtual void Reload() {}

 protected:
  const TskSkinReader* reader_ = nullptr;
};

class TskSkinScrollBtnRes : public TskSkinRes {
 public:
  void Reload() override;
  // n 1..6: 1-3 the up button's frames, 4-6 the down button's; null image when absent.
  const QImage& VertArrowBitmap(int n) const { return VertArrows[n - 1]; }
  const QImage& HorzArrowBitmap(int n) const { return HorzArrows[n - 1]; }
  // n 1..5: top cap, upper stretch, grip, lower stretch, bottom cap.
  const QImage& VertThumbBitmap(int n) const { return VertPieces[n - 1]; }
  const QImage& HorzThumbBitmap(int n) const { return HorzPieces[n - 1]; }
  bool UsesWholeScrollBar() const { return usesWhole; }
  const QImage& WholeScrollBar() const { return wholeBar; }
  const QImage& WholeScrollBarTurned() const { return wholeTurned; }

 private:
  std::array<QImage, 6> VertArrows, HorzArrows;
  std::array<QImage, 5> VertPieces, HorzPieces;
  QImage wholeBar, wholeTurned;
  bool usesWhole = false;
};

class TskSkinProgressBarRes : public TskSkinRes {
 public:
  void Reload() override;
  const QImage& HorzBitmap(int n) const { return HorzBitmaps[n - 1]; }
  const QImage& VertBitmap(int n) const { return VertBitmaps[n - 1]; }
  int FirstCapWidth() const { return firstCap_; }
  int LastCapWidth() const { return lastCap_; }

 private:
  std::array<QImage, 4> HorzBitmaps, VertBitmaps;
  int firstCap_ = 0, lastCap_ = 0;
};

}  // namespace skin
