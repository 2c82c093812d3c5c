#pragma once
// Registry pairing a class of stored objects with the interceptor that reads its stored
// properties, and the interceptor for a window's stored placement.
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>
#include <typeindex>

class QWidget;

namespace grid {

class TStoragePropertyInterceptor {
 public:
  explicit TStoragePropertyInterceptor(QObject* target) : target_(target) {}
  virtual ~TStoragePropertyInterceptor() = default;
  virtual bool NeedsInterception() const { return true; }
  virtual void AfterRead() {}
  QObject* Target() const { return target_; }

 private:
  QPointer<QObject> target_;
};

using InterceptorFactory = std::function<std::unique_ptr<TStoragePropertyInterceptor>(QObject*)>;

struct InterceptorClass {
  std::type_index type;
  InterceptorFactory create;
};

// Replaces any earlier interceptor of the target class.
void AddPropertyReadHook(std::type_index target, InterceptorClass interceptor);
// Removes every pair with both classes equal.
void RemovePropertyReadHook(std::type_index target, std::type_index interceptor);
// The interceptor registered for a target class, or null.
const InterceptorClass* FindPropertyReadHook(std::type_index target);

template <class Target, class Interceptor>
void AddPropertyReadHook() {
  AddPropertyReadHook(typeid(Target),
                      {typeid(Interceptor), [](QObject* t) -> std::unique_ptr<TStoragePropertyInterceptor> {
                         return std::make_unique<Interceptor>(t);
                       }});
}

template <class Target, class Interceptor>
void RemovePropertyReadHook() {
  RemovePropertyReadHook(typeid(Target), typeid(Interceptor));
}

// The rectangle a window has when neither maximised nor minimised.
QRect FormNormalPlacement(const QWidget* form);

// The screen's logical pixels per inch.
int ScreenPixelsPerInch();

// A window's stored placement; reading it back scales it to the screen's resolution.
class TFormStoragePropertyInterceptor : public TStoragePropertyInterceptor {
 public:
  explicit TFormStoragePropertyInterceptor(QObject* target);

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int v) { left_ = v; positionRead_ = true; }
  void SetTop(int v) { top_ = v; positionRead_ = true; }
  void SetWidth(int v) { width_ = v; }
  void SetHeight(int v) { height_ = v; }
  void SetPixelsPerInch(int v) { pixelsPerInch_ = v; }
  void SetWindowState(Qt::WindowStates v) { windowState_ = v; }
  void SetActiveControl(QWidget* v) { activeControl_ = v; }
  bool PositionRead() const { return positionRead_; }

  void AfterRead() override;

 private:
  QWidget* Form() const;

  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  int pixelsPerInch_ = 96;
  bool positionRead_ = false;
  Qt::WindowStates windowState_ = Qt::WindowNoState;
  QPointer<QWidget> activeControl_;
};

}  // namespace grid
