#pragma once
// Edit styles: how an editor's frame and buttons look. A value set on an editor's own style wins;
// an unset value comes from the editor's style controller, else from the default controller that
// lives for the whole run. A controller tells its linked editors when a value changes, so one
// component restyles a whole window of editors.
#include <QColor>
#include <QList>
#include <QObject>

#include <functional>

namespace editors {

enum TxeEditBorderStyle { xbsNone, xbsSingle, xbsThick, xbsFlat, xbs3D };
enum TxeEditButtonViewStyle { btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat };
enum TxeEditButtonTransparence { ebtNone, ebtInactive, ebtAlways, ebtHideInactive };

enum TxeEditEdge { edgLeft = 1, edgTop = 2, edgRight = 4, edgBottom = 8 };
using TxeEditEdges = int;
inline constexpr TxeEditEdges kAllEdges = edgLeft | edgTop | edgRight | edgBottom;

enum TxeEditStyleValue {
  svBorderColor = 1, svBorderStyle = 2, svButtonStyle = 4, svButtonTransparence = 8,
  svEdges = 16, svHotTrack = 32, svShadow = 64,
};
using TxeEditStyleValues = int;

// The system's window-frame colour.
inline const QColor kClWindowFrame{100, 100, 100};

class TxeEditStyleController;
class TxeStyleController;

// What a controller needs of an editor bound to it.
class TxeStyledEditor {
 public:
  virtual ~TxeStyledEditor() = default;
  virtual TxeEditStyleController* StyleController() const = 0;
  // Re-reads the resolved style and repaints.
  virtual void StyleChanged() = 0;
  // The bound controller is being destroyed.
  virtual void StyleControllerDestroyed(TxeStyleController* controller) = 0;
};

class TxeStyleController : public QObject {
  Q_OBJECT
 public:
  using TxeStyleChangedEvent = std::function<void(QObject* Sender, TxeStyledEditor* Link)>;

  explicit TxeStyleController(QObject* owner = nullptr);
  ~TxeStyleController() override;

  void BeginUpdate() { ++updateLock_; }
  void EndUpdate();
  void Changed() { NotifyLinks(); }
  // Form loading: no notification until Loaded, which sends one.
  void BeginLoading() { loading_ = true; }
  void Loaded();

  virtual void AddLink(TxeStyledEditor* editor);
  virtual void RemoveLink(TxeStyledEditor* editor);
  virtual void NotifyLink(TxeStyledEditor* editor);
  const QList<TxeStyledEditor*>& Links() const { return links_; }

  TxeStyleChangedEvent OnStyleChanged;

 protected:
  void NotifyLinks();

 private:
  QList<TxeStyledEditor*> links_;
  int updateLock_ = 0;
  bool loading_ = false;
};

class TxeEditStyleController : public TxeStyleController {
  Q_OBJECT
 public:
  explicit TxeEditStyleController(QObject* owner = nullptr);

  QColor BorderColor() const { return borderColor_; }
  TxeEditBorderStyle BorderStyle() const { return borderStyle_; }
  TxeEditButtonViewStyle ButtonStyle() const { return buttonStyle_; }
  TxeEditButtonTransparence ButtonTransparence() const { return buttonTransparence_; }
  TxeEditEdges Edges() const { return edges_; }
  bool HotTrack() const { return hotTrack_; }
  bool Shadow() const { return shadow_; }

  void SetBorderColor(const QColor& v);
  void SetBorderStyle(TxeEditBorderStyle v);
  void SetButtonStyle(TxeEditButtonViewStyle v);
  void SetButtonTransparence(TxeEditButtonTransparence v);
  void SetEdges(TxeEditEdges v);
  void SetHotTrack(bool v);
  void SetShadow(bool v);

  // Copies the seven values with one notification.
  void Assign(const TxeEditStyleController& source);
  void NotifyLink(TxeStyledEditor* editor) override;
  virtual void RestoreDefaults();

 private:
  template <typename T>
  void Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    NotifyLinks();
  }

  QColor borderColor_ = kClWindowFrame;
  TxeEditBorderStyle borderStyle_ = xbs3D;
  TxeEditButtonViewStyle buttonStyle_ = btsDefault;
  TxeEditButtonTransparence buttonTransparence_ = ebtNone;
  TxeEditEdges edges_ = kAllEdges;
  bool hotTrack_ = false;
  bool shadow_ = false;
};

// Check-box editors: no border and 3D buttons by default.
class TxeCheckEditStyleController : public TxeEditStyleController {
  Q_OBJECT
 public:
  explicit TxeCheckEditStyleController(QObject* owner = nullptr);
  void RestoreDefaults() override;
};

// The shared controller of editors without their own (created on first use, freed by
// ShutdownEditStyles at the end of the run).
TxeEditStyleController* DefaultEditStyleController();
void ShutdownEditStyles();

// One editor's style: each value is the one set here, else the controller's.
class TxeEditStyle {
 public:
  explicit TxeEditStyle(TxeStyledEditor* editor);
  virtual ~TxeEditStyle();
  TxeEditStyle(const TxeEditStyle&) = delete;
  TxeEditStyle& operator=(const TxeEditStyle&) = delete;

  TxeEditStyleValues AssignedValues() const { return assigned_; }
  void SetAssignedValues(TxeEditStyleValues values);

  QColor BorderColor() const;
  TxeEditBorderStyle BorderStyle() const;
  TxeEditButtonViewStyle ButtonStyle() const;
  TxeEditButtonTransparence ButtonTransparence() const;
  TxeEditEdges Edges() const;
  bool HotTrack() const;
  bool Shadow() const;

  void SetBorderColor(const QColor& v);
  void SetBorderStyle(TxeEditBorderStyle v);
  void SetButtonStyle(TxeEditButtonViewStyle v);
  void SetButtonTransparence(TxeEditButtonTransparence v);
  void SetEdges(TxeEditEdges v);
  void SetHotTrack(bool v);
  void SetShadow(bool v);

  // Takes the resolved values of another style; all seven end up assigned.
  void Assign(const TxeEditStyle& source);
  virtual void RestoreDefaults();

 protected:
  virtual void Changed();
  // The controller the unset values come from.
  const TxeEditStyleController* Source() const;

 private:
  template <typename T>
  void Set(T& field, const T& value, int bit) {
    if ((assigned_ & bit) && field == value) return;
    field = value;
    assigned_ |= bit;
    Changed();
  }

  TxeStyledEditor* editor_;
  TxeEditStyleController* linkedDefault_ = nullptr;
  TxeEditStyleValues assigned_ = 0;
  QColor borderColor_ = kClWindowFrame;
  TxeEditBorderStyle borderStyle_ = xbs3D;
  TxeEditButtonViewStyle buttonStyle_ = btsDefault;
  TxeEditButtonTransparence buttonTransparence_ = ebtNone;
  TxeEditEdges edges_ = kAllEdges;
  bool hotTrack_ = false;
  bool shadow_ = false;
};

}  // namespace editors
