#pragma once
// Band objects (the strips of a template page the band engine prints) and subreport
// placeholders.
#include "report/RpView.h"

namespace report {

// Band types; the number is stored in the object's FrameTyp word.
enum TrpBandType : int {
  ReportTitle, ReportSummary, PageHeader, PageFooter, MasterHeader, MasterData,
  MasterFooter, DetailHeader, DetailData, DetailFooter, SubDetailHeader,
  SubDetailData, SubDetailFooter, Overlay, ColumnHeader, ColumnFooter, GroupHeader,
  GroupFooter, CrossHeader, CrossData, CrossFooter, Child, NoBand
};

// Band flag bits.
enum : int {
  bfStretched = 1, bfFormNewPage = 2, bfPrintIfSubsetEmpty = 4, bfBreaked = 8, bfOnFirstPage = 16,
  bfOnLastPage = 32, bfRepeatHeader = 64, bfPrintChildIfInvisible = 128
};

class TrpBandView : public TrpView {
 public:
  TrpBandView();
  QString ClassName() const override { return QStringLiteral("TrpBandView"); }
  std::unique_ptr<TrpView> Create() const override { return std::make_unique<TrpBandView>(); }
  void LoadFromStream(QIODevice& s) override;
  void SaveToStream(QIODevice& s) override;

  int BandType() const { return FrameTyp & 0xFF; }
  void SetBandType(int type) { FrameTyp = type & 0x7F; }
  bool IsCrossBand() const { return BandType() >= CrossHeader && BandType() <= CrossFooter; }
  // Names (each followed by ";") of the designer page's other child bands / data bands.
  QString ChildBandChoices() const;
  QString MasterChoices() const;
  // Design look: the band pattern, its outline, columns and the title tab.
  void DrawToCanvas(QPainter& canvas) override;
  QRegion ClipRegion(bool wide) const override;
  // Width of the title tab: the type name's width in Arial 8 plus 8, at least 100.
  int TitleWidth() const;
  QString TypeName() const;

  QString ChildBand;
  QString Master;
  int Columns = 1;
  int ColumnWidth = 200;
  int ColumnGap = 20;
  int NewColumnAfter = 1;

 protected:
  const PropDecls& Declarations() const override;
  void AfterBuildPropList() override;
  bool ListsFrame() const override { return false; }
  int ClassRecordMinor() const override { return 1; }
};

class TrpSubReportView : public TrpView {
 public:
  TrpSubReportView();
  QString ClassName() const override { return QStringLiteral("TrpSubReportView"); }
  std::unique_ptr<TrpView> Create() const override { return std::make_unique<TrpSubReportView>(); }
  void LoadFromStream(QIODevice& s) override;
  void SaveToStream(QIODevice& s) override;

  // Design look: a framed box with the name of the page it prints.
  void DrawToCanvas(QPainter& canvas) override;

  int SubPage = 0;

 protected:
  bool ListsFrame() const override { return false; }
};

}  // namespace report
