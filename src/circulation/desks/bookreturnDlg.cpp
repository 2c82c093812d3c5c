#include "circulation/desks/bookreturnDlg.h"

#include <QStyle>

#include "circulation/SelReader.h"
#include "circulation/desks/Charges.h"
#include "circulation/readers/ReaderCz.h"
#include "platform/clock/Clock.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "shell/SelBook.h"
#include "shell/SkinEngine.h"

namespace circulation::desks {

using namespace platform::ui;
using platform::db::Field;
using platform::db::Query;

Tfrmbookreturn* frmbookreturn = nullptr;
float FineRate = 0;
float RentRate = 0;
float PeriodicalFineRate = 0;
float PeriodicalRentRate = 0;

namespace {

QDate DateOf(const QString& text) { return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")); }

// Sub-item positions of a list row (the caption is 存放位置).
enum { kNumber, kTitle, kKind, kPrice, kPublisher, kLent, kDue, kDays, kRent, kOverdue, kFine, kId };

}  // namespace

Tfrmbookreturn::Tfrmbookreturn() : Tfrmbookreturn(BookDesk()) {}

Tfrmbookreturn::Tfrmbookreturn(const DeskKind& kind)
    : ADOQuery1(&Library()), ADOQuery2(&Library()), kind_(kind) {
  SetName(kind.Say("frmbookreturn", "frmqikanreturn"));
  SetCaption(kind.word + QStringLiteral("归还"));
  SetClientWidth(792);
  SetClientHeight(504);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  ADOQuery2.Name = QStringLiteral("ADOQuery2");

  Panel1 = AddTopPanel();
  SpeedButton6 = TopButton(Panel1, QStringLiteral("SpeedButton6"), QStringLiteral("归还"),
                           QStyle::SP_DialogApplyButton, 8);
  SpeedButton4 = TopButton(Panel1, QStringLiteral("SpeedButton4"), QStringLiteral("选中全部"),
                           QStyle::SP_DialogYesButton, 98);
  SpeedButton7 = TopButton(Panel1, QStringLiteral("SpeedButton7"), QStringLiteral("取消选中"),
                           QStyle::SP_DialogNoButton, 188);
  SpeedButton10 = TopButton(Panel1, QStringLiteral("SpeedButton10"), QStringLiteral("清空"),
                            QStyle::SP_DialogResetButton, 278);
  SpeedButton11 = TopButton(Panel1, QStringLiteral("SpeedButton11"), QStringLiteral("关闭"),
                            QStyle::SP_DialogCloseButton, 368);

  GroupBox1 = AddGroup(QStringLiteral("GroupBox1"), QStringLiteral("读者信息"), 58, 148);
  Edit1 = AddReaderNumber(GroupBox1, QStringLiteral("SpeedButton5"), SpeedButton5);
  Edit2 = AddEdit(GroupBox1, QStringLiteral("Edit2"), QStringLiteral("读者姓名"), 272, 22, 130, 60);
  AddReaderDetails(GroupBox1, Edit3, Edit4, Edit11, SpeedButton13);
  Edit10 = AddEdit(GroupBox1, QStringLiteral("Edit10"), QStringLiteral("借阅数量"), 10, 90, 60, 96);
  Edit7 = AddEdit(GroupBox1, QStringLiteral("Edit7"), kind.Number() + QStringLiteral("【F3】"), 272, 90, 160, 96);
  SpeedButton3 = SideButton(GroupBox1, QStringLiteral("SpeedButton3"),
                            QStyle::SP_FileDialogContentsView, 530, 90);
  Image1 = AddPhoto(GroupBox1, Panel2);

  Edit1->SetColor(Bgr(0xC6FBFB));
  Edit7->SetColor(Bgr(0xC6FBFB));
  for (TEdit* e : {Edit2, Edit3, Edit4, Edit10}) e->SetReadOnly(true);
  for (TEdit* e : {Edit1, Edit7, Edit10}) {
    QPalette palette = e->palette();
    palette.setColor(QPalette::Text, e == Edit10 ? Qt::red : Qt::blue);
    e->setPalette(palette);
    QFont font = e->font();
    font.setBold(e != Edit1);
    e->SetFont(font);
  }

  ListView1 = new TListView(this);
  ListView1->SetName(QStringLiteral("ListView1"));
  ListView1->SetCheckboxes(true);
  ListView1->SetBounds(4, 210, 784, 190);
  const struct {
    QString caption;
    int width;
  } columns[] = {{QStringLiteral("归还（存放位置）"), 110}, {kind.Number(), 100},
                 {kind.Title(), 180},             {kind.Kind(), 80},
                 {kind.Price(), 70},              {QStringLiteral("出版社"), 110},
                 {QStringLiteral("借阅日期"), 86}, {QStringLiteral("应还日期"), 86},
                 {QStringLiteral("借出天数"), 64}, {QStringLiteral("租金金额"), 64},
                 {QStringLiteral("超期天数"), 64}, {QStringLiteral("罚款金额"), 64},
                 {QStringLiteral("ID"), 1}};
  // Periodicals have no shelf place column.
  for (const auto& c : columns)
    if (!kind.periodical || &c != &columns[0]) ListView1->AddColumn(c.caption, c.width);
  ListView1->OnClick = [this](TObject*) { ListView1Click(); };
  ListView1->OnItemChecked = [this](TObject*, TListItem*) {
    if (!filling_) ListView1Click();
  };

  // Totals line: 应收租金 Label9, 应收罚款 Label6, 合计 Label15, and the deduction button.
  const struct {
    const char* caption;
    TLabel** value;
    const char* name;
    int left;
  } totals[] = {{"应收租金：", &Label9, "Label9", 8},
                {"应收罚款：", &Label6, "Label6", 168},
                {"合计：", &Label15, "Label15", 328}};
  for (const auto& t : totals) {
    auto* caption = new TLabel(this, QString::fromUtf8(t.caption));
    caption->SetBounds(t.left, 410, 72, 18);
    auto* value = new TLabel(this, QStringLiteral("0"));
    value->SetName(QString::fromUtf8(t.name));
    value->SetAutoSize(false);  // a long amount stays in its slot instead of covering the next caption
    value->SetBounds(t.left + 72, 410, 80, 18);
    QFont font = value->font();
    font.setBold(true);
    value->SetFont(font);
    QPalette palette = value->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    value->setPalette(palette);
    *t.value = value;
  }
  SpeedButton2 = new TSpeedButton(this, QStringLiteral("从押金里扣"));
  SpeedButton2->SetName(QStringLiteral("SpeedButton2"));
  SpeedButton2->SetBounds(500, 406, 110, 26);

  BitBtn1 = AddBitBtn(QStringLiteral("BitBtn1"), QStringLiteral("归还【F5】"), 222, 442, 106);
  BitBtn2 = AddBitBtn(QStringLiteral("BitBtn2"), QStringLiteral("选中全部"), 336, 442, 106);
  BitBtn5 = AddBitBtn(QStringLiteral("BitBtn5"), QStringLiteral("取消选中"), 450, 442, 106);
  BitBtn3 = AddBitBtn(QStringLiteral("BitBtn3"), QStringLiteral("清空【F7】"), 564, 442, 106);
  BitBtn4 = AddBitBtn(QStringLiteral("BitBtn4"), QStringLiteral("关闭ESC"), 678, 442, 106);
  BitBtn4->SetCancel(true);
  BuildStatusLine(792, 504);

  Edit1->OnKeyPress = RunOnEnter([this] { SpeedButton1Click(); });
  Edit7->OnKeyPress = RunOnEnter([this] { SpeedButton3Click(); });
  Edit11->OnKeyPress = RunOnEnter([this] { Button1Click(); });
  SpeedButton3->OnClick = [this](TObject*) { SpeedButton3Click(); };
  SpeedButton5->OnClick = [this](TObject*) { SpeedButton5Click(); };
  SpeedButton13->OnClick = [this](TObject*) { SpeedButton13Click(); };
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn1, SpeedButton6})
    b->OnClick = [this](TObject*) { BitBtn1Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn2, SpeedButton4})
    b->OnClick = [this](TObject*) { BitBtn2Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn5, SpeedButton7})
    b->OnClick = [this](TObject*) { BitBtn5Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn3, SpeedButton10})
    b->OnClick = [this](TObject*) { BitBtn3Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn4, SpeedButton11})
    b->OnClick = [this](TObject*) { BitBtn4Click(); };
  if (!kind.periodical) frmbookreturn = this;
}

