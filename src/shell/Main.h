#pragma once
// The main window: menus, toolbars and F-keys that reach every window, the operator and remote
// status labels, the background picture, and the exit with optional backup.
#include <QHash>
#include <QString>
#include <memory>

#include "platform/text/IniFile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"

namespace shell {

class Tfrmmain : public platform::ui::TForm {
  Q_OBJECT
 public:
  Tfrmmain();
  ~Tfrmmain() override;

  void FormShow() override;
  void FormCloseQuery(bool& CanClose) override;
  void FormClose(platform::ui::TCloseAction& Action) override;
  void FormKeyDown(int& Key, platform::ui::TShiftState Shift) override;

  // A menu item by name ("N1" 【系统设置】, "N23" 书籍借阅 ...); null when there is none.
  platform::ui::TMenuItem* MenuItem(const QString& name) const;
  // What a toolbar button or F-key does: clicks the item only while it is enabled.
  void ClickItem(const QString& name);
  // Toolbar and F-key buttons show disabled where their item is (rights, a missing window).
  void SyncButtonsWithItems();
  // F1 ... F12 and the picture buttons of the left panel (1-based).
  void SpeedButtonClick(int number);

  // Shows a window the way every menu command does: skinned when it was made on demand,
  // placed at the background picture's top-left corner when positioned, modal or beside the
  // main window.
  enum class ShowMode { Modal, Modeless };
  void ShowWindow(platform::ui::TForm* form, ShowMode how, bool positioned, bool skin = true);

  QString DateDelimiter;

  platform::ui::TPanel* Panel1;
  platform::ui::TImage* Image2;
  platform::ui::TPanel* Panel2;
  platform::ui::TImage* Image3;
  platform::ui::TPanel* Panel4;
  platform::ui::TImage* Image4;
  platform::ui::TLabel* Label1;
  platform::ui::TLabel* Label2;
  platform::ui::TLabel* Label3;
  platform::ui::TLabel* Label5;  // the card readers in use
  platform::ui::TPanel* Panel5;
  platform::ui::TImage* Image1;
  platform::ui::TMainMenu* MainMenu1;
  platform::ui::TPopupMenu* PopupMenu1;
  QHash<int, platform::ui::TSpeedButton*> SpeedButtons;  // 13 ... 39

  // Commands of this subsystem's own windows and actions.
  void N19Click();   // 退出本系统
  void N10Click();   // 图书馆名称设置
  void N12Click();   // 预约天数设置
  void N111Click();  // 图书管理员设置
  void N92Click();   // 备份数据库
  void N93Click();   // 还原数据库
  void N97Click();   // 旧数据清理
  void N116Click();  // 管理员密码修改
  void N160Click();  // 代理服务器上网设置
  void N21Click();   // 更改背景图片
  void N99Click();   // 记事本
  void N100Click();  // 计算器
  void N177Click();  // 升级
  void N101Click();  // 软件使用手册
  void SelectSkin(const QString& file);  // 【选择皮肤】; "无" switches the skin off
  void MarkSkin(const QString& file);    // the menu's check on the chosen skin

 private:
  // Set once the close is allowed: the end of the run closes every window again, and the exit
  // dialog must not come back.
  bool closing_ = false;
  void BuildMenu();
  void BuildPanels();
  void RunItem(const QString& name);
  bool HasAction(const QString& name) const;
  // The item and every menu above it are enabled.
  bool ItemAvailable(const QString& name) const;

  std::unique_ptr<platform::text::TIniFile> ini_;
  QHash<QString, platform::ui::TMenuItem*> items_;
};

extern Tfrmmain* frmmain;

}  // namespace shell
