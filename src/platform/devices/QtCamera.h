#pragma once
// The machine's first video input through Qt Multimedia.
#include <QCamera>
#include <QMediaCaptureSession>
#include <QVideoSink>

#include "platform/devices/Camera.h"

namespace platform::devices {

class QtCamera : public Camera {
  Q_OBJECT
 public:
  // True when the machine reports a video input.
  static bool Available();

  bool Connect() override;
  void Disconnect() override;
  bool IsConnected() const override { return camera_ != nullptr; }
  QImage Frame() const override { return frame_; }

 private:
  std::unique_ptr<QCamera> camera_;
  QMediaCaptureSession session_;
  QVideoSink sink_;
  QImage frame_;
};

}  // namespace platform::devices
