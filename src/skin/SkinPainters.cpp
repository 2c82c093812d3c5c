/*
 * Gives controls the skin's look: a registry of tests picks one painter per control, and that
 * painter filters the control's events. Each event the painter handles goes through RunMessage,
 * where BeforeMessage decides whether the control's own handling sees it and AfterMessage tracks
 * the hot and pressed state and asks for repaints. Paint events are run whole inside the filter,
 * so the painter can draw over the control or replace its drawing. ActiveChanged swaps palette and
 * style when skinning goes on and puts them back when it goes off, so on and off calls share the
 * palette saved at the first switch on. The class lists and the check mark live in one unit-wide
 * record, filled on first use.
 */
#include "skin/SkinPainters.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QMenuBar>
#include <QScrollBar>
#include <QSlider>
#include <QToolBar>
#include <QMetaObject>
#include <vector>

#include "platform/ui/Controls.h"
#include "skin/SkinBars.h"
#include "skin/SkinButtons.h"
#include "skin/SkinDraw.h"
#include "skin/SkinEngine.h"
#include "skin/SkinOverlays.h"
#include "skin/SkinItems.h"
#include "skin/SkinWindow.h"

namespace skin {

using namespace platform::ui;

namespace {


template <class T>
bool Is(QWidget* w) {
  // A dynamic_cast also accepts derived classes, so one control can match several rows and their
  // order in the table decides.
  return dynamic_cast<T*>(w) != nullptr;
}

// Our own classes that are known only by name here (the skin depends on no component).
bool InheritsName(QWidget* w, const char* name) {
  // Climbs the base classes, so a class derived from the named one matches too. With the name
  // "TCustomGrid", a class "db::TCustomGrid" matches by its "::" ending, while "TMyTCustomGrid"
  // does not.
  for (const QMetaObject* m = w->metaObject(); m; m = m->superClass()) {
    const QByteArray cls(m->className());
    if (cls == name || cls.endsWith(QByteArray("::") + name)) return true;
  }
  return false;
}

std::vector<TskSkinControlClass>& Classes() {
  // A function-local static is built on the first call, so rows can be registered from another
  // unit's static initialisers, whatever order those run in.
  static std::vector<TskSkinControlClass> entries;
  return entries;
}

// Runs when the registry is first read, not when it is first written. Rows registered before that
// read therefore sit in front of these and lose to them on a double match; rows registered later
// win.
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
        {[](QWidget* w) { return qobject_cast<QAbstractSpinBox*>(w) && !qobject_cast<QDateTimeEdit*>(w); },
         MakePainter<TskSkinUpDown>, true},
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
        {[](QWidget* w) { return qobject_cast<QToolBar*>(w) != nullptr; }, MakePainter<TskSkinToolBar>, true},
        {[](QWidget* w) { return qobject_cast<QSlider*>(w) != nullptr; }, MakePainter<TskSkinTrackBar>, true},
        // A scroll bar of its own, not one of a scrolling control's.
        {[](QWidget* w) {
           // Qt puts a scroll area's bars into a container widget, so the area is the bar's
           // grandparent; both the parent and the grandparent are tested for that reason.
           return qobject_cast<QScrollBar*>(w) && !qobject_cast<QAbstractScrollArea*>(w->parentWidget()) &&
                  !(w->parentWidget() && qobject_cast<QAbstractScrollArea*>(w->parentWidget()->parentWidget()));
         },
         MakePainter<TskSkinScrollBar>, true},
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
      // Setting a brush marks its role as set even when the value stays the same. Copying the
      // palette as a whole would keep the unmarked roles, and those would go on following the
      // parent.
      out.setBrush(group, role, p.brush(group, role));
    }
  return out;
}

}  // namespace

void RegisterSkinControlClasses(const std::vector<TskSkinControlClass>& pairs) {
  Classes().insert(Classes().end(), pairs.begin(), pairs.end());
}

// Returns the live vector, not a copy: registering rows while a caller iterates over it may
// reallocate it and leave the iterators dangling.
const std::vector<TskSkinControlClass>& SkinControlClasses() {
  RegisterPainterTable();
  return Classes();
}

namespace {
struct UnitLists {
  bool made = false;
  QStringList excluded, forms, borderExcluded;
  QImage checkMark;
  QList<QImage> placeholder;
};
UnitLists& RawUnit() {
  // Allocated once and never deleted, so the lists can still be reached while other static objects
  // are being destroyed.
  static UnitLists& unit = *new UnitLists;
  return unit;
}
// The filling accessor; InitSkinEngineUnit and DoneSkinEngineUnit use RawUnit instead, so that
// neither triggers the filling from here.
UnitLists& Lists() {
  if (!RawUnit().made) InitSkinEngineUnit();
  return RawUnit();
}
}  // namespace

