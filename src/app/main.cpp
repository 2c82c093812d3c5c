// The program block.
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Guard.h"

int main(int argc, char** argv) {
  platform::ui::GuardedApplication qt(argc, argv);
  platform::ui::Application& app = platform::ui::Application::Instance();
  auto* main = app.CreateForm<platform::ui::TForm>();
  main->SetCaption(QStringLiteral("图书馆管理系统"));
  main->SetPosition(platform::ui::poScreenCenter);
  main->SetClientWidth(800);
  main->SetClientHeight(600);
  return app.Run();
}
