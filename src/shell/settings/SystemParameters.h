#pragma once
// Unit sysSetDlg: system parameters: the circulation settings of the one-row table 参数设置 and the
// program options of the INI file.
#include <QString>
#include <memory>
#include <optional>

#include "platform/db/Query.h"
#include "platform/text/IniFile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "shell/settings/FolderControls.h"

namespace shell::settings {

// The kind list as the catalogue reads it (names of 书籍资料 joined by ","), or nothing when a
// name is empty or not a column of 书籍资料. Names may come in brackets.
std::optional<QString> CheckKindFields(platform::db::Connection& connection, const QString& text);

class TfrmsysSet : public platform::ui::TForm {
  Q_OBJECT
 public:
  TfrmsysSet();
  ~TfrmsysSet() override;

  void FormCreate() override;
  void FormShow() override;
  void BitBtn1Click();
  void BitBtn2Click();
  void Button1Click();
  void CheckBox5Click();
  // Writes the choice of card readers at once, as the card-reader option.
  void CardDevicesChange();
  void DirectoryListBox1Change();

  platform::ui::TGroupBox* GroupBox1;  // 还书方式设置
  platform::ui::TRadioButton* RadioButton3;
  platform::ui::TRadioButton* RadioButton4;
  platform::ui::TGroupBox* GroupBox6;  // 封面搜索设置
  platform::ui::TCheckBox* CheckBox6;
  platform::ui::TRadioButton* RadioButton5;
  platform::ui::TRadioButton* RadioButton6;
  platform::ui::TGroupBox* GroupBox2;  // 编号条码与馆藏数量对应关系
  platform::ui::TRadioButton* RadioButton1;
  platform::ui::TRadioButton* RadioButton2;
  platform::ui::TLabel* Label6;
  platform::ui::TLabel* Label7;
  platform::ui::TGroupBox* GroupBox3;  // 书籍种类条件设置
  platform::ui::TCheckBox* CheckBox1;
  platform::ui::TCheckBox* CheckBox2;
  platform::ui::TCheckBox* CheckBox3;
  platform::ui::TCheckBox* CheckBox4;
  platform::ui::TEdit* Edit5;
  platform::ui::TButton* Button1;  // 生成 (hidden)
  platform::ui::TGroupBox* GroupBox4;  // 基本设置
  platform::ui::TLabel* Label1;
  platform::ui::TEdit* Edit4;
  platform::ui::TLabel* Label2;
  platform::ui::TComboBox* ComboBox1;
  platform::ui::TLabel* Label3;
  platform::ui::TEdit* Edit1;
  TUpDown* UpDown1;
  platform::ui::TLabel* Label4;
  platform::ui::TEdit* Edit2;  // 书籍罚款, hidden
  platform::ui::TEdit* Edit3;  // 期刊罚款, hidden
  platform::ui::TGroupBox* GroupBox5;  // 退出软件时自动备份路径设置
  platform::ui::TComboBox* DriveComboBox1;
  TDirectoryListBox* DirectoryListBox1;
  platform::ui::TEdit* Edit6;
  platform::ui::TGroupBox* GroupBox7;  // 其他设置
  platform::ui::TCheckBox* CheckBox7;
  platform::ui::TCheckBox* CheckBox5;
  platform::ui::TComboBox* ComboBox2;  // IC-card reader: device, simulated, none
  platform::ui::TComboBox* ComboBox3;  // ID-card reader
  platform::ui::TBitBtn* BitBtn1;
  platform::ui::TBitBtn* BitBtn2;
  platform::db::Query ADOQuery1;

 private:
  bool Refuse(const QString& text, QWidget* focus = nullptr);
  std::unique_ptr<platform::text::TIniFile> ini_;
  bool loading_ = false;
};

extern TfrmsysSet* frmsysSet;

}  // namespace shell::settings
