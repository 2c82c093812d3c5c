/*
 * Defines the global periodical renewal desk pointer, which starts out null.
 */
#include "circulation/periodicals/qikanxulenddlg.h"

circulation::periodicals::Tfrmqikanxulend* circulation::periodicals::frmqikanxulend = nullptr;
