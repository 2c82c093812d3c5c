/*
 * Builds the print preview window and keeps its controls in step with the preview box and the
 * box's printer. Buttons and menu items pass commands on to these two; button states, the status
 * line and the caption are set in PreviewGx1PrinterPreviewChanged, which runs through the box's
 * OnPrinterPreviewChanged. Paging with a held button runs on Timer1, whose interval also tells a
 * repeated press from a plain click. The toolbar's look follows the height asked for by the
 * splitter. A close during printing is put off until the printer reports that it has stopped.
 */
#include "grid/output/PrvFrmGx.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <algorithm>

#include "platform/ui/Keys.h"

namespace grid {

using namespace platform::ui;

namespace {

// A toolbar button that drops a menu: its arrow stands beside the caption.
class TDropDownButtonGx : public TSpeedButton {
 public:
  using TSpeedButton::TSpeedButton;
  int ArrowWidth() const { return style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this); }
  // Makes room for the arrow beside the caption; SetToolBarLook takes the same width off again
  // when it looks for the common button width.
  QSize sizeHint() const override {
    const QSize s = TSpeedButton::sizeHint();
    return {s.width() + ArrowWidth(), s.height()};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The arrow takes its own part at the right; a delayed popup would put it over the caption.
    option.features |= QStyleOptionToolButton::MenuButtonPopup;
    option.features &= ~QStyleOptionToolButton::PopupDelay;
    // The style draws the sub-controls named here, so the arrow part has to be among them.
    option.subControls |= QStyle::SC_ToolButtonMenu;
    p.drawComplexControl(QStyle::CC_ToolButton, option);
  }
};

// The gap above the buttons and, through the toolbar's starting height, below them: 21 + 2 * 2 =
// 25.
const int kButtonTop = 2;
// The wait before the first repeated step; kRepeatMs is the wait between later ones. The two must
// differ, because the click handlers take an interval of kRepeatMs as the sign that the press has
// repeated.
const int kFirstStepMs = 400;
const int kRepeatMs = 100;

}  // namespace

