#pragma once
// A PDF writer that keeps the text of every run it draws, page by page, and completes the file's
// text layer with it once the painting has ended. The toolkit's writer maps a glyph back to text
// only through the font's character table, and only within the basic plane: a glyph that shaping
// put in place of a character's own (Noto CJK's digits) and every character beyond that plane
// (𠮷) are printed but missing from the text a reader searches or copies, and a glyph the table
// gives several characters is named by the first (the CJK fonts' radicals before their ideographs:
// 子 read as ⼦).
#include <QList>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringList>
#include <memory>

namespace platform::print {

namespace detail {
// Passes what the writer writes on to the file and keeps a copy: the text layer is completed from
// it, without reading the file back.
class KeptWrites : public QIODevice {
 public:
  explicit KeptWrites(QIODevice& to) : to_(to) {}
  const QByteArray& Bytes() const { return bytes_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  QIODevice& to_;
  QByteArray bytes_;
};

// The file the writer writes to, opened before the writer is made: a write that fails (a full
// disk) is remembered, and the file takes the new pages only when all of them were written.
struct PdfFile {
  explicit PdfFile(const QString& fileName);
  QSaveFile file;
  KeptWrites out{file};
};
}  // namespace detail

class PdfTextWriter : private detail::PdfFile, public QPdfWriter {
 public:
  explicit PdfTextWriter(const QString& fileName);
  ~PdfTextWriter() override;

  // False when the file cannot be written at all (the painter must not begin).
  bool IsOpen() const { return file.isOpen(); }
  // Adds what the written pages' text layer lacks and puts them in place, once the painter has
  // ended; false, the file left as it was before, when any part of them could not be written.
  bool Commit();

  bool newPage() override;
  // The text of the runs drawn on each page, in the order the writer drew them.
  const QList<QStringList>& PageRuns() const { return pages_; }

 protected:
  QPaintEngine* paintEngine() const override;

 private:
  QList<QStringList> pages_{QStringList()};
  mutable std::unique_ptr<QPaintEngine> tee_;
};

}  // namespace platform::print
