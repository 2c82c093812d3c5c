/*
 * Builds the print preview window and turns its buttons and menu items into calls on the
 * TrpPreview in ScrollBox1, which holds the pages. The window either makes that preview itself or
 * serves a host preview handed to the constructor; hosted_ remembers which. ShowReport attaches
 * the report and shows the window, and the preview's hooks call back into UpdateZoomCaption so
 * that the zoom button and menu follow each change. Report is the state the commands share, and
 * several of them return at once while it is null. InstallPreviewWindow makes the engine open this
 * window for its reports.
 */
#include "report/preview/PreviewForm.h"

#include <QFontMetrics>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <cmath>

#include "platform/base/ProgramDir.h"
#include "platform/base/UserSettings.h"
#include "platform/print/PrinterCatalogue.h"
#include "platform/ui/Dialogs.h"
#include "report/DesignerSeam.h"
#include "report/LangStrings.h"
#include "report/engine/ReportBuild.h"
#include "report/export/ExportFilter.h"
#include "report/preview/FormPosition.h"
#include "report/preview/PrintForm.h"
#include "report/controls/ControlHelpers.h"

namespace report {

using namespace platform::ui;

namespace {

// A 16 x 16 glyph from the style's standard pictures on a see-through ground: its soft edges
// keep their alpha instead of taking a tint of a keyed background colour.
QImage StandardGlyph(QStyle::StandardPixmap which) {
  QImage image(16, 16, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so it is cleared before the icon is painted over it with
  // its alpha.
  image.fill(Qt::transparent);
  QPainter p(&image);
  QApplication::style()->standardIcon(which).paint(&p, QRect(0, 0, 16, 16));
  // The painter has to let go of the image before setPixel changes it directly.
  p.end();
  image.setPixel(0, 15, qRgba(0, 0, 0, 0));  // the corner says: see-through ground
  return image;
}

// The tag doubles as the button's help context: eventFilter passes it to HelpText, and 0 means
// there is no help to show.
TrpTBButton* ToolButton(QWidget* parent, const char* name, int tag, QStyle::StandardPixmap glyph) {
  auto* b = new TrpTBButton(parent);
  b->SetName(QString::fromLatin1(name));
  b->SetTag(tag);
  b->resize(24, 24);
  b->SetGrayedInactive(false);
  b->SetGlyph(StandardGlyph(glyph));
  b->SetShowHint(true);
  return b;
}

TrpTBSeparator* Separator(QWidget* parent, const char* name) {
  auto* s = new TrpTBSeparator(parent);
  s->SetName(QString::fromLatin1(name));
  s->resize(8, 24);
  s->SetDrawBevel(false);
  return s;
}

// The set holds one bit for each button, at the position of its enumerator: an enumerator of value
// 3 is tested against 8.
bool Has(int set, TrpPreviewButton button) { return set & (1 << button); }

}  // namespace

// Without a host the form creates its own preview inside PreviewPanel; with one it only borrows
// the host and hooks itself to it. The controls must exist before the hooks are set, because
// UpdateZoomCaption uses the zoom button and every zoom item.
TrpPreviewForm::TrpPreviewForm(QWidget* owner, TrpPreview* host) : TForm(owner), hosted_(host != nullptr) {
  SetName(QStringLiteral("rpPreviewForm"));
  SetCaption(QStringLiteral("Print preview"));
  SetKeyPreview(true);
  SetShowHint(true);
  resize(800, 600);
  QWidget* client = Client();

  ToolbarPanel = new TPanel(client);
  ToolbarPanel->SetName(QStringLiteral("ToolbarPanel"));
  ToolbarPanel->SetBevelOuter(bvNone);
  ToolbarPanel->SetAlign(alTop);
  ToolbarPanel->resize(ToolbarPanel->width(), 33);
  Bevel2 = new TBevel(ToolbarPanel);
  Bevel2->SetName(QStringLiteral("Bevel2"));
  Bevel2->resize(Bevel2->width(), 2);
  Bevel2->SetAlign(alTop);
  Panel1 = new TPanel(ToolbarPanel);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetBevelOuter(bvNone);
  Panel1->setGeometry(2, 4, 600, 26);

  ZoomBtn = ToolButton(Panel1, "ZoomBtn", 200, QStyle::SP_FileDialogContentsView);
  // Set before the resize below, whose width formula reads Margin().
  ZoomBtn->SetMargin(3);
  // 53 wide, or wider when the font needs it: the longest zoom ("200%") fits beside the glyph.
  ZoomBtn->resize(std::max(53, ZoomBtn->Margin() + 16 + ZoomBtn->Spacing() +
                                   QFontMetrics(ZoomBtn->font()).horizontalAdvance(QStringLiteral("200%")) + 3),
                  24);
  rpTBSeparator1 = Separator(Panel1, "rpTBSeparator1");
  LoadBtn = ToolButton(Panel1, "LoadBtn", 201, QStyle::SP_DialogOpenButton);
  SaveBtn = ToolButton(Panel1, "SaveBtn", 202, QStyle::SP_DialogSaveButton);
  PrintBtn = ToolButton(Panel1, "PrintBtn", 203, QStyle::SP_DialogApplyButton);
  PageSetupBtn = ToolButton(Panel1, "PageSetupBtn", 203, QStyle::SP_FileDialogDetailedView);
  rpTBSeparator2 = Separator(Panel1, "rpTBSeparator2");
  FindBtn = ToolButton(Panel1, "FindBtn", 204, QStyle::SP_FileDialogContentsView);
  HelpBtn = ToolButton(Panel1, "HelpBtn", 0, QStyle::SP_DialogHelpButton);
  rpTBSeparator3 = Separator(Panel1, "rpTBSeparator3");
  ExitBtn = ToolButton(Panel1, "ExitBtn", 205, QStyle::SP_DialogCloseButton);
  // Left to right, in this order.
  int x = 0;
  // Each control starts where the one before it ends: with a zoom button 53 wide and a separator
  // of 8, LoadBtn lands at 61 and SaveBtn at 85.
  for (QWidget* w : std::initializer_list<QWidget*>{ZoomBtn, rpTBSeparator1, LoadBtn, SaveBtn, PrintBtn, PageSetupBtn,
                                                     rpTBSeparator2, FindBtn, HelpBtn, rpTBSeparator3, ExitBtn}) {
    w->move(x, 0);
    x += w->width();
  }

  PreviewPanel = new TPanel(client);
  PreviewPanel->SetName(QStringLiteral("PreviewPanel"));
  PreviewPanel->SetBevelOuter(bvNone);
  PreviewPanel->SetAlign(alClient);
  if (host) {
    ScrollBox1 = host;
  } else {
    ScrollBox1 = new TrpPreview(PreviewPanel, this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->WheelFactor = 1;  // in its own window
    ScrollBox1->setGeometry(PreviewPanel->rect());
    // The preview is placed by hand, not aligned, so eventFilter watches the panel's resizes and
    // refits it.
    PreviewPanel->installEventFilter(this);
  }

  ProcMenu = new TPopupMenu(this);
  ProcMenu->SetName(QStringLiteral("ProcMenu"));
  // Zoom items share one radio group and one handler, N3Click, which tells them apart by tag. A
  // tag from 1 to 3 means a fitted zoom, a larger one is the percentage itself.
  auto zoomItem = [this](const char* name, const QString& caption, int tag) {
    auto* m = new TMenuItem(ProcMenu, caption);
    m->SetName(QString::fromLatin1(name));
    m->SetTag(tag);
    m->SetRadioItem(true);
    m->SetGroupIndex(1);
    m->OnClick = [this, m](TObject*) { N3Click(m); };
    ProcMenu->Items()->Add(m);
    return m;
  };
  N2001 = zoomItem("N2001", "200%", 200);
  N1501 = zoomItem("N1501", "150%", 150);
  N1001 = zoomItem("N1001", "100%", 100);
  N1001->SetChecked(true);
  N751 = zoomItem("N751", "75%", 75);
  N501 = zoomItem("N501", "50%", 50);
  N251 = zoomItem("N251", "25%", 25);
  N101 = zoomItem("N101", "10%", 10);
  // These three tags must equal the values of the fitted zoom modes, since UpdateZoomCaption
  // compares tag and mode directly. Their captions stay empty until Localize fills them.
  N1 = zoomItem("N1", QString(), 1);
  N2 = zoomItem("N2", QString(), 2);
  N3 = zoomItem("N3", QString(), 3);
  // An item without an action, such as the separator line N4, gets no click handler.
  auto item = [this](const char* name, const QString& caption, std::function<void()> act) {
    auto* m = new TMenuItem(ProcMenu, caption);
    m->SetName(QString::fromLatin1(name));
    if (act) m->OnClick = [act](TObject*) { act(); };
    ProcMenu->Items()->Add(m);
    return m;
  };
  N4 = item("N4", QStringLiteral("-"), nullptr);
  N5 = item("N5", QString(), [this] { ScrollBox1->EditPage(); });
  N6 = item("N6", QString(), [this] { ScrollBox1->NewPage(); });
  N7 = item("N7", QString(), [this] { ScrollBox1->DeletePage(); });

  ZoomBtn->OnClick = [this](TObject*) { ZoomBtnClick(); };
  LoadBtn->OnClick = [this](TObject*) { LoadBtnClick(); };
  SaveBtn->OnClick = [this](TObject*) { SaveBtnClick(); };
  PrintBtn->OnClick = [this](TObject*) { PrintBtnClick(); };
  PageSetupBtn->OnClick = [this](TObject*) { PageSetupBtnClick(); };
  FindBtn->OnClick = [this](TObject*) { FindBtnClick(); };
  HelpBtn->OnClick = [this](TObject*) { HelpBtnClick(); };
  ExitBtn->OnClick = [this](TObject*) { ExitBtnClick(); };
  ScrollBox1->OnZoomMenu = [this] { ZoomBtnClick(); };
  // The preview's own print request obeys the same enabled state as the button.
  ScrollBox1->OnPrint = [this] {
    if (PrintBtn->Enabled()) PrintBtnClick();
  };
  // A host keeps its own exit handling, as this window is not the one the user would be closing.
  if (!host) ScrollBox1->OnExit = [this] { ExitBtnClick(); };
  ScrollBox1->PageChangedHook = [this] { UpdateZoomCaption(); };
  ScrollBox1->LaidOutHook = [this] { UpdateZoomCaption(); };
  OpenDialog.InitialDir = SaveDialog.InitialDir = platform::ProgramPath(QStringLiteral("report"));
  SaveDialog.DefaultExt = QStringLiteral("rpp");
  Localize();
  Realign(client);
}

TrpPreviewForm::~TrpPreviewForm() {
  if (HelpMode) qApp->removeEventFilter(this);
  // An embedding panel outlives its hidden window and lays out again when it goes.
  ScrollBox1->LaidOutHook = nullptr;
  // Both hooks capture this form and update its button and menu, so a call after this point would
  // reach destroyed controls.
  ScrollBox1->PageChangedHook = nullptr;
  // A host's report is left attached, because the host goes on without this window. The modal path
  // in PreviewWindowHookOf clears Report beforehand, so nothing is detached twice.
  if (Report && !hosted_) ScrollBox1->DetachReport();
}

// Runs in the constructor and again at each FormShow, so the texts follow the language strings
// loaded by then. The percentage items need no translation.
void TrpPreviewForm::Localize() {
  N1->SetCaption(LoadLangString(53020));
  N2->SetCaption(LoadLangString(53021));
  N3->SetCaption(LoadLangString(53022));
  N5->SetCaption(LoadLangString(53029));
  N6->SetCaption(LoadLangString(53030));
  N7->SetCaption(LoadLangString(53031));
  ZoomBtn->SetHint(LoadLangString(53024));
  LoadBtn->SetHint(LoadLangString(53025));
  SaveBtn->SetHint(LoadLangString(53026));
  PrintBtn->SetHint(LoadLangString(53027));
  FindBtn->SetHint(LoadLangString(53028));
  HelpBtn->SetHint(LoadLangString(53032));
  ExitBtn->SetHint(LoadLangString(53023));
}

void TrpPreviewForm::SetGrayedButtons(bool on) {
  for (QObject* o : Panel1->children())
    if (auto* b = qobject_cast<TrpTBButton*>(o)) b->SetGrayedInactive(on);
}

// Copies the report's preview settings to the window and does nothing without a report. Visibility
// is set first, since the closing up of the tool bar depends on it.
void TrpPreviewForm::ApplyReportSettings() {
  if (!Report) return;
  const int set = Report->PreviewButtons;
  ZoomBtn->SetVisible(Has(set, pbZoom));
  LoadBtn->SetVisible(Has(set, pbLoad));
  SaveBtn->SetVisible(Has(set, pbSave));
  PrintBtn->SetVisible(Has(set, pbPrint));
  FindBtn->SetVisible(Has(set, pbFind));
  PageSetupBtn->SetVisible(Has(set, pbPageSetup));
  // Help and close only while the tool bar sits on this window, never inside a program's form.
  const bool onWindow = ToolbarPanel->parentWidget() == Client();
  HelpBtn->SetVisible(onWindow && Has(set, pbHelp));
  ExitBtn->SetVisible(onWindow && Has(set, pbExit));
  rpTBSeparator1->SetVisible(ZoomBtn->Visible());
  rpTBSeparator3->SetVisible(FindBtn->Visible() || HelpBtn->Visible());
  // Visible buttons close up, left to right.
  int x = 0;
  for (QWidget* w : std::initializer_list<QWidget*>{ZoomBtn, rpTBSeparator1, LoadBtn, SaveBtn, PrintBtn, PageSetupBtn,
                                                     rpTBSeparator2, FindBtn, HelpBtn, rpTBSeparator3, ExitBtn}) {
    // isHidden asks whether the control itself was hidden. isVisible would be false for all of
    // them while the window is not yet shown, and nothing would be placed. With zoom and its
    // separator hidden, LoadBtn moves to 0.
    if (w->isHidden()) continue;
    w->move(x, 0);
    x += w->width();
  }
  // Without a printer the print goes to a PDF file: printing works either way.
  PrintBtn->SetEnabled(true);
  PageSetupBtn->SetEnabled(PrintBtn->Enabled());
  const bool editing = DesignerRegistered() && Report->ModifyPrepared;
  // Page editing needs both a registered designer and a report that allows changes to its prepared
  // pages. When both hold, the items keep the visibility they have.
  if (!editing)
    for (TMenuItem* m : {N4, N5, N6, N7}) m->SetVisible(false);
  const TrpPreviewZoom initial = Report->InitialZoom;
  // LastZoomMode belongs to the class, so the choice is shared by all previews. Other initial
  // values leave the last mode in force.
  switch (initial) {
    case pzPageWidth: TrpPreview::LastZoomMode = zmPageWidth; break;
    case pzOnePage: TrpPreview::LastZoomMode = zmWholePage; break;
    case pzTwoPages: TrpPreview::LastZoomMode = zmTwoPages; break;
    default: break;
  }
  bool grayed = Report->GrayedButtons;
  // With a designer present its own preference decides.
  if (DesignerRegistered())
    grayed = platform::UserSettings(DesignerSettingsKey() + "/Form/TrpDesignerForm").ReadBool("GrayButtons", false);
  SetGrayedButtons(grayed);
}

// Brings the button's caption and the menu's check marks in line with the preview. The caption is
// rounded, so a zoom of 0.753 shows as "75%".
void TrpPreviewForm::UpdateZoomCaption() {
  ZoomBtn->SetCaption(QString::number(std::lround(ScrollBox1->Zoom * 100)) + "%");
  for (TMenuItem* m : {N2001, N1501, N1001, N751, N501, N251, N101, N1, N2, N3}) {
    const int mode = ScrollBox1->ZoomMode;
    // In a fitted mode only the item of that mode is checked, even if the zoom happens to be 75%.
    // In percent mode, tags up to 3 are ruled out, or a zoom of 0.02 would check N2.
    m->SetChecked(mode != zmPercent ? m->Tag() == mode
                                    : m->Tag() == std::lround(ScrollBox1->Zoom * 100) && m->Tag() > 3);
  }
}

void TrpPreviewForm::ShowReport(TrpReport& report) {
  // The report is attached before the window shows, so its pages and zoom are in place when it
  // appears.
  ScrollBox1->AttachReport(report);
  UpdateZoomCaption();
  if (report.MDIPreview) {
    SetFormStyle(fsMDIChild);
    SetWindowState(wsNormal);
  }
  // ShowModal returns only once the window is closed, while Show returns at once;
  // PreviewWindowHookOf relies on this to know when it may free the form.
  if (report.ModalPreview) ShowModal();
  else Show();
}

void TrpPreviewForm::ZoomBtnClick() {
  // Under the zoom button the menu offers zooms only, so the separator and the page-edit items are
  // hidden before it opens.
  for (TMenuItem* m : {N4, N5, N6, N7}) m->SetVisible(false);
  const QPoint at = ZoomBtn->mapToGlobal(QPoint(0, ZoomBtn->height()));
  ProcMenu->Popup(at.x(), at.y());
}

void TrpPreviewForm::N3Click(TMenuItem* item) {
  if (ScrollBox1->PageCount() == 0) return;
  const int tag = item->Tag();
  if (tag >= 1 && tag <= 3) {
    if (tag == 1) ScrollBox1->ZoomPageWidth();
    else if (tag == 2) ScrollBox1->ZoomWholePage();
    else ScrollBox1->ZoomTwoPages();
  } else {
    ScrollBox1->SetZoomPercent(tag);
  }
  // The old horizontal position was measured at the old zoom, so the view returns to the left
  // edge.
  ScrollBox1->HScrollBar()->setValue(0);
  UpdateZoomCaption();
}

void TrpPreviewForm::LoadBtnClick() {
  if (!Report || ScrollBox1->PageCount() == 0) return;
  OpenDialog.Filter = LoadLangString(55211) + QStringLiteral(" (*.rpp)|*.rpp");
  if (!OpenDialog.Execute()) return;
  // A file that fails to load is not attached.
  if (Report->LoadPreparedFile(OpenDialog.FileName)) ScrollBox1->AttachReport(*Report);
  UpdateZoomCaption();
}

void TrpPreviewForm::SaveBtnClick() {
  if (!Report || ScrollBox1->PageCount() == 0) return;
  SaveDialog.Filter = SaveDialogFilter();
  SaveDialog.FilterIndex = 1;  // the prepared-report file first, whatever was chosen before
  if (!SaveDialog.Execute()) return;
  SaveOrExport(*Report, SaveDialog.FileName, SaveDialog.FilterIndex);
  ScrollBox1->AttachReport(*Report);
}

void TrpPreviewForm::PrintBtnClick() {
  if (!Report || ScrollBox1->PageCount() == 0) return;
  // The dialog's parent is the preview panel when hosted, because this form is then a hidden
  // window.
  PrintPreparedWithDialog(*Report, ScrollBox1->CurrentPage(), hosted_ ? static_cast<QWidget*>(ScrollBox1) : this);
}

void TrpPreviewForm::PageSetupBtnClick() {
  ScrollBox1->PageSetup();
  UpdateZoomCaption();
}

void TrpPreviewForm::FindBtnClick() {
  if (Report) ScrollBox1->FindText();
}

// Contexts 200 to 205 are the tags given to buttons in the constructor, and 207 stands for the
// page area. An unknown context gives an empty text, for which eventFilter shows no message.
QString TrpPreviewForm::HelpText(int context) {
  switch (context) {
    case 200: return QStringLiteral("放缩：选择显示比例，页宽、全页或双页。");
    case 201: return QStringLiteral("打开报表：打开保存过的报表文件（*.rpp）。");
    case 202: return QStringLiteral("保存报表：把预览的报表保存为报表文件。");
    case 203: return QStringLiteral("打印报表：选择打印机、份数和页码后打印。");
    case 204: return QStringLiteral("查找文本：在报表各页中查找文字，F3 继续查找。");
    case 205: return QStringLiteral("关闭预览。");
    case 206: return QStringLiteral("当前页和总页数。");
    case 207: return QStringLiteral("报表页：拖动鼠标移动，滚轮上下翻动，Ctrl+PgUp/PgDn 翻页。");
    default: return QString();
  }
}

void TrpPreviewForm::HelpBtnClick() {
  // Help mode: the next press on a control shows what it does.
  HelpMode = true;
  // Override cursors stack, so this call is paired with the one restore in eventFilter.
  QApplication::setOverrideCursor(Qt::WhatsThisCursor);
  // Filtering on the application lets the form see a press before the pressed control does,
  // whichever control that is.
  qApp->installEventFilter(this);
}

void TrpPreviewForm::ExitBtnClick() {
  if (!Report) return;
  // A modal window ends through its result, which lets ShowModal return; a modeless one goes
  // through Close and FormClose.
  if (Report->ModalPreview) SetModalResult(mrOk);
  else Close();
}

void TrpPreviewForm::FormShow() {
  Localize();
  // An MDI child is placed within its parent window, so it neither restores a position here nor
  // saves one in FormClose.
  if (FormStyle() == fsMDIChild) SetWindowState(wsNormal);
  else RestoreFormPosition(*this, QStringLiteral("TrpPreviewForm"));
  // The page area takes the focus so that keys go to the pages and not to a tool button.
  ScrollBox1->PageBox()->setFocus();
}

void TrpPreviewForm::FormClose(TCloseAction& Action) {
  if (FormStyle() != fsMDIChild) SaveFormPosition(*this, QStringLiteral("TrpPreviewForm"));
  // A modeless window frees itself; a modal one is freed by whoever showed it.
  if (Report && !Report->ModalPreview) Action = caFree;
}

void TrpPreviewForm::FormActivate() { ScrollBox1->PageBox()->setFocus(); }

// Does two jobs: it keeps the preview the size of its panel, and in help mode it catches the next
// press and explains the control under it. Everything else goes to the base class.
bool TrpPreviewForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PreviewPanel && event->type() == QEvent::Resize) {
    ScrollBox1->setGeometry(PreviewPanel->rect());
    // False lets the panel handle its own resize as well.
    return false;
  }
  if (HelpMode && event->type() == QEvent::MouseButtonPress) {
    auto* pressed = qobject_cast<QWidget*>(watched);
    // The application filter also sees presses sent to objects that are not widgets and to other
    // windows. These pass through, and help mode stays on until a press reaches this window.
    if (!pressed || pressed->window() != this) return false;
    // The control whose help shows is the one under the press, wherever the press was sent.
    const QPoint at = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    QWidget* w = FindControlAtPoint(this, at);
    if (!w) w = pressed;
    // Help mode ends before the message opens, since the message waits for the user and the help
    // cursor would otherwise stay on until it closed.
    HelpMode = false;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    // A press on the help button itself just leaves help mode; returning true keeps it from
    // starting the mode again.
    if (w == HelpBtn) return true;
    // The help context of the control, else of the nearest control above it that has one.
    int context = 0;
    // Climbs from the pressed control towards the form and stops at the first context other than
    // 0. A press on SaveBtn finds 202 at once; a press inside the page area climbs to PageBox and
    // gets 207.
    for (QWidget* c = w; c && c != this && context == 0; c = c->parentWidget()) {
      if (TControl* control = AsControl(c)) context = control->Tag();
      if (c == ScrollBox1->PageBox()) context = 207;
    }
    const QString text = HelpText(context);
    if (!text.isEmpty()) ShowMessage(text);
    // The press is swallowed, so asking about a button does not also run its command.
    return true;
  }
  return TForm::eventFilter(watched, event);
}

engine::PreviewWindowHook PreviewWindowHookOf() {
  return [](TrpReport& report, const QString& caption) {
    auto* form = new TrpPreviewForm();
    form->SetCaption(caption);
    form->ShowReport(report);
    // A modal window is done here; a modeless one frees itself when closed.
    if (report.ModalPreview) {
      // The report is detached and the pointer cleared before Free, so the destructor finds no
      // report left to detach.
      form->ScrollBox1->DetachReport();
      form->Report = nullptr;
      form->Free();
    }
  };
}

// Has to run before the engine shows a report for that report to open in this window.
void InstallPreviewWindow() { engine::SetPreviewWindowHook(PreviewWindowHookOf()); }

}  // namespace report
