#include "circulation/desks/LendDesk.h"

#include <QStyle>

#include "circulation/desks/ReaderLoansPopup.h"
#include "platform/ui/Build.h"
#include "platform/clock/Clock.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "shell/SkinEngine.h"
#include "shell/lists/BookPicker.h"
#include "shell/lists/PeriodicalPicker.h"

namespace circulation::desks {

using namespace platform::ui;
using platform::db::Field;
using platform::db::Query;

namespace {

const QString kNoLimit = QStringLiteral("1000");

QString DayText(const QDate& day) {
  return platform::text::FormatDateTime(QStringLiteral("yyyy-mm-dd"), day);
}

}  // namespace

TLendDesk::TLendDesk(const DeskKind& kind)
    : TDeskForm(kind), ADOQuery1(&Library()), ADOQuery2(&Library()) {
  const bool typed = kind.TypeLimits();
  Frame(kind.Say("frmbookLend", "frmqikanlend", "frmYinXiangLend"),
        kind.caption + QStringLiteral("借阅"));
  ADOQuery1.Name = QStringLiteral("ADOQuery1");
  ADOQuery2.Name = QStringLiteral("ADOQuery2");

  BuildReaderBox(kind.Say("SpeedButton5", "SpeedButton8", "SpeedButton8"), true);
  SpeedButton6 = TopButton(QStringLiteral("SpeedButton6"), QStringLiteral("借阅"),
                           QStyle::SP_DialogApplyButton, [this] { BitBtn1Click(); });
  SpeedButton7 = TopButton(QStringLiteral("SpeedButton7"), QStringLiteral("删除"),
                           QStyle::SP_TrashIcon, [this] { BitBtn2Click(); });
  SpeedButton10 = TopButton(QStringLiteral("SpeedButton10"), QStringLiteral("清空"),
                            QStyle::SP_DialogResetButton, [this] { BitBtn3Click(); });
  SpeedButton11 = TopButton(QStringLiteral("SpeedButton11"), QStringLiteral("关闭"),
                            QStyle::SP_DialogCloseButton, [this] { BitBtn4Click(); });
  Edit5 = AddEdit(GroupBox1, QStringLiteral("Edit5"), QStringLiteral("可借数量"), 10, 90, 60, 60);
  Edit6 = AddEdit(GroupBox1, QStringLiteral("Edit6"), QStringLiteral("可借天数"), 140, 90, 60, 60);
  if (typed)
    Edit12 = AddEdit(GroupBox1, QStringLiteral("Edit12"), QStringLiteral("允许续借"), 272, 90, 60, 60);
  Edit10 = AddEdit(GroupBox1, QStringLiteral("Edit10"), QStringLiteral("已借数量"),
                   typed ? 402 : 272, 90, 60, 60);
  if (!kind.AudioVisual()) {
    SpeedButton12 = SideButton(GroupBox1, QStringLiteral("SpeedButton12"),
                               QStyle::SP_FileDialogDetailedView, 530, 90);
    SpeedButton12->SetHint(QStringLiteral("已借信息"));
    SpeedButton12->SetShowHint(true);
  }
  AddPhoto();

  GroupBox2 = AddGroup(QStringLiteral("GroupBox2"), kind.group, 208, 58);
  Edit7 = AddEdit(GroupBox2, QStringLiteral("Edit7"), kind.Number() + QStringLiteral("【F3】"), 10,
                  24, 140, 96);
  ItemButton = SideButton(GroupBox2, kind.Say("SpeedButton9", "SpeedButton5", "SpeedButton5"),
                          QStyle::SP_FileDialogContentsView, 248, 24);
  if (!kind.AudioVisual()) {
    Edit9 = AddEdit(GroupBox2, QStringLiteral("Edit9"), kind.code, 290, 24, 140, 64);
    Edit8 = AddEdit(GroupBox2, QStringLiteral("Edit8"), kind.Title(), 506, 24, 200, 64);
  }

  // The item number light yellow, entries and limits blue, the count of current loans red.
  Edit7->SetColor(Bgr(0xC6FBFB));
  for (TEdit* e : {Edit7, Edit8, Edit9, Edit11, Edit5, Edit6, Edit12})
    if (e) MarkEntry(e, Qt::blue, true);
  MarkEntry(Edit10, Qt::red, true);
  for (TEdit* e : {Edit5, Edit6, Edit12, Edit10})
    if (e) e->SetReadOnly(true);

  ListView1 = new TListView(this);
  ListView1->SetName(QStringLiteral("ListView1"));
  ListView1->SetBounds(4, 270, 784, 164);
  AddColumns({{kind.Number(), 150},
              {kind.Title(), 250},
              {kind.Kind(), 150},
              {kind.Price(), 100},
              {QStringLiteral("出版社"), 200},
              {QStringLiteral("应还日期"), 100},
              {QStringLiteral("ID"), 1}});
  if (kind.item == DeskItem::Book) ListView1->AddColumn(QStringLiteral("密级"), 80);

  AddButtonRow(318, 440, 110,
               {{BitBtn1, 1, "借阅【F5】", SpeedButton6},
                {BitBtn2, 2, "删除【F6】", SpeedButton7},
                {BitBtn3, 3, "清空【F7】", SpeedButton10},
                {BitBtn4, 4, "关闭ESC", SpeedButton11}});
  FinishDesk();
  Edit7->OnKeyPress = RunOnEnter([this] { SpeedButton2Click(); });
  if (Edit8) Edit8->OnKeyPress = RunOnEnter([this] { SpeedButton3Click(); });
  if (Edit9) Edit9->OnKeyPress = RunOnEnter([this] { SpeedButton4Click(); });
  // Enter in the name list looks the reader up, except on the audio-visual desk.
  if (!kind.AudioVisual()) ComboBox1->OnKeyPress = RunOnEnter([this] { ComboBox1Click(); });
  ComboBox1->OnSelect = [this](TObject*) { ComboBox1Click(); };
  Wire(ItemButton, [this] { ItemButtonClick(); });
  Wire(SpeedButton12, [this] { SpeedButton12Click(); });
}

TLendDesk::~TLendDesk() = default;

bool TLendDesk::DeskKey(int key) {
  switch (key) {
    case VK_F2: Action1Execute(); return true;
    case VK_F3: Action2Execute(); return true;
    case VK_F5: BitBtn1Click(); return true;
    case VK_F6: BitBtn2Click(); return true;
    case VK_F7: BitBtn3Click(); return true;
    default: return false;
  }
}

void TLendDesk::Action1Execute() { Edit1->SetFocus(); }
void TLendDesk::Action2Execute() { Edit7->SetFocus(); }

void TLendDesk::FormShow() {
  Query q(&Library());
  q.SetSQL(QStringLiteral("select [读者姓名] from [读者资料] order by [读者姓名]"));
  q.Open();
  QStringList names;
  for (q.First(); !q.Eof(); q.Next()) names << q.Fields().front()->AsString();
  ComboBox1->SetItems(names);
  BitBtn3Click();
}

void TLendDesk::BitBtn3Click() {
  ListView1->Clear();
  ClearDesk({Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit12});
}

void TLendDesk::BitBtn4Click() { Close(); }

void TLendDesk::BitBtn2Click() {
  const int index = ListView1->ItemIndex();
  if (index >= 0) ListView1->DeleteItem(index);
}

void TLendDesk::SpeedButton1Click() {
  const std::optional<ReaderInfo> reader = ShowReader(true);
  if (!reader) return;
  const QString number = Edit1->Text().trimmed();
  Edit10->SetText(QString::number(LoanCount(number, Kind().item == DeskItem::Book)));
  if (Kind().TypeLimits()) {
    Query q(&Library());
    OpenReaderType(q, reader->type);
    if (q.IsEmpty() || FieldText(q, "无限制") == QStringLiteral("是")) {
      for (TEdit* e : {Edit5, Edit6, Edit12}) e->SetText(kNoLimit);
    } else {
      Edit5->SetText(FieldText(q, Kind().limitCount));
      Edit6->SetText(FieldText(q, Kind().limitDays));
      Edit12->SetText(FieldText(q, Kind().renewals));
    }
  } else {
    // Every reader may hold this many items, each for this many days.
    Edit5->SetText(kNoLimit);
    Edit6->SetText(kNoLimit);
  }
  AcceptedReader = number;
  Edit7->SetFocus();
}

void TLendDesk::ComboBox1Click() {
  const QString number = ReaderByName(ComboBox1->Text());
  if (!number.isEmpty()) SetReaderFromNumber(number);
}

void TLendDesk::ItemButtonClick() {
  if (Kind().AudioVisual()) {
    SpeedButton2Click();
    return;
  }
  shell::lists::TNumberPicker* picker = nullptr;
  if (Kind().Periodical()) {
    picker = shell::lists::frmSelQikanLd;
    if (!picker)
      picker = Application::Instance().CreateForm<shell::lists::TfrmSelQikanLd>(&Library());
  } else {
    picker = shell::lists::frmSelBookLd;
    if (!picker)
      picker = Application::Instance().CreateForm<shell::lists::TfrmSelBookLd>(&Library());
  }
  PlaceBelow(picker, Edit7);
  picker->ShowModal();
  if (!picker->Confirmed) return;
  Edit7->SetText(picker->SelectedNumber);
  SpeedButton2Click();
}

void TLendDesk::SpeedButton12Click() {
  if (!ReaderGiven()) return;
  TfrmbookLendOk* popup = frmbookLendOk;
  if (!popup) {
    popup = Application::Instance().CreateForm<TfrmbookLendOk>();
    shell::SkinForm(popup);
  }
  popup->ReaderNumber = Edit1->Text();
  popup->DBGridGx1->SetVisible(!Kind().Periodical());
  popup->DBGridGx2->SetVisible(Kind().Periodical());
  popup->ShowModal();
}

void TLendDesk::SpeedButton2Click() { ItemLookUp(ItemRoad::Number); }
void TLendDesk::SpeedButton3Click() { ItemLookUp(ItemRoad::Title); }
void TLendDesk::SpeedButton4Click() { ItemLookUp(ItemRoad::Code); }

int TLendDesk::PendingCount(int id) const {
  int n = 0;
  for (int i = 0; i < ListView1->Count(); ++i)
    if (ListView1->Items(i)->SubItems().value(kId).toInt() == id) ++n;
  return n;
}

void TLendDesk::ItemLookUp(ItemRoad road) {
  const DeskKind& kind = Kind();
  const bool book = kind.item == DeskItem::Book;
  TEdit* field = road == ItemRoad::Number ? Edit7 : road == ItemRoad::Title ? Edit8 : Edit9;
  if (!ReaderGiven()) return;
  // A number typed without its look-up is looked up first, so the limits are that reader's.
  if (Edit1->Text().trimmed() != AcceptedReader) {
    SpeedButton1Click();
    if (AcceptedReader.isEmpty()) return;
    field->SetFocus();
  }
  if (IntOf(Edit10->Text()) + ListView1->Count() >= IntOf(Edit5->Text())) {
    Warn(QStringLiteral("借阅数量已经到达可借数量！"));
    TEdit* cleared = book ? field : Edit7;
    cleared->Clear();
    cleared->SetFocus();
    return;
  }
  const QString text = field->Text().trimmed();
  if (text.isEmpty()) {
    if (book) {
      (road == ItemRoad::Number ? Edit9 : Edit7)->SetFocus();
      return;
    }
    Warn(QStringLiteral("请输入") +
         (road == ItemRoad::Number  ? kind.Number()
          : road == ItemRoad::Title ? kind.Title()
                                    : QStringLiteral("ISSN")) +
         QStringLiteral("！"));
    field->SetFocus();
    return;
  }
  const QString column = road == ItemRoad::Number  ? kind.Number()
                         : road == ItemRoad::Title ? kind.Title()
                                                   : kind.code;
  ADOQuery2.Close();
  // Numbers match exactly; book titles and ISBNs match in part, the others exactly.
  if (road == ItemRoad::Number || !book) {
    ADOQuery2.SetSQL(
        QStringLiteral("select * from [%1] where [%2]=? order by [ID]").arg(kind.Items(), column));
    ADOQuery2.SetParams({text});
  } else {
    ADOQuery2.SetSQL(QStringLiteral("select * from [%1] where [%2] like ? order by [ID]")
                         .arg(kind.Items(), column));
    ADOQuery2.SetParams({QStringLiteral("%") + text + QStringLiteral("%")});
  }
  ADOQuery2.Open();
  if (ADOQuery2.IsEmpty()) {
    Warn(QStringLiteral("没有找到该") + (road == ItemRoad::Number ? kind.Number() : kind.word) +
         QStringLiteral("！"));
    field->SelectAll();
    field->SetFocus();
    return;
  }
  // Several books: the operator picks one; of the other kinds the first row.
  if (ADOQuery2.RecordCount() > 1 && book && !PickBook(ADOQuery2, Edit7)) return;
  if (road == ItemRoad::Number && book && RemindRelend() == 1) {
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
  if (!book) ADOQuery2.First();
  if (!Available(ADOQuery2, field)) return;
  AddPending(ADOQuery2);
  if (road == ItemRoad::Number && book) {
    field->Clear();
  } else {
    field->SelectAll();
  }
  field->SetFocus();
}

QString TLendDesk::Holder(int id) const {
  Query q(&Library());
  q.SetSQL(QStringLiteral("select [读者编号] from [读者预定] where [书籍索引]=?"));
  q.SetParams({id});
  q.Open();
  return q.IsEmpty() ? QString() : q.Fields().front()->AsString();
}

bool TLendDesk::Available(const Query& item, TEdit* field) {
  const DeskKind& kind = Kind();
  const int id = item.FieldByName(QStringLiteral("ID"))->AsInteger();
  if (OneToOneMode() == 1) {
    // One row is one copy: the same copy is never listed twice.
    if (PendingCount(id) > 0) {
      Warn(kind.Say("此书已经在借阅列表中！", "此期刊已经在借阅列表中！", "不在馆内！"));
      field->SelectAll();
      field->SetFocus();
      return false;
    }
    const QString status = FieldText(item, "在馆状态");
    if (status == QStringLiteral("在馆")) return true;
    if (kind.item != DeskItem::Book) {
      Warn(kind.self + QStringLiteral("不在馆内！"));
      Edit7->SelectAll();
      Edit7->SetFocus();
      return false;
    }
    if (status == QStringLiteral("已被预定")) {
      const QString holder = Holder(id);
      if (holder.isEmpty() || holder == AcceptedReader) return true;
      Warn(QStringLiteral("此书已经被") + holder + QStringLiteral("号读者预定！"));
      return false;
    }
    Warn(QStringLiteral("此书不在馆内或者不允许借出！"));
    field->SelectAll();
    field->SetFocus();
    return false;
  }
  // Count mode: copies left, less those already pending on this desk.
  const Field* left = item.FindField(kind.copiesLeft);
  if (!left || left->IsNull() || left->AsInteger() - PendingCount(id) < 1) {
    Warn(kind.self + kind.copiesLeft + QStringLiteral("不足！"));
    Edit7->SetFocus();
    return false;
  }
  return true;
}

void TLendDesk::AddPending(const Query& item) {
  const DeskKind& kind = Kind();
  const QString title = FieldText(item, kind.Title());
  const Field* volume = item.FindField(QStringLiteral("当前本数"));
  const QDate due = platform::clock::Today().addDays(IntOf(Edit6->Text()));
  QStringList cells{
      volume && !volume->IsNull() ? title + QStringLiteral(" ") + volume->AsString() : title,
      FieldText(item, "分类名称"), FieldMoneyText(item, kind.Price()), FieldText(item, "出版社名"),
      DayText(due), item.FieldByName(QStringLiteral("ID"))->AsString()};
  if (kind.item == DeskItem::Book) cells << FieldText(item, "密级");
  ListView1->AddItem(FieldText(item, kind.Number()), cells);
}

void TLendDesk::BitBtn1Click() {
  if (!ReaderGiven()) return;
  if (ListView1->Count() == 0) {
    Warn(QStringLiteral("请输入") + Kind().group + QStringLiteral("！"));
    Edit7->SetFocus();
    return;
  }
  // The list was checked for the reader last accepted; a changed or refused number lends nothing.
  if (SameReader()) Commit();
}

void TLendDesk::Commit() {
  const DeskKind& kind = Kind();
  const bool book = kind.item == DeskItem::Book;
  const bool perCopy = OneToOneMode() == 1;
  // All or nothing: on a refusal or an error the list stays on the desk. Each statement is a
  // round trip to a server that other desks wait on: the copies are taken in one statement when
  // all are still on the shelf (one each otherwise), the loans written in one.
  const Outcome lent = Transact([&](platform::db::Connection& db) -> QString {
    // The reader as he stands now: another desk may have deleted, cancelled or reported his card
    // lost since he was accepted. Counting the lend here holds his row until the commit; a
    // refusal rolls the count back with the rest.
    if (db.Execute(QStringLiteral("update [读者资料] set [借阅次数]=[借阅次数]+1 where [读者编号]=?"),
                   {AcceptedReader}) != 1)
      return QStringLiteral("没有找到该读者编号！");
    ReaderInfo reader;
    const QString readerRefusal = LoadReader(AcceptedReader, true, reader);
    if (!readerRefusal.isEmpty()) return readerRefusal;
    // The list may have been filled for another reader: the limits of the reader who borrows
    // hold, counted with the loans other desks made meanwhile.
    const int current = LoanCount(AcceptedReader, book);
    if (current + ListView1->Count() > IntOf(Edit5->Text())) {
      // As the look-up's limit refusal: the field is emptied for what may still go.
      Edit10->SetText(QString::number(current));
      Edit7->Clear();
      Edit7->SetFocus();
      return QStringLiteral("借阅数量已经到达可借数量！");
    }
    const QDate today = platform::clock::Today();
    const QDate latestDue = today.addDays(IntOf(Edit6->Text()));
    QVariantList loans;  // the new loans' values, row after row
    QStringList taken;   // their copies, as parameter marks and values
    QVariantList takenIds;
    // Every copy still on the shelf: all taken at once, or none, and then one by one below,
    // which names the copy that cannot go out.
    bool allTaken = false;
    if (perCopy && ListView1->Count() > 1) {
      QVariantList ids;
      for (int i = 0; i < ListView1->Count(); ++i) ids << ListView1->Items(i)->SubItems().value(kId).toInt();
      const QString in = QStringList(ids.size(), QStringLiteral("?")).join(u',');
      allTaken = db.Execute(QStringLiteral("update [%1] set [在馆状态]='借出',[借出次数]=[借出次数]+1 where [ID] in (%2) "
                                           "and [在馆状态]='在馆' and (select count(*) from [%1] where [ID] in (%2) and "
                                           "[在馆状态]='在馆')=%3")
                                .arg(kind.Items(), in)
                                .arg(ids.size()),
                            ids + ids) == ids.size();
    }
    for (int i = 0; i < ListView1->Count(); ++i) {
      TListItem* row = ListView1->Items(i);
      const QStringList sub = row->SubItems();
      const int id = sub.value(kId).toInt();
      // The copy is taken only if it is still lendable now: another desk may have lent it
      // since it was listed. Its lend counter goes up in the same statement.
      QString refusal;
      if (perCopy && !allTaken) {
        const QString take = QStringLiteral("update [%1] set [在馆状态]='借出',[借出次数]=[借出次数]+1 where [ID]=? and "
                                            "[在馆状态]=?")
                                 .arg(kind.Items());
        // A copy on the shelf is taken at once; the status is read only when it is not.
        bool lendable = db.Execute(take, {id, QStringLiteral("在馆")}) == 1;
        if (!lendable) {
          Query item(&db);
          item.SetSQL(QStringLiteral("select [在馆状态] from [%1] where [ID]=?").arg(kind.Items()));
          item.SetParams({id});
          item.Open();
          const QString status = item.IsEmpty() ? QString() : FieldText(item, "在馆状态");
          if (status == QStringLiteral("已被预定") && book) {
            const QString holder = Holder(id);
            lendable = holder.isEmpty() || holder == AcceptedReader;
            if (!lendable)
              refusal = QStringLiteral("此书已经被") + holder + QStringLiteral("号读者预定！");
            else
              lendable = db.Execute(take, {id, status}) == 1;
          }
          if (!lendable && refusal.isEmpty())
            refusal = kind.Say("此书不在馆内或者不允许借出！", "此期刊不在馆内！", "不在馆内！");
        }
      } else if (!perCopy && db.Execute(QStringLiteral("update [%1] set [%2]=[%2]-1,[借出次数]=[借出次数]+1 where [ID]=? and "
                                           "[%2]>=1")
                                .arg(kind.Items(), kind.copiesLeft),
                            {id}) != 1) {
        refusal = kind.self + kind.copiesLeft + QStringLiteral("不足！");
      }
      if (!refusal.isEmpty()) {
        ListView1->SetItemIndex(i);
        return row->Caption() + QStringLiteral("：") + refusal;
      }
      const QDate listedDue = QDate::fromString(sub.value(4), QStringLiteral("yyyy-MM-dd"));
      loans << AcceptedReader << id << today
            << (listedDue.isValid() && listedDue < latestDue ? listedDue : latestDue) << OperatorName();
      if (Edit12) loans << IntOf(Edit12->Text()) << 0;
      taken << QStringLiteral("?");
      takenIds << id;
    }
    QStringList columns{QStringLiteral("[读者索引]"), QStringLiteral("[%1]").arg(kind.Index()),
                        QStringLiteral("[借阅日期]"), QStringLiteral("[应还日期]"), QStringLiteral("[操作员]")};
    if (Edit12) columns << QStringLiteral("[允许续借]") << QStringLiteral("[已经续借]");
    const QString marks = QStringLiteral("(") + QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
    db.Execute(QStringLiteral("insert into [%1] (%2) values %3")
                   .arg(kind.Loans(), columns.join(u','), QStringList(taken.size(), marks).join(u',')),
               loans);
    if (book)
      db.Execute(QStringLiteral("delete from [读者预定] where [书籍索引] in (%1)").arg(taken.join(u',')), takenIds);
    return QString();
  }, kind.word + QStringLiteral("借阅成功！"), [](TListItem* row) { return row->SubItems().value(kId).toInt(); });
  // Saved, or perhaps saved: nothing stays on the desk for a second press.
  if (lent != Outcome::NotSaved) BitBtn3Click();
}

}  // namespace circulation::desks
