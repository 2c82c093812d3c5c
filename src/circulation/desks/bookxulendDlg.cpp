/*
 * Defines the global pointer frmbookxulend, which starts out null.
 */
#include "circulation/desks/bookxulendDlg.h"

circulation::desks::Tfrmbookxulend* circulation::desks::frmbookxulend = nullptr;
