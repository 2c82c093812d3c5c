/*
 * Produces camera frames on a timer while connected. Connect loads the file picture and starts the
 * timer, each tick runs NextFrame, and Disconnect stops it and empties the frame.
 */
#include "platform/devices/SimulatedCamera.h"

#include <QFile>
#include <QPainter>

#include "platform/base/ProgramDir.h"

namespace platform::devices {

SimulatedCamera::SimulatedCamera() {
  // About the preview rate of a real capture window.
  timer_.setInterval(66);
  connect(&timer_, &QTimer::timeout, this, &SimulatedCamera::NextFrame);
}

QString SimulatedCamera::FilePath() { return platform::ProgramPath(QStringLiteral("devices/camera.png")); }

QImage SimulatedCamera::TestPicture(int counter) {
  QImage image(320, 240, QImage::Format_RGB32);
  QPainter p(&image);
  const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::red, Qt::blue, Qt::black};
  // Eight bars of 320 / 8 = 40 pixels fill the width exactly.
  const int width = image.width() / 8;
  for (int i = 0; i < 8; ++i) p.fillRect(i * width, 0, width, 180, bars[i]);
  p.fillRect(0, 180, image.width(), 60, QColor(0x20, 0x20, 0x20));
  p.setPen(Qt::white);
  p.drawText(QRect(0, 180, image.width(), 60), Qt::AlignCenter, QString::number(counter));
  return image;
}

void SimulatedCamera::SetPicture(const QImage& picture) {
  picture_ = picture;
  // While connected the new picture shows at once instead of at the next tick.
  if (connected_) NextFrame();
}

bool SimulatedCamera::Connect() {
  if (!attached_) return false;
  if (connected_) return true;
  connected_ = true;
  counter_ = 0;
  // The file is read once per connection, not at every frame.
  filePicture_ = QImage();
  if (QFile::exists(FilePath())) filePicture_.load(FilePath());
  // Makes the first frame here, so Frame() has a picture as soon as Connect returns.
  NextFrame();
  timer_.start();
  return true;
}

void SimulatedCamera::Disconnect() {
  timer_.stop();
  connected_ = false;
  frame_ = QImage();
}

// A picture that was set wins over the file, and the file over the test picture. The counter
// advances in all three cases.
void SimulatedCamera::NextFrame() {
  ++counter_;
  if (!picture_.isNull())
    frame_ = picture_;
  else if (!filePicture_.isNull())
    frame_ = filePicture_;
  else
    frame_ = TestPicture(counter_);
  emit FrameChanged(frame_);
}

}  // namespace platform::devices
