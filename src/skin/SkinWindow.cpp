#include "skin/SkinWindow.h"

#include <algorithm>

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <QMenuBar>
#include <QVBoxLayout>

#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "skin/SkinDraw.h"
#include "skin/SkinEngine.h"
#include "skin/SkinFrame.h"
#include "skin/SkinItems.h"
#include "skin/SkinPainters.h"

namespace skin {

using platform::ui::TForm;

TskSkinWindow::TskSkinWindow(QWidget* window, bool fromHook, TskSkinEngine* engine)
    : QObject(engine), window_(window), engine_(engine), fromHook_(fromHook) {
  TForm* form = Form();
  skinEnabled_ = !(form && form->Tag() == engine->DisabledTag);
  window->installEventFilter(this);
  RefreshSkinFlags();
  SkinChildControls();
  SetSkinned(engine->IsSkinning());
}

TskSkinWindow::~TskSkinWindow() {
  destroying_ = true;
  if (window_) {
    SetSkinned(false);
    window_->removeEventFilter(this);
  }
  ReleaseChildControls();
}

void TskSkinWindow::WindowGone() {
  window_ = nullptr;
  for (SkinPainter* p : painters_) p->ControlGone();
}

TForm* TskSkinWindow::Form() const { return qobject_cast<TForm*>(window_.data()); }

void TskSkinWindow::RefreshSkinFlags() {
  titleNeedsRegion_ = engine_->GetSkinBoolean(SKIN2_TITLEBARNEEDREGION);
  bottomNeedsRegion_ = engine_->GetSkinBoolean(SKIN2_BOTTOMBORDERNEEDREGION);
  if (skinned_ && frame_) {
    frame_->update();
    UpdateRegion();
  }
}

void TskSkinWindow::SetSkinned(bool on) {
  skinned_ = on && skinEnabled_ && engine_->Ready();
  ApplySkinState();
}

bool TskSkinWindow::HasCaption() const {
  TForm* form = Form();
  return !form || form->BorderStyle() != platform::ui::bsNone;
}
bool TskSkinWindow::HasBorder() const { return HasCaption(); }

bool TskSkinWindow::HasCloseButton() const {
  TForm* form = Form();
  return !form || (form->BorderIcons() & platform::ui::biSystemMenu);
}

bool TskSkinWindow::CanMaximize() const {
  TForm* form = Form();
  if (!form) return false;
  const auto b = form->BorderStyle();
  const auto i = form->BorderIcons();
  return (i & platform::ui::biMaximize) && (i & platform::ui::biSystemMenu) &&
         b != platform::ui::bsDialog && b != platform::ui::bsToolWindow &&
         b != platform::ui::bsSizeToolWin;
}

bool TskSkinWindow::CanMinimize() const {
  TForm* form = Form();
  if (!form) return false;
  const auto b = form->BorderStyle();
  const auto i = form->BorderIcons();
  return (i & platform::ui::biMinimize) && (i & platform::ui::biSystemMenu) &&
         b != platform::ui::bsDialog && b != platform::ui::bsToolWindow &&
         b != platform::ui::bsSizeToolWin;
}

bool TskSkinWindow::HasHelpButton() const {
  TForm* form = Form();
  return form && (form->BorderIcons() & platform::ui::biHelp);
}

bool TskSkinWindow::IsMaximized() const {
  return maximized_ || (window_ && (window_->windowState() & Qt::WindowMaximized));
}
bool TskSkinWindow::IsMinimized() const {
  return window_ && (window_->windowState() & Qt::WindowMinimized);
}
bool TskSkinWindow::IsActive() const { return window_ && window_->isActiveWindow(); }

QMargins TskSkinWindow::FrameMargins() const {
  const int cap = HasCaption() ? engine_->CaptionHeight : 0;
  if (!HasBorder()) return QMargins(0, cap, 0, 0);
  return QMargins(engine_->LeftBorderWidth, cap, engine_->RightBorderWidth,
                  engine_->BottomBorderHeight);
}

void TskSkinWindow::CloseWindow() {
  if (!window_) return;
  if (TForm* form = Form()) {
    form->Close();
  } else if (auto* box = qobject_cast<QMessageBox*>(window_.data())) {
    // The close box acts as the box's Cancel.
    QAbstractButton* cancel = box->escapeButton();
    if (!cancel)
      for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QMessageBox::RejectRole) cancel = b;
    if (cancel)
      cancel->click();
    else
      box->reject();
  } else if (auto* dialog = qobject_cast<QDialog*>(window_.data())) {
    dialog->reject();
  } else {
    window_->close();
  }
}

