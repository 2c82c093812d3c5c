#pragma once
// The report designer window: tool bars, menus, page tabs, the design surface, the object
// inspector and the status bar, editing the template of the engine's ActiveReport.
#include <QPointer>
#include <functional>

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "report/DesignerSeam.h"
#include "report/controls/ControlHelpers.h"
#include "report/designer/Undo.h"

class QMainWindow;
class QTabBar;
class QToolBar;
class QDockWidget;
class QAction;
class QPainter;

namespace platform::db {
class DataSet;
}

namespace report {
class TrpReport;
class TrpPage;
class TrpBandView;
class TrpView;
}

namespace report::designer {

class TrpDesignerPage;
class TrpInspForm;
class TrpEditorForm1;
class TrpEditorForm;
class TrpInsFieldsForm;
class TColorSelector;
class TrpFontComboBox;
class TrpPageForm;

// The values newly inserted objects receive (one set per program).
struct RecentValues {
  QString RecentFontName = QStringLiteral("Arial");
  int RecentFontSize = 10;
  int RecentFontStyle = 0;
  quint32 RecentFontColor = 0;
  int RecentCharset = 1;
  int RecentAlignment = 0;
  int RecentFrames = 0;
  double RecentFrameWidth = 1.0;
  double RecentLineWidth = 2.0;
  quint32 RecentFrameColor = 0;
  quint32 RecentFillColor = 0x1FFFFFFF;
};
RecentValues& Recent();

// A menu item and the tool button whose picture it shows.
struct TrpMenuItemInfo {
  platform::ui::TMenuItem* Item;
  platform::ui::TSpeedButton* Button;
};

class TrpDesignerForm : public platform::ui::TForm, public report::TrpReportDesigner {
  Q_OBJECT
 public:
  explicit TrpDesignerForm(bool editsTemplate);
  ~TrpDesignerForm() override;

  // The engine seam.
  bool Modified() const override;
  void SetModified(bool on) override;
  void NotifyBeforeEdit() override;
  void NotifyAfterEdit() override;
  void RedrawPage() override;
  void SelectObjectByName(const QString& name) override;
  QString PickDBField() override;
  QString PickExpression() override;
  int ShowDesigner() override { return ShowModal(); }
  void FreeDesigner() override { Free(); }

  void FormCreate() override;
  void FormShow() override;
  void FormCloseQuery(bool& CanClose) override;
  void FormDestroy() override;
  void FormHide() override;
  void FormKeyDown(int& Key, platform::ui::TShiftState Shift) override;

  report::TrpReport* Report() const;
  report::TrpPage* Page() const { return DesignedPage; }
  TrpDesignerPage* Surface() const { return Surface_; }
  TrpInspForm* Inspector() const { return Inspector_; }

  // Pages and selection.
  void SetCurrentPage(int n);
  int SelectedCount() const;
  QList<report::TrpView*> Selected() const;
  report::TrpView* CurrentObject() const;
  int CurrentObjectIndex() const;
  void UnselectAll();
  // The page's objects were replaced or freed (a build reading the template back, 打开, 新建, a
  // page taken up, an undo step, a deletion): every pointer the designer kept into them goes.
  void ForgetObjects();
  void SelAllBClick();
  void ReorderBands();
  bool PageHasBandType(int type) const;
  QSize DefaultTextSize() const;
  // The pressed tool: -1 select, 0 text, 1 picture, 2 band, 3 subreport, 4 line, 10+ add-ins.
  int ActiveTool() const;
  void PressTool(int tag);
  // The objects bar offers the tools the current page takes.
  void ShowInsertionTools();
  bool ToolShown(platform::ui::TSpeedButton* b) const;
  QList<platform::ui::TSpeedButton*> AddInTools;  // in add-in registry order

  // After a change: status, inspector, tool bars.
  void ShowSelectionAttributes();
  void RefreshInspectorAndStatus();
  void FillInspector();
  void InspectorValueChanged(int index);
  void EnableCommands();
  void ShowObjectInfo();
  void ObjectsChanged();  // modified, redraw, refresh

