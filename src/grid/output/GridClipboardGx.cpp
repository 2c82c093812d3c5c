/*
 * Moves grid cells between a dataset and a stream, and builds the clipboard's copy, cut, paste and
 * delete on that. The exporter writes typed values as tagged binary, which the record importer
 * reads back; a second importer reads tab-separated text. The base importer picks columns and
 * records from the grid's selection and calls the format's ParseRecordRow for each record. Both
 * parsers stay one token ahead, so eos_ tells the walk whether another record follows. A cell
 * reaches its field through TargetField, which opens the record for editing, and StoreValue, which
 * handles a refused value.
 */
#include "grid/output/GridClipboardGx.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QtEndian>
#include <cmath>
#include <cstring>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Dialogs.h"

namespace grid {

using platform::db::DataSet;
using platform::db::DataSetState;
using platform::db::FieldType;

namespace {

// Written and compared as 7 bytes, without the terminating zero.
constexpr char kMagic[] = "VCLDBIF";

// "No" in the refused-value question: the import ends without a further word.
struct ImportAborted {};

// Insert counts as editing, so a new record that is still being filled is not switched to Edit.
bool Editing(const DataSet* ds) { return ds->State() == DataSetState::Edit || ds->State() == DataSetState::Insert; }

QByteArray Int32(qint32 v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Record format export

void TDBGridGxExportAsVCLDBIF::EmitHeader() {
  // The prefix is 7 magic bytes, one byte of 1 and the column count as 4 bytes, then two bytes per
  // column. Two columns give 12 + 4 = 16 bytes. ReadPrefix relies on these offsets.
  QByteArray prefix(kMagic, 7);
  prefix += char(1);
  prefix += Int32(static_cast<qint32>(ExportedColumns().size()));
  for (const TColumnGx* c : ExportedColumns()) {
    prefix += char(c->Visible() ? 1 : 0);
    // The reader skips bytes up to and including a zero here, so this lone zero is an empty run.
    prefix += char(0);
  }
  Write(prefix);
}

// Tag 0 stands where the next record's first value would be; ReadValue turns it into eos_.
void TDBGridGxExportAsVCLDBIF::EmitTrailer() { Write(QByteArray(1, '\0')); }

void TDBGridGxExportAsVCLDBIF::EmitDataCell(TColumnGx* column, const TColCellParamsGx&) {
  Field* f = column->BoundField();
  if (f && f->Kind() == platform::db::FieldKind::Lookup) {
    // The stored key goes out, not the looked-up text.
    f = f->KeyFields.isEmpty() ? nullptr : f->GetDataSet()->FindField(f->KeyFields);
  }
  // A column without a usable field still writes a tag. Records carry no separator, so a missing
  // cell would shift the values after it into the wrong columns.
  WriteValueTag(f);
}

void TDBGridGxExportAsVCLDBIF::WriteValueTag(const Field* f) {
  // Tags: 1 no field, 2 null, 3 a 32-bit integer, 4 a double, 5 UTF-8 text, 6 raw bytes. On
  // import, 1 leaves the target field as it is while 2 clears it, so the two must stay distinct. A
  // new tag needs a matching case in ReadValue, which otherwise would not skip its payload.
  QByteArray out;
  if (!f) {
    out += char(1);
  } else if (f->IsNull()) {
    out += char(2);
  } else {
    switch (f->DataType()) {
      case FieldType::Smallint:
      case FieldType::Integer:
      case FieldType::Word:
      case FieldType::AutoInc:
        out += char(3);
        out += Int32(static_cast<qint32>(f->AsInteger()));
        break;
      case FieldType::Float:
      case FieldType::Currency:
      case FieldType::BCD:
      case FieldType::FMTBcd:
      case FieldType::Date:
      case FieldType::Time:
      case FieldType::DateTime:
      case FieldType::TimeStamp: {
        out += char(4);
        double d = 0;
        if (platform::db::IsDateType(f->DataType())) {
          // Days since 1899-12-30 with the time of day as the fraction.
          const QDateTime dt = f->AsDateTime();
          // 1900-01-01 18:00 gives 2 + 64800000 / 86400000 = 2.75. The fraction is added for
          // earlier dates too: 1899-12-29 06:00 gives -1 + 0.25 = -0.75, which the importer undoes
          // with floor.
          d = QDate(1899, 12, 30).daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
        } else {
          d = f->AsFloat();
        }
        char bytes[8];
        std::memcpy(bytes, &d, 8);
        out += QByteArray(bytes, 8);
        break;
      }
      case FieldType::Bytes:
      case FieldType::VarBytes:
      case FieldType::Blob:
      case FieldType::Graphic:
      case FieldType::FmtMemo:
      case FieldType::TypedBinary: {
        const QByteArray raw = f->Value().toByteArray();
        out += char(6);
        out += Int32(static_cast<qint32>(raw.size()));
        out += raw;
        break;
      }
      default: {
        const QByteArray text = f->Text().toUtf8();
        out += char(5);
        // The length counts UTF-8 bytes, not characters: one Chinese character such as 中 counts 3.
        out += Int32(static_cast<qint32>(text.size()));
        out += text;
        break;
      }
    }
  }
  Write(out);
}

// ---------------------------------------------------------------------------------------------
// Import

Field* TDBGridGxImport::TargetField(TColumnGx* column) {
  // Returns the field to store into, with the dataset already in edit or insert state, or null
  // when the cell is to be skipped. A lookup column resolves to its key field, so the CanModify
  // test below applies to that key and not to the lookup field.
  if (!column || column->ReadOnly()) return nullptr;
  Field* f = column->BoundField();
  if (!f) return nullptr;
  DataSet* ds = DBGrid->DataLink()->GetDataSet();
  if (f->Kind() == platform::db::FieldKind::Lookup) {
    if (f->KeyFields.isEmpty()) return nullptr;
    f = ds->FindField(f->KeyFields);
    if (!f) return nullptr;
  }
  if (!ds->CanModify() || !f->CanModify()) return nullptr;
  // The first stored cell of a record opens the edit and later cells join it. If the dataset does
  // not enter edit state, the cell is skipped without an error.
  if (!Editing(ds)) ds->Edit();
  return Editing(ds) ? f : nullptr;
}

void TDBGridGxImport::StoreValue(const std::function<void()>& store) {
  // Runs one assignment and asks the user when it throws. Yes skips this value, All also silences
  // later questions in the same import, and No throws ImportAborted, which ReadFromStream catches.
  // Format errors are raised outside this guard, so they end the import and cannot be ignored.
  try {
    store();
  } catch (const std::exception& e) {
    if (ignoreAll_) return;
    const int answer = platform::ui::MessageDlg(
        QStringLiteral("粘贴数据时出错：\n") + QString::fromUtf8(e.what()) + QStringLiteral("\n\n是否忽略此错误？"),
        platform::ui::mtError, platform::ui::mbYes | platform::ui::mbNo | platform::ui::mbAll);
    if (answer == platform::ui::mrNo) throw ImportAborted{};
    if (answer == platform::ui::mrAll) ignoreAll_ = true;
  }
}

void TDBGridGxImport::InsertRows(const std::vector<TColumnGx*>& columns, bool append) {
  DataSet* ds = DBGrid->DataLink()->GetDataSet();
  while (!eos_) {
    if (append) {
      ds->Append();
    } else {
      ds->Insert();
    }
    ParseRecordRow(columns);
    ds->Post();
    // Steps off the record just posted, so the next one is inserted behind it and the rows keep
    // the order of the stream. Appended rows need no such step.
    if (!append) ds->Next();
  }
}

void TDBGridGxImport::ReadFromFile(const QString& fileName, bool loadToAll) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error(QString("Cannot open file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
  }
  ReadFromStream(file, loadToAll);
}

void TDBGridGxImport::ReadFromStream(QIODevice& stream, bool loadToAll) {
  stream_ = &stream;
  eos_ = false;
  DataSet* ds = DBGrid->DataLink()->GetDataSet();
  // Without an open dataset the import ends quietly, before the base walk parses anything.
  if (!ds || !ds->Active()) return;
  if (loadToAll) {
    // With the selection dropped and the focus on the first record and first visible column, the
    // walk below runs as a paste from the top left cell.
    DBGrid->Selection().DropSelection();
    ds->First();
    if (!DBGrid->VisibleColumns().empty()) DBGrid->SetSelectedColumnIndex(DBGrid->VisibleColumns().front()->Index());
  }
  // Both flags are taken before the walk moves the cursor: at the end of the data new rows are
  // appended, and a record already being inserted makes the import add rows instead of
  // overwriting.
  bool append = ds->Eof();
  bool insert = ds->State() == DataSetState::Insert;
  if (!insert) DBGrid->SaveViewPosition();
  ds->DisableControls();
  // Has to run on each way out after DisableControls, or the controls stay disabled. It reads
  // insert by reference, so a change made during the walk counts.
  auto finish = [&] {
    if (!insert) DBGrid->RestoreViewPosition();
    ds->EnableControls();
  };
  try {
    const std::vector<TColumnGx*>& visible = DBGrid->VisibleColumns();
    TDBGridGxSelection& sel = DBGrid->Selection();
    std::vector<TColumnGx*> columns;
    switch (sel.SelectionType()) {
      case gstSelNon: {
        for (TColumnGx* c : visible) {
          // Filling starts at the focused column and runs right. With columns 0 to 4 and the focus
          // on 2, the targets are 2, 3 and 4, and the fourth and fifth values of a row are
          // dropped.
          if (c->Index() >= DBGrid->SelectedColumnIndex()) columns.push_back(c);
        }
        ReadPrefix();
        if (insert) {
          InsertRows(columns, append);
        } else {
          DBGrid->RestoreViewPosition();
          // Overwrites existing records until the input or the dataset runs out. Five rows pasted
          // on the third-last record overwrite three; the other two are appended if the grid
          // allows it and are dropped otherwise.
          while (!ds->Eof() && !eos_) {
            ParseRecordRow(columns);
            ds->Next();
          }
          if (!eos_ && (DBGrid->AllowedOperations & alopAppendGx)) {
            append = true;
            // Keeps finish from moving the view back, so it stays with the appended rows.
            insert = true;
            InsertRows(columns, true);
          }
        }
        break;
      }
      case gstSelRecordBookmarks: {
        columns = visible;
        ReadPrefix();
        if (insert) {
          InsertRows(columns, append);
        } else {
          TBookmarkListGx& rows = DBGrid->SelectedRows();
          // Pairs input rows with selected records in bookmark order and stops when either runs
          // out.
          for (int i = 0; i < rows.BookmarkCount() && !eos_; ++i) {
            ds->GotoBookmark(rows.BookmarkAt(i));
            ParseRecordRow(columns);
          }
        }
        break;
      }
      case gstSelRectangle: {
        for (TColumnGx* c : visible) {
          if (c->Index() >= sel.Rect().GetLeftmostColumn() && c->Index() <= sel.Rect().GetRightmostColumn())
            columns.push_back(c);
        }
        ReadPrefix();
        if (insert) {
          InsertRows(columns, append);
        } else {
          const QByteArray bottom = sel.Rect().GetBottomRow();
          ds->GotoBookmark(sel.Rect().GetUpperRow());
          while (!ds->Eof() && !eos_) {
            // Compared before the row is stored, while the record is still as the walk found it.
            // The bottom row itself is filled before the loop ends.
            const bool last = ds->CompareBookmarks(ds->GetBookmark(), bottom) == 0;
            ParseRecordRow(columns);
            if (last) break;
            ds->Next();
          }
        }
        break;
      }
      case gstSelColumns:
      case gstSelAll: {
        if (sel.SelectionType() == gstSelColumns) {
          for (int i = 0; i < sel.Columns().Count(); ++i) columns.push_back(sel.Columns().ColumnAt(i));
        } else {
          columns = visible;
        }
        ReadPrefix();
        if (insert) {
          InsertRows(columns, append);
        } else {
          for (ds->First(); !ds->Eof() && !eos_; ds->Next()) ParseRecordRow(columns);
        }
        break;
      }
    }
  } catch (const ImportAborted&) {
    // The user's "No" ends the import without an error and without ParseTrailer. Values stored so
    // far are not rolled back here; other exceptions go on to the caller after the same clean-up.
    finish();
    return;
  } catch (...) {
    finish();
    throw;
  }
  finish();
  ParseTrailer();
}

// ---------------------------------------------------------------------------------------------
// Text

void TDBGridGxImportAsText::ReadFromStream(QIODevice& stream, bool loadToAll) {
  ignoreAll_ = false;
  // The text is buffered whole, so CheckState works on buffer_ and pos_ and not on the stream
  // handed to the base walk.
  const QByteArray bytes = stream.readAll();
  // Clipboard text ends with a zero byte; a text without one is taken whole.
  buffer_ = bytes.endsWith('\0') ? bytes.left(bytes.size() - 1) : bytes;
  pos_ = 0;
  lastState_ = 0;
  TDBGridGxImport::ReadFromStream(stream, loadToAll);
}

int TDBGridGxImportAsText::CheckState() {
  // Consumes one token and returns its kind: 0 a character, kept in lastText_, 1 a TAB, 2 a CR LF
  // pair, 3 the end. The test is >= because a character cut off at the end of the buffer can push
  // pos_ past its size.
  if (pos_ >= buffer_.size()) {
    eos_ = true;
    return lastState_ = 3;
  }
  // One UTF-8 character at a time.
  int length = 1;
  // The lead byte gives the length: 中 is E4 B8 AD, and E4 lies between E0 and F0, so 3 bytes are
  // taken.
  const uchar lead = static_cast<uchar>(buffer_[pos_]);
  if (lead >= 0xF0) length = 4;
  else if (lead >= 0xE0) length = 3;
  else if (lead >= 0xC0) length = 2;
  const QString c = QString::fromUtf8(buffer_.mid(pos_, length));
  pos_ += length;
  if (c == u"\t") return lastState_ = 1;
  if (c == u"\r") {
    // A row ends only at CR LF. A lone LF is an ordinary character and stays in the value, while a
    // lone CR ends the import with an error.
    if (pos_ < buffer_.size() && buffer_[pos_] == '\n') {
      ++pos_;
      return lastState_ = 2;
    }
    throw std::runtime_error("TDBGridGxImportAsText.CheckState: Invalid text format");
  }
  lastChar_ = c.isEmpty() ? QChar() : c.at(0);
  // Holds the whole character, which can be two UTF-16 units; lastChar_ has just the first.
  lastText_ = c;
  return lastState_ = 0;
}

QString TDBGridGxImportAsText::ReadValue() {
  // Expects the value's first character to be loaded already. A row end or the end of the text
  // stays in lastState_ for ParseRecordRow to act on.
  QString value;
  while (lastState_ == 0) {
    value += lastText_;
    CheckState();
  }
  if (lastState_ == 1) CheckState();  // past the TAB at once
  return value;
}

void TDBGridGxImportAsText::ParseRecordRow(const std::vector<TColumnGx*>& columns) {
  // For a, TAB, TAB, b, CR LF: ReadValue returns "a" and passes the first TAB, the second TAB
  // gives an empty value, and "b" goes to the third column. Surplus values are read but dropped,
  // so the next row still starts in the right place; columns without a value are not touched.
  std::size_t index = 0;
  for (;;) {
    switch (lastState_) {
      case 0: {
        const QString value = ReadValue();
        if (index < columns.size()) ParseDataCell(columns[index], value);
        ++index;
        break;
      }
      case 1:
        // A TAB where a value should start: an empty value.
        if (index < columns.size()) ParseDataCell(columns[index], QString());
        ++index;
        CheckState();
        break;
      case 2:
        // If nothing follows the row end, this sets eos_, so a final CR LF does not produce an
        // extra record.
        CheckState();  // the first character of the next row
        return;
      default: return;
    }
  }
}

void TDBGridGxImportAsText::ParseDataCell(TColumnGx* column, const QString& text) {
  TColumnGx* c = column;
  Field* bound = c->BoundField();
  if (bound && bound->Kind() == platform::db::FieldKind::Lookup && bound->KeyFields.isEmpty()) return;
  Field* target = TargetField(c);
  if (!target) return;
  StoreValue([&] {
    if (bound && bound->Kind() == platform::db::FieldKind::Lookup) {
      DataSet* lookup = bound->LookupDataSet;
      // The text is what the lookup shows, so it is searched for in the result field and the key
      // of the found record is stored. Without a match the field keeps its value.
      if (lookup && lookup->Locate(bound->LookupResultField, text,
                                   platform::db::LocateOptions{true, true})) {
        target->SetValue(lookup->FieldValues(bound->LookupKeyFields));
      }
    } else if (!c->KeyList().isEmpty()) {
      // The two lists match by position: with picks "Open", "Closed" and keys "O", "C", the text
      // "Closed" is at 1 and stores "C". A text not in the pick list, or one without a key at its
      // position, stores null.
      const int at = static_cast<int>(c->PickList().indexOf(text));
      if (at < 0 || at >= c->KeyList().size()) {
        target->SetValue(QVariant());
      } else {
        target->SetText(c->KeyList()[at]);
      }
    } else {
      target->SetText(text);
    }
  });
}

// ---------------------------------------------------------------------------------------------
// Record format

void TDBGridGxImportAsVCLDBIF::Invalid() {
  throw std::runtime_error("TDBGridGxImportAsVCLDBIF.ReadPrefix: Invalid VCLDBIF format");
}

QByteArray TDBGridGxImportAsVCLDBIF::Take(int count) {
  // Returns exactly count bytes or throws, so callers can index the result without a check. A
  // count of 0 is valid, as for an empty text.
  const QByteArray bytes = stream_->read(count);
  if (bytes.size() != count) Invalid();
  return bytes;
}

void TDBGridGxImportAsVCLDBIF::ReadFromStream(QIODevice& stream, bool loadToAll) {
  // An "All" answer lasts for one import.
  ignoreAll_ = false;
  TDBGridGxImport::ReadFromStream(stream, loadToAll);
}

void TDBGridGxImportAsVCLDBIF::ReadPrefix() {
  const QByteArray prefix = Take(12);
  if (prefix.left(7) != QByteArray(kMagic, 7)) Invalid();
  // The count sits behind the 7 magic bytes and one byte that is not checked.
  columnCount_ = qFromLittleEndian<qint32>(prefix.constData() + 8);
  if (columnCount_ < 0) Invalid();
  for (int i = 0; i < columnCount_; ++i) {
    Take(1);  // visible flag
    for (;;) {
      if (Take(1).at(0) == '\0') break;
    }
  }
  // Loads the first value ahead of the walk. In an export without records this is tag 0, so eos_
  // is set and no record is touched.
  ReadValue();
}

void TDBGridGxImportAsVCLDBIF::ReadValue() {
  // Once the end tag is seen nothing more is read, and eos_ stays set until the next import.
  if (eos_) return;
  const char tag = Take(1).at(0);
  unassigned_ = false;
  switch (tag) {
    case 0:
      eos_ = true;
      unassigned_ = true;
      break;
    case 2: lastValue_ = QVariant(); break;
    case 3: lastValue_ = qFromLittleEndian<qint32>(Take(4).constData()); break;
    case 4: {
      double d = 0;
      std::memcpy(&d, Take(8).constData(), 8);
      lastValue_ = d;
      break;
    }
    case 5:
    case 6: {
      const qint32 length = qFromLittleEndian<qint32>(Take(4).constData());
      if (length < 0) Invalid();
      const QByteArray bytes = Take(length);
      lastValue_ = tag == 5 ? QVariant(QString::fromUtf8(bytes)) : QVariant(bytes);
      break;
    }
    default: unassigned_ = true; break;
  }
}

void TDBGridGxImportAsVCLDBIF::ParseRecordRow(const std::vector<TColumnGx*>& columns) {
  // A record is columnCount_ consecutive values, so values beyond the target columns must still be
  // read, though not stored. The last ReadValue loads the next record's first value or the end
  // tag.
  for (int i = 0; i < columnCount_ && !eos_; ++i) {
    TColumnGx* column = i < static_cast<int>(columns.size()) ? columns[static_cast<std::size_t>(i)] : nullptr;
    // Tested before TargetField, so an unassigned value does not open the record for editing.
    if (!unassigned_ && column) {
      if (Field* target = TargetField(column)) {
        const QVariant value = lastValue_;
        StoreValue([&] {
          if (platform::db::IsDateType(target->DataType()) && value.typeId() == QMetaType::Double) {
            const double d = value.toDouble();
            // For 2.75, floor gives day 2, 1900-01-01, and 0.75 * 86400000 = 64800000 ms, 18:00.
            // For -0.75 it gives day -1 and 0.25, 06:00 on 1899-12-29; truncating would give day
            // 0.
            const QDate day = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(d)));
            const int ms = static_cast<int>(std::llround((d - std::floor(d)) * 86400000.0));
            target->SetValue(QDateTime(day, QTime(0, 0).addMSecs(ms)));
          } else {
            target->SetValue(value);
          }
        });
      }
    }
    ReadValue();
  }
}

// ---------------------------------------------------------------------------------------------
// Clipboard commands

void CopyGridToClipboard(TCustomDBGridGx* grid, bool wholeGrid) {
  DataSet* ds = grid->DataLink()->GetDataSet();
  if (!ds) return;
  auto* mime = new QMimeData;
  // The argument serves only to name the exporter type; each call makes a new exporter and walks
  // the grid again.
  auto exportAs = [&](auto tag) {
    using T = decltype(tag);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ExportGridToStream<T>(grid, buffer, wholeGrid);
    return buffer.data();
  };
  try {
    ds->DisableControls();
    // The text exporter's bytes are decoded as GB18030, since the clipboard takes a QString.
    mime->setText(platform::text::FromGb18030(exportAs(TDBGridGxExportAsText{})));
    mime->setData(QStringLiteral("text/csv"), exportAs(TDBGridGxExportAsCSV{}));
    mime->setData(QStringLiteral("text/rtf"), exportAs(TDBGridGxExportAsRTF{}));
    mime->setData(QString::fromLatin1(kVclDbifMime), exportAs(TDBGridGxExportAsVCLDBIF{}));
  } catch (...) {
    ds->EnableControls();
    // The clipboard takes ownership only in setMimeData, so until then the object is freed here.
    // After a failed export the clipboard keeps its earlier content.
    delete mime;
    throw;
  }
  ds->EnableControls();
  QApplication::clipboard()->setMimeData(mime);
}

void CutGridToClipboard(TCustomDBGridGx* grid, bool wholeGrid) {
  // Copying comes first: if it throws, nothing is deleted. If the user cancels the deletion, the
  // copy stays on the clipboard.
  CopyGridToClipboard(grid, wholeGrid);
  DeleteGridSelection(grid, wholeGrid);
}

void PasteGridFromClipboard(TCustomDBGridGx* grid, bool loadToAll) {
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  if (!mime) return;
  // The record format is preferred because it keeps nulls, typed values and lookup keys, which
  // text cannot carry. The CSV and RTF forms written by the copy are not read back.
  if (mime->hasFormat(QString::fromLatin1(kVclDbifMime))) {
    QByteArray bytes = mime->data(QString::fromLatin1(kVclDbifMime));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ImportGridFromStream<TDBGridGxImportAsVCLDBIF>(grid, buffer, loadToAll);
  } else if (mime->hasText()) {
    QByteArray bytes = mime->text().toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ImportGridFromStream<TDBGridGxImportAsText>(grid, buffer, loadToAll);
  }
}

void DeleteGridSelection(TCustomDBGridGx* grid, bool wholeGrid) {
  DataSet* ds = grid->DataLink()->GetDataSet();
  TDBGridGxSelection& sel = grid->Selection();
  // The kind decides between removing records (bookmarks, whole grid) and clearing cells
  // (rectangle, columns).
  const TDBGridGxSelectionType kind = wholeGrid ? gstSelAll : sel.SelectionType();
  if (kind == gstSelNon || !ds || !ds->Active()) return;
  if (grid->Options() & dgConfirmDelete) {
    QString question;
    if (kind == gstSelRecordBookmarks) {
      question = grid->SelectedRows().BookmarkCount() <= 1 ? QStringLiteral("是否删除当前记录？")
                                                           : QStringLiteral("是否删除选中的全部记录？");
    } else if (kind == gstSelRectangle) {
      question = QStringLiteral("是否清除选中单元格的内容？");
    }
    if (!question.isEmpty() &&
        platform::ui::MessageDlg(question, platform::ui::mtConfirmation, platform::ui::mbOKCancel) ==
            platform::ui::mrCancel) {
      return;
    }
  }
  // Clears the given columns in the current record under the same conditions as TargetField; for a
  // lookup column the key field is set to null.
  auto clearCells = [&](const std::vector<TColumnGx*>& columns) {
    for (TColumnGx* c : columns) {
      if (c->ReadOnly()) continue;
      Field* f = c->BoundField();
      if (f && f->Kind() == platform::db::FieldKind::Lookup) f = f->KeyFields.isEmpty() ? nullptr : ds->FindField(f->KeyFields);
      if (!f || !ds->CanModify() || !f->CanModify()) continue;
      if (!Editing(ds)) ds->Edit();
      if (Editing(ds)) f->SetValue(QVariant());
    }
  };
  grid->SaveViewPosition();
  ds->DisableControls();
  try {
    switch (kind) {
      case gstSelRecordBookmarks:
        grid->SelectedRows().DeleteSelectedRecords();
        // The records the selection referred to have just been deleted.
        sel.DropSelection();
        break;
      case gstSelRectangle: {
        std::vector<TColumnGx*> columns;
        for (TColumnGx* c : grid->VisibleColumns()) {
          if (c->Index() >= sel.Rect().GetLeftmostColumn() && c->Index() <= sel.Rect().GetRightmostColumn())
            columns.push_back(c);
        }
        const QByteArray bottom = sel.Rect().GetBottomRow();
        ds->GotoBookmark(sel.Rect().GetUpperRow());
        while (!ds->Eof()) {
          // With a single-row rectangle this is true at once, so one record is cleared and the
          // loop ends.
          const bool last = ds->CompareBookmarks(ds->GetBookmark(), bottom) == 0;
          clearCells(columns);
          if (last) break;
          ds->Next();
        }
        grid->RestoreViewPosition();
        break;
      }
      case gstSelColumns: {
        std::vector<TColumnGx*> columns;
        for (int i = 0; i < sel.Columns().Count(); ++i) columns.push_back(sel.Columns().ColumnAt(i));
        for (ds->First(); !ds->Eof(); ds->Next()) clearCells(columns);
        grid->RestoreViewPosition();
        break;
      }
      case gstSelAll:
        // Each Delete removes the current record until none is left. If one throws, the records
        // deleted before it stay deleted.
        ds->First();
        while (!ds->IsEmpty()) ds->Delete();
        break;
      case gstSelNon: break;
    }
  } catch (...) {
    ds->EnableControls();
    throw;
  }
  ds->EnableControls();
}

}  // namespace grid

namespace grid {

// Connects the grid's edit commands to the functions above; until it has run, the hook does not
// lead here. The commands pass false, so they work on the selection or the focused cell and not on
// the whole grid.
void InstallGridClipboard() {
  GridClipboardCommandHook = [](TCustomDBGridGx* grid, TDBGridGxEditAction action) {
    // Copy, cut and delete work on a selection; paste fills from the focused cell.
    if (action != geaPasteGx && grid->Selection().SelectionType() == gstSelNon) return;
    switch (action) {
      case geaCopyGx: CopyGridToClipboard(grid, false); break;
      case geaCutGx: CutGridToClipboard(grid, false); break;
      case geaPasteGx: PasteGridFromClipboard(grid, false); break;
      case geaDeleteGx: DeleteGridSelection(grid, false); break;
      default: break;
    }
  };
}

}  // namespace grid
