#pragma once
// The program's one set of shared helpers, gathered for the windows of every subsystem: the
// session (library database, operator, stock mode, today), the "提示" boxes, control factories,
// the Enter key, the create-once window, the progress loop, the tool row, the list grid and
// reopening a query. A subsystem's namespace takes them all with `using namespace shell::common;`
// instead of keeping its own copies.
#include "grid/ListGrid.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Build.h"
#include "platform/ui/Dialogs.h"
#include "shell/ProgressRun.h"
#include "shell/Session.h"
#include "shell/ToolRow.h"

namespace shell::common {

using shell::DateText;
using shell::Library;
using shell::OneToOneMode;
using shell::OperatorName;
using shell::ProgressRun;
using shell::SetLibrary;
using shell::TodayText;
using shell::ToolRow;

using platform::ui::AskMoney;
using platform::ui::AskMoneyDlg;
using platform::ui::AskMoneyYesNo;
using platform::ui::AskYesNo;
using platform::ui::Inform;
using platform::ui::Kept;
using platform::ui::KeptOne;
using platform::ui::Make;
using platform::ui::MakeLabel;
using platform::ui::PlaceBelow;
using platform::ui::RunOnEnter;
using platform::ui::Warn;

using platform::db::OpenSql;

using grid::AddListColumn;
using grid::MakeListGrid;

}  // namespace shell::common