Tfrmbookreturn::~Tfrmbookreturn() {
  if (frmbookreturn == this) frmbookreturn = nullptr;
}

bool Tfrmbookreturn::DeskKey(int key) {
  switch (key) {
    case VK_F2: Edit1->SetFocus(); return true;
    case VK_F3: Edit7->SetFocus(); return true;
    case VK_F5: BitBtn1Click(); return true;
    case VK_F7: BitBtn3Click(); return true;
    default: return false;
  }
}

void Tfrmbookreturn::FormShow() { BitBtn3Click(); }

QString Tfrmbookreturn::Cell(TListItem* row, int column) const {
  if (!kind_.periodical) return row->SubItems().value(column);
  return column == kNumber ? row->Caption() : row->SubItems().value(column - 1);
}

float& Tfrmbookreturn::Fine() { return kind_.periodical ? PeriodicalFineRate : FineRate; }
float& Tfrmbookreturn::Rent() { return kind_.periodical ? PeriodicalRentRate : RentRate; }

void Tfrmbookreturn::BitBtn3Click() {
  Image1->Clear();
  ShowOperatorAndClock();
  for (TEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit7, Edit10, Edit11}) e->Clear();
  ClearList();
  AcceptedReader.clear();
  Edit1->SetFocus();
}

void Tfrmbookreturn::BitBtn4Click() { Close(); }

