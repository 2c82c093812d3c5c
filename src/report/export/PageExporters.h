#pragma once
// The system's export filters. Text and Excel lay each page's text lines out in rows (lines at
// about the same height) and columns (by their left edges); the web page keeps every object at
// its place, with non-text objects as pictures.
#include <QByteArray>
#include <QList>

#include "report/export/ExportFilter.h"

namespace report {

// The text lines of one page, gathered for a row layout.
class TrpRowExport : public TrpExportFilter {
 public:
  void BeginPage(const PreparedPage& page) override { cells_.clear(); }
  void ExportText(const QRect& rect, TrpView& view, const QString& text) override;

 protected:
  struct Cell {
    QRect rect;
    QString text;
  };
  // The page's lines by rows, top to bottom, each row left to right.
  QList<QList<Cell>> Rows() const;
  QList<Cell> cells_;
};

class TrpTextExport : public TrpRowExport {
 public:
  QString Description() const override { return QStringLiteral("文本文件"); }
  QString Mask() const override { return QStringLiteral("*.txt"); }
  void BeginDoc() override { pages_ = 0; }
  void EndPage() override;

 private:
  int pages_ = 0;
};

class TrpXlsExport : public TrpRowExport {
 public:
  QString Description() const override { return QStringLiteral("EXCEL 文件"); }
  QString Mask() const override { return QStringLiteral("*.xls"); }
  void BeginDoc() override;
  void EndDoc() override;
  void EndPage() override;

 private:
  void Record(quint16 id, const QByteArray& data);
  int row_ = 0;
};

class TrpHtmlExport : public TrpExportFilter {
 public:
  QString Description() const override { return QStringLiteral("网页文件"); }
  QString Mask() const override { return QStringLiteral("*.htm"); }
  void BeginDoc() override;
  void EndDoc() override;
  void BeginPage(const PreparedPage& page) override;
  void EndPage() override;
  void ExportObject(int left, int top, TrpView& view) override;

 private:
  void Write(const QString& text);
};

}  // namespace report
