#pragma once
// A PDF writer that keeps the text of every run it draws, page by page, and completes the file's
// text layer with it once the painting has ended. The toolkit's writer maps a glyph back to text
// only through the font's character table, and only within the basic plane: a glyph that shaping
// put in place of a character's own (Noto CJK's digits) and every character beyond that plane
// (𠮷) are printed but missing from the text a reader searches or copies.
#include <QList>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringList>
#include <memory>

namespace platform::print {

namespace detail {
// The file the writer writes to, opened before the writer is made: a write that fails (a full
// disk) is remembered, and the file takes the new pages only when all of them were written.
struct PdfFile {
  explicit PdfFile(const QString& fileName);
  QSaveFile file;
};
}  // namespace detail

class PdfTextWriter : private detail::PdfFile, public QPdfWriter {
 public:
  explicit PdfTextWriter(const QString& fileName);
  ~PdfTextWriter() override;

  // False when the file cannot be written at all (the painter must not begin).
  bool IsOpen() const { return file.isOpen(); }
  // Puts the written pages in place once the painter has ended; false, the file left as it was
  // before, when any part of them could not be written.
  bool Commit();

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