void Tfrmbookreturn::ReaderRefused(const QString& message, bool selectText) {
  AcceptedReader.clear();
  Warn(message);
  if (selectText) Edit1->SelectAll();
  Edit1->SetFocus();
}

void Tfrmbookreturn::SpeedButton1Click() {
  const QString number = Edit1->Text().trimmed();
  if (number.isEmpty()) {
    ReaderRefused(QStringLiteral("请输入读者编号！"), true);
    return;
  }
  ReaderInfo reader;
  bool found = false;
  // The return desk takes books back from expired cards too.
  const QString refusal = LoadReader(number, false, reader, &found);
  if (!refusal.isEmpty()) {
    ReaderRefused(refusal, !found);
    return;
  }
  Edit2->SetText(reader.name);
  Edit3->SetText(reader.sex);
  Edit4->SetText(reader.type);
  Edit11->SetText(reader.idNumber);
  Image1->SetPicture(reader.photo);

  Query q(&Library());
  q.SetSQL(QStringLiteral("select * from [读者类型] where [类型名称]=?"));
  q.SetParams({reader.type});
  q.Open();
  Fine() = Rent() = 0;
  if (!q.IsEmpty()) {
    const Field* fine = q.FindField(kind_.dailyFine);
    const Field* rent = q.FindField(kind_.dailyRent);
    Fine() = fine && !fine->IsNull() ? static_cast<float>(fine->AsFloat()) : 0.0f;
    Rent() = rent && !rent->IsNull() ? static_cast<float>(rent->AsFloat()) : 0.0f;
  }

  q.Close();
  q.SetSQL(QStringLiteral("select count(*) from [%1] where [读者索引]=?").arg(kind_.Loans()));
  q.SetParams({number});
  q.Open();
  const int loans = q.Fields().front()->AsInteger();
  Edit10->SetText(QString::number(loans));
  ClearList();
  AcceptedReader = number;
  if (loans == 0) {
    Inform(kind_.Say("该读者还未借阅书籍！", "该读者还未借阅期刊！"));
    Edit1->SelectAll();
    Edit1->SetFocus();
    return;
  }
  if (ReturnMode() != 1) {
    Edit7->SetFocus();
    return;
  }
  ADOQuery1.Close();
  ADOQuery1.SetSQL(
      QStringLiteral("select * from [%1],[%2] where [%1].[ID]=[%2].[%3] and [读者索引]=? "
                     "order by [序号]")
          .arg(kind_.Items(), kind_.Loans(), kind_.Index()));
  ADOQuery1.SetParams({number});
  ADOQuery1.Open();
  AddLoans(ADOQuery1);
}

