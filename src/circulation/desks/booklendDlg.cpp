/*
 * Defines the global pointer frmbookLend, which starts out null.
 */
#include "circulation/desks/booklendDlg.h"

circulation::desks::TfrmbookLend* circulation::desks::frmbookLend = nullptr;