void InitSkinEngineUnit() {
  UnitLists& u = RawUnit();
  if (u.made) return;
  u.made = true;
  u.checkMark = QImage(16, 16, QImage::Format_ARGB32);
  // A new QImage starts with undefined pixels, so it has to be cleared before the strokes go on.
  u.checkMark.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is handed out; an image should not be
    // shared or copied while a painter is still active on it.
    QPainter p(&u.checkMark);
    p.setPen(QPen(QColor(0, 203, 29), 2));
    p.drawPolyline(QPolygon({QPoint(3, 8), QPoint(6, 11), QPoint(12, 4)}));
    // This pen replaces the two pixel green one, so the dark line that follows the tick's long arm
    // is one pixel wide.
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawLine(6, 12, 12, 6);
  }
  u.placeholder.clear();
  u.excluded.clear();
  u.forms = {QStringLiteral("TSelectDirDlg"), QStringLiteral("TForm"), QStringLiteral("TfrmRegBrowser")};
  // A wizard form class the program never makes.
  u.borderExcluded = {QStringLiteral("TWizardPage")};
}

// Clearing made lets the next accessor call fill the record again, but only with the built-in
// entries: names registered before this call are gone.
void DoneSkinEngineUnit() {
  UnitLists& u = RawUnit();
  u.excluded.clear();
  u.forms.clear();
  u.borderExcluded.clear();
  u.checkMark = QImage();
  u.placeholder.clear();
  u.made = false;
}

QStringList& SkinExcludedClasses() { return Lists().excluded; }
QStringList& SkinFormClasses() { return Lists().forms; }
QStringList& BorderExcludedClasses() { return Lists().borderExcluded; }
void RegisterSkinFormClass(const QString& name) { SkinFormClasses().append(name); }
void RegisterBorderExcludedClass(const QString& name) { BorderExcludedClasses().append(name); }
const QImage& DefaultCheckMark() { return Lists().checkMark; }
const QList<QImage>& MenuPlaceholderImages() { return Lists().placeholder; }

