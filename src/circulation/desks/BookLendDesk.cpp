/*
 * Defines the global pointer to the book lend desk, initially null.
 */
#include "circulation/desks/BookLendDesk.h"

circulation::desks::TfrmbookLend* circulation::desks::frmbookLend = nullptr;
