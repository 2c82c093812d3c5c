/*
 * Common base of the reader money windows: a fixed-width dialog with a reader group on the left
 * and a photo on the right. The builders store the created controls in members, and the picker and
 * card buttons feed Edit1 and then run SpeedButton1Click, just as Enter does.
 */
#include "circulation/readers/ReaderMoneyForm.h"

#include "circulation/readers/ReaderCommon.h"

namespace circulation::readers {

using namespace platform::ui;

TReaderMoneyForm::TReaderMoneyForm(platform::db::Connection* connection, int height)
    : ADOQuery1(connection), connection_(connection) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  // The group ends at 408 and the photo spans 416 to 552, which leaves 8 pixels at the right edge.
  SetClientWidth(560);
  SetClientHeight(height);
}

TGroupBox* TReaderMoneyForm::BuildReaderGroup(int height) {
  auto* box = Make<TGroupBox>(this, "GroupBox1", 8, 6, 400, height, QStringLiteral("读者信息"));
  const ReaderNumberRow row = MakeReaderNumberRow(
      box, [this] { SpeedButton1Click(); }, [this] { SpeedButton5Click(); },
      [this] { SpeedButton13Click(); });
  Edit1 = row.edit;
  SpeedButton5 = row.picker;
  SpeedButton13 = row.readCard;
  SpeedButton1 = row.lookUp;
  return box;
}

void TReaderMoneyForm::BuildPhoto(int height) {
  const PhotoFrame photo = MakePhotoFrame(this, "Panel1", QStringLiteral("读者照片"), 416, 12, 136, height);
  Panel1 = photo.panel;
  Image1 = photo.image;
}

void TReaderMoneyForm::SpeedButton5Click() {
  PickReaderInto(Edit1, [this] { SpeedButton1Click(); });
}

void TReaderMoneyForm::SpeedButton13Click() {
  // Edit11 must be set before this runs, and neither builder here does that.
  ReadCardReaderInto(*connection_, Edit11, Edit1, [this] { SpeedButton1Click(); });
}

}  // namespace circulation::readers