  // Formatting, alignment and arrangement.
  void DoClick(int tag);
  // Colour buttons: the drop-down under the pressed one; the picked colour applied by its tag.
  void ClB1Click(platform::ui::TSpeedButton* button);
  void ColorChosen();
  void PaintColorButtonGlyph(platform::ui::TSpeedButton* button, quint32 color);
  quint32 ButtonColor(platform::ui::TSpeedButton* button) const;
  // The line-style drop-down of the frame bar; its buttons set FrameStyle 0-5 (tags 25-30).
  void StB1Click();
  void rpSpeedButton1Click(platform::ui::TSpeedButton* sender);
  // The alignment palette's reference: the object pressed while the selection was formed, else
  // the current one.
  report::TrpView* AlignAnchorObject() const;
  void AlignClick(int n);
  void ZB1Click();
  void ZB2Click();
  void GB3Click();
  void NudgeSelection(int dx, int dy, bool resize);
  void SelectNeighbour(int dx, int dy, bool alt);
  void DeleteSelection();
  void EditCurrentObject();
  // The current object may have its contents edited (it lacks rsNoContentsEdit).
  bool CanEditCurrent() const;
  // Runs the object editor on the current object, frees it; the object repainted. Its result.
  int RunObjectEditor(platform::ui::TForm* editor);
  // No object of the report has the name (other than `view` itself), nor, for a dialog
  // control, a part of the dialog's window.
  bool NameAvailable(const QString& name, const report::TrpView& view) const;
  // While set the inspector is not refilled (a page is being re-applied).
  bool InspectorLocked = false;
  // The text and script editor on an object (null: the current one); true on OK.
  bool EditObjectText(report::TrpView* view = nullptr);
  // The display-format dialog for the selected text objects.
  void EditDisplayFormat(report::TrpView& view);
  void InstallEngineHooks();

  // Clipboard and undo.
  void RecordUndoStep(UndoAction action);
  void UndoBClick();
  void RedoBClick();
  void CopyBClick();
  void CutBClick();
  void PstBClick();
  void ClearUndo();
  void ClearRedo();
  // Undoes (the undo history) or redoes (the redo history) the last step of `history`.
  bool UndoStep(UndoHistory& history);
  // A clipboard object the page takes: not a second one of a once-per-page class.
  bool CanPasteObject(const report::TrpView& view) const;
  void EnsureUniqueName(report::TrpView& view);
  // Bands of the page whose ChildBand is `oldName` point to `newName` (empty: to none).
  void RenameChildBandRefs(const QString& oldName, const QString& newName);
  UndoHistory UndoSteps, RedoSteps;
  bool DisableUndo = false;

  // File commands.
  bool Save(bool saveAs);
  void Preview();
  void NewTemplate();
  void PgB1Click();  // add a report page
  // Appends a page and asks its options; the page stays only when they are confirmed.
  void AddReportPage();
  // Subreports that show page `from` show page `to` instead.
  void RetargetSubreports(int from, int to);
  void PgB4Click();  // add a dialog page
  void PgB2Click();  // delete the current page (asks first)
  bool PgB3Click();  // page options; true when confirmed
  // A page tab dragged onto another place: the page moves there, subreports follow.
  void MovePage(int from, int to);
  void OpenTemplate();
  // The font new texts take: the first face of the font box (Arial when it lists it), size 10;
  // with `from`, the font of that template's first text when it has one.
  void StartRecentFont(const TrpReport* from = nullptr);
  // Asks to save a modified template; false when the command should stop.
  bool AskToSave();

  // Data fields: the fields window (show or close), Insert DB fields.
  void ShowFieldsWindow(bool show);
  void RefreshFieldsWindow();
  void InsertFieldObjects();
  // The name of the report's data set component bound to that data set; empty when none is.
  QString FindDataSetComponentName(platform::db::DataSet* set) const;
  void N42Click();  // data dictionary
  void N8Click();   // report options
  void EditRestrictionsOf(report::TrpView* view);
  void HlB1Click();  // highlight of the current text object
  void PickDataFieldFor(report::TrpView* view);
  void AboutClick();
  void N34Click();  // Help > About
  // The window's handlers by the names its resource binds them to.
  void FileBtn1Click();
  void FileBtn2Click();
  void FileBtn3Click();
  void FileBtn4Click();
  void GB1Click();
  void GB2Click();
  void OB1Click();
  void OB2MouseDown(platform::ui::TSpeedButton* tool);
  void N37Click();  // Tools > 工具栏 opens: its items checked by what is shown
  void Align1Click();
  void Align2Click();
  void Align3Click();
  void Align4Click();
  void Align5Click();
  void Align6Click();
  void Align7Click();
  void Align8Click();
  void Align9Click();
  void Align10Click();
  void Tab1Change();
  void Tab1MouseDown(const QPoint& at);
  void Tab1DragDrop(int from, int to);
  // Dragging a page tab: a left press arms it, a move while armed drags, the release on another
  // tab drops the current page there.
  void Tab1MouseMove(const QPoint& at);
  void Tab1MouseUp(const QPoint& at);
  // The tab a drop at `at` would move the current page to; -1 where a drop is refused.
  int Tab1DragOver(const QPoint& at) const;
  bool TabDragging = false;
  void ScrollBox1Resize();
  void PaintSurface();
  void ListObjectNames(QStringList& items);
  // Bits: 1 one band, 2 one text object, 4 one other object, 8 several, 16 the clipboard holds objects.
  int SelectionKindOf() const;
  void ClearSelectionState();
  // The units panel of the status bar: a press in it, then a double click, cycles the unit.
  void StatusBar1MouseDown(const QPoint& at);
  void StatusBar1DblClick();
  // The status box over the bar's second panel: Panel7 holding the paint box PBox1, which shows
  // the ImageList1 pictures (position, size) and the selection's figures.
  platform::ui::TPanel* Panel7 = nullptr;
  QWidget* PBox1 = nullptr;
  QList<QImage> ImageList1;
  void CreateStatusBox();
  void PlaceStatusBox();
  void PBox1Paint(QPainter& canvas);
  // What the box writes, left to right: (x, text).
  QList<QPair<int, QString>> StatusBoxTexts() const;
  bool UnitsClick = false;
  bool FirstShow = true;
  // Set while the controls are being synchronised with the selection: their handlers stay still.
  bool UpdatingControls = false;
  bool TabPressed = false;
  bool RepeatInsert = false;
  bool ShowWorkRectInStatus = false;
  int UndoCount() const { return UndoSteps.Count(); }
  int RedoCount() const { return RedoSteps.Count(); }
  QString BaseCaption = QStringLiteral("报表设计器");

