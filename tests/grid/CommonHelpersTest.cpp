/*
 * Exercises the memory stream's growth, the registry that ties one read interceptor to a stored
 * type, and the interceptor that puts a saved form placement back. The registry outlives a single
 * call and is keyed by type, so the test that fills it also empties it. The placement test hands
 * over the saved density, then the bounds, and calls AfterRead last.
 */
#include <QWidget>
#include <gtest/gtest.h>

#include "grid/common/MemoryStreamGx.h"
#include "grid/common/PropFilerGx.h"

using namespace grid;

TEST(MemoryStream, GrowsInStepsOfTheGrowthStep) {
  const char block[5000] = {};
  TMemoryStreamGx stream;
  stream.Write(block, sizeof block);
  EXPECT_EQ(stream.Size(), 5000u);
  EXPECT_EQ(stream.Capacity(), 8192u);
  TMemoryStreamGx clipboard;
  // The growth step is twice this value: 2 * 65536 = 131072, so 5000 bytes take one whole step.
  clipboard.HalfGrowthStep = 65536;
  clipboard.Write(block, sizeof block);
  EXPECT_EQ(clipboard.Capacity(), 131072u);
  clipboard.Clear();
  EXPECT_EQ(clipboard.Capacity(), 0u);
}

namespace {

class FirstInterceptor : public TStoragePropertyInterceptor {
 public:
  using TStoragePropertyInterceptor::TStoragePropertyInterceptor;
};
class SecondInterceptor : public TStoragePropertyInterceptor {
 public:
  using TStoragePropertyInterceptor::TStoragePropertyInterceptor;
};
struct Stored {};

}  // namespace

TEST(PropertyInterceptors, SecondRegistrationReplacesTheFirst) {
  AddPropertyReadHook<Stored, FirstInterceptor>();
  AddPropertyReadHook<Stored, SecondInterceptor>();
  ASSERT_NE(FindPropertyReadHook(typeid(Stored)), nullptr);
  EXPECT_EQ(FindPropertyReadHook(typeid(Stored))->type, std::type_index(typeid(SecondInterceptor)));
  // Removal names the interceptor as well as the type, so the replaced one no longer matches and
  // the entry stays.
  RemovePropertyReadHook<Stored, FirstInterceptor>();
  EXPECT_NE(FindPropertyReadHook(typeid(Stored)), nullptr);
  RemovePropertyReadHook<Stored, SecondInterceptor>();
  EXPECT_EQ(FindPropertyReadHook(typeid(Stored)), nullptr);
}

TEST(PropertyInterceptors, StoredPlacementScalesToTheScreen) {
  QWidget form;
  TFormStoragePropertyInterceptor placement(&form);
  const int screen = ScreenPixelsPerInch();
  placement.SetPixelsPerInch(screen * 5 / 4);  // saved at 120 when the screen has 96
  // At 96 / 120 the left edge 100 becomes 80, the top 50 becomes 40, and 500 by 400 becomes 400 by
  // 320.
  placement.SetLeft(100);
  placement.SetTop(50);
  placement.SetWidth(500);
  placement.SetHeight(400);
  placement.AfterRead();
  EXPECT_TRUE(placement.PositionRead());
  EXPECT_EQ(form.geometry(), QRect(80, 40, 400, 320));
}
