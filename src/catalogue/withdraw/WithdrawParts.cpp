/*
 * Copies a row between data sets by column name, so that tables with differing columns can
 * exchange what they share.
 */
#include "catalogue/withdraw/WithdrawParts.h"

#include "platform/clock/Clock.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"
#include "shell/Login.h"

namespace catalogue::withdraw {

using namespace platform::ui;

void CopyByName(const platform::db::DataSet& from, platform::db::DataSet& to, const QStringList& skip) {
  for (const platform::db::Field* source : from.Fields()) {
    // Case is ignored, so "id" in the list also holds back ID.
    if (skip.contains(source->FieldName(), Qt::CaseInsensitive)) continue;
    platform::db::Field* target = to.FindField(source->FieldName());
    if (!target) continue;
    target->SetValue(source->Value());
  }
}

}  // namespace catalogue::withdraw
