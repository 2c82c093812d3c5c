#include "stringgrid/ProGridSettings.h"

#include "platform/ui/Guard.h"
#include "stringgrid/PsgDD.h"

namespace stringgrid {

void TMouseActions::Assign(const TMouseActions& o) {
  // Not copied: SizeFixedRow, HotmailRowSelect, EditOnDblClickOnly.
  const bool sizeFixedRow = SizeFixedRow, hotmail = HotmailRowSelect, dblOnly = EditOnDblClickOnly;
  *this = o;
  SizeFixedRow = sizeFixedRow;
  HotmailRowSelect = hotmail;
  EditOnDblClickOnly = dblOnly;
}

void TNavigation::Assign(const TNavigation& o) {
  const bool keep = KeepScrollOnSort;
  *this = o;
  KeepScrollOnSort = keep;
}

void TSizeWhileTyping::Assign(const TPersistent*) {
  throw platform::ui::Exception(QStringLiteral("不能把该对象赋给 TSizeWhileTyping"));
}

void TDragDropSettings::SetOleDropTarget(bool on) {
  OleDropTarget = on;
  if (OnDropTargetChange) OnDropTargetChange(on);
}

void TDragDropSettings::SetOleDropRTF(bool on) {
  OleDropRTF = on;
  stringgrid::SetOleDropRTF(on);
}

void TDragDropSettings::Assign(const TDragDropSettings& o) {
  auto hook = OnDropTargetChange;
  *this = o;
  OnDropTargetChange = hook;
}

void TDragScrollDelays::Assign(const TDragScrollDelays& o) { *this = o; }

void TDragScrollMargins::Assign(const TDragScrollMargins& o) { *this = o; }

void TDragScrollOptions::Assign(const TDragScrollOptions& o) {
  Margins.Assign(o.Margins);
  Delays.Assign(o.Delays);
  Active = o.Active;
}

void TBalloonSettings::Assign(const TBalloonSettings& o) {
  const unsigned char transparency = Transparency;
  auto handler = OnEnableChange;
  *this = o;
  Transparency = transparency;
  OnEnableChange = handler;
}

void TControlLook::CopyValues(const TControlLook& o) {
  CheckSize = o.CheckSize;
  RadioSize = o.RadioSize;
  CheckedGlyph = o.CheckedGlyph;
  UnCheckedGlyph = o.UnCheckedGlyph;
  RadioOnGlyph = o.RadioOnGlyph;
  RadioOffGlyph = o.RadioOffGlyph;
  ControlStyle = o.ControlStyle;
  Color = o.Color;
  CommentColor = o.CommentColor;
  ProgressBorderColor = o.ProgressBorderColor;
  ProgressMarginX = o.ProgressMarginX;
  ProgressMarginY = o.ProgressMarginY;
  FixedGradientFrom = o.FixedGradientFrom;
  FixedGradientTo = o.FixedGradientTo;
  FixedGradientMirrorFrom = o.FixedGradientMirrorFrom;
  FixedGradientMirrorTo = o.FixedGradientMirrorTo;
  FixedGradientHoverFrom = o.FixedGradientHoverFrom;
  FixedGradientHoverTo = o.FixedGradientHoverTo;
  FixedGradientHoverMirrorFrom = o.FixedGradientHoverMirrorFrom;
  FixedGradientHoverMirrorTo = o.FixedGradientHoverMirrorTo;
  FixedGradientHoverBorder = o.FixedGradientHoverBorder;
  FixedGradientDownFrom = o.FixedGradientDownFrom;
  FixedGradientDownTo = o.FixedGradientDownTo;
  FixedGradientDownMirrorFrom = o.FixedGradientDownMirrorFrom;
  FixedGradientDownMirrorTo = o.FixedGradientDownMirrorTo;
  FixedGradientDownBorder = o.FixedGradientDownBorder;
  DropDownAlwaysVisible = o.DropDownAlwaysVisible;
  SpinButtonsAlwaysVisible = o.SpinButtonsAlwaysVisible;
  FlatButton = o.FlatButton;
  NoDisabledCheckRadioLook = o.NoDisabledCheckRadioLook;
  NoDisabledButtonLook = o.NoDisabledButtonLook;
  ProgressXP = o.ProgressXP;
  CheckAlwaysActive = o.CheckAlwaysActive;
  RadioAlwaysActive = o.RadioAlwaysActive;
  FixedDropDownButton = o.FixedDropDownButton;
}

void TControlLook::Assign(const TControlLook& o) {
  const bool flat = FlatButton, noCheck = NoDisabledCheckRadioLook, noButton = NoDisabledButtonLook,
             xp = ProgressXP, fixedDrop = FixedDropDownButton;
  CopyValues(o);
  // Field copies: these five keep the target's values and nothing repaints.
  FlatButton = TLookValue<bool>(nullptr, flat);
  NoDisabledCheckRadioLook = TLookValue<bool>(nullptr, noCheck);
  NoDisabledButtonLook = TLookValue<bool>(nullptr, noButton);
  ProgressXP = TLookValue<bool>(nullptr, xp);
  FixedDropDownButton = fixedDrop;
}

void TBackGround::Assign(const TPersistent*) {
  throw platform::ui::Exception(QStringLiteral("不能把该对象赋给 TBackGround"));
}

void TBands::Changed(bool repaint) {
  if (repaint && OnChange) OnChange();
}

void TBands::SetActive(bool on) {
  active_ = on;
  Changed(true);
}

void TBands::SetPrimaryColor(TColor c) {
  primaryColor_ = c;
  Changed(active_);
}

void TBands::SetSecondaryColor(TColor c) {
  secondaryColor_ = c;
  Changed(active_);
}

void TBands::SetPrimaryLength(int n) {
  primaryLength_ = n;
  totalLength_ = primaryLength_ + secondaryLength_;
  Changed(active_);
}

void TBands::SetSecondaryLength(int n) {
  secondaryLength_ = n;
  totalLength_ = primaryLength_ + secondaryLength_;
  Changed(active_);
}

int TBands::TotalLength() const { return totalLength_; }

void TBands::Assign(const TBands& o) {
  active_ = o.active_;
  primaryColor_ = o.primaryColor_;
  primaryLength_ = o.primaryLength_;
  secondaryColor_ = o.secondaryColor_;
  secondaryLength_ = o.secondaryLength_;
  Print = o.Print;
}

void TShowModified::SetColor(TColor c) {
  color_ = c;
  if (OnChange) OnChange();
}

void TShowModified::Assign(const TShowModified& o) {
  color_ = o.color_;
  Enabled = o.Enabled;
}

void TGridProgressAppearance::Assign(const TGridProgressAppearance& o) {
  auto change = OnChange;
  *this = o;
  OnChange = change;
  if (OnChange) OnChange();
}

void THTMLSettings::Assign(const THTMLSettings& o) {
  BorderSize = o.BorderSize;
  CellSpacing = o.CellSpacing;
  CellPadding = o.CellPadding;
  Width = o.Width;
  SaveColor = o.SaveColor;
  SaveFonts = o.SaveFonts;
  XHTML = o.XHTML;
  ConvertSpecialChars = o.ConvertSpecialChars;
  AutoPreview = o.AutoPreview;
  NonBreakingText = o.NonBreakingText;
  FooterFile = o.FooterFile;
  HeaderFile = o.HeaderFile;
  TableStyle = o.TableStyle;
  PrefixTag = o.PrefixTag;
  SuffixTag = o.SuffixTag;
  ColWidths = o.ColWidths;
}

void TPrintSettings::Assign(const TPrintSettings& o) { *this = o; }

}  // namespace stringgrid
