/*
 * Lets the user choose a reader from a picker form placed below an edit. PickReader creates the
 * form on first use, shows it modally and returns the chosen number, while ReaderDesign supplies
 * the table, fields and columns it works with.
 */
#include "circulation/SelReader.h"

#include "platform/ui/Application.h"
#include "platform/ui/Build.h"
#include "shell/Session.h"

namespace circulation {

namespace {

shell::lists::PickerDesign ReaderDesign() {
  shell::lists::PickerDesign d;
  d.caption = QStringLiteral("选择读者");
  d.name = QStringLiteral("frmSelReader");
  d.table = QStringLiteral("读者资料");
  d.numberColumn = QStringLiteral("读者编号");
  d.fields = QStringList{"读者编号", "读者姓名", "拼音", "读者性别", "读者类型",
                         "单位部门", "联系电话", "电子邮件", "联系地址"};
  for (const char* field : {"读者状态", "读者编号", "读者姓名", "读者性别", "读者类型", "单位部门",
                            "押金金额", "出生日期", "办证日期", "截止日期", "联系电话", "电子邮件",
                            "联系地址", "借阅次数", "无限制"}) {
    d.columns.push_back(shell::lists::Plain(QString::fromUtf8(field)));
  }
  using shell::lists::Footed;
  using shell::lists::Wide;
  // The indexes count from 0 through the list above, so adding or moving a column there means
  // adjusting them here: 5 is 单位部门, 13 is 借阅次数.
  d.columns[5] = Wide(d.columns[5], 120);   // 单位部门
  d.columns[11] = Wide(d.columns[11], 140);  // 电子邮件
  d.columns[12] = Wide(d.columns[12]);       // 联系地址
  d.columns[0] = Footed(d.columns[0], grid::fvtStaticText, QStringLiteral("合计"));  // 读者状态
  d.columns[1] = Footed(d.columns[1], grid::fvtCount);                             // 读者编号
  d.columns[6] = Footed(d.columns[6], grid::fvtSum);                               // 押金金额
  d.columns[13] = Footed(d.columns[13], grid::fvtSum);                             // 借阅次数
  return d;
}

}  // namespace

TfrmSelReader* frmSelReader = nullptr;

TfrmSelReader::TfrmSelReader(platform::db::Connection* connection)
    : TNumberPicker(connection, ReaderDesign()) {
  frmSelReader = this;
}

TfrmSelReader::~TfrmSelReader() {
  if (frmSelReader == this) frmSelReader = nullptr;
}

QString PickReader(platform::ui::TEdit* edit) {
  using platform::ui::Application;
  // The result need not be stored, as the constructor sets frmSelReader.
  if (!frmSelReader) Application::Instance().CreateForm<TfrmSelReader>(&shell::Library());
  TfrmSelReader* picker = frmSelReader;
  platform::ui::PlaceBelow(picker, edit);
  picker->ShowModal();
  // An empty string means nothing was confirmed, so callers must test for it.
  return picker->Confirmed ? picker->SelectedNumber : QString();
}

}  // namespace circulation
