#pragma once
// The camera window "照相机": previews the process's camera and saves the current frame as a
// reader, book or periodical picture (bookpic/<number>.bmp and .jpg) or as a free snapshot. It
// lives for the whole run, stays on top and is shown modeless at the top-left corner so that the
// add form that opened it stays usable.
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/devices/Camera.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

class QLineEdit;

namespace circulation::camera {

enum class CaptureKind { Reader, Book, Periodical, Snapshot };

// What an add form hands the camera: its number field, read at every save (and focused when
// empty), and what it does with a saved picture (its own picture, blob and 图片 column).
struct CaptureTarget {
  CaptureKind kind = CaptureKind::Snapshot;
  QPointer<QLineEdit> numberEdit;
  std::function<void(const QString& jpegFile)> saved;
};

class TfrmZhaoxiang : public platform::ui::TForm {
  Q_OBJECT
 public:
  // Without a camera the process's one is taken at the first 启动视频 (probing devices then,
  // not at start-up).
  explicit TfrmZhaoxiang(platform::devices::Camera* camera = nullptr);

  // Shows only the save button of the target's kind.
  void SetTarget(CaptureTarget target);

  void SpeedButton1Click();  // 启动视频
  void SpeedButton2Click();  // 停止视频
  void SpeedButton3Click();  // 保存读者图像
  void SpeedButton8Click();  // 保存书籍图像
  void SpeedButton9Click();  // 保存期刊图像
  void SpeedButton7Click();  // 保存图像

  bool Capturing() const { return capturing_; }
  // The picture files of a number, and the snapshot file.
  static QString PictureFile(const QString& number, const QString& extension);
  static QString SnapshotFile();

  QString CaptureNumber;
  platform::ui::TPanel* Panel1;
  platform::ui::TImage* Image1;  // the preview inside Panel1
  platform::ui::TSpeedButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton8, *SpeedButton9,
      *SpeedButton7;

 private:
  void SaveFor(CaptureKind kind, const QString& missingNumber);
  platform::devices::Camera& Device(platform::devices::Camera* chosen = nullptr);
  platform::devices::Camera* camera_;
  CaptureTarget target_;
  bool capturing_ = false;
};

extern QPointer<TfrmZhaoxiang> frmZhaoxiang;

// The window is made at start-up by the program block.
void CreateLongLivedForms();
// 视频照相 (N156, also the toolbar's button): the free snapshot.
void RegisterCommands();

// What the reader, add-book and add-periodical forms call from their 视频照相 buttons: the
// window at (0, 0), modeless, with the save button of the kind. Made on first use when the
// program block has not made it.
void ShowCameraFor(CaptureTarget target);
// The reader form closes the camera when it closes itself.
void CloseCamera();

}  // namespace circulation::camera
