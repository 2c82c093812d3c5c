#pragma once
// A video camera that previews frames and hands out the current one as a still picture. The
// process has one camera (ProcessCamera()): Qt Multimedia's first video input when the machine
// has one, the simulated camera (SimulatedCamera.h) otherwise.
#include <QImage>
#include <QObject>

#include <memory>

namespace platform::devices {

class Camera : public QObject {
  Q_OBJECT
 public:
  // Connects to the device and starts delivering frames; false when there is no device.
  virtual bool Connect() = 0;
  // Stops the frames; the last frame is forgotten.
  virtual void Disconnect() = 0;
  virtual bool IsConnected() const = 0;
  // The newest frame; null while connected without a frame yet, and when disconnected.
  virtual QImage Frame() const = 0;

 signals:
  void FrameChanged(const QImage& frame);
};

Camera& ProcessCamera();
// Replaces the process's camera (tests); nullptr chooses again on next use.
void SetProcessCamera(std::unique_ptr<Camera> camera);

}  // namespace platform::devices
