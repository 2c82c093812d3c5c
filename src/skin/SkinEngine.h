#pragma once
// The skin engine: loads a skin archive (SkinFile), keeps one window object per skinned window
// and switches them all with Active. Windows join through SkinForm, through SkinAllFormsNow
// (the main form's first show, and whenever skinning comes on) and through the activation hook
// (message boxes, standard dialogs and forms not yet listed). A window or control whose Tag is
// DisabledTag stays unskinned.
#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "skin/SkinReader.h"
#include "skin/SkinRes.h"

class QStyle;
class QMenu;

namespace platform::ui {
class TForm;
}

namespace skin {

class TskSkinWindow;
class SkinStyle;

class TskSkinEngine : public QObject {
  Q_OBJECT
 public:
  explicit TskSkinEngine(platform::ui::TForm* owner);
  ~TskSkinEngine() override;

  // The engine whose hook is installed (the first one made); null when none lives.
  static TskSkinEngine* HookEngine();

  QString Name() const { return objectName(); }
  void SetName(const QString& name) { setObjectName(name); }

  bool Active() const { return active_; }
  void SetActive(bool on);
  bool Ready() const { return reader_.Loaded(); }
  QString Password;
  QString SkinFile() const { return skinFile_; }
  // Loads the skin; a name found nowhere changes nothing; a damaged archive clears SkinFile,
  // leaves no skin loaded and throws the reader's message.
  void SetSkinFile(const QString& file);
  QString ResSysMenuMin = QStringLiteral("Mi&nimize");
  QString ResSysMenuMax = QStringLiteral("Ma&ximize/Restore");
  QString ResSysMenuClose = QStringLiteral("&Close");
  int DisabledTag = 9999;
  bool DrawScrollBar = true;
  QString Version() const { return QStringLiteral("4.4"); }
  bool SkinDialogs = true;
  bool SkinAllForms() const { return skinAllForms_; }
  void SetSkinAllForms(bool on);
  std::function<void(TskSkinEngine*)> OnSkinChanged;

  void SkinForm(platform::ui::TForm* form);
  // Lists a window (a form or a foreign dialog) once; returns its window object.
  TskSkinWindow* AddSkinWindow(QWidget* window, bool fromHook);
  void RemoveSkinWindow(QWidget* window);
  void SkinAllFormsNow();
  void UnskinAllForms();
  TskSkinWindow* FindSkinWindow(const QWidget* window) const;
  const QList<TskSkinWindow*>& SkinWindows() const { return windows_; }

  bool IsSkinning() const { return active_ && Ready(); }
  const TskSkinReader& Reader() const { return reader_; }
  QColor GetSkinColor(int index) const { return reader_.GetQColor(index); }
  // Bitmap item, or frame k of n equal frames; null when the skin lacks it.
  QImage GetSkinBitmap(int index, int n = 0, int k = 0) const;
  bool GetSkinBoolean(int index) const { return reader_.GetBoolean(index); }
  QColor GetFormColor() const { return formColor_; }
  QColor GetMenuBarColor() const { return GetSkinColor(3); }
  int TransparentColor() const { return transparent_; }
  const QImage& CheckMark() const { return checkMark_; }
  const TskSkinScrollBtnRes& ScrollButtonRes() const { return scrollRes_; }
  const TskSkinProgressBarRes& ProgressBarRes() const { return progressRes_; }
  QStyle* Style() const;

  // Frame metrics of the loaded skin.
  int CaptionHeight = 0, LeftBorderWidth = 0, RightBorderWidth = 0, BottomBorderHeight = 0;
  int IconX = 0, IconY = 0, ButtonX = 0, ButtonY = 0, CaptionTop = 0, MinTitleWidth = 0;
  int TitleRegionMinY = -1, TitleRegionMaxY = -1, BottomRegionMinY = -1, BottomRegionMaxY = -1;
  QColor TitleFontColor;

  // The skinned system menu for a window (its items follow the window's caption buttons).
  void ShowSystemMenu(TskSkinWindow* window, const QPoint& screenPos);
  TskSkinWindow* SystemMenuWindow() const { return systemMenuWindow_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplySkin();
  void WindowActivated(QWidget* window);
  void DialogShown(QWidget* window);

  platform::ui::TForm* owner_;
  TskSkinReader reader_;
  TskSkinScrollBtnRes scrollRes_;
  TskSkinProgressBarRes progressRes_;
  QList<TskSkinWindow*> windows_;
  QString skinFile_;
  bool active_ = false;
  bool skinAllForms_ = true;
  bool mainShown_ = false;
  bool skinningAll_ = false;
  QColor formColor_;
  int transparent_ = -1;
  QImage checkMark_;
  SkinStyle* style_ = nullptr;
  TskSkinWindow* systemMenuWindow_ = nullptr;
  QPointer<QWidget> skipDialog_;
};

}  // namespace skin
