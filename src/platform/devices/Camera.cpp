/*
 * Keeps the process's one camera, choosing the kind on first use and not again until the slot is
 * emptied. SetProcessCamera destroys the old camera, so references to it must not be kept.
 */
#include "platform/devices/Camera.h"

#include "platform/devices/QtCamera.h"
#include "platform/devices/SimulatedCamera.h"

namespace platform::devices {
namespace {

std::unique_ptr<Camera>& Current() {
  static std::unique_ptr<Camera> camera;
  return camera;
}

}  // namespace

Camera& ProcessCamera() {
  if (!Current()) {
    if (QtCamera::Available())
      Current() = std::make_unique<QtCamera>();
    else
      Current() = std::make_unique<SimulatedCamera>();
  }
  return *Current();
}

void SetProcessCamera(std::unique_ptr<Camera> camera) { Current() = std::move(camera); }

}  // namespace platform::devices
