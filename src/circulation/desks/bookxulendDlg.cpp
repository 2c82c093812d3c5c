#include "circulation/desks/bookxulendDlg.h"

#include <QStyle>

#include "circulation/SelReader.h"
#include "platform/clock/Clock.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"

namespace circulation::desks {

using namespace platform::ui;
using platform::db::Field;
using platform::db::Query;

Tfrmbookxulend* frmbookxulend = nullptr;

namespace {

// Sub-item positions of a list row (the caption is 书籍编号).
enum { kTitle, kKind, kPrice, kPublisher, kDue, kId, kLent, kAllowed, kDone };

}  // namespace

Tfrmbookxulend::Tfrmbookxulend() : Tfrmbookxulend(BookDesk()) {}

Tfrmbookxulend::Tfrmbookxulend(const DeskKind& kind) : ADOQuery1(&Library()), kind_(kind) {
  SetName(kind.Say("frmbookxulend", "frmqikanxulend"));
  SetCaption(kind.word + QStringLiteral("续借"));
  SetClientWidth(792);
  SetClientHeight(504);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");

  Panel1 = AddTopPanel();
  SpeedButton6 = TopButton(Panel1, QStringLiteral("SpeedButton6"), QStringLiteral("续借"),
                           QStyle::SP_DialogApplyButton, 8);
  SpeedButton2 = TopButton(Panel1, QStringLiteral("SpeedButton2"), QStringLiteral("选中全部"),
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
  Edit5 = AddEdit(GroupBox1, QStringLiteral("Edit5"), QStringLiteral("可借数量"), 10, 90, 44, 60);
  Edit6 = AddEdit(GroupBox1, QStringLiteral("Edit6"), QStringLiteral("可借天数"), 122, 90, 44, 60);
  Edit10 = AddEdit(GroupBox1, QStringLiteral("Edit10"), QStringLiteral("已借数量"), 234, 90, 44, 60);
  Edit12 = AddEdit(GroupBox1, QStringLiteral("Edit12"), QStringLiteral("允许续借"), 346, 90, 44, 60);
  auto* times = new TLabel(GroupBox1, QStringLiteral("次"));
  times->SetBounds(452, 94, 16, 18);
  Edit7 = AddEdit(GroupBox1, QStringLiteral("Edit7"), QStringLiteral("允许续借"), 474, 90, 44, 60);
  auto* days = new TLabel(GroupBox1, QStringLiteral("天"));
  days->SetBounds(580, 94, 16, 18);
  Image1 = AddPhoto(GroupBox1, Panel2);

  Edit1->SetColor(Bgr(0xC6FBFB));
  for (TEdit* e : {Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit10, Edit12}) e->SetReadOnly(true);
  for (TEdit* e : {Edit1, Edit5, Edit6, Edit7, Edit10, Edit12}) {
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
  ListView1->SetBounds(4, 210, 784, 224);
  const struct {
    QString caption;
    int width;
  } columns[] = {{kind.Number(), 110},           {kind.Title(), 190},
                 {kind.Kind(), 90},              {kind.Price(), 70},
                 {QStringLiteral("出版社"), 110}, {QStringLiteral("应还日期"), 86},
                 {QStringLiteral("ID"), 0},      {QStringLiteral("借阅日期"), 86},
                 {QStringLiteral("允许续借"), 64}, {QStringLiteral("已经续借"), 64}};
  for (const auto& c : columns) ListView1->AddColumn(c.caption, c.width);

  BitBtn1 = AddBitBtn(QStringLiteral("BitBtn1"), QStringLiteral("续借【F5】"), 222, 442, 106);
  BitBtn2 = AddBitBtn(QStringLiteral("BitBtn2"), QStringLiteral("选中全部"), 336, 442, 106);
  BitBtn5 = AddBitBtn(QStringLiteral("BitBtn5"), QStringLiteral("取消选中"), 450, 442, 106);
  BitBtn3 = AddBitBtn(QStringLiteral("BitBtn3"), QStringLiteral("清空【F7】"), 564, 442, 106);
  BitBtn4 = AddBitBtn(QStringLiteral("BitBtn4"), QStringLiteral("关闭ESC"), 678, 442, 106);
  BitBtn4->SetCancel(true);
  BuildStatusLine(792, 504);

  Edit1->OnKeyPress = RunOnEnter([this] { SpeedButton1Click(); });
  Edit11->OnKeyPress = RunOnEnter([this] { Button1Click(); });
  SpeedButton5->OnClick = [this](TObject*) { SpeedButton5Click(); };
  SpeedButton13->OnClick = [this](TObject*) { SpeedButton13Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn1, SpeedButton6})
    b->OnClick = [this](TObject*) { BitBtn1Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn2, SpeedButton2})
    b->OnClick = [this](TObject*) { BitBtn2Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn5, SpeedButton7})
    b->OnClick = [this](TObject*) { BitBtn5Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn3, SpeedButton10})
    b->OnClick = [this](TObject*) { BitBtn3Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn4, SpeedButton11})
    b->OnClick = [this](TObject*) { BitBtn4Click(); };
  if (!kind.periodical) frmbookxulend = this;
}

