#pragma once
// The seven skins the program ships, drawn from a small colour scheme each: title bar, borders,
// caption buttons, menus, buttons, check boxes, radio buttons, scroll bars, progress and track
// bars, tabs and tool bars.
#include <QColor>
#include <QList>
#include <QString>

#include "SkinWriter.h"

namespace skinmaker {

struct SkinScheme {
  QString file;
  QColor titleTop, titleBottom;  // title bar gradient
  QColor titleText;
  QColor frame;                  // outer line of the window
  QColor form;                   // window background
  QColor accent;                 // selections, check marks, progress
  QColor accentText;             // text on the accent
  QColor menuBarTop, menuBarBottom;
  QColor menuItem, menuText, sideBarTop, sideBarBottom;
  QColor control, controlBorder, controlText;
  QColor buttonTop, buttonBottom, buttonText;
  QColor scroll;
};

QList<SkinScheme> ShippedSkins();
// Every item of one skin, ready for ItemFile().
QList<SkinItem> DrawSkin(const SkinScheme& scheme);

}  // namespace skinmaker
