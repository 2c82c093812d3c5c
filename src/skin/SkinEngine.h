#pragma once
// Unit SkinKitEngine: the skin engine. Loads a skin archive (SkinFile), keeps one window object
// per skinned window and switches them all with Active. Windows join through SkinForm, through SkinAllFormsNow
// (the main form's first show, and whenever skinning comes on) and through the activation hook
// (message boxes, standard dialogs and forms not yet listed). A window or control whose Tag is
// DisabledTag stays unskinned.
#include <QBrush>
#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <vector>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QString>
#include <functional>
#include <memory>

#include "skin/SkinReader.h"
#include "skin/SkinRes.h"

class QStyle;
class QDataStream;
class QMenu;
class QAction;

namespace platform::ui {
class TForm;
}

namespace skin {

class TskSkinWindow;
class SkinStyle;
class TskSkinEngine;

// A form's binary properties by name, as the form's stream keeps them: written when Writing,
// read back otherwise.
struct TskFiler {
  bool Writing = true;
  QMap<QString, QByteArray> Binary;
};

// One further skin stored with the engine's form; read into its own reader.
class TskSkinCollectionItem {
 public:
  QString SkinFile, Password;
  TskSkinReader Reader;
  // Its "SkinData": the archive's bytes when the file exists (nothing stored otherwise).
  void DefineProperties(TskFiler& filer, const QString& prefix);
};

class TskSkinCollection : public QObject {
  Q_OBJECT
 public:
  explicit TskSkinCollection(TskSkinEngine* owner);
  TskSkinEngine* Owner() const { return owner_; }
  TskSkinCollectionItem* Add();
  int Count() const { return static_cast<int>(items_.size()); }
  TskSkinCollectionItem* Items(int index) const { return items_.at(index).get(); }
  void Clear() { items_.clear(); }
  // Takes the names and passwords of another collection's items.
  void Assign(const TskSkinCollection& other);

 private:
  TskSkinEngine* owner_;
  std::vector<std::unique_ptr<TskSkinCollectionItem>> items_;
};

// A file name not taken yet: 1, 2, 3 ... before the extension until none exists.
QString MakeUniqueFileName(const QString& path);

// A component coming into the program or leaving it.
enum class TOperation { opInsert, opRemove };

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
  // The archive SetSkinFile would load for `file`: the file itself, else the file of that name in
  // the program folder; empty when neither exists.
  static QString FindSkinFile(const QString& file);
  // Captions of the system menu's minimise, maximise/restore and close items.
  QString ResSysMenuMin() const;
  QString ResSysMenuMax() const;
  QString ResSysMenuClose() const;
  void SetResSysMenuMin(const QString& caption) { SetSysMenuCaption(0, caption); }
  void SetResSysMenuMax(const QString& caption) { SetSysMenuCaption(1, caption); }
  void SetResSysMenuClose(const QString& caption) { SetSysMenuCaption(2, caption); }
  int DisabledTag = 9999;
  bool DrawScrollBar = true;
  QString Version() const { return QStringLiteral("4.4"); }
  bool SkinDialogs = true;
  bool SkinAllForms() const { return skinAllForms_; }
  void SetSkinAllForms(bool on);
  std::function<void(TskSkinEngine*)> OnSkinChanged;

  // Design-time storage: with BuiltIn the skin archive's bytes travel with the form ("SkinData")
  // and are loaded from there when the form is read; the further skins likewise.
  bool BuiltIn() const { return builtIn_; }
  // Set only while the form is designed (Designing) or its stored properties are read.
  void SetBuiltIn(bool on);
  bool Designing = false;
  TskSkinCollection* AdditionalBuiltInSkins() const { return additional_; }
  void SetAdditionalBuiltInSkins(const TskSkinCollection& skins) { additional_->Assign(skins); }
  void DefineProperties(TskFiler& filer);
  // The stored properties of the engine through a stream, its binary ones included.
  void SaveToStream(QDataStream& out);
  void LoadFromStream(QDataStream& in);

