#pragma once
// What the circulation desks share beyond the program's helper set: the login settings only
// desks read, the reader checks, photos, the ID-card road, and the desk window frame (clock,
// operator line, F-keys scoped to the desk).
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include "shell/HelperSet.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace circulation::desks {

using namespace shell::common;

int ReturnMode();    // 1: the book number finds its borrower
int RemindRelend();

// A Windows colour value written $BBGGRR.
QColor Bgr(unsigned value);

// The reader row a look-up found, as the desks show it.
struct ReaderInfo {
  QString number;  // as stored
  QString name, sex, type, idNumber;
  QImage photo;  // null when there is none or the blob is not a picture
};

// Reads 读者资料 by number and applies the desk's checks. Returns the refusal text ("" when the
// reader passes); `found` says whether a row exists.
QString LoadReader(const QString& number, bool testExpiry, ReaderInfo& reader, bool* found = nullptr);

// The reader number of the first reader with this ID-card number ("" when none).
QString ReaderByIdNumber(const QString& idNumber);
// The first reader whose name is this one ("" when none).
QString ReaderByName(const QString& name);

// The 读身份证 read: shows the device messages itself; the card's ID number, or "" when
// nothing was read.
QString ReadIdCardNumber();

// A field's text; "" when the field is missing or null.
QString FieldText(const platform::db::Query& q, const char* name);
// A date field as yyyy-mm-dd; "" when the field is missing or null.
QString FieldDateText(const platform::db::Query& q, const char* name);

// An integer out of a limit field ("1000", "5"); 0 when it is not one.
int IntOf(const QString& text);
// A number as the desks write amounts: the shortest text of at most 15 significant digits.
QString FloatText(double value);
// A JPEG (or any picture) blob; null when it is not a picture.
QImage DecodePhoto(const QByteArray& blob);

// The desk window: fixed dialog border, stays on top, a clock label updated every second, the
// operator's name, F-keys that act only in this desk.
class TDeskForm : public platform::ui::TForm {
  Q_OBJECT
 public:
  TDeskForm();
  void FormKeyDown(int& Key, platform::ui::TShiftState Shift) override;

  void Timer1Timer();
  platform::ui::TTimer* Timer1;
  platform::ui::TLabel* Label12 = nullptr;  // operator's name
  platform::ui::TLabel* Label13 = nullptr;  // clock

 protected:
  // F2 ... F7 without modifiers; true when the desk used the key.
  virtual bool DeskKey(int key) = 0;
  // The status line along the bottom edge of a client of the given size.
  void BuildStatusLine(int clientWidth, int clientHeight);
  void ShowOperatorAndClock();
  // A group box or panel in the desks' light background.
  static void Tint(platform::ui::TControl* control);
  // A picture button of the top row (icon over caption).
  platform::ui::TSpeedButton* TopButton(QWidget* parent, const QString& name,
                                        const QString& caption, int standardIcon, int left);
  // A small picture button beside an edit.
  platform::ui::TSpeedButton* SideButton(QWidget* parent, const QString& name, int standardIcon,
                                         int left, int top);
  platform::ui::TEdit* AddEdit(QWidget* parent, const QString& name, const QString& label,
                               int left, int top, int width, int labelWidth = 0);
  platform::ui::TBitBtn* AddBitBtn(const QString& name, const QString& caption, int left, int top,
                                   int width);

  // The reader panel, built in this order so the tab order stays the same in every desk:
  // the top row's Panel1, the tinted 读者信息 box, Edit1 with its picker button, (the desk's
  // name control), sex, type, ID-card number and the 读身份证 button, (the desk's own rows),
  // the photo frame.
  platform::ui::TPanel* AddTopPanel();
  platform::ui::TGroupBox* AddGroup(const QString& name, const QString& caption, int top,
                                    int height);
  platform::ui::TEdit* AddReaderNumber(platform::ui::TGroupBox* box, const QString& pickerName,
                                       platform::ui::TSpeedButton*& picker);
  void AddReaderDetails(platform::ui::TGroupBox* box, platform::ui::TEdit*& sex,
                        platform::ui::TEdit*& type, platform::ui::TEdit*& idNumber,
                        platform::ui::TSpeedButton*& readCard);
  platform::ui::TImage* AddPhoto(platform::ui::TGroupBox* box, platform::ui::TPanel*& frame);

  // Fills in the reader number and looks the reader up.
  virtual void SetReaderFromNumber(const QString& number) = 0;
  // The reader picker below `anchor`; the chosen reader is loaded.
  void PickReader(platform::ui::TEdit* anchor);
  // Loads the reader whose ID-card number stands in `idEdit`; refuses a number nobody has.
  void ReaderFromIdEdit(platform::ui::TEdit* idEdit);
  // Reads an ID card into `idEdit` and loads its reader when there is one.
  void ReaderFromIdCard(platform::ui::TEdit* idEdit);
};

}  // namespace circulation::desks
