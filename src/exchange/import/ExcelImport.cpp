#include "exchange/import/ExcelImport.h"
#include "exchange/import/CommitFailure.h"
#include "exchange/import/ImportProgress.h"

#include <QSet>
#include <optional>

#include "catalogue/Transaction.h"
#include "circulation/readers/Deposits.h"
#include "platform/base/ProgramDir.h"
#include "platform/db/BulkRow.h"
#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/db/Types.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "shell/LibraryRules.h"
#include "shell/MoneyAmount.h"
#include "shell/NewRecords.h"
#include "shell/PriceText.h"

namespace exchange_import {

using namespace platform::ui;

TfrmDr* frmDr = nullptr;

namespace {

const QString kExcelCaption = QStringLiteral("提示");
const QStringList kTables = {QStringLiteral("书籍资料"), QStringLiteral("期刊资料"),
                             QStringLiteral("读者资料"), QStringLiteral("书籍预编"),
                             QStringLiteral("期刊目录")};


// A heading as the sheet shows it: blanks around it and characters of no width are not seen
// there, and a heading broken over lines in its cell reads as one ("藏书\n总量").
QString ShownHeading(QString heading) {
  heading.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
  QString shown;
  for (const QString& line : heading.split(u'\n')) shown += line.trimmed();
  return shown;
}

bool SameName(const QString& heading, const QString& name) {
  return ShownHeading(heading).compare(name.trimmed(), Qt::CaseInsensitive) == 0;
}

int IndexOfName(const QStringList& names, const QString& name) {
  for (int i = 0; i < names.size(); ++i)
    if (SameName(names[i], name)) return i;
  return -1;
}

QString ColumnLetters(int column) {
  QString letters;
  for (int n = column; n > 0; n = (n - 1) / 26) letters.prepend(QChar(u'A' + (n - 1) % 26));
  return letters;
}

}  // namespace

TfrmDr::TfrmDr(platform::db::Connection* library) : qry2(library), library_(library) {
  frmDr = this;
  SetName(QStringLiteral("frmDr"));
  SetCaption(QStringLiteral("数据导入"));
  SetClientWidth(1000);
  SetClientHeight(600);
  SetPosition(poScreenCenter);
  SetWindowState(wsMaximized);

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(200);
  auto* fileLabel = new TLabel(Panel1, QStringLiteral("Excel文件："));
  fileLabel->SetBounds(12, 16, 76, 20);
  Edit1 = new TEdit(Panel1);
  Edit1->SetName(QStringLiteral("Edit1"));
  Edit1->SetBounds(90, 12, 420, 26);
  // A typed path is opened with Enter; until then nothing of another file is previewed or imported.
  Edit1->OnKeyPress = [this](TObject*, char16_t& key) {
    if (key != u'\r') return;
    key = 0;
    if (!Edit1->Text().trimmed().isEmpty()) OpenSheet(Edit1->Text().trimmed());
  };
  Edit1->OnChange = [this](TObject*) { FileNameChanged(); };
  Button1 = new TButton(Panel1, QStringLiteral("打开Excel文件"));
  Button1->SetName(QStringLiteral("Button1"));
  Button1->SetBounds(520, 10, 120, 30);
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  auto* tableLabel = new TLabel(Panel1, QStringLiteral("导入到数据表："));
  tableLabel->SetBounds(660, 16, 96, 20);
  ComboBox1 = new TComboBox(Panel1);
  ComboBox1->SetName(QStringLiteral("ComboBox1"));
  ComboBox1->SetBounds(758, 12, 140, 26);
  ComboBox1->SetStyle(csDropDownList);
  ComboBox1->SetItems(kTables);
  ComboBox1->OnSelect = [this](TObject*) { ComboBox1Click(); };

  auto* names1 = new TLabel(Panel1, QStringLiteral("打开的Excel文件列名"));
  names1->SetBounds(12, 50, 200, 20);
  Memo1 = new TMemo(Panel1);
  Memo1->SetName(QStringLiteral("Memo1"));
  Memo1->SetBounds(12, 72, 300, 118);
  Memo1->SetReadOnly(true);
  auto* names2 = new TLabel(Panel1, QStringLiteral("要导入的数据表字段名"));
  names2->SetBounds(324, 50, 200, 20);
  Memo2 = new TMemo(Panel1);
  Memo2->SetName(QStringLiteral("Memo2"));
  Memo2->SetBounds(324, 72, 300, 118);
  Memo2->SetReadOnly(true);

  auto bitBtn = [this](const char* name, const QString& caption, int top) {
    auto* b = new TBitBtn(Panel1, caption);
    b->SetName(QString::fromLatin1(name));
    b->SetBounds(650, top, 130, 30);
    return b;
  };
  BitBtn4 = bitBtn("BitBtn4", QStringLiteral("预览Excel数据"), 72);
  BitBtn4->OnClick = [this](TObject*) { BitBtn4Click(); };
  BitBtn1 = bitBtn("BitBtn1", QStringLiteral("导入到数据库"), 114);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = bitBtn("BitBtn2", QStringLiteral("关闭"), 156);
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };

