#include "queries/labels/LabelReport.h"

#include <QFile>

#include "platform/base/ProgramDir.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Dialogs.h"
#include "report/PictureView.h"
#include "report/barcode/BarCodeView.h"
#include "shell/report/ReportPreview.h"

namespace queries::labels {

LabelReport::LabelReport(platform::db::Query* query, bool readerPhotos, QObject* owner) : query_(query) {
  rpReport1.Owner = owner;
  report::script::PlaceDataSet(rpDBDataSet1, owner, QStringLiteral("rpDBDataSet1"));
  rpDBDataSet1.SetDataSet(query);
  rpReport1.DataSets << &rpDBDataSet1;
  rpReport1.OnGetValue = [this](const QString& name, QVariant& value) {
    if (name != QStringLiteral("图书馆名称")) return;
    if (libraryName_.isNull()) {
      // Read once per report; a database without the row prints no name.
      libraryName_ = QStringLiteral("");
      try {
        platform::db::Query q(query_->GetConnection());
        q.SetSQL(QStringLiteral("select 图书馆名称 from [系统信息]"));
        q.Open();
        if (!q.IsEmpty()) libraryName_ = q.Fields().front()->AsString();
      } catch (...) {
      }
    }
    value = libraryName_;
  };
  rpReport1.OnBeforePrint = [this, readerPhotos](QStringList& lines, report::TrpView& view) {
    if (readerPhotos) BeforePrint(view);
    CentreBarcode(lines, view);
  };
}

bool LabelReport::OpenTemplate(const QString& relativePath) {
  const QString file = platform::ProgramPath(relativePath);
  // A template missing from the program folder is said plainly; nothing is previewed.
  if (!QFile::exists(file)) {
    platform::ui::MessageBox(QStringLiteral("报表模板文件不存在：") + file, QStringLiteral("提示"),
                             platform::ui::MB_ICONEXCLAMATION);
    return false;
  }
  return rpReport1.OpenTemplateFile(file);
}

void LabelReport::BeforePrint(report::TrpView& view) {
  if (view.Name != QStringLiteral("Picture1")) return;
  auto* picture = dynamic_cast<report::TrpPictureView*>(&view);
  if (!picture) return;
  // The photo of the row being printed; a missing column or an empty photo prints none.
  platform::db::Field* image = query_->FindField(QStringLiteral("Image"));
  picture->Picture = {};
  if (!image || image->IsNull()) return;
  const QByteArray data = image->AsBytes();
  if (data.isEmpty()) return;
  picture->Picture.kind = report::TrpGraphic::Jpeg;
  picture->Picture.data = data;
}

void LabelReport::CentreBarcode(const QStringList& lines, report::TrpView& view) {
  auto* bar = dynamic_cast<report::TrpBarCodeView*>(&view);
  if (!bar || bar->Rotation != 0 || lines.isEmpty()) return;
  // The object shrinks to its bars when drawn, keeping its left edge; a label wants them in the
  // middle of the room the template gave them, whatever the length of this row's number.
  QString data = lines.first();
  if (data.startsWith('[') && data.endsWith(']')) {
    platform::db::Field* field = query_->FindField(data.mid(1, data.size() - 2));
    if (!field) return;
    data = field->AsString();
  }
  try {
    report::TrpBarcode measure;
    measure.SetTyp(bar->BarType);
    measure.SetChecksum(bar->CalcCheckSum);
    measure.SetRatio(2);
    measure.SetModul(1);
    measure.SetText(data);
    const int width = static_cast<int>((measure.Width() + 2 * report::kBarcodeQuietModules) * bar->Zoom + 0.5);
    if (width < bar->Width) bar->Left += (bar->Width - width) / 2;
  } catch (const report::BarcodeError&) {
    // Data the symbology refuses prints no bars; nothing to centre.
  }
}

QList<int> BarcodeTypesFor(const QString& relativePath, const QString& column) {
  report::TrpReport loaded;
  if (!loaded.OpenTemplateFile(platform::ProgramPath(relativePath))) return {};
  QList<int> types;
  for (int p = 0; p < loaded.Pages().Count(); ++p) {
    const report::TrpPage* page = loaded.Pages().PageAt(p);
    for (int i = 0; i < page->Count(); ++i) {
      const auto* bar = dynamic_cast<const report::TrpBarCodeView*>(page->At(i));
      if (bar && !bar->Memo.isEmpty() && bar->Memo.first().contains(column) && !types.contains(bar->BarType))
        types << bar->BarType;
    }
  }
  return types;
}

void PreviewLabels(platform::db::Query& query, const QString& templateFile, bool readerPhotos, const QString& title,
                   QObject* owner) {
  LabelReport labels(&query, readerPhotos, owner);
  if (!labels.OpenTemplate(templateFile)) return;
  labels.rpReport1.Title = title;
  shell::report::PreviewReport(labels.rpReport1);
}

}  // namespace queries::labels