void Tfrmbookreturn::AddLoans(Query& loans) {
  const QDate today = platform::clock::Today();
  filling_ = true;
  for (loans.First(); !loans.Eof(); loans.Next()) {
    const qint64 serial = loans.FieldByName(QStringLiteral("序号"))->AsLargeInt();
    // A loan is listed once, however often its book is scanned.
    bool listed = false;
    for (int i = 0; i < ListView1->Count() && !listed; ++i)
      listed = ListView1->Items(i)->Data().toLongLong() == serial;
    if (listed) continue;
    const QString lent = FieldDateText(loans, "借阅日期");
    const QString due = FieldDateText(loans, "应还日期");
    const LoanCharge charge = ChargeOf(DateOf(lent), DateOf(due), today, Rent(), Fine());
    const QString title = FieldText(loans, kind_.Title().toUtf8().constData());
    const Field* volume = loans.FindField(QStringLiteral("当前本数"));
    QStringList cells{
        FieldText(loans, kind_.Number().toUtf8().constData()),
        volume && !volume->IsNull() ? title + QStringLiteral(" ") + volume->AsString() : title,
        FieldText(loans, "分类名称"), FieldText(loans, kind_.Price().toUtf8().constData()),
        FieldText(loans, "出版社名"), lent, due, charge.days, charge.rent, charge.overdue, charge.fine,
        FieldText(loans, "ID")};
    if (!kind_.periodical) cells.prepend(FieldText(loans, "存放位置"));
    const QString caption = cells.takeFirst();
    TListItem* row = ListView1->AddItem(caption, cells);
    row->SetData(serial);
    row->SetChecked(true);
    charges_.insert(serial, charge);
  }
  filling_ = false;
  ListView1Click();
}

void Tfrmbookreturn::ClearList() {
  ListView1->Clear();
  charges_.clear();
  ListView1Click();
}

void Tfrmbookreturn::ListView1Click() {
  double rent = 0, fine = 0;
  for (int i = 0; i < ListView1->Count(); ++i) {
    TListItem* row = ListView1->Items(i);
    if (!row->Checked()) continue;
    const LoanCharge charge = charges_.value(row->Data().toLongLong());
    rent += charge.rentAmount;
    fine += charge.fineAmount;
  }
  total_ = rent + fine;
  Label9->SetCaption(platform::text::MoneyText(rent));
  Label6->SetCaption(platform::text::MoneyText(fine));
  Label15->SetCaption(platform::text::MoneyText(total_));
}

void Tfrmbookreturn::BitBtn2Click() {
  filling_ = true;
  for (int i = 0; i < ListView1->Count(); ++i) ListView1->Items(i)->SetChecked(true);
  filling_ = false;
  ListView1Click();
}

void Tfrmbookreturn::BitBtn5Click() {
  filling_ = true;
  for (int i = 0; i < ListView1->Count(); ++i) ListView1->Items(i)->SetChecked(false);
  filling_ = false;
  ListView1Click();
}

void Tfrmbookreturn::SetReaderFromNumber(const QString& number) {
  Edit1->SetText(number);
  SpeedButton1Click();
}

