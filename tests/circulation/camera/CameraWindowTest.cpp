// The camera window over the simulated camera: number checks, picture files, the snapshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>

#include "circulation/camera/CameraWindow.h"
#include "platform/devices/SimulatedCamera.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedResponder.h"
#include "support/ProgramFolder.h"
#include "catalogue/LayoutCheck.h"
#include "support/Pictures.h"
#include "support/Drive.h"

using namespace circulation::camera;
using namespace platform::ui;
using platform::devices::SimulatedCamera;

// Runs the camera window over a simulated camera and checks which files it saves, what it reports
// and which buttons it shows. A test hands the window a target made of a kind, the number box and
// a callback that notes saved files, then starts the video and clicks a save button. Message boxes
// and requests to open a file go to the scripted responder, which must be told of them beforehand.
// The window keeps pointers to the camera and the number box, so the application is reset in
// TearDown while those members still exist.
class ZhaoxiangTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    // Turns what the responder reports as a failure into a failed test, with its text.
    boxes.OnFailure([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    window = Application::Instance().CreateForm<TfrmZhaoxiang>(&camera);
    window->Show();
    saved.clear();
  }
  void TearDown() override {
    // An announced box that never came would otherwise pass unnoticed.
    EXPECT_EQ(boxes.Pending(), 0) << "expected requests that never came";
    Application::Reset();
    QApplication::processEvents();
  }
  // One flat colour, so that a single pixel tells which picture was saved.
  static QImage Filled(const QColor& colour) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    return image;
  }
  // The window gets the address of the number box, not its text, so a number typed later counts
  // without a new SetTarget. The callback adds to saved, which lets a test count the saves.
  CaptureTarget Target(CaptureKind kind) {
    return {kind, &number, [this](const QString& file) { saved << file; }};
  }
  // A file that cannot be read gives an invalid colour, which equals none of the expected ones.
  static QColor ColourOf(const QString& file) { return QImage(file).pixelColor(10, 10); }

  testing_support::ProgramFolder folder;
  ScriptedResponder boxes;
  SimulatedCamera camera;
  QLineEdit number;
  QStringList saved;
  TfrmZhaoxiang* window = nullptr;
};

TEST_F(ZhaoxiangTest, ReaderPictureNamedByTheCurrentNumberAndOverwrittenOnSecondSave) {
  window->SetTarget(Target(CaptureKind::Reader));
  // Before 启动视频 a save only checks and takes the number.
  number.setText("R001");
  test_support::Click(window->SpeedButton3);
  EXPECT_EQ(window->CaptureNumber, "R001");
  EXPECT_FALSE(QFile::exists(TfrmZhaoxiang::PictureFile("R001", ".bmp")));

  test_support::Click(window->SpeedButton1);
  camera.SetPicture(Filled(Qt::red));
  test_support::Click(window->SpeedButton3);
  camera.SetPicture(Filled(Qt::blue));
  test_support::Click(window->SpeedButton3);
  const QString jpg = TfrmZhaoxiang::PictureFile("R001", ".jpg");
  // The callback comes once per save and names the .jpg, although a .bmp is written as well. The
  // second save uses the same name again.
  EXPECT_EQ(saved, (QStringList{jpg, jpg}));
  // The .bmp keeps the colour exactly and can be compared for equality.
  EXPECT_EQ(ColourOf(TfrmZhaoxiang::PictureFile("R001", ".bmp")), QColor(Qt::blue));
  EXPECT_EQ(QImage(jpg).size(), QSize(64, 48));
  // JPEG shifts colours a little, so only a bound is checked: blue stays near 0 in red, while the
  // first picture would give about 255.
  EXPECT_LT(ColourOf(jpg).red(), 40);

  number.setText("R002");
  test_support::Click(window->SpeedButton3);
  EXPECT_EQ(window->CaptureNumber, "R002");
  EXPECT_TRUE(QFile::exists(TfrmZhaoxiang::PictureFile("R002", ".jpg")));

  // After 停止视频 nothing is saved.
  test_support::Click(window->SpeedButton2);
  number.setText("R003");
  test_support::Click(window->SpeedButton3);
  EXPECT_FALSE(QFile::exists(TfrmZhaoxiang::PictureFile("R003", ".bmp")));
  // Two saves for R001 and one for R002; the click after the stop adds nothing.
  EXPECT_EQ(saved.size(), 3);
}