  // What an unavailable command shows: a menu item disabled; a tool button hidden, or disabled
  // when the program's designer component keeps disabled buttons.
  void ShowCommandAvailable(QObject* command, bool available);
  void ExitBClick();

  // Tools > 工具栏: Tags 0-4 the bars Panel1-Panel5, 5 the inspector, 6 Panel6, 7 the fields window.
  void Pan2Click(platform::ui::TMenuItem* item);
  void UpdateToolWindowItems();
  void ArrangeToolWindows();
  QWidget* ToolWindow(int tag) const;
  QList<platform::ui::TMenuItem*> ToolWindowItems;
  void AddExtraTool();
  // A tool on the objects bar for the add-in class at `index` of the engine's registry.
  platform::ui::TSpeedButton* AddObjectTool(int index);
  // Captions, hints and bar titles from the language strings.
  void LocalizeCaptions();
  // The template and dictionary files the File menu opens and saves.
  TrpFileDialog OpenDialog1{TrpFileDialog::Open};
  TrpFileDialog SaveDialog1{TrpFileDialog::Save};

  // Help: the program's help document; the help tool asks for the topic of the control pressed.
  static constexpr int kHelpContext = 8, kHelpContents = 11;
  void HelpCommand(int command, int context = 0);
  void N22Click();
  void HelpBtnClick();
  void FormMouseDown(QWidget* target);
  int LastHelpCommand = 0, LastHelpContext = 0;

  // The object menu: seven fixed items, then the current object's own.
  void BuildObjectMenu();
  void Popup1Popup();
  // Removes the items after the seven fixed ones (the current object's own).
  void DropObjectMenuItems();
  void AddPopupItems(report::TrpView& view, platform::ui::TMenuItem* menu);
  void N5Click();
  void N6Click();
  void C2DblClick();
  platform::ui::TPopupMenu* Popup1 = nullptr;
  platform::ui::TMenuItem *N1, *N2, *N3, *N5, *N6, *N16;
  void N23Click();  // a new template from the gallery
  QPointer<TrpInsFieldsForm> FieldsWindow;

  // Preferences.
  int GridSize = 4;
  bool GridShow = true;
  bool GridAlign = true;
  int Units = 0;
  bool EditAfterInsert = true;
  int PagePosition = 5;
  bool UnlimitedHeight = false;
  bool GrayButtons = false;
  int ContentMode = 1;
  bool BandTitles = true;
  bool LocalizedPropNames = false;
  bool SyntaxHighlight = true;
  void LoadSettings();
  void SwitchTextEditor();
  TrpEditorForm* HighlightEditor = nullptr;
  TrpEditorForm1* PlainEditor = nullptr;
  void SaveSettings();
  void ApplyPreferences();
  void ApplyGrayButtons(bool grey);
  void ApplyGridShown(bool on);
  void ApplySnapping(bool on);
  void ApplyGridSize(int size);
  void ApplyUnits(int units);
  void SaveToolbarPosition();
  void RestoreToolbarPosition();
  void N14Click();  // designer options

  // The window the current dialog page is designed in (null on a report page).
  QPointer<TrpPageForm> DialogWindow;
  int PageIndex = 0;
  int PageKind = 0;
  QString DocumentName;
  // The template's file name (55209 for none yet), shown in the caption without its folder.
  void SetDocumentName(const QString& name);
  bool CommandDone = false;

