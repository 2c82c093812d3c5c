/*
 * Builds the report designer's window and keeps it in step with the report being edited. The
 * constructor creates the page tabs, drawing surface, inspector, tool bars and menus; FormShow
 * then starts an editing session on the engine's ActiveReport. SetCurrentPage sets DesignedPage,
 * PageIndex and PageKind, on which the other methods rely, and has to run again when pages are
 * replaced or removed. The selection lives in the objects' DesignSelected flags;
 * ShowSelectionAttributes loads it into the controls with UpdatingControls set, and
 * InspectorValueChanged writes typed values back.
 */
#include "report/designer/DesignerForm.h"

#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "report/BandView.h"
#include "report/LangStrings.h"
#include "report/MemoView.h"
#include "report/Report.h"
#include "report/RpPage.h"
#include "report/designer/BandTypesForm.h"
#include "report/designer/DesignerTexts.h"
#include "report/designer/FieldsWindow.h"
#include "report/designer/FlatControls.h"
#include "report/designer/GalleryForms.h"
#include "report/designer/PageForm.h"
#include "report/designer/DesignSurface.h"
#include "report/designer/DesignerComponent.h"
#include "report/designer/FormatForm.h"
#include "report/designer/PropertyRows.h"
#include "report/designer/PropText.h"
#include "report/designer/TextEditor.h"
#include "report/designer/ToolGlyphs.h"
#include "report/designer/ObjectDialogs.h"
#include "report/designer/BandEditors.h"
#include "report/XmlTemplate.h"
#include "report/engine/ReportBuild.h"

namespace report::designer {

using namespace platform::ui;

// One set of values for the whole program, created on the first call. The formatting commands
// write into it and StartRecentFont resets its font.
RecentValues& Recent() {
  static RecentValues values;
  return values;
}

namespace {
QString L(int id) { return LoadLangString(id); }
}  // namespace

// The order of building matters: the surface and inspector exist before the bars and menus,
// LocalizeCaptions needs the finished bars, and the last event filters go on widgets that
// BuildToolBars has created, such as C2.
TrpDesignerForm::TrpDesignerForm(bool editsTemplate) : TrpReportDesigner(editsTemplate) {
  setObjectName(QStringLiteral("rpDesignerForm"));
  SetKeyPreview(true);
  SetCaption(QStringLiteral("报表设计器"));
  resize(1000, 700);
  auto* layout = new QVBoxLayout(Client());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  frame_ = new QMainWindow(Client());
  frame_->setWindowFlags(Qt::Widget);  // QMainWindow makes itself a window; here it is the client
  frame_->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
  layout->addWidget(frame_, 1);
  auto* central = new QWidget(frame_);
  auto* cl = new QVBoxLayout(central);
  cl->setContentsMargins(0, 0, 0, 0);
  cl->setSpacing(0);
  Tab1 = new QTabBar(central);
  Tab1->setObjectName(QStringLiteral("Tab1"));
  Tab1->setExpanding(false);
  Tab1->setMovable(false);  // a dragged tab moves its page on the drop, as the designer says
  Tab1->setContextMenuPolicy(Qt::CustomContextMenu);
  cl->addWidget(Tab1);
  ScrollBox1 = new TScrollBox(central);
  ScrollBox1->SetName(QStringLiteral("ScrollBox1"));
  ScrollBox1->SetColor(QColor(0x80, 0x80, 0x80));
  ScrollBox1->Content()->setAutoFillBackground(true);
  QPalette grey = ScrollBox1->Content()->palette();
  grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
  ScrollBox1->Content()->setPalette(grey);
  ScrollBox1->setWidgetResizable(false);
  cl->addWidget(ScrollBox1, 1);
  frame_->setCentralWidget(central);
  Surface_ = new TrpDesignerPage(*this, ScrollBox1->Content());
  ScrollBox1->viewport()->installEventFilter(this);
  StatusBar1 = new TStatusBar(Client());
  StatusBar1->SetName(QStringLiteral("StatusBar1"));
  StatusBar1->AddPanel(75);
  StatusBar1->AddPanel(230);
  StatusBar1->AddPanel(0);
  // The bar aligns itself to the bottom of the client; the frame leaves it that room.
  layout->setContentsMargins(0, 0, 0, StatusBar1->height());
  // Created without a parent; setWidget below hands it to the dock.
  Inspector_ = new TrpInspForm(nullptr);
  InspectorDock = new QDockWidget(L(53059).isEmpty() ? QStringLiteral("对象编辑器") : L(53059), frame_);
  InspectorDock->setObjectName(QStringLiteral("InspectorDock"));
  InspectorDock->setWidget(Inspector_);
  InspectorDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                             QDockWidget::DockWidgetClosable);
  frame_->addDockWidget(Qt::RightDockWidgetArea, InspectorDock);
  InspectorDock->setMinimumWidth(200);
  BuildToolBars();
  BuildMenus();
  LocalizeCaptions();
  BuildObjectMenu();
  if (EditsTemplate) AddExtraTool();
  // Show and Hide events of the tool windows come to eventFilter, which then updates their menu
  // items.
  for (int tag = 0; tag <= 6; ++tag)
    if (QWidget* w = ToolWindow(tag)) w->installEventFilter(this);
  // Asks for the type of a new band through a modal form. The form learns whether some subreport
  // in the report shows the current page, that is, has SubPage equal to PageIndex. The result
  // tells whether the choice was confirmed; *type is written either way.
  AskBandType = [this](int* type) {
    auto* form = Application::Instance().CreateForm<TrpBandTypesForm>();
    form->ForSubreport = false;
    for (int i = 0; i < Report()->Pages().Count() && DesignedPage; ++i) {
      TrpPage* p = Report()->Pages().PageAt(i);
      for (int j = 0; j < p->Count(); ++j)
        if (auto* s = dynamic_cast<TrpSubReportView*>(p->At(j)); s && s->SubPage == PageIndex) form->ForSubreport = true;
    }
    form->Page = DesignedPage;
    int r = form->ShowModal();
    *type = form->ChosenType;
    form->Free();
    return r == mrOk;
  };
  Inspector_->OnPropertyChanged = [this](int i) { InspectorValueChanged(i); };
  Inspector_->OnHeightChanged = [this] { ArrangeToolWindows(); };
  Inspector_->OnSelectObject = [this](const QString& n) { SelectObjectByName(n); };
  Inspector_->OnFillObjectList = [this](QStringList& items) { ListObjectNames(items); };
  Tab1->installEventFilter(this);
  QObject::connect(Tab1, &QTabBar::customContextMenuRequested, this, [this](const QPoint& at) { Tab1MouseDown(at); });
  // RefreshPageTabs changes the current tab from code under UpdatingControls; the test keeps that
  // from being taken as a click that switches the page.
  QObject::connect(Tab1, &QTabBar::currentChanged, this, [this](int) {
    if (!UpdatingControls) Guard([&] { Tab1Change(); });
  });
  StatusBar1->installEventFilter(this);
  CreateStatusBox();
  C2->installEventFilter(this);
  // The box's inner widgets receive mouse events themselves, so they need the filter too for the
  // double click to be noticed.
  for (QWidget* w : C2->findChildren<QWidget*>()) w->installEventFilter(this);
}

// A right press on the page tabs: the tab menu.
void TrpDesignerForm::Tab1MouseDown(const QPoint& at) {
  {
    QMenu menu(Tab1);
    menu.setObjectName(QStringLiteral("Popup2"));
    // N41, N45, N43, N44 with their buttons' pictures.
    menu.addAction(PgB1->Glyph(), L(53172), this, [this] { PgB1Click(); })->setEnabled(EditsTemplate);
    menu.addAction(PgB4->Glyph(), L(53192), this, [this] { PgB4Click(); })->setEnabled(EditsTemplate);
    // A report keeps at least one page, so removal is offered only with two or more.
    menu.addAction(PgB2->Glyph(), L(53173), this, [this] { PgB2Click(); })
        ->setEnabled(EditsTemplate && Report()->Pages().Count() > 1);
    menu.addAction(PgB3->Glyph(), Lang(53160, "页面设置(&G)..."), this, [this] { PgB3Click(); });
    menu.exec(Tab1->mapToGlobal(at));
  }
}

TrpDesignerForm::~TrpDesignerForm() {
  // Cleared only when it is this form, so another designer that has registered itself since stays
  // known.
  if (DesignerInstance == this) DesignerInstance = nullptr;
}

// Watches the window's parts and lets nearly all events go on to their widgets. Only two are
// consumed: a double click in the font box and a press taken by the help tool.
bool TrpDesignerForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ScrollBox1->viewport() && event->type() == QEvent::Resize) ScrollBox1Resize();
  const bool tabMouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                        event->type() == QEvent::MouseButtonRelease;
  if (watched == Tab1 && tabMouse) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) TabPressed = true;
    if (event->type() == QEvent::MouseMove && TabPressed) Tab1MouseMove(mouse->position().toPoint());
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
      Guard([&] { Tab1MouseUp(mouse->position().toPoint()); });
  }
  if (watched == StatusBar1 && event->type() == QEvent::Resize) PlaceStatusBox();
  if (watched == StatusBar1 && event->type() == QEvent::MouseButtonPress)
    StatusBar1MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
  if (watched == StatusBar1 && event->type() == QEvent::MouseButtonDblClick) {
    StatusBar1MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
    StatusBar1DblClick();
  }
  if (event->type() == QEvent::MouseButtonDblClick && (watched == C2 || C2->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
    Guard([&] { C2DblClick(); });
    return true;
  }
  if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
    for (int tag = 0; tag <= 6; ++tag)
      if (watched == ToolWindow(tag)) UpdateToolWindowItems();
  // The help tool takes the next press on the window, wherever it lands.
  if (helpToolActive_ && event->type() == QEvent::MouseButtonPress) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && (w == this || isAncestorOf(w))) {
      FormMouseDown(w);
      return true;
    }
  }
  return TForm::eventFilter(watched, event);
}

