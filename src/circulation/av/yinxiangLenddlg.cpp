/*
 * Defines the global pointer to the lend desk, initially null.
 */
#include "circulation/av/yinxiangLenddlg.h"

circulation::av::TfrmYinXiangLend* circulation::av::frmYinXiangLend = nullptr;
