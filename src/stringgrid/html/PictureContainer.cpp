/*
 * Decodes stored picture bytes into an image, one GIF frame at a time, and keeps such pictures by
 * name or by location. Loading goes through DecodeData, which uses data_ and frame_ to build
 * image_ and the frame and screen sizes; the GIF frame count is cached until new bytes arrive.
 * Containers hand out plain pointers to pictures they own, so a pointer ends with its entry.
 */
#include "stringgrid/html/PictureContainer.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

namespace stringgrid {

namespace {

// Low byte first: 0x40 0x01 reads as 320. A word reaching past the end reads as 0.
int Word16(const QByteArray& d, qsizetype at) {
  if (at + 1 >= d.size()) return 0;
  return static_cast<unsigned char>(d[at]) | (static_cast<unsigned char>(d[at + 1]) << 8);
}

// A graphic control extension directly followed by an image descriptor, with room after it.
bool FrameStartsAt(const QByteArray& d, qsizetype i) {
  // The extension takes eight bytes, so the image descriptor's 0x2C is expected at offset 8.
  return i + 9 < d.size() && static_cast<unsigned char>(d[i]) == 0x21 &&
         static_cast<unsigned char>(d[i + 1]) == 0xF9 && static_cast<unsigned char>(d[i + 2]) == 0x04 &&
         static_cast<unsigned char>(d[i + 8]) == 0x2C;
}

}  // namespace

THTMLPicture::THTMLPicture() = default;

THTMLPicture::~THTMLPicture() {
  // The thread must have ended before its QThread object is destroyed with the members.
  if (download_) download_->wait();
}

void THTMLPicture::Reset() {
  empty_ = true;
  image_ = QImage();
  frameCount_ = -1;
  frame_ = 1;
}

void THTMLPicture::Assign(const TPersistent* source) {
  Reset();
  if (!source) {
    data_.clear();
    return;
  }
  const auto* o = dynamic_cast<const THTMLPicture*>(source);
  if (!o || o->data_.isEmpty()) return;
  Stretch = o->Stretch;
  // Set before DecodeData, which picks the frame by it.
  frame_ = o->frame_;
  location_ = o->location_;
  data_ = o->data_;
  empty_ = false;
  DecodeData();
  Changed();
}

void THTMLPicture::LoadFromStream(QIODevice* stream) {
  if (!stream) return;
  data_ = stream->readAll();
  // The cached count belongs to the old bytes and must go before DecodeData asks for it.
  frameCount_ = -1;
  empty_ = false;
  DecodeData();
  Changed();
}

void THTMLPicture::LoadFromFile(const QString& fileName) {
  // Failures end here as an empty picture, whereas LoadFromStream lets EPictureError through to
  // its caller.
  try {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) throw EPictureError("open");
    data_ = f.readAll();
    frameCount_ = -1;
    empty_ = false;
    DecodeData();
    Changed();
  } catch (const std::exception&) {
    empty_ = true;
    image_ = QImage();
  }
}

void THTMLPicture::ReadData(const QByteArray& bytes) {
  data_ = bytes;
  frameCount_ = -1;
  empty_ = false;
  DecodeData();
}

void THTMLPicture::SaveToStream(QIODevice* stream) const {
  if (stream) stream->write(data_);
}

void THTMLPicture::LoadFromRCData(const QString& name) {
  QFile f(QStringLiteral(":/") + name);
  if (!f.exists() || !f.open(QIODevice::ReadOnly)) return;
  LoadFromStream(&f);
}

void THTMLPicture::LoadFromLocation(const QString& location) {
  const QString upper = location.toUpper();
  if (upper.startsWith(QLatin1String("RES://"))) {
    location_ = location;
    // Just the prefix is compared in upper case; the name behind its six characters keeps its
    // case.
    LoadFromRCData(location.mid(6));
  } else if (upper.startsWith(QLatin1String("FILE://"))) {
    location_ = location;
    LoadFromFile(location.mid(7));
  } else if (!Asynch) {
    // Nothing is loaded, but the recorded location lets the cache find this entry again.
    location_ = pending_ = location;
  } else if (!busy_) {
    bool cancel = false;
    if (OnDownLoadCancel) OnDownLoadCancel(this, cancel);
    if (cancel) return;
    pending_ = location;
    busy_ = true;
    // busy_ is cleared from the finished signal, which can come just before the old thread has
    // fully ended; replacing the object needs that end.
    if (download_) download_->wait();
    download_ = std::make_unique<TDownLoadThread>(this);
    // Reported on the user-interface thread once the (empty) fetch has ended.
    QObject::connect(download_.get(), &QThread::finished, download_.get(), [this] {
      busy_ = false;
      if (OnDownLoadError) OnDownLoadError(this, QStringLiteral("无法下载远程图片：%1").arg(pending_));
    });
    download_->start();
  }
}

