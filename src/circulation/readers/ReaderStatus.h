#pragma once
// The three reader status dialogs: 读者注销 (TfrmReaderZx), 读者挂失 (TfrmReaderGs) and
// 读者退卡 (TfrmReaderTk). They share the reader group, the look-up and the action's steps.
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace circulation::readers {

class TReaderStatusForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TReaderStatusForm(platform::db::Connection* connection, const QString& caption,
                    const QString& action);

  void FormShow() override;
  void SpeedButton1Click();  // look-up of Edit1
  void SpeedButton5Click();  // reader picker
  void BitBtn1Click();       // the action
  void BitBtn2Click();       // 关闭

  platform::ui::TGroupBox* GroupBox1;  // 读者信息
  platform::ui::TEdit *Edit1, *Edit2, *Edit3;
  platform::ui::TSpeedButton *SpeedButton5, *SpeedButton1;
  platform::ui::TBitBtn *BitBtn1, *BitBtn2;
  platform::db::Query ADOQuery1;

 protected:
  virtual void Filled() {}
  // Why the action cannot be done for this reader, asked before the question; empty when it can.
  virtual QString Refusal(const QString&) const { return {}; }
  virtual QString Question(const QString& number, const QString& name) const = 0;
  // Runs the change; the number of reader rows changed.
  // Rows changed; 0 when no reader has the number, -1 when refused with a message given.
  virtual int64_t Apply(const QString& number) = 0;
  virtual QString Done() const = 0;
  platform::db::Connection* connection_;
};

class TfrmReaderZx : public TReaderStatusForm {
  Q_OBJECT
 public:
  explicit TfrmReaderZx(platform::db::Connection* connection);
  ~TfrmReaderZx() override;

 protected:
  QString Question(const QString& number, const QString& name) const override;
  int64_t Apply(const QString& number) override;
  QString Done() const override { return QStringLiteral("读者注销成功！"); }
};

class TfrmReaderGs : public TReaderStatusForm {
  Q_OBJECT
 public:
  explicit TfrmReaderGs(platform::db::Connection* connection);
  ~TfrmReaderGs() override;
  platform::ui::TRadioButton *RadioButton1, *RadioButton2;  // 挂失, 解挂

 protected:
  QString Operation() const;
  QString Question(const QString& number, const QString& name) const override;
  int64_t Apply(const QString& number) override;
  QString Done() const override { return Operation() + QStringLiteral("操作成功！"); }
};

class TfrmReaderTk : public TReaderStatusForm {
  Q_OBJECT
 public:
  explicit TfrmReaderTk(platform::db::Connection* connection);
  ~TfrmReaderTk() override;
  platform::ui::TEdit* Edit4;  // 退还押金

 protected:
  void Filled() override;
  QString Refusal(const QString& number) const override;
  QString Question(const QString& number, const QString& name) const override;
  int64_t Apply(const QString& number) override;
  QString Done() const override { return QStringLiteral("读者退卡成功！"); }
};

extern TfrmReaderZx* frmReaderZx;
extern TfrmReaderGs* frmReaderGs;
extern TfrmReaderTk* frmReaderTk;

}  // namespace circulation::readers
