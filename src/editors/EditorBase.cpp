/*
 * Computes, masks and paints an editor's frame and runs its enter, validate and leave cycle.
 * CreateViewData gathers the resolved style and the hot and focus state, CalcBorderGeometry turns
 * that into rectangles, and RecalcFrame applies them to the height, the window mask and the text
 * window; paintEvent derives the same data again and draws from it. FocusEntered saves the entry
 * text, which CancelEditing brings back, and FocusLeaving lets the focus go only once ValidateEdit
 * has passed.
 */
#include "editors/EditorBase.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

#include "platform/ui/Dialogs.h"

namespace editors {

void EditorBeep() { platform::ui::Beep(); }

// Thick and 3D borders have no raised form and stay as they are. A raised border may be wider
// (xbsSingle goes from 1 to 2 pixels), but the inner area does not depend on the border width, so
// the text stays put.
TxeEditBorderStyle RaisedBorderStyle(TxeEditBorderStyle style) {
  switch (style) {
    case xbsNone: return xbsFlat;
    case xbsSingle: return xbsThick;
    case xbsFlat: return xbs3D;
    default: return style;
  }
}

// Expects the border style after raising: a hot-tracked xbsSingle editor arrives here as xbsThick
// while highlighted, so its default buttons change from btsHotFlat to bts3D.
TxeEditButtonViewStyle ResolvedButtonStyle(TxeEditButtonViewStyle style, TxeEditBorderStyle border) {
  if (style != btsDefault) return style;
  switch (border) {
    case xbsNone: return btsSimple;
    case xbsSingle: return btsHotFlat;
    case xbsFlat: return btsFlat;
    default: return bts3D;
  }
}

// The inner area is inset by 2 whatever the border, and the frame grows outward from it. For a 121
// by 21 control without shadow, Inner is (2, 2, 119, 19); a 1-pixel border on all edges gives
// Frame (1, 1, 120, 20), a 2-pixel one fills the control. A shadow takes 2 more pixels off the
// right and bottom.
TxeFrameGeometry CalcBorderGeometry(const TxeEditViewData& vd, bool autoSize, int autoHeight) {
  TxeFrameGeometry g;
  g.ShadowWidth = vd.Shadow ? 2 : 0;
  g.Bounds = vd.ViewBounds;
  g.Inner = {g.Bounds.left + 2, g.Bounds.top + 2, g.Bounds.right - g.ShadowWidth - 2,
             g.Bounds.bottom - g.ShadowWidth - 2};
  switch (vd.BorderStyle) {
    case xbsNone: g.BorderWidth = 0; break;
    case xbsSingle: g.BorderWidth = 1; break;
    default: g.BorderWidth = 2; break;
  }
  // Replaces only the bottoms: an autoHeight of 17 gives a total height of 17 + 4 = 21, or 23 with
  // a shadow. This must come before Frame, which is built from Inner.
  if (autoSize) {
    const int m = 2;
    g.Bounds.bottom = g.Bounds.top + autoHeight + 2 * m + g.ShadowWidth;
    g.Inner.bottom = g.Bounds.top + m + autoHeight;
  }
  g.Left = vd.Edges & edgLeft;
  g.Top = vd.Edges & edgTop;
  g.Right = vd.Edges & edgRight;
  g.Bottom = vd.Edges & edgBottom;
  const int w = g.BorderWidth;
  g.Frame = g.Inner.adjusted(g.Left ? -w : 0, g.Top ? -w : 0, g.Right ? w : 0, g.Bottom ? w : 0);
  if (g.ShadowWidth > 0) g.ShadowRect = g.Frame.translated(g.ShadowWidth, g.ShadowWidth);
  return g;
}

// Only a 2-pixel border on all four sides without shadow fills the whole control; otherwise a
// strip outside the frame has to be cut away.
bool HasFrameRegion(const TxeFrameGeometry& g) {
  return !(g.ShadowWidth == 0 && g.BorderWidth > 1 && g.Left && g.Top && g.Right && g.Bottom);
}

void DrawEditBorder(QPainter& p, const TxeFrameGeometry& g, const TxeEditViewData& vd,
                    const QPalette& pal) {
  const int flags = (g.Left ? BF_LEFT : 0) | (g.Top ? BF_TOP : 0) | (g.Right ? BF_RIGHT : 0) |
                    (g.Bottom ? BF_BOTTOM : 0);
  XRect r = g.Frame;
  const int w = g.BorderWidth;
  switch (vd.BorderStyle) {
    case xbsNone:
      break;
    case xbsSingle:
    case xbsThick:
      if (flags == BF_RECT) {
        XRect ring = r;
        for (int i = 0; i < w; ++i) {
          p.setPen(vd.BorderColor);
          p.setBrush(Qt::NoBrush);
          // A one-pixel pen draws past the rectangle's width and height by one, hence the - 1.
          p.drawRect(QRect(ring.left, ring.top, ring.width() - 1, ring.height() - 1));
          ring = ring.adjusted(1, 1, -1, -1);
        }
      } else {
        // Bands; a side band reaches up by the border width when the top has none.
        const int top = g.Top ? r.top : r.top - w;
        if (g.Left) p.fillRect(XRect{r.left, top, r.left + w, r.bottom}.toQRect(), vd.BorderColor);
        if (g.Top) p.fillRect(XRect{r.left, r.top, r.right, r.top + w}.toQRect(), vd.BorderColor);
        if (g.Right) p.fillRect(XRect{r.right - w, top, r.right, r.bottom}.toQRect(), vd.BorderColor);
        if (g.Bottom) p.fillRect(XRect{r.left, r.bottom - w, r.right, r.bottom}.toQRect(), vd.BorderColor);
      }
      break;
    case xbsFlat:
      // BF_ADJUST shrinks r, so the second edge lands inside the first.
      DrawEdge(p, r, BDR_SUNKENOUTER, flags | BF_ADJUST, pal);
      DrawEdge(p, r, BDR_SUNKENINNER, flags | BF_FLAT, pal);
      break;
    case xbs3D:
      DrawEdge(p, r, EDGE_SUNKEN, flags, pal);
      break;
  }
  if (vd.Shadow) FillShadowEdges(p, g.ShadowRect, g.ShadowWidth, pal.brush(QPalette::Dark));
}

// ---- TxeInplaceEdit

TxeInplaceEdit::TxeInplaceEdit(QWidget* parent)
    : platform::ui::TCustomControl(parent), style_(std::make_unique<TxeEditStyle>(this)) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  resize(121, 21);
}

