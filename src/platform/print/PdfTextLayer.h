#pragma once
// Completes the text layer of a PDF file the toolkit's writer wrote: each glyph the file shows
// stands for the character of the run that drew it. The writer's map of a font gives a glyph no
// character when the font's table has none for it (a shaped digit, a character beyond the basic
// plane) and the first one when the table has several (a radical before its ideograph). The runs
// are the text of each page's runs in drawing order; the writer puts one text object on the page
// per run it prints, so the n-th text object holds the n-th run's glyphs. A page whose objects and
// runs do not pair up so is left as it was, and so is a run whose glyphs are not one per character
// in the characters' order (a ligature, a script that reorders): nothing is mapped that is not known.
#include <QByteArray>
#include <QList>
#include <QStringList>

namespace platform::print {

// What to append to `file`, a PDF as the writer wrote it, so that its text layer holds what the
// runs say: the completed character maps, the pages where one glyph stands for two characters with
// those glyphs marked with their text, and a cross-reference section pointing back to the file's
// own. Empty when nothing is missing, or when the file cannot be read as the writer writes it (it
// then stands as written).
QByteArray TextLayerUpdate(const QByteArray& file, const QList<QStringList>& pageRuns);

}  // namespace platform::print
