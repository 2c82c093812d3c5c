#pragma once
// The grid printer's rich texts (before and after the grid) in their stored form, RTF: what the
// writer puts out (paragraph alignment; font, size, colour, bold, italic, underline and
// strike-out of each run) and a reader for it. A stored text that is no RTF reads as plain text.
#include <QByteArray>

class QTextDocument;

namespace grid {

QByteArray WriteRichTextRtf(const QTextDocument& document);
// Replaces the document's content; false when `data` is no RTF the reader follows (the
// document is then left as it was).
bool ReadRichTextRtf(const QByteArray& data, QTextDocument& document);
// RTF when it reads as such, else the bytes as plain text in the system's code page.
void LoadRichText(const QByteArray& data, QTextDocument& document);

}  // namespace grid
