#include "shell/ToolRow.h"

#include "platform/ui/Build.h"

namespace shell {

using namespace platform::ui;

ToolRow::ToolRow(TForm* form, const char* name, int width, Size size) : size_(size) {
  panel_ = Make<TPanel>(form, name, 0, 0, width, size == Size::Wide ? 38 : 44);
  panel_->SetAlign(alTop);
}

TSpeedButton* ToolRow::Button(const char* name, const QString& caption) {
  const bool wide = size_ == Size::Wide;
  auto* b = wide ? Make<TSpeedButton>(panel_, name, left_, 4, 84, 30, caption)
                 : Make<TSpeedButton>(panel_, name, left_, 6, 68, 32, caption);
  left_ += wide ? 86 : 70;
  return b;
}

TBevel* ToolRow::Separator(const char* name) {
  auto* s = size_ == Size::Wide ? Make<TBevel>(panel_, name, left_, 6, 4, 26) : Make<TBevel>(panel_, name, left_, 6, 6, 32);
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
