/*
 * Carries drags both ways between widgets and the desktop. On the receiving side DragEnter reads
 * the offered data through TEnumFormats and stores whether it is acceptable and which formats it
 * has; DragOver and Drop rely on that stored answer, so DragEnter has to come first. On the
 * sending side DragText and DragColumn wrap their content in a TSourceDataObject and hand it to
 * Run, which uses QDrag or, on the offscreen and minimal platforms, the in-process LocalDrag. Both
 * sides read one file-wide rich text switch.
 */
#include "stringgrid/io/PsgDD.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <memory>
#include <QKeyEvent>
#include <QPixmap>
#include <QUrl>
#include <QWidget>
#include <cstring>
#include <functional>

namespace stringgrid {

namespace {

// Read afresh at each query, so flipping it during a drag changes what an already created data
// object offers.
bool richTextSwitch = false;

}  // namespace

void SetOleDropRTF(bool on) { richTextSwitch = on; }
bool OleDropRTFEnabled() { return richTextSwitch; }
QString RichTextFormat() { return QStringLiteral("text/rtf"); }
QString GridColumnFormat() { return QStringLiteral("application/x-grid-column"); }
QString UrlFormat() { return QStringLiteral("application/x-uniform-resource-locator"); }

// ---- reader ----

// Plain text offered as such: a file list's own text form does not count.
bool TEnumFormats::HasText() const {
  if (!data_) return false;
  for (const QString& f : data_->formats()) {
    if (f.startsWith(QLatin1String("text/plain"))) return true;
  }
  return false;
}
bool TEnumFormats::HasRichText() const { return data_ && data_->hasFormat(RichTextFormat()); }
bool TEnumFormats::HasGridColumn() const { return data_ && data_->hasFormat(GridColumnFormat()); }

bool TEnumFormats::HasFiles() const {
  if (!data_ || !data_->hasUrls()) return false;
  for (const QUrl& u : data_->urls()) {
    // One local file is enough, so a list mixing files and web links satisfies both this test and
    // HasUrl.
    if (u.isLocalFile()) return true;
  }
  return false;
}

// A link dragged from a browser: a URL that is not a local file.
bool TEnumFormats::HasUrl() const {
  if (!data_) return false;
  if (data_->hasFormat(UrlFormat())) return true;
  if (!data_->hasUrls()) return false;
  for (const QUrl& u : data_->urls()) {
    if (!u.isLocalFile()) return true;
  }
  return false;
}

QString TEnumFormats::Text() const { return HasText() ? data_->text() : QString(); }
QString TEnumFormats::RichText() const { return HasRichText() ? QString::fromUtf8(data_->data(RichTextFormat())) : QString(); }

int TEnumFormats::GridColumn() const {
  if (!HasGridColumn()) return -1;
  const QByteArray b = data_->data(GridColumnFormat());
  // A payload shorter than the four bytes of a qint32 counts as no column.
  if (b.size() < 4) return -1;
  qint32 v = 0;
  // Copied rather than cast because the byte array promises no alignment for an integer; the bytes
  // are in the machine's own order, as retrieveData writes them.
  memcpy(&v, b.constData(), 4);
  return v;
}

QStringList TEnumFormats::FileNames() const {
  QStringList names;
  if (!data_) return names;
  for (const QUrl& u : data_->urls()) {
    if (u.isLocalFile()) names << u.toLocalFile();
  }
  return names;
}

// Each format sets its own bit whatever the target accepts: a web link that also comes as plain
// text gives 1 + 16 = 17.
int TEnumFormats::Formats() const {
  return (HasText() ? dfText : 0) | (HasFiles() ? dfFiles : 0) | (HasGridColumn() ? dfColumn : 0) |
         (HasRichText() ? dfRichText : 0) | (HasUrl() ? dfUrl : 0);
}

// ---- data object ----

TSourceDataObject::TSourceDataObject(const QString& text, int column, const QString& richText)
    : text_(text), rich_(richText), column_(column) {}

QStringList TSourceDataObject::formats() const {
  QStringList f;
  if (!text_.isEmpty()) {
    f << QStringLiteral("text/plain");
    // Rich text is offered only beside a non-empty plain text, so a receiver that cannot read RTF
    // still finds something to take.
    if (richTextSwitch && !rich_.isEmpty()) f << RichTextFormat();
  }
  if (column_ != -1) f << GridColumnFormat();
  return f;
}

// Answers from formats(), so the rich text switch and the checks for empty content hold here and
// in retrieveData too.
bool TSourceDataObject::hasFormat(const QString& mimeType) const { return formats().contains(mimeType); }

QVariant TSourceDataObject::retrieveData(const QString& mimeType, QMetaType type) const {
  if (!hasFormat(mimeType)) return {};
  if (mimeType == GridColumnFormat()) {
    const qint32 v = column_;
    return QByteArray(reinterpret_cast<const char*>(&v), 4);
  }
  if (mimeType == RichTextFormat()) return rich_.toUtf8();
  if (type.id() == QMetaType::QByteArray) return text_.toUtf8();
  return text_;
}

// ---- drop target ----

Qt::DropAction TPSGDropTarget::DropEffect(Qt::KeyboardModifiers keys, Qt::DropActions possible) {
  // Control wins over the preference for a move; without it a source that allows both move and
  // copy gets a move.
  if (keys & Qt::ControlModifier) return Qt::CopyAction;
  return (possible & Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction;
}

Qt::DropAction TPSGDropTarget::DragEnter(const QMimeData* data, Qt::KeyboardModifiers keys, Qt::DropActions possible) {
  const TEnumFormats f(data);
  acceptable_ = (f.HasText() && AcceptText) || (f.HasFiles() && AcceptFiles) ||
                (f.HasRichText() && richTextSwitch && AcceptText) || (f.HasGridColumn() && AcceptColumns) ||
                (f.HasUrl() && AcceptURLs);
  formats_ = f.Formats();
  // Called after both fields are set, so an override can already consult Acceptable() and
  // DropFormats().
  DragEntered();
  return acceptable_ ? DropEffect(keys, possible) : Qt::IgnoreAction;
}

Qt::DropAction TPSGDropTarget::DragOver(QPoint& pt, Qt::KeyboardModifiers keys, Qt::DropActions possible) {
  Qt::DropAction effect = acceptable_ ? DropEffect(keys, possible) : Qt::IgnoreAction;
  bool allow = effect != Qt::IgnoreAction;
  // The hook runs even for a refused drag. It can veto by clearing allow, but setting it cannot
  // revive a refused drag, because effect is already Qt::IgnoreAction.
  DraggedOver(pt, allow, formats_);
  if (!allow) effect = Qt::IgnoreAction;
  return effect;
}

void TPSGDropTarget::DragLeave() { DragLeft(); }

Qt::DropAction TPSGDropTarget::Drop(const QMimeData* data, QPoint pt, Qt::KeyboardModifiers keys,
                                    Qt::DropActions possible) {
  if (!acceptable_) return Qt::IgnoreAction;
  const TEnumFormats f(data);
  bool took = false;
  // A column excludes the other formats. Otherwise one drop can reach several hooks: rich text or
  // else plain text, then files, then a URL, and one of them taking it is enough.
  if (f.HasGridColumn()) {
    took = ColumnDropped(pt, f.GridColumn());
  } else {
    if (f.HasRichText() && richTextSwitch) took = RichTextDropped(pt, f.RichText());
    else if (f.HasText()) took = TextDropped(pt, f.Text());
    // The call stands left of || so that it runs even when the text was already taken; swapped,
    // short-circuiting would skip it.
    if (f.HasFiles()) took = FilesDropped(pt, f.FileNames()) || took;
    // Plain text is passed as the address when there is some; otherwise the first URL is used, and
    // value(0) gives an empty one for an empty list.
    if (f.HasUrl()) took = UrlDropped(pt, f.HasText() ? f.Text() : data->urls().value(0).toString()) || took;
  }
  return took ? DropEffect(keys, possible) : Qt::IgnoreAction;
}

// ---- drop source ----

namespace {

// Watches the drag loop's input: every move is a query of the loop, a release the drop, Escape
// a cancel.
class LoopWatch : public QObject {
 public:
  std::function<void()> onMove, onRelease;
  bool escaped = false;
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseMove: if (onMove) onMove(); break;
      case QEvent::MouseButtonRelease: if (onRelease) onRelease(); break;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) escaped = true;
        break;
      default: break;
    }
    // Only observes: false lets the event go on to the desktop's drag handling.
    return false;
  }
};

}  // namespace