  // The band type chosen for a band insertion; the designer asks with the band-type chooser.
  std::function<bool(int* type)> AskBandType;

  // Controls (named as the window's resources name them).
  platform::ui::TSpeedButton *FileBtn1, *FileBtn2, *FileBtn3, *FileBtn4, *CutB, *CopyB, *PstB, *UndoB, *RedoB;
  platform::ui::TSpeedButton *ZB1, *ZB2, *SelAllB, *GB1, *GB2, *GB3, *ExitB, *PgB1, *PgB2, *PgB3, *PgB4;
  platform::ui::TSpeedButton *HelpBtn, *InsertFieldsBtn = nullptr;
  platform::ui::TSpeedButton *OB1, *OB2, *OB3, *OB4, *OB5, *OB6;
  platform::ui::TSpeedButton *FrB1, *FrB2, *FrB3, *FrB4, *FrB5, *FrB6;
  platform::ui::TSpeedButton *FnB1, *FnB2, *FnB3, *AlB1, *AlB2, *AlB3, *AlB4, *AlB5, *AlB6, *AlB7, *AlB8;
  TrpFontComboBox* C2;
  platform::ui::TComboBox *C3, *C4;
  platform::ui::TSpeedButton *ClB1, *ClB2, *ClB3, *HlB1;
  TColorSelector* ColorPicker;
  platform::ui::TSpeedButton* StB1;
  QFrame* LinePanel;
  QList<platform::ui::TSpeedButton*> LineStyleButtons;  // rpSpeedButton1-6
  QList<platform::ui::TSpeedButton*> AlignButtons;
  platform::ui::TStatusBar* StatusBar1;
  QTabBar* Tab1;
  platform::ui::TScrollBox* ScrollBox1;
  platform::ui::TMainMenu* MainMenu1;
  platform::ui::TMenuItem *N20, *N23, *N19, *N17, *N39, *N10, *N27, *N28, *N32, *N33, *N36;
  platform::ui::TMenuItem *N46, *N48, *N11, *N12, *N13, *N14, *N29, *N30, *N15;
  platform::ui::TMenuItem *N8, *N42, *N25, *Pan8, *InsertFieldsItem = nullptr;
  platform::ui::TMenuItem *N37, *MastMenu, *N22, *N35, *N34;
  QToolBar *Panel1, *Panel2, *Panel3, *Panel4, *Panel5, *Panel6;
  // The four dock sites of the bars: top, left, bottom, right.
  static constexpr Qt::ToolBarArea rpDock1 = Qt::TopToolBarArea, rpDock2 = Qt::LeftToolBarArea,
                                   rpDock3 = Qt::BottomToolBarArea, rpDock4 = Qt::RightToolBarArea;
  // Menu items beside their tool-bar twins' pictures: attached to the main menu on the first
  // show, to the object menu whenever it opens. MenuWidths: per menu, "caption=width" of the
  // widest caption plus the room for the picture and the shortcut.
  QList<TrpMenuItemInfo> MenuGlyphs;
  QStringList MenuWidths;
  void InitMenuDrawing();
  void AttachMenuGlyph(platform::ui::TMenuItem* item, platform::ui::TSpeedButton* button);
  QDockWidget* InspectorDock;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildToolBars();
  void BuildLinePanel();
  void BuildMenus();
  void EnableUndoCommands();
  void RefreshPageTabs();
  // Opens, places or closes the dialog page's window for the current page.
  void ShowDialogWindow();
  void DialogPageResized();
  void DialogPageKeyDown(int& key, platform::ui::TShiftState shift);
  void ApplyNumberBox(platform::ui::TComboBox* box, int tag);
  platform::ui::TSpeedButton* Button(QToolBar* bar, const char* name, const QString& caption, int hintId,
                                     std::function<void()> click, int tag = 0);
  bool CanModify(const report::TrpView& v) const;
  bool WriteTemplateTo(const QString& file);
  bool Refused(const QString& file);
  QAction* ToolAction(QWidget* b) const;

  QMainWindow* frame_ = nullptr;
  TrpDesignerPage* Surface_ = nullptr;
  TrpInspForm* Inspector_ = nullptr;
  TrpEditorForm1* TextEditor_ = nullptr;  // the one of HighlightEditor and PlainEditor in use
  platform::ui::TSpeedButton* colorButton_ = nullptr;
  quint32 chosenColor_ = 0;
  bool helpToolActive_ = false;
};

// Makes this designer the engine's designer (once, at program start).
void RegisterDesigner();

}  // namespace report::designer
