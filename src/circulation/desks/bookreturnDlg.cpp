/*
 * Defines the global pointer frmbookreturn, which starts out null.
 */
#include "circulation/desks/bookreturnDlg.h"

circulation::desks::Tfrmbookreturn* circulation::desks::frmbookreturn = nullptr;
