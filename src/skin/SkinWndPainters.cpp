/*
 * Draws Qt's own buttons, check boxes, radio buttons, combo boxes and tab bars with the skin's
 * bitmaps and colours. FindWindowPainter turns a widget into a key and takes the first registry
 * record filed under it; the built-in records join the registry when it is first read. From then
 * on the widget's events pass through eventFilter and HookedWndProc to RunMessage, as long as the
 * engine is skinning. The painters differ in their Setup, message hooks and Paint, and most Paint
 * methods compose an image first and put it on the widget in one step.
 */
#include "skin/SkinWndPainters.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTabBar>
#include <QToolBar>

#include "skin/SkinDraw.h"
#include "skin/SkinEngine.h"
#include "skin/SkinItems.h"
#include "skin/SkinOverlays.h"
#include "skin/SkinWindow.h"

namespace skin {

namespace {

// A local static is built on first use, so records can be registered from other static
// initialisers whatever order those run in.
std::vector<TskSkinWindowClass>& Records() {
  static std::vector<TskSkinWindowClass> records;
  return records;
}

// The flag keeps a second read from adding the same records again. Records registered before the
// first read stand ahead of these, and since the first match wins they take precedence over a
// built-in record of the same name.
void RegisterWindowPainterTable() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterSkinWindowClasses({
      {QStringLiteral("COMBOBOX"), MakePainter<TskSkinWndComboBox>},
      {QStringLiteral("BUTTON"), MakePainter<TskSkinWndButton>},
      {QStringLiteral("BUTTON_CHECKBOX"), MakePainter<TskSkinWndCheckBox>},
      {QStringLiteral("BUTTON_RADIOBUTTON"), MakePainter<TskSkinWndRadioButton>},
      {QStringLiteral("SYSTABCONTROL32"), MakePainter<TskSkinWndTabControl>},
      {QStringLiteral("TOOLBARWINDOW32"), MakePainter<TskSkinWndToolbarWindow32>},
  });
}

// A frame bitmap with the form colour behind it, as wide and high as asked at least.
QImage OnFormColour(const QImage& frame, const QColor& colour, int minWidth, int minHeight) {
  // With a minimum of 13 by 13, a frame of 10 by 16 gives an image of 13 by 16: the frame stays at
  // the top left and the form colour fills the rest.
  QImage out(std::max(frame.width(), minWidth), std::max(frame.height(), minHeight),
             QImage::Format_ARGB32_Premultiplied);
  out.fill(colour);
  // The temporary painter ends with this statement, so nothing is painting on the image any more
  // when it is returned.
  QPainter(&out).drawImage(0, 0, frame);
  return out;
}

}  // namespace

// Names are not checked for duplicates. The list may be reallocated here, so a create function
// must not register records while FindWindowPainter is running it.
void RegisterSkinWindowClasses(const std::vector<TskSkinWindowClass>& records) {
  Records().insert(Records().end(), records.begin(), records.end());
}

const std::vector<TskSkinWindowClass>& SkinWindowClasses() {
  RegisterWindowPainterTable();
  return Records();
}

// The casts also match derived classes, so a subclass of QPushButton is filed under BUTTON and not
// under its own name. The widget must not be null.
QString WindowClassKey(QWidget* w) {
  if (qobject_cast<QGroupBox*>(w)) return {};
  if (qobject_cast<QCheckBox*>(w)) return QStringLiteral("BUTTON_CHECKBOX");
  if (qobject_cast<QRadioButton*>(w)) return QStringLiteral("BUTTON_RADIOBUTTON");
  if (qobject_cast<QPushButton*>(w)) return QStringLiteral("BUTTON");
  if (qobject_cast<QComboBox*>(w)) return QStringLiteral("COMBOBOX");
  if (qobject_cast<QTabBar*>(w)) return QStringLiteral("SYSTABCONTROL32");
  if (qobject_cast<QToolBar*>(w)) return QStringLiteral("TOOLBARWINDOW32");
  const QByteArray cls = w->metaObject()->className();
  // The namespace is cut off: in "Ui::FolderView" the last colon is at 3, so the name is taken
  // from 4 and gives "FOLDERVIEW". Without a colon lastIndexOf gives -1 and the whole name is
  // kept.
  return QString::fromLatin1(cls.mid(cls.lastIndexOf(':') + 1)).toUpper();
}

