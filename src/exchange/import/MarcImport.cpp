#include "exchange/import/MarcImport.h"
#include "exchange/import/CommitFailure.h"
#include "exchange/import/SetAsideIndexes.h"
#include "exchange/import/ImportProgress.h"

#include <QFile>
#include <QSet>
#include <cstring>
#include <optional>

#include "catalogue/ClassTree.h"
#include "catalogue/Transaction.h"
#include "platform/db/BulkRow.h"
#include "platform/db/Connection.h"
#include "platform/db/Failure.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "shell/LibraryRules.h"
#include "shell/Login.h"
#include "shell/NewRecords.h"
#include "shell/PriceText.h"
#include "shell/helpers/Pinyin.h"

namespace exchange_import {

using namespace platform::ui;
using platform::db::BulkRow;
using platform::db::Query;

TfrmDrMarc* frmDrMarc = nullptr;
TfrmDrMarcQk* frmDrMarcQk = nullptr;

namespace {

const QString kMarcCaption = QStringLiteral("提示");
const QString kClassCode = QStringLiteral("中图分类");
const QString kClassName = QStringLiteral("分类名称");

void Tell(const QString& text, unsigned icon = MB_ICONEXCLAMATION) {
  MessageBox(text, kMarcCaption, icon);
}

// The progress window of one step, freed however the step ends.

QString ErrorText(const std::exception& e) {
  if (auto* db = dynamic_cast<const platform::db::DbError*>(&e)) return platform::db::FailureReason(*db);
  return QString::fromUtf8(e.what());
}

}  // namespace

TMarcImportForm::TMarcImportForm(platform::db::Connection* library, TMarcImportKind kind)
    : library_(library), kind_(std::move(kind)) {
  SetClientWidth(1000);
  SetClientHeight(600);
  SetPosition(poScreenCenter);
  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alTop);
  Panel1->SetHeight(96);
  auto button = [this](const char* name, const QString& caption, int left, int width) {
    auto* b = new TButton(Panel1, caption);
    b->SetName(QString::fromLatin1(name));
    b->SetBounds(left, 12, width, 30);
    return b;
  };
  Button1 = button("Button1", QStringLiteral("打开Marc数据"), 12, 120);
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button4 = button("Button4", QStringLiteral("预览Marc数据"), 142, 120);
  Button4->OnClick = [this](TObject*) { Button4Click(); };
  Button5 = button("Button5", QStringLiteral("导入Marc数据到数据库"), 272, 170);
  Button5->OnClick = [this](TObject*) { Button5Click(); };
  int left = 452;
  if (kind_.callNumbers) {
    Button3 = button("Button3", QStringLiteral("导入Marc数据到预编库"), left, 170);
    left += 180;
  }
  Button2 = button("Button2", QStringLiteral("关  闭"), left, 90);
  Button2->OnClick = [this](TObject*) { Button2Click(); };

  const bool books = kind_.callNumbers;
  CheckBox1 = new TCheckBox(Panel1, books ? QStringLiteral("导入书籍价格") : QStringLiteral("导入期刊价格"));
  CheckBox1->SetName(QStringLiteral("CheckBox1"));
  CheckBox1->SetBounds(12, 56, 120, 24);
  CheckBox1->SetChecked(true);
  if (books) {
    CheckBox2 = new TCheckBox(Panel1, QStringLiteral("自动获取种次号"));
    CheckBox2->SetName(QStringLiteral("CheckBox2"));
    CheckBox2->SetBounds(142, 56, 130, 24);
    CheckBox2->SetChecked(true);
  }
  CheckBox3 = new TCheckBox(Panel1, books ? QStringLiteral("书籍自动编号") : QStringLiteral("期刊自动编号"));
  CheckBox3->SetName(QStringLiteral("CheckBox3"));
  CheckBox3->SetBounds(books ? 282 : 142, 56, 120, 24);
  CheckBox3->SetChecked(true);

  auto label = [this](const char* name, const QString& caption, int left, int width) {
    auto* l = new TLabel(Panel1, caption);
    l->SetName(QString::fromLatin1(name));
    l->SetBounds(left, 60, width, 20);
    return l;
  };
  label("Label15", QStringLiteral("状态："), 430, 44);
  Label16 = label("Label16", QStringLiteral("未打开！"), 474, 80);
  label("Label5", QStringLiteral("总记录数："), 564, 74);
  Label6 = label("Label6", QStringLiteral("0"), 638, 70);
  label("Label8", QStringLiteral("预览记录数："), 718, 88);
  Label7 = label("Label7", QStringLiteral("0"), 806, 70);

