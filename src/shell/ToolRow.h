#pragma once
// The row of tool buttons along the top of a list window: a top-aligned panel that takes speed
// buttons and separator lines left to right. A place hidden gives its room to the places after
// it, whenever and however it is hidden, as a tool bar closes up; shown again, it takes it back.
#include <QString>
#include <initializer_list>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace shell {

class ToolRow {
 public:
  // Wide: 84-wide buttons on a 38-high row; compact: 68-wide buttons on a 44-high row, so that
  // fourteen fit a 1000-wide window; find: 72-wide buttons on a 44-high row.
  enum class Size { Wide, Compact, Find };
  // Makes the panel `name` on `form`, `width` wide.
  ToolRow(platform::ui::TForm* form, const char* name, int width, Size size = Size::Wide);
  platform::ui::TPanel* Panel() const { return panel_; }
  platform::ui::TSpeedButton* Button(const char* name, const QString& caption);
  platform::ui::TBevel* Separator(const char* name);

  // One place of the row: a button with its caption, or a separator line.
  struct Tool {
    Tool(platform::ui::TSpeedButton** b, const char* n, const QString& c) : button(b), name(n), caption(c) {}
    Tool(platform::ui::TBevel** s, const char* n) : separator(s), name(n) {}
    platform::ui::TSpeedButton** button = nullptr;
    platform::ui::TBevel** separator = nullptr;
    const char* name;
    QString caption;
  };
  // Lays the places out left to right, storing each control where its entry points.
  void Add(std::initializer_list<Tool> tools);

 private:
  class Places;
  platform::ui::TPanel* panel_;
  Size size_;
  Places* places_;  // the panel's
};

}  // namespace shell
