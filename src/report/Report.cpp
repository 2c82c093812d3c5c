#include "report/Report.h"

#include <QBuffer>
#include <QFile>
#include <QFileDevice>
#include <QSaveFile>
#include <cmath>

#include "platform/clock/Clock.h"
#include "platform/print/PrinterCatalogue.h"
#include "report/LangStrings.h"
#include "report/Printer.h"
#include "report/Stream.h"

namespace report {
namespace {

const QDateTime kDayZero(QDate(1899, 12, 30), QTime(0, 0));

QString UnsupportedFormat() { return LoadLangString(55345); }

QString MissingClassesMessage() {
  return "Report contains the following non-plugged components:\r" + EngineErrorText +
         "You must include these components into your project.";
}

// Saves and restores the engine-wide stream state around a read or write.
struct StreamState {
  int version = StreamVersion;
  TrpReport* report = ActiveReport;
  TrpPage* page = ActivePage;
  ~StreamState() {
    StreamVersion = version;
    ActiveReport = report;
    ActivePage = page;
  }
};

}  // namespace

QDateTime DateTimeFromDays(double days) {
  double whole = std::trunc(days);
  double fraction = std::abs(days - whole);
  return kDayZero.addDays(static_cast<qint64>(whole)).addMSecs(static_cast<qint64>(std::llround(fraction * 86400000.0)));
}

double DaysFromDateTime(const QDateTime& moment) {
  qint64 ms = kDayZero.msecsTo(moment);
  return static_cast<double>(ms) / 86400000.0;
}

TrpReport::TrpReport() : pages_(this) {
  FileName = LoadLangString(55209);
  ResetInfo();
}

TrpReport::~TrpReport() {
  if (ActiveReport == this) ActiveReport = nullptr;
}

void TrpReport::Clear() {
  pages_.Clear();
  dictionary_.Clear();
  TwoPassBuild = false;
}

void TrpReport::ResetInfo() {
  Info = TemplateInfo{};
  Info.Created = Info.LastChange = DaysFromDateTime(platform::clock::Now());
}

TrpView* TrpReport::ObjectByName(const QString& name) const {
  for (int p = 0; p < pages_.Count(); ++p)
    if (TrpView* v = pages_.PageAt(p)->ObjectByName(name)) return v;
  return nullptr;
}

void TrpReport::SelectPrinterByName(const QString& name) {
  TrpPrinter& printer = EnginePrinter();
  // The template keeps the name it was written with. It prints on that printer when this machine
  // has it, else (no name, the virtual printer, another desk's printer, or the template asks for
  // the default) on the system's default; on the virtual printer only without any printer, or
  // when the librarian picked it for this report.
  const QString use = !ChosenPrinter.isEmpty() && name == ChosenPrinter
                          ? name
                          : platform::print::PrinterToUse(UseDefaultPrinter ? QString() : name);
  const int i = use.isEmpty() ? printer.VirtualIndex : static_cast<int>(printer.PrinterNames.indexOf(use));
  if (i >= 0) printer.SelectPrinter(i);
  PrinterName = name;
}

bool TrpReport::ChangePrinter(int oldIndex, int newIndex) {
  TrpPrinter& printer = EnginePrinter();
  auto applyPages = [&] {
    PrinterName = ChosenPrinter = printer.SelectedName();
    printer.PaperCode = 0;  // forget the paper so every page sets its own again
    for (int i = 0; i < pages_.Count(); ++i) {
      TrpPage& p = *pages_.PageAt(i);
      p.ApplyPaper(p.PaperSize, p.PaperWidth, p.PaperHeight, p.PaperBin, p.PaperOrientation);
    }
  };
  printer.SelectPrinter(newIndex);
  // A printer that cannot be read falls back to the virtual one.
  if (printer.SelectedIndex == newIndex) {
    applyPages();
    return true;
  }
  ShowErrorBox(LoadLangString(55210));
  printer.SelectPrinter(oldIndex);
  applyPages();
  return false;
}

namespace {

// What follows the end record: the report's texts, password, generator and dates.
struct TemplateTrailer {
  static void Write(QIODevice& s, TemplateInfo& info) {
    info.Generator = 88;
    info.LastChange = DaysFromDateTime(platform::clock::Now());
    for (const QString* t : {&info.Comment, &info.Name, &info.Author, &info.VersionMajor, &info.VersionMinor,
                             &info.VersionRelease, &info.VersionBuild})
      StreamWriteTrailerString(s, *t);
    QByteArray hex = PasswordToHex(info.Password).toLatin1();
    StreamWriteWord(s, static_cast<quint16>(hex.size()));
    StreamWriteBytes(s, hex);
    StreamWriteByte(s, static_cast<quint8>(info.Generator));
    StreamWriteByte(s, info.PasswordProtected ? 1 : 0);
    StreamWriteDouble(s, info.Created);
    StreamWriteDouble(s, info.LastChange);
  }
  static void Read(QIODevice& s, TemplateInfo& info) {
    for (QString* t : {&info.Comment, &info.Name, &info.Author, &info.VersionMajor, &info.VersionMinor,
                       &info.VersionRelease, &info.VersionBuild})
      *t = StreamReadTrailerString(s);
    quint16 n = StreamReadWord(s);
    bool ok = false;
    info.Password = HexToPassword(QString::fromLatin1(StreamReadBytes(s, n)), &ok);
    if (!ok) throw StreamError("damaged password");
    info.Generator = StreamReadByte(s);
    info.PasswordProtected = StreamReadByte(s) != 0;
    info.Created = StreamReadDouble(s);
    info.LastChange = StreamReadDouble(s);
  }
};

}  // namespace

bool TrpReport::WriteTemplate(QIODevice& s) {
  if (!pages_.CanSave()) return false;
  StreamState saved;
  ActiveReport = this;
  StreamVersion = 25;
  try {
    StreamWriteByte(s, 25);
    pages_.SaveToStream(s);
    StreamWriteByte(s, 252);
    TemplateTrailer::Write(s, Info);
  } catch (const StreamError&) {
    return false;
  }
  return true;
}

void TrpReport::ReadBody(QIODevice& s) {
  Clear();
  pages_.LoadFromStream(s, true);
  if (s.pos() >= s.size()) {
    ResetInfo();
    return;
  }
  TemplateTrailer::Read(s, Info);
}

void TrpReport::TakeTemplateFrom(TrpReport& other) {
  pages_.Swap(other.pages_);
  dictionary_ = other.dictionary_;
  Info = other.Info;
  UseDefaultPrinter = other.UseDefaultPrinter;
  TwoPassBuild = other.TwoPassBuild;
  PrinterName = other.PrinterName;
}

bool TrpReport::ReadTemplate(QIODevice& s) { return ReadTemplateFrom(s, qobject_cast<QFileDevice*>(&s) != nullptr); }

bool TrpReport::ReadTemplateFrom(QIODevice& s, bool fromFile) {
  StreamState saved;
  EngineMode = 0;
  // Pages read take the paper of the engine printer, which starts first.
  if (!PrinterReady()) EnginePrinter();
  ActiveReport = this;
  if (s.pos() >= s.size()) {
    dictionary_.Clear();
    return true;
  }
  // The version is checked before anything of the report changes.
  qint64 start = s.pos();
  int version = 0;
  try {
    version = StreamReadByte(s);
  } catch (const StreamError&) {
    ShowErrorBox(UnsupportedFormat());
    return false;
  }
  if (version <= 20) {
    version = 21;
    s.seek(start);
  }
  if (version > 25) {
    ShowErrorBox(UnsupportedFormat());
    return false;
  }
  EngineErrorFlag = false;
  EngineErrorText.clear();
  // The template is read into a scratch report and taken over only when it is whole.
  TrpReport scratch;
  scratch.UseDefaultPrinter = UseDefaultPrinter;
  scratch.ChosenPrinter = ChosenPrinter;
  StreamVersion = version;
  ActiveReport = &scratch;
  try {
    scratch.ReadBody(s);
  } catch (const StreamError&) {
    ShowErrorBox(EngineErrorFlag ? MissingClassesMessage() : UnsupportedFormat());
    return false;
  }
  ActiveReport = this;
  if (scratch.Info.PasswordProtected && fromFile) {
    QString entered;
    if (!AskTemplatePassword(&entered) || entered != scratch.Info.Password) return false;
  }
  TakeTemplateFrom(scratch);
  if (EngineErrorFlag) ShowErrorBox(MissingClassesMessage());
  return true;
}

bool TrpReport::OpenTemplateFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return false;
  ChosenPrinter.clear();  // a template opened afresh prints where it says (or on the default)
  if (!ReadTemplate(file)) return false;
  FileName = fileName;
  return true;
}

