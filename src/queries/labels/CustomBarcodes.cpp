#include "queries/labels/CustomBarcodes.h"

#include <algorithm>
#include <limits>

#include "catalogue/Transaction.h"
#include "platform/text/Gbk.h"
#include "platform/text/Strings.h"
#include "platform/db/Connection.h"
#include "platform/ui/Build.h"
#include "platform/ui/Dialogs.h"
#include "queries/labels/LabelReport.h"
#include "report/barcode/Barcode.h"
#include "shell/lists/ListServices.h"
#include "shell/report/ReportHooks.h"
#include "shell/WholeNumber.h"

namespace queries::labels {

using namespace platform::ui;

TfrmpSelf* frmpSelf = nullptr;

namespace {

// The barcode column holds 255 characters; one run of 立即产生 at most this many labels.
constexpr qint64 kMaxBarcodeLength = 255;
constexpr qint64 kMaxBarcodeRun = 10000;

}  // namespace

TfrmpSelf::TfrmpSelf(platform::db::Connection* connection) : ADOQuery1(connection) {
  frmpSelf = this;
  SetName(QStringLiteral("frmpSelf"));
  SetCaption(QStringLiteral("自定义条码打印"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(620);
  SetClientHeight(430);

  auto step = [this](const char* caption, int top) {
    auto* l = new TLabel(this, QString::fromUtf8(caption));
    l->SetBounds(10, top, 200, 18);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  };
  step("第一步：设计条码", 8);
  auto edit = [this](const char* name, const char* caption, int left, int top) {
    auto* l = new TLabel(this, QString::fromUtf8(caption));
    l->SetBounds(left, top + 4, 72, 18);
    auto* e = new TEdit(this);
    e->SetName(QString::fromLatin1(name));
    e->SetBounds(left + 74, top, 110, 24);
    return e;
  };
  Edit6 = edit("Edit6", "条码宽度:", 10, 30);
  Edit1 = edit("Edit1", "起始数值：", 210, 30);
  Edit2 = edit("Edit2", "前置字符：", 410, 30);
  Edit7 = edit("Edit7", "后置字符：", 10, 60);
  Edit3 = edit("Edit3", "上方标题：", 210, 60);
  Edit4 = edit("Edit4", "下方描述：", 410, 60);
  step("第二步：产生条码", 94);
  Edit5 = edit("Edit5", "产生数量：", 10, 116);
  BitBtn1 = new TBitBtn(this, QStringLiteral("立即产生"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetBounds(210, 114, 90, 28);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };

  DBGridGx1 = new grid::TDBGridGx(this);
  DBGridGx1->SetName(QStringLiteral("DBGridGx1"));
  DBGridGx1->SetBounds(10, 150, 600, 220);
  DBGridGx1->SetReadOnly(true);
  DBGridGx1->SetOptions(DBGridGx1->Options() | grid::dgRowSelect);
  for (const char* field : {"条形码", "上方标题", "下方描述"}) {
    grid::TColumnGx* column = DBGridGx1->Columns()->Add();
    column->SetFieldName(QString::fromUtf8(field));
    column->SetWidth(100);
  }
  DBGridGx1->SetDataSource(&DataSource1);

  step("第三步：打印条码", 378);
  ControlRow<TButton> button{this, 10, 398, 90, 28, 98};
  Button3 = button("Button3", QStringLiteral("清空数据"));
  Button5 = button("Button5", QStringLiteral("导出数据"));
  Button1 = button("Button1", QStringLiteral("打印设计"));
  Button2 = button("Button2", QStringLiteral("打印条码"));
  BitBtn2 = Make<TBitBtn>(this, "BitBtn2", button.left, 398, 90, 28, QStringLiteral("关闭"));
  using F = TfrmpSelf;
  OnClicks(this, {{Button3, &F::Button3Click}, {Button5, &F::Button5Click}, {Button1, &F::Button1Click},
                  {Button2, &F::Button2Click}});
  BitBtn2->OnClick = [this](TObject*) { Close(); };
  // Without a template designer there is nothing to open.
  Button1->SetEnabled(shell::report::DesignerAvailable());
}

TfrmpSelf::~TfrmpSelf() {
  if (frmpSelf == this) frmpSelf = nullptr;
}

void TfrmpSelf::OpenList() {
  ADOQuery1.Close();
  ADOQuery1.SetSQL(QStringLiteral("select 条形码,上方标题,下方描述 from [barcode] order by [条形码]"));
  ADOQuery1.Open();
}

void TfrmpSelf::FormShow() {
  OpenList();
  Edit6->SetFocus();
}

QString TfrmpSelf::MakeBarcode(qint64 number, const QString& prefix, const QString& suffix, int width) {
  const int fixed = platform::text::GbkLength(prefix) + platform::text::GbkLength(suffix);
  return prefix + platform::text::GbkPadLeft(QString::number(number), width - fixed, u'0') + suffix;
}

void TfrmpSelf::BitBtn1Click() {
  // Each entry: empty message, wrong-number message; the edit gets the focus after either.
  // A width past the column would store barcodes the table cannot hold; a run is one table's
  // worth of labels, not a key held down.
  auto number = [](TEdit* e, const char* empty, const char* wrong, const char* what, shell::WholeRange range,
                   qint64* out) {
    const QString t = e->Text().trimmed();
    const QString refusal = t.isEmpty() ? QString::fromUtf8(empty)
                                        : shell::ReadWholeNumber(t, QString::fromUtf8(what), out, range,
                                                                 QString::fromUtf8(wrong));
    if (refusal.isEmpty()) return true;
    Warn(refusal, e);
    return false;
  };
  qint64 width = 0, start = 0, count = 0;
  if (!number(Edit6, "请输入条码宽度！", "条码宽度输入错误！", "条码宽度", {0, kMaxBarcodeLength}, &width)) return;
  if (!number(Edit1, "请输入条码起始数值！", "起始数值输入错误！", "起始数值", {0, std::numeric_limits<qint64>::max()},
              &start))
    return;
  if (!number(Edit5, "请输入条码产生数量！", "条码产生数量输入错误！", "条码产生数量", {1, kMaxBarcodeRun}, &count)) return;
  // The run's last number must be one the start's type holds: past it the numbers would wrap
  // round to negative ones.
  if (count > 0 && start > std::numeric_limits<qint64>::max() - (count - 1)) {
    Warn(QStringLiteral("起始数值加产生数量超出了最大号码%1，请修改起始数值！").arg(std::numeric_limits<qint64>::max()), Edit1);
    return;
  }
  const int fixed = platform::text::GbkLength(Edit2->Text()) + platform::text::GbkLength(Edit7->Text());
  if (fixed + QString::number(start + (count - 1)).size() > kMaxBarcodeLength) {
    Warn(QStringLiteral("条形码不能超过%1个字符，请修改前置字符或后置字符！").arg(kMaxBarcodeLength),
         Edit2->Text().isEmpty() ? Edit7 : Edit2);
    return;
  }
  QStringList barcodes;
  for (qint64 i = 0; i < count; ++i)
    barcodes << MakeBarcode(start + i, Edit2->Text(), Edit7->Text(), static_cast<int>(width));
  if (!EncodableOnLabels(barcodes, start)) return;
  if (!ADOQuery1.Active()) OpenList();
  if (!ADOQuery1.IsEmpty() &&
      MessageDlg(QStringLiteral("数据库中有数据，是否继续产生条形码？"), mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  // The whole run is stored or none of it.
  platform::db::Connection& db = *ADOQuery1.GetConnection();
  if (!catalogue::SavedInTransaction(db, [&] {
        for (const QString& barcode : barcodes)
          db.Execute(QStringLiteral("insert into [barcode] ([条形码],[上方标题],[下方描述]) values (?,?,?)"),
                     {barcode, Edit3->Text(), Edit4->Text()});
      }))
    return;
  OpenList();
}

namespace {

const QString kSelfLabelTemplate = QStringLiteral("report/zdy.rpf");
const QString kSelfBarcodeColumn = QStringLiteral("条形码");

// The first symbology of the label template whose bars cannot carry `barcode` as itself, with
// why; -1 when every one can.
int RefusingType(const QList<int>& types, const QString& barcode, report::BarcodeMiss* miss) {
  for (int type : types) {
    *miss = report::BarcodeLabelMiss(type, barcode);
    if (miss->kind != report::BarcodeMiss::None) return type;
  }
  return -1;
}

// Why a label prints no bars, as the question before printing names it.
QString MissReason(const report::BarcodeMiss& miss) {
  switch (miss.kind) {
    case report::BarcodeMiss::Characters: return QStringLiteral("含有不能表示的字符“%1”").arg(miss.chars);
    case report::BarcodeMiss::Length: return QStringLiteral("超过%1位数字").arg(miss.held);
    case report::BarcodeMiss::CheckDigit: return QStringLiteral("末位应为校验位%1").arg(miss.checkDigit);
    case report::BarcodeMiss::None: break;
  }
  return {};
}

}  // namespace

bool TfrmpSelf::EncodableOnLabels(const QStringList& barcodes, qint64 start) {
  const QList<int> types = BarcodeTypesFor(kSelfLabelTemplate, kSelfBarcodeColumn);
  report::BarcodeMiss miss;
  for (int i = 0; i < barcodes.size(); ++i) {
    const QString& barcode = barcodes[i];
    const int type = RefusingType(types, barcode, &miss);
    if (type < 0) continue;
    const QString typeName = report::BarcodeTypeName(type);
    if (miss.kind == report::BarcodeMiss::Characters) {
      // The entry that brought the characters in gets the focus: the digits are always
      // encodable unless the start is negative.
      auto holds = [&](const QString& text) {
        return std::any_of(miss.chars.begin(), miss.chars.end(), [&](QChar c) { return text.contains(c); });
      };
      TEdit* at = holds(Edit2->Text()) ? Edit2 : holds(Edit7->Text()) ? Edit7 : Edit1;
      const QString entry = at == Edit2 ? QStringLiteral("前置字符") : at == Edit7 ? QStringLiteral("后置字符") : QStringLiteral("起始数值");
      Warn(QStringLiteral("条形码“%1”含有%2条码不能表示的字符“%3”，请修改%4！").arg(barcode, typeName, miss.chars, entry), at);
      return false;
    }
    // Too many digits, or a whole number whose last digit is no check digit: the width is to
    // blame when the number alone would fit, else the start value.
    // Prefix and suffix leaving no room for a single digit are to blame themselves.
    const int fits = miss.kind == report::BarcodeMiss::Length ? miss.held : miss.held - 1;
    const int fixed = platform::text::GbkLength(Edit2->Text()) + platform::text::GbkLength(Edit7->Text());
    const int own = static_cast<int>(QString::number(start + i).size()) + fixed;
    TEdit* at = fixed + 1 > fits ? (Edit2->Text().isEmpty() ? Edit7 : Edit2) : own > fits ? Edit1 : Edit6;
    const QString entry = at == Edit2   ? QStringLiteral("前置字符")
                          : at == Edit7 ? QStringLiteral("后置字符")
                          : at == Edit1 ? QStringLiteral("起始数值")
                                        : QStringLiteral("条码宽度");
    if (miss.kind == report::BarcodeMiss::Length)
      Warn(QStringLiteral("条形码“%1”超过%2条码能表示的%3位数字，请修改%4！").arg(barcode, typeName).arg(miss.held).arg(entry), at);
    else
      Warn(QStringLiteral("条形码“%1”的末位不是%2条码的校验位（应为%3），请修改%4！号码不超过%5位时，打印时自动加上校验位。")
               .arg(barcode, typeName)
               .arg(miss.checkDigit)
               .arg(entry)
               .arg(miss.held - 1),
           at);
    return false;
  }
  return true;
}

void TfrmpSelf::Button3Click() {
  ADOQuery1.GetConnection()->Execute(QStringLiteral("delete from [barCode]"));
  OpenList();
  ShowMessage(QStringLiteral("数据清空完毕！"));
}

void TfrmpSelf::Button1Click() {
  if (!shell::report::DesignerAvailable()) return;
  LabelReport labels(&ADOQuery1, false, this);
  if (labels.OpenTemplate(kSelfLabelTemplate)) shell::report::OpenDesigner(labels.rpReport1);
}

void TfrmpSelf::Button2Click() {
  if (!ADOQuery1.Active()) OpenList();
  // Rows stored before the template's symbology was what it is now may hold values it cannot
  // encode: they are named, and print without bars rather than with the bars of another value.
  const QList<int> types = BarcodeTypesFor(kSelfLabelTemplate, kSelfBarcodeColumn);
  QStringList refused;
  QString typeName;
  report::BarcodeMiss miss;
  platform::db::Query rows(ADOQuery1.GetConnection());
  rows.SetSQL(QStringLiteral("select 条形码 from [barcode] order by [条形码]"));
  rows.Open();
  for (rows.First(); !rows.Eof(); rows.Next()) {
    const QString barcode = rows.Fields().front()->AsString();
    const int type = RefusingType(types, barcode, &miss);
    if (type < 0) continue;
    if (typeName.isEmpty()) typeName = report::BarcodeTypeName(type);
    refused << barcode + QStringLiteral("（") + MissReason(miss) + QStringLiteral("）");
  }
  if (!refused.isEmpty()) {
    constexpr int kNamed = 10;
    QString named = refused.mid(0, kNamed).join(u'\n');
    if (refused.size() > kNamed) named += QStringLiteral("\n……");
    if (MessageDlg(QStringLiteral("以下%1个条形码不能用%2条码表示，这些标签将不带条码打印：\n%3\n是否继续打印？")
                       .arg(refused.size())
                       .arg(typeName, named),
                   mtConfirmation, mbYes | mbNo) != mrYes)
      return;
  }
  PreviewLabels(ADOQuery1, kSelfLabelTemplate, false, {}, this);
}

void TfrmpSelf::Button5Click() { shell::lists::ExportGrid(DBGridGx1, shell::lists::ExportKind::Excel); }

}  // namespace queries::labels
