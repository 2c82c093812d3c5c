#pragma once
// Unit pselfDlg: "自定义条码打印": runs of self-defined barcode numbers kept in the table barcode,
// with a caption above and a description below, printed with report/zdy.rpf.
#include "grid/DBGridGx.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace queries::labels {

class TfrmpSelf : public platform::ui::TForm {
  Q_OBJECT
 public:
  explicit TfrmpSelf(platform::db::Connection* connection);
  ~TfrmpSelf() override;

  void FormShow() override;
  void BitBtn1Click();  // 立即产生
  void Button1Click();  // 打印设计
  void Button2Click();  // 打印条码
  void Button3Click();  // 清空数据
  void Button5Click();  // 导出数据

  // The barcode text of one number: prefix + digits + suffix, the digits padded with "0" until
  // the GBK byte length reaches the width (never cut).
  static QString MakeBarcode(qint64 number, const QString& prefix, const QString& suffix, int width);

  platform::ui::TEdit* Edit6;  // 条码宽度
  platform::ui::TEdit* Edit1;  // 起始数值
  platform::ui::TEdit* Edit2;  // 前置字符
  platform::ui::TEdit* Edit7;  // 后置字符
  platform::ui::TEdit* Edit3;  // 上方标题
  platform::ui::TEdit* Edit4;  // 下方描述
  platform::ui::TEdit* Edit5;  // 产生数量
  platform::ui::TBitBtn* BitBtn1;
  platform::ui::TBitBtn* BitBtn2;
  platform::ui::TButton* Button1;
  platform::ui::TButton* Button2;
  platform::ui::TButton* Button3;
  platform::ui::TButton* Button5;
  grid::TDBGridGx* DBGridGx1;
  platform::db::Query ADOQuery1;
  platform::db::DataSource DataSource1{&ADOQuery1};

 private:
  void OpenList();
  // Whether the label template's barcodes can carry every value of the run from `start` as
  // itself; when not, the first that cannot is named with why, and the entry to change gets the
  // focus.
  bool EncodableOnLabels(const QStringList& barcodes, qint64 start);
};

extern TfrmpSelf* frmpSelf;

}  // namespace queries::labels
