#include "circulation/desks/booklendDlg.h"

#include <QStyle>

#include "circulation/SelReader.h"
#include "circulation/desks/bookLendOkDlg.h"
#include "platform/clock/Clock.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "shell/SelBook.h"
#include "shell/SkinEngine.h"
#include "shell/lists/selbookldDlg.h"
#include "shell/lists/selqikanldDlg.h"

namespace circulation::desks {

using namespace platform::ui;
using platform::db::Field;
using platform::db::Query;

TfrmbookLend* frmbookLend = nullptr;

namespace {

QFont Marked(QFont font, const QColor& color, bool bold, TControl* control) {
  font.setBold(bold);
  control->SetFont(font);
  QPalette palette = control->Widget()->palette();
  palette.setColor(QPalette::Text, color);
  control->Widget()->setPalette(palette);
  return font;
}

}  // namespace

TfrmbookLend::TfrmbookLend() : TfrmbookLend(BookDesk()) {}

TfrmbookLend::TfrmbookLend(const DeskKind& kind)
    : ADOQuery1(&Library()), ADOQuery2(&Library()), kind_(kind) {
  SetName(kind.Say("frmbookLend", "frmqikanlend"));
  SetCaption(kind.word + QStringLiteral("借阅"));
  SetClientWidth(792);
  SetClientHeight(504);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  ADOQuery2.Name = QStringLiteral("ADOQuery2");

  Panel1 = AddTopPanel();
  SpeedButton6 = TopButton(Panel1, QStringLiteral("SpeedButton6"), QStringLiteral("借阅"),
                           QStyle::SP_DialogApplyButton, 8);
  SpeedButton7 = TopButton(Panel1, QStringLiteral("SpeedButton7"), QStringLiteral("删除"),
                           QStyle::SP_TrashIcon, 98);
  SpeedButton10 = TopButton(Panel1, QStringLiteral("SpeedButton10"), QStringLiteral("清空"),
                            QStyle::SP_DialogResetButton, 188);
  SpeedButton11 = TopButton(Panel1, QStringLiteral("SpeedButton11"), QStringLiteral("关闭"),
                            QStyle::SP_DialogCloseButton, 278);

  GroupBox1 = AddGroup(QStringLiteral("GroupBox1"), QStringLiteral("读者信息"), 58, 148);
  Edit1 = AddReaderNumber(GroupBox1, QStringLiteral("SpeedButton5"), SpeedButton5);
  auto* nameLabel = new TLabel(GroupBox1, QStringLiteral("读者姓名"));
  nameLabel->SetBounds(272, 26, 60, 18);
  ComboBox1 = new TComboBox(GroupBox1);
  ComboBox1->SetName(QStringLiteral("ComboBox1"));
  ComboBox1->SetBounds(332, 22, 130, 24);
  AddReaderDetails(GroupBox1, Edit3, Edit4, Edit11, SpeedButton13);
  Edit5 = AddEdit(GroupBox1, QStringLiteral("Edit5"), QStringLiteral("可借数量"), 10, 90, 60, 60);
  Edit6 = AddEdit(GroupBox1, QStringLiteral("Edit6"), QStringLiteral("可借天数"), 140, 90, 60, 60);
  Edit12 = AddEdit(GroupBox1, QStringLiteral("Edit12"), QStringLiteral("允许续借"), 272, 90, 60, 60);
  Edit10 = AddEdit(GroupBox1, QStringLiteral("Edit10"), QStringLiteral("已借数量"), 402, 90, 60, 60);
  SpeedButton12 = SideButton(GroupBox1, QStringLiteral("SpeedButton12"),
                             QStyle::SP_FileDialogDetailedView, 530, 90);
  SpeedButton12->SetHint(QStringLiteral("已借信息"));
  SpeedButton12->SetShowHint(true);
  Image1 = AddPhoto(GroupBox1, Panel2);

  GroupBox2 = AddGroup(QStringLiteral("GroupBox2"), kind.word + QStringLiteral("信息"), 208, 58);
  Edit7 = AddEdit(GroupBox2, QStringLiteral("Edit7"), kind.Number() + QStringLiteral("【F3】"), 10, 24, 140, 96);
  SpeedButton9 = SideButton(GroupBox2, QStringLiteral("SpeedButton9"),
                            QStyle::SP_FileDialogContentsView, 248, 24);
  Edit9 = AddEdit(GroupBox2, QStringLiteral("Edit9"), kind.code, 290, 24, 140, 64);
  Edit8 = AddEdit(GroupBox2, QStringLiteral("Edit8"), kind.Title(), 506, 24, 200, 64);

  // Field colours and fonts: the number fields light yellow, entries and limits blue, the
  // count of current loans red.
  Edit1->SetColor(Bgr(0xC6FBFB));
  Edit7->SetColor(Bgr(0xC6FBFB));
  const QFont base = Edit1->Font();
  Marked(base, Qt::blue, false, Edit1);
  for (TEdit* e : {Edit7, Edit8, Edit9, Edit11, Edit5, Edit6, Edit12}) Marked(base, Qt::blue, true, e);
  Marked(base, Qt::red, true, Edit10);
  for (TEdit* e : {Edit3, Edit4, Edit5, Edit6, Edit12, Edit10}) e->SetReadOnly(true);

  ListView1 = new TListView(this);
  ListView1->SetName(QStringLiteral("ListView1"));
  ListView1->SetBounds(4, 270, 784, 164);
  const struct {
    QString caption;
    int width;
  } columns[] = {{kind.Number(), 150},           {kind.Title(), 250},
                 {kind.Kind(), 150},             {kind.Price(), 100},
                 {QStringLiteral("出版社"), 200}, {QStringLiteral("应还日期"), 100},
                 {QStringLiteral("ID"), 1}};
  for (const auto& c : columns) ListView1->AddColumn(c.caption, c.width);
  if (!kind.periodical) ListView1->AddColumn(QStringLiteral("密级"), 80);

  BitBtn1 = AddBitBtn(QStringLiteral("BitBtn1"), QStringLiteral("借阅【F5】"), 318, 440, 110);
  BitBtn2 = AddBitBtn(QStringLiteral("BitBtn2"), QStringLiteral("删除【F6】"), 436, 440, 110);
  BitBtn3 = AddBitBtn(QStringLiteral("BitBtn3"), QStringLiteral("清空【F7】"), 554, 440, 110);
  BitBtn4 = AddBitBtn(QStringLiteral("BitBtn4"), QStringLiteral("关闭ESC"), 672, 440, 110);
  BitBtn4->SetCancel(true);
  BuildStatusLine(792, 504);

  Edit1->OnKeyPress = RunOnEnter([this] { SpeedButton1Click(); });
  Edit7->OnKeyPress = RunOnEnter([this] { SpeedButton2Click(); });
  Edit8->OnKeyPress = RunOnEnter([this] { SpeedButton3Click(); });
  Edit9->OnKeyPress = RunOnEnter([this] { SpeedButton4Click(); });
  Edit11->OnKeyPress = RunOnEnter([this] { Button1Click(); });
  ComboBox1->OnKeyPress = RunOnEnter([this] { ComboBox1Click(); });
  ComboBox1->OnSelect = [this](TObject*) { ComboBox1Click(); };
  SpeedButton5->OnClick = [this](TObject*) { SpeedButton5Click(); };
  SpeedButton9->OnClick = [this](TObject*) { SpeedButton9Click(); };
  SpeedButton12->OnClick = [this](TObject*) { SpeedButton12Click(); };
  SpeedButton13->OnClick = [this](TObject*) { SpeedButton13Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn1, SpeedButton6})
    b->OnClick = [this](TObject*) { BitBtn1Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn2, SpeedButton7})
    b->OnClick = [this](TObject*) { BitBtn2Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn3, SpeedButton10})
    b->OnClick = [this](TObject*) { BitBtn3Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn4, SpeedButton11})
    b->OnClick = [this](TObject*) { BitBtn4Click(); };
  if (!kind.periodical) frmbookLend = this;
}

