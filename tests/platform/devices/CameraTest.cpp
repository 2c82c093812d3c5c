// The simulated camera: connection, frames from a set picture, the program folder's file or the
// generated test picture.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/devices/SimulatedCamera.h"
#include "support/ProgramFolder.h"

using platform::devices::SimulatedCamera;

TEST(SimulatedCameraTest, FramesOnlyWhileConnectedAndADetachedCameraFailsToConnect) {
  testing_support::ProgramFolder folder;
  SimulatedCamera camera;
  EXPECT_TRUE(camera.Frame().isNull());
  camera.SetAttached(false);
  EXPECT_FALSE(camera.Connect());
  EXPECT_FALSE(camera.IsConnected());
  camera.SetAttached(true);
  // Counting starts after the refused attempt, so the 1 below belongs to the successful Connect
  // alone, which announces its first frame before it returns.
  int frames = 0;
  QObject::connect(&camera, &SimulatedCamera::FrameChanged, [&frames] { ++frames; });
  ASSERT_TRUE(camera.Connect());
  EXPECT_EQ(frames, 1);
  EXPECT_FALSE(camera.Frame().isNull());
  camera.Disconnect();
  EXPECT_FALSE(camera.IsConnected());
  EXPECT_TRUE(camera.Frame().isNull());
}

TEST(SimulatedCameraTest, PictureSourcesInOrderSetPictureThenFileThenTestPicture) {
  testing_support::ProgramFolder folder;
  SimulatedCamera camera;
  // 40 by 30 in green here, 10 by 10 in red below: size and colour tell which source a frame came
  // from.
  QImage file(40, 30, QImage::Format_RGB32);
  file.fill(Qt::green);
  ASSERT_TRUE(QDir().mkpath(folder.file("devices")));
  ASSERT_TRUE(file.save(SimulatedCamera::FilePath()));
  ASSERT_TRUE(camera.Connect());
  EXPECT_EQ(camera.Frame().size(), QSize(40, 30));
  EXPECT_EQ(camera.Frame().pixelColor(5, 5), QColor(Qt::green));

  QImage set(10, 10, QImage::Format_RGB32);
  set.fill(Qt::red);
  // The camera is still connected, so the set picture must replace the file's at once, without a
  // new Connect.
  camera.SetPicture(set);
  EXPECT_EQ(camera.Frame().pixelColor(5, 5), QColor(Qt::red));

  // An empty picture withdraws the set one; with the file deleted too, the generated picture is
  // what the next Connect has left.
  camera.SetPicture({});
  camera.Disconnect();
  QFile::remove(SimulatedCamera::FilePath());
  ASSERT_TRUE(camera.Connect());
  EXPECT_EQ(camera.Frame().size(), SimulatedCamera::TestPicture(1).size());
}