// Makes the controls first and wires them afterwards. SetToolBarLook and
// PreviewGx1PrinterPreviewChanged come last, as they read the buttons, imlMain and the scale
// menu's items.
TPreviewFormGx::TPreviewFormGx(QWidget* owner) : TForm(owner) {
  SetName("PreviewFormGx");
  SetCaption("Preview");
  SetKeyPreview(true);
  SetBounds(0, 0, 800, 600);

  tbrMain = new TPanel(Client());
  tbrMain->SetName("tbrMain");
  tbrMain->SetBevelOuter(bvNone);
  tbrMain->SetBounds(0, 0, 800, 21 + 2 * kButtonTop);
  tbrMain->SetAlign(alTop);
  // Each call also appends the button's picture to imlMain, so the order of the calls below must
  // be the order in Buttons(); otherwise SetToolBarLook gives buttons the wrong pictures.
  auto button = [&](TSpeedButton* b, const char* name, const char* hint, QStyle::StandardPixmap picture) {
    b->SetName(name);
    b->SetFlat(true);
    b->setIconSize(QSize(24, 24));
    if (*hint) {
      b->SetHint(hint);
      b->SetShowHint(true);
    }
    imlMain.push_back(style()->standardIcon(picture));
    return b;
  };
  tbtPrint = button(new TSpeedButton(tbrMain, "Print"), "tbtPrint", "", QStyle::SP_DialogApplyButton);
  tbtPrinterSetupDialog = button(new TSpeedButton(tbrMain, "Printer setup"), "tbtPrinterSetupDialog", "",
                                 QStyle::SP_FileDialogDetailedView);
  // Has to stay a TDropDownButtonGx, since SetToolBarLook casts it to that type without a check.
  tbtScale = button(new TDropDownButtonGx(tbrMain, "Scale"), "tbtScale", "", QStyle::SP_FileDialogContentsView);
  tbtPrevPage = button(new TSpeedButton(tbrMain, "Previous"), "tbtPrevPage", "Previous page", QStyle::SP_ArrowBack);
  tbtNextPage = button(new TSpeedButton(tbrMain, "Next"), "tbtNextPage", "Next page", QStyle::SP_ArrowForward);
  tbStop = button(new TSpeedButton(tbrMain, "Stop"), "tbStop", "", QStyle::SP_BrowserStop);
  tbClose = button(new TSpeedButton(tbrMain, "Close"), "tbClose", "Close preview", QStyle::SP_DialogCloseButton);

  Splitter = new TSplitterGx(Client());
  Splitter->SetName("Splitter");
  Splitter->SetBounds(0, tbrMain->height(), 800, 3);
  Splitter->SetAlign(alTop);
  Splitter->ResizedControl = tbrMain;
  Splitter->MinSize = 1;
  stbMain = new TStatusBar(Client());
  stbMain->SetName("stbMain");
  stbMain->SetSimplePanel(true);
  PreviewGx1 = new TPreviewBox(Client());
  PreviewGx1->SetName("PreviewGx1");
  PreviewGx1->SetAlign(alClient);

  pmnScale = new TPopupMenu(this);
  pmnScale->SetName("pmnScale");
  // The order of the rows is part of the contract with the box: "500%" gets tag 0, "100%" tag 3,
  // "Whole Page" tag 9. A row put in between would shift the modes after it.
  const struct {
    TMenuItem** item;
    const char* name;
    const char* caption;
  } scales[] = {{&mni500, "mni500", "500%"}, {&mni200, "mni200", "200%"},     {&mni150, "mni150", "150%"},
                {&mni100, "mni100", "100%"}, {&mni75, "mni75", "75%"},        {&mni50, "mni50", "50%"},
                {&mni25, "mni25", "25%"},    {&mni10, "mni10", "10%"},        {&mniWidth, "mniWidth", "Page Width"},
                {&mniFull, "mniFull", "Whole Page"}};
  // The tag of an item is the zoom mode it chooses.
  int tag = 0;
  for (const auto& s : scales) {
    auto* item = new TMenuItem(pmnScale, s.caption);
    item->SetName(s.name);
    item->SetRadioItem(true);
    item->SetTag(tag++);
    item->OnClick = [this, item](QObject*) { mniScaleClick(item); };
    pmnScale->Items()->Add(item);
    *s.item = item;
  }
  mniFull->SetChecked(true);

  Timer1 = new TTimer(this);
  Timer1->SetName("Timer1");
  Timer1->SetEnabled(false);
  Timer1->OnTimer = [this](QObject*) { Timer1Timer(); };

  tbtPrint->OnClick = [this](QObject*) { tbtPrintClick(); };
  tbtPrinterSetupDialog->OnClick = [this](QObject*) { tbtPrinterSetupDialogClick(); };
  tbtScale->OnClick = [this](QObject*) { tbtScaleClick(); };
  tbtPrevPage->OnClick = [this](QObject*) { tbtPrevPageClick(); };
  tbtNextPage->OnClick = [this](QObject*) { tbtNextPageClick(); };
  // The press only starts the timer. The step of a short press comes from OnClick.
  tbtPrevPage->OnMouseDown = [this](QObject*, TMouseButton pressed, TShiftState, int, int) {
    if (pressed == mbLeft) tbtPrevPageMouseDown();
  };
  tbtNextPage->OnMouseDown = [this](QObject*, TMouseButton pressed, TShiftState, int, int) {
    if (pressed == mbLeft) tbtNextPageMouseDown();
  };
  for (TSpeedButton* b : {tbtPrevPage, tbtNextPage}) {
    b->OnMouseUp = [this](QObject*, TMouseButton released, TShiftState, int, int) {
      if (released == mbLeft) PageButtonUp();
    };
  }
  tbStop->OnClick = [this](QObject*) { tbStopClick(); };
  tbClose->OnClick = [this](QObject*) { tbCloseClick(); };
  Splitter->OnCanResize = [this](QObject*, int& height, bool& accept) { SplitterCanResize(height, accept); };
  PreviewGx1->OnPrinterPreviewChanged = [this](QObject*) { PreviewGx1PrinterPreviewChanged(); };
  PreviewGx1->OnOpenPreviewer = [this](QObject*) { PreviewGx1OpenPreviewer(); };
  SetToolBarLook(tlCaptions);
  PreviewGx1PrinterPreviewChanged();
}

// The order from left to right, which is also the order of imlMain.
std::vector<TSpeedButton*> TPreviewFormGx::Buttons() const {
  return {tbtPrint, tbtPrinterSetupDialog, tbtScale, tbtPrevPage, tbtNextPage, tbStop, tbClose};
}

