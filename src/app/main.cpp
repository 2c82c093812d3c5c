// The program block: the application object, then the program's run (app/Program.h).
#include "app/Program.h"
#include "platform/base/HeapPolicy.h"
#include "platform/ui/Guard.h"

int main(int argc, char** argv) {
  platform::KeepFreedMemory();
  platform::ui::GuardedApplication qtApp(argc, argv);
  return app::RunProgram();
}