  ListView1 = new TListView(this);
  ListView1->SetName(QStringLiteral("ListView1"));
  ListView1->SetAlign(alClient);
  ListView1->SetGridLines(true);
}

TfrmDr::~TfrmDr() {
  if (frmDr == this) frmDr = nullptr;
}

void TfrmDr::FormShow() {
  qry2.Close();
  Memo1->Clear();
  Memo2->Clear();
  Edit1->SetText(QString());
  ComboBox1->SetItemIndex(-1);
}

void TfrmDr::Button1Click() {
  Memo1->Clear();
  const QString path = OpenFileDialog(QStringLiteral("打开"), QStringLiteral("Excel|*.XLS|Excel|*.XLSX"),
                                      platform::ProgramPath(QStringLiteral("excel")));
  if (path.isEmpty()) return;
  OpenSheet(path);
}

void TfrmDr::OpenSheet(const QString& path) {
  Memo1->Clear();
  Edit1->SetText(path);
  names_.clear();
  opened_.clear();
  ListView1->Clear();
  ListView1->ClearColumns();
  QString error;
  if (!platform::office::ReadFirstSheet(path, sheet_, &error)) {
    MessageBox(QStringLiteral("无法读取Excel文件！\n") + error, kExcelCaption, MB_ICONEXCLAMATION);
    return;
  }
  QStringList lines;
  for (int c = 1; c <= sheet_.ColumnCount(); ++c) {
    const QString name = sheet_.Cell(1, c);
    ListView1->AddColumn(name, 100);
    names_ << name;
  }
  opened_ = path;
  Memo1->SetText(names_.join(u'\n'));
}

void TfrmDr::FileNameChanged() {
  if (opened_.isEmpty() || Edit1->Text().trimmed() == opened_) return;
  opened_.clear();
  names_.clear();
  sheet_.Clear();
  Memo1->Clear();
  ListView1->Clear();
  ListView1->ClearColumns();
}

void TfrmDr::ComboBox1Click() {
  const QString table = ComboBox1->Text();
  qry2.Close();
  Memo2->Clear();
  if (!kTables.contains(table)) return;  // only the listed tables reach the SQL text
  try {
    qry2.SetSQL("select * from [" + table + "] where 1=0");
    qry2.Open();
  } catch (const platform::db::DbError& e) {
    MessageBox(platform::db::FailureText(QStringLiteral("读取“%1”的字段失败").arg(table), e), kExcelCaption,
               MB_ICONEXCLAMATION);
    return;
  }
  QStringList fields;
  for (const auto* f : qry2.Fields()) fields << f->FieldName().trimmed();
  Memo2->SetText(fields.join(u'\n'));
}

void TfrmDr::BitBtn4Click() {
  if (names_.isEmpty()) {
    MessageBox(QStringLiteral("请先打开Excel文件！"), kExcelCaption, MB_ICONEXCLAMATION);
    Edit1->SetFocus();
    return;
  }
  ListView1->Clear();
  const std::vector<int> rows = BodyRows();
  ProgressWindow progress(QStringLiteral("系统正在预览Excel数据......"), int(rows.size()));
  ListView1->setUpdatesEnabled(false);
  int n = 0;
  for (int r : rows) {
    progress.Step(QStringLiteral("系统正在预览Excel数据... "), ++n);
    QStringList rest;
    for (int c = 2; c <= names_.size(); ++c) rest << sheet_.Cell(r, c).trimmed();
    ListView1->AddItem(sheet_.Cell(r, 1).trimmed(), rest);
  }
  ListView1->setUpdatesEnabled(true);
}

