/*
 * Defines the global pointer to the renewal desk, initially null.
 */
#include "circulation/desks/BookRenewDesk.h"

circulation::desks::Tfrmbookxulend* circulation::desks::frmbookxulend = nullptr;