TEST_F(ZhaoxiangTest, MissingOrUnusableNumbersAreRefusedForEveryKind) {
  struct Case {
    CaptureKind kind;
    // Blanks alone count as no number. The name .. has no slash in it but is refused too.
    QString text, message;
  } cases[] = {
      {CaptureKind::Reader, "", "请先输入读者编号！"},
      {CaptureKind::Book, "  ", "请先输入书籍编号！"},
      {CaptureKind::Periodical, "", "请先输入期刊编号！"},
      {CaptureKind::Book, "../../escape", "编号中含有不能用于文件名的字符！"},
      {CaptureKind::Reader, "..", "编号中含有不能用于文件名的字符！"},
  };
  // With the video running, only the number can be the reason that nothing is saved.
  test_support::Click(window->SpeedButton1);
  for (const Case& c : cases) {
    window->SetTarget(Target(c.kind));
    number.setText(c.text);
    // The handler holds c by reference, which works because the box is answered within the same
    // round.
    boxes.Expect(RequestKind::Message, [&](const Request& r) {
      EXPECT_EQ(r.text, c.message);
      EXPECT_EQ(r.caption, "提示");
      EXPECT_EQ(r.icon, mtInformation);
      return Answer::Button(idOK);
    });
    if (c.kind == CaptureKind::Reader) test_support::Click(window->SpeedButton3);
    if (c.kind == CaptureKind::Book) test_support::Click(window->SpeedButton8);
    if (c.kind == CaptureKind::Periodical) test_support::Click(window->SpeedButton9);
  }
  EXPECT_TRUE(saved.isEmpty());
  // Two levels up from a picture folder inside the program folder would end here.
  EXPECT_FALSE(QFile::exists(folder.file("escape.bmp")));
}

TEST_F(ZhaoxiangTest, OnlyTheTargetsSaveButtonShowsAndAnswers) {
  window->SetTarget(Target(CaptureKind::Periodical));
  // isVisibleTo asks whether the button itself is hidden, whatever the state of the window around
  // it.
  EXPECT_TRUE(window->SpeedButton9->isVisibleTo(window));
  for (auto* hidden : {window->SpeedButton3, window->SpeedButton8, window->SpeedButton7})
    EXPECT_FALSE(hidden->isVisibleTo(window));
  test_support::Click(window->SpeedButton1);
  number.setText("Q9");
  test_support::Click(window->SpeedButton9);
  EXPECT_EQ(saved, QStringList{TfrmZhaoxiang::PictureFile("Q9", ".jpg")});

  // Without a target the window offers the snapshot button in place of the save buttons.
  window->SetTarget({});
  EXPECT_TRUE(window->SpeedButton7->isVisibleTo(window));
  EXPECT_FALSE(window->SpeedButton9->isVisibleTo(window));
}

TEST_F(ZhaoxiangTest, SnapshotIsSavedUnderTheProgramFolderAndOpened) {
  window->SetTarget({});
  test_support::Click(window->SpeedButton7);  // no capture yet: nothing
  EXPECT_FALSE(QFile::exists(TfrmZhaoxiang::SnapshotFile()));
  test_support::Click(window->SpeedButton1);
  camera.SetPicture(Filled(Qt::green));
  boxes.Expect(RequestKind::ShellOpen, [](const Request& r) {
    EXPECT_EQ(r.target, TfrmZhaoxiang::SnapshotFile());
    return Answer::Accept();
  });
  test_support::Click(window->SpeedButton7);
  EXPECT_TRUE(TfrmZhaoxiang::SnapshotFile().startsWith(folder.path() + "/tmp/"));
  EXPECT_EQ(ColourOf(TfrmZhaoxiang::SnapshotFile()), QColor(Qt::green));

  // Without a program for pictures the window says where the picture is.
  boxes.Expect(RequestKind::ShellOpen, Answer::Cancel());
  boxes.Expect(RequestKind::Message, "本机没有可以打开此文件的程序。\n文件保存在：" + TfrmZhaoxiang::SnapshotFile(),
               Answer::Button(idOK));
  test_support::Click(window->SpeedButton7);
  // Both announced requests have come, the refused opening and the message.
  EXPECT_TRUE(boxes.Done());
}

TEST_F(ZhaoxiangTest, ACameraThatDoesNotConnectSavesNothingAndSaysSo) {
  camera.SetAttached(false);
  window->SetTarget(Target(CaptureKind::Book));
  test_support::Click(window->SpeedButton1);
  // Starting succeeds even with no camera attached; the missing picture is noticed only at the
  // save.
  EXPECT_TRUE(window->Capturing());
  number.setText("B1");
  boxes.Expect(RequestKind::ErrorBox, "没有取得视频图像", Answer::Button(idOK));
  test_support::Click(window->SpeedButton8);
  EXPECT_TRUE(saved.isEmpty());
  EXPECT_FALSE(QFile::exists(TfrmZhaoxiang::PictureFile("B1", ".bmp")));
}

// The window as a librarian sees it: every control in sight, painted.
TEST_F(ZhaoxiangTest, WindowIsPaintedWithEveryControlInSight) {
  window->SetTarget(Target(CaptureKind::Reader));
  window->Show();
  // The video is started first, so that the picture area is painted with content when the window
  // is checked.
  test_support::Click(window->SpeedButton1);
  QApplication::processEvents();
  const QStringList faults = layout_check::Faults(window);
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
  EXPECT_GE(test_support::Colours(test_support::Picture(window, "camera")), 16);
}