  ListView1 = new TRowListView(this);
  ListView1->SetName(QStringLiteral("ListView1"));
  ListView1->SetAlign(alClient);
  ListView1->SetGridLines(true);
}

// The list asks preview_ for its rows and outlives it (a child goes with the window's base):
// it lets them go first.
TMarcImportForm::~TMarcImportForm() { ListView1->Clear(); }

void TMarcImportForm::FormShow() {
  Label6->SetCaption(QStringLiteral("0"));
  Label7->SetCaption(QStringLiteral("0"));
  Label16->SetCaption(QStringLiteral("未打开！"));
  ListView1->Clear();
  ListView1->ClearColumns();
  mapping_.clear();
  tags_.clear();
  preview_.Clear(0);
  try {
    Query q(library_);
    q.SetSQL("select * from [" + kind_.mappingTable + "] order by [序号]");
    q.Open();
    int index = 0;
    for (q.First(); !q.Eof(); q.Next(), ++index) {
      MarcMapping m;
      m.caption = q.FieldByName(kind_.captionColumn)->AsString();
      m.width = int(q.FieldByName(QStringLiteral("列宽"))->AsInteger());
      m.tag = q.FieldByName(QStringLiteral("marc字段"))->AsString().trimmed();
      m.code = q.FieldByName(QStringLiteral("标识"))->AsString().trimmed();
      m.target = q.FieldByName(QStringLiteral("导入数据库字段"))->AsString().trimmed();
      ListView1->AddColumn(m.caption, m.width);
      mapping_ << m;
      if (!m.tag.isEmpty()) tags_.insert(m.tag);
      q.Edit();
      q.FieldByName(QStringLiteral("导入标识"))->SetAsInteger(index);
      q.Post();
    }
  } catch (const std::exception& e) {
    Tell(QStringLiteral("读取Marc字段对照表失败：") + ErrorText(e));
  }
}

void TMarcImportForm::Button1Click() {
  const QString path = OpenFileDialog(QStringLiteral("打开"),
                                      QStringLiteral("MARC文件|*.iso;*.mrc;*.marc;*.dat|所有文件|*"));
  if (path.isEmpty()) {
    // A cancel keeps the file already open; with none, nothing is open.
    if (Label6->Caption() == QStringLiteral("0")) {
      Label6->SetCaption(QStringLiteral("0"));
      Label16->SetCaption(QStringLiteral("打开失败！"));
    }
    return;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Label6->SetCaption(QStringLiteral("0"));
    Label16->SetCaption(QStringLiteral("打开失败！"));
    Tell(QStringLiteral("无法读取文件：") + path);
    return;
  }
  records_.clear();  // views into the bytes read before
  fileBytes_.Read(file);
  LoadRecords();
  ListView1->Clear();
  preview_.Clear(0);
  skipped_.clear();
  Label7->SetCaption(QStringLiteral("0"));
  // The first readable record tells the file's format; a file without one is not opened.
  RecordReader reader;
  QString why;
  bool readable = false;
  for (const QByteArray& record : records_) {
    if (reader.Read(record, {}, &why)) {
      readable = true;
      break;
    }
    if (reader.Format() == exchange::marc::TMarcCategory::mcUSMarc) break;
  }
  if (!readable) {
    const bool usmarc = reader.Format() == exchange::marc::TMarcCategory::mcUSMarc;
    records_.clear();
    Label6->SetCaption(QStringLiteral("0"));
    Label16->SetCaption(QStringLiteral("打开失败！"));
    Tell(usmarc ? QStringLiteral("该文件是USMARC（MARC 21）格式的数据，导入对照表按CNMARC字段设置，"
                                 "不能导入！")
                : QStringLiteral("文件中没有可以识别的Marc记录，请检查文件是否为ISO 2709格式！") +
                      (why.isEmpty() ? QString() : QStringLiteral("\n") + why));
    return;
  }
  Label6->SetCaption(QString::number(records_.size()));
  Label16->SetCaption(QStringLiteral("打开成功"));
  Tell(QStringLiteral("Marc数据打开成功！请点击【预览Marc数据】按钮！"), MB_ICONINFORMATION);
}

