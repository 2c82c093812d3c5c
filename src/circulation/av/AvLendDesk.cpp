/*
 * Defines the global pointer to the lend desk, which starts null.
 */
#include "circulation/av/AvLendDesk.h"

circulation::av::TfrmYinXiangLend* circulation::av::frmYinXiangLend = nullptr;
