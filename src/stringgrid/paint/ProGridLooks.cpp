// The grid's colour schemes: the desktop theme's scheme and the numbered component styles a
// style manager applies.
#include "stringgrid/ProGrid.h"
#include "stringgrid/paint/ProGridButton.h"
#include "stringgrid/paint/ProXPVS.h"

namespace stringgrid {

// Switching off restores nothing: the colours the last scheme wrote stay. The search footer
// settings go last, so that SearchFooter colours just written by the scheme are already in place.
void TProStringGrid::SetAutoThemeAdapt(bool on) {
  autoThemeAdapt_ = on;
  if (on) ApplyXPColorScheme();
  ApplySearchFooterSettings();
}

// The base class handles the event first. With the flag on, a style change writes the scheme's
// colours again, over values set in the same fields since then.
void TProStringGrid::changeEvent(QEvent* event) {
  TBaseGrid::changeEvent(event);
  if (event->type() == QEvent::StyleChange && autoThemeAdapt_) ApplyXPColorScheme();
}

// The order of the tests matters: HasVistaApi gives 4 even when no theme is active, an inactive
// theme gives 0, and the theme's own number is asked for last.
int TProStringGrid::GetXPColorScheme() const {
  if (HasVistaApi()) return 4;
  if (!IsThemeActive()) return 0;
  return XPColorScheme();
}

// Copies one row of the table into the active cell, SearchFooter, fixedLook_ and ControlLook
// colours. Scheme 0 and a number outside 1 to 4 share the default row, but 0 writes clNone for the
// fixed pair while another number writes white and clBtnFace.
void TProStringGrid::ApplyXPColorScheme() {
  struct Scheme {
    TColor from, to, mirrorFrom, mirrorTo, active, activeTo, search, searchTo;
  };
  Scheme s{};
  const int scheme = GetXPColorScheme();
  switch (scheme) {
    case 1: s = {0xFCE1CB, 0xE0A57D, clNone, clNone, 0x94E6FB, 0x1595EE, 0xFCE1CB, 0xE0A57D}; break;
    case 2: s = {0xCFF0EA, 0x8CC0B1, clNone, clNone, 0x94E6FB, 0x1595EE, 0xCFF0EA, 0x8CC0B1}; break;
    case 3: s = {0xECE2E1, 0xB39698, clNone, clNone, 0x94E6FB, 0x1595EE, 0xECE2E1, 0xB39698}; break;
    case 4: s = {0xFFFFFF, 0xFFFFFF, 0xFAF8F7, 0xF4F2F1, 0x94E6FB, 0x1595EE, 0xECE2E1, 0xB39698}; break;
    default: s = {0xFFFFFF, clBtnFace, clNone, clNone, 0xFFFFFF, 0xFFD9B3, 0xFFFFFF, 0xFFD9B3}; break;
  }
  ActiveCellColor = s.active;
  ActiveCellColorTo = s.activeTo;
  SearchFooter.SetColor(s.search);
  SearchFooter.SetColorTo(s.searchTo);
  // Without a scheme the painter's own pair (white to the fixed colour) applies; the look's
  // clNone then leaves the grid's colours as just written.
  SetFixedLookColors(scheme == 0 ? clNone : s.from, scheme == 0 ? clNone : s.to, s.mirrorFrom, s.mirrorTo);
  ControlLook.FixedGradientFrom = scheme == 0 ? clNone : s.from;
  ControlLook.FixedGradientTo = scheme == 0 ? clNone : s.to;
  viewport()->update();
}

// Stores without repainting, which is left to the caller. In GetCellAppearance a From of clNone
// becomes white and a To of clNone becomes fixedColor_, while the mirror colours go on as they
// are.
void TProStringGrid::SetFixedLookColors(TColor from, TColor to, TColor mirrorFrom, TColor mirrorTo) {
  fixedLook_[TLookFixedColor::From] = from;
  fixedLook_[TLookFixedColor::To] = to;
  fixedLook_[TLookFixedColor::MirrorFrom] = mirrorFrom;
  fixedLook_[TLookFixedColor::MirrorTo] = mirrorTo;
}

// The selection text colour is reset to 0 before the style is looked at, so style 8 and unknown
// numbers reset it too.
void TProStringGrid::SetComponentStyle(int style) {
  SelectionTextColor = 0;
  struct Row {
    TColor from, to, active, activeTo, search, searchTo, selection, gridLine;
    bool intoControlLook;
  };
  // A marker that must differ from the real colours in the table: styles 0 to 3 carry it, and
  // SelectionColor then keeps its value.
  constexpr TColor keep = 0xFFFFFFFE;
  Row r{};
  switch (style) {
    case 0: r = {0xFCE1CB, 0xE0A57D, 0x94E6FB, 0x1595EE, 0xFCE1CB, 0xE0A57D, keep, 0xC0C0C0, true}; break;
    case 1: r = {0xECE2E1, 0xB39698, 0x94E6FB, 0x1595EE, 0xECE2E1, 0xB39698, keep, 0xC0C0C0, true}; break;
    case 2: r = {0xCFF0EA, 0x8CC0B1, 0x94E6FB, 0x1595EE, 0xCFF0EA, 0x8CC0B1, keep, 0xC0C0C0, true}; break;
    case 3: r = {0xFFFFFF, 0xCCD4D8, 0xD8D5D4, 0xD8D5D4, 0xFFFFFF, 0xD8D5D4, keep, 0xC0C0C0, false}; break;
    case 4: r = {0xFBF9F6, 0xE8DBD2, 0x9DD8F9, 0x5EC1F1, 0xFFEFE3, 0xFFD2AF, 0x5EC1F1, 0xE5D7D0, true}; break;
    case 5: r = {0xF7F7F7, 0xDEDEDE, 0x9DD8F9, 0x5EC1F1, 0xF2F1F0, 0xC9C2BD, 0x5EC1F1, 0xE5D7D0, true}; break;
    case 6: r = {clBtnFace, clBtnFace, clBtnFace, clBtnFace, clBtnFace, clBtnFace, clHighlight, 0xC0C0C0, false}; break;
    case 7: r = {0xFFFFFF, clBtnFace, 0x94E6FB, 0x1595EE, 0xEBEEEF, 0x7E9898, clHighlight, 0xC0C0C0, false}; break;
    case 9: r = {0xF3F3F1, 0xCAC9C8, 0x99CCFF, 0x699CFF, 0xEEEEEE, 0xC1C1C1, 0x95C7F5, 0xE5D7D0, true}; break;
    case 10: r = {0xFFFFFF, 0xFFFFFF, clBtnFace, clBtnFace, clBtnFace, clBtnFace, 0xEACAB6, 0xC0C0C0, false}; break;
    default:  // 8 and unknown styles change nothing more
      viewport()->update();
      return;
  }
  // The grid's own pair; most styles hand it to ControlLook as well.
  fixedLook_[TLookFixedColor::From] = r.from;
  fixedLook_[TLookFixedColor::To] = r.to;
  // Styles 3, 6 and 7 leave ControlLook's pair as it was; style 10 skips this too but sets the
  // pair to clNone below.
  if (r.intoControlLook) {
    ControlLook.FixedGradientFrom = r.from;
    ControlLook.FixedGradientTo = r.to;
  }
  ActiveCellColor = r.active;
  ActiveCellColorTo = r.activeTo;
  SearchFooter.SetColor(r.search);
  SearchFooter.SetColorTo(r.searchTo);
  if (r.selection != keep) SelectionColor = r.selection;
  SetGridLineColor(r.gridLine);
  SetGridFixedLineColor(0x808080);
  if (style != 9) {
    fixedLook_[TLookFixedColor::MirrorFrom] = clNone;
    fixedLook_[TLookFixedColor::MirrorTo] = clNone;
  }
  // This block has to follow the common part, because it replaces the selection text colour and
  // the 0x808080 fixed line colour set above. A hover or down From colour other than clNone is
  // what makes GetCellAppearance paint that state.
  if (style == 10) {
    ControlLook.FixedGradientMirrorFrom = 0xFAF8F7;
    ControlLook.FixedGradientMirrorTo = 0xF4F2F1;
    ControlLook.FixedGradientHoverFrom = 0xFFF7E3;
    ControlLook.FixedGradientHoverTo = 0xFFF7E3;
    ControlLook.FixedGradientHoverMirrorFrom = 0xFFEDBD;
    ControlLook.FixedGradientHoverMirrorTo = 0xFBE7B7;
    ControlLook.FixedGradientDownFrom = 0xF9E4BC;
    ControlLook.FixedGradientDownTo = 0xF9E4BC;
    ControlLook.FixedGradientDownMirrorFrom = 0xF7D68D;
    ControlLook.FixedGradientDownMirrorTo = 0xF5D18A;
    ControlLook.FixedGradientDownBorder = 0xAE904F;
    ControlLook.FixedGradientHoverBorder = 0xE3C993;
    // The look keeps no normal pair of its own here: the grid's white pair stays.
    ControlLook.FixedGradientFrom = clNone;
    ControlLook.FixedGradientTo = clNone;
    SortSettings.SetHeaderColors(0xFCF9F2, 0xFCF9F2, 0xF9F1E1, 0xF6ECD8);
    SelectionTextColor = 0xFFFFFF;
    SetGridFixedLineColor(0xD4D2D1);
  }
  viewport()->update();
}

}  // namespace stringgrid