void TMarcImportForm::LoadRecords() {
  // The records are views into the file's bytes, kept beside them: a million records are not
  // copied twice more.
  records_.clear();
  const QByteArray& file = fileBytes_.Bytes();
  qsizetype terminators = 0;  // found by memchr: counting byte by byte took as long as the cutting
  for (const char *p = file.constData(), *end = p + file.size();
       (p = static_cast<const char*>(std::memchr(p, 0x1D, size_t(end - p)))); ++p)
    ++terminators;
  std::optional<ProgressWindow> progress;
  records_ = RecordsOf(
      file,
      [&](int n) {
        if (!progress) progress.emplace(QStringLiteral("系统正在为MARC数据换行......"), int(terminators) + 1);
        progress->Step(QStringLiteral("系统正在为MARC数据换行... "), n);
      },
      true);
}

void TMarcImportForm::Button4Click() {
  if (Label6->Caption() == QStringLiteral("0")) {
    Tell(QStringLiteral("请先打开Marc数据！"));
    return;
  }
  ListView1->Clear();
  preview_.Clear(int(mapping_.size()));
  skipped_.clear();
  damaged_.clear();
  unpriced_.clear();
  morePrices_.clear();
  firstPrices_.clear();
  {
    ProgressWindow progress(QStringLiteral("系统正在进行数据分析预览......"), int(records_.size()));
    RecordReader reader;
    const PreviewRows rows(mapping_);
    Pieces pieces;
    preview_.Reserve(records_.size());
    for (int i = 0; i < records_.size(); ++i) {
      progress.Step(QStringLiteral("系统正在进行数据分析预览... "), i + 1);
      QString why;
      if (!reader.ReadForPreview(records_[i], tags_, pieces, &why)) {  // left out, and named in the import's report
        skipped_ << QStringLiteral("第%1条：%2").arg(i + 1).arg(why);
        continue;
      }
      rows.Append(pieces, preview_);
      if (const int price = TargetColumn(kind_.priceTarget); price >= 0) {
        firstPrices_.push_back(rows.FirstValueBytes(price));
        const QString text = preview_.Cell(preview_.size() - 1, price);
        const shell::PriceReading read = PriceOf(preview_.size() - 1, price);
        if (!read.Blank() && !read.price) unpriced_ << RecordName(i + 1) + QStringLiteral("：") + text;
        else if (read.more) morePrices_ << RecordName(i + 1) + QStringLiteral("：") + text;
      }
      QStringList hurt;  // damaged fields the import takes
      for (const QString& tag : reader.DamagedTags())
        if (tags_.contains(tag) && !hurt.contains(tag)) hurt << tag;
      if (!hurt.isEmpty()) {
        damaged_ << RecordName(i + 1) + QStringLiteral("：%1字段").arg(hurt.join(QStringLiteral("、")));
      }
    }
  }
  // The list asks for the rows it shows: an item per row cost more than reading the records.
  ListView1->SetRows(int(preview_.size()), [this](int row, int column) {
    return preview_.Cell(row, column);
  });
  Label7->SetCaption(QString::number(preview_.size()));
  if (preview_.isEmpty())
    Tell(QStringLiteral("没有可以识别的Marc记录，请检查文件是否为ISO 2709格式！"));
}

void TMarcImportForm::Button5Click() {
  ImportInto(kind_.targetTable, true, QStringLiteral("是否确定导入Marc数据到数据库？"),
             QStringLiteral("系统正在将Marc数据导入数据库......"));
}

void TMarcImportForm::Button2Click() { Close(); }

int TMarcImportForm::TargetColumn(const QString& target) const {
  for (int i = 0; i < mapping_.size(); ++i)
    if (mapping_[i].target == target) return i;
  return -1;
}

