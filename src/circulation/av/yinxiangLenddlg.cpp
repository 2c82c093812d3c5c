#include "circulation/av/yinxiangLenddlg.h"

#include <QStyle>

#include "circulation/SelReader.h"
#include "platform/clock/Clock.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"

namespace circulation::av {

using namespace platform::ui;
using namespace circulation::desks;
using platform::db::Field;
using platform::db::Query;

TfrmYinXiangLend* frmYinXiangLend = nullptr;

namespace {

void Mark(TControl* control, const QColor& color, bool bold) {
  QFont font = control->Font();
  font.setBold(bold);
  control->SetFont(font);
  QPalette palette = control->Widget()->palette();
  palette.setColor(QPalette::Text, color);
  control->Widget()->setPalette(palette);
}

// Sub-item positions of a pending row (the caption is 编号).
enum { kTitle, kKind, kPrice, kPublisher, kDue, kId };

// Every reader may hold this many items, each for this many days.
const QString kNoLimit = QStringLiteral("1000");

}  // namespace

TfrmYinXiangLend::TfrmYinXiangLend() : ADOQuery1(&Library()) {
  SetName(QStringLiteral("frmYinXiangLend"));
  SetCaption(QStringLiteral("音像、资料、物品借阅"));
  // Unlike the book desks this one does not stay on top.
  SetFormStyle(fsNormal);
  SetClientWidth(792);
  SetClientHeight(504);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");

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
  Edit1 = AddReaderNumber(GroupBox1, QStringLiteral("SpeedButton8"), SpeedButton8);
  auto* nameLabel = new TLabel(GroupBox1, QStringLiteral("读者姓名"));
  nameLabel->SetBounds(272, 26, 60, 18);
  ComboBox1 = new TComboBox(GroupBox1);
  ComboBox1->SetName(QStringLiteral("ComboBox1"));
  ComboBox1->SetBounds(332, 22, 130, 24);
  AddReaderDetails(GroupBox1, Edit3, Edit4, Edit11, SpeedButton13);
  Edit5 = AddEdit(GroupBox1, QStringLiteral("Edit5"), QStringLiteral("可借数量"), 10, 90, 60, 60);
  Edit6 = AddEdit(GroupBox1, QStringLiteral("Edit6"), QStringLiteral("可借天数"), 140, 90, 60, 60);
  Edit10 = AddEdit(GroupBox1, QStringLiteral("Edit10"), QStringLiteral("已借数量"), 272, 90, 60, 60);
  Image1 = AddPhoto(GroupBox1, Panel2);

  GroupBox2 = AddGroup(QStringLiteral("GroupBox2"), QStringLiteral("音像资料物品信息"), 208, 58);
  Edit7 = AddEdit(GroupBox2, QStringLiteral("Edit7"), QStringLiteral("编号【F3】"), 10, 24, 160, 72);
  SpeedButton5 = SideButton(GroupBox2, QStringLiteral("SpeedButton5"),
                            QStyle::SP_FileDialogContentsView, 244, 24);

  Edit1->SetColor(Bgr(0xC6FBFB));
  Edit7->SetColor(Bgr(0xC6FBFB));
  Mark(Edit1, Qt::blue, false);
  for (TEdit* e : {Edit7, Edit11, Edit5, Edit6}) Mark(e, Qt::blue, true);
  Mark(Edit10, Qt::red, true);
  for (TEdit* e : {Edit3, Edit4, Edit5, Edit6, Edit10}) e->SetReadOnly(true);

  ListView1 = new TListView(this);
  ListView1->SetName(QStringLiteral("ListView1"));
  ListView1->SetBounds(4, 270, 784, 164);
  const struct {
    const char* caption;
    int width;
  } columns[] = {{"编号", 150}, {"名称", 250},     {"类型", 150}, {"价格", 100},
                 {"出版社", 200}, {"应还日期", 100}, {"ID", 1}};
  for (const auto& c : columns) ListView1->AddColumn(QString::fromUtf8(c.caption), c.width);

  BitBtn1 = AddBitBtn(QStringLiteral("BitBtn1"), QStringLiteral("借阅【F5】"), 318, 440, 110);
  BitBtn2 = AddBitBtn(QStringLiteral("BitBtn2"), QStringLiteral("删除【F6】"), 436, 440, 110);
  BitBtn3 = AddBitBtn(QStringLiteral("BitBtn3"), QStringLiteral("清空【F7】"), 554, 440, 110);
  BitBtn4 = AddBitBtn(QStringLiteral("BitBtn4"), QStringLiteral("关闭ESC"), 672, 440, 110);
  BitBtn4->SetCancel(true);
  BuildStatusLine(792, 504);

  Edit1->OnKeyPress = RunOnEnter([this] { SpeedButton1Click(); });
  Edit7->OnKeyPress = RunOnEnter([this] { SpeedButton2Click(); });
  Edit11->OnKeyPress = RunOnEnter([this] { Button1Click(); });
  // Enter in the name list does nothing here; choosing an entry looks the reader up.
  ComboBox1->OnSelect = [this](TObject*) { ComboBox1Click(); };
  SpeedButton5->OnClick = [this](TObject*) { SpeedButton2Click(); };
  SpeedButton8->OnClick = [this](TObject*) { SpeedButton8Click(); };
  SpeedButton13->OnClick = [this](TObject*) { SpeedButton13Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn1, SpeedButton6})
    b->OnClick = [this](TObject*) { BitBtn1Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn2, SpeedButton7})
    b->OnClick = [this](TObject*) { BitBtn2Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn3, SpeedButton10})
    b->OnClick = [this](TObject*) { BitBtn3Click(); };
  for (auto* b : std::initializer_list<TControl*>{BitBtn4, SpeedButton11})
    b->OnClick = [this](TObject*) { BitBtn4Click(); };
  frmYinXiangLend = this;
}