// The designer edits whatever the engine has as ActiveReport and keeps no report pointer of its
// own.
TrpReport* TrpDesignerForm::Report() const { return ActiveReport; }

// Creates a button and adds it to the bar. The number in hintId is kept as a property for
// LocalizeCaptions, which later turns it into the hint; 0 leaves the hint to the caller. The
// picture is looked up by name, so SetName has to come before it.
TSpeedButton* TrpDesignerForm::Button(QToolBar* bar, const char* name, const QString& caption, int hintId,
                                      std::function<void()> click, int tag) {
  auto* b = new TSpeedButton(bar, caption);
  b->SetName(QString::fromLatin1(name));
  b->SetFlat(true);
  b->SetTag(tag);
  if (hintId) b->setProperty("hintId", hintId);
  b->setMinimumSize(24, 24);
  if (click) b->OnClick = [click](TObject*) { click(); };
  // A button with a picture shows the picture; its caption stays its name for the hint.
  if (QIcon glyph = ToolGlyph(b->Name()); !glyph.isNull()) b->SetGlyph(glyph);
  bar->addWidget(b);
  return b;
}

void TrpDesignerForm::BuildToolBars() {
  auto bar = [this](const char* name, int titleId, Qt::ToolBarArea area) {
    auto* b = new QToolBar(L(titleId), frame_);
    b->setObjectName(QString::fromLatin1(name));
    b->setIconSize(QSize(16, 16));
    b->setAllowedAreas(rpDock1 | rpDock2 | rpDock3 | rpDock4);
    frame_->addToolBar(area, b);
    return b;
  };
  Panel2 = bar("Panel2", 53082, rpDock1);
  FileBtn1 = Button(Panel2, "FileBtn1", QStringLiteral("新建"), 53087, [this] { FileBtn1Click(); });
  FileBtn2 = Button(Panel2, "FileBtn2", QStringLiteral("打开"), 53088, [this] { FileBtn2Click(); });
  FileBtn3 = Button(Panel2, "FileBtn3", QStringLiteral("保存"), 53089, [this] { FileBtn3Click(); });
  FileBtn4 = Button(Panel2, "FileBtn4", QStringLiteral("预览"), 53090, [this] { FileBtn4Click(); });
  Panel2->addSeparator();
  CutB = Button(Panel2, "CutB", QStringLiteral("剪切"), 53091, [this] { CutBClick(); });
  CopyB = Button(Panel2, "CopyB", QStringLiteral("复制"), 53092, [this] { CopyBClick(); });
  PstB = Button(Panel2, "PstB", QStringLiteral("粘贴"), 53093, [this] { PstBClick(); });
  UndoB = Button(Panel2, "UndoB", QStringLiteral("撤消"), 53094, [this] { UndoBClick(); });
  RedoB = Button(Panel2, "RedoB", QStringLiteral("重做"), 53095, [this] { RedoBClick(); });
  Panel2->addSeparator();
  ZB1 = Button(Panel2, "ZB1", QStringLiteral("置前"), 53096, [this] { ZB1Click(); });
  ZB2 = Button(Panel2, "ZB2", QStringLiteral("置后"), 53097, [this] { ZB2Click(); });
  SelAllB = Button(Panel2, "SelAllB", QStringLiteral("全选"), 53098, [this] { SelAllBClick(); });
  Panel2->addSeparator();
  PgB1 = Button(Panel2, "PgB1", QStringLiteral("添加页"), 53099, [this] { PgB1Click(); });
  PgB4 = Button(Panel2, "PgB4", QStringLiteral("添加对话框"), 53193, [this] { PgB4Click(); });
  PgB2 = Button(Panel2, "PgB2", QStringLiteral("删除页"), 53100, [this] { PgB2Click(); });
  PgB3 = Button(Panel2, "PgB3", QStringLiteral("页选项"), 53101, [this] { PgB3Click(); });
  Panel2->addSeparator();
  GB1 = Button(Panel2, "GB1", QStringLiteral("栅格"), 53102, [this] { GB1Click(); });
  GB1->setCheckable(true);
  // A group of its own with AllowAllUp makes the button a free on-off switch.
  GB1->SetGroupIndex(90);
  GB1->SetAllowAllUp(true);
  GB2 = Button(Panel2, "GB2", QStringLiteral("对齐栅格"), 53103, [this] { GB2Click(); });
  GB2->setCheckable(true);
  GB2->SetGroupIndex(91);
  GB2->SetAllowAllUp(true);
  GB3 = Button(Panel2, "GB3", QStringLiteral("匹配栅格"), 53104, [this] { GB3Click(); });
  Panel2->addSeparator();
  HelpBtn = Button(Panel2, "HelpBtn", QStringLiteral("帮助"), 53032, [this] { HelpBtnClick(); });
  HelpBtn->SetGroupIndex(92);
  HelpBtn->SetAllowAllUp(true);
  ExitB = Button(Panel2, "ExitB", L(53105), 53106, [this] { ExitBClick(); });

  Panel3 = bar("Panel3", 53083, rpDock1);
  C2 = new TrpFontComboBox(Panel3);
  C2->SetName(QStringLiteral("C2"));
  C2->SetHint(L(53121));
  C2->OnSelect = [this](TObject*) { DoClick(7); };
  Panel3->addWidget(C2);
  C3 = new TComboBox(Panel3);
  C3->SetName(QStringLiteral("C3"));
  C3->SetHint(L(53120));
  C3->SetItems({"5", "6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"});
  C3->OnSelect = [this](TObject*) { DoClick(8); };
  Panel3->addWidget(C3);
  // Starts above the group numbers used by hand, 1 to 3 and 90 to 92, so a toggle does not fall
  // into one of those groups by accident. Being static, it goes on counting for a second designer.
  static int toggleGroup = 100;
  auto toggle = [this](QToolBar* b, const char* name, const QString& caption, int hint, int tag) {
    TSpeedButton* x = Button(b, name, caption, hint, nullptr, tag);
    x->setCheckable(true);
    x->SetGroupIndex(++toggleGroup);  // a toggle of its own
    x->SetAllowAllUp(true);
    x->OnClick = [this, tag](TObject*) { DoClick(tag); };
    return x;
  };
  FnB1 = toggle(Panel3, "FnB1", QStringLiteral("B"), 53115, 9);
  FnB2 = toggle(Panel3, "FnB2", QStringLiteral("I"), 53116, 10);
  FnB3 = toggle(Panel3, "FnB3", QStringLiteral("U"), 53117, 18);
  ClB2 = Button(Panel3, "ClB2", QString(), 53118, [this] { ClB1Click(ClB2); }, 17);
  HlB1 = Button(Panel3, "HlB1", QStringLiteral("高亮"), 53119, [this] { HlB1Click(); });
  AlB1 = toggle(Panel3, "AlB1", QStringLiteral("左"), 53107, 11);
  AlB2 = toggle(Panel3, "AlB2", QStringLiteral("右"), 53108, 12);
  AlB3 = toggle(Panel3, "AlB3", QStringLiteral("中"), 53109, 13);
  AlB8 = toggle(Panel3, "AlB8", QStringLiteral("宽"), 53114, 22);
  AlB6 = toggle(Panel3, "AlB6", QStringLiteral("顶"), 53112, 15);
  AlB5 = toggle(Panel3, "AlB5", QStringLiteral("垂中"), 53111, 15);
  AlB7 = toggle(Panel3, "AlB7", QStringLiteral("底"), 53113, 15);
  AlB4 = toggle(Panel3, "AlB4", QStringLiteral("90°"), 53110, 14);
  // These replace the private groups: the horizontal buttons now release one another in group 2
  // and the vertical ones in group 3, since each set writes one field of Alignment.
  for (TSpeedButton* b : {AlB1, AlB2, AlB3, AlB8}) b->SetGroupIndex(2);
  for (TSpeedButton* b : {AlB5, AlB6, AlB7}) b->SetGroupIndex(3);

  Panel1 = bar("Panel1", 53081, rpDock1);
  FrB1 = toggle(Panel1, "FrB1", QStringLiteral("上框"), 53122, 1);
  FrB2 = toggle(Panel1, "FrB2", QStringLiteral("左框"), 53123, 2);
  FrB3 = toggle(Panel1, "FrB3", QStringLiteral("下框"), 53124, 3);
  FrB4 = toggle(Panel1, "FrB4", QStringLiteral("右框"), 53125, 4);
  FrB5 = Button(Panel1, "FrB5", QStringLiteral("全框"), 53126, [this] { DoClick(20); }, 20);
  FrB6 = Button(Panel1, "FrB6", QStringLiteral("无框"), 53127, [this] { DoClick(21); }, 21);
  ClB1 = Button(Panel1, "ClB1", QString(), 53128, [this] { ClB1Click(ClB1); }, 5);
  ClB3 = Button(Panel1, "ClB3", QString(), 53129, [this] { ClB1Click(ClB3); }, 19);
  for (TSpeedButton* b : {ClB1, ClB2, ClB3}) PaintColorButtonGlyph(b, 0);
  ColorPicker = new TColorSelector(Client());
  ColorPicker->OnColorSelected = [this] { ColorChosen(); };
  StB1 = Button(Panel1, "StB1", L(53191), 53191, [this] { StB1Click(); });
  BuildLinePanel();
  C4 = new TComboBox(Panel1);
  C4->SetName(QStringLiteral("C4"));
  C4->SetHint(L(53130));
  // The entries use a decimal comma, as does the text ShowSelectionAttributes writes here;
  // StrToFloatAnySep reads them in DoClick.
  C4->SetItems({"0,1", "0,5", "1", "1,5", "2", "3", "4", "5", "6", "7", "8", "9", "10"});
  C4->OnSelect = [this](TObject*) { DoClick(6); };
  Panel1->addWidget(C4);

  Panel4 = bar("Panel4", 53084, rpDock2);
  auto tool = [this](const char* name, const QString& caption, int hint, int tag) {
    TSpeedButton* b = Button(Panel4, name, caption, hint, nullptr, tag);
    b->SetGroupIndex(1);
    b->OnClick = [this, b](TObject*) {
      // Tag -1 marks the selection tool; the other tags belong to tools that insert an object.
      if (b->Tag() == -1) OB1Click();
      else OB2MouseDown(b);
    };
    return b;
  };
  OB1 = tool("OB1", QStringLiteral("选择"), 53132, -1);
  OB2 = tool("OB2", QStringLiteral("文本"), 53133, 0);
  OB3 = tool("OB3", QStringLiteral("条带"), 53134, 2);
  OB4 = tool("OB4", QStringLiteral("图片"), 53135, 1);
  OB5 = tool("OB5", QStringLiteral("子报表"), 53136, 3);
  OB6 = tool("OB6", QStringLiteral("线条"), 53137, 4);
  // Position i in AddInTools has to match AddInAt(i), because ShowInsertionTools pairs them by
  // index.
  for (int i = 0; i < AddInCount(); ++i) AddInTools << AddObjectTool(i);
  OB1->SetDown(true);

  Panel5 = bar("Panel5", 53085, rpDock4);
  static const char* const alignCaptions[] = {"左齐", "水平居中", "窗口水平居中", "水平等距", "右齐",
                                              "顶齐", "垂直居中", "窗口垂直居中", "垂直等距", "底齐"};
  // i serves as the command number of AlignClick, the hint offset and the caption index: i = 3
  // gives AlignClick(3), hint 53140 and alignCaptions[2]. The captions must therefore keep the
  // order of the commands.
  for (int i = 1; i <= 10; ++i) {
    TSpeedButton* b = Button(Panel5, qPrintable("Align" + QString::number(i)), QString::fromUtf8(alignCaptions[i - 1]),
                             53137 + i, [this, i] { AlignClick(i); });
    AlignButtons << b;
  }
  Panel6 = bar("Panel6", 53086, rpDock1);
  frame_->insertToolBarBreak(Panel3);
}