void Tfrmbookreturn::SpeedButton3Click() {
  const QString number = Edit7->Text().trimmed();
  if (ReturnMode() == 1 && kind_.periodical) {
    // The first loan of any periodical row with this number finds its borrower.
    Query q(&Library());
    q.SetSQL(QStringLiteral("select [读者索引] from [%1] where [%2] in (select [ID] from [%3] "
                            "where [%4]=?) order by [序号]")
                 .arg(kind_.Loans(), kind_.Index(), kind_.Items(), kind_.Number()));
    q.SetParams({number});
    q.Open();
    if (q.IsEmpty()) {
      Warn(QStringLiteral("此期刊还没有借出！"));
      Edit7->SelectAll();
      Edit7->SetFocus();
      return;
    }
    SetReaderFromNumber(q.Fields().front()->AsString());
    return;
  }
  if (ReturnMode() == 1) {
    // The book finds its borrower.
    ADOQuery2.Close();
    ADOQuery2.SetSQL(QStringLiteral("select * from [书籍资料] where [书籍编号]=?"));
    ADOQuery2.SetParams({number});
    ADOQuery2.Open();
    if (ADOQuery2.IsEmpty()) {
      Warn(QStringLiteral("没有找到该书籍编号！"));
      Edit7->SelectAll();
      Edit7->SetFocus();
      return;
    }
    if (ADOQuery2.RecordCount() > 1) {
      shell::TfrmSelBook* picker = shell::frmSelBook;
      if (!picker) picker = Application::Instance().CreateForm<shell::TfrmSelBook>();
      PlaceBelow(picker, Edit7);
      picker->DataSource1.SetDataSet(&ADOQuery2);
      picker->ShowModal();
      picker->DataSource1.SetDataSet(nullptr);
      if (!picker->Confirmed) return;
    }
    Query q(&Library());
    q.SetSQL(QStringLiteral("select [读者索引] from [书籍借阅清单] where [书籍索引]=?"));
    q.SetParams({ADOQuery2.FieldByName(QStringLiteral("ID"))->AsInteger()});
    q.Open();
    if (q.IsEmpty()) {
      Warn(QStringLiteral("此书还没有借出！"));
      Edit7->SelectAll();
      Edit7->SetFocus();
      return;
    }
    SetReaderFromNumber(q.Fields().front()->AsString());
    return;
  }
  // Card first, then each book.
  if (Edit1->Text().trimmed().isEmpty()) {
    Warn(QStringLiteral("请先输入读者编号！"));
    Edit1->SetFocus();
    return;
  }
  // A number typed without its look-up is looked up first, so the rates are that reader's.
  if (Edit1->Text().trimmed() != AcceptedReader) {
    SpeedButton1Click();
    if (AcceptedReader != Edit1->Text().trimmed()) return;
  }
  ADOQuery1.Close();
  ADOQuery1.SetSQL(QStringLiteral("select * from [%1],[%2] where [%1].[ID]=[%2].[%3] and "
                                  "[读者索引]=? and [%3] in (select [ID] from [%1] where [%4]=?) "
                                  "order by [序号]")
                       .arg(kind_.Items(), kind_.Loans(), kind_.Index(), kind_.Number()));
  ADOQuery1.SetParams({AcceptedReader, number});
  ADOQuery1.Open();
  AddLoans(ADOQuery1);
  Edit7->SelectAll();
  Edit7->SetFocus();
}

void Tfrmbookreturn::SpeedButton5Click() { PickReader(Edit1); }

void Tfrmbookreturn::Button1Click() { ReaderFromIdEdit(Edit11); }

void Tfrmbookreturn::SpeedButton13Click() { ReaderFromIdCard(Edit11); }

void Tfrmbookreturn::SpeedButton2Click() {
  if (ListView1->Count() == 0 || total_ == 0) return;
  readers::TfrmReaderCz* dialog = readers::ReaderCzDialog();
  dialog->Edit1->SetText(Edit1->Text());
  dialog->SpeedButton1Click();
  dialog->RadioButton2->SetChecked(true);
  dialog->Edit4->SetText(FloatText(total_));
  dialog->memo1->SetText(kind_.word + QStringLiteral("租金罚款"));
  shell::SkinForm(dialog);
  dialog->ShowModal();
}