// Compares the bare class name of the widget and of each of its bases, so listing a base class
// covers everything derived from it. A null widget is in no list.
bool ClassListed(const QStringList& names, const QWidget* widget) {
  if (!widget || names.isEmpty()) return false;
  for (const QMetaObject* m = widget->metaObject(); m; m = m->superClass()) {
    const QByteArray cls(m->className());
    // For "ui::TForm" the last colon is at index 3, so the name is taken from index 4: "TForm".
    // Without a colon lastIndexOf gives -1, and the whole name is taken from index 0.
    const QString bare = QString::fromLatin1(cls.mid(cls.lastIndexOf(':') + 1));
    for (const QString& name : names)
      if (bare.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// The tag is tested before the excluded names, so a tagged control gets its exempt painter even if
// its class is excluded. The difference matters: an exempt painter holds the control's palette
// against the skinned form, while null leaves the control to inherit.
TskSkinControl* FindControlPainter(QWidget* control, TskSkinWindow* owner) {
  const int disabled = owner->Engine()->DisabledTag;
  // A DisabledTag of 0 turns this test off; otherwise each control with a Tag of 0 would be
  // exempt.
  if (TControl* c = AsControl(control); c && disabled != 0 && c->Tag() == disabled)
    return new TskSkinControlVCL(control, owner, PainterKind::Exempt);
  const QByteArray cls = control->metaObject()->className();
  // Only the control's own class is compared here, not its bases as ClassListed does, so a class
  // derived from an excluded one still goes on to the registry.
  for (const QString& name : SkinExcludedClasses())
    if (QString::fromLatin1(cls.mid(cls.lastIndexOf(':') + 1)).compare(name, Qt::CaseInsensitive) == 0)
      return nullptr;
  const std::vector<TskSkinControlClass>& entries = SkinControlClasses();
  // Walked backwards, so the first match found is the row registered last, and the search can stop
  // there.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    // A row's test sees a plain Qt widget only if the row asks for it with anyWidget.
    if (!AsControl(control) && !it->anyWidget) continue;
    bool match = false;
    // A test that throws counts as no match, and the search goes on with the earlier rows.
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
  // A colour the skin does not give is invalid and leaves the base palette's own in place.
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
  // The light and dark shades are derived from the form and border colours, so without a valid
  // source colour the base palette keeps its own.
  if (form.isValid()) {
    set(QPalette::Light, form.lighter(130));
    set(QPalette::Midlight, form.lighter(110));
  }
  if (border.isValid()) {
    set(QPalette::Mid, border.lighter(115));
    set(QPalette::Dark, border);
    set(QPalette::Shadow, border.darker(140));
  }
  // Has to come last: setColor without a group writes all groups, so an earlier grey would be
  // overwritten by the text colours above.
  const QColor grey(0x80, 0x80, 0x80);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, grey);
  return p;
}

// The owner window object is the QObject parent, so it deletes the painter. The control is only
// watched and may go first.
TskSkinControl::TskSkinControl(QWidget* control, TskSkinWindow* owner, PainterKind kind)
    : QObject(owner), control_(control), owner_(owner), kind_(kind) {
  // With WA_Hover Qt repaints the widget when the mouse enters or leaves it.
  if (kind_ == PainterKind::Button || kind_ == PainterKind::SpeedButton || kind_ == PainterKind::Bar)
    control->setAttribute(Qt::WA_Hover);
  // The painter takes the control's events first.
  control->installEventFilter(this);
}

TskSkinControl::~TskSkinControl() {
  // The pointer is null when the control was destroyed first or ControlGone was called; there is
  // no filter to remove then.
  if (control_) control_->removeEventFilter(this);
}

TskSkinEngine* TskSkinControl::Engine() const { return owner_->Engine(); }

QRect TskSkinControl::ControlRect() const { return control_ ? control_->rect() : QRect(); }

bool TskSkinControl::ControlEnabled() const { return control_ && control_->isEnabled(); }

std::function<bool(QEvent*)> TskSkinControl::OwnHandler(QWidget* control) {
  QPointer<QWidget> c(control);
  // QWidget::event is protected but QObject::event is public, so the call goes through QObject and
  // still reaches the widget's override. Calling event() directly bypasses the event filters;
  // sending the event again would bring it back into this painter. The guarded pointer makes the
  // handler return false once the control is gone.
  return [c](QEvent* event) { return c && static_cast<QObject*>(c.data())->event(event); };
}

bool TskSkinControl::RunMessage(QEvent* event, const std::function<bool(QEvent*)>& saved) {
  // Stored before BeforeMessage, so both steps and ClickOnRelease see the position of the current
  // event.
  if (auto* m = dynamic_cast<QMouseEvent*>(event)) LastMousePos = m->position().toPoint();
  const bool pass = BeforeMessage(event);
  if (event->type() == QEvent::Paint) {
    // The control paints first (when it may), then the painter over it, in the same paint.
    inPaint_ = true;
    // The control's paint is run from here so that AfterMessage can draw on top of it. The result
    // is true in either case, or Qt would deliver the paint a second time and cover the painter's
    // drawing.
    if (pass) saved(event);
    // Tested after the control's own paint has run, since that may have released the painter or
    // destroyed the control.
    if (!Released && control_) AfterMessage(event);
    inPaint_ = false;
    return true;
  }
  // For events other than Paint, saved is not called: returning false lets Qt deliver the event
  // after the filter. AfterMessage therefore runs before the control's own handling here, and must
  // not count on its effects.
  if (!Released) AfterMessage(event);
  // An event held back is also accepted, since Qt passes unaccepted mouse and key events on to the
  // parent widget.
  if (!pass) event->accept();
  return !pass;
}

TskSkinControlVCL::TskSkinControlVCL(QWidget* control, TskSkinWindow* owner, PainterKind kind)
    : TskSkinControl(control, owner, kind), SavedWindowProc(OwnHandler(control)) {}

bool TskSkinControlVCL::eventFilter(QObject* watched, QEvent* event) {
  return watched == Control() && HookedWindowProc(event);
}

// False means the painter leaves the event alone and Qt delivers it as usual. The tag is read for
// each event, so a Tag changed after the painter was made takes effect at once.
bool TskSkinControlVCL::HookedWindowProc(QEvent* event) {
  TskSkinEngine* e = Engine();
  if (!Control() || !e->IsSkinning() || Exempt()) return false;
  // A control tagged DisabledTag keeps its own look: its events go to it alone.
  if (TControl* c = AsControl(Control()); c && e->DisabledTag != 0 && c->Tag() == e->DisabledTag)
    return false;
  return RunMessage(event, SavedWindowProc);
}

// Calling update() during a paint would queue another paint and so repaint without end, hence the
// direct Paint() there. Outside a paint, update() lets Qt merge several requests into one.
void TskSkinControl::Repaint() {
  if (!control_ || !Engine()->IsSkinning()) return;
  if (inPaint_)
    Paint();
  else
    control_->update();
}

// A Paint event reaches the virtual Paint() through Repaint, as inPaint_ is set by then. For keys
// and mouse the flags change first, then the repaint is asked for, then the virtual hook runs, so
// hooks see the new state.
void TskSkinControl::AfterMessage(QEvent* event) {
  const int type = event->type();
  auto key = [event] { return static_cast<QKeyEvent*>(event)->key(); };
  auto pressKey = [](int k) { return k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter; };
  switch (type) {
    case QEvent::EnabledChange:
    case QEvent::Paint:
    case SKINMSG_REPAINT:
      Repaint();
      break;
    case QEvent::KeyPress:
      if (pressKey(key())) StateFlags |= StatePressed;
      Repaint();
      KeyDown(key());
      break;
    case QEvent::KeyRelease:
      if (pressKey(key())) StateFlags &= ~StatePressed;
      Repaint();
      KeyUp(key());
      break;
    // Qt sends a double click in place of the second press, and that type has no case here; push
    // buttons make up for it in PushButtonBefore and PushButtonAfter.
    case QEvent::MouseButtonPress:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
      StateFlags |= StatePressed;
      Repaint();
      MouseDown();
      break;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) break;
      StateFlags &= ~StatePressed;
      Repaint();
      MouseUp();
      break;
    case SKINMSG_SKINNED:
      // The answer goes back in the message itself. The cast relies on each event of this type
      // being a TskSkinMessage.
      static_cast<TskSkinMessage*>(event)->Result = 1;
      break;
    case QEvent::Enter:
      if (!TracksEnterLeave()) break;
      StateFlags |= StateHot;
      Repaint();
      MouseEnter();
      break;
    case QEvent::Leave:
      if (!TracksEnterLeave()) break;
      // Leaving also ends the pressed look: a hot and pressed control goes from 3 (1 + 2) to 0.
      StateFlags &= ~(StateHot | StatePressed);
      Repaint();
      MouseLeave();
      break;
    default:
      break;
  }
}

// For use from a painter's BeforeMessage. What returns false here never reaches the button, so its
// own press, click and paint code stays idle and each click has to come from ClickControl.
bool TskSkinControl::PushButtonBefore(QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      return key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return true;
      StateFlags |= StatePressed;
      Repaint();
      return false;
    case QEvent::MouseButtonRelease:
      return static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
      Repaint();
      return true;  // the dialog's default button follows the focus
    case QEvent::Paint:
      // The button's own paint is skipped, but AfterMessage still runs for the event and calls
      // Paint().
      return false;
    default:
      return true;
  }
}