TxeInplaceEdit::~TxeInplaceEdit() {
  if (controller_) controller_->RemoveLink(this);
}

void TxeInplaceEdit::SetAutoSize(bool on) {
  if (autoSize_ == on) return;
  autoSize_ = on;
  StyleChanged();
}

void TxeInplaceEdit::SetAlignment(TAlignment a) {
  // Marked before the equality test, so setting the current alignment still counts as stored.
  storedValues_ |= 1;
  if (alignment_ == a) return;
  alignment_ = a;
  TextSettingsChanged();
  update();
}

void TxeInplaceEdit::SetReadOnly(bool on) {
  storedValues_ |= 64;
  readOnly_ = on;
  TextSettingsChanged();
}

void TxeInplaceEdit::SetStyleController(TxeEditStyleController* controller) {
  if (controller == controller_) return;
  if (controller_) controller_->RemoveLink(this);
  // Must be set before NotifyLink, which skips an editor whose StyleController is a different one.
  controller_ = controller;
  if (controller_) {
    controller_->AddLink(this);
    controller_->NotifyLink(this);
  } else {
    StyleChanged();
  }
}

void TxeInplaceEdit::StyleControllerDestroyed(TxeStyleController* controller) {
  if (controller == controller_) {
    // Cleared before StyleChanged, so the style resolves from the default controller and not from
    // the one being destroyed.
    controller_ = nullptr;
    StyleChanged();
  }
}

void TxeInplaceEdit::StyleChanged() {
  RecalcFrame();
  update();
}

bool TxeInplaceEdit::IsFocused() const {
  QWidget* text = TextWindow();
  return hasFocus() || (text && text->hasFocus());
}

bool TxeInplaceEdit::IsHighlighted() const { return hot_ || (IsFocused() && isEnabled()); }

TxeEditViewData TxeInplaceEdit::CreateViewData() const {
  TxeEditViewData vd;
  vd.Enabled = isEnabled();
  vd.Focused = IsFocused();
  vd.Highlighted = IsHighlighted();
  vd.BorderColor = style_->BorderColor();
  vd.BorderStyle = style_->BorderStyle();
  // Raised before the button style is resolved, because btsDefault follows the border actually
  // shown.
  if (vd.Highlighted && style_->HotTrack()) vd.BorderStyle = RaisedBorderStyle(vd.BorderStyle);
  vd.ButtonStyle = ResolvedButtonStyle(style_->ButtonStyle(), vd.BorderStyle);
  const auto transparence = style_->ButtonTransparence();
  vd.ButtonTransparent = transparence == ebtAlways || (transparence == ebtInactive && !vd.Highlighted);
  vd.Edges = style_->Edges();
  vd.Shadow = style_->Shadow();
  vd.ViewBounds = {0, 0, width(), height()};
  vd.Font = font();
  if (vd.Enabled) {
    vd.BkColor = Color();
    vd.TextColor = palette().color(QPalette::Text);
  } else {
    vd.BkColor = palette().color(QPalette::Button);
    vd.TextColor = palette().color(QPalette::Dark);
  }
  vd.Alignment = alignment_;
  vd.IsTextEditor = IsTextEditor();
  vd.Value = Text();
  return vd;
}

int TxeInplaceEdit::CalcAutoHeight() const { return QFontMetrics(font()).height() + 4; }

TxeFrameGeometry TxeInplaceEdit::Geometry(bool autoSize) const {
  return CalcBorderGeometry(CreateViewData(), autoSize, CalcAutoHeight());
}