TfrmbookLend::~TfrmbookLend() {
  if (frmbookLend == this) frmbookLend = nullptr;
}

bool TfrmbookLend::DeskKey(int key) {
  switch (key) {
    case VK_F2: Action1Execute(); return true;
    case VK_F3: Action2Execute(); return true;
    case VK_F5: BitBtn1Click(); return true;
    case VK_F6: BitBtn2Click(); return true;
    case VK_F7: BitBtn3Click(); return true;
    default: return false;
  }
}

void TfrmbookLend::Action1Execute() { Edit1->SetFocus(); }
void TfrmbookLend::Action2Execute() { Edit7->SetFocus(); }

void TfrmbookLend::FormShow() {
  Query q(&Library());
  q.SetSQL(QStringLiteral("select [读者姓名] from [读者资料] order by [读者姓名]"));
  q.Open();
  QStringList names;
  for (q.First(); !q.Eof(); q.Next()) names << q.Fields().front()->AsString();
  ComboBox1->SetItems(names);
  BitBtn3Click();
}

void TfrmbookLend::BitBtn3Click() {
  Image1->Clear();
  ShowOperatorAndClock();
  for (TEdit* e : {Edit1, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12})
    e->Clear();
  ListView1->Clear();
  ComboBox1->SetText(QString());
  AcceptedReader.clear();
  Edit1->SetFocus();
}

