#pragma once
// The report: its template pages, data dictionary and template information, and the template
// files (.rpf), the form-stored template data and the gallery templates (.rpg). Building,
// preview and printing come with the band engine.
#include <QDateTime>
#include <QIODevice>
#include <QImage>
#include <QMap>

#include <functional>

#include "report/DataDictionary.h"
#include "report/PreparedPages.h"
#include "report/RpPage.h"

namespace report::script {
class TrpDataset;
}

namespace report {

class TrpBandView;
class TrpReport;

// A preview panel that shows a report's prepared pages (the preview control implements it).
class TrpPreviewTarget {
 public:
  virtual ~TrpPreviewTarget() = default;
  virtual void AttachReport(TrpReport& report) = 0;
  virtual void DetachReport() = 0;
  // The preview's print command (print dialog, then the printer).
  virtual void PrintReport() = 0;
};

enum TrpReportType { rtSimple, rtMultiple };
// The preview window's starting zoom: the last one chosen, page width, one page, two pages.
enum TrpPreviewZoom { pzDefault, pzPageWidth, pzOnePage, pzTwoPages };
// The preview window's buttons; PreviewButtons is a set of them (bit 1 << button).
enum TrpPreviewButton { pbZoom, pbLoad, pbSave, pbPrint, pbFind, pbHelp, pbExit, pbPageSetup };
inline constexpr int kDefaultPreviewButtons = 127;  // all but pbPageSetup

struct TemplateInfo {
  QString Comment, Name, Author;
  QString VersionMajor, VersionMinor, VersionRelease, VersionBuild;
  QString Password;
  int Generator = 88;
  bool PasswordProtected = false;
  double Created = 0, LastChange = 0;  // days since 1899-12-30, time as the fraction
};

// Conversions of the stored date-time form.
QDateTime DateTimeFromDays(double days);
double DaysFromDateTime(const QDateTime& moment);

// A form's stored binary properties by name: written when Writing, read back otherwise.
struct TrpFormData {
  bool Writing = true;
  QMap<QString, QByteArray> Binary;
};

class TrpReport;

class TrpReport {
 public:
  TrpReport();
  ~TrpReport();
  TrpReport(const TrpReport&) = delete;
  TrpReport& operator=(const TrpReport&) = delete;

  TrpPages& Pages() { return pages_; }
  const TrpPages& Pages() const { return pages_; }
  TrpDataDictionary& Dictionary() { return dictionary_; }
  const TrpDataDictionary& Dictionary() const { return dictionary_; }
  TrpEMFPages& PreparedPages() { return prepared_; }
  const TrpEMFPages& PreparedPages() const { return prepared_; }

  // The prepared-report file; loading replaces the prepared pages. False (with the error shown)
  // when the file cannot be read or written.
  bool LoadPreparedFile(const QString& fileName);
  bool SavePreparedFile(const QString& fileName);

  // Frees all pages, empties the dictionary, clears TwoPassBuild.
  void Clear();
  void ResetInfo();
  TrpView* ObjectByName(const QString& name) const;
  void SelectPrinterByName(const QString& name);
  // Switches the engine printer and lays every page out on it again; false, with a message and
  // the old printer back, when the new one cannot be used.
  bool ChangePrinter(int oldIndex, int newIndex);

  // Writes the whole template stream. False (nothing written) when it cannot be stored: objects
  // on page 256 or later.
  bool WriteTemplate(QIODevice& s);
  // Reads a template stream. On failure (damage, a version above 25, a wrong password) the
  // message is shown, the report stays as it was and the result is false.
  bool ReadTemplate(QIODevice& s);

  // False when the file does not exist or cannot be read; the file name then stays.
  bool OpenTemplateFile(const QString& fileName);
  // Writes the file in one piece (an old file stays when writing fails).
  bool SaveTemplateFile(const QString& fileName);

  void WriteReportForm(QIODevice& s);
  bool ReadReportForm(QIODevice& s);
  // The binary property "ReportForm" of the form the report is stored with: written from the
  // report, or read and kept until FinishFormLoad. False when what was read is damaged.
  bool DeclareFormData(TrpFormData& data);
  bool FinishFormLoad();

  bool SaveGalleryTemplate(const QString& fileName, const QStringList& description, const QImage& picture);
  bool LoadGalleryTemplate(const QString& fileName, QStringList* description, bool loadPages, QImage* picture);