QString TfrmDr::PlaceText(const Place& place) const {
  if (place.row <= 0) return QStringLiteral("出错位置不明");
  QString text = QStringLiteral("出错位置：Excel表第%1行").arg(place.row);
  for (int column : {place.column, place.beside}) {
    if (column <= 0) continue;
    // A heading cell that cannot be read has no name to give: it is said to be the heading.
    QString name = names_.value(column - 1);
    if (name.isEmpty() && place.row == 1) name = QStringLiteral("列名");
    if (column == place.beside) text += QStringLiteral("、");
    text += QStringLiteral("第%1列（%2）").arg(ColumnLetters(column), name);
  }
  return text;
}

void TfrmDr::BitBtn1Click() {
  if (names_.isEmpty()) {
    MessageBox(QStringLiteral("请先打开Excel文件！"), kExcelCaption, MB_ICONEXCLAMATION);
    Edit1->SetFocus();
    return;
  }
  if (ComboBox1->Text().isEmpty()) {
    MessageDlg(QStringLiteral("请选择要导入的数据表！"), mtWarning, mbOK);
    ComboBox1->SetFocus();
    return;
  }
  if (!qry2.Active()) return;
  // A heading the file holds no value for (a formula without its result, an error value) names no
  // column: its data would be left out unsaid.
  for (int c = 1; c <= names_.size(); ++c)
    if (const QString why = sheet_.Problem(1, c); !why.isEmpty()) {
      MessageDlg(QStringLiteral("数据导入错误！本次没有导入任何数据。\n") + PlaceText({1, c}) + QStringLiteral("：") + why,
                 mtWarning, mbOK);
      return;
    }

  // Which sheet column feeds each table column; the ID column is never written. Two headings
  // that read the same leave no way to tell which column is meant.
  std::vector<std::pair<platform::db::Field*, int>> columns;
  for (auto* f : qry2.Fields()) {
    const QString name = f->FieldName().trimmed();
    if (name == QStringLiteral("ID")) continue;
    const int k = IndexOfName(names_, name);
    if (k < 0) continue;
    for (int other = k + 1; other < names_.size(); ++other)
      if (SameName(names_[other], name)) {
        MessageDlg(QStringLiteral("数据导入错误！本次没有导入任何数据。\n") + PlaceText({1, other + 1}) +
                       QStringLiteral("：与第%1列的列名相同，都是【%2】，无法确定导入哪一列。请删去或改名其中一列后再导入。")
                           .arg(ColumnLetters(k + 1), name),
                   mtWarning, mbOK);
        return;
      }
    columns.push_back({f, k + 1});
  }
  if (columns.empty()) {
    MessageDlg(QStringLiteral("Excel表中没有与【%1】相同的列名，没有导入任何数据！").arg(ComboBox1->Text()), mtWarning, mbOK);
    return;
  }
  // What the sheet must not bring: an accession number already stored (or twice in the sheet),
  // a reader type that does not exist. The column each is checked in, or -1.
  const QString table = ComboBox1->Text();
  const int numberColumn =
      table == QStringLiteral("书籍资料") ? IndexOfName(names_, QStringLiteral("书籍编号")) + 1
      : table == QStringLiteral("期刊资料") ? IndexOfName(names_, QStringLiteral("期刊编号")) + 1
                                            : 0;
  // Readers: each row needs a type the desks know, and a deposit brought in is a movement of the
  // ledger like one taken at the deposit dialog, under the same right.
  const bool readers = table == QStringLiteral("读者资料");
  const int typeColumn = readers ? IndexOfName(names_, QStringLiteral("读者类型")) + 1 : 0;
  const int depositColumn = readers ? IndexOfName(names_, QStringLiteral("押金金额")) + 1 : 0;
  const bool mayMoveDeposits = !readers || shell::OperatorMayMoveDeposits(*library_);
  const std::optional<shell::NewRecordKind> recordKind =
      readers                                 ? std::optional(shell::NewRecordKind::Reader)
      : table == QStringLiteral("书籍资料") ? std::optional(shell::NewRecordKind::Book)
      : table == QStringLiteral("期刊资料") ? std::optional(shell::NewRecordKind::Periodical)
                                            : std::nullopt;
  // The sheet column that brings a price (an item's or a pre-catalogued book's), or 0.
  const std::optional<shell::ItemKind> itemKind =
      recordKind == shell::NewRecordKind::Book         ? std::optional(shell::ItemKind::Book)
      : recordKind == shell::NewRecordKind::Periodical ? std::optional(shell::ItemKind::Periodical)
                                                        : std::nullopt;
  const QString priceName = itemKind                                ? shell::TablesOf(*itemKind).price
                            : table == QStringLiteral("书籍预编") ? QStringLiteral("书籍价格")
                                                                    : QString();
  const int priceColumn = priceName.isEmpty() ? 0 : IndexOfName(names_, priceName) + 1;
  QStringList morePrices;  // "第n行：price" for each price text with digits after its first number
  QString problem;
  bool failed = false;
  Place place;
  QString why;
  QString unsaved;  // the commit failed: every row was in, none is to blame
  bool committing = false;
  {
    const std::vector<int> rows = BodyRows();
    ProgressWindow progress(QStringLiteral("系统正在导入到数据库......"), int(rows.size()));
    try {
      // All rows or none: a bad row leaves the table as it was before the import.
      catalogue::RunInTransaction(*library_, [&] {
        QSet<QString> held;
        if (numberColumn > 0)
          held = shell::StoredAccessionNumbers(
              *library_, table == QStringLiteral("期刊资料") ? shell::ItemKind::Periodical : shell::ItemKind::Book);
        int n = 0;
        for (int r : rows) {
          progress.Step(QStringLiteral("系统正在导入到数据库... "), ++n);
          // A row with nothing for the table's columns is no record.
          bool blank = true;
          for (const auto& [field, column] : columns)
            blank = blank && sheet_.Cell(r, column).trimmed().isEmpty() && sheet_.Problem(r, column).isEmpty();
          if (blank) continue;
          // A cell the file holds no value for is never taken for an empty one.
          for (const auto& [field, column] : columns)
            if (const QString why = sheet_.Problem(r, column); !why.isEmpty()) {
              problem = PlaceText({r, column}) + QStringLiteral("：") + why;
              throw platform::db::DbError(problem);
            }
          if (numberColumn > 0) {
            const QString number = sheet_.Cell(r, numberColumn).trimmed();
            if (!number.isEmpty() && held.contains(number)) {
              problem = QStringLiteral("第%1行：%2【%3】已经存在！").arg(r).arg(names_[numberColumn - 1], number);
              throw platform::db::DbError(problem);
            }
            held.insert(number);
          }
          if (readers) {
            const QString type = typeColumn > 0 ? sheet_.Cell(r, typeColumn).trimmed() : QString();
            if (type.isEmpty())
              problem = QStringLiteral("第%1行：没有读者类型！请在Excel表中加上“读者类型”列，填写已有的读者类型。").arg(r);
            else if (!shell::ReaderTypeExists(*library_, type))
              problem = QStringLiteral("第%1行：读者类型【%2】不存在！").arg(r).arg(type);
            if (!problem.isEmpty()) throw platform::db::DbError(problem);
          }
          qry2.Append();
          place = {r, 0};
          try {
            for (const auto& [field, column] : columns) {
              place.column = column;
              if (column == priceColumn) continue;
              field->SetValue(field->OutsideValue(sheet_.Cell(r, column)));
            }
            // The price is read as a catalogue record's is: its first number, the rest named, under
            // the rule of the same amount typed into the form (a loss fine is filled from it).
            if (priceColumn > 0) {
              platform::db::Field* price = qry2.FieldByName(priceName);
              const QString text = sheet_.Cell(r, priceColumn);
              const shell::PriceReading read = shell::ReadPriceText(text, price->FieldName());
              if (!read.refusal.isEmpty()) {
                problem = PlaceText({r, priceColumn}) + QStringLiteral("：") + read.refusal;
                throw platform::db::DbError(problem);
              }
              if (read.price) price->SetAsMoney(*read.price);
              if (read.more) morePrices << QStringLiteral("第%1行：%2").arg(r).arg(text.trimmed());
            }
            place.column = 0;  // the row as a whole: a repeated number
            // A book, periodical or reader comes in as its form adds one: its number and name
            // without blanks around them, and what the sheet leaves empty takes the new
            // record's defaults, so an imported book can be lent.
            if (recordKind) shell::TrimNumbersAndNames(qry2, *recordKind);
            if (recordKind) shell::CompleteNewRecord(qry2, *recordKind);
            if (QString column, beside; recordKind)
              if (QString refusal = shell::CopiesRefusal(qry2, *recordKind, &column, &beside); !refusal.isEmpty()) {
                // The cells in the sheet's order; a count the sheet has no column for is not named.
                Place counts{r, IndexOfName(names_, column) + 1, beside.isEmpty() ? 0 : IndexOfName(names_, beside) + 1};
                if (counts.column <= 0 || (counts.beside > 0 && counts.beside < counts.column))
                  std::swap(counts.column, counts.beside);
                problem = PlaceText(counts) + QStringLiteral("：") + refusal;
                throw platform::db::DbError(problem);
              }
            qry2.Post();
          } catch (const platform::db::ValueTooLong& e) {
            qry2.Cancel();
            problem = PlaceText(place) + QStringLiteral("：内容超过了数据表【%1】列的长度（最多%2个字符），请缩短后再导入。")
                                             .arg(e.Column())
                                             .arg(e.Size());
            throw platform::db::DbError(problem);
          } catch (...) {
            qry2.Cancel();
            throw;
          }
          // The balance as stored decides: it is what the ledger row books.
          if (const QString refusal = readers ? BookImportedDeposit(qry2, mayMoveDeposits) : QString();
              !refusal.isEmpty()) {
            problem = PlaceText({r, depositColumn}) + QStringLiteral("：") + refusal;
            throw platform::db::DbError(problem);
          }
        }
        committing = true;
      });
    } catch (const platform::db::DbError& e) {
      failed = true;
      // A connection lost on the way is no fault of the row being read, as one lost at the commit.
      if (committing || platform::db::IsConnectionLost(e))
        unsaved = CommitFailureText(QStringLiteral("数据导入错误！本次没有导入任何数据。"), e, library_->Settings());
      // A full disk or a database that may not be written is no fault of the row being read.
      if (problem.isEmpty()) problem = platform::db::StorageProblemText(e, library_->Settings());
      why = platform::db::FailureText(PlaceText(place), e);
    } catch (const std::exception& e) {
      failed = true;
      why = PlaceText(place) + QStringLiteral("：") + QString::fromUtf8(e.what());
    }
  }
  if (!unsaved.isEmpty()) {
    MessageDlg(unsaved, mtWarning, mbOK);
    return;
  }
  if (failed) {
    MessageDlg(QStringLiteral("数据导入错误！本次没有导入任何数据。\n") + (problem.isEmpty() ? why : problem), mtWarning, mbOK);
    return;
  }
  if (!morePrices.isEmpty()) {
    const qsizetype kNamed = 10;
    MessageBox(QStringLiteral("导入数据成功！\n其中%1行的价格中第一个数之后还有数字，只导入了第一个数，请核对：\n").arg(morePrices.size()) +
                   morePrices.mid(0, kNamed).join(u'\n') + (morePrices.size() > kNamed ? QStringLiteral("\n……") : QString()),
               kExcelCaption, MB_ICONEXCLAMATION);
    return;
  }
  MessageBox(QStringLiteral("导入数据成功！"), kExcelCaption, MB_ICONINFORMATION);
}

