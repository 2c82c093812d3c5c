/*
 * Defines the global pointer to the book return desk, initially null.
 */
#include "circulation/desks/BookReturnDesk.h"

circulation::desks::Tfrmbookreturn* circulation::desks::frmbookreturn = nullptr;