TMarcImportForm::MappedFields TMarcImportForm::ResolveFields(const Query& target, BulkRow& row,
                                                             bool newRecords) const {
  MappedFields fields;
  fields.cells.assign(mapping_.size(), -1);
  fields.trimmed.assign(mapping_.size(), false);
  const QStringList trimmed = newRecords ? shell::NumberAndNameColumns(kind_.records) : QStringList();
  for (int i = 0; i < mapping_.size(); ++i) {
    const QString& name = mapping_[i].target;
    if (name.isEmpty() || name == kind_.priceTarget || name == kind_.numberTarget) continue;
    fields.cells[i] = row.Column(name);
    fields.trimmed[i] = trimmed.contains(name);
  }
  fields.price = row.Column(kind_.priceTarget);
  // Pinyin search finds imported records as it finds typed ones.
  if (TargetColumn(QStringLiteral("拼音")) < 0 && target.FindField(QStringLiteral("拼音")))
    fields.pinyin = row.Column(QStringLiteral("拼音"));
  fields.titleCell = TargetColumn(TitleTarget());
  // The lists and desks show a class by its name: named from the catalogue as the book form does.
  if (ClassNameFilled(target)) {
    fields.className = row.Column(kClassName);
    fields.classCell = TargetColumn(kClassCode);
  }
  return fields;
}

QString TMarcImportForm::TitleTarget() const { return kind_.targetTable.left(2) + QStringLiteral("名称"); }

QString TMarcImportForm::RecordName(int place) const {
  const int title = TargetColumn(TitleTarget());
  return QStringLiteral("第%1条《%2》").arg(place).arg(title < 0 ? QString() : preview_.Cell(preview_.size() - 1, title));
}

QString TMarcImportForm::CodeTarget() const {
  return kind_.callNumbers ? QStringLiteral("标准ISBN") : QStringLiteral("标准ISSN");
}

std::pair<int, QString> TMarcImportForm::AlreadyThere(const QString& table) const {
  const int titleCell = TargetColumn(TitleTarget());
  const int codeCell = TargetColumn(CodeTarget());
  if (titleCell < 0) return {0, QString()};
  Query q(library_);
  q.SetSQL(QStringLiteral("select [%1],%2 from [%3]")
               .arg(TitleTarget(), codeCell >= 0 ? "[" + CodeTarget() + "]" : QStringLiteral("''"), table));
  q.Open();
  QSet<QString> held;
  // Titles compared without their blanks: a new record's is stored so.
  for (q.First(); !q.Eof(); q.Next())
    held.insert(q.Fields()[0]->AsString().trimmed() + u'\x1f' + q.Fields()[1]->AsString());
  if (held.isEmpty()) return {0, QString()};  // an empty table: no key of a row need be made
  int count = 0;
  QString first;
  // Two cells a row are read: a whole row's strings would cost more than the check.
  QString key;
  for (qsizetype row = 0; row < preview_.size(); ++row) {
    if (preview_.Bytes(row, titleCell).isEmpty()) continue;
    const QString title = preview_.Cell(row, titleCell).trimmed();
    key.clear();
    key.append(title).append(u'\x1f');
    if (codeCell >= 0) key.append(preview_.Cell(row, codeCell));
    if (!held.contains(key)) continue;
    if (count++ == 0) first = title;
  }
  return {count, first};
}

QString TMarcImportForm::ImportColumns(const Query& target, bool catalogueRows, bool species) const {
  QStringList wanted;
  for (const MarcMapping& m : mapping_)
    if (!m.target.isEmpty()) wanted << m.target;
  wanted << kind_.priceTarget;
  if (target.FindField(QStringLiteral("拼音"))) wanted << QStringLiteral("拼音");
  if (ClassNameFilled(target)) wanted << kClassName;
  if (catalogueRows) {
    wanted << kind_.numberTarget;
    for (const shell::RecordDefault& d : shell::NewRecordDefaults(kind_.records)) wanted << d.column;
    if (kind_.callNumbers) wanted << QStringLiteral("种次号") << QStringLiteral("索书号");
  }
  if (species) {
    wanted << QStringLiteral("中图分类");
    for (const QString& name : shell::KindFields.split(u',')) wanted << name.trimmed();
  }
  QStringList columns;
  if (!target.Fields().empty()) columns << "[" + target.Fields().front()->FieldName() + "]";  // the key
  for (const QString& name : std::as_const(wanted)) {
    const platform::db::Field* f = target.FindField(name);
    if (!f) return {};
    const QString column = "[" + f->FieldName() + "]";
    if (!columns.contains(column)) columns << column;
  }
  return columns.join(u',');
}