namespace {

// The drag loop for a desktop without one of its own (a headless session): the drag runs inside
// this program, between its own windows, with the same drag events a desktop would send.
class LocalDrag : public QObject {
 public:
  LocalDrag(QMimeData* data, Qt::DropActions ok) : data_(data), ok_(ok) {}
  std::function<void(Qt::DropAction)> onEffect;
  std::function<void()> onMove, onRelease;
  QLabel* picture = nullptr;
  bool escaped = false;

  Qt::DropAction Exec() {
    // As an application-wide filter this object sees input before the receiving widget does, and
    // the nested loop blocks here until a release or Escape quits it.
    qApp->installEventFilter(this);
    loop_.exec();
    qApp->removeEventFilter(this);
    return result_;
  }

  bool eventFilter(QObject* receiver, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        Over(receiver, m->globalPosition().toPoint(), m->buttons(), m->modifiers());
        if (onMove) onMove();
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (onRelease) onRelease();
        // A last move at the release point brings target_ and action_ up to date, so the drop goes
        // to the widget under the pointer now and not to that of the previous move.
        Over(receiver, m->globalPosition().toPoint(), m->buttons(), m->modifiers());
        if (target_ && action_ != Qt::IgnoreAction) {
          QDropEvent drop(target_->mapFromGlobal(m->globalPosition()), ok_, data_, m->buttons(), m->modifiers());
          QApplication::sendEvent(target_, &drop);
          result_ = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
        } else if (target_) {
          QDragLeaveEvent leave;
          QApplication::sendEvent(target_, &leave);
        }
        loop_.quit();
        return true;
      }
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
          escaped = true;
          if (target_) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(target_, &leave);
          }
          loop_.quit();
          return true;
        }
        return false;
      default: return false;
    }
  }

 private:
  // The widget under the pointer that takes drops, and the drag events it is owed.
  void Over(QObject* receiver, const QPoint& global, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
    if (picture) {
      // The offset keeps the picture from lying directly under the pointer, where widgetAt looks.
      picture->move(global + QPoint(4, 4));
      if (!picture->isVisible()) picture->show();
    }
    QWidget* w = QApplication::widgetAt(global);
    // With no widget found, or only the picture, the event's own receiver is the starting point;
    // the climb then goes through the parents to one that accepts drops.
    if (!w || w == picture) w = qobject_cast<QWidget*>(receiver);
    while (w && !w->acceptDrops()) w = w->parentWidget();
    if (w != target_) {
      if (target_) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(target_, &leave);
      }
      target_ = w;
      action_ = Qt::IgnoreAction;
      if (!target_) return Effect(Qt::IgnoreAction);
      QDragEnterEvent enter(target_->mapFromGlobal(global), ok_, data_, buttons, keys);
      QApplication::sendEvent(target_, &enter);
      if (!enter.isAccepted()) {
        // Forgetting the refusing widget means the next move over it counts as a new entry and
        // asks it again.
        target_ = nullptr;
        return Effect(Qt::IgnoreAction);
      }
      action_ = enter.dropAction();
    }
    QDragMoveEvent move(target_->mapFromGlobal(global), ok_, data_, buttons, keys);
    move.setDropAction(action_);
    // Accepted in advance with the last action, so a handler that leaves the event alone keeps the
    // earlier answer.
    move.accept();
    QApplication::sendEvent(target_, &move);
    action_ = move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
    Effect(action_);
  }
  void Effect(Qt::DropAction a) {
    if (onEffect) onEffect(a);
  }
  QMimeData* data_;
  Qt::DropActions ok_;
  QEventLoop loop_;
  // Turns null by itself if the widget is destroyed during the drag.
  QPointer<QWidget> target_;
  Qt::DropAction action_ = Qt::IgnoreAction;
  Qt::DropAction result_ = Qt::IgnoreAction;
};