bool TrpReport::SaveTemplateFile(const QString& fileName) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  if (!WriteTemplate(buffer)) {
    if (!pages_.CanSave()) ShowErrorBox(QStringLiteral("第256页以后的页上有对象，模板无法保存"));
    return false;
  }
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(buffer.data()) != buffer.size()) return false;
  return file.commit();
}

void TrpReport::WriteReportForm(QIODevice& s) {
  StreamWriteInt(s, 25);
  if (!StoreInDFM) return;
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  WriteTemplate(buffer);
  StreamWriteInt(s, static_cast<qint32>(buffer.size()));
  StreamWriteBytes(s, buffer.data());
}

bool TrpReport::ReadReportForm(QIODevice& s) {
  try {
    StreamReadInt(s);
    if (!StoreInDFM) return true;
    qint32 length = StreamReadInt(s);
    ReportForm = StreamReadBytes(s, length);
    formDataPending_ = true;
  } catch (const StreamError&) {
    ShowErrorBox(UnsupportedFormat());
    return false;
  }
  return true;
}

bool TrpReport::DeclareFormData(TrpFormData& data) {
  const QString name = QStringLiteral("ReportForm");
  if (data.Writing) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteReportForm(buffer);
    data.Binary[name] = buffer.data();
    return true;
  }
  if (!data.Binary.contains(name)) return true;
  QBuffer buffer(&data.Binary[name]);
  buffer.open(QIODevice::ReadOnly);
  return ReadReportForm(buffer);
}