void TfrmbookLend::BitBtn4Click() { Close(); }

void TfrmbookLend::BitBtn2Click() {
  const int index = ListView1->ItemIndex();
  if (index >= 0) ListView1->DeleteItem(index);
}

void TfrmbookLend::ReaderRefused(const QString& message, bool selectText) {
  // A refused reader is no longer the one the pending list goes to.
  AcceptedReader.clear();
  Warn(message);
  if (selectText) Edit1->SelectAll();
  Edit1->SetFocus();
}

void TfrmbookLend::SpeedButton1Click() {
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
  ComboBox1->SetText(reader.name);
  Edit3->SetText(reader.sex);
  Edit4->SetText(reader.type);
  Edit11->SetText(reader.idNumber);
  Image1->SetPicture(reader.photo);

  Edit10->SetText(QString::number(CurrentLoans(number)));

  Query q(&Library());
  q.SetSQL(QStringLiteral("select * from [读者类型] where [类型名称]=?"));
  q.SetParams({reader.type});
  q.Open();
  if (q.IsEmpty() || FieldText(q, "无限制") == QStringLiteral("是")) {
    for (TEdit* e : {Edit5, Edit6, Edit12}) e->SetText(QStringLiteral("1000"));
  } else {
    Edit5->SetText(FieldText(q, kind_.limitCount.toUtf8().constData()));
    Edit6->SetText(FieldText(q, kind_.limitDays.toUtf8().constData()));
    Edit12->SetText(FieldText(q, kind_.renewals.toUtf8().constData()));
  }
  AcceptedReader = number;
  Edit7->SetFocus();
}

int TfrmbookLend::CurrentLoans(const QString& reader) const {
  Query q(&Library());
  q.SetSQL(kind_.periodical
               ? QStringLiteral("select count(*) as 数量 from [%1] where [读者索引]=?").arg(kind_.Loans())
               : QStringLiteral("select count(*) as 数量 from [%1],[%2] where [%1].[%3]=[%2].[ID] "
                                "and [读者索引]=?")
                     .arg(kind_.Loans(), kind_.Items(), kind_.Index()));
  q.SetParams({reader});
  q.Open();
  return q.IsEmpty() || q.Fields().front()->IsNull() ? 0 : q.Fields().front()->AsInteger();
}

void TfrmbookLend::SetReaderFromNumber(const QString& number) {
  Edit1->SetText(number);
  SpeedButton1Click();
}

void TfrmbookLend::ComboBox1Click() {
  const QString number = ReaderByName(ComboBox1->Text());
  if (!number.isEmpty()) SetReaderFromNumber(number);
}

void TfrmbookLend::SpeedButton5Click() { PickReader(Edit1); }

void TfrmbookLend::Button1Click() { ReaderFromIdEdit(Edit11); }

void TfrmbookLend::SpeedButton13Click() { ReaderFromIdCard(Edit11); }

void TfrmbookLend::SpeedButton9Click() {
  shell::lists::TNumberPicker* picker = nullptr;
  if (kind_.periodical) {
    picker = shell::lists::frmSelQikanLd;
    if (!picker) picker = Application::Instance().CreateForm<shell::lists::TfrmSelQikanLd>(&Library());
  } else {
    picker = shell::lists::frmSelBookLd;
    if (!picker) picker = Application::Instance().CreateForm<shell::lists::TfrmSelBookLd>(&Library());
  }
  PlaceBelow(picker, Edit7);
  picker->ShowModal();
  if (!picker->Confirmed) return;
  Edit7->SetText(picker->SelectedNumber);
  SpeedButton2Click();
}

void TfrmbookLend::SpeedButton12Click() {
  if (Edit1->Text().trimmed().isEmpty()) {
    Warn(QStringLiteral("请先输入读者编号！"));
    Edit1->SetFocus();
    return;
  }
  TfrmbookLendOk* popup = frmbookLendOk;
  if (!popup) {
    popup = Application::Instance().CreateForm<TfrmbookLendOk>();
    shell::SkinForm(popup);
  }
  popup->ReaderNumber = Edit1->Text();
  popup->DBGridGx1->SetVisible(!kind_.periodical);
  popup->DBGridGx2->SetVisible(kind_.periodical);
  popup->ShowModal();
}