// Adds the button for one add-in object. Its tag is 10 + index, so the third add-in gets 12, clear
// of the built-in tools' tags -1 to 4.
TSpeedButton* TrpDesignerForm::AddObjectTool(int index) {
  QString hint = AddInHint(index);
  // A hint that is a plain number is an id in the language strings and is replaced by its text;
  // anything else is shown as it stands.
  bool number = false;
  const int id = hint.toInt(&number);
  if (number) hint = L(id);
  TSpeedButton* b = Button(Panel4, qPrintable("AddIn" + QString::number(index)), hint, 0, nullptr, 10 + index);
  b->SetHint(hint);
  b->SetGroupIndex(1);  // one tool at a time
  b->setMinimumSize(22, 22);
  if (AddInAt(index)->ClassName() == QLatin1String("TrpBarCodeView")) b->SetCaption(QStringLiteral("条码"));
  b->OnClick = [this, b](TObject*) { OB2MouseDown(b); };
  return b;
}

void TrpDesignerForm::LocalizeCaptions() {
  const struct {
    QToolBar* bar;
    int title;
  } bars[] = {{Panel1, 53081}, {Panel2, 53082}, {Panel3, 53083}, {Panel4, 53084}, {Panel5, 53085}, {Panel6, 53086}};
  for (const auto& b : bars) b.bar->setWindowTitle(L(b.title));
  // Every tool button keeps the number of its hint.
  for (TSpeedButton* b : findChildren<TSpeedButton*>())
    if (const int id = b->property("hintId").toInt()) b->SetHint(L(id));
}

void TrpDesignerForm::BuildMenus() {
  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetName(QStringLiteral("MainMenu1"));
  auto sub = [this](const QString& caption) {
    auto* m = new TMenuItem(MainMenu1, caption);
    MainMenu1->Items()->Add(m);
    return m;
  };
  auto item = [](TMenuItem* parent, const char* name, const QString& caption, std::function<void()> click,
                 const QKeySequence& key = {}) {
    auto* m = new TMenuItem(parent, caption);
    m->SetName(QString::fromLatin1(name));
    if (!key.isEmpty()) m->SetShortCut(key);
    if (click) m->OnClick = [click](TObject*) { click(); };
    parent->Add(m);
    return m;
  };
  TMenuItem* file = sub(L(53154));
  N23 = item(file, "N23", L(53155), [this] { N23Click(); }, QKeySequence("Ctrl+N"));
  // Presses the tool button instead of calling the command, so the menu and the bar take the same
  // path.
  N19 = item(file, "N19", L(53156), [this] { FileBtn2->Click(); }, QKeySequence("Ctrl+O"));
  N20 = item(file, "N20", L(53157), [this] { Save(false); }, QKeySequence("Ctrl+S"));
  N17 = item(file, "N17", L(53188), [this] { Save(true); });
  N39 = item(file, "N39", L(53161), [this] { Preview(); }, QKeySequence("Ctrl+P"));
  item(file, "N18", QStringLiteral("-"), nullptr);
  N25 = item(file, "N25", Lang(53160, "页面设置(&G)..."), [this] { PgB3Click(); });
  N42 = item(file, "N42", Lang(53158, "数据字典(&D)..."), [this] { N42Click(); });
  N8 = item(file, "N8", Lang(53159, "报表设置(&R)..."), [this] { N8Click(); });
  item(file, "N9", QStringLiteral("-"), nullptr);
  N10 = item(file, "N10", L(53162), [this] { ExitB->Click(); });
  TMenuItem* edit = sub(L(53163));
  N46 = item(edit, "N46", L(53164), [this] { UndoBClick(); }, QKeySequence("Ctrl+Z"));
  N48 = item(edit, "N48", L(53165), [this] { RedoBClick(); }, QKeySequence("Ctrl+Y"));
  item(edit, "N47", QStringLiteral("-"), nullptr);
  N11 = item(edit, "N11", L(53166), [this] { CutBClick(); }, QKeySequence("Ctrl+X"));
  N12 = item(edit, "N12", L(53167), [this] { CopyBClick(); }, QKeySequence("Ctrl+C"));
  N13 = item(edit, "N13", L(53168), [this] { PstBClick(); }, QKeySequence("Ctrl+V"));
  N27 = item(edit, "N27", L(53169), [this] { DeleteSelection(); });
  N28 = item(edit, "N28", L(53170), [this] { SelAllBClick(); }, QKeySequence("Ctrl+A"));
  N36 = item(edit, "N36", L(53171), [this] { EditCurrentObject(); });
  item(edit, "N31", QStringLiteral("-"), nullptr);
  N29 = item(edit, "N29", L(53172), [this] { PgB1Click(); });
  N15 = item(edit, "N15", L(53192), [this] { PgB4Click(); });
  N30 = item(edit, "N30", L(53173), [this] { PgB2Click(); });
  item(edit, "N38", QStringLiteral("-"), nullptr);
  N32 = item(edit, "N32", L(53174), [this] { ZB1Click(); });
  N33 = item(edit, "N33", L(53175), [this] { ZB2Click(); });
  TMenuItem* tools = sub(L(53176));
  N37 = item(tools, "N37", L(53177), nullptr);
  // The tool windows, by Tag: 0-4 Panel1-Panel5, 5 the inspector, 6 Panel6, 7 the fields window.
  const struct {
    const char* name;
    int title;
    int tag;
  } windows[] = {{"Pan1", 53081, 0}, {"Pan2", 53082, 1}, {"Pan3", 53083, 2}, {"Pan4", 53084, 3},
                 {"Pan6", 53085, 4}, {"Pan7", 53086, 6}, {"Pan5", 53059, 5}, {"Pan8", 53450, 7}};
  for (const auto& w : windows) {
    TMenuItem* m = item(N37, w.name, Lang(w.title, "数据库字段"), nullptr);
    m->SetTag(w.tag);
    m->OnClick = [this, m](TObject*) { Pan2Click(m); };
    ToolWindowItems << m;
  }
  // Relies on Pan8 being the last row of the table above.
  Pan8 = ToolWindowItems.last();
  MastMenu = item(tools, "MastMenu", L(53178), nullptr);
  MastMenu->SetEnabled(false);  // until a tool is added
  item(tools, "N21", QStringLiteral("-"), nullptr);
  N14 = item(tools, "N14", L(53179), [this] { N14Click(); });
  TMenuItem* help = sub(QStringLiteral("帮助(&H)"));
  N22 = item(help, "N22", L(53189), [this] { N22Click(); }, QKeySequence("F1"));
  N35 = item(help, "N35", L(53190), [this] { HelpBtnClick(); }, QKeySequence("Shift+F1"));
  N34 = item(help, "N34", L(53187), [this] { N34Click(); });
  SetMenu(MainMenu1);
}