QString TMarcImportForm::Cell(qsizetype record, int column) const {
  return column >= 0 && column < preview_.Columns() ? preview_.Cell(record, column) : QString();
}

void TMarcImportForm::FillRow(BulkRow& row, const MappedFields& fields, qsizetype record, const QString& classCode) {
  auto cell = [&](int column) { return Cell(record, column); };
  // The cells' bytes go to the database as the preview holds them.
  for (int i = 0; i < mapping_.size(); ++i) {
    if (fields.cells[i] < 0) continue;
    try {
      // A new record's title as its form stores it (shell::TrimNumbersAndNames).
      if (fields.trimmed[i]) row.SetText(fields.cells[i], cell(i).trimmed());
      else if (const QByteArrayView bytes = preview_.Bytes(record, i); !bytes.isNull()) row.SetUtf8(fields.cells[i], bytes);
      else row.SetText(fields.cells[i], QString());
    } catch (const platform::db::ValueTooLong&) {
      throw;
    } catch (const platform::db::DbError& e) {
      // A text that is no value of its column ("abc" for a number) is named with its column.
      throw platform::db::DbError(QStringLiteral("【%1】：").arg(mapping_[i].target) + e.Message(), e.EngineSaid());
    }
  }
  // No price in the record gives 0; a price text that cannot be read is left empty (and named),
  // never stored as a price of 0 the record did not give.
  QVariant price = QVariant::fromValue(platform::db::Money());
  const int priceColumn = TargetColumn(kind_.priceTarget);
  if (CheckBox1->Checked() && priceColumn >= 0) {
    const shell::PriceReading read = PriceOf(record, priceColumn);
    if (read.price) price = QVariant::fromValue(*read.price);
    else if (!read.Blank()) price = QVariant();
  }
  row.SetValue(fields.price, price);
  if (fields.pinyin >= 0 && fields.titleCell >= 0)
    row.SetText(fields.pinyin, shell::helpers::PinyinInitials(cell(fields.titleCell).trimmed()));
  if (fields.className >= 0)
    if (const std::optional<QString>& name = ClassNameOf(classCode); name)
      row.SetText(fields.className, *name);
}

// A record's prices are gathered into one cell joined by ",", which a "," inside a price
// ("CNY1,280.00") does not tell apart: the first value alone is read, so 35 and 120 are never
// 35,120; the digits of the others are named as those after a first number are.
shell::PriceReading TMarcImportForm::PriceOf(qsizetype record, int column) const {
  const QByteArrayView cell = preview_.Bytes(record, column);
  const qsizetype first = std::min(firstPrices_[size_t(record)], cell.size());
  shell::PriceReading read = shell::ReadPriceText(QString::fromUtf8(cell.first(first)), kind_.priceTarget);
  // An empty first value gives way to the rest, as the cell shows them.
  if (read.Blank() && first < cell.size())
    return shell::ReadPriceText(QString::fromUtf8(cell.sliced(first + 1)), kind_.priceTarget);
  for (const char c : cell.sliced(first)) read.more = read.more || (c >= '0' && c <= '9');
  return read;
}

bool TMarcImportForm::ClassNameFilled(const Query& target) const {
  return TargetColumn(kClassName) < 0 && TargetColumn(kClassCode) >= 0 && target.FindField(kClassName);
}

const std::optional<QString>& TMarcImportForm::ClassNameOf(const QString& code) {
  // Records of a file come class by class: the last code asked is usually asked again.
  if (lastClass_ != classNames_.end() && lastClass_.key() == code) return *lastClass_;
  auto it = classNames_.find(code);
  if (it == classNames_.end())
    it = classNames_.insert(code, code.isEmpty() ? std::nullopt : shell::ClassName(*library_, code));
  lastClass_ = it;
  return *it;
}

