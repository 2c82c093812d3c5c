#pragma once
// The MARC file import windows: books (TfrmDrMarc) and periodicals (TfrmDrMarcQk), one design
// told apart by the tables and options of TMarcImportKind.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>
#include <vector>

#include "catalogue/Numbering.h"
#include "exchange/import/MarcRecords.h"
#include "shell/NewRecords.h"
#include "shell/PriceText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace platform::db {
class Connection;
class Field;
class Query;
class BulkRow;
}

namespace exchange_import {

struct TMarcImportKind {
  QString mappingTable;   // marc / marcqk
  QString captionColumn;  // 图书字段 / 期刊字段
  QString targetTable;    // 书籍资料 / 期刊资料
  QString priceTarget;    // 书籍价格 / 期刊价格
  QString numberTarget;   // 书籍编号 / 期刊编号
  shell::NewRecordKind records;  // the defaults of each new catalogue row
  catalogue::NumberKind numbers;
  bool callNumbers;  // species and call numbers (books only)
};

class TMarcImportForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TMarcImportForm(platform::db::Connection* library, TMarcImportKind kind);
  ~TMarcImportForm() override;

  platform::ui::TPanel* Panel1;
  platform::ui::TButton* Button1;  // 打开Marc数据
  platform::ui::TButton* Button4;  // 预览Marc数据
  platform::ui::TButton* Button5;  // 导入Marc数据到数据库
  platform::ui::TButton* Button3 = nullptr;  // 导入Marc数据到预编库 (books only)
  platform::ui::TButton* Button2;  // 关  闭
  platform::ui::TCheckBox* CheckBox1;  // price
  platform::ui::TCheckBox* CheckBox2 = nullptr;  // species numbers (books only)
  platform::ui::TCheckBox* CheckBox3;  // automatic numbers
  platform::ui::TLabel* Label16;  // status
  platform::ui::TLabel* Label6;   // total records
  platform::ui::TLabel* Label7;   // preview records
  platform::ui::TRowListView* ListView1;  // the preview rows, asked for as they are shown

  void FormShow() override;
  void Button1Click();
  void Button4Click();
  void Button5Click();
  void Button2Click();

  // The records of the last open, as read.
  const QList<QByteArray>& Records() const { return records_; }
  const QList<MarcMapping>& Mapping() const { return mapping_; }

 protected:
  // Appends the preview rows to `table`; the catalogue columns only for the main table.
  void ImportInto(const QString& table, bool catalogueRows, const QString& question,
                  const QString& firstText);
  platform::db::Connection& Db() const { return *library_; }

 private:
  // Cuts the bytes read into fileBytes_ into records_.
  void LoadRecords();
  // The target's columns the mapping fills, as places of the import's bulk row, looked up once
  // per import (-1: not filled).
  struct MappedFields {
    std::vector<int> cells;
    std::vector<bool> trimmed;  // a new record's number or title: written without blanks around it
    int price = -1;
    int pinyin = -1;  // filled from the title when the mapping leaves it
    int titleCell = -1;
    int className = -1;  // named from the class code when the mapping leaves it
    int classCell = -1;
  };
  // The title and code (ISBN/ISSN) columns of the target table.
  QString TitleTarget() const;
  QString CodeTarget() const;
  // How many previewed records the table already holds (same title and code), and the first
  // such title: a file imported a second time.
  std::pair<int, QString> AlreadyThere(const QString& table) const;
  // `newRecords`: the rows are new books or periodicals, whose numbers and titles go in trimmed.
  MappedFields ResolveFields(const platform::db::Query& target, platform::db::BulkRow& row, bool newRecords) const;
  // The columns of the open `target` an import writes or counts species by, as a select list;
  // empty when one is missing (the import then fails on it as before).
  QString ImportColumns(const platform::db::Query& target, bool catalogueRows, bool species) const;
  // The preview's cell of a record; null for a column out of its range.
  QString Cell(qsizetype record, int column) const;
  // The last preview row's record named for the closing message: its place in the file and title.
  QString RecordName(int place) const;
  // Fills one appended row from the preview's record, whose class code is given; throws on an
  // error of the data.
  void FillRow(platform::db::BulkRow& row, const MappedFields& fields, qsizetype record, const QString& classCode);
  // True when the import names each row's class: the mapping fills the class code, not its name.
  bool ClassNameFilled(const platform::db::Query& target) const;
  // The catalogue's name of a class code, looked up once per import.
  const std::optional<QString>& ClassNameOf(const QString& code);
  int TargetColumn(const QString& target) const;
  // The price of a preview row, read from its price `column`.
  shell::PriceReading PriceOf(qsizetype record, int column) const;

  platform::db::Connection* library_;
  TMarcImportKind kind_;
  FileBytes fileBytes_;         // the open file's bytes, which records_ are views into
  QList<QByteArray> records_;
  QList<MarcMapping> mapping_;
  QSet<QString> tags_;
  PreviewTable preview_;
  std::vector<qsizetype> firstPrices_;  // the bytes of each preview row's first price value
  QStringList skipped_;  // "第n条：why" for each record the preview left out
  QStringList damaged_;  // "第n条《title》：tags" for each record kept with undecodable bytes
  QStringList unpriced_;  // "第n条《title》：price" for each record whose price text gives no price
  QStringList morePrices_;  // the same for each record whose price text has digits after its first number
  QHash<QString, std::optional<QString>> classNames_;  // of the import running
  QHash<QString, std::optional<QString>>::iterator lastClass_ = classNames_.end();
};

class TfrmDrMarc : public TMarcImportForm {
  Q_OBJECT
 public:
  explicit TfrmDrMarc(platform::db::Connection* library);
  ~TfrmDrMarc() override;
  void Button3Click();
};

class TfrmDrMarcQk : public TMarcImportForm {
  Q_OBJECT
 public:
  explicit TfrmDrMarcQk(platform::db::Connection* library);
  ~TfrmDrMarcQk() override;
};

extern TfrmDrMarc* frmDrMarc;
extern TfrmDrMarcQk* frmDrMarcQk;

}  // namespace exchange_import