// ---- the engine seam ----

bool TrpDesignerForm::Modified() const { return Report() && Report()->Modified; }

// Sets the report's flag and lets the save commands follow it. ChangedInDesigner is only raised
// here, never lowered: saving clears Modified, but the report still counts as changed in the
// designer.
void TrpDesignerForm::SetModified(bool on) {
  if (!Report()) return;
  Report()->Modified = on;
  if (on && EditsTemplate) Report()->ChangedInDesigner = true;
  FileBtn3->SetEnabled(on);
  N20->SetEnabled(on);
}

// Has to be called while the selected objects still hold their old state, since that state is what
// the undo step keeps.
void TrpDesignerForm::NotifyBeforeEdit() { RecordUndoStep(uaChange); }

void TrpDesignerForm::NotifyAfterEdit() {
  Surface_->update();
  FillInspector();
  RefreshInspectorAndStatus();
}

void TrpDesignerForm::RedrawPage() { Surface_->update(); }

// Looks for an object on the current page first, then reads a name starting with Page as a page
// number counted from 1: Page3 opens index 2. A number outside the report is ignored, while text
// that is no number throws.
void TrpDesignerForm::SelectObjectByName(const QString& name) {
  if (!DesignedPage) return;
  if (TrpView* v = DesignedPage->ObjectByName(name)) {
    UnselectAll();
    v->DesignSelected = true;
    Surface_->ComputeSelectionBounds();
    ShowSelectionAttributes();
    Surface_->update();
    return;
  }
  if (name.startsWith(QLatin1String("Page"))) {
    bool ok = false;
    int n = name.mid(4).toInt(&ok);
    if (!ok) throw std::runtime_error(QStringLiteral("“%1”不是有效的整数").arg(name.mid(4)).toStdString());
    if (n >= 1 && n <= Report()->Pages().Count()) SetCurrentPage(n - 1);
  }
}


// ---- the window's life ----

void TrpDesignerForm::FormCreate() { SetWindowState(wsMaximized); }

// Starts a session with empty undo histories, an unmodified report and page 0. Commands such as
// opening a template or adding a page are offered only when EditsTemplate is set, while the save
// commands are shown in both cases.
void TrpDesignerForm::FormShow() {
  TrpReport* report = Report();
  UpdatingControls = true;
  for (QObject* c : std::initializer_list<QObject*>{FileBtn1, N23, FileBtn4, N39, OB3, OB5, FileBtn2, N19, PgB1, N29,
                                                    PgB2, N30, PgB3, N25, PgB4, N15, N42, N8})
    ShowCommandAvailable(c, EditsTemplate);
  for (QObject* c : std::initializer_list<QObject*>{FileBtn3, N20, N17}) ShowCommandAvailable(c, true);
  GB1->SetDown(GridShow);
  GB2->SetDown(GridAlign);
  UpdatingControls = false;
  ClearUndo();
  ClearRedo();
  if (report) {
    // The report counts as untouched from here, so only later edits lead to the question in
    // FormCloseQuery.
    SetModified(false);
    report->ChangedInDesigner = false;
  }
  EngineMode = 0;
  StartRecentFont();
  SetCurrentPage(0);
  SetDocumentName(EditsTemplate && report ? report->FileName : L(55209));
  UnselectAll();
  Surface_->ResetMouseState();
  PressTool(-1);
  ShowSelectionAttributes();
  LoadSettings();
  // The object editors reach the open designer through the engine.
  DesignerInstance = this;
  // The hooks capture this form, so FormDestroy has to clear them again before it goes.
  InstallEngineHooks();
  UpdateToolWindowItems();
  PostToSelf([this] { Surface_->PlacePage(); });
  if (DesignerComponent() && DesignerComponent()->OnShow) DesignerComponent()->OnShow(this);
  if (FirstShow) InitMenuDrawing();
  FirstShow = false;
}

// The early returns leave CanClose as the caller set it. Answering yes closes only when Save
// succeeds, no closes with mrCancel as the modal result, and anything else keeps the window open.
void TrpDesignerForm::FormCloseQuery(bool& CanClose) {
  if (!Report() || !Modified() || !EditsTemplate) return;
  if (DesignerComponent() && !DesignerComponent()->CloseQuery) return;
  QString text = L(55306) + " " + L(55336) + " " + QFileInfo(DocumentName).fileName() + "?";
  int answer = MessageBox(text, L(55006), MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == idNo) {
    SetModalResult(mrCancel);
  } else if (answer == idYes) {
    CanClose = Save(false);
  } else {
    CanClose = false;
  }
}

void TrpDesignerForm::FormDestroy() {
  if (DialogWindow) {
    // The surface belongs to the designer, not to the dialog page's window.
    Surface_->setParent(ScrollBox1->Content());
    // Freeing a Qt widget frees its children, so the surface had to be moved out before this.
    DialogWindow->Free();
  }
  if (FieldsWindow) FieldsWindow->Free();
  ClearUndo();
  ClearRedo();
  SaveSettings();
  ClearEditorHooks();
  if (DesignerInstance == this) DesignerInstance = nullptr;
  if (TextEditor_) TextEditor_->Free();
  TextEditor_ = nullptr;
  // Hands the name the session ended with back to the report.
  if (Report()) Report()->FileName = DocumentName;
}

// ---- pages and selection ----

void TrpDesignerForm::SetCurrentPage(int n) {
  // Makes page n the one being designed and rebuilds what depends on it. It also serves as the
  // refresh after pages were moved, deleted or loaded again, because DesignedPage is a plain
  // pointer into the report. Without a report or pages it does nothing and leaves the old values.
  TrpReport* report = Report();
  if (!report || report->Pages().Count() == 0) return;
  // Numbers out of range are pulled to the nearest page: with three pages, 7 gives 2 and -1 gives
  // 0.
  n = std::clamp(n, 0, report->Pages().Count() - 1);
  PageIndex = n;
  DesignedPage = report->Pages().PageAt(n);
  // Set before ShowInsertionTools, which reads PageKind to decide on the tools.
  PageKind = DesignedPage->PageType;
  ActivePage = DesignedPage;
  ShowInsertionTools();
  ShowDialogWindow();
  EngineMode = 0;
  ScrollBox1->horizontalScrollBar()->setValue(0);
  ScrollBox1->verticalScrollBar()->setValue(0);
  Surface_->PlacePage();
  RefreshPageTabs();
  ForgetObjects();
  UnselectAll();
  Surface_->ComputeSelectionBounds();
  // The page may hold its objects in another order; showing it puts the bands first, without an
  // undo step.
  ReorderBands();
  Surface_->update();
  ShowSelectionAttributes();
}

void TrpDesignerForm::ShowInsertionTools() {
  // A report page takes report objects only, a dialog page dialog controls only.
  bool dialog = PageKind == 1;
  int tool = ActiveTool();
  auto show = [&](TSpeedButton* b, bool on) {
    if (QAction* a = ToolAction(b)) a->setVisible(on);
    // A tool about to be hidden must not stay pressed, so the selection tool is pressed instead.
    if (!on && b->Tag() == tool) PressTool(-1);
  };
  for (TSpeedButton* b : {OB2, OB4, OB6}) show(b, !dialog);
  for (TSpeedButton* b : {OB3, OB5}) {
    show(b, !dialog);
    // Showing the button is not enough: bands and subreports are also tied to EditsTemplate.
    if (!dialog) ShowCommandAvailable(b, EditsTemplate);
  }
  for (int i = 0; i < AddInTools.size(); ++i) show(AddInTools[i], AddInAt(i)->IsDialogControl() == dialog);
}

// A tool bar shows and hides its widgets through their actions.
QAction* TrpDesignerForm::ToolAction(QWidget* b) const {
  auto* bar = b ? qobject_cast<QToolBar*>(b->parentWidget()) : nullptr;
  if (!bar) return nullptr;
  for (QAction* a : bar->actions())
    if (bar->widgetForAction(a) == b) return a;
  return nullptr;
}

bool TrpDesignerForm::ToolShown(TSpeedButton* b) const {
  QAction* a = ToolAction(b);
  return a && a->isVisible();
}

