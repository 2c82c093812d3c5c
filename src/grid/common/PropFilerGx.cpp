/*
 * Keeps a process-wide list that maps a target class to the interceptor for its stored properties,
 * and implements the interceptor for a window's placement. That one starts from the window's
 * present values, lets the setters replace those that were stored, and applies the whole set in
 * AfterRead, so AfterRead has to come last.
 */
#include "grid/common/PropFilerGx.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <vector>

namespace grid {
namespace {

struct HookPair {
  std::type_index target;
  InterceptorClass interceptor;
};

std::vector<HookPair>& Hooks() {
  // Built on first use, so hooks can be registered from static initialisers in other source files.
  static std::vector<HookPair> hooks;
  return hooks;
}

int Scale(int value, int numerator, int denominator) {
  // A length of 100 stored at 96 pixels per inch becomes 150 at 144. A stored resolution of 0
  // leaves the value as it is.
  if (denominator == 0) return value;
  return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

}  // namespace

void AddPropertyReadHook(std::type_index target, InterceptorClass interceptor) {
  auto& hooks = Hooks();
  // Walking backwards keeps the indexes still to be visited valid after an erase.
  for (auto i = hooks.size(); i-- > 0;) {
    if (hooks[i].target == target) hooks.erase(hooks.begin() + static_cast<std::ptrdiff_t>(i));
  }
  hooks.push_back({target, std::move(interceptor)});
}

void RemovePropertyReadHook(std::type_index target, std::type_index interceptor) {
  std::erase_if(Hooks(), [&](const HookPair& p) {
    return p.target == target && p.interceptor.type == interceptor;
  });
}

// The pointer refers into the list, so it holds only until a hook is added or removed.
const InterceptorClass* FindPropertyReadHook(std::type_index target) {
  for (const auto& p : Hooks()) {
    if (p.target == target) return &p.interceptor;
  }
  return nullptr;
}

QRect FormNormalPlacement(const QWidget* form) {
  if (!form) return {};
  if (form->isMaximized() || form->isMinimized()) return form->normalGeometry();
  return form->geometry();
}

int ScreenPixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
}

TFormStoragePropertyInterceptor::TFormStoragePropertyInterceptor(QObject* target)
    : TStoragePropertyInterceptor(target) {
  if (QWidget* form = Form()) {
    const QRect r = FormNormalPlacement(form);
    left_ = r.left();
    top_ = r.top();
    width_ = r.width();
    height_ = r.height();
    // Starting from the screen's own resolution makes the scaling in AfterRead neutral unless a
    // stored resolution replaces it.
    pixelsPerInch_ = ScreenPixelsPerInch();
    windowState_ = form->windowState();
    activeControl_ = form->focusWidget();
  }
}

QWidget* TFormStoragePropertyInterceptor::Form() const {
  auto* w = qobject_cast<QWidget*>(Target());
  // A target that is gone, is no widget or is a child widget yields null, and the other methods
  // then do nothing or return 0.
  return w && w->isWindow() ? w : nullptr;
}

int TFormStoragePropertyInterceptor::Left() const { return Form() ? FormNormalPlacement(Form()).left() : 0; }
int TFormStoragePropertyInterceptor::Top() const { return Form() ? FormNormalPlacement(Form()).top() : 0; }
int TFormStoragePropertyInterceptor::Width() const { return Form() ? FormNormalPlacement(Form()).width() : 0; }
int TFormStoragePropertyInterceptor::Height() const { return Form() ? FormNormalPlacement(Form()).height() : 0; }

void TFormStoragePropertyInterceptor::AfterRead() {
  QWidget* form = Form();
  if (!form) return;
  const int screenPpi = ScreenPixelsPerInch();
  const QRect r(Scale(left_, screenPpi, pixelsPerInch_), Scale(top_, screenPpi, pixelsPerInch_),
                Scale(width_, screenPpi, pixelsPerInch_), Scale(height_, screenPpi, pixelsPerInch_));
  form->setWindowState(windowState_);
  // The control may have been deleted or moved to another window since it was set.
  if (activeControl_ && form->isAncestorOf(activeControl_)) activeControl_->setFocus();
  // Qt keeps no separate normal rectangle to assign; the geometry set here is restored on un-maximise.
  form->setGeometry(r);
}

}  // namespace grid