TskSkinControl* FindWindowPainter(QWidget* window, TskSkinWindow* owner) {
  if (!window) return nullptr;
  auto* label = qobject_cast<QLabel*>(window);
  // A label counts as soon as it has a movie, running or not. The mark stays on the owner, and
  // push buttons whose Setup runs later read it and start no hover timer.
  if (qobject_cast<QProgressBar*>(window) || (label && label->movie())) {
    owner->ShowsAnimation = true;
    return nullptr;
  }
  const QString key = WindowClassKey(window);
  if (key.isEmpty()) return nullptr;
  for (const TskSkinWindowClass& record : SkinWindowClasses())
    if (record.name == key) return record.create(window, owner);
  return nullptr;
}

TskSkinControlWnd::TskSkinControlWnd(QWidget* control, TskSkinWindow* owner, PainterKind kind)
    : TskSkinControl(control, owner, kind), SavedWndProc(OwnHandler(control)) {}

// Returning true keeps the event from the widget, as with every Qt event filter; events of other
// objects are let through untouched.
bool TskSkinControlWnd::eventFilter(QObject* watched, QEvent* event) {
  return watched == Control() && HookedWndProc(event);
}

// While the engine is not skinning the answer is false, so the widget handles its events as if no
// painter were attached.
bool TskSkinControlWnd::HookedWndProc(QEvent* event) {
  if (!Control() || !Engine()->IsSkinning()) return false;
  return RunMessage(event, SavedWndProc);
}

QString TskSkinControlWnd::WindowText() const {
  if (auto* b = qobject_cast<QAbstractButton*>(Control())) return b->text();
  return Control() ? Control()->windowTitle() : QString();
}

void TskSkinBorderWndControl::Paint() {
  TskSkinEngine* e = Engine();
  DrawWindowBorder(Control(), e->GetSkinColor(SKIN2_CONTROLBORDERCOLOR),
                   Control()->palette().color(QPalette::Base), true);
}

// ---- push buttons of dialogs ----

void TskSkinWndButton::Setup() {
  ClickPending = false;
  PaintedOnce = false;
  // Plain windows hear of every mouse move.
  hadTracking_ = Control()->hasMouseTracking();
  // Without tracking Qt reports moves only while a mouse button is held, and BeforeMessage could
  // not turn the button hot. Teardown puts the saved setting back.
  Control()->setMouseTracking(true);
  // Tracking is already switched on at this point, so Teardown has it to undo in both cases; only
  // the timer is left out.
  if (Owner()->ShowsAnimation) return;
  HoverTimer = new QTimer(this);
  HoverTimer->setInterval(138);
  connect(HoverTimer, &QTimer::timeout, this, &TskSkinWndButton::HoverTick);
  HoverTimer->start();
}

void TskSkinWndButton::Teardown() {
  // Deleting null does nothing, which covers a Setup that started no timer. The QPointer reads
  // null afterwards, so a second call does no harm.
  delete HoverTimer.data();
  if (Control()) Control()->setMouseTracking(hadTracking_);
  TskSkinControlWnd::Teardown();
}

// The first tick asks for one repaint, whether or not the button is hot. Later ticks do work only
// while it is hot, comparing the real cursor position with the control.
void TskSkinWndButton::HoverTick() {
  if (!Control() || Released) return;
  if (!PaintedOnce) {
    PaintedOnce = true;
    Repaint();
  }
  if (!Hot()) return;
  const QPoint at = Control()->mapFromGlobal(QCursor::pos());
  if (!PointWithinRect(at, ControlRect().adjusted(0, 0, -1, -1))) {
    // The pressed state goes together with the hot one, so a button left while held down is drawn
    // raised again. ClickPending is not changed here.
    StateFlags &= ~(StateHot | StatePressed);
    Repaint();
  }
}

bool TskSkinWndButton::BeforeMessage(QEvent* event) {
  if (Released) return true;
  // With tracking on, a move arrives for each step of the mouse, so only the one that turns the
  // button hot repaints. HoverTick is what clears the state again.
  if (event->type() == QEvent::MouseMove) {
    if (!Hot()) {
      StateFlags |= StateHot;
      Repaint();
    }
    return true;
  }
  return PushButtonBefore(event);
}

void TskSkinWndButton::AfterMessage(QEvent* event) {
  TskSkinControlWnd::AfterMessage(event);
  PushButtonAfter(event);
}