// Reuses the existing tabs, cuts surplus ones from the end and adds those that are new.
// UpdatingControls stays set meanwhile because adding, removing and selecting tabs can emit
// currentChanged.
void TrpDesignerForm::RefreshPageTabs() {
  UpdatingControls = true;
  while (Tab1->count() > Report()->Pages().Count()) Tab1->removeTab(Tab1->count() - 1);
  for (int i = 0; i < Report()->Pages().Count(); ++i) {
    const QString caption = Report()->Pages().Caption(i);
    if (i < Tab1->count()) Tab1->setTabText(i, caption);
    else Tab1->addTab(caption);
  }
  Tab1->setCurrentIndex(PageIndex);
  bool several = Report()->Pages().Count() > 1 && EditsTemplate;
  PgB2->setEnabled(several);
  N30->SetEnabled(several);
  UpdatingControls = false;
}

int TrpDesignerForm::SelectedCount() const {
  int n = 0;
  for (int i = 0; DesignedPage && i < DesignedPage->Count(); ++i) n += DesignedPage->At(i)->DesignSelected;
  return n;
}

// Returns the selected objects in list order, which is painting order. ZB1Click and ZB2Click rely
// on that to keep the objects' order among themselves.
QList<TrpView*> TrpDesignerForm::Selected() const {
  QList<TrpView*> out;
  for (int i = 0; DesignedPage && i < DesignedPage->Count(); ++i)
    if (DesignedPage->At(i)->DesignSelected) out << DesignedPage->At(i);
  return out;
}

// Gives the last selected object in the list. With nothing selected it gives the last object of
// the page, so callers that need a selection must check SelectedCount; an empty page gives -1.
int TrpDesignerForm::CurrentObjectIndex() const {
  if (!DesignedPage) return -1;
  for (int i = DesignedPage->Count() - 1; i >= 0; --i)
    if (DesignedPage->At(i)->DesignSelected) return i;
  return DesignedPage->Count() - 1;
}

TrpView* TrpDesignerForm::CurrentObject() const {
  int i = CurrentObjectIndex();
  return i >= 0 ? DesignedPage->At(i) : nullptr;
}

void TrpDesignerForm::UnselectAll() {
  for (int i = 0; DesignedPage && i < DesignedPage->Count(); ++i) DesignedPage->At(i)->DesignSelected = false;
  // The surface's cached values describe the old selection and are reset with it.
  Surface_->BottomRightIndex = -1;
  Surface_->GroupBoundsValid = false;
}

// To be called when objects of the page are freed or about to be, so that the surface, the
// inspector and the object menu do not go on using them.
void TrpDesignerForm::ForgetObjects() {
  Surface_->ForgetObjects();
  // The inspector's rows open their editors on the objects they were filled from.
  Inspector_->ClearItems();
  // The object menu's own items act on the object they were added for.
  DropObjectMenuItems();
}

void TrpDesignerForm::SelAllBClick() {
  for (int i = 0; DesignedPage && i < DesignedPage->Count(); ++i) DesignedPage->At(i)->DesignSelected = true;
  Surface_->ComputeSelectionBounds();
  ShowSelectionAttributes();
  Surface_->update();
}

void TrpDesignerForm::ReorderBands() {
  if (!DesignedPage) return;
  // Bands first in their order (the overlay band first, cross bands last among them), then the
  // other objects: objects are painted in list order.
  std::vector<TrpView*> bands, others;
  for (int i = 0; i < DesignedPage->Count(); ++i)
    (IsBand(DesignedPage->At(i)) ? bands : others).push_back(DesignedPage->At(i));
  auto type = [](TrpView* v) { return static_cast<TrpBandView*>(v)->BandType(); };  // bands only
  auto overlay = std::find_if(bands.begin(), bands.end(), [&](TrpView* v) { return type(v) == Overlay; });
  // Rotating rather than swapping keeps the order of the other bands: A B O C, with O the overlay,
  // becomes O A B C.
  if (overlay != bands.end()) std::rotate(bands.begin(), overlay, overlay + 1);
  // Puts the types from CrossHeader to CrossFooter behind the other bands, both groups keeping
  // their order.
  std::stable_partition(bands.begin(), bands.end(), [&](TrpView* v) { return type(v) < CrossHeader || type(v) > CrossFooter; });
  // Each object is moved to the next position from the front, so places already filled are not
  // disturbed by later moves.
  int to = 0;
  for (auto* list : {&bands, &others})
    for (TrpView* v : *list) DesignedPage->Move(DesignedPage->IndexOf(v), to++);
}

bool TrpDesignerForm::PageHasBandType(int type) const {
  for (int i = 0; DesignedPage && i < DesignedPage->Count(); ++i)
    if (auto* b = dynamic_cast<TrpBandView*>(DesignedPage->At(i)); b && b->BandType() == type) return true;
  return false;
}

// On a grid of 18 the text is five cells wide and one high; other grids share one fixed size.
QSize TrpDesignerForm::DefaultTextSize() const { return GridSize == 18 ? QSize(90, 18) : QSize(96, 20); }

// Gives -1 both for the selection tool, whose Tag is -1, and when no button is down.
int TrpDesignerForm::ActiveTool() const {
  for (QObject* o : Panel4->children())
    if (auto* b = qobject_cast<TSpeedButton*>(o); b && b->Down()) return b->Tag();
  return -1;
}

// Comparing tags releases the other tools in the same pass; -1 returns to the selection tool.
void TrpDesignerForm::PressTool(int tag) {
  for (QObject* o : Panel4->children())
    if (auto* b = qobject_cast<TSpeedButton*>(o)) b->SetDown(b->Tag() == tag);
  Surface_->ToolChanged();
}

// The common end of a command that changed objects. The undo step is not taken here; it belongs
// before the change.
void TrpDesignerForm::ObjectsChanged() {
  SetModified(true);
  Surface_->update();
  ShowSelectionAttributes();
}

void TrpDesignerForm::RefreshInspectorAndStatus() {
  FillInspector();
  Inspector_->RefreshItems();
  ShowObjectInfo();
}

void TrpDesignerForm::ShowObjectInfo() {
  QString info;
  QList<TrpView*> sel = Selected();
  // Only a single object is described: a band by its name and type, another by its name and the
  // first line of its text.
  if (sel.size() == 1) {
    TrpView* v = sel.first();
    info = v->Name;
    if (auto* b = dynamic_cast<TrpBandView*>(v)) info += ": " + b->TypeName();
    else if (!v->Memo.isEmpty()) info += ": " + v->Memo.first();
  }
  StatusBar1->SetPanelText(2, info);
  if (PBox1) PBox1->update();
}

void TrpDesignerForm::EnableCommands() {
  // The low four bits of the selection kind decide what is offered: 2 or 8 for the text commands,
  // 2, 4 or 8 for frames, 1, 2 or 4 for opening an editor, any of them for cutting and ordering.
  // Frames and fill also need PageKind 0.
  const int kind = SelectionKindOf() & 15;
  bool frame = (kind & (2 | 4 | 8)) && PageKind == 0;
  for (QWidget* w : std::initializer_list<QWidget*>{FrB1, FrB2, FrB3, FrB4, FrB5, FrB6, C4, ClB3, StB1}) w->setEnabled(frame);
  ClB1->setEnabled(kind != 0 && PageKind == 0);
  bool text = kind & (2 | 8);
  for (QWidget* w : std::initializer_list<QWidget*>{C2, C3, FnB1, FnB2, FnB3, ClB2, HlB1, AlB1, AlB2, AlB3, AlB4, AlB5, AlB6, AlB7, AlB8})
    w->setEnabled(text);
  bool any = kind != 0;
  for (QWidget* w : std::initializer_list<QWidget*>{ZB1, ZB2, GB3}) w->setEnabled(any);
  N32->SetEnabled(any);
  N33->SetEnabled(any);
  N27->SetEnabled(any);
  for (QWidget* w : std::initializer_list<QWidget*>{CutB, CopyB}) w->setEnabled(any);
  N11->SetEnabled(any);
  N12->SetEnabled(any);
  PstB->setEnabled(!DesignerClipboard().isEmpty());
  N13->SetEnabled(!DesignerClipboard().isEmpty());
  N36->SetEnabled(kind & (1 | 2 | 4));
  if (Popup1) {
    N2->SetEnabled(any);
    N1->SetEnabled(any);
    N5->SetEnabled(any);
    N3->SetEnabled(!DesignerClipboard().isEmpty());
    N6->SetEnabled(kind & (1 | 2 | 4));
  }
  EnableUndoCommands();
}

