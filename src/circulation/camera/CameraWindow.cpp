/*
 * Shows the camera picture and saves the current frame, either under the number in an add form's
 * field or as a snapshot file. A CaptureTarget set before showing decides which save button is
 * visible, where the number comes from and who is told about the saved file. Frames reach the
 * preview through one signal connection and count only while capturing_ is true; the save methods
 * write nothing outside that state. The window is one shared instance, made by Window() when
 * needed and retargeted by each way of opening it.
 */
#include "circulation/camera/CameraWindow.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QLineEdit>
#include <QSaveFile>

#include "platform/base/ProgramDir.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "shell/Commands.h"
#include "shell/Main.h"
#include "shell/SkinEngine.h"

namespace circulation::camera {

using namespace platform::ui;

// Being a QPointer, it turns null when the form is destroyed, and Window() then makes a new one.
QPointer<TfrmZhaoxiang> frmZhaoxiang;

namespace {

TSpeedButton* Button(QWidget* parent, const char* name, int top, const QString& caption) {
  auto* b = new TSpeedButton(parent, caption);
  b->SetName(QString::fromUtf8(name));
  b->SetBounds(424, top, 112, 30);
  return b;
}

// The number names files in bookpic/: nothing that leaves the folder or a name the file
// system refuses.
bool UsableAsFileName(const QString& number) {
  // These two are folder references made of otherwise permitted characters, so the loop below
  // would let them through.
  if (number == QStringLiteral(".") || number == QStringLiteral("..")) return false;
  // A number such as A/12 is refused, while A.12 passes. An empty number passes as well, so
  // SaveFor tests for that beforehand.
  for (const QChar c : number)
    if (c == '/' || c == '\\' || c == QChar(0) || c.category() == QChar::Other_Control) return false;
  return true;
}

// Written whole or not at all: a failed save leaves an earlier picture of the number intact.
bool WriteImage(const QImage& image, const QString& path, const char* format, int quality = -1) {
  // QSaveFile collects the data apart from the target and replaces it only in commit().
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QImageWriter writer(&file, format);
  if (quality >= 0) writer.setQuality(quality);
  if (!writer.write(image)) {
    // Drops the partly written data, so the existing file stays as it was.
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace

TfrmZhaoxiang::TfrmZhaoxiang(platform::devices::Camera* camera)
    : camera_(nullptr) {
  SetName(QStringLiteral("frmZhaoxiang"));
  SetCaption(QStringLiteral("照相机"));
  SetFormStyle(fsStayOnTop);
  SetClientWidth(544);
  SetClientHeight(316);

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetBounds(8, 8, 400, 300);
  Panel1->SetBevelOuter(bvLowered);
  Image1 = new TImage(Panel1);
  Image1->SetName(QStringLiteral("Image1"));
  Image1->SetBounds(0, 0, 400, 300);
  Image1->SetStretch(true);
  Image1->SetProportional(true);
  Image1->SetCenter(true);

  SpeedButton1 = Button(this, "SpeedButton1", 8, QStringLiteral("启动视频"));
  SpeedButton2 = Button(this, "SpeedButton2", 44, QStringLiteral("停止视频"));
  // The four save buttons share one place, because SetTarget shows exactly one at a time.
  SpeedButton3 = Button(this, "SpeedButton3", 96, QStringLiteral("保存读者图像"));
  SpeedButton8 = Button(this, "SpeedButton8", 96, QStringLiteral("保存书籍图像"));
  SpeedButton9 = Button(this, "SpeedButton9", 96, QStringLiteral("保存期刊图像"));
  SpeedButton7 = Button(this, "SpeedButton7", 96, QStringLiteral("保存图像"));
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
  SpeedButton3->OnClick = [this](TObject*) { SpeedButton3Click(); };
  SpeedButton8->OnClick = [this](TObject*) { SpeedButton8Click(); };
  SpeedButton9->OnClick = [this](TObject*) { SpeedButton9Click(); };
  SpeedButton7->OnClick = [this](TObject*) { SpeedButton7Click(); };
  // The default target is a snapshot, so only 保存图像 shows until an add form sets its own.
  SetTarget({});
  if (camera) Device(camera);
}

// Binds the camera on the first call and returns that one from then on; a later `chosen` has no
// effect. Connecting inside the same branch keeps a frame from being delivered twice.
platform::devices::Camera& TfrmZhaoxiang::Device(platform::devices::Camera* chosen) {
  if (!camera_) {
    camera_ = chosen ? chosen : &platform::devices::ProcessCamera();
    connect(camera_, &platform::devices::Camera::FrameChanged, this, [this](const QImage& frame) {
      if (capturing_) Image1->SetPicture(frame);
    });
  }
  return *camera_;
}

void TfrmZhaoxiang::SetTarget(CaptureTarget target) {
  target_ = std::move(target);
  SpeedButton3->SetVisible(target_.kind == CaptureKind::Reader);
  SpeedButton8->SetVisible(target_.kind == CaptureKind::Book);
  SpeedButton9->SetVisible(target_.kind == CaptureKind::Periodical);
  SpeedButton7->SetVisible(target_.kind == CaptureKind::Snapshot);
}

// Puts the number into the path unchanged, so callers must have checked it first, as SaveFor does.
// Number A12 with .jpg gives bookpic/A12.jpg in the program folder.
QString TfrmZhaoxiang::PictureFile(const QString& number, const QString& extension) {
  return platform::ProgramPath(QStringLiteral("bookpic/") + number + extension);
}

QString TfrmZhaoxiang::SnapshotFile() {
  return platform::ProgramPath(QStringLiteral("tmp/澜岳人事照相.bmp"));
}

void TfrmZhaoxiang::SpeedButton1Click() {
  // One capture at a time; a camera that does not connect leaves the panel blank.
  if (capturing_) return;
  // Set before Connect so that a frame arriving during the call is already shown.
  capturing_ = true;
  Device().Connect();
  if (!Device().Frame().isNull()) Image1->SetPicture(Device().Frame());
}

// Also needed after a failed connection: capturing_ stays true then, and the start button does
// nothing until it is reset here.
void TfrmZhaoxiang::SpeedButton2Click() {
  if (!capturing_) return;
  Device().Disconnect();
  capturing_ = false;
}

void TfrmZhaoxiang::SpeedButton3Click() { SaveFor(CaptureKind::Reader, QStringLiteral("请先输入读者编号！")); }
void TfrmZhaoxiang::SpeedButton8Click() { SaveFor(CaptureKind::Book, QStringLiteral("请先输入书籍编号！")); }
void TfrmZhaoxiang::SpeedButton9Click() { SaveFor(CaptureKind::Periodical, QStringLiteral("请先输入期刊编号！")); }

void TfrmZhaoxiang::SaveFor(CaptureKind kind, const QString& missingNumber) {
  // The add form may have gone away while the camera stayed open.
  if (target_.kind != kind || !target_.numberEdit) return;
  QLineEdit* edit = target_.numberEdit;
  const QString number = edit->text().trimmed();
  if (number.isEmpty()) {
    MessageBox(missingNumber, QStringLiteral("提示"), MB_ICONINFORMATION);
    edit->setFocus();
    return;
  }
  if (!UsableAsFileName(number)) {
    MessageBox(QStringLiteral("编号中含有不能用于文件名的字符！"), QStringLiteral("提示"), MB_ICONINFORMATION);
    edit->setFocus();
    return;
  }
  // Recorded even when no capture is running; only the file writing below depends on that.
  CaptureNumber = number;
  if (!capturing_) return;
  // One frame is taken for both files, so the .bmp and the .jpg show the same picture.
  const QImage frame = Device().Frame();
  if (frame.isNull()) {
    ShowErrorBox(QStringLiteral("没有取得视频图像，图像未保存！"));
    return;
  }
  const QString bmp = PictureFile(number, QStringLiteral(".bmp"));
  const QString jpg = PictureFile(number, QStringLiteral(".jpg"));
  QDir().mkpath(QFileInfo(bmp).absolutePath());
  if (!WriteImage(frame, bmp, "BMP") || !WriteImage(frame, jpg, "JPG", 75)) {
    ShowErrorBox(QStringLiteral("图像文件无法写入：") + QFileInfo(bmp).absolutePath());
    return;
  }
  // Runs only after both files are written, and hands over the path of the .jpg.
  if (target_.saved) target_.saved(jpg);
}

// Needs no number and writes to one fixed file, so each snapshot replaces the last before it is
// opened.
void TfrmZhaoxiang::SpeedButton7Click() {
  if (!capturing_) return;
  const QImage frame = Device().Frame();
  if (frame.isNull()) {
    ShowErrorBox(QStringLiteral("没有取得视频图像，图像未保存！"));
    return;
  }
  const QString file = SnapshotFile();
  QDir().mkpath(QFileInfo(file).absolutePath());
  if (!WriteImage(frame, file, "BMP")) {
    ShowErrorBox(QStringLiteral("图像文件无法写入：") + file);
    return;
  }
  OpenFileOrSay(file);
}

namespace {

TfrmZhaoxiang* Window() {
  if (!frmZhaoxiang) frmZhaoxiang = Application::Instance().CreateForm<TfrmZhaoxiang>();
  return frmZhaoxiang;
}

}  // namespace

void CreateLongLivedForms() { Window(); }

void RegisterCommands() {
  shell::RegisterCommand(QStringLiteral("N156"), [](shell::Tfrmmain& main) {
    TfrmZhaoxiang* w = Window();
    // Drops the target an add form may have left, so the menu command offers the free snapshot.
    w->SetTarget({});
    w->SetBounds(0, 0, w->Width(), w->Height());
    main.ShowWindow(w, shell::Tfrmmain::ShowMode::Modeless, false);
  });
}

// The target is set before the window shows, so the right save button is there from the start; a
// window already open is retargeted and raised.
void ShowCameraFor(CaptureTarget target) {
  TfrmZhaoxiang* w = Window();
  w->SetTarget(std::move(target));
  shell::SkinForm(w);
  w->SetBounds(0, 0, w->Width(), w->Height());
  w->Show();
  w->raise();
}

void CloseCamera() {
  // Tests the pointer directly, since Window() would create a form just to close it.
  if (frmZhaoxiang) frmZhaoxiang->Close();
}

}  // namespace circulation::camera