void TskSkinWndButton::MouseDown() {
  Control()->setFocus(Qt::MouseFocusReason);
  // Carries the press over to MouseUp, which hands it to ClickOnRelease.
  ClickPending = true;
}

void TskSkinWndButton::MouseUp() { ClickOnRelease(ClickPending); }

void TskSkinWndButton::Paint() {
  TskSkinEngine* e = Engine();
  const int W = WindowWidth(), H = WindowHeight();
  QImage work(W, H, QImage::Format_ARGB32_Premultiplied);
  work.fill(e->GetSkinColor(SKIN2_FORMCOLOR));
  QPainter p(&work);
  // Frame 3 is pressed, 2 hot and 1 normal. Pressed is asked first because both states can hold at
  // once. Without a bitmap the form colour filled above remains.
  const QImage frame = e->GetSkinBitmap(SKIN2_BUTTON, 3, Pressed() ? 3 : Hot() ? 2 : 1);
  if (!frame.isNull())
    DrawNineGridBitmap(p, frame, {0, 0, W, H}, e->GetSkinBoolean(SKIN2_BUTTONTRANS), e->TransparentColor());
  if (Control()->hasFocus()) {
    p.setPen(QPen(e->GetSkinColor(SKIN2_BUTTONFONTCOLOR), 1, Qt::DotLine));
    // A one-pixel outline reaches one pixel further than the rectangle's width: with W at 80 it
    // runs from x 5 to x 74, which leaves five pixels free on both sides. It moves by one pixel
    // while pressed.
    p.drawRect(QRect(5, 5, W - 11, H - 11).translated(Pressed() ? QPoint(1, 1) : QPoint()));
  }
  // An image takes only one active painter at a time, so this one ends before the text is drawn.
  p.end();
  QFont font;
  UseSystemMenuFont(font);
  DrawBitmapWithText(work, WindowText(), QRect(0, 0, W, H), &font);
}

// ---- check boxes and radio buttons of dialogs ----

namespace {
// The widget's own style is asked, so the skinned indicator lands where Qt would draw its own,
// layout direction included.
QRect IndicatorRect(QWidget* w, QStyle::SubElement element) {
  QStyleOptionButton opt;
  opt.initFrom(w);
  return w->style()->subElementRect(element, &opt, w);
}
}  // namespace

void TskSkinWndCheckBox::AfterMessage(QEvent* event) {
  TskSkinControlWnd::AfterMessage(event);
  // Qt sends the second press of a quick pair as a double click instead of a press, so it needs
  // its own repaint.
  if (event->type() == QEvent::MouseButtonDblClick) Repaint();
}

void TskSkinWndCheckBox::Paint() {
  auto* box = qobject_cast<QCheckBox*>(Control());
  if (!box) return;
  TskSkinEngine* e = Engine();
  // Checked is 1, partly checked 2 and unchecked 3; a disabled box adds 3, so unchecked and
  // disabled gives frame 6.
  const int state = box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 3;
  QImage frame = e->GetSkinBitmap(SKIN2_CHECKBOX, 6, state + (ControlEnabled() ? 0 : 3));
  if (frame.isNull()) return;
  // This must come before OnFormColour, so that the form colour shows wherever the mask left the
  // frame transparent.
  if (e->GetSkinBoolean(SKIN2_CHECKBOXTRANS)) frame = Masked(frame, e->TransparentColor());
  const QRect r = IndicatorRect(box, QStyle::SE_CheckBoxIndicator);
  const QImage boxImage = OnFormColour(frame, e->GetFormColor(), 13, 13);
  // Centres the image in height: 13 pixels in an indicator 17 high start 2 lower. An image taller
  // than the indicator starts above it.
  DrawBitmapAt(boxImage, QPoint(r.x(), r.y() + (r.height() - boxImage.height()) / 2));
}

void TskSkinWndRadioButton::AfterMessage(QEvent* event) {
  TskSkinControlWnd::AfterMessage(event);
  if (event->type() == QEvent::MouseButtonDblClick) Repaint();
}