void TskSkinWindow::MaximizeRestore() {
  if (!window_) return;
  if (IsMaximized() || IsMinimized()) {
    maximized_ = false;
    window_->setWindowState(window_->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    if (normalGeometry_.isValid()) window_->setGeometry(normalGeometry_);
  } else if (CanMaximize()) {
    normalGeometry_ = window_->geometry();
    maximized_ = true;
    window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
    QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    // The work area and 4 pixels more on each side, as a maximised skinned window covers.
    if (screen) window_->setGeometry(screen->availableGeometry().adjusted(-4, -4, 4, 4));
  }
  if (frame_) frame_->update();
}

void TskSkinWindow::MinimizeWindow() {
  if (window_) window_->showMinimized();
}

void TskSkinWindow::ApplySkinState() {
  if (!window_) return;
  for (SkinPainter* painter : painters_) painter->ActiveChanged(skinned_);
  if (skinned_) {
    InstallMenuBar();
    SkinChildControls();  // controls made since the window was listed
    ApplyPalette(true);
    InstallFrame();
    UpdateRegion();
  } else {
    RemoveFrame();
    RemoveMenuBar();
    ApplyPalette(false);
    maximized_ = false;
  }
}

void TskSkinWindow::ApplyPalette(bool on) {
  if (on) {
    if (hadPaletteSaved_) {
      window_->setPalette(SkinPalette(*engine_, savedPalette_));
      return;
    }
    savedPalette_ = window_->palette();
    hadPalette_ = window_->testAttribute(Qt::WA_SetPalette);
    hadPaletteSaved_ = true;
    window_->setPalette(SkinPalette(*engine_, window_->palette()));
  } else if (hadPaletteSaved_) {
    hadPaletteSaved_ = false;
    window_->setPalette(hadPalette_ ? savedPalette_ : QPalette());
  }
}

void TskSkinWindow::InstallFrame() {
  const QMargins m = FrameMargins();
  if (TForm* form = Form()) {
    if (!frame_) frame_ = new SkinFrame(this, form);
    form->SetFrame(frame_, m);
    frame_->update();
    return;
  }
  if (frame_) {
    frame_->update();
    return;
  }
  // A foreign dialog: frameless, its content moved in by the frame's margins.
  const bool visible = window_->isVisible();
  // A dialog not yet shown sizes itself from its layout, margins included.
  const bool sized = visible || window_->testAttribute(Qt::WA_Resized);
  const QPoint pos = window_->pos();
  savedMargins_ = window_->contentsMargins();
  window_->setWindowFlag(Qt::FramelessWindowHint, true);
  window_->setContentsMargins(savedMargins_ + m);
  frame_ = new SkinFrame(this, window_);
  frame_->setGeometry(window_->rect());
  frame_->lower();
  frame_->show();
  if (sized) window_->resize(window_->size() + QSize(m.left() + m.right(), m.top() + m.bottom()));
  if (visible) {
    window_->move(pos);
    window_->show();
  }
}

void TskSkinWindow::RemoveFrame() {
  if (!frame_) return;
  if (TForm* form = Form()) {
    form->SetFrame(nullptr, {});  // frees the frame
    frame_ = nullptr;
    window_->clearMask();
    return;
  }
  const QMargins m = FrameMargins();
  const bool visible = window_->isVisible();
  delete frame_;
  window_->setContentsMargins(savedMargins_);
  window_->setWindowFlag(Qt::FramelessWindowHint, false);
  window_->clearMask();
  if (visible || window_->testAttribute(Qt::WA_Resized))
    window_->resize(window_->size() - QSize(m.left() + m.right(), m.top() + m.bottom()));
  if (visible) window_->show();
}

// The main menu leaves its slot above the client for a skinned bar inside it: the client grows
// by the bar's height and the controls move down under the bar, as the skin lays forms out.
void TskSkinWindow::InstallMenuBar() {
  TForm* form = Form();
  if (!form || menuHost_ || !form->Menu() || destroying_) return;
  const int clientHeight = form->ClientHeight();
  form->SetMenuBar(nullptr);
  auto* host = new platform::ui::TCustomControl(form->Client());
  host->setObjectName(QStringLiteral("qt_skin_menubar"));
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  QMenuBar* bar = platform::ui::BuildMenuBar(form->Menu(), host);
  layout->addWidget(bar);
  bar->setStyle(engine_->Style());
  menuBarHeight_ = bar->sizeHint().height();
  menuHost_ = host;
  form->SetClientHeight(clientHeight + menuBarHeight_);
  ShiftControls(menuBarHeight_);
  host->SetBounds(0, -1, form->ClientWidth(), menuBarHeight_);
  host->SetAlign(platform::ui::alTop);
  host->show();
  platform::ui::Realign(form->Client());
}

void TskSkinWindow::RemoveMenuBar() {
  TForm* form = Form();
  if (!form || !menuHost_) return;
  const int h = menuBarHeight_;
  // The bar may be running the very menu command that switched the skin: it goes later.
  QWidget* host = menuHost_;
  for (qsizetype i = painters_.size() - 1; i >= 0; --i) {
    QWidget* c = painters_[i]->Control();
    if (!c || c == host || host->isAncestorOf(c)) delete painters_.takeAt(i);
  }
  host->hide();
  static_cast<platform::ui::TCustomControl*>(host)->SetAlign(platform::ui::alNone);
  ShiftControls(-h);
  host->deleteLater();
  menuHost_ = nullptr;
  form->SetClientHeight(form->ClientHeight() - h);
  form->SetMenu(form->Menu());  // the form's own bar again
}

void TskSkinWindow::ShiftControls(int dy) {
  using namespace platform::ui;
  TForm* form = Form();
  QWidget* client = form->Client();
  // A client laid out by a layout (a main window inside it, say) starts below the bar too.
  QLayout* layout = client->layout();
  if (layout) {
    QMargins m = layout->contentsMargins();
    m.setTop(std::max(0, m.top() + dy));
    layout->setContentsMargins(m);
  }
  for (QObject* o : client->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w == menuHost_ || w->isWindow()) continue;
    if (layout && layout->indexOf(w) >= 0) continue;
    TControl* c = AsControl(w);
    if (!c) {
      w->move(w->x(), w->y() + dy);
      continue;
    }
    if (c->Align() != alNone) continue;
    const TAnchors a = c->Anchors();
    if ((a & akBottom) && !(a & akTop)) continue;
    // Anchored to both edges: the control already grew with the client; it keeps its height.
    const int dh = (a & akTop) && (a & akBottom) ? -dy : 0;
    c->SetBounds(c->Left(), c->Top() + dy, c->Width(), c->Height() + dh);
  }
}