// Loads the state of the selection into the bars, the inspector and the status bar. One object
// shows its own values, several show neutral ones, and none shows the recent font. DoClick ignores
// calls until UpdatingControls is cleared at the end.
void TrpDesignerForm::ShowSelectionAttributes() {
  UpdatingControls = true;
  ColorPicker->hide();
  LinePanel->hide();
  EnableCommands();
  QList<TrpView*> sel = Selected();
  // A single object of ObjectType 2 leaves the frame and font controls as they were.
  if (sel.size() == 1 && sel.first()->ObjectType != 2) {
    TrpView* v = sel.first();
    FrB1->SetDown(v->FrameTyp & 8);
    FrB2->SetDown(v->FrameTyp & 4);
    FrB3->SetDown(v->FrameTyp & 2);
    FrB4->SetDown(v->FrameTyp & 1);
    // Two significant digits with a decimal comma: 1.5 is shown as 1,5.
    C4->SetText(QString::number(v->FrameWidth, 'g', 2).replace('.', ','));
    PaintColorButtonGlyph(ClB1, v->FillColor);
    PaintColorButtonGlyph(ClB3, v->FrameColor);
    if (auto* m = dynamic_cast<TrpMemoView*>(v)) {
      PaintColorButtonGlyph(ClB2, m->Font.color);
      if (C2->Text() != m->Font.name) C2->SetText(m->Font.name);
      if (C3->Text() != QString::number(m->Font.size)) C3->SetText(QString::number(m->Font.size));
      FnB1->SetDown(m->Font.style & 2);
      FnB2->SetDown(m->Font.style & 1);
      FnB3->SetDown(m->Font.style & 4);
      AlB4->SetDown(m->Alignment & 4);
      // Bits 8 and 16 hold the vertical position, the low two bits the horizontal one. Alignment
      // 10 is 8 + 2 and presses AlB5 and AlB3.
      int v8 = m->Alignment & 24;
      AlB5->SetDown(v8 == 8);
      AlB6->SetDown(v8 == 0);
      AlB7->SetDown(v8 == 16);
      int h = m->Alignment & 3;
      AlB1->SetDown(h == 0);
      AlB2->SetDown(h == 1);
      AlB3->SetDown(h == 2);
      AlB8->SetDown(h == 3);
    }
  } else if (sel.isEmpty()) {
    // Nothing chosen: the font a new text takes, never the last object's of another template.
    if (C2->Text() != Recent().RecentFontName) C2->SetText(Recent().RecentFontName);
    if (C3->Text() != QString::number(Recent().RecentFontSize)) C3->SetText(QString::number(Recent().RecentFontSize));
  } else if (sel.size() > 1) {
    for (TSpeedButton* b : {FrB1, FrB2, FrB3, FrB4, FnB1, FnB2, FnB3, AlB4, AlB5}) b->SetDown(false);
    C4->SetText("1");
    PaintColorButtonGlyph(ClB1, 0);
    C2->SetText(QString());
    C3->SetText(QString());
    AlB1->SetDown(true);
  }
  RefreshInspectorAndStatus();
  UpdatingControls = false;
}

// ---- the inspector feed ----

void TrpDesignerForm::FillInspector() {
  // Fills the rows with the properties the selected objects share, or with those of the page when
  // nothing is selected. InspectorLocked is set by InspectorValueChanged while it rebuilds the
  // page, which would otherwise fill the rows halfway through.
  if (InspectorLocked || !DesignedPage) return;
  Inspector_->ClearItems();
  Inspector_->CurrentObjectName.clear();
  QList<TrpObject*> objects;
  QList<TrpView*> sel = Selected();
  if (sel.isEmpty()) {
    objects << DesignedPage;
    Inspector_->CurrentObjectName = "Page" + QString::number(PageIndex + 1);
  } else {
    for (TrpView* v : sel) objects << v;
    if (sel.size() == 1) Inspector_->CurrentObjectName = sel.first()->Name;
  }
  // The records searched below come from this call, so it has to come first for all objects.
  for (TrpObject* o : objects) o->BuildPropList();
  // The names every selected object has; single-object properties only for one object.
  QStringList names;
  for (const TrpPropRec& r : objects.first()->PropertyRecords)
    if (r.kind != 0 && !names.contains(r.name)) names << r.name;
  for (TrpObject* o : objects) {
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const QString& n) {
                                 const TrpPropRec* r = o->FindPropRec(n);
                                 return !r || (objects.size() > 1 && (r->kind & rppkSingleObject));
                               }),
                names.end());
  }
  names.sort();
  // Kind, editor and enumeration values come from the last selected object; the names are common
  // to all, so FindPropRec finds a record.
  const TrpObject* first = objects.last();
  for (const QString& n : names) {
    const TrpPropRec* rec = first->FindPropRec(n);
    // A dash marks that no value has been taken yet. Equal values are shown, differing ones leave
    // the row empty: Left 10 and 10 gives 10, Left 10 and 20 gives nothing.
    QString value = QStringLiteral("-");
    for (TrpObject* o : objects) {
      const TrpPropRec* r = o->FindPropRec(n);
      QString text;
      // A property with an editor but no text form shows its own name in brackets instead of a
      // value.
      if ((r->kind & rppkEditor) && !(r->kind & rppkText)) text = "(" + n + ")";
      else {
        QVariant v = o->GetProperty(n);
        text = v.typeId() == QMetaType::Bool ? (v.toBool() ? QStringLiteral("True") : QStringLiteral("False")) : v.toString();
      }
      if (value != QLatin1String("-") && text != value) value.clear();
      else if (value == QLatin1String("-")) value = text;
    }
    if (value == QLatin1String("-")) value.clear();
    int kind = rec->kind;
    if ((kind & rppkMeasure) && !(kind & rppkEditor)) {
      if (!value.isEmpty()) {
        // Measures are kept in pixels and shown in the chosen Units on a report page, with two
        // decimals. On a dialog page, or with Units 0, the unit passed is 0 and the number has up
        // to six significant digits.
        double px = value.toDouble();
        double u = PixelsToUnits(px, PageKind == 0 ? Units : 0);
        value = Units != 0 && PageKind == 0 ? QString::number(u, 'f', 2) : QString::number(u, 'g', 6);
      }
      // The kind tells the row what may be typed: fractions in units, whole numbers in pixels
      // unless the property is itself fractional.
      kind |= Units != 0 && PageKind == 0 ? rppkFloat : (kind & rppkFloat ? 0 : rppkInteger);
    }
    std::function<void()> editor;
    if (rec->editor != EditorKind::None) {
      EditorKind k = rec->editor;
      // The row keeps this bare pointer, which is why ForgetObjects clears the rows.
      TrpObject* target = objects.last();
      editor = [k, target] { OpenPropertyEditor(k, *target); };
    }
    Inspector_->AddItem(n, value, editor, rec->enumValues, rec->enumNames, kind);
  }
}

bool TrpDesignerForm::NameAvailable(const QString& name, const TrpView& view) const {
  if (name.compare(view.Name, Qt::CaseInsensitive) == 0) return true;  // a change of case only
  if (Report()->ObjectByName(name)) return false;
  // A dialog control also must not take the name of a part of the dialog's window.
  return !(PageKind == 1 && DialogWindow && DialogWindow->findChild<QObject*>(name));
}

// Reads the edited row and writes its value to the selection, or to the page when nothing is
// selected. Objects locked against the change are skipped one by one, and refresh then shows the
// values actually held.
void TrpDesignerForm::InspectorValueChanged(int index) {
  if (!DesignedPage || index < 0 || index >= Inspector_->Count()) return;
  QString name = Inspector_->Row(index).Name;
  int kind = Inspector_->Row(index).Kind;
  auto refresh = [this] {
    FillInspector();
    Inspector_->RefreshItems();
    Surface_->update();
    RefreshPageTabs();
    ShowObjectInfo();
  };
  QVariant value;
  try {
    value = Inspector_->ItemValue(index);
  } catch (const ConversionError& e) {
    // The rows are restored before the message appears, so the refused text is already replaced by
    // the old value.
    refresh();
    MessageBox(e.Message(), L(55206), MB_ICONERROR);
    return;
  }
  // The reverse of the conversion in FillInspector: a measure typed in units is rounded to whole
  // pixels. Values that are no measure pass through unchanged.
  auto toPixels = [&](QVariant v) {
    if ((kind & rppkMeasure) && PageKind == 0 && Units != 0) return QVariant(qRound(UnitsToPixels(v.toDouble(), Units)));
    if ((kind & rppkMeasure) && !(kind & rppkFloat) ) return QVariant(v.toInt());
    return v;
  };
  QList<TrpView*> sel = Selected();
  if (sel.isEmpty()) {
    DesignedPage->SetProperty(name, toPixels(value));
    SetModified(true);
    // SetCurrentPage would fill the inspector in the middle of the change; the lock holds that
    // back until refresh fills it once.
    InspectorLocked = true;
    // The page's own paper values are applied again after any page property, since the one changed
    // may be among them.
    DesignedPage->ApplyPaper(DesignedPage->PaperSize, DesignedPage->PaperWidth, DesignedPage->PaperHeight,
                             DesignedPage->PaperBin, DesignedPage->PaperOrientation);
    SetCurrentPage(PageIndex);
    InspectorLocked = false;
    refresh();
    return;
  }
  NotifyBeforeEdit();
  for (TrpView* v : sel) {
    if (name == QLatin1String("Name")) {
      QString newName = value.toString();
      if ((v->Restrictions & rsNoModify) || !NameAvailable(newName, *v)) continue;
      // Must run before SetProperty, while v->Name still holds the old name the bands refer to.
      RenameChildBandRefs(v->Name, newName);
      v->SetProperty(name, newName);
      continue;
    }
    // Position and size have separate locks: rsNoMove alone still lets Width change.
    if ((name == QLatin1String("Left") || name == QLatin1String("Top")) && (v->Restrictions & rsNoMove)) continue;
    if ((name == QLatin1String("Width") || name == QLatin1String("Height")) && (v->Restrictions & rsNoSize)) continue;
    v->SetProperty(name, toPixels(value));
  }
  SetModified(true);
  Surface_->ComputeSelectionBounds();
  refresh();
}

// ---- page commands ----

void TrpDesignerForm::PgB1Click() {
  if (!EditsTemplate) return;
  UnselectAll();
  AddReportPage();
}

