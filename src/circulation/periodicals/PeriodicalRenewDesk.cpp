/*
 * Defines frmqikanxulend, the pointer the desk's slot_ works on, initially null.
 */
#include "circulation/periodicals/PeriodicalRenewDesk.h"

circulation::periodicals::Tfrmqikanxulend* circulation::periodicals::frmqikanxulend = nullptr;
