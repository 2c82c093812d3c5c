#pragma once
// Unit PictureContainer: pictures named in cell markup. THTMLPicture keeps a picture file's
// bytes and shows one frame of an animated GIF; TPictureContainer holds named pictures;
// THTMLPictureCache keeps the pictures loaded for "RES://" and "FILE://" sources.
#include <QImage>
#include <QThread>
#include <memory>
#include <stdexcept>
#include <vector>

#include "stringgrid/ProGraphic.h"

namespace stringgrid {

class THTMLPicture;
using TDownloadErrorEvent = std::function<void(THTMLPicture*, const QString& err)>;
using TDownloadCompleteEvent = std::function<void(THTMLPicture*)>;
using TDownloadCancelEvent = std::function<void(THTMLPicture*, bool& cancel)>;
using TDownloadProgressEvent = std::function<void(THTMLPicture*, unsigned size, unsigned totalSize)>;
using TPictureNotifyEvent = std::function<void(THTMLPicture*)>;

// A picture that could not be built from its bytes.
class EPictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TDownLoadThread;
class THTMLPicture : public TGraphic {
 public:
  THTMLPicture();
  ~THTMLPicture() override;
  void Assign(const TPersistent* source) override;
  void Draw(QPainter& canvas, const QRect& rect) const override;
  bool Empty() const override { return empty_; }
  int Width() const override { return image_.isNull() ? 0 : image_.width(); }
  int Height() const override { return image_.isNull() ? 0 : image_.height(); }
  void LoadFromFile(const QString& fileName) override;
  void LoadFromStream(QIODevice* stream) override;
  void SaveToStream(QIODevice* stream) const override;
  void ReadData(const QByteArray& bytes) override;
  QByteArray WriteData() const override { return data_; }
  // A resource of the program (":/name"); nothing happens when there is none.
  void LoadFromRCData(const QString& name);
  // "RES://name", "FILE://path"; any other location is never loaded.
  void LoadFromLocation(const QString& location);
  int Frame() const { return frame_; }
  void SetFrame(int frame);
  // -1 when the data is not GIF; counted once.
  int CountGifFrames() const;
  bool IsGifData() const;
  // The GIF's logical screen size when it has one, else the picture's.
  int DisplayWidth() const;
  int DisplayHeight() const;
  // The shown frame's place inside the GIF; empty when none.
  QRect FrameRect() const { return QRect(frameLeft_, frameTop_, frameWidth_, frameHeight_); }
  // The picture as drawn at its own size.
  const QImage& Image() const { return image_; }
  bool Stretch = false;
  QString Location() const { return location_; }
  QString PendingLocation() const { return pending_; }
  bool Asynch = true;
  bool DownloadBusy() const { return busy_; }
  TPictureNotifyEvent OnFrameChange;
  // A remote location is offered to OnDownLoadCancel before its fetch starts; this program
  // fetches nothing from the network, so the fetch ends in OnDownLoadError and the picture
  // stays empty. Progress and completion are never reported.
  TDownloadErrorEvent OnDownLoadError;
  TDownloadCompleteEvent OnDownLoadComplete;
  TDownloadCancelEvent OnDownLoadCancel;
  TDownloadProgressEvent OnDownLoadProgress;
  // Builds the shown picture from the data; a failure raises EPictureError.
  void DecodeData();

 private:
  void Reset();
  QByteArray data_;
  QImage image_;
  bool empty_ = true;
  int frame_ = 1;
  mutable int frameCount_ = -1;
  int frameLeft_ = 0, frameTop_ = 0, frameWidth_ = 0, frameHeight_ = 0;
  int screenWidth_ = 0, screenHeight_ = 0;
  QString location_, pending_;
  bool busy_ = false;
  // Owned so that it never outlives the picture it reports to.
  std::unique_ptr<TDownLoadThread> download_;
};

// Would fetch a remote picture; this program fetches none, so its run does nothing.
class TDownLoadThread : public QThread {
 public:
  explicit TDownLoadThread(THTMLPicture* picture);
  THTMLPicture* Picture() const { return picture_; }

 protected:
  void run() override {}

 private:
  THTMLPicture* picture_;
};

// The pictures loaded for sources written as locations; it owns them.
class THTMLPictureCache {
 public:
  ~THTMLPictureCache();
  THTMLPicture* AddPicture();
  // Exact match of the location the picture was loaded under.
  THTMLPicture* FindPicture(const QString& location) const;
  THTMLPicture* GetPicture(int index) const;
  int Count() const { return static_cast<int>(pictures_.size()); }
  void ClearPictures();

 private:
  std::vector<std::unique_ptr<THTMLPicture>> pictures_;
};

class TPictureCollection;
class TPictureItem : public TPersistent {
 public:
  explicit TPictureItem(TPictureCollection* collection = nullptr) : collection_(collection) {}
  THTMLPicture& Picture() { return picture_; }
  const THTMLPicture& Picture() const { return picture_; }
  void SetPicture(const THTMLPicture* picture) { picture_.Assign(picture); }
  QString Name;
  int Tag = 0;
  void Assign(const TPersistent* source) override;
  TPictureCollection* Collection() const { return collection_; }

 private:
  TPictureCollection* collection_;
  THTMLPicture picture_;
};

class TPictureContainer;
class TPictureCollection {
 public:
  explicit TPictureCollection(TPictureContainer* owner) : owner_(owner) {}
  TPictureContainer* Owner() const { return owner_; }
  TPictureItem* Add();
  int Count() const { return static_cast<int>(items_.size()); }
  TPictureItem* Items(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
  void Clear() { items_.clear(); }

 private:
  TPictureContainer* owner_;
  std::vector<std::unique_ptr<TPictureItem>> items_;
};

class TPictureContainer {
 public:
  TPictureContainer() : items_(std::make_unique<TPictureCollection>(this)) {}
  virtual ~TPictureContainer() = default;
  TPictureCollection* Items() const { return items_.get(); }
  // The container keeps and frees the collection it is given.
  void SetItems(std::unique_ptr<TPictureCollection> items) { items_ = std::move(items); }
  QString Version() const { return QStringLiteral("1.0.0.0"); }
  void SetVersion(const QString&) {}
  // The first item of that name, regardless of case; null when none.
  virtual THTMLPicture* FindPicture(const QString& name) const;

 private:
  std::unique_ptr<TPictureCollection> items_;
};

}  // namespace stringgrid