void TxeInplaceEdit::RecalcFrame() {
  // The resize below can re-enter through resizeEvent; the flag stops that recursion.
  if (recalculating_) return;
  recalculating_ = true;
  TxeFrameGeometry g = Geometry(autoSize_);
  if (autoSize_ && g.Bounds.height() != height()) resize(width(), g.Bounds.height());
  // Measured again because the control's height may just have changed; mask and text window must
  // fit the actual size.
  g = Geometry(false);
  if (HasFrameRegion(g)) {
    QRegion region(g.Frame.toQRect());
    if (g.ShadowWidth > 0) region += g.ShadowRect.toQRect();
    setMask(region);
  } else {
    clearMask();
  }
  if (QWidget* text = TextWindow()) text->setGeometry(g.Inner.toQRect());
  recalculating_ = false;
  update();
}

void TxeInplaceEdit::Change() {
  if (OnChange) platform::ui::Guard([this] { OnChange(this); });
}

// Takes the snapshot on entering and on leaving. A repeated call with the same state keeps it, so
// the entry text is not overwritten in mid-edit.
void TxeInplaceEdit::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  savedText_ = Text();
  savedModified_ = Modified();
  update();
}

void TxeInplaceEdit::RestoreSavedText() {
  if (Modified() && IsTextEditor()) {
    SetText(savedText_);
    SetModified(savedModified_);
  }
}

void TxeInplaceEdit::CancelEditing() { RestoreSavedText(); }

// An unmodified value passes without asking OnValidate, and without a handler every value is
// accepted. The handler may replace the default error text, which the exception carries.
void TxeInplaceEdit::ValidateEdit() {
  if (!Modified()) return;
  QString errorText = QString::fromLatin1(kEditInvalidInputText);
  bool accept = true;
  if (OnValidate) OnValidate(this, errorText, accept);
  if (accept) return;
  EditorBeep();
  if (isVisible()) {
    if (QWidget* text = TextWindow()) {
      text->setFocus();
    } else {
      setFocus();
    }
  }
  throw ExeEditInvalidInput(errorText);
}

void TxeInplaceEdit::FocusEntered() {
  SetActive(true);
  if (style_->HotTrack() || style_->ButtonTransparence() != ebtNone) RecalcFrame();
  update();
}

bool TxeInplaceEdit::FocusLeaving() {
  const bool ok = platform::ui::Guard([this] { ValidateEdit(); });
  // The editor stays active after a refusal, so savedText_ still holds the entry text for Escape.
  if (!ok) return false;
  SetActive(false);
  if (style_->HotTrack() || style_->ButtonTransparence() != ebtNone) RecalcFrame();
  update();
  return true;
}

void TxeInplaceEdit::DrawBorder(QPainter& p, const TxeFrameGeometry& g, const TxeEditViewData& vd) {
  DrawEditBorder(p, g, vd, palette());
}

void TxeInplaceEdit::DrawContent(QPainter& p, const XRect& r, const TxeEditViewData& vd) {
  if (!vd.Transparent) p.fillRect(r.toQRect(), vd.BkColor);
}

void TxeInplaceEdit::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const TxeEditViewData vd = CreateViewData();
  const TxeFrameGeometry g = Geometry(false);
  // Fills the whole control first, so sides without a border show the background too.
  p.fillRect(rect(), vd.BkColor);
  DrawBorder(p, g, vd);
  QWidget* text = TextWindow();
  // A visible text window covers the inner area and paints itself.
  if (!text || text->isHidden()) DrawContent(p, g.Inner, vd);
}

void TxeInplaceEdit::resizeEvent(QResizeEvent* e) {
  TCustomControl::resizeEvent(e);
  RecalcFrame();
}

void TxeInplaceEdit::enterEvent(QEnterEvent* e) {
  TCustomControl::enterEvent(e);
  if (hot_) return;
  // Set before HotChanged and RecalcFrame, since the view data reads it through IsHighlighted.
  hot_ = true;
  HotChanged();
  if (style_->HotTrack() || style_->ButtonTransparence() != ebtNone) RecalcFrame();
  update();
  if (OnMouseEnter) platform::ui::Guard([this] { OnMouseEnter(this); });
}

void TxeInplaceEdit::leaveEvent(QEvent* e) {
  TCustomControl::leaveEvent(e);
  if (!hot_) return;
  hot_ = false;
  HotChanged();
  if (style_->HotTrack() || style_->ButtonTransparence() != ebtNone) RecalcFrame();
  update();
  if (OnMouseLeave) platform::ui::Guard([this] { OnMouseLeave(this); });
}

void TxeInplaceEdit::changeEvent(QEvent* e) {
  TCustomControl::changeEvent(e);
  switch (e->type()) {
    case QEvent::FontChange:
      // The automatic height depends on the font's metrics.
      RecalcFrame();
      break;
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
      StyleChanged();
      break;
    default:
      break;
  }
}

}  // namespace editors
