#pragma once
// The report: its template pages, data dictionary and template information, and the template
// files (.rpf), the form-stored template data and the gallery templates (.rpg). Building,
// preview and printing come with the band engine.
#include <QDateTime>
#include <QIODevice>
#include <QImage>

#include "report/DataDictionary.h"
#include "report/RpPage.h"

namespace report {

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

  // Frees all pages, empties the dictionary, clears TwoPassBuild.
  void Clear();
  void ResetInfo();
  TrpView* ObjectByName(const QString& name) const;
  void SelectPrinterByName(const QString& name);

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
  bool FinishFormLoad();

  bool SaveGalleryTemplate(const QString& fileName, const QStringList& description, const QImage& picture);
  bool LoadGalleryTemplate(const QString& fileName, QStringList* description, bool loadPages, QImage* picture);

  QString FileName;
  QString Title;
  QString PrinterName;
  bool StoreInDFM = false;
  bool UseDefaultPrinter = false;
  bool TwoPassBuild = false;
  TemplateInfo Info;

 private:
  // Reads body and trailer into this (empty) report; throws StreamError on damage.
  void ReadBody(QIODevice& s);
  void TakeTemplateFrom(TrpReport& other);
  bool ReadTemplateFrom(QIODevice& s, bool fromFile);

  TrpPages pages_;
  TrpDataDictionary dictionary_;
  QByteArray formData_;
  bool formDataPending_ = false;
};

}  // namespace report