void TfrmbookLend::SpeedButton2Click() { ItemLookUp(ItemRoad::Number); }
void TfrmbookLend::SpeedButton3Click() { ItemLookUp(ItemRoad::Title); }
void TfrmbookLend::SpeedButton4Click() { ItemLookUp(ItemRoad::Isbn); }

int TfrmbookLend::PendingCount(int id) const {
  int n = 0;
  for (int i = 0; i < ListView1->Count(); ++i)
    if (ListView1->Items(i)->SubItems().value(5).toInt() == id) ++n;
  return n;
}

void TfrmbookLend::ItemLookUp(ItemRoad road) {
  TEdit* field = road == ItemRoad::Number ? Edit7 : road == ItemRoad::Title ? Edit8 : Edit9;
  if (Edit1->Text().trimmed().isEmpty()) {
    Warn(QStringLiteral("请先输入读者编号！"));
    Edit1->SetFocus();
    return;
  }
  // A number typed without its look-up is looked up first, so the limits are that reader's.
  if (Edit1->Text().trimmed() != AcceptedReader) {
    SpeedButton1Click();
    if (AcceptedReader.isEmpty()) return;
    field->SetFocus();
  }
  if (IntOf(Edit10->Text()) + ListView1->Count() >= IntOf(Edit5->Text())) {
    Warn(QStringLiteral("借阅数量已经到达可借数量！"));
    TEdit* cleared = kind_.periodical ? Edit7 : field;
    cleared->Clear();
    cleared->SetFocus();
    return;
  }
  const QString text = field->Text().trimmed();
  if (text.isEmpty()) {
    if (kind_.periodical) {
      Warn(road == ItemRoad::Number  ? QStringLiteral("请输入期刊编号！")
           : road == ItemRoad::Title ? QStringLiteral("请输入期刊名称！")
                                     : QStringLiteral("请输入ISSN！"));
      field->SetFocus();
    } else {
      (road == ItemRoad::Number ? Edit9 : Edit7)->SetFocus();
    }
    return;
  }
  const QString column = road == ItemRoad::Number  ? kind_.Number()
                         : road == ItemRoad::Title ? kind_.Title()
                                                   : kind_.code;
  ADOQuery2.Close();
  // Numbers match exactly; book titles and ISBNs match in part, periodical ones exactly.
  if (road == ItemRoad::Number || kind_.periodical) {
    ADOQuery2.SetSQL(QStringLiteral("select * from [%1] where [%2]=?").arg(kind_.Items(), column));
    ADOQuery2.SetParams({text});
  } else {
    ADOQuery2.SetSQL(QStringLiteral("select * from [%1] where [%2] like ?").arg(kind_.Items(), column));
    ADOQuery2.SetParams({QStringLiteral("%") + text + QStringLiteral("%")});
  }
  ADOQuery2.Open();
  if (ADOQuery2.IsEmpty()) {
    Warn(road == ItemRoad::Number ? QStringLiteral("没有找到该") + kind_.Number() + QStringLiteral("！")
                                  : QStringLiteral("没有找到该") + kind_.word + QStringLiteral("！"));
    field->SelectAll();
    field->SetFocus();
    return;
  }
  // Several books: the operator picks one; several periodicals: the first row.
  if (ADOQuery2.RecordCount() > 1 && !kind_.periodical) {
    shell::TfrmSelBook* picker = shell::frmSelBook;
    if (!picker) picker = Application::Instance().CreateForm<shell::TfrmSelBook>();
    PlaceBelow(picker, Edit7);
    picker->DataSource1.SetDataSet(&ADOQuery2);
    picker->ShowModal();
    picker->DataSource1.SetDataSet(nullptr);
    if (!picker->Confirmed) return;
  }
  if (road == ItemRoad::Number && !kind_.periodical && RemindRelend() == 1) {
    Query q(&Library());
    q.SetSQL(QStringLiteral(
        "select count(*) as 数量 from [书籍归还清单],[书籍资料] where "
        "[书籍归还清单].[书籍索引]=[书籍资料].[ID] and [读者索引]=? and [书籍编号]=?"));
    q.SetParams({AcceptedReader, text});
    q.Open();
    if (!q.IsEmpty() && q.Fields().front()->AsInteger() > 0 &&
        !AskYesNo(QStringLiteral("此书已经借阅过了，是否继续借阅？"))) {
      field->SelectAll();
      field->SetFocus();
      return;
    }
  }
  if (kind_.periodical) ADOQuery2.First();
  if (!Available(ADOQuery2, field)) return;
  AddPending(ADOQuery2);
  if (road == ItemRoad::Number && !kind_.periodical) {
    field->Clear();
  } else {
    field->SelectAll();
  }
  field->SetFocus();
}

