#pragma once
// The string grid units' process-wide start-up and shutdown: visual-style access, the grid's
// clipboard format and its "edit done" event, run once even though no window places a grid.
#include <QEvent>
#include <QString>

namespace stringgrid {

void StartGridUnits();
void StopGridUnits();
bool GridUnitsStarted();

// The clipboard format "TProStringGrid Cells" as a MIME type.
QString CellsClipboardFormat();
// The event the grid posts to itself when an edit ends.
QEvent::Type GridEditDoneEvent();
// Themed drawing is available (the platform style is present).
bool ThemeLibraryLoaded();
bool WindowsXPOrLater();
// Whether the date-picker cell editor may be used.
bool CommonControlsAtLeast470();

}  // namespace stringgrid