// Has to run after AfterMessage, whose key press case sets StatePressed; called earlier, the flag
// cleared here would be set again. Enter clicks on the press already, while Space is left out
// here.
void TskSkinControl::PushButtonAfter(QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) MouseDown();
  if (event->type() != QEvent::KeyPress) return;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Cleared before the click, because click() runs the connected slots before it returns and
    // they may take long or open a dialog.
    StateFlags &= ~StatePressed;
    Repaint();
    ClickControl();
  }
}

void TskSkinControl::ClickOnRelease(bool& clickPending) {
  // LastMousePos is the release position by now. On a button 80 pixels wide, x from 0 to 79 is
  // inside, so a release at x = 80 does not click.
  const bool inside = ControlRect().contains(LastMousePos);
  if (clickPending && inside) ClickControl();
  clickPending = false;
}

void TskSkinControl::ClickControl() {
  // Controls that are not QAbstractButton are left alone, and click() itself does nothing on a
  // disabled button.
  if (auto* b = qobject_cast<QAbstractButton*>(control_.data())) b->click();
}

void TskSkinControl::DrawBitmapAt(const QImage& graphic, const QPoint& at) {
  // Qt allows painting on a widget only during its paint event, so outside one the call is
  // dropped.
  if (!control_ || !inPaint_ || graphic.isNull()) return;
  QPainter p(ControlHandle());
  p.drawImage(at, graphic);
}

void TskSkinControl::DrawBitmapWithText(const QImage& bitmap, const QString& caption,
                                        const QRect& textRect, const QFont* font) {
  if (!control_ || !inPaint_) return;
  QPainter p(ControlHandle());
  const QRect r = ControlRect();
  // Source and target are the same rectangle, so the bitmap is copied unscaled and whatever
  // exceeds the control is cut off.
  p.drawImage(r, bitmap, r);
  if (caption.isEmpty()) return;
  if (font) p.setFont(*font);
  p.setPen(ControlEnabled() ? control_->palette().color(QPalette::ButtonText) : QColor(0x80, 0x80, 0x80));
  p.drawText(Pressed() ? textRect.translated(1, 1) : textRect,
             Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, caption);
}

