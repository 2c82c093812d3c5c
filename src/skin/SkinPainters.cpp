#include "skin/SkinPainters.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMenuBar>
#include <QMetaObject>
#include <vector>

#include "platform/ui/Controls.h"
#include "skin/SkinEngine.h"
#include "skin/SkinItems.h"
#include "skin/SkinWindow.h"

namespace skin {

using namespace platform::ui;

namespace {


template <class T>
bool Is(QWidget* w) {
  return dynamic_cast<T*>(w) != nullptr;
}

// Our own classes that are known only by name here (the skin depends on no component).
bool InheritsName(QWidget* w, const char* name) {
  for (const QMetaObject* m = w->metaObject(); m; m = m->superClass()) {
    const QByteArray cls(m->className());
    if (cls == name || cls.endsWith(QByteArray("::") + name)) return true;
  }
  return false;
}

std::vector<TskSkinControlClass>& Classes() {
  static std::vector<TskSkinControlClass> entries;
  return entries;
}

void RegisterPainterTable() {
  static bool done = false;
  if (done) return;
  done = true;
  // The painter table, general classes first; the last matching row wins.
  RegisterSkinControlClasses({
        {Is<TCustomControl>, MakePainter<TskSkinScrollWinControl>},
        {Is<TScrollBox>, MakePainter<TskSkinScrollWinControl>},
        {Is<TStatusBar>, MakePainter<TskSkinStatusBar>},
        {Is<TDateTimePicker>, MakePainter<TskSkinDateTimePicker>},
        {Is<TTreeView>, MakePainter<TskSkinScrollWinControl>},
        {Is<TProgressBar>, MakePainter<TskSkinProgressBar>},
        {Is<TPageControl>, MakePainter<TskSkinTabControl>},
        {Is<TTabSheet>, MakePainter<TskSkinPanel>},
        {[](QWidget* w) { return InheritsName(w, "TCustomGrid") || InheritsName(w, "TCustomDBGridGx"); },
         MakePainter<TskSkinGrid>},
        {Is<TSpeedButton>, MakePainter<TskSkinSpeedButton>},
        {Is<TPanel>, MakePainter<TskSkinPanel>},
        {Is<TBevel>, MakePainter<TskSkinFrame>},
        {Is<TGroupBox>, MakePainter<TskSkinGroupBox>},
        {Is<TListView>, MakePainter<TskSkinListView>},
        {Is<TRadioButton>, MakePainter<TskSkinRadioButton>},
        {Is<TComboBox>, MakePainter<TskSkinComboBox>},
        {Is<TCheckBox>, MakePainter<TskSkinCheckBox>},
        {Is<TEdit>, MakePainter<TskSkinScrollWinControl>},
        {Is<TMemo>, MakePainter<TskSkinScrollWinControl>},
        {Is<TButtonControl>, MakePainter<TskSkinButton>},
        {Is<TLabel>, MakePainter<TskSkinLabel>},
        {[](QWidget* w) { return qobject_cast<QMenuBar*>(w) != nullptr; }, MakePainter<TskSkinMenuBarPainter>, true},
  });
}

// Every role of every group set, so nothing is resolved from the parent any more.
QPalette Frozen(const QPalette& p) {
  QPalette out;
  for (int g = 0; g < QPalette::NColorGroups; ++g)
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
      const auto group = QPalette::ColorGroup(g);
      const auto role = QPalette::ColorRole(r);
      out.setBrush(group, role, p.brush(group, role));
    }
  return out;
}

}  // namespace

void RegisterSkinControlClasses(const std::vector<TskSkinControlClass>& pairs) {
  Classes().insert(Classes().end(), pairs.begin(), pairs.end());
}

const std::vector<TskSkinControlClass>& SkinControlClasses() {
  RegisterPainterTable();
  return Classes();
}

QStringList& SkinExcludedClasses() {
  static QStringList names;
  return names;
}

TskSkinControl* FindControlPainter(QWidget* control, TskSkinWindow* owner) {
  const int disabled = owner->Engine()->DisabledTag;
  if (TControl* c = AsControl(control); c && disabled != 0 && c->Tag() == disabled)
    return new TskSkinControlVCL(control, owner, PainterKind::Exempt);
  const QByteArray cls = control->metaObject()->className();
  for (const QString& name : SkinExcludedClasses())
    if (QString::fromLatin1(cls.mid(cls.lastIndexOf(':') + 1)).compare(name, Qt::CaseInsensitive) == 0)
      return nullptr;
  const std::vector<TskSkinControlClass>& entries = SkinControlClasses();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!AsControl(control) && !it->anyWidget) continue;
    bool match = false;
    try {
      match = it->test(control);
    } catch (...) {
      match = false;
    }
    if (match) return it->create(control, owner);
  }
  return nullptr;
}

