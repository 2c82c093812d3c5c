/*
 * Counts starts and stops so that the theme library is loaded by the first start and released by
 * the last matching stop.
 */
#include "stringgrid/GridUnit.h"

#include "stringgrid/paint/ProXPVS.h"

#include <QApplication>
#include <QStyle>

namespace stringgrid {

namespace {
int startCount = 0;
bool themeLoaded = false;
QEvent::Type editDone = QEvent::None;
}  // namespace

void StartGridUnits() {
  if (startCount++ > 0) return;
  LoadThemeLibrary();
  DetectThemedOS();
  themeLoaded = ThemeLibraryLoadedNow();
  if (editDone == QEvent::None) editDone = static_cast<QEvent::Type>(QEvent::registerEventType());
}

void StopGridUnits() {
  // A stop without a start is ignored, so the count does not drop below zero.
  if (startCount == 0 || --startCount > 0) return;
  ReleaseThemeLibrary();
  themeLoaded = false;
}

bool GridUnitsStarted() { return startCount > 0; }

QString CellsClipboardFormat() { return QStringLiteral("application/x-tprostringgrid-cells"); }

QEvent::Type GridEditDoneEvent() {
  // Registers on demand, so the id can be had before the first start; once registered it is kept,
  // even across stops.
  if (editDone == QEvent::None) editDone = static_cast<QEvent::Type>(QEvent::registerEventType());
  return editDone;
}

bool ThemeLibraryLoaded() { return themeLoaded; }
bool WindowsXPOrLater() { return WindowsXPOrLaterNow(); }
bool CommonControlsAtLeast470() { return true; }

}  // namespace stringgrid
