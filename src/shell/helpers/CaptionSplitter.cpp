/*
 * Splits a caption into its parts at one separator character.
 */
#include "shell/helpers/CaptionSplitter.h"

namespace shell::helpers {

QStringList TBast::SplitBySeparator(const QString& text, QChar separator) const {
  // QString::split would give one empty item for empty text.
  if (text.isEmpty()) return {};
  return text.split(separator);
}

}  // namespace shell::helpers
