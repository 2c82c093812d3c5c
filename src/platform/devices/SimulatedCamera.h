#pragma once
// The simulated camera: its frames are the picture devices/camera.png under the program folder
// when that file exists, otherwise a generated test picture (colour bars and a frame counter).
// Tests drive it directly: attach or detach it, or put a picture in front of it.
#include <QTimer>

#include "platform/devices/Camera.h"

namespace platform::devices {

class SimulatedCamera : public Camera {
  Q_OBJECT
 public:
  SimulatedCamera();

  bool Connect() override;
  void Disconnect() override;
  bool IsConnected() const override { return connected_; }
  QImage Frame() const override { return frame_; }

  // A detached camera fails to connect.
  void SetAttached(bool attached) { attached_ = attached; }
  // The picture the camera sees from now on (null: the file or the test picture again).
  void SetPicture(const QImage& picture);

  static QString FilePath();
  static QImage TestPicture(int counter);

 private:
  void NextFrame();
  bool attached_ = true;
  bool connected_ = false;
  int counter_ = 0;
  QImage picture_;
  QImage filePicture_;
  QImage frame_;
  QTimer timer_;
};

}  // namespace platform::devices