bool TfrmbookLend::Available(const Query& book, TEdit* field) {
  const int id = book.FieldByName(QStringLiteral("ID"))->AsInteger();
  if (OneToOneMode() == 1) {
    // One row is one copy: the same copy is never listed twice.
    if (PendingCount(id) > 0) {
      Warn(kind_.Say("此书已经在借阅列表中！", "此期刊已经在借阅列表中！"));
      field->SelectAll();
      field->SetFocus();
      return false;
    }
    const QString status = FieldText(book, "在馆状态");
    if (status == QStringLiteral("在馆")) return true;
    if (kind_.periodical) {
      Warn(QStringLiteral("此期刊不在馆内！"));
      Edit7->SelectAll();
      Edit7->SetFocus();
      return false;
    }
    if (status == QStringLiteral("已被预定")) {
      Query q(&Library());
      q.SetSQL(QStringLiteral("select [读者编号] from [读者预定] where [书籍索引]=?"));
      q.SetParams({id});
      q.Open();
      const QString holder = q.IsEmpty() ? QString() : q.Fields().front()->AsString();
      if (q.IsEmpty() || holder == AcceptedReader) return true;
      Warn(QStringLiteral("此书已经被") + holder + QStringLiteral("号读者预定！"));
      return false;
    }
    Warn(QStringLiteral("此书不在馆内或者不允许借出！"));
    field->SelectAll();
    field->SetFocus();
    return false;
  }
  // Count mode: copies left, less those already pending on this desk.
  const Field* left = book.FindField(QStringLiteral("馆内剩余"));
  if (!left || left->IsNull() || left->AsInteger() - PendingCount(id) < 1) {
    Warn(kind_.Say("此书馆内剩余不足！", "此期刊馆内剩余不足！"));
    Edit7->SetFocus();
    return false;
  }
  return true;
}

void TfrmbookLend::AddPending(const Query& item) {
  auto text = [&item](const QString& name) { return FieldText(item, name.toUtf8().constData()); };
  const QString title = text(kind_.Title());
  const Field* volume = item.FindField(QStringLiteral("当前本数"));
  const QDate due = platform::clock::Today().addDays(IntOf(Edit6->Text()));
  QStringList cells{
      volume && !volume->IsNull() ? title + QStringLiteral(" ") + volume->AsString() : title,
      text(QStringLiteral("分类名称")), text(kind_.Price()), text(QStringLiteral("出版社名")),
      platform::text::FormatDateTime(QStringLiteral("yyyy-mm-dd"), due),
      item.FieldByName(QStringLiteral("ID"))->AsString()};
  if (!kind_.periodical) cells << text(QStringLiteral("密级"));
  ListView1->AddItem(text(kind_.Number()), cells);
}

void TfrmbookLend::BitBtn1Click() {
  if (Edit1->Text().trimmed().isEmpty()) {
    Warn(QStringLiteral("请先输入读者编号！"));
    Edit1->SetFocus();
    return;
  }
  if (ListView1->Count() == 0) {
    Warn(kind_.Say("请输入书籍信息！", "请输入期刊信息！"));
    Edit7->SetFocus();
    return;
  }
  // The list was checked for the reader last accepted; a changed or refused number lends nothing.
  if (Edit1->Text().trimmed() != AcceptedReader) {
    Warn(QStringLiteral("读者编号已经改变，请重新查询读者！"));
    Edit1->SelectAll();
    Edit1->SetFocus();
    return;
  }
  Commit();
}

