/*
 * Defines the global periodical return desk pointer, which starts out null.
 */
#include "circulation/periodicals/qikanreturnDlg.h"

circulation::periodicals::Tfrmqikanreturn* circulation::periodicals::frmqikanreturn = nullptr;
