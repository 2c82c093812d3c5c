#pragma once
// A PDF writer that keeps the text of every run it draws, page by page, and completes the file's
// text layer with it once the painting has ended. The toolkit's writer maps a glyph back to text
// only through the font's character table, and only within the basic plane: a glyph that shaping
// put in place of a character's own (Noto CJK's digits) and every character beyond that plane
// (𠮷) are printed but missing from the text a reader searches or copies.
#include <QList>
#include <QPdfWriter>
#include <QStringList>
#include <memory>

namespace platform::print {

class PdfTextWriter : public QPdfWriter {
 public:
  explicit PdfTextWriter(const QString& fileName);
  ~PdfTextWriter() override;

  bool newPage() override;
  // The text of the runs drawn on each page, in the order the writer drew them.
  const QList<QStringList>& PageRuns() const { return pages_; }
  // Adds what the written file's text layer lacks; call once the painter has ended. False when
  // the file could not be read or rewritten (it then stays as it was written).
  bool CompleteTextLayer() const;

 protected:
  QPaintEngine* paintEngine() const override;

 private:
  QString fileName_;
  QList<QStringList> pages_{QStringList()};
  mutable std::unique_ptr<QPaintEngine> tee_;
};

}  // namespace platform::print
