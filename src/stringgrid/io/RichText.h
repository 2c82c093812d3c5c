#pragma once
// Rich text as cells hold it ("{\rtf1 ..."): its readable text, and loading it into and saving
// it from a text document (paragraphs, bold, italic, underline and any character).
#include <QString>

class QTextDocument;

namespace stringgrid {

bool IsRichText(const QString& text);
QString RichTextToPlain(const QString& rtf);
void LoadRichText(QTextDocument* document, const QString& rtf);
QString SaveRichText(const QTextDocument* document);

}  // namespace stringgrid