void TrpDesignerForm::AddReportPage() {
  // Remembered for the way back: when the options are refused the new page is deleted and this one
  // is shown again.
  int previous = PageIndex;
  int n = Report()->Pages().Add();
  SetCurrentPage(n);
  // The new page stays only when its options are confirmed.
  if (PgB3Click()) {
    SetModified(true);
  } else {
    Report()->Pages().Delete(n);
    SetCurrentPage(previous);
  }
}

// Changes the links of subreports on all pages, not just the current one, from one page index to
// another.
void TrpDesignerForm::RetargetSubreports(int from, int to) {
  TrpReport* report = Report();
  for (int i = 0; i < report->Pages().Count(); ++i) {
    TrpPage* p = report->Pages().PageAt(i);
    for (int j = 0; j < p->Count(); ++j)
      if (auto* sub = dynamic_cast<TrpSubReportView*>(p->At(j)); sub && sub->SubPage == from) sub->SubPage = to;
  }
}

void TrpDesignerForm::MovePage(int from, int to) {
  TrpReport* report = Report();
  if (!EditsTemplate || from == to || from < 0 || to < 0 || to >= report->Pages().Count()) return;
  // Subreports follow their pages: the moved page's to -1, the pages between one step toward
  // the vacated place, then -1 to the new position.
  RetargetSubreports(from, -1);
  // The order of the steps keeps links apart: each target number has been vacated by the step
  // before. Moving page 0 to 2 turns 0 into -1, 1 into 0, 2 into 1 and finally -1 into 2.
  if (from < to)
    for (int i = from + 1; i <= to; ++i) RetargetSubreports(i, i - 1);
  else
    for (int i = from - 1; i >= to; --i) RetargetSubreports(i, i + 1);
  RetargetSubreports(-1, to);
  report->Pages().Move(from, to);
  // Undo records carry a page index, which may no longer fit after the move.
  ClearUndo();
  ClearRedo();
  SetModified(true);
  PageIndex = to;
  SetCurrentPage(to);
}

void TrpDesignerForm::PgB2Click() {
  TrpReport* report = Report();
  if (!EditsTemplate || report->Pages().Count() < 2) return;
  if (MessageBox(L(55005), L(55006), MB_YESNO | MB_ICONQUESTION) != idYes) return;
  int gone = PageIndex;
  report->Pages().Delete(gone);
  // Subreports of the deleted page go; those of later pages follow their page.
  for (int i = 0; i < report->Pages().Count(); ++i) {
    TrpPage* p = report->Pages().PageAt(i);
    // Runs backwards because Delete(j) shifts the objects behind it. With page 1 gone, a subreport
    // of page 1 is removed and one of page 3 now points to 2.
    for (int j = p->Count() - 1; j >= 0; --j) {
      auto* sub = dynamic_cast<TrpSubReportView*>(p->At(j));
      if (!sub) continue;
      if (sub->SubPage == gone) p->Delete(j);
      else if (sub->SubPage > gone) --sub->SubPage;
    }
  }
  ClearUndo();
  ClearRedo();
  SetModified(true);
  // DesignedPage still points to the deleted page until this call sets it anew.
  SetCurrentPage(0);
}

// ---- object editors ----

void TrpDesignerForm::InstallEngineHooks() {
  // The object a hook is given; null when it is not a report object of the page.
  auto viewOf = [](TrpObject& o) { return dynamic_cast<TrpView*>(&o); };
  EditTextHook = [this, viewOf](TrpObject& o) {
    if (TrpView* v = viewOf(o)) EditObjectText(v);
  };
  // The hooks that call RunObjectEditor ignore their argument and work on CurrentObject, so the
  // object to edit has to be the selected one.
  EditPictureHook = [this](TrpObject&) { RunObjectEditor(Application::Instance().CreateForm<TrpGEditorForm>()); };
  EditTagHook = [this, viewOf](TrpObject& o) {
    TrpView* v = viewOf(o);
    if (!v || (v->Restrictions & rsNoContentsEdit)) return;
    auto* f = Application::Instance().CreateForm<TrpAttrEditorForm>();
    f->PickExpression = [this] { return PickExpression(); };
    if (f->EditTag(*v) == mrOk) ObjectsChanged();
    f->Free();
  };
  EditRestrictionsHook = [this, viewOf](TrpObject& o) { EditRestrictionsOf(viewOf(o)); };
  EditHighlightHook = [this](TrpObject&) { HlB1Click(); };
  PickDataFieldHook = [this, viewOf](TrpObject& o) { PickDataFieldFor(viewOf(o)); };
  EditBandSourceHook = [this](TrpObject&) {
    RunObjectEditor(Application::Instance().CreateForm<TrpBandEditorForm>(Report()));
  };
  EditCrossSourceHook = [this](TrpObject&) {
    RunObjectEditor(Application::Instance().CreateForm<TrpVBandEditorForm>(Report()));
  };
  EditGroupHook = [this](TrpObject& o) {
    auto* band = dynamic_cast<TrpBandView*>(&o);
    if (!band || !CanEditCurrent()) return;
    auto* f = Application::Instance().CreateForm<TrpGroupEditorForm>(this);
    if (f->EditCondition(*band) == mrOk) ObjectsChanged();
    f->Free();
  };
  EditFontHook = [this](TrpObject&) { C2DblClick(); };
  EditFormatHook = [this, viewOf](TrpObject& o) {
    if (TrpView* v = viewOf(o)) EditDisplayFormat(*v);
  };
  EditChartHook = [this, viewOf](TrpObject& o) {
    if (TrpView* v = viewOf(o); v && v->OpenEditor() == mrOk) ObjectsChanged();
  };
  EditBarcodeHook = [this, viewOf](TrpObject& o) {
    if (TrpView* v = viewOf(o); v && CanEditCurrent() && v->OpenEditor() == mrOk) ObjectsChanged();
  };
  EditPageScriptHook = [this](TrpObject& o) {
    if (auto* page = dynamic_cast<TrpPage*>(&o); page && EditScript(*page)) SetModified(true);
  };
}

void TrpDesignerForm::EditDisplayFormat(TrpView& view) {
  auto* f = Application::Instance().CreateForm<TrpFmtForm>();
  f->FormatCode = view.FormatCode;
  f->FormatText = view.FormatText;
  if (f->ShowModal() == mrOk) {
    // Taken after the dialog is confirmed and before the first change, so cancelling leaves no
    // undo step.
    RecordUndoStep(uaChange);
    // Every selected text object takes the format.
    for (TrpView* v : Selected())
      if (dynamic_cast<TrpMemoView*>(v)) {
        v->FormatCode = f->FormatCode;
        v->FormatText = f->FormatText;
      }
    RefreshInspectorAndStatus();
    Surface_->update();
  }
  f->Free();
}

// The text editor of the preference: the highlighting one or the plain one, made anew on a change.
void TrpDesignerForm::SwitchTextEditor() {
  // The old editor is freed before a new one is made; both typed pointers are cleared because one
  // of them referred to it.
  if (TextEditor_) TextEditor_->Free();
  HighlightEditor = nullptr;
  PlainEditor = nullptr;
  if (SyntaxHighlight) TextEditor_ = HighlightEditor = Application::Instance().CreateForm<TrpEditorForm>();
  else TextEditor_ = PlainEditor = Application::Instance().CreateForm<TrpEditorForm1>();
}

bool TrpDesignerForm::EditObjectText(TrpView* view) {
  if (!view) view = CurrentObject();
  if (!view || (view->Restrictions & rsNoContentsEdit)) return false;
  // The editor form is kept between calls. A SyntaxMemo marks the highlighting editor, so a
  // mismatch with SyntaxHighlight means the preference has changed and a new form is needed.
  if (!TextEditor_ || (TextEditor_->SyntaxMemo != nullptr) != SyntaxHighlight) SwitchTextEditor();
  bool ok = TextEditor_->EditObject(*view, this) == mrOk;
  if (ok) {
    Surface_->update();
    RefreshInspectorAndStatus();
  }
  return ok;
}

// ---- file commands ----