  // Opens the registered designer on this report, modally; its modal result, 2 without one.
  int OpenDesigner();
  // Changed since loaded or saved in the designer; changed during the last designer session.
  bool Modified = false;
  bool ChangedInDesigner = false;

  QString FileName;
  QString Title;
  QString PrinterName;
  // The printer picked for this report in the print dialog or the designer (never stored): the
  // report is built on it as it is, the virtual printer too, until a template file is opened.
  QString ChosenPrinter;
  bool StoreInDFM = false;
  bool UseDefaultPrinter = false;
  bool TwoPassBuild = false;
  // TwoPassBuild as the running build started; the pass running is the final one (FINALPASS).
  bool TwoPassAtStart = false;
  bool InFinalPass = false;
  TemplateInfo Info;

  // The report's data cursor: repeats the whole report per record with rtMultiple, else serves
  // master data bands without a data source of their own.
  script::TrpDataset* Dataset = nullptr;
  // The data sets a band's data-source text may name (by Name, or the last part of a dotted name).
  QList<script::TrpDataset*> DataSets;
  // The window the report belongs to: its data sets are reached by their plain names and the
  // designer lists them so; those of other windows by "Window.DataSet".
  QObject* Owner = nullptr;
  TrpReportType ReportType = rtSimple;
  bool PrintIfEmpty = true;
  bool ShowPrintDialog = true;
  bool RebuildPrinter = false;  // the preview builds again when the print dialog changed the printer
  bool ModifyPrepared = true;   // the preview may edit, add and delete prepared pages
  bool ShowProgress = true;  // builds and prints run in the progress window
  TrpPreviewZoom InitialZoom = pzDefault;
  int PreviewButtons = kDefaultPreviewButtons;
  bool GrayedButtons = false;  // preview tool buttons gray until the mouse is over them
  bool ModalPreview = true;    // the preview window is shown modally
  bool MDIPreview = false;     // the preview window is a child window in normal state
  int DefaultCopies = 1;
  bool DefaultCollate = true;
  TrpPreviewTarget* Preview = nullptr;
  bool PagesRebuildable = false;
  bool TerminateRequested = false;

  std::function<void()> OnBeginDoc, OnEndDoc, OnPrintReport;
  std::function<void(int pageNo)> OnBeginPage, OnEndPage;
  std::function<void(TrpBandView* band)> OnBeginBand, OnEndBand;
  // First for every value the build asks for; leaving the value invalid lets the engine answer.
  std::function<void(const QString& name, QVariant& value)> OnGetValue;
  // Before each object is written into a prepared page. Lines the handler changes are printed
  // as they are (no [expression] expansion); a picture it assigns is printed instead.
  std::function<void(QStringList& lines, TrpView& view)> OnBeforePrint;
  std::function<void(const QString& name, const QVariant& p1, const QVariant& p2,
                     const QVariant& p3, QVariant& value)> OnUserFunction;
  std::function<void(int n)> OnProgress;
  // Tells OnProgress (the progress window installs one) which page is being made or printed.
  void ReportProgress(int n) {
    if (OnProgress) OnProgress(n);
  }
  // PROGRESS := text in a script: the progress window's second line.
  std::function<void(const QString& text)> OnProgressText;
  std::function<void(TrpView& view)> OnObjectClick;
  // The mouse moves over a prepared object in the preview; the handler may set the cursor.
  std::function<void(TrpView& view, Qt::CursorShape& cursor)> OnMouseOverObject;
  // Before the cross columns of a band are printed (and measured).
  std::function<void(TrpBandView* band)> OnBeginColumn;
  // Per cross column (COLUMN# from 1); the handler may change the column's width.
  std::function<void(int colNo, int& width)> OnPrintColumn;
  // Published; the engine never raises it.
  std::function<void(QObject* sender)> OnCustomizeObject;
  // Replaces the band loop of every report page: the handler prints bands itself
  // (engine::ShowBand, or SHOWBAND in scripts).
  std::function<void(TrpPage& page)> OnManualBuild;

 private:
  // Reads body and trailer into this (empty) report; throws StreamError on damage.
  void ReadBody(QIODevice& s);
  void TakeTemplateFrom(TrpReport& other);
  bool ReadTemplateFrom(QIODevice& s, bool fromFile);

  TrpPages pages_;
  TrpDataDictionary dictionary_;
  TrpEMFPages prepared_{this};
  QByteArray ReportForm;  // the template read with the form, until the form has loaded
  bool formDataPending_ = false;
};

}  // namespace report