// Runs in two passes: the first sets each button's style and glyph and finds the common size, the
// second places the buttons side by side. The size hint depends on style and glyph, so it is read
// after both are set.
void TPreviewFormGx::SetToolBarLook(TToolBarLookGx look) {
  look_ = look;
  const std::vector<TSpeedButton*> buttons = Buttons();
  const Qt::ToolButtonStyle shown = look == tlCaptions   ? Qt::ToolButtonTextOnly
                                    : look == tlPictures ? Qt::ToolButtonIconOnly
                                                         : Qt::ToolButtonTextUnderIcon;
  const int arrow = static_cast<TDropDownButtonGx*>(tbtScale)->ArrowWidth();
  // One width for every button, wide enough for the longest caption ("Printer setup").
  int width = look == tlPictures ? 39 : 66;
  // These sizes are lower bounds where captions show, as a larger font can need more; with
  // pictures alone they are used as they stand.
  int height = look == tlCaptions ? 21 : 38;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    TSpeedButton* b = buttons[i];
    b->setToolButtonStyle(shown);
    b->SetGlyph(look == tlCaptions ? QIcon() : imlMain[i]);
    if (look == tlPictures) continue;
    const QSize hint = b->sizeHint();
    // The arrow is left out of the comparison and added back to this one button below. With an
    // arrow of 12 and a common width of 66, the scale button becomes 78 wide and the others stay
    // at 66.
    width = std::max(width, hint.width() - (b == tbtScale ? arrow : 0));
    if (look == tlPicturesAndCaptions) height = std::max(height, hint.height());
  }
  int x = 0;
  for (TSpeedButton* b : buttons) {
    const int w = width + (b == tbtScale ? arrow : 0);
    b->SetBounds(x, kButtonTop, w, height);
    x += w;
  }
}

// Changes the look by at most one step a call and leaves the height as asked. The limits for going
// up and down lie apart, so the look does not flicker around one height: captions give way to
// pictures above 40 but return only at 24 or less, so at 30 either look stays.
void TPreviewFormGx::SplitterCanResize(int& newHeight, bool&) {
  switch (look_) {
    case tlCaptions:
      if (newHeight > 40) SetToolBarLook(tlPictures);
      break;
    case tlPictures:
      if (newHeight > 54) SetToolBarLook(tlPicturesAndCaptions);
      else if (newHeight <= 24) SetToolBarLook(tlCaptions);
      break;
    case tlPicturesAndCaptions:
      if (newHeight <= 41) SetToolBarLook(tlPictures);
      break;
  }
}

void TPreviewFormGx::tbtPrintClick() { PreviewGx1->PrintPagesWithDialog(); }

void TPreviewFormGx::tbtPrinterSetupDialogClick() { PreviewGx1->ShowPrinterSetup(); }

void TPreviewFormGx::tbtScaleClick() {
  const QPoint under = tbtScale->mapToGlobal(QPoint(0, tbtScale->height()));
  pmnScale->Popup(under.x(), under.y());
}

// The tag goes to the box as its zoom mode, and the pages are laid out after that so that they
// take the new scale.
void TPreviewFormGx::mniScaleClick(TMenuItem* item) {
  item->SetChecked(true);
  PreviewGx1->SetViewScale(item->Tag());
  PreviewGx1->LayoutPages();
}

// The click that ends a press which repeated is no step of its own.
void TPreviewFormGx::tbtPrevPageClick(bool fromTimer) {
  // A press shorter than 400 ms leaves the interval at 400, so its click makes the step. One held
  // for 650 ms steps at about 400, 500 and 600 ms, and its closing click returns here.
  if (!fromTimer && Timer1->Interval() == kRepeatMs) return;
  PreviewGx1->GoToPage(PreviewGx1->CurrentPage() - 1);
}

void TPreviewFormGx::tbtNextPageClick(bool fromTimer) {
  if (!fromTimer && Timer1->Interval() == kRepeatMs) return;
  PreviewGx1->GoToPage(PreviewGx1->CurrentPage() + 1);
}

