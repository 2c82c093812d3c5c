/*
 * Defines frmqikanlend, the pointer the desk's slot_ works on, initially null.
 */
#include "circulation/periodicals/PeriodicalLendDesk.h"

circulation::periodicals::Tfrmqikanlend* circulation::periodicals::frmqikanlend = nullptr;