TfrmYinXiangLend::~TfrmYinXiangLend() {
  if (frmYinXiangLend == this) frmYinXiangLend = nullptr;
}

bool TfrmYinXiangLend::DeskKey(int key) {
  switch (key) {
    case VK_F2: Edit1->SetFocus(); return true;
    case VK_F3: Edit7->SetFocus(); return true;
    case VK_F5: BitBtn1Click(); return true;
    case VK_F6: BitBtn2Click(); return true;
    case VK_F7: BitBtn3Click(); return true;
    default: return false;
  }
}

void TfrmYinXiangLend::FormShow() {
  Query q(&Library());
  q.SetSQL(QStringLiteral("select [读者姓名] from [读者资料] order by [读者姓名]"));
  q.Open();
  QStringList names;
  for (q.First(); !q.Eof(); q.Next()) names << q.Fields().front()->AsString();
  ComboBox1->SetItems(names);
  BitBtn3Click();
}

void TfrmYinXiangLend::BitBtn3Click() {
  Image1->Clear();
  ShowOperatorAndClock();
  for (TEdit* e : {Edit1, Edit3, Edit4, Edit5, Edit6, Edit7, Edit10, Edit11}) e->Clear();
  ListView1->Clear();
  ComboBox1->SetText(QString());
  AcceptedReader.clear();
  Edit1->SetFocus();
}

void TfrmYinXiangLend::BitBtn4Click() { Close(); }

void TfrmYinXiangLend::BitBtn2Click() {
  const int index = ListView1->ItemIndex();
  if (index >= 0) ListView1->DeleteItem(index);
}

void TfrmYinXiangLend::ReaderRefused(const QString& message, bool selectText) {
  AcceptedReader.clear();
  Warn(message);
  if (selectText) Edit1->SelectAll();
  Edit1->SetFocus();
}

void TfrmYinXiangLend::SpeedButton1Click() {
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
  Edit5->SetText(kNoLimit);
  Edit6->SetText(kNoLimit);

  Query q(&Library());
  q.SetSQL(QStringLiteral("select count(*) from [音像借阅清单] where [读者索引]=?"));
  q.SetParams({number});
  q.Open();
  Edit10->SetText(QString::number(q.Fields().front()->AsInteger()));
  AcceptedReader = number;
  Edit7->SetFocus();
}

void TfrmYinXiangLend::SetReaderFromNumber(const QString& number) {
  Edit1->SetText(number);
  SpeedButton1Click();
}

void TfrmYinXiangLend::ComboBox1Click() {
  const QString number = ReaderByName(ComboBox1->Text());
  if (!number.isEmpty()) SetReaderFromNumber(number);
}

void TfrmYinXiangLend::SpeedButton8Click() { PickReader(Edit1); }

void TfrmYinXiangLend::Button1Click() { ReaderFromIdEdit(Edit11); }

void TfrmYinXiangLend::SpeedButton13Click() { ReaderFromIdCard(Edit11); }

int TfrmYinXiangLend::PendingCount(int id) const {
  int n = 0;
  for (int i = 0; i < ListView1->Count(); ++i)
    if (ListView1->Items(i)->SubItems().value(kId).toInt() == id) ++n;
  return n;
}