bool TrpDesignerForm::Save(bool saveAs) {
  // Saves in one of three ways: through the program's OnSaveReport, directly under the known name,
  // or through the dialog, where the extension chooses the format. On the dialog path CommandDone
  // decides whether the report becomes unmodified.
  CommandDone = false;
  TrpDesigner* component = DesignerComponent();
  // A new template carries the text of L(55209) as its name, so that counts as having no file yet.
  const bool untitled = DocumentName.isEmpty() || DocumentName == L(55209);
  // A plain save of an untitled template passes by the program's handler and goes to the dialog;
  // save-as goes to the handler.
  if (component && component->OnSaveReport && !(untitled && !saveAs)) {
    // The program writes the template itself.
    QString name = DocumentName;
    bool saved = true;
    component->OnSaveReport(*Report(), name, saveAs, saved);
    if (saveAs) {
      if (!saved) return false;
      SetDocumentName(name);
    }
    CommandDone = true;
    if (saved) SetModified(false);
    return true;
  }
  if (!saveAs && !untitled) {
    if (!WriteTemplateTo(DocumentName)) return false;
    SetModified(false);
    CommandDone = true;
    return true;
  }
  SaveDialog1.Title = L(53089);
  SaveDialog1.Filter = L(55213) + " (*.rpf)|*.rpf|" + L(55481) + " (*.rpx)|*.rpx|" + L(55214) + " (*.rpg)|*.rpg|" +
                       L(55215) + " (*.rpd)|*.rpd";
  SaveDialog1.InitialDir =
      component && !component->SaveDir.isEmpty() ? component->SaveDir : QFileInfo(DocumentName).path();
  SaveDialog1.FileName = QFileInfo(DocumentName).fileName();
  SaveDialog1.DefaultExt = QStringLiteral("rpf");
  if (!SaveDialog1.Execute()) return false;
  QString file = SaveDialog1.FileName;
  QString ext = QFileInfo(file).suffix().toLower();
  if (ext == QLatin1String("rpx")) {
    if (!SaveXMLTemplateFile(*Report(), file)) return Refused(file);
    SetDocumentName(file);
    CommandDone = true;
  } else if (ext == QLatin1String("rpg")) {
    // With a TemplateDir only the chosen file name counts: list.rpg picked in another folder is
    // written to TemplateDir.
    if (component && !component->TemplateDir.isEmpty())
      file = QDir(component->TemplateDir).filePath(QFileInfo(file).fileName());
    auto* f = Application::Instance().CreateForm<TrpTemplNewForm>();
    bool ok = f->ShowModal() == mrOk;
    // Both the text and the picture are copied out before the form is freed.
    QStringList description = f->Memo1->Lines();
    // Without a picture of its own the template shows its first page.
    QImage picture = f->Image1->Picture().isNull()
                         ? Surface_->grab().toImage().scaled(100, 140, Qt::KeepAspectRatio)
                         : f->Image1->Picture();
    f->Free();
    if (!ok) return false;
    if (!Report()->SaveGalleryTemplate(file, description, picture)) return Refused(file);
    CommandDone = true;
  } else if (ext == QLatin1String("rpd")) {
    // Only the dictionary is written: the template itself stays unsaved.
    if (!Report()->Dictionary().SaveToFile(file)) return Refused(file);
  } else {
    // Another extension is kept and extended: list.txt becomes list.txt.rpf.
    if (ext != QLatin1String("rpf")) file += QStringLiteral(".rpf");
    if (!WriteTemplateTo(file)) return false;
    SetDocumentName(file);
    CommandDone = true;
  }
  // After writing a dictionary CommandDone is still false, so the report stays modified and Save
  // returns false.
  if (CommandDone) SetModified(false);
  return CommandDone;
}

// Returns false so that a caller can show the message and fail in one statement.
bool TrpDesignerForm::Refused(const QString& file) {
  MessageBox(QStringLiteral("无法保存文件：") + file + QStringLiteral("\n原文件保持不变。"), L(55206), MB_ICONERROR);
  return false;
}

// FileName changes only after a successful write, so a refused file leaves the report under its
// old name.
bool TrpDesignerForm::WriteTemplateTo(const QString& file) {
  if (!Report()->SaveTemplateFile(file)) return Refused(file);
  Report()->FileName = file;
  return true;
}

// True means the caller may replace the template: nothing was modified, the user said no, or Save
// succeeded. Cancel and a failed save both stop the caller.
bool TrpDesignerForm::AskToSave() {
  if (!Modified()) return true;
  QString text = L(55306) + " " + L(55336) + " " + QFileInfo(DocumentName).fileName() + "?";
  int answer = MessageBox(text, L(55006), MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == idCancel) return false;
  if (answer == idYes) return Save(false);
  return true;
}

void TrpDesignerForm::NewTemplate() {
  if (!AskToSave()) return;
  ClearUndo();
  ClearRedo();
  Report()->Clear();
  // SetCurrentPage does nothing on a report without pages, so an empty one is added first.
  Report()->Pages().Add();
  SetDocumentName(L(55209));
  SetCurrentPage(0);
  SetModified(false);
  // Set by hand, since SetModified(false) does not raise it although the whole template was
  // replaced.
  Report()->ChangedInDesigner = true;
}

// Reads a template through the program's OnLoadReport or through the dialog. Both ways end alike:
// histories cleared, the recent font taken from the new report, the report unmodified yet
// ChangedInDesigner, and page 0 shown.
void TrpDesignerForm::OpenTemplate() {
  if (!AskToSave()) return;
  TrpDesigner* component = DesignerComponent();
  if (component && component->OnLoadReport) {
    // The program reads the template itself.
    QString name;
    bool opened = true;
    component->OnLoadReport(*Report(), name, opened);
    if (!opened) return;
    ClearUndo();
    ClearRedo();
    StartRecentFont(Report());
    SetDocumentName(name);
    SetModified(false);
    Report()->ChangedInDesigner = true;
    SetCurrentPage(0);
    RefreshFieldsWindow();
    return;
  }
  OpenDialog1.Title = L(53088);
  OpenDialog1.Filter = L(55213) + " (*.rpf)|*.rpf|" + L(55215) + " (*.rpd)|*.rpd";
  OpenDialog1.InitialDir =
      component && !component->OpenDir.isEmpty() ? component->OpenDir : QFileInfo(DocumentName).path();
  // The sheet is not drawn while the dialog runs and the template is read.
  Surface_->DrawingSuspended = true;
  // Each exit below has to lift the suspension again, or the surface would stay undrawn.
  const bool chosen = OpenDialog1.Execute();
  const QString file = OpenDialog1.FileName;
  if (!chosen) {
    Surface_->DrawingSuspended = false;
    return;
  }
  if (QFileInfo(file).suffix().compare(QLatin1String("rpd"), Qt::CaseInsensitive) == 0) {
    Surface_->DrawingSuspended = false;
    // A dictionary file replaces only the dictionary.
    if (!Report()->Dictionary().LoadFromFile(file))
      MessageBox(QStringLiteral("无法读取数据字典：") + file, L(55206), MB_ICONERROR);
    return;
  }
  const bool opened = Report()->OpenTemplateFile(file);
  Surface_->DrawingSuspended = false;
  if (!opened) {
    Surface_->update();
    return;
  }
  ClearUndo();
  ClearRedo();
  StartRecentFont(Report());
  SetDocumentName(file);
  SetModified(false);
  Report()->ChangedInDesigner = true;
  // The pages were replaced by the file, so DesignedPage is stale until this call.
  SetCurrentPage(0);
}

// Starts with Arial, or the first font in the box when Arial is not there, at size 10. A given
// report overrides both with the first text object that has a font name and a size above 0,
// looking page by page; without one the defaults stay.
void TrpDesignerForm::StartRecentFont(const TrpReport* from) {
  RecentValues& rv = Recent();
  if (C2->Items().contains(QStringLiteral("Arial"))) rv.RecentFontName = QStringLiteral("Arial");
  else if (!C2->Items().isEmpty()) rv.RecentFontName = C2->Items().first();
  rv.RecentFontSize = 10;
  for (int p = 0; from && p < from->Pages().Count(); ++p) {
    const TrpPage& page = *from->Pages().PageAt(p);
    for (int i = 0; i < page.Count(); ++i)
      if (const auto* memo = dynamic_cast<const TrpMemoView*>(page.At(i));
          memo && !memo->Font.name.isEmpty() && memo->Font.size > 0) {
        rv.RecentFontName = memo->Font.name;
        rv.RecentFontSize = memo->Font.size;
        return;
      }
  }
}

// The caption shows only the file name, while DocumentName keeps the full path for saving.
void TrpDesignerForm::SetDocumentName(const QString& name) {
  DocumentName = name;
  SetCaption(BaseCaption + QStringLiteral(" - ") + QFileInfo(DocumentName).fileName());
}

void TrpDesignerForm::Preview() {
  if (!EditsTemplate || !Report()) return;
  TrpReport* report = Report();
  // Needs DesignedPage, so it comes before the pointer is cleared below.
  UnselectAll();
  // Every build reads the template back, freeing the pages shown here, and the preview may
  // build again (page setup, print). While the report runs the designer holds no page: the
  // surface draws nothing, the status box shows no object and the inspector shows no rows and
  // takes no input. The page is taken up again afterwards, also on an error.
  Surface_->DrawingSuspended = true;
  Inspector_->SetPropertiesHidden(true);
  ForgetObjects();
  DesignedPage = nullptr;
  {
    // The destructor does the restoring, so it runs on a normal return and also when RunAndPreview
    // throws.
    struct DesignAgain {
      TrpDesignerForm* form;
      TrpReport* report;
      ~DesignAgain() {
        form->Surface_->DrawingSuspended = false;
        form->Inspector_->SetPropertiesHidden(false);
        // The build and preview leave the engine in their mode; the designer goes on designing.
        EngineMode = 0;
        // Set before SetCurrentPage, because Report() returns ActiveReport and the pages are
        // looked up there.
        ActiveReport = report;
        form->SetCurrentPage(form->PageIndex);
      }
    } designAgain{this, report};
    engine::RunAndPreview(*report);
  }
  if (DesignerComponent() && DesignerComponent()->OnShow) DesignerComponent()->OnShow(this);
}

// Gives the engine a function that creates the designer; the form itself is created only when that
// function is called.
void RegisterDesigner() {
  SetDesignerClass([](bool editsTemplate) -> TrpReportDesigner* {
    return Application::Instance().CreateForm<TrpDesignerForm>(editsTemplate);
  });
}

}  // namespace report::designer
