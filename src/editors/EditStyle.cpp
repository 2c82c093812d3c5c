/*
 * Resolves an editor's look and tells linked editors when a controller value changes. A controller
 * setter stores a differing value and walks the links; each editor that follows this controller
 * gets StyleChanged and re-reads its TxeEditStyle, which asks the controller wherever its assigned
 * bit is clear. Each style also links its editor to the shared default controller at construction,
 * so NotifyLink filters out editors that have a controller of their own. BeginUpdate and EndUpdate
 * must pair up, or the lock count keeps notifications back.
 */
#include "editors/EditStyle.h"

namespace editors {

// ---- TxeStyleController

TxeStyleController::TxeStyleController(QObject* owner) : QObject(owner) {}

TxeStyleController::~TxeStyleController() {
  // Walks a copy, since an editor may change links_ while it lets go of the controller.
  const auto links = links_;
  for (TxeStyledEditor* editor : links) editor->StyleControllerDestroyed(this);
}

// Only the outermost EndUpdate notifies: with two locks held the count drops to 1 and NotifyLinks
// returns at once. The notification goes out even if no value changed.
void TxeStyleController::EndUpdate() {
  if (updateLock_ > 0) --updateLock_;
  NotifyLinks();
}

void TxeStyleController::Loaded() {
  // Cleared first, because NotifyLinks stays silent while loading_ is set.
  loading_ = false;
  Changed();
}

void TxeStyleController::AddLink(TxeStyledEditor* editor) { links_.append(editor); }

void TxeStyleController::RemoveLink(TxeStyledEditor* editor) { links_.removeOne(editor); }

void TxeStyleController::NotifyLink(TxeStyledEditor* editor) {
  if (OnStyleChanged) OnStyleChanged(this, editor);
}

void TxeStyleController::NotifyLinks() {
  if (updateLock_ > 0 || loading_) return;
  const auto links = links_;  // a handler may unbind an editor
  // An editor unbound since the copy was taken is skipped; its pointer is only compared until
  // links_ confirms it.
  for (TxeStyledEditor* editor : links)
    if (links_.contains(editor)) NotifyLink(editor);
}

// ---- TxeEditStyleController

TxeEditStyleController::TxeEditStyleController(QObject* owner) : TxeStyleController(owner) {}

void TxeEditStyleController::SetBorderColor(const QColor& v) { Set(borderColor_, v); }
void TxeEditStyleController::SetBorderStyle(TxeEditBorderStyle v) { Set(borderStyle_, v); }
void TxeEditStyleController::SetButtonStyle(TxeEditButtonViewStyle v) { Set(buttonStyle_, v); }
void TxeEditStyleController::SetButtonTransparence(TxeEditButtonTransparence v) {
  Set(buttonTransparence_, v);
}
void TxeEditStyleController::SetEdges(TxeEditEdges v) { Set(edges_, v); }
void TxeEditStyleController::SetHotTrack(bool v) { Set(hotTrack_, v); }
void TxeEditStyleController::SetShadow(bool v) { Set(shadow_, v); }

void TxeEditStyleController::Assign(const TxeEditStyleController& source) {
  BeginUpdate();
  // Unlocks on every way out, so an exception from a setter cannot leave the controller locked.
  struct Unlock {
    TxeEditStyleController* c;
    ~Unlock() { c->EndUpdate(); }
  } unlock{this};
  SetBorderColor(source.BorderColor());
  SetBorderStyle(source.BorderStyle());
  SetButtonStyle(source.ButtonStyle());
  SetButtonTransparence(source.ButtonTransparence());
  SetEdges(source.Edges());
  SetHotTrack(source.HotTrack());
  SetShadow(source.Shadow());
}

void TxeEditStyleController::NotifyLink(TxeStyledEditor* editor) {
  // An editor bound to another controller follows that one.
  TxeEditStyleController* own = editor->StyleController();
  if (own && own != this) return;
  // The editor refreshes before the event fires, so a handler sees the new look.
  editor->StyleChanged();
  TxeStyleController::NotifyLink(editor);
}

void TxeEditStyleController::RestoreDefaults() {
  BeginUpdate();
  SetBorderColor(kClWindowFrame);
  SetBorderStyle(xbs3D);
  SetButtonStyle(btsDefault);
  SetButtonTransparence(ebtNone);
  SetEdges(kAllEdges);
  SetHotTrack(false);
  SetShadow(false);
  EndUpdate();
}

TxeCheckEditStyleController::TxeCheckEditStyleController(QObject* owner)
    : TxeEditStyleController(owner) {
  BeginUpdate();
  SetBorderStyle(xbsNone);
  SetButtonStyle(bts3D);
  EndUpdate();
}

void TxeCheckEditStyleController::RestoreDefaults() {
  BeginUpdate();
  // The inner EndUpdate only lowers the lock from 2 to 1, so linked editors are not told of the 3D
  // border set in between.
  TxeEditStyleController::RestoreDefaults();
  SetBorderStyle(xbsNone);
  SetButtonStyle(bts3D);
  EndUpdate();
}

namespace {
TxeEditStyleController* g_defaultController = nullptr;
}

TxeEditStyleController* DefaultEditStyleController() {
  if (!g_defaultController) g_defaultController = new TxeEditStyleController();
  return g_defaultController;
}

void ShutdownEditStyles() {
  delete g_defaultController;
  g_defaultController = nullptr;
}

// ---- TxeEditStyle

TxeEditStyle::TxeEditStyle(TxeStyledEditor* editor) : editor_(editor) {
  linkedDefault_ = DefaultEditStyleController();
  linkedDefault_->AddLink(editor_);
  QObject::connect(linkedDefault_, &QObject::destroyed, linkedDefault_,
                   [this] { linkedDefault_ = nullptr; });
}

TxeEditStyle::~TxeEditStyle() {
  if (linkedDefault_) {
    linkedDefault_->RemoveLink(editor_);
    QObject::disconnect(linkedDefault_, &QObject::destroyed, linkedDefault_, nullptr);
  }
}

const TxeEditStyleController* TxeEditStyle::Source() const {
  if (editor_ && editor_->StyleController()) return editor_->StyleController();
  return linkedDefault_ ? linkedDefault_ : DefaultEditStyleController();
}

// Turning a bit on exposes whatever the field holds, its initial value or the last one set;
// turning it off keeps the field but hides it. The mask is a sum of bits: 18 (2 + 16) pins border
// style and edges.
void TxeEditStyle::SetAssignedValues(TxeEditStyleValues values) {
  if (values == assigned_) return;
  assigned_ = values;
  Changed();
}

QColor TxeEditStyle::BorderColor() const {
  return (assigned_ & svBorderColor) ? borderColor_ : Source()->BorderColor();
}
TxeEditBorderStyle TxeEditStyle::BorderStyle() const {
  return (assigned_ & svBorderStyle) ? borderStyle_ : Source()->BorderStyle();
}
TxeEditButtonViewStyle TxeEditStyle::ButtonStyle() const {
  return (assigned_ & svButtonStyle) ? buttonStyle_ : Source()->ButtonStyle();
}
TxeEditButtonTransparence TxeEditStyle::ButtonTransparence() const {
  return (assigned_ & svButtonTransparence) ? buttonTransparence_ : Source()->ButtonTransparence();
}
TxeEditEdges TxeEditStyle::Edges() const {
  return (assigned_ & svEdges) ? edges_ : Source()->Edges();
}
bool TxeEditStyle::HotTrack() const {
  return (assigned_ & svHotTrack) ? hotTrack_ : Source()->HotTrack();
}
bool TxeEditStyle::Shadow() const { return (assigned_ & svShadow) ? shadow_ : Source()->Shadow(); }

// Setting a value equal to the inherited one still marks it assigned, so later controller changes
// no longer show through.
void TxeEditStyle::SetBorderColor(const QColor& v) { Set(borderColor_, v, svBorderColor); }
void TxeEditStyle::SetBorderStyle(TxeEditBorderStyle v) { Set(borderStyle_, v, svBorderStyle); }
void TxeEditStyle::SetButtonStyle(TxeEditButtonViewStyle v) { Set(buttonStyle_, v, svButtonStyle); }
void TxeEditStyle::SetButtonTransparence(TxeEditButtonTransparence v) {
  Set(buttonTransparence_, v, svButtonTransparence);
}
void TxeEditStyle::SetEdges(TxeEditEdges v) { Set(edges_, v, svEdges); }
void TxeEditStyle::SetHotTrack(bool v) { Set(hotTrack_, v, svHotTrack); }
void TxeEditStyle::SetShadow(bool v) { Set(shadow_, v, svShadow); }

// There is no update lock here, so the editor can get up to seven StyleChanged calls.
void TxeEditStyle::Assign(const TxeEditStyle& source) {
  SetBorderColor(source.BorderColor());
  SetBorderStyle(source.BorderStyle());
  SetButtonStyle(source.ButtonStyle());
  SetButtonTransparence(source.ButtonTransparence());
  SetEdges(source.Edges());
  SetHotTrack(source.HotTrack());
  SetShadow(source.Shadow());
}

void TxeEditStyle::RestoreDefaults() {
  // The fields keep their old values; with no bit set, each getter asks the controller again.
  assigned_ = 0;
  Changed();
}

void TxeEditStyle::Changed() {
  if (editor_) editor_->StyleChanged();
}

}  // namespace editors
