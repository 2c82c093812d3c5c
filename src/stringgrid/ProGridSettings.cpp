/*
 * Copies the grid's option objects and reports changes made through their setters. A setter stores
 * its value and calls a hook, if one is set, so that the grid can react. A copy mostly stays
 * silent: it leaves the target's own hooks in place and, in some types, keeps a few of the
 * target's values. Where a struct is copied whole, whatever must survive is saved first and put
 * back afterwards. The progress appearance does notify after a copy, and two types refuse copying
 * by throwing.
 */
#include "stringgrid/ProGridSettings.h"

#include "platform/ui/Guard.h"
#include "stringgrid/io/PsgDD.h"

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

// Throws before touching Height or Width, and does so for a null source too, since the pointer is
// never read.
void TSizeWhileTyping::Assign(const TPersistent*) {
  throw platform::ui::Exception(QStringLiteral("不能把该对象赋给 TSizeWhileTyping"));
}

void TDragDropSettings::SetOleDropTarget(bool on) {
  OleDropTarget = on;
  // Runs after the store, so a hook that reads OleDropTarget sees the new value. It also runs when
  // the value did not change.
  if (OnDropTargetChange) OnDropTargetChange(on);
}

void TDragDropSettings::SetOleDropRTF(bool on) {
  OleDropRTF = on;
  // The qualifier is needed: the bare name would find this member and recurse without end.
  stringgrid::SetOleDropRTF(on);
}

void TDragDropSettings::Assign(const TDragDropSettings& o) {
  // The whole-struct copy would bring in the source's hook, and later changes here would then be
  // reported to the source's listener.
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
  // Enable is copied without SetEnable, so the handler kept here is not called.
  auto handler = OnEnableChange;
  *this = o;
  Transparency = transparency;
  OnEnableChange = handler;
}

// Defined out of line because turning look into the base's notifier pointer needs the complete
// TControlLook, which the header only declares at that point.
TLookFixedColor::TLookFixedColor(TControlLook* look, Role role)
    : TLookValue<TColor>(look, clNone), look_(look), role_(role) {}

TLookFixedColor& TLookFixedColor::operator=(TColor value) {
  // The grid gets its colour before the base assignment fires OnChange, so the repaint already
  // uses it. The hook receives the resolved RGB value, while the setting keeps the colour as
  // given.
  if (value != clNone && look_ && look_->OnFixedColor) look_->OnFixedColor(role_, ColorToRGB(value));
  TLookValue<TColor>::operator=(value);
  return *this;
}

// Store bypasses the notifying assignments, including the one that passes fixed colours to the
// grid. OnChange and OnFixedColor are left out, so the target keeps its own listeners. The copy
// constructor and operator= rely on this list too: a new field missing here would silently keep
// its old or default value.
void TControlLook::CopyValues(const TControlLook& o) {
  CheckSize.Store(o.CheckSize);
  RadioSize.Store(o.RadioSize);
  CheckedGlyph.Store(o.CheckedGlyph);
  UnCheckedGlyph.Store(o.UnCheckedGlyph);
  RadioOnGlyph.Store(o.RadioOnGlyph);
  RadioOffGlyph.Store(o.RadioOffGlyph);
  ControlStyle.Store(o.ControlStyle);
  Color.Store(o.Color);
  CommentColor.Store(o.CommentColor);
  ProgressBorderColor = o.ProgressBorderColor;
  ProgressMarginX.Store(o.ProgressMarginX);
  ProgressMarginY.Store(o.ProgressMarginY);
  FixedGradientFrom.Store(o.FixedGradientFrom);
  FixedGradientTo.Store(o.FixedGradientTo);
  FixedGradientMirrorFrom.Store(o.FixedGradientMirrorFrom);
  FixedGradientMirrorTo.Store(o.FixedGradientMirrorTo);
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
  DropDownAlwaysVisible.Store(o.DropDownAlwaysVisible);
  SpinButtonsAlwaysVisible.Store(o.SpinButtonsAlwaysVisible);
  FlatButton.Store(o.FlatButton);
  NoDisabledCheckRadioLook.Store(o.NoDisabledCheckRadioLook);
  NoDisabledButtonLook.Store(o.NoDisabledButtonLook);
  ProgressXP.Store(o.ProgressXP);
  CheckAlwaysActive = o.CheckAlwaysActive;
  RadioAlwaysActive = o.RadioAlwaysActive;
  FixedDropDownButton = o.FixedDropDownButton;
}

void TControlLook::Assign(const TControlLook& o) {
  // Read before CopyValues overwrites them. Plain assignment with = does take these five from the
  // source.
  const bool flat = FlatButton, noCheck = NoDisabledCheckRadioLook, noButton = NoDisabledButtonLook,
             xp = ProgressXP, fixedDrop = FixedDropDownButton;
  CopyValues(o);
  // Field copies: these five keep the target's values and nothing repaints.
  FlatButton.Store(flat);
  NoDisabledCheckRadioLook.Store(noCheck);
  NoDisabledButtonLook.Store(noButton);
  ProgressXP.Store(xp);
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
  // Repaints even when switching off, because bands already drawn must disappear. The colour and
  // length setters pass active_ instead, as hidden bands change nothing on screen.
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
  // The sum is cached, so both length setters must refresh it: with the defaults 1 and 1 it is 2,
  // and a primary length of 3 makes it 4.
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

// Leaves OnChange alone and does not call it, unlike SetColor, which notifies even while Enabled
// is false.
void TShowModified::Assign(const TShowModified& o) {
  color_ = o.color_;
  Enabled = o.Enabled;
}

void TGridProgressAppearance::Assign(const TGridProgressAppearance& o) {
  auto change = OnChange;
  *this = o;
  // Restored before the call, so the target's own listener is told, once for the whole copy.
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

// There is no hook or retained value here, so a whole copy is enough and new fields are included
// automatically.
void TPrintSettings::Assign(const TPrintSettings& o) { *this = o; }

}  // namespace stringgrid