bool TrpReport::FinishFormLoad() {
  if (!StoreInDFM || !formDataPending_) return true;
  QBuffer buffer(&ReportForm);
  buffer.open(QIODevice::ReadOnly);
  bool ok = ReadTemplate(buffer);
  ReportForm.clear();
  formDataPending_ = false;
  return ok;
}

bool TrpReport::SaveGalleryTemplate(const QString& fileName, const QStringList& description, const QImage& picture) {
  if (!pages_.CanSave()) return false;
  StreamState saved;
  ActiveReport = this;
  StreamVersion = 25;
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  try {
    StreamWriteMemo(buffer, description);
    qint64 at = buffer.pos();
    StreamWriteInt(buffer, 0);
    if (picture.isNull()) {
      StreamWriteByte(buffer, 0);
    } else {
      StreamWriteByte(buffer, 1);
      picture.save(&buffer, "BMP");
    }
    qint64 offset = buffer.pos();
    StreamSeek(buffer, at);
    StreamWriteInt(buffer, static_cast<qint32>(offset));
    StreamSeek(buffer, offset);
    pages_.SaveToStream(buffer);
  } catch (const StreamError&) {
    return false;
  }
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(buffer.data()) != buffer.size()) return false;
  return file.commit();
}

bool TrpReport::LoadGalleryTemplate(const QString& fileName, QStringList* description, bool loadPages,
                                    QImage* picture) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  StreamState saved;
  StreamVersion = 25;
  EngineErrorFlag = false;
  EngineErrorText.clear();
  TrpReport scratch;
  try {
    QStringList lines = ReadVersionedMemo(file);
    qint64 offset = StreamReadInt(file);
    if (offset < file.pos() || offset > file.size()) throw StreamError("page list outside the file");
    int flag = StreamReadByte(file);
    QImage image;
    if (flag == 1) image = QImage::fromData(StreamReadBytes(file, offset - file.pos()), "BMP");
    if (!loadPages) {
      if (description) *description = lines;
      if (picture) *picture = image;
      return true;
    }
    StreamSeek(file, offset);
    ActiveReport = &scratch;
    scratch.pages_.LoadFromStream(file, false);
  } catch (const StreamError&) {
    ShowErrorBox(EngineErrorFlag ? MissingClassesMessage() : UnsupportedFormat());
    return false;
  }
  Info.Generator = scratch.Info.Generator;
  TemplateInfo keep = Info;
  TakeTemplateFrom(scratch);
  Info = keep;
  if (EngineErrorFlag) ShowErrorBox(MissingClassesMessage());
  return true;
}

}  // namespace report
