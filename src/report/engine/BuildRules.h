#pragma once
// Small rules the parts of the band engine share.
#include "report/engine/ReportBuild.h"

namespace report::engine::build {

inline constexpr int kMaxPending = 100;
inline constexpr int kMaxBandDepth = 64;

inline bool Between(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Band types that keep their own position (page footer, overlay, objects outside bands).
inline bool FixedPosition(int type) { return type == PageFooter || type == Overlay || type == NoBand; }

// The page footer sits at the bottom of the print area; bands above it end where it begins.
inline int AreaBottom(const TrpPageBuild& pb) {
  TrpBand* footer = pb.First(PageFooter);
  return pb.Page->PrintAreaBottom() - (footer && footer->HasContent() ? footer->Height : 0);
}

inline int DataBandOfLevel(int level) { return level == 1 ? MasterData : level == 2 ? DetailData : SubDetailData; }

// The data band type serving a band of the given type (for field names without a data set).
inline int ServingDataBand(int type) {
  if (type <= MasterFooter || type == GroupHeader || type == GroupFooter) return MasterData;
  if (Between(type, DetailHeader, DetailFooter)) return DetailData;
  if (Between(type, SubDetailHeader, SubDetailFooter)) return SubDetailData;
  return -1;
}

}  // namespace report::engine::build
