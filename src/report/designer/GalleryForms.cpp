/*
 * Holds three modal dialogs: one edits the picture of a picture object, one picks a report
 * template with a preview, one takes the description and picture for a new template. The picture
 * editor works on its own Picture and writes it to the object after OK. The template dialogs
 * change no report themselves: the caller reads ChosenTemplate, or the memo and image, once the
 * dialog has closed.
 */
#include "report/designer/GalleryForms.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>

#include "platform/base/ProgramDir.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "report/Report.h"
#include "report/designer/DesignerForm.h"
#include "report/designer/DialogKit.h"

namespace report::designer {

using namespace platform::ui;

QString GalleryFolder() { return platform::ProgramPath(QStringLiteral("report")); }

namespace {

// Encodes the image as BMP bytes in memory. A null image or a failed encoding gives an empty
// graphic.
report::TrpGraphic Bitmap(const QImage& image) {
  QBuffer bmp;
  bmp.open(QIODevice::WriteOnly);
  if (image.isNull() || !image.save(&bmp, "BMP")) return {};
  return report::TrpGraphic{report::TrpGraphic::Bitmap, bmp.data()};
}

}  // namespace

TrpGEditorForm::TrpGEditorForm() {
  setObjectName(QStringLiteral("TrpGEditorForm"));
  SetCaption(Lang(53460, "图片"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  // Lets the form see the paste keys in FormKeyDown whichever button has the focus.
  SetKeyPreview(true);
  SetClientWidth(336);
  SetClientHeight(282);
  auto* box = Named<TGroupBox>("GroupBox1", Client(), 8, 8, 233, 229);
  // The paint box draws through this callback, so code that changes Picture has to call
  // PB1->update() to show it.
  PB1 = new TPaintBox(box, [this](QPainter& canvas) { PB1Paint(canvas); });
  PB1->setObjectName(QStringLiteral("PB1"));
  PB1->setGeometry(8, 16, 217, 205);
  Button3 = Named<TButton>("Button3", Client(), 250, 16, 78, 25, Lang(53462, "装入(&L)..."));
  Button4 = Named<TButton>("Button4", Client(), 250, 46, 78, 25, Lang(53463, "清除(&C)"));
  Button3->OnClick = [this](TObject*) { LoadClick(); };
  // Clears the working copy; the object keeps its picture until OK.
  Button4->OnClick = [this](TObject*) {
    Picture = {};
    PB1->update();
  };
  OkCancel(*this, 336, 248, &Button1, &Button2);
  Button1->SetDefault(true);
}

// Squeezed into the box when larger, centred when smaller, "[无]" when there is none.
void TrpGEditorForm::PB1Paint(QPainter& canvas) {
  const QRect box = PB1->rect();
  canvas.fillRect(box, PB1->palette().color(QPalette::Base));
  QImage image = Picture.Image();
  if (image.isNull()) {
    canvas.drawText(QRect(0, 100 - 12, box.width(), 16), Qt::AlignHCenter, Lang(55076, "[无]"));
    return;
  }
  // The box is 217 x 205. A 300 x 100 image is stretched over all of it without keeping its
  // proportions; a 100 x 50 one is drawn unscaled at (58, 77).
  if (image.width() > box.width() || image.height() > box.height()) canvas.drawImage(box, image);
  else canvas.drawImage((box.width() - image.width()) / 2, (box.height() - image.height()) / 2, image);
}

// Loads through a temporary picture object, so the formats accepted here are those that picture
// objects can read. A cancelled dialog or an unreadable file leaves Picture unchanged.
void TrpGEditorForm::LoadClick() {
  QStringList files;
  QString filter = Lang(55216, "图片文件") + " (*.bmp *.jpg *.ico *.wmf *.emf)|*.bmp;*.jpg;*.ico;*.wmf;*.emf|" +
                   Lang(55221, "所有文件") + "|*.*";
  QString file = OpenFileDialog(Lang(53462, "装入"), filter, QString());
  if (file.isEmpty()) return;
  report::TrpPictureView scratch;
  scratch.LoadFromFile(file);
  if (scratch.Picture.IsEmpty()) {
    MessageBox(QStringLiteral("无法读取图片文件：%1").arg(file), Lang(55437, "警告"), MB_ICONWARNING);
    return;
  }
  Picture = scratch.Picture;
  PB1->update();
}

// Shift+Insert and Ctrl+V paste an image from the clipboard. The key is zeroed to mark it as
// handled even when the clipboard holds no image, in which case Picture stays.
void TrpGEditorForm::FormKeyDown(int& Key, TShiftState Shift) {
  if ((Key == VK_INSERT && (Shift & ssShift)) || (Key == 'V' && (Shift & ssCtrl))) {
    QImage image = QGuiApplication::clipboard()->image();
    if (!image.isNull()) Picture = Bitmap(image);
    Key = 0;
  }
  PB1->update();
}

int TrpGEditorForm::EditObject(report::TrpObject& object) {
  auto* view = dynamic_cast<report::TrpPictureView*>(&object);
  // An object of another kind is refused with mrCancel. When no designer form is open the cast
  // gives null and the edit goes ahead without notifying one.
  return view ? EditObject(*view, dynamic_cast<TrpDesignerForm*>(report::DesignerInstance)) : mrCancel;
}

int TrpGEditorForm::EditObject(report::TrpPictureView& view, TrpDesignerForm* designer) {
  Picture = view.Picture;
  int r = ShowModal();
  if (r == mrOk) {
    // The designer must be told before the assignment, while the object still has its old picture.
    if (designer) designer->NotifyBeforeEdit();
    view.Picture = Picture;
  }
  return r;
}

// ---- gallery ----

TrpTemplForm::TrpTemplForm(const QString& folder) {
  setObjectName(QStringLiteral("TrpTemplForm"));
  SetCaption(Lang(53318, "新建报表"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(460);
  SetClientHeight(265);
  // An empty folder means the program's own directory. The closing slash is needed because
  // ListBox1Click joins folder and file name by plain concatenation.
  TemplateFolder = folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
  if (!TemplateFolder.endsWith('/')) TemplateFolder += '/';
  LB1 = Named<QListWidget>("LB1", Client(), 8, 8, 230, 215);
  // The list sorts itself, so rows do not follow the directory order; a template is found again by
  // its item text, not by its row.
  LB1->setSortingEnabled(true);
  auto* box = Named<TGroupBox>("GroupBox1", Client(), 246, 8, 206, 215, Lang(53319, "说明"));
  Memo1 = Named<TMemo>("Memo1", box, 8, 18, 190, 80);
  Memo1->SetReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Image1 = Named<TImage>("Image1", box, 53, 106, 100, 100);
  Image1->SetCenter(true);
  Image1->SetStretch(true);
  Image1->SetProportional(true);
  OkCancel(*this, 460, 232, &Button1, &Button2);
  Button1->SetDefault(true);
  // Following the current row, not clicks, keeps the preview right for keyboard movement too.
  QObject::connect(LB1, &QListWidget::currentRowChanged, this, [this] { ListBox1Click(); });
  QObject::connect(LB1, &QListWidget::itemDoubleClicked, this, [this] { LB1DblClick(); });
}

void TrpTemplForm::FormShow() {
  LB1->clear();
  // Just the last suffix is cut: "a.b.rpg" is listed as "a.b", and ListBox1Click adds ".rpg" back.
  for (const QFileInfo& f : QDir(TemplateFolder).entryInfoList({"*.rpg"}, QDir::Files | QDir::Hidden | QDir::System))
    LB1->addItem(f.completeBaseName());
  // Starts with nothing chosen and OK disabled. The preview is emptied last because changes to the
  // list can run ListBox1Click.
  LB1->setCurrentRow(-1);
  Memo1->Clear();
  Image1->Clear();
  Button1->setEnabled(false);
}

// A double click counts as OK, under the same condition as the button.
void TrpTemplForm::LB1DblClick() {
  if (Button1->isEnabled()) SetModalResult(mrOk);
}

// ChosenTemplate follows the current row even if the dialog is then cancelled, so callers must
// check the modal result. The template is read into a local report that is dropped on return; the
// description and picture are all that is kept.
void TrpTemplForm::ListBox1Click() {
  Button1->setEnabled(LB1->currentItem() != nullptr);
  if (!LB1->currentItem()) return;
  ChosenTemplate = TemplateFolder + LB1->currentItem()->text() + ".rpg";
  report::TrpReport scratch;
  QStringList description;
  QImage picture;
  scratch.LoadGalleryTemplate(ChosenTemplate, &description, false, &picture);
  Memo1->SetLines(description);
  Image1->SetPicture(picture);
}

TrpTemplNewForm::TrpTemplNewForm() {
  setObjectName(QStringLiteral("TrpTemplNewForm"));
  SetCaption(Lang(53320, "新建报表模板"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(219);
  SetClientHeight(292);
  Named<TLabel>("Label1", Client(), 8, 8, 200, 16, Lang(53321, "说明"));
  Memo1 = Named<TMemo>("Memo1", Client(), 8, 26, 203, 80);
  auto* box = Named<TGroupBox>("GroupBox2", Client(), 8, 112, 203, 140, Lang(53322, "图片"));
  Image1 = Named<TImage>("Image1", box, 8, 18, 100, 100);
  Image1->SetCenter(true);
  Image1->SetStretch(true);
  Image1->SetProportional(true);
  Button1 = Named<TButton>("Button1", box, 116, 18, 78, 25, Lang(53323, "浏览..."));
  Button1->OnClick = [this](TObject*) {
    QString file = OpenFileDialog(Lang(53323, "浏览"), Lang(55217, "位图") + " (*.bmp)|*.bmp", QString());
    // A cancelled file dialog returns an empty name and leaves the image as it was.
    if (!file.isEmpty()) Image1->LoadFromFile(file);
  };
  // Button1 is the browse button here, so OK and Cancel take the names Button2 and Button3.
  OkCancel(*this, 219, 260, &Button2, &Button3, "Button2", "Button3");
}

void TrpTemplNewForm::FormShow() { Memo1->setFocus(); }

}  // namespace report::designer