void THTMLPicture::SetFrame(int frame) {
  // Kept even without data, so a frame can be chosen before the bytes arrive.
  frame_ = frame;
  if (data_.isEmpty()) return;
  DecodeData();
  if (OnFrameChange) OnFrameChange(this);
}

bool THTMLPicture::IsGifData() const { return data_.size() >= 5 && data_.startsWith("GIF8"); }

int THTMLPicture::CountGifFrames() const {
  if (!IsGifData()) return -1;
  if (frameCount_ >= 0) return frameCount_;
  int n = 0;
  for (qsizetype i = 0; i < data_.size(); ++i)
    if (FrameStartsAt(data_, i)) ++n;
  frameCount_ = n;
  return n;
}

void THTMLPicture::DecodeData() {
  frameLeft_ = frameTop_ = frameWidth_ = frameHeight_ = 0;
  screenWidth_ = screenHeight_ = 0;
  QByteArray bytes;
  if (IsGifData() && CountGifFrames() > 0) {
    // A GIF stores its logical screen size right after the six-byte signature.
    screenWidth_ = Word16(data_, 6);
    screenHeight_ = Word16(data_, 8);
    // The frames before the chosen one are left out, so the chosen one comes first.
    bytes.reserve(data_.size());
    bool copying = true;
    int number = 0;
    for (qsizetype i = 0; i < data_.size(); ++i) {
      if (FrameStartsAt(data_, i)) {
        ++number;
        if (number == frame_) {
          // The descriptor's mark is at i + 8, so left, top, width and height follow as words from
          // i + 9.
          frameLeft_ = Word16(data_, i + 9);
          frameTop_ = Word16(data_, i + 11);
          frameWidth_ = Word16(data_, i + 13);
          frameHeight_ = Word16(data_, i + 15);
        }
        // With frame_ 3, copying stops at frame 1 (3 < 2 fails), stays off at frame 2 and resumes
        // at frame 3 (3 < 4), then runs to the end. The bytes before frame 1 are always kept, as
        // the decoder needs the header. A number above the count never resumes.
        copying = frame_ < number + 1;
      }
      if (copying) bytes.append(data_[i]);
    }
  } else {
    bytes = data_;
  }
  if (bytes.isEmpty()) throw EPictureError("Empty image stream created");
  // Decoded into a local image, so a failure leaves image_ as it was.
  QImage img;
  if (!img.loadFromData(bytes)) throw EPictureError("Could not load image. Invalid format");
  image_ = img;
}

void THTMLPicture::Draw(QPainter& canvas, const QRect& rect) const {
  if (empty_ || image_.isNull()) return;
  if (Stretch) canvas.drawImage(rect, image_);
  else canvas.drawImage(rect.topLeft(), image_);
}

TDownLoadThread::TDownLoadThread(THTMLPicture* picture) : picture_(picture) {}

int THTMLPicture::DisplayWidth() const {
  if (image_.isNull()) return 0;
  return screenWidth_ ? screenWidth_ : Width();
}

int THTMLPicture::DisplayHeight() const {
  if (image_.isNull()) return 0;
  return screenHeight_ ? screenHeight_ : Height();
}

THTMLPictureCache::~THTMLPictureCache() { ClearPictures(); }

THTMLPicture* THTMLPictureCache::GetPicture(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return pictures_[static_cast<size_t>(index)].get();
}

void THTMLPictureCache::ClearPictures() { pictures_.clear(); }

THTMLPicture* THTMLPictureCache::AddPicture() {
  // Held by pointer, so addresses handed out earlier survive the vector's growth.
  pictures_.push_back(std::make_unique<THTMLPicture>());
  return pictures_.back().get();
}

THTMLPicture* THTMLPictureCache::FindPicture(const QString& location) const {
  for (const auto& p : pictures_)
    if (p->Location() == location) return p.get();
  return nullptr;
}

void TPictureItem::Assign(const TPersistent* source) {
  const auto* o = dynamic_cast<const TPictureItem*>(source);
  if (!o) return;
  Name = o->Name;
  Tag = o->Tag;
  picture_.Assign(&o->picture_);
}

TPictureItem* TPictureCollection::Add() {
  items_.push_back(std::make_unique<TPictureItem>(this));
  return items_.back().get();
}

THTMLPicture* TPictureContainer::FindPicture(const QString& name) const {
  const QString want = name.toUpper();
  for (int i = 0; i < items_->Count(); ++i)
    if (items_->Items(i)->Name.toUpper() == want) return &items_->Items(i)->Picture();
  return nullptr;
}

}  // namespace stringgrid