// The desktop has no drag loop of its own (a headless session).
bool PlatformDragMissing() {
  const QString p = QGuiApplication::platformName();
  return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

}  // namespace

Qt::DropAction TPSGDropSource::Run(QWidget* source, TSourceDataObject* data, Qt::DropActions okEffects,
                                   const QPixmap* picture) {
  cancelled_ = false;
  noEffect_ = false;
  if (PlatformDragMissing()) {
    // No QDrag takes the data over on this path, so it is freed here; declared before drag, it
    // outlives the object that points to it.
    std::unique_ptr<TSourceDataObject> owned(data);
    LocalDrag drag(data, okEffects);
    std::unique_ptr<QLabel> label;
    if (picture && !picture->isNull()) {
      label = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      label->setPixmap(*picture);
      label->resize(picture->size());
      drag.picture = label.get();
    }
    drag.onEffect = [this](Qt::DropAction a) {
      noEffect_ = a == Qt::IgnoreAction;
      EffectChanged(a);
    };
    drag.onMove = [this] { DragContinuing(); };
    drag.onRelease = [this] {
      DragStopped();
      DragContinuing();
    };
    const Qt::DropAction result = drag.Exec();
    cancelled_ = drag.escaped || result == Qt::IgnoreAction;
    return drag.escaped ? Qt::IgnoreAction : result;
  }
  auto* drag = new QDrag(source);
  drag->setMimeData(data);
  if (picture && !picture->isNull()) {
    drag->setPixmap(*picture);
    // A negative hot spot puts the picture four pixels right of and below the pointer, as
    // LocalDrag::Over does.
    drag->setHotSpot(QPoint(-4, -4));
  }
  QObject::connect(drag, &QDrag::actionChanged, [this](Qt::DropAction a) {
    noEffect_ = a == Qt::IgnoreAction;
    EffectChanged(a);
  });
  LoopWatch watch;
  watch.onMove = [this] { DragContinuing(); };
  watch.onRelease = [this, &watch] {
    // A release after Escape ends a cancelled drag, so it is not reported as a stop.
    if (!watch.escaped) DragStopped();
    DragContinuing();
  };
  qApp->installEventFilter(&watch);
  const Qt::DropAction result = drag->exec(okEffects, (okEffects & Qt::MoveAction) ? Qt::MoveAction : Qt::CopyAction);
  qApp->removeEventFilter(&watch);
  drag->deleteLater();
  // A drop that nobody took counts as cancelled too, not just Escape.
  cancelled_ = watch.escaped || result == Qt::IgnoreAction;
  return watch.escaped ? Qt::IgnoreAction : result;
}

Qt::DropAction TPSGDropSource::DragText(QWidget* source, const QString& text, const QString& richText,
                                        Qt::DropActions okEffects, const QPixmap* picture) {
  return Run(source, new TSourceDataObject(text, -1, richText), okEffects, picture);
}

Qt::DropAction TPSGDropSource::DragColumn(QWidget* source, int column, Qt::DropActions okEffects, const QPixmap* picture) {
  return Run(source, new TSourceDataObject(QString(), column, QString()), okEffects, picture);
}

}  // namespace stringgrid
