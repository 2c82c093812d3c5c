#include "shell/ToolRow.h"

#include "platform/ui/Build.h"

namespace shell {

using namespace platform::ui;

ToolRow::ToolRow(TForm* form, const char* name, int width) {
  panel_ = Make<TPanel>(form, name, 0, 0, width, 38);
  panel_->SetAlign(alTop);
}

TSpeedButton* ToolRow::Button(const char* name, const QString& caption) {
  auto* b = Make<TSpeedButton>(panel_, name, left_, 4, 84, 30, caption);
  left_ += 86;
  return b;
}

TBevel* ToolRow::Separator(const char* name) {
  auto* s = Make<TBevel>(panel_, name, left_, 6, 4, 26);
  s->SetShape(bsLeftLine);
  left_ += 8;
  return s;
}

void ToolRow::Add(std::initializer_list<Tool> tools) {
  for (const Tool& t : tools) {
    if (t.button) *t.button = Button(t.name, t.caption);
    else *t.separator = Separator(t.name);
  }
}

}  // namespace shell