void TfrmYinXiangLend::SpeedButton2Click() {
  if (Edit1->Text().trimmed().isEmpty()) {
    Warn(QStringLiteral("请先输入读者编号！"));
    Edit1->SetFocus();
    return;
  }
  // A number typed without its look-up is looked up first, so the list is that reader's.
  if (Edit1->Text().trimmed() != AcceptedReader) {
    SpeedButton1Click();
    if (AcceptedReader.isEmpty()) return;
  }
  if (IntOf(Edit10->Text()) + ListView1->Count() >= IntOf(Edit5->Text())) {
    Warn(QStringLiteral("借阅数量已经到达可借数量！"));
    Edit7->Clear();
    Edit7->SetFocus();
    return;
  }
  const QString number = Edit7->Text().trimmed();
  if (number.isEmpty()) {
    Warn(QStringLiteral("请输入编号！"));
    Edit7->SetFocus();
    return;
  }
  ADOQuery1.Close();
  ADOQuery1.SetSQL(QStringLiteral("select * from [音像制品] where [编号]=? order by [ID]"));
  ADOQuery1.SetParams({number});
  ADOQuery1.Open();
  if (ADOQuery1.IsEmpty()) {
    Warn(QStringLiteral("没有找到该编号！"));
    Edit7->SelectAll();
    Edit7->SetFocus();
    return;
  }
  const int id = ADOQuery1.FieldByName(QStringLiteral("ID"))->AsInteger();
  if (OneToOneMode() == 1) {
    // One row is one copy: a copy already pending is not in the library for a second row.
    if (FieldText(ADOQuery1, "在馆状态") != QStringLiteral("在馆") || PendingCount(id) > 0) {
      Warn(QStringLiteral("不在馆内！"));
      Edit7->SelectAll();
      Edit7->SetFocus();
      return;
    }
  } else {
    const Field* left = ADOQuery1.FindField(QStringLiteral("剩余数量"));
    if (!left || left->IsNull() || left->AsInteger() - PendingCount(id) < 1) {
      Warn(QStringLiteral("剩余数量不足！"));
      Edit7->SetFocus();
      return;
    }
  }
  const QDate due = platform::clock::Today().addDays(IntOf(Edit6->Text()));
  ListView1->AddItem(FieldText(ADOQuery1, "编号"),
                     {FieldText(ADOQuery1, "名称"), FieldText(ADOQuery1, "分类名称"), FieldText(ADOQuery1, "价格"),
                      FieldText(ADOQuery1, "出版社名"),
                      platform::text::FormatDateTime(QStringLiteral("yyyy-mm-dd"), due),
                      QString::number(id)});
  Edit7->SelectAll();
  Edit7->SetFocus();
}

void TfrmYinXiangLend::BitBtn1Click() {
  if (Edit1->Text().trimmed().isEmpty()) {
    Warn(QStringLiteral("请先输入读者编号！"));
    Edit1->SetFocus();
    return;
  }
  if (ListView1->Count() == 0) {
    Warn(QStringLiteral("请输入音像资料物品信息！"));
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

void TfrmYinXiangLend::Commit() {
  platform::db::Connection& db = Library();
  const bool perCopy = OneToOneMode() == 1;
  db.BeginTrans();
  try {
    Query loans(&db);
    loans.SetSQL(QStringLiteral("select * from [音像借阅清单] where [序号]=0"));
    loans.Open();
    const QDateTime today(platform::clock::Today(), QTime(0, 0));
    for (int i = 0; i < ListView1->Count(); ++i) {
      TListItem* row = ListView1->Items(i);
      const QStringList sub = row->SubItems();
      const int id = sub.value(kId).toInt();
      // The item is taken only if it is still there now: another desk may have lent it since
      // it was listed.
      const bool taken =
          perCopy ? db.Execute(QStringLiteral("update [音像制品] set [在馆状态]='借出' where "
                                              "[ID]=? and [在馆状态]='在馆'"),
                               {id}) == 1
                  : db.Execute(QStringLiteral("update [音像制品] set [剩余数量]=[剩余数量]-1 "
                                              "where [ID]=? and [剩余数量]>=1"),
                               {id}) == 1;
      if (!taken) {
        db.RollbackTrans();
        ListView1->SetItemIndex(i);
        Warn(row->Caption() + QStringLiteral("：") +
             (perCopy ? QStringLiteral("不在馆内！") : QStringLiteral("剩余数量不足！")));
        return;
      }
      loans.Append();
      loans.FieldByName(QStringLiteral("读者索引"))->SetAsString(AcceptedReader);
      loans.FieldByName(QStringLiteral("音像索引"))->SetAsInteger(id);
      loans.FieldByName(QStringLiteral("借阅日期"))->SetAsDateTime(today);
      loans.FieldByName(QStringLiteral("应还日期"))
          ->SetAsDateTime(QDateTime(QDate::fromString(sub.value(kDue), QStringLiteral("yyyy-MM-dd")),
                                    QTime(0, 0)));
      loans.FieldByName(QStringLiteral("操作员"))->SetAsString(OperatorName());
      loans.Post();
      db.TryExecute(QStringLiteral("update [音像制品] set [借出次数]=[借出次数]+1 where [ID]=?"),
                    {id});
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
  Inform(QStringLiteral("借阅成功！"));
  BitBtn3Click();
}

}  // namespace circulation::av
