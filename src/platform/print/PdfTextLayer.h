#pragma once
// Completes the text layer of a PDF file the toolkit's writer wrote: each glyph the file shows
// without a character in its font's text map gets the character of the run that drew it. The
// runs are the text of each page's runs in drawing order; the writer puts one text object on the
// page per run it prints, so the n-th text object holds the n-th run's glyphs. A page whose
// objects and runs do not pair up so is left as it was, and so is a run whose glyphs are not one
// per character (a ligature): nothing is mapped that is not known.
#include <QList>
#include <QString>
#include <QStringList>

namespace platform::print {

// False when the file cannot be read as the writer writes it, or cannot be rewritten; the file is
// then unchanged.
bool CompletePdfTextLayer(const QString& fileName, const QList<QStringList>& pageRuns);

}  // namespace platform::print