void TMarcImportForm::ImportInto(const QString& table, bool catalogueRows, const QString& question,
                                 const QString& firstText) {
  if (preview_.isEmpty()) {
    Tell(QStringLiteral("请先预览Marc数据！"));
    return;
  }
  if (MessageBox(question, kMarcCaption, MB_YESNO | MB_ICONEXCLAMATION) != idYes) return;
  if (const auto [count, first] = AlreadyThere(table);
      count > 0 && MessageBox(QStringLiteral("数据库中已经有%1条相同的记录（如《%2》），此文件可能已经导入过。是否仍然导入？")
                                  .arg(count)
                                  .arg(first),
                              kMarcCaption, MB_YESNO | MB_ICONEXCLAMATION) != idYes)
    return;
  const bool autoNumbers = CheckBox3->Checked();
  const int numberColumn = TargetColumn(kind_.numberTarget);
  if (catalogueRows && !autoNumbers && numberColumn < 0) {
    Tell(kind_.callNumbers
             ? QStringLiteral("系统没有检测到【书籍编号】字段，请选择 书籍自动编号！")
             : QStringLiteral("系统没有检测到【期刊编号】字段，请选择 期刊自动编号！"));
    return;
  }
  const int classColumn = kind_.callNumbers ? TargetColumn(QStringLiteral("中图分类")) : -1;
  const int speciesColumn = kind_.callNumbers ? TargetColumn(QStringLiteral("种次号")) : -1;
  const bool speciesNumbers = CheckBox2 && CheckBox2->Checked();
  catalogue::Numbering numbering(library_, kind_.numbers);
  classNames_.clear();  // the class tree may have changed since the last import
  lastClass_ = classNames_.end();

  int rowNumber = 0;
  QString failure;
  QString storage;  // a full disk or a database that may not be written: no record's fault
  QString unsaved;  // the commit failed: every record was in, none is to blame
  bool committing = false;
  {
    ProgressWindow progress(firstText, int(preview_.size()));
    try {
      // One transaction: a failed row takes the whole import back, so nothing is half there
      // and the number counter stays where it was.
      catalogue::RunInTransaction(*library_, [&] {
        Query target(library_);
        target.SetSQL("select * from [" + table + "] where [" + kind_.numberTarget + "]='0'");
        target.Open();
        // Numbers and species numbers are worked out once for the whole import: taking them per
        // record read the settings and counted the class's kinds anew for every book.
        QStringList taken;
        if (catalogueRows && autoNumbers) taken = numbering.takeNums(int(preview_.size()));
        // Numbers carried by the records themselves must be free: an accession number is stored once.
        QSet<QString> held;
        if (catalogueRows && !autoNumbers)
          held = shell::StoredAccessionNumbers(
              *library_, kind_.callNumbers ? shell::ItemKind::Book : shell::ItemKind::Periodical);
        std::optional<catalogue::SpeciesCounter> species;
        if (catalogueRows && kind_.callNumbers && speciesNumbers && classColumn >= 0) {
          platform::db::SavepointScope savepoint(*library_);
          try {
            species.emplace(*library_, shell::KindFields);
            QSet<QString> codes;
            for (qsizetype row = 0; row < preview_.size(); ++row)
              codes.insert(preview_.Cell(row, classColumn));
            species->Load(codes.values());
            savepoint.Release();
          } catch (const std::exception&) {
            species.reset();  // no species numbers then; the rows go in without them
          }
        }
        // Every posted row is read back from the database: only the columns the import needs.
        if (const QString columns = ImportColumns(target, catalogueRows, species.has_value()); !columns.isEmpty()) {
          target.Close();
          target.SetSQL("select " + columns + " from [" + table + "] where [" + kind_.numberTarget + "]='0'");
          target.Open();
        }
        // The posted rows are not kept: a species counts each row before it is posted. They go in
        // by batches; a refused one is told by the record it came from.
        target.SetBulkAppend(true);
        SetAsideIndexes indexes(*library_, table, preview_.size());
        // Rows go straight into the query's batches: no record of the data set, no field events.
        BulkRow row(target);
        // Looked up at the first row, so a missing column fails as that row's fault.
        std::optional<MappedFields> fields;
        int number = -1, speciesField = -1, callNumber = -1;
        std::vector<int> defaults;  // places of a new record's default columns
        std::vector<QVariant> defaultValues;
        int speciesClass = -1;
        std::vector<int> speciesKinds;  // places of the kind columns, -1 for one the result lacks
        std::vector<std::optional<QString>> kindValues;
        const int classCodeCell = TargetColumn(kClassCode);
        for (qsizetype record = 0; record < preview_.size(); ++record) {
          ++rowNumber;
          progress.Step(QStringLiteral("系统正在将Marc数据导入数据库... "), rowNumber);
          target.SetAppendTag(rowNumber);
          auto cell = [&](int column) { return Cell(record, column); };
          // Read once a record: the species, the call number and the class name all take it.
          const QString classCode = Cell(record, classCodeCell);
          if (!catalogueRows) {
            if (!fields) fields = ResolveFields(target, row, false);
            FillRow(row, *fields, record, classCode);
            row.Post();
            continue;
          }
          QStringList numbers;
          if (autoNumbers) {
            // Taken in the import's transaction: another workstation waits for it to end.
            numbers << taken[rowNumber - 1];
          } else {
            const QStringList parts = cell(numberColumn).split(u',');
            for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
              const QString number = it->trimmed();
              if (number.isEmpty())
                throw platform::db::DbError(QStringLiteral("记录中的编号为空"));
              if (held.contains(number))
                throw platform::db::DbError(kind_.numberTarget + QStringLiteral("【") + number +
                                            QStringLiteral("】已经存在"));
              held.insert(number);
              numbers << number;
            }
          }
          // Every copy of a record is the same title: one species number for all of them.
          const QString speciesNumber = species ? species->Next(classCode) : QString();
          for (const QString& copyNumber : numbers) {
            if (number < 0) {
              for (const shell::RecordDefault& d : shell::NewRecordDefaults(kind_.records))
                defaults.push_back(row.Column(d.column));
              number = row.Column(kind_.numberTarget);
              fields = ResolveFields(target, row, true);
            }
            row.SetText(number, copyNumber);
            FillRow(row, *fields, record, classCode);
            // What the mapping left empty is what a new record of the form holds.
            defaultValues.clear();
            for (int column : defaults) defaultValues.push_back(row.Value(column));
            shell::CompleteDefaults(kind_.records, defaultValues);
            if (const QString refusal = shell::CopiesRefusal(kind_.records, defaultValues); !refusal.isEmpty())
              throw platform::db::DbError(refusal);
            for (size_t i = 0; i < defaults.size(); ++i)
              if (shell::EmptyValue(row.Value(defaults[i]))) row.SetValue(defaults[i], defaultValues[i]);
            if (species) {
              if (speciesField < 0) {
                speciesField = row.Column(QStringLiteral("种次号"));
                callNumber = row.Column(QStringLiteral("索书号"));
                // Counted on the values as they are written: the database stores them so (no
                // column of these has a default).
                if (target.FindField(kClassCode)) speciesClass = row.Column(kClassCode);
                for (const QString& name : species->KindColumns())
                  speciesKinds.push_back(target.FindField(name) ? row.Column(name) : -1);
                kindValues.resize(speciesKinds.size());
              }
              row.SetText(speciesField, speciesNumber);
              row.SetText(callNumber, classCode + u'/' + speciesNumber);
              for (size_t k = 0; k < speciesKinds.size(); ++k)
                kindValues[k] = speciesKinds[k] < 0 ? std::nullopt : row.Text(speciesKinds[k]);
              if (speciesClass >= 0) species->Add(row.Value(speciesClass), kindValues);
            } else if (kind_.callNumbers && !speciesNumbers && classColumn >= 0 && speciesColumn >= 0) {
              if (callNumber < 0) callNumber = row.Column(QStringLiteral("索书号"));
              row.SetText(callNumber, classCode + u'/' + cell(speciesColumn));
            }
            row.Post();
          }
        }
        target.FlushAppends();
        indexes.Restore();
        committing = true;
      });
    } catch (const platform::db::AppendRefused& e) {
      rowNumber = int(e.Tag());
      failure = platform::db::FailureReason(e);
      storage = platform::db::StorageProblemText(e, library_->Settings());
    } catch (const platform::db::ValueTooLong& e) {
      failure = QStringLiteral("【%1】的内容超过%2个字符").arg(e.Column()).arg(e.Size());
    } catch (const platform::db::DbError& e) {
      failure = platform::db::FailureReason(e);
      storage = platform::db::StorageProblemText(e, library_->Settings());
      // A connection lost on the way is no fault of the record being read, as one lost at the commit.
      if (committing || platform::db::IsConnectionLost(e))
        unsaved = CommitFailureText(QStringLiteral("Marc数据导入失败，本次没有导入任何数据！"), e, library_->Settings());
    } catch (const std::exception& e) {
      failure = ErrorText(e);
    }
  }
  if (!unsaved.isEmpty()) {
    Tell(unsaved);
    return;
  }
  if (!failure.isEmpty()) {
    Tell(storage.isEmpty() ? QStringLiteral("第%1条记录导入失败，本次没有导入任何数据！\n%2").arg(rowNumber).arg(failure)
                           : QStringLiteral("Marc数据导入失败，本次没有导入任何数据！\n") + storage);
    return;
  }
  const QString counts = QStringLiteral("读取记录%1条，导入%2条").arg(records_.size()).arg(preview_.size());
  constexpr int kNamed = 10;
  const auto named = [](const QStringList& all) {
    QStringList some = all.mid(0, kNamed);
    if (all.size() > kNamed) some << QStringLiteral("……");
    return some.join(u'\n');
  };
  // Records kept with a damaged field are named where the librarian finds them: by their place
  // in the file and their title, the damaged values showing � in the catalogue.
  QString marked =
      damaged_.isEmpty()
          ? QString()
          : QStringLiteral("\n其中%1条记录的字段中有无法识别的字节，已导入，无法识别处用�标出，请在书目中修改：\n")
                    .arg(damaged_.size()) +
                named(damaged_);
  const QString unpriced =
      unpriced_.isEmpty() || !CheckBox1->Checked()
          ? QString()
          : QStringLiteral("\n其中%1条记录的价格中没有数字，或小于0、超出范围、小数位数过多、含有无法识别的字节，无法转换，价格留空，请在书目中补填：\n")
                    .arg(unpriced_.size()) +
                named(unpriced_);
  marked += unpriced;
  if (!morePrices_.isEmpty() && CheckBox1->Checked())
    marked += QStringLiteral("\n其中%1条记录的价格中第一个数之后还有数字，只导入了第一个数，请在书目中核对：\n")
                  .arg(morePrices_.size()) +
              named(morePrices_);
  if (skipped_.isEmpty()) {
    MessageBox(QStringLiteral("导入数据成功！\n") + counts + QStringLiteral("。") + marked, kMarcCaption,
               marked.isEmpty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION);
    return;
  }
  Tell(QStringLiteral("导入完成，但有%1条记录无法识别，没有导入！\n").arg(skipped_.size()) + counts +
       QStringLiteral("，跳过%1条：\n").arg(skipped_.size()) + named(skipped_) + marked);
}

