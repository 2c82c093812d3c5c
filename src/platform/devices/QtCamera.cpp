/*
 * Feeds frames from the first video input into frame_ and announces each through FrameChanged,
 * from Connect until Disconnect.
 */
#include "platform/devices/QtCamera.h"

#include <QMediaDevices>
#include <QVideoFrame>

namespace platform::devices {

bool QtCamera::Available() { return !QMediaDevices::videoInputs().isEmpty(); }

bool QtCamera::Connect() {
  if (camera_) return true;
  const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
  if (inputs.isEmpty()) return false;
  camera_ = std::make_unique<QCamera>(inputs.front());
  session_.setCamera(camera_.get());
  session_.setVideoSink(&sink_);
  connect(&sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
    QImage image = frame.toImage();
    // A frame that cannot be converted is dropped, so the last good picture stays.
    if (image.isNull()) return;
    frame_ = image;
    emit FrameChanged(frame_);
  });
  camera_->start();
  return true;
}

void QtCamera::Disconnect() {
  if (!camera_) return;
  // Cut off before the camera stops, so a late frame cannot refill frame_ after it is cleared.
  disconnect(&sink_, nullptr, this, nullptr);
  camera_->stop();
  session_.setCamera(nullptr);
  camera_.reset();
  frame_ = QImage();
}

}  // namespace platform::devices