void TskSkinWindow::UpdateRegion() {
  if (!window_ || !frame_ || !skinned_) return;
  if (window_->parentWidget() && !window_->isWindow()) return;
  if (!titleNeedsRegion_ && !bottomNeedsRegion_) {
    window_->clearMask();
    return;
  }
  frame_->resize(window_->size());
  frame_->Compose();
  window_->setMask(SkinWindowRegion(frame_->TitleImage(), frame_->BottomImage(),
                                    titleNeedsRegion_ && HasCaption(),
                                    bottomNeedsRegion_ && HasBorder(), engine_->TitleRegionMinY,
                                    engine_->TitleRegionMaxY, engine_->BottomRegionMinY,
                                    engine_->BottomRegionMaxY, engine_->TransparentColor(),
                                    window_->height(), window_->width()));
}

void TskSkinWindow::SkinChildControls() {
  if (TForm* form = Form()) {
    SkinControl(form->Client());
    if (form->MenuBar()) SkinControl(form->MenuBar());
  } else if (window_) {
    for (QObject* o : window_->children())
      if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && w != frame_) SkinControl(w);
  }
}

void TskSkinWindow::SkinControl(QWidget* control) {
  if (!control || control->isWindow()) return;
  for (SkinPainter* p : painters_)
    if (p->Control() == control) return;
  SkinPainter* painter = FindControlPainter(control, this);
  if (painter) {
    painters_.append(painter);
    painter->ActiveChanged(skinned_);
    if (painter->Exempt()) return;  // nothing inside an exempt control is skinned
  }
  for (QObject* o : control->children())
    if (auto* w = qobject_cast<QWidget*>(o)) SkinControl(w);
}

void TskSkinWindow::ReleaseChildControls() {
  while (!painters_.isEmpty()) {
    SkinPainter* p = painters_.takeFirst();
    p->Teardown();
    delete p;
  }
}

bool TskSkinWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::WindowTitleChange:
    case QEvent::ActivationChange:
    case QEvent::WindowStateChange:
      if (frame_) frame_->update();
      if (event->type() == QEvent::WindowStateChange && !(window_->windowState() & Qt::WindowMaximized))
        maximized_ = false;
      break;
    case QEvent::Show:
      if (skinned_) SkinChildControls();
      break;
    case QEvent::Resize:
      if (frame_ && !Form()) frame_->setGeometry(window_->rect());
      UpdateRegion();
      break;
    default:
      break;
  }
  return false;
}

}  // namespace skin
