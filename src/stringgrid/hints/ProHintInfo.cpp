/*
 * Copies a hint's content field by field, the picture through its own Assign so that its size
 * follows.
 */
#include "stringgrid/hints/ProHintInfo.h"

namespace stringgrid {

void TProHintInfo::Assign(const TPersistent* source) {
  const auto* o = dynamic_cast<const TProHintInfo*>(source);
  if (!o) return;
  Title = o->Title;
  Notes = o->Notes;
  ShowHelp = o->ShowHelp;
  picture_.Assign(&o->picture_);
  WideTitle = o->WideTitle;
  WideNotes = o->WideNotes;
}

}  // namespace stringgrid