TfrmDrMarc::TfrmDrMarc(platform::db::Connection* library)
    : TMarcImportForm(library, {QStringLiteral("marc"), QStringLiteral("图书字段"),
                                QStringLiteral("书籍资料"), QStringLiteral("书籍价格"),
                                QStringLiteral("书籍编号"), shell::NewRecordKind::Book,
                                catalogue::NumberKind::Book, true}) {
  frmDrMarc = this;
  SetName(QStringLiteral("frmDrMarc"));
  SetCaption(QStringLiteral("导入图书marc数据"));
  SetWindowState(wsMaximized);
  Button3->OnClick = [this](TObject*) { Button3Click(); };
}

TfrmDrMarc::~TfrmDrMarc() {
  if (frmDrMarc == this) frmDrMarc = nullptr;
}

void TfrmDrMarc::Button3Click() {
  ImportInto(QStringLiteral("书籍预编"), false, QStringLiteral("是否确定导入Marc数据到预编库？"),
             QStringLiteral("系统正在将Marc数据导入预编库......"));
}

TfrmDrMarcQk::TfrmDrMarcQk(platform::db::Connection* library)
    : TMarcImportForm(library, {QStringLiteral("marcqk"), QStringLiteral("期刊字段"),
                                QStringLiteral("期刊资料"), QStringLiteral("期刊价格"),
                                QStringLiteral("期刊编号"), shell::NewRecordKind::Periodical,
                                catalogue::NumberKind::Periodical, false}) {
  frmDrMarcQk = this;
  SetName(QStringLiteral("frmDrMarcQk"));
  SetCaption(QStringLiteral("导入期刊Marc数据"));
}

TfrmDrMarcQk::~TfrmDrMarcQk() {
  if (frmDrMarcQk == this) frmDrMarcQk = nullptr;
}

}  // namespace exchange_import