Tfrmbookxulend::~Tfrmbookxulend() {
  if (frmbookxulend == this) frmbookxulend = nullptr;
}

bool Tfrmbookxulend::DeskKey(int key) {
  switch (key) {
    case VK_F2: Edit1->SetFocus(); return true;
    case VK_F5: BitBtn1Click(); return true;
    case VK_F7: BitBtn3Click(); return true;
    default: return false;
  }
}

void Tfrmbookxulend::FormShow() { BitBtn3Click(); }

void Tfrmbookxulend::BitBtn3Click() {
  Image1->Clear();
  ShowOperatorAndClock();
  for (TEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit10, Edit11, Edit12})
    e->Clear();
  ListView1->Clear();
  AcceptedReader.clear();
  Edit1->SetFocus();
}

void Tfrmbookxulend::BitBtn4Click() { Close(); }

void Tfrmbookxulend::BitBtn2Click() {
  for (int i = 0; i < ListView1->Count(); ++i) ListView1->Items(i)->SetChecked(true);
}

void Tfrmbookxulend::BitBtn5Click() {
  for (int i = 0; i < ListView1->Count(); ++i) ListView1->Items(i)->SetChecked(false);
}

void Tfrmbookxulend::ReaderRefused(const QString& message, bool selectText) {
  AcceptedReader.clear();
  Warn(message);
  if (selectText) Edit1->SelectAll();
  Edit1->SetFocus();
}

void Tfrmbookxulend::SpeedButton1Click() {
  const QString number = Edit1->Text().trimmed();
  if (number.isEmpty()) {
    ReaderRefused(QStringLiteral("请输入读者编号！"), true);
    return;
  }
  ReaderInfo reader;
  bool found = false;
  const QString refusal = LoadReader(number, true, reader, &found);
  if (!refusal.isEmpty()) {
    ReaderRefused(refusal, !found);
    return;
  }
  Edit2->SetText(reader.name);
  Edit11->SetText(reader.idNumber);
  Edit3->SetText(reader.sex);
  Edit4->SetText(reader.type);
  Image1->SetPicture(reader.photo);
  // The list belongs to this reader from now on, even when it stays empty.
  ListView1->Clear();
  Edit10->Clear();
  AcceptedReader = number;

  Query q(&Library());
  q.SetSQL(QStringLiteral("select * from [读者类型] where [类型名称]=?"));
  q.SetParams({reader.type});
  q.Open();
  if (q.IsEmpty() || FieldText(q, "无限制") == QStringLiteral("是")) {
    for (TEdit* e : {Edit5, Edit6, Edit7, Edit12}) e->SetText(QStringLiteral("1000"));
    if (q.IsEmpty()) return;  // a reader without a type lists no loans
  } else {
    Edit5->SetText(FieldText(q, kind_.limitCount.toUtf8().constData()));
    Edit6->SetText(FieldText(q, kind_.limitDays.toUtf8().constData()));
    Edit7->SetText(FieldText(q, kind_.renewDays.toUtf8().constData()));
    Edit12->SetText(FieldText(q, kind_.renewals.toUtf8().constData()));
  }

  ADOQuery1.Close();
  ADOQuery1.SetSQL(
      QStringLiteral("select * from [%1],[%2] where [%1].[ID]=[%2].[%3] and [读者索引]=? "
                     "order by [序号]")
          .arg(kind_.Items(), kind_.Loans(), kind_.Index()));
  ADOQuery1.SetParams({number});
  ADOQuery1.Open();
  q.Close();
  q.SetSQL(QStringLiteral("select count(*) from [%1] where [读者索引]=?").arg(kind_.Loans()));
  q.SetParams({number});
  q.Open();
  Edit10->SetText(q.Fields().front()->AsString());
  for (ADOQuery1.First(); !ADOQuery1.Eof(); ADOQuery1.Next()) {
    const QString title = FieldText(ADOQuery1, kind_.Title().toUtf8().constData());
    const Field* volume = ADOQuery1.FindField(QStringLiteral("当前本数"));
    const Field* allowed = ADOQuery1.FindField(QStringLiteral("允许续借"));
    const Field* done = ADOQuery1.FindField(QStringLiteral("已经续借"));
    TListItem* row = ListView1->AddItem(
        FieldText(ADOQuery1, kind_.Number().toUtf8().constData()),
        {volume && !volume->IsNull() ? title + QStringLiteral(" ") + volume->AsString() : title,
         FieldText(ADOQuery1, "分类名称"), FieldText(ADOQuery1, kind_.Price().toUtf8().constData()),
         FieldText(ADOQuery1, "出版社名"),
         FieldDateText(ADOQuery1, "应还日期"), FieldText(ADOQuery1, "ID"), FieldDateText(ADOQuery1, "借阅日期"),
         allowed && !allowed->IsNull() ? allowed->AsString() : QStringLiteral("1"),
         done && !done->IsNull() ? done->AsString() : QStringLiteral("0")});
    row->SetData(ADOQuery1.FieldByName(QStringLiteral("序号"))->AsLargeInt());
  }
}

