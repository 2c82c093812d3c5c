#pragma once
// The calendar as the drop-down of the data grid's date cells: a date column's cell editor
// opens it from its button or Alt+Down, like the date editor of a form.
namespace editors {

// Registers the calendar with the grid; the program calls it once at start.
void RegisterGridCalendar();

}  // namespace editors