  void SkinForm(platform::ui::TForm* form);
  // Lists a window (a form or a foreign dialog) once; returns its window object.
  TskSkinWindow* AddSkinWindow(QWidget* window, bool fromHook);
  // Frees the window object of a window (RemovingWindow is true meanwhile).
  void RemoveSkinWindow(QWidget* window);
  bool RemovingWindow = false;
  void SkinAllFormsNow();
  void UnskinAllForms();
  TskSkinWindow* FindSkinWindow(const QWidget* window) const;
  // Lists a window by itself (what the activation hook does for forms and dialogs).
  TskSkinWindow* SkinHandle(QWidget* window) { return AddSkinWindow(window, false); }
  // A window object leaves the list as it goes.
  void ForgetSkinWindow(TskSkinWindow* window) { windows_.removeAll(window); }
  // The form SkinForm is skinning right now; true while SkinAllFormsNow runs.
  QWidget* FormBeingSkinned() const { return formBeingSkinned_; }
  bool SkinningAllForms() const { return skinningAll_; }
  const QList<TskSkinWindow*>& SkinWindows() const { return windows_; }

  bool IsSkinning() const { return active_ && Ready(); }
  const TskSkinReader& Reader() const { return reader_; }
  QColor GetSkinColor(int index) const { return reader_.GetQColor(index); }
  // Bitmap item, or frame k of n equal frames; null when the skin lacks it.
  QImage GetSkinBitmap(int index, int n = 0, int k = 0) const;
  bool GetSkinBoolean(int index) const { return reader_.GetBoolean(index); }
  QColor GetFormColor() const { return FormColor; }
  QColor GetMenuBarColor() const { return GetSkinColor(3); }
  int TransparentColor() const { return transparent_; }
  // The check mark of checked menu items: the skin's, else the last one, else a green tick.
  const QImage& CheckMarkImages() const { return checkMark_; }
  const TskSkinScrollBtnRes& ScrollButtonRes() const { return scrollRes_; }
  const TskSkinProgressBarRes& ProgressBarRes() const { return progressRes_; }
  QStyle* Style() const;
  // The form colour as the brush dialogs' backgrounds take.
  QBrush FormBrush() const { return QBrush(FormColor); }
  // Menus drawn by the skin: a menu with its sub-menus, or the sub-menu of one item; Unhook
  // gives them their own drawing back.
  void HookMenu(QMenu* menu);
  void UnhookMenu(QMenu* menu);
  void HookMenuItem(QAction* item);
  void UnhookMenuItem(QAction* item);
  // A menu or menu item made while skinning is hooked, one leaving is unhooked; a second engine
  // on the engine's form is refused.
  void Notification(QObject* component, TOperation operation);

  // Frame metrics of the loaded skin.
  int CaptionHeight = 0, LeftBorderWidth = 0, RightBorderWidth = 0, BottomBorderHeight = 0;
  int IconX = 0, IconY = 0, ButtonX = 0, ButtonY = 0, CaptionTop = 0, MinTitleWidth = 0;
  int TitleRegionMinY = -1, TitleRegionMaxY = -1, BottomRegionMinY = -1, BottomRegionMaxY = -1;
  QColor TitleFontColor;

  // The skinned system menu for a window (its items follow the window's caption buttons);
  // its commands go to the window it was opened for last.
  void ShowSystemMenu(TskSkinWindow* window, const QPoint& screenPos);
  TskSkinWindow* SystemMenuWindow() const;
  QMenu* SystemMenu() const;
  void SysMenuMinimizeClick();
  void SysMenuMaximizeClick();
  void SysMenuCloseClick();
  void SysMenuPopup();
  // The cached skin colours: the form's and the 13 menu colours (colours 3 to 15).
  QColor FormColor;
  QColor MenuColors[13];

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The hook on every object of the program: menus made while skinning are hooked, dialogs
  // skinned as they are polished.
  bool SkinHookProc(QObject* watched, QEvent* event);
  void HookMenuItemDrawing(QMenu* menu, bool on);
  bool MenuExempt(QMenu* menu) const;
  void ApplySkin();
  // The prepared skin resources rebuilt from the skin now loaded (or none).
  void ReloadResources();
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
  QPointer<QWidget> formBeingSkinned_;
  int transparent_ = -1;
  QImage checkMark_;
  SkinStyle* style_ = nullptr;
  QPointer<QObject> systemMenuWindow_;  // a TskSkinWindow
  std::unique_ptr<QMenu> systemMenu_;
  QString resSysMenu_[3] = {QStringLiteral("Mi&nimize"), QStringLiteral("Ma&ximize/Restore"),
                            QStringLiteral("&Close")};
  void SetSysMenuCaption(int i, const QString& caption);
  QPointer<QWidget> SkipDialogHandle;
  bool builtIn_ = false;
  bool readingProperties_ = false;
  TskSkinCollection* additional_ = nullptr;
};

}  // namespace skin
