/*
 * Defines frmqikanreturn, the pointer the desk's slot_ works on, initially null.
 */
#include "circulation/periodicals/PeriodicalReturnDesk.h"

circulation::periodicals::Tfrmqikanreturn* circulation::periodicals::frmqikanreturn = nullptr;