// Going back to the long interval also clears the mark of an earlier repeated press, so the click
// of this one counts again.
void TPreviewFormGx::PageButtonDown(TSpeedButton* button) {
  Timer1->SetInterval(kFirstStepMs);
  Timer1->SetEnabled(true);
  repeatButton_ = button;
}

// Leaves the interval alone, so the click handler can still tell whether the press repeated.
void TPreviewFormGx::PageButtonUp() {
  Timer1->SetEnabled(false);
  repeatButton_ = nullptr;
}

void TPreviewFormGx::Timer1Timer() {
  // Set before the check below, so a tick that finds the button disabled still marks the press as
  // repeated.
  Timer1->SetInterval(kRepeatMs);
  // A button that went disabled under the mouse (the last page reached) holds it no longer.
  if (!repeatButton_ || !repeatButton_->isEnabled()) {
    PageButtonUp();
    return;
  }
  try {
    repeatButton_ == tbtNextPage ? tbtNextPageClick(true) : tbtPrevPageClick(true);
  } catch (...) {
    // Stops the repeat before the error goes on, or the failing step would be tried again at the
    // next tick.
    Timer1->SetEnabled(false);
    throw;
  }
}

void TPreviewFormGx::tbStopClick() { PreviewGx1->PreviewPrinter()->AbortDocument(); }

void TPreviewFormGx::tbCloseClick() { Close(); }

void TPreviewFormGx::PreviewGx1PrinterPreviewChanged() {
  TPrinterPreview* printer = PreviewGx1->PreviewPrinter();
  const bool printing = printer->IsPrinting();
  if (!printing && closePending_) {
    // Cleared before Close(), so a further notice during the close does not start another one.
    closePending_ = false;
    Close();
  }
  tbStop->setEnabled(printing);
  tbClose->setEnabled(!printing);
  tbtPrint->setEnabled(!printing && !printer->PrinterNames().isEmpty());
  tbtPrinterSetupDialog->setEnabled(!printing && PreviewGx1->PrinterSetupHandler && PreviewGx1->PrintGrid());
  // On page 3 of 3 the first test holds and the second fails, so only "Previous" can be pressed.
  // Timer1Timer relies on this state to end a repeat at either end.
  tbtPrevPage->setEnabled(PreviewGx1->CurrentPage() > 1);
  tbtNextPage->setEnabled(PreviewGx1->CurrentPage() < PreviewGx1->PageCount());
  stbMain->SetSimpleText(QString("Page %1 of %2").arg(PreviewGx1->CurrentPage()).arg(PreviewGx1->PageCount()));
  for (int i = 0; i < pmnScale->Items()->Count(); ++i) {
    TMenuItem* item = pmnScale->Items()->Items(i);
    if (item->Tag() == PreviewGx1->ViewScale()) item->SetChecked(true);
  }
  SetCaption("Preview - " + printer->DocumentTitle());
}

void TPreviewFormGx::PreviewGx1OpenPreviewer() {
  if (WindowState() == wsMinimized) SetWindowState(wsNormal);
  if (!isVisible()) Show();
  raise();
}

// While a document prints, Escape aborts it and the window stays open; otherwise it closes the
// window. The key is zeroed once used.
void TPreviewFormGx::FormKeyDown(int& key, TShiftState) {
  if (key != VK_ESCAPE) return;
  if (PreviewGx1->PreviewPrinter()->IsPrinting()) PreviewGx1->PreviewPrinter()->AbortDocument();
  else Close();
  key = 0;
}

void TPreviewFormGx::FormClose(TCloseAction& action) {
  // Closing while a document renders waits for its end.
  if (PreviewGx1->PreviewPrinter()->IsPrinting()) {
    PreviewGx1->PreviewPrinter()->AbortDocument();
    // Read by PreviewGx1PrinterPreviewChanged, which closes the window at the first notice that
    // finds the printer idle.
    closePending_ = true;
    action = caNone;
  }
}

TPreviewFormGx* SharedPreviewForm() {
  // Turns null when the window is destroyed, so the next call makes a new one instead of returning
  // a dangling pointer.
  static QPointer<TPreviewFormGx> form;
  if (!form) {
    form = new TPreviewFormGx();
    form->SetWindowState(wsMaximized);
  }
  return form;
}

TPrinterPreview* SharedPreviewPrinter() { return SharedPreviewForm()->PreviewGx1->PreviewPrinter(); }

}  // namespace grid