void Tfrmbookreturn::BitBtn1Click() {
  if (Edit1->Text().trimmed().isEmpty()) {
    Warn(QStringLiteral("请先输入读者编号或") + kind_.Number() + QStringLiteral("！"));
    Edit1->SetFocus();
    return;
  }
  if (ListView1->Count() == 0) {
    Warn(kind_.Say("该读者没有借阅图书！", "该读者没有借阅期刊！"));
    Edit1->SetFocus();
    return;
  }
  bool ticked = false;
  for (int i = 0; i < ListView1->Count(); ++i) ticked = ticked || ListView1->Items(i)->Checked();
  if (!ticked) {
    Warn(QStringLiteral("请选中要归还的") + kind_.word + QStringLiteral("！"));
    return;
  }
  // The listed loans belong to the reader looked up last.
  if (Edit1->Text().trimmed() != AcceptedReader) {
    Warn(QStringLiteral("读者编号已经改变，请重新查询读者！"));
    Edit1->SelectAll();
    Edit1->SetFocus();
    return;
  }
  platform::db::Connection& db = Library();
  const bool perCopy = OneToOneMode() == 1;
  const QDateTime today(platform::clock::Today(), QTime(0, 0));
  db.BeginTrans();
  try {
    Query returns(&db);
    returns.SetSQL(QStringLiteral("select * from [%1] where [序号]=0").arg(kind_.Returns()));
    returns.Open();
    for (int i = 0; i < ListView1->Count(); ++i) {
      TListItem* row = ListView1->Items(i);
      if (!row->Checked()) continue;
      const int id = Cell(row, kId).toInt();
      // Exactly the listed loan; gone means it was returned elsewhere meanwhile.
      if (db.Execute(QStringLiteral("delete from [%1] where [序号]=? and [%2]=? and [读者索引]=?")
                         .arg(kind_.Loans(), kind_.Index()),
                     {row->Data(), id, AcceptedReader}) != 1) {
        db.RollbackTrans();
        ListView1->SetItemIndex(i);
        Warn(Cell(row, kNumber) + QStringLiteral("：") +
             kind_.Say("此书还没有借出！", "此期刊还没有借出！"));
        return;
      }
      returns.Append();
      returns.FieldByName(QStringLiteral("读者索引"))->SetAsString(AcceptedReader);
      returns.FieldByName(kind_.Index())->SetAsInteger(id);
      returns.FieldByName(QStringLiteral("借阅日期"))
          ->SetAsDateTime(QDateTime(DateOf(Cell(row, kLent)), QTime(0, 0)));
      returns.FieldByName(QStringLiteral("归还日期"))->SetAsDateTime(today);
      returns.FieldByName(QStringLiteral("借出天数"))->SetAsString(Cell(row, kDays));
      returns.FieldByName(QStringLiteral("租金金额"))->SetAsString(Cell(row, kRent));
      returns.FieldByName(QStringLiteral("超期天数"))->SetAsString(Cell(row, kOverdue));
      returns.FieldByName(QStringLiteral("罚款金额"))->SetAsString(Cell(row, kFine));
      returns.FieldByName(QStringLiteral("操作员"))->SetAsString(OperatorName());
      returns.Post();
      db.Execute((perCopy ? QStringLiteral("update [%1] set [在馆状态]='在馆' where [ID]=?")
                          : QStringLiteral("update [%1] set [馆内剩余]=[馆内剩余]+1 where [ID]=?"))
                     .arg(kind_.Items()),
                 {id});
    }
    db.CommitTrans();
  } catch (...) {
    if (db.InTransaction()) db.RollbackTrans();
    throw;
  }
  Inform(kind_.word + QStringLiteral("归还成功！"));
  BitBtn3Click();
}

}  // namespace circulation::desks
