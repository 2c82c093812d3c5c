#pragma once
// Small rules the parts of the band engine share.
#include "report/engine/ReportBuild.h"

namespace report::engine::build {

inline constexpr int kMaxPending = 100;
inline constexpr int kMaxBandDepth = 64;

inline bool Between(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Band types that keep their own position (page footer, overlay, objects outside bands).
inline bool FixedPosition(int type) { return type == btPageFooter || type == btOverlay || type == btNone; }

// The page footer sits at the bottom of the print area; bands above it end where it begins.
inline int AreaBottom(const TrpPageBuild& pb) {
  TrpBand* footer = pb.First(btPageFooter);
  return pb.Page->PrintAreaBottom() - (footer && footer->HasContent() ? footer->Height : 0);
}

inline int DataBandOfLevel(int level) { return level == 1 ? btMasterData : level == 2 ? btDetailData : btSubDetailData; }

// The data band type serving a band of the given type (for field names without a data set).
inline int ServingDataBand(int type) {
  if (type <= btMasterFooter || type == btGroupHeader || type == btGroupFooter) return btMasterData;
  if (Between(type, btDetailHeader, btDetailFooter)) return btDetailData;
  if (Between(type, btSubDetailHeader, btSubDetailFooter)) return btSubDetailData;
  return -1;
}

}  // namespace report::engine::build