void TfrmbookLend::Commit() {
  platform::db::Connection& db = Library();
  const bool perCopy = OneToOneMode() == 1;
  db.BeginTrans();
  try {
    // The list may have been filled for another reader: the limits of the reader who borrows
    // hold, counted with the loans other desks made meanwhile.
    if (CurrentLoans(AcceptedReader) + ListView1->Count() > IntOf(Edit5->Text())) {
      db.RollbackTrans();
      Edit10->SetText(QString::number(CurrentLoans(AcceptedReader)));
      Warn(QStringLiteral("借阅数量已经到达可借数量！"));
      Edit7->SetFocus();
      return;
    }
    const QDate latestDue = platform::clock::Today().addDays(IntOf(Edit6->Text()));
    Query loans(&db);
    loans.SetSQL(QStringLiteral("select * from [%1] where [序号]=0").arg(kind_.Loans()));
    loans.Open();
    const QDateTime today(platform::clock::Today(), QTime(0, 0));
    for (int i = 0; i < ListView1->Count(); ++i) {
      TListItem* row = ListView1->Items(i);
      const QStringList sub = row->SubItems();
      const int id = sub.value(5).toInt();
      // The copy is taken only if it is still lendable now: another desk may have lent it
      // since it was listed.
      QString refusal;
      if (perCopy) {
        Query book(&db);
        book.SetSQL(QStringLiteral("select [在馆状态] from [%1] where [ID]=?").arg(kind_.Items()));
        book.SetParams({id});
        book.Open();
        const QString status = book.IsEmpty() ? QString() : FieldText(book, "在馆状态");
        bool lendable = status == QStringLiteral("在馆");
        if (status == QStringLiteral("已被预定") && !kind_.periodical) {
          Query r(&db);
          r.SetSQL(QStringLiteral("select [读者编号] from [读者预定] where [书籍索引]=?"));
          r.SetParams({id});
          r.Open();
          lendable = r.IsEmpty() || r.Fields().front()->AsString() == AcceptedReader;
          if (!lendable)
            refusal = QStringLiteral("此书已经被") + r.Fields().front()->AsString() +
                      QStringLiteral("号读者预定！");
        }
        if (lendable &&
            db.Execute(QStringLiteral("update [%1] set [在馆状态]='借出' where [ID]=? and "
                                      "[在馆状态]=?")
                           .arg(kind_.Items()),
                       {id, status}) != 1)
          lendable = false;
        if (!lendable && refusal.isEmpty())
          refusal = kind_.Say("此书不在馆内或者不允许借出！", "此期刊不在馆内！");
      } else if (db.Execute(QStringLiteral("update [%1] set [馆内剩余]=[馆内剩余]-1 where "
                                           "[ID]=? and [馆内剩余]>=1")
                                .arg(kind_.Items()),
                            {id}) != 1) {
        refusal = kind_.Say("此书馆内剩余不足！", "此期刊馆内剩余不足！");
      }
      if (!refusal.isEmpty()) {
        db.RollbackTrans();
        ListView1->SetItemIndex(i);
        Warn(row->Caption() + QStringLiteral("：") + refusal);
        return;
      }
      loans.Append();
      loans.FieldByName(QStringLiteral("读者索引"))->SetAsString(AcceptedReader);
      loans.FieldByName(kind_.Index())->SetAsInteger(id);
      loans.FieldByName(QStringLiteral("借阅日期"))->SetAsDateTime(today);
      const QDate listedDue = QDate::fromString(sub.value(4), QStringLiteral("yyyy-MM-dd"));
      loans.FieldByName(QStringLiteral("应还日期"))
          ->SetAsDateTime(QDateTime(listedDue.isValid() && listedDue < latestDue ? listedDue : latestDue,
                                    QTime(0, 0)));
      loans.FieldByName(QStringLiteral("操作员"))->SetAsString(OperatorName());
      loans.FieldByName(QStringLiteral("允许续借"))->SetAsInteger(IntOf(Edit12->Text()));
      loans.FieldByName(QStringLiteral("已经续借"))->SetAsInteger(0);
      loans.Post();
      db.TryExecute(
          QStringLiteral("update [%1] set [借出次数]=[借出次数]+1 where [ID]=?").arg(kind_.Items()),
          {id});
      if (!kind_.periodical)
        db.Execute(QStringLiteral("delete from [读者预定] where [书籍索引]=?"), {id});
    }
    db.TryExecute(
        QStringLiteral("update [读者资料] set [借阅次数]=[借阅次数]+1 where [读者编号]=?"),
        {AcceptedReader});
    db.CommitTrans();
  } catch (...) {
    // All or nothing: the list stays on the desk and the error is shown by the guard.
    if (db.InTransaction()) db.RollbackTrans();
    throw;
  }
  Inform(kind_.word + QStringLiteral("借阅成功！"));
  BitBtn3Click();
}

}  // namespace circulation::desks
