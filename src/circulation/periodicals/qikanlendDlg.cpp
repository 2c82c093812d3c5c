/*
 * Defines the global periodical lend desk pointer, which starts out null.
 */
#include "circulation/periodicals/qikanlendDlg.h"

circulation::periodicals::Tfrmqikanlend* circulation::periodicals::frmqikanlend = nullptr;
