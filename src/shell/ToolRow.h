#pragma once
// The row of tool buttons along the top of a list window: a top-aligned panel that takes speed
// buttons and separator lines left to right.
#include <QString>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace shell {

class ToolRow {
 public:
  // Makes the panel `name` on `form`, `width` wide.
  ToolRow(platform::ui::TForm* form, const char* name, int width);
  platform::ui::TPanel* Panel() const { return panel_; }
  platform::ui::TSpeedButton* Button(const char* name, const QString& caption);
  platform::ui::TBevel* Separator(const char* name);

 private:
  platform::ui::TPanel* panel_;
  int left_ = 4;
};

}  // namespace shell