// Qt does not hand a widget's style down to its children, hence the recursion. A null style puts
// each part back on the application's style. Windows are skipped with everything below them.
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
  // Saved only on the change from off to on. A second call with on, for a new skin, would
  // otherwise save the skin's colours as the control's own.
  if (on && !applied_) {
    saved_ = control_->palette();
    hadPalette_ = control_->testAttribute(Qt::WA_SetPalette);
  }
  // Switching off what was never switched on changes nothing, so Teardown may follow an earlier
  // switch off.
  if (!on && !applied_) return;
  if (!on) {
    applied_ = false;
    // A control that had no palette of its own gets an empty one, which sets no role and lets it
    // inherit again. Giving it saved_ would pin the colours it merely inherited.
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
  // Starts from the saved palette rather than the current one, so roles set by an earlier skin do
  // not linger under a new one.
  QPalette p = saved_;
  // A painter that takes its parent's colour shows what the (skinned) parent shows.
  QColor form = e->GetFormColor();
  // The parent's colour is read once, at this moment; the parent has to have its skin palette
  // already for its colour to be picked up.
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
    // ScrollWin and Bar end here: only the window colour changes in the palette, and the style
    // draws the rest.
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

namespace {
// A colour the control set itself; invalid when it only inherits one (from a form that may be
// skinned right now).
QColor OwnColour(const QWidget* c, QPalette::ColorRole role) {
  return c->testAttribute(Qt::WA_SetPalette) && c->palette().isBrushSet(QPalette::Active, role)
             ? c->palette().color(role)
             : QColor();
}

void SetColour(QWidget* c, QPalette::ColorRole role, const QColor& colour) {
  // An invalid colour means there is nothing to give back. Skipping an equal colour avoids a
  // palette change and keeps the role from being marked as set on the control.
  if (!colour.isValid() || c->palette().color(role) == colour) return;
  QPalette p = c->palette();
  p.setColor(role, colour);
  c->setPalette(p);
}
}  // namespace

void TskSkinBorderWinControl::Paint() {
  QWidget* c = Control();
  // Only a control with a frame of its own, and not one of a class that keeps its edges.
  if (!HasProperty(c, "frameShape") || c->property("frameShape").toInt() == QFrame::NoFrame) return;
  // The list also covers derived classes, so one entry for a base class keeps the frames of its
  // whole family.
  if (ClassListed(BorderExcludedClasses(), c)) return;
  DrawWindowBorder(c, Engine()->GetSkinColor(SKIN2_CONTROLBORDERCOLOR), c->palette().color(QPalette::Base), true);
}

void TskSkinFontColorControl::Setup() { SavedFontColor = OwnColour(Control(), QPalette::WindowText); }

void TskSkinFontColorControl::ActiveChanged(bool on) {
  // The base call comes first because it replaces the whole palette and would wipe out a colour
  // set before it. On switching off, an invalid SavedFontColor leaves what the base restored.
  TskSkinControl::ActiveChanged(on);
  if (!Control() || Exempt()) return;
  SetColour(Control(), QPalette::WindowText,
            on ? Engine()->GetSkinColor(SKIN2_CONTROLFONTCOLOR) : SavedFontColor);
}

void TskSkinGrid::Setup() {
  TskSkinScrollWinControl::Setup();
  // Taken before any skin palette is on the grid; it stays invalid if the grid only inherits the
  // colour.
  SavedFixedColor = OwnColour(Control(), QPalette::Button);
}

void TskSkinGrid::ActiveChanged(bool on) {
  QWidget* c = Control();
  // The grid's own fixed colour of the moment is the one to give back.
  if (on && c && OwnColour(c, QPalette::Button).isValid() &&
      c->palette().color(QPalette::Button) != Engine()->GetFormColor())
    SavedFixedColor = c->palette().color(QPalette::Button);
  // The saving above has to precede this call, which overwrites the Button role with the skin's
  // form colour.
  TskSkinScrollWinControl::ActiveChanged(on);
  if (c) SetColour(c, QPalette::Button, on ? Engine()->GetFormColor() : SavedFixedColor);
}

void TskSkinControl::Teardown() {
  // The look is restored first, through the painter's own override. Released then makes RunMessage
  // skip AfterMessage, the way by which key, mouse and paint events reach the painter's hooks.
  ActiveChanged(false);
  Released = true;
}

}  // namespace skin