void Tfrmbookxulend::SetReaderFromNumber(const QString& number) {
  Edit1->SetText(number);
  SpeedButton1Click();
}

void Tfrmbookxulend::SpeedButton5Click() { PickReader(Edit1); }

void Tfrmbookxulend::Button1Click() { ReaderFromIdEdit(Edit11); }

void Tfrmbookxulend::SpeedButton13Click() { ReaderFromIdCard(Edit11); }

void Tfrmbookxulend::BitBtn1Click() {
  if (Edit1->Text().trimmed().isEmpty()) {
    Warn(QStringLiteral("请先输入读者编号！"));
    Edit1->SetFocus();
    return;
  }
  if (ListView1->Count() == 0) {
    Warn(kind_.Say("该读者没有续借图书信息！", "该读者没有续借期刊信息！"));
    Edit1->SetFocus();
    return;
  }
  // Loans at their renewal limit are not renewed.
  bool any = false;
  for (int i = 0; i < ListView1->Count(); ++i) {
    TListItem* row = ListView1->Items(i);
    const QStringList sub = row->SubItems();
    if (row->Checked() && IntOf(sub.value(kDone)) >= IntOf(sub.value(kAllowed)))
      row->SetChecked(false);
    any = any || row->Checked();
  }
  if (!any) {
    Warn(kind_.Say("请选中要续借的书籍！达到续借次数的书籍将不能续借！",
                   "请选中要续借的期刊！达到续借次数的期刊将不能续借！"));
    return;
  }
  if (Edit1->Text().trimmed() != AcceptedReader) {
    Warn(QStringLiteral("读者编号已经改变，请重新查询读者！"));
    Edit1->SelectAll();
    Edit1->SetFocus();
    return;
  }
  const QDate today = platform::clock::Today();
  // An overdue loan owes a fine: renewing it would wipe the fine, so it is returned first.
  for (int i = 0; i < ListView1->Count(); ++i) {
    TListItem* row = ListView1->Items(i);
    const QDate listedDue = QDate::fromString(row->SubItems().value(kDue), Qt::ISODate);
    if (row->Checked() && listedDue.isValid() && listedDue < today) {
      ListView1->SetItemIndex(i);
      Warn(kind_.Say("此书已超期，请先归还并缴纳罚款！", "此期刊已超期，请先归还并缴纳罚款！"));
      return;
    }
  }
  platform::db::Connection& db = Library();
  // Bound as dates so a renewed loan is stored like a new one (date text, no time).
  const QDate lent = today;
  const QDate renewedDue = today.addDays(IntOf(Edit7->Text()));
  db.BeginTrans();
  try {
    for (int i = 0; i < ListView1->Count(); ++i) {
      TListItem* row = ListView1->Items(i);
      if (!row->Checked()) continue;
      // A renewal never moves the due date earlier than it already is.
      const QDate listedDue = QDate::fromString(row->SubItems().value(kDue), Qt::ISODate);
      const QDate due = listedDue.isValid() && listedDue > renewedDue ? listedDue : renewedDue;
      // Exactly the listed loan, still due as listed and below its limit: another desk may
      // have returned or renewed it since it was listed.
      if (db.Execute(QStringLiteral(
                         "update [%1] set [借阅日期]=?,[应还日期]=?,"
                         "[已经续借]=coalesce([已经续借],0)+1 where [序号]=? and [读者索引]=? "
                         "and [%2]=? and [应还日期]>=? "
                         "and coalesce([已经续借],0)<coalesce([允许续借],1)")
                         .arg(kind_.Loans(), kind_.Index()),
                     {lent, due, row->Data(), AcceptedReader,
                      row->SubItems().value(kId).toInt(), today}) != 1) {
        db.RollbackTrans();
        ListView1->SetItemIndex(i);
        Warn(row->Caption() + QStringLiteral("：借阅信息已经改变，请重新查询读者！"));
        return;
      }
    }
    db.CommitTrans();
  } catch (...) {
    if (db.InTransaction()) db.RollbackTrans();
    throw;
  }
  Inform(kind_.word + QStringLiteral("续借成功！"));
  BitBtn3Click();
}

}  // namespace circulation::desks