void TfrmDr::BitBtn2Click() { Close(); }

QString TfrmDr::BookImportedDeposit(const platform::db::DataSet& reader, bool mayMoveDeposits) {
  const platform::db::Field* balance = reader.FieldByName(QStringLiteral("押金金额"));
  if (balance->IsNull() || balance->AsMoney() == platform::db::Money()) return {};
  if (!mayMoveDeposits) return shell::DepositRightRefusal();
  if (QString refusal = shell::MoneyAmountRefusal(balance->AsMoney(), QStringLiteral("押金金额")); !refusal.isEmpty()) return refusal;
  circulation::readers::DepositMovement movement;
  movement.readerNumber = reader.FieldByName(QStringLiteral("读者编号"))->AsString();
  movement.readerName = reader.FieldByName(QStringLiteral("读者姓名"))->AsString();
  movement.readerType = reader.FieldByName(QStringLiteral("读者类型"))->AsString();
  movement.amount = balance->AsMoney();
  movement.memo = QStringLiteral("导入押金");
  circulation::readers::RecordDepositMovement(*library_, movement);
  return {};
}

std::vector<int> TfrmDr::BodyRows() const {
  std::vector<int> rows = sheet_.DataRows();
  std::erase(rows, 1);  // the column names
  return rows;
}

}  // namespace exchange_import