QPalette SkinPalette(const TskSkinEngine& e, const QPalette& base) {
  QPalette p = base;
  const QColor form = e.GetFormColor();
  const QColor control = e.GetSkinColor(SKIN2_CONTROLCOLOR);
  const QColor border = e.GetSkinColor(SKIN2_CONTROLBORDERCOLOR);
  const QColor text = e.GetSkinColor(SKIN2_CONTROLFONTCOLOR);
  const QColor buttonText = e.GetSkinColor(SKIN2_BUTTONFONTCOLOR);
  const QColor accent = e.GetSkinColor(SKIN2_SELECTEDMENUBORDERCOLOR);
  auto set = [&](QPalette::ColorRole role, const QColor& c) {
    if (c.isValid()) p.setColor(role, c);
  };
  set(QPalette::Window, form);
  set(QPalette::Button, form);
  set(QPalette::Base, control);
  set(QPalette::AlternateBase, form.isValid() ? form.lighter(104) : QColor());
  set(QPalette::WindowText, text);
  set(QPalette::Text, text);
  set(QPalette::ButtonText, buttonText);
  set(QPalette::Highlight, accent);
  set(QPalette::HighlightedText, QColor(Qt::white));
  if (form.isValid()) {
    set(QPalette::Light, form.lighter(130));
    set(QPalette::Midlight, form.lighter(110));
  }
  if (border.isValid()) {
    set(QPalette::Mid, border.lighter(115));
    set(QPalette::Dark, border);
    set(QPalette::Shadow, border.darker(140));
  }
  const QColor grey(0x80, 0x80, 0x80);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, grey);
  return p;
}

TskSkinControl::TskSkinControl(QWidget* control, TskSkinWindow* owner, PainterKind kind)
    : QObject(owner), control_(control), owner_(owner), kind_(kind) {
  if (kind_ == PainterKind::Button || kind_ == PainterKind::SpeedButton || kind_ == PainterKind::Bar)
    control->setAttribute(Qt::WA_Hover);
}

void TskSkinControl::ApplyStyle(QWidget* w, QStyle* style) {
  // The control and its inner Qt parts (scroll bars, header, viewport, tab bar), not the
  // controls of ours inside it: they get painters of their own.
  if (w != control_ && AsControl(w)) return;
  if (qobject_cast<QMenuBar*>(w) && w != control_) return;
  if (w->isWindow()) return;
  w->setStyle(style);
  for (QObject* o : w->children())
    if (auto* child = qobject_cast<QWidget*>(o)) ApplyStyle(child, style);
}

void TskSkinControl::ActiveChanged(bool on) {
  if (!control_) return;
  TskSkinEngine* e = owner_->Engine();
  if (on && !applied_) {
    saved_ = control_->palette();
    hadPalette_ = control_->testAttribute(Qt::WA_SetPalette);
  }
  if (!on && !applied_) return;
  if (!on) {
    applied_ = false;
    control_->setPalette(hadPalette_ ? saved_ : QPalette());
    if (kind_ != PainterKind::Exempt) ApplyStyle(control_, nullptr);
    control_->update();
    return;
  }
  applied_ = true;
  if (kind_ == PainterKind::Exempt) {
    // Its own look, whatever the skinned form around it resolves to.
    control_->setPalette(Frozen(saved_));
    return;
  }
  QPalette p = saved_;
  // A painter that takes its parent's colour shows what the (skinned) parent shows.
  QColor form = e->GetFormColor();
  if (UsesParentColor() && control_->parentWidget() && control_->parentWidget()->testAttribute(Qt::WA_SetPalette))
    form = control_->parentWidget()->palette().color(QPalette::Window);
  auto set = [&](QPalette::ColorRole role, const QColor& c) {
    if (c.isValid()) p.setColor(role, c);
  };
  switch (kind_) {
    case PainterKind::Panel:
      set(QPalette::Window, form);
      set(QPalette::Button, form);
      set(QPalette::WindowText, e->GetSkinColor(SKIN2_CONTROLFONTCOLOR));
      break;
    case PainterKind::Label:
      set(QPalette::WindowText, e->GetSkinColor(SKIN2_CONTROLFONTCOLOR));
      set(QPalette::Text, e->GetSkinColor(SKIN2_CONTROLFONTCOLOR));
      set(QPalette::Window, form);
      break;
    case PainterKind::Button:
    case PainterKind::SpeedButton:
      set(QPalette::ButtonText, e->GetSkinColor(SKIN2_BUTTONFONTCOLOR));
      set(QPalette::Button, form);
      set(QPalette::Window, form);
      break;
    case PainterKind::Grid:
      set(QPalette::Button, form);  // the fixed cells
      set(QPalette::ButtonText, e->GetSkinColor(SKIN2_CONTROLFONTCOLOR));
      break;
    case PainterKind::MenuBar:
      set(QPalette::Window, e->GetMenuBarColor());
      set(QPalette::Button, e->GetMenuBarColor());
      set(QPalette::ButtonText, e->GetSkinColor(SKIN2_TOPMENUFONTCOLOR));
      set(QPalette::WindowText, e->GetSkinColor(SKIN2_TOPMENUFONTCOLOR));
      break;
    default:
      set(QPalette::Window, form);
      break;
  }
  const QColor grey(0x80, 0x80, 0x80);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, grey);
  control_->setPalette(p);
  ApplyStyle(control_, e->Style());
  control_->update();
}

void TskSkinControl::Teardown() {
  ActiveChanged(false);
}

bool TskSkinControl::eventFilter(QObject*, QEvent*) { return false; }

}  // namespace skin
