#pragma once
// The pictures of the designer's tool buttons (16 x 16, drawn here), which the menu items that
// run the same command show beside their captions.
#include <QIcon>
#include <QString>

namespace report::designer {

// The glyph of the tool button of that name; a null icon for a button that has none.
QIcon ToolGlyph(const QString& buttonName);

}  // namespace report::designer
