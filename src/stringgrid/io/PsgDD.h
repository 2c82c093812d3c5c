#pragma once
// Unit PsgDD: the generic drag-and-drop layer between the desktop's drag and drop and a
// control. A drop target looks at what a drag offers (text, rich text, files, a URL, a dragged
// grid column), decides whether it can be dropped, computes the effect from the keys and hands
// the data to overridable operations; a drop source runs the drag loop with a data object that
// offers a text with its rich text, or a column number.
#include <QMimeData>
#include <QPoint>
#include <QStringList>

class QWidget;
class QPixmap;

namespace stringgrid {

// The formats of the current drag, as bits.
enum TDropFormat { dfText = 1, dfFiles = 2, dfColumn = 4, dfRichText = 8, dfUrl = 16 };

// Only while this is on does a target take rich text and a data object offer it.
void SetOleDropRTF(bool on);
bool OleDropRTFEnabled();
QString RichTextFormat();
QString GridColumnFormat();
QString UrlFormat();

// A reader over one offered data object.
class TEnumFormats {
 public:
  explicit TEnumFormats(const QMimeData* data) : data_(data) {}
  bool HasText() const;
  bool HasRichText() const;
  bool HasGridColumn() const;
  bool HasFiles() const;
  bool HasUrl() const;
  QString Text() const;
  QString RichText() const;
  int GridColumn() const;  // -1 when absent
  QStringList FileNames() const;
  int Formats() const;

 private:
  const QMimeData* data_;
};

// What a drag of this system carries: a text with its rich text, or a column number.
class TSourceDataObject : public QMimeData {
 public:
  TSourceDataObject(const QString& text, int column, const QString& richText);
  QStringList formats() const override;
  bool hasFormat(const QString& mimeType) const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  QString text_, rich_;
  int column_ = -1;
};

class TPSGDropTarget {
 public:
  virtual ~TPSGDropTarget() = default;
  bool AcceptText = true, AcceptFiles = true, AcceptColumns = false, AcceptURLs = true;
  bool Acceptable() const { return acceptable_; }
  int DropFormats() const { return formats_; }
  // The platform's drag notifications; each gives the drop action to report.
  Qt::DropAction DragEnter(const QMimeData* data, Qt::KeyboardModifiers keys, Qt::DropActions possible);
  Qt::DropAction DragOver(QPoint& pt, Qt::KeyboardModifiers keys, Qt::DropActions possible);
  void DragLeave();
  Qt::DropAction Drop(const QMimeData* data, QPoint pt, Qt::KeyboardModifiers keys, Qt::DropActions possible);
  static Qt::DropAction DropEffect(Qt::KeyboardModifiers keys, Qt::DropActions possible);

 protected:
  // The drop operations answer false when they took nothing, so the source keeps its data.
  virtual bool TextDropped(QPoint& pt, const QString& text) { return false; }
  virtual bool ColumnDropped(QPoint& pt, int column) { return false; }
  virtual bool RichTextDropped(QPoint& pt, const QString& richText) { return false; }
  virtual bool FilesDropped(QPoint& pt, const QStringList& files) { return false; }
  virtual bool UrlDropped(QPoint& pt, const QString& url) { return false; }
  virtual void DraggedOver(QPoint& pt, bool& allow, int formats) {}
  virtual void DragEntered() {}
  virtual void DragLeft() {}

 private:
  bool acceptable_ = false;
  int formats_ = 0;
};

class TPSGDropSource {
 public:
  virtual ~TPSGDropSource() = default;
  // Run the drag loop from `source`; the effect, Qt::IgnoreAction when cancelled or refused.
  Qt::DropAction DragText(QWidget* source, const QString& text, const QString& richText, Qt::DropActions okEffects,
                          const QPixmap* picture = nullptr);
  Qt::DropAction DragColumn(QWidget* source, int column, Qt::DropActions okEffects, const QPixmap* picture = nullptr);
  bool Cancelled() const { return cancelled_; }

 protected:
  virtual void DragStopped() {}
  virtual void EffectChanged(Qt::DropAction effect) {}
  virtual void DragContinuing() {}

 private:
  Qt::DropAction Run(QWidget* source, TSourceDataObject* data, Qt::DropActions okEffects, const QPixmap* picture);
  bool cancelled_ = false;
  bool noEffect_ = false;
};

}  // namespace stringgrid