void TskSkinWndRadioButton::Paint() {
  auto* radio = qobject_cast<QRadioButton*>(Control());
  if (!radio) return;
  TskSkinEngine* e = Engine();
  const bool checked = radio->isChecked();
  // The order differs from the check boxes: 1 checked, 2 unchecked, then 3 and 4 the same for a
  // disabled button.
  const int n = ControlEnabled() ? (checked ? 1 : 2) : (checked ? 3 : 4);
  const QImage frame = Masked(e->GetSkinBitmap(SKIN2_RADIOBUTTON, 4, n), e->TransparentColor());
  if (frame.isNull()) return;
  const QRect r = IndicatorRect(radio, QStyle::SE_RadioButtonIndicator);
  const QImage boxImage = OnFormColour(frame, e->GetFormColor(), 13, 13);
  DrawBitmapAt(boxImage, QPoint(r.x(), r.y() + (r.height() - boxImage.height()) / 2));
}

// ---- combo boxes of dialogs ----

void TskSkinWndComboBox::Setup() {
  // Teardown deletes the frame again; the QPointer covers the case that it has died earlier.
  if (auto* combo = qobject_cast<QComboBox*>(Control())) ListFrame = new TskSkinDroppedListFrame(combo, this);
}

void TskSkinWndComboBox::Teardown() {
  delete ListFrame.data();
  TskSkinBorderWndControl::Teardown();
}

void TskSkinWndComboBox::Paint() {
  auto* combo = qobject_cast<QComboBox*>(Control());
  if (!combo) return;
  TskSkinBorderWndControl::Paint();
  TskSkinEngine* e = Engine();
  TskComboBoxInfo info;
  if (!SafeGetComboBoxInfo(combo, info)) return;
  const QRect b = info.ButtonRect;
  if (b.isEmpty()) return;
  // Qt lets a painter work on a widget only while that widget's paint event is handled, so Paint
  // must be reached from there. The button is drawn after the border and so lies on top of it.
  QPainter p(combo);
  p.fillRect(b, e->GetSkinColor(SKIN2_CONTROLCOLOR));
  p.setPen(e->GetSkinColor(SKIN2_CONTROLBORDERCOLOR));
  p.drawLine(b.left(), b.top() - 1, b.left(), b.bottom() + 1);
  DrawDownArrow(p, b.left() + b.width() / 2 - 3, b.height() / 2, true);
}

// ---- tab bars of dialogs ----

void TskSkinWndTabControl::Setup() {
  auto* bar = qobject_cast<QTabBar*>(Control());
  // A bar without tabs leaves 0 here; ActiveChanged measures again when skinning is switched on
  // and tabs exist. Switching off keeps the last value.
  SavedItemHeight = bar && bar->count() ? bar->tabRect(0).height() : 0;
}

void TskSkinWndTabControl::ActiveChanged(bool on) {
  TskSkinControlWnd::ActiveChanged(on);
  auto* bar = qobject_cast<QTabBar*>(Control());
  if (on && bar && bar->count()) SavedItemHeight = bar->tabRect(0).height();
}

bool TskSkinWndTabControl::BeforeMessage(QEvent* event) { return event->type() != QEvent::Paint; }

void TskSkinWndTabControl::Paint() {
  auto* bar = qobject_cast<QTabBar*>(Control());
  if (!bar) return;
  TskSkinEngine* e = Engine();
  QImage work(bar->size(), QImage::Format_ARGB32_Premultiplied);
  work.fill(e->GetSkinColor(SKIN2_FORMCOLOR));
  QPainter p(&work);
  QFont font;
  UseSystemMenuFont(font);
  p.setFont(font);
  for (int i = 0; i < bar->count(); ++i) {
    const QRect t = bar->tabRect(i);
    const bool active = i == bar->currentIndex();
    // Tabs are always drawn at the top.
    DrawTab(p, *e, t, active, QTabBar::RoundedNorth);
    p.setPen(e->GetSkinColor(active ? SKIN2_TABCONTROLACTIVEFONTCOLOR : SKIN2_TABCONTROLINACTIVEFONTCOLOR));
    const QString text = StripAmpersands(bar->tabText(i));
    // Measured after the ampersands are gone, so the width is that of the text really drawn.
    const int tw = p.fontMetrics().horizontalAdvance(text);
    // Centred by hand: a tab at 10, 80 wide, with a text of 50 starts the text at 25. The tab's
    // size comes from the bar while the text uses the menu font, so a text can be wider than its
    // tab and then starts left of it.
    p.drawText(QRect(t.left() + (t.width() - tw) / 2, t.top() + 2, t.width(), t.height() - 2),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  }
  p.end();
  DrawBitmapAt(work, QPoint(0, 0));
}

}  // namespace skin
