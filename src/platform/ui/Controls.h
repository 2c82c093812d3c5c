/*
 * Lays capitalised properties and assignable event members over Qt widgets, list items and a
 * timer. An accessor either forwards to the Qt property, which then holds the state, or reads a
 * field kept by the class itself. Control comes back to the window through the event members, and
 * Qt reaches the controls through overridden virtuals such as paintEvent and resizeEvent. List and
 * tree rows are items rather than widgets, so their events sit on the view that shows them. In the
 * widget classes the Qt base must stay first in the base list, because moc requires it.
 */
#pragma once
// The thin control classes: each a Qt widget with the common properties (TControl) and the
// events the windows use. Buttons are never auto-default: Enter and Esc reach the Default and
// Cancel buttons through the form's key dispatcher only.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVariant>

#include "platform/ui/Control.h"
#include "platform/ui/Keys.h"

namespace platform::ui {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// ---- Text ----

class TLabel : public QLabel, public TControl {
  Q_OBJECT
 public:
  explicit TLabel(QWidget* parent, const QString& caption = {});
  QString Caption() const { return text(); }
  void SetCaption(const QString& caption);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  bool WordWrap() const { return wordWrap(); }
  void SetWordWrap(bool on) { setWordWrap(on); }
  // Stored as the inverse of Qt's autoFillBackground, with no field of its own: a label that fills
  // its background is not transparent, and a change made through the Qt property shows here too.
  bool Transparent() const { return !autoFillBackground(); }
  void SetTransparent(bool on) { setAutoFillBackground(!on); }
  // Alt+accelerator of the caption focuses this control.
  void SetFocusControl(QWidget* control) { setBuddy(control); }

 private:
  // Alignment() answers from this field and not from QLabel::alignment(), whose flags also carry a
  // vertical part. Code that calls Qt's setAlignment directly leaves this value behind.
  TAlignment alignment_ = taLeftJustify;
  bool autoSize_ = true;
};

class TEdit : public QLineEdit, public TControl {
  Q_OBJECT
 public:
  explicit TEdit(QWidget* parent);
  QString Text() const { return text(); }
  void SetText(const QString& text);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int length);  // 0: no limit
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool on) { setReadOnly(on); }
  void SetPasswordChar(char16_t ch);
  int SelStart() const;
  void SetSelStart(int start);
  // Counts UTF-16 units, so a character outside the basic plane counts as 2. With nothing selected
  // the text is empty and the result is 0.
  int SelLength() const { return selectedText().size(); }
  void SetSelLength(int length);
  void SelectAll() { selectAll(); }
  void Clear() { clear(); }
  // Qt sets this flag when the user edits and resets it when setText runs, so read it before
  // loading new text.
  bool Modified() const { return isModified(); }
  void SetModified(bool on) { setModified(on); }
  // Text changed, by the user or by code.
  TNotifyEvent OnChange;

 private:
  // Held apart from QLineEdit's own maxLength because 0 differs between them: here it means no
  // limit, while Qt would then accept no characters at all.
  int maxLength_ = 0;
};

class TMemo : public QPlainTextEdit, public TControl {
  Q_OBJECT
 public:
  explicit TMemo(QWidget* parent);
  QString Text() const { return toPlainText(); }
  // setPlainText replaces the whole document and drops the undo history, so the user cannot undo
  // back past this call.
  void SetText(const QString& text) { setPlainText(text); }
  QStringList Lines() const;
  void SetLines(const QStringList& lines);
  void AddLine(const QString& line);
  // Builds the complete list of lines just to count it, so the cost grows with the text. Keep the
  // result in a variable rather than calling this in a loop condition.
  int LineCount() const { return Lines().size(); }
  void Clear() { clear(); }
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool on) { setReadOnly(on); }
  // Derived from Qt's wrap mode: anything other than NoWrap reads as true. SetWordWrap(true) wraps
  // at the widget's width, so the line breaks move when the memo is resized.
  bool WordWrap() const { return lineWrapMode() != NoWrap; }
  void SetWordWrap(bool on) { setLineWrapMode(on ? WidgetWidth : NoWrap); }
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool on) { wantReturns_ = on; }
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool on);
  int MaxLength() const { return maxLength_; }
  // Records the limit and nothing more: text already in the memo is not shortened by this call.
  void SetMaxLength(int length) { maxLength_ = length; }
  int DialogCodes() const override;
  TNotifyEvent OnChange;

 protected:
  // A paste with nothing on the clipboard (a button's, a menu's) does nothing.
  void insertFromMimeData(const QMimeData* source) override;

 private:
  bool wantReturns_ = true;
  bool wantTabs_ = false;
  // QPlainTextEdit has no length limit of its own, so the number has to be kept here.
  int maxLength_ = 0;
};

// ---- Buttons ----

// Common to TButton and TBitBtn: Default (Enter), Cancel (Esc), ModalResult (ends ShowModal).
class TButtonControl : public QPushButton, public TControl {
  Q_OBJECT
 public:
  explicit TButtonControl(QWidget* parent, const QString& caption = {});
  QString Caption() const { return text(); }
  void SetCaption(const QString& caption) { setText(caption); }
  bool Default() const { return default_; }
  void SetDefault(bool on);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool on) { cancel_ = on; }
  int ModalResult() const { return modalResult_; }
  // Stores the value only; setting it closes nothing by itself.
  void SetModalResult(int result) { modalResult_ = result; }

 protected:
  // Receives the button's events ahead of the specific handlers such as mousePressEvent. An event
  // not fully dealt with here has to go on to QPushButton::event, or the button stops painting and
  // reacting to clicks.
  bool event(QEvent* event) override;

 private:
  void Clicked();
  // Separate from QPushButton's own default property, which a QDialog acts on by itself when Enter
  // is pressed. Default() reads this field, so isDefault() may give a different answer.
  bool default_ = false;
  // QPushButton has no notion of a cancel button, so this flag is the only record of it.
  bool cancel_ = false;
  int modalResult_ = 0;
};

// Adds no behaviour to the base. Through Q_OBJECT it has its own meta-object, so qobject_cast can
// tell a TButton from a TBitBtn although both are TButtonControl.
class TButton : public TButtonControl {
  Q_OBJECT
 public:
  using TButtonControl::TButtonControl;
};

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry,
                   bkIgnore, bkAll };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TBitBtn : public TButtonControl {
  Q_OBJECT
 public:
  using TButtonControl::TButtonControl;
  TBitBtnKind Kind() const { return kind_; }
  // bkOK: Default and mrOk; bkCancel: Cancel and mrCancel; bkClose closes the form ...
  void SetKind(TBitBtnKind kind);
  QIcon Glyph() const { return icon(); }
  void SetGlyph(const QIcon& glyph) { setIcon(glyph); }
  TButtonLayout Layout() const { return layout_; }
  void SetLayout(TButtonLayout layout) { layout_ = layout; }

 private:
  TBitBtnKind kind_ = bkCustom;
  TButtonLayout layout_ = blGlyphLeft;
};

// Takes no focus: a click leaves the focus (and pending edits) where they were.
class TSpeedButton : public QToolButton, public TControl {
  Q_OBJECT
 public:
  explicit TSpeedButton(QWidget* parent, const QString& caption = {});
  QString Caption() const { return text(); }
  void SetCaption(const QString& caption);
  QIcon Glyph() const { return icon(); }
  void SetGlyph(const QIcon& glyph);
  bool Flat() const { return autoRaise(); }
  void SetFlat(bool on) { setAutoRaise(on); }
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index);
  // Qt keeps a button that is not checkable unchecked, so this can be true only once the button
  // has been made checkable.
  bool Down() const { return isChecked(); }
  void SetDown(bool on);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool on) { allowAllUp_ = on; }

 private:
  int groupIndex_ = 0;
  bool allowAllUp_ = false;
};

class TCheckBox : public QCheckBox, public TControl {
  Q_OBJECT
 public:
  explicit TCheckBox(QWidget* parent, const QString& caption = {});
  QString Caption() const { return text(); }
  void SetCaption(const QString& caption) { setText(caption); }
  // A grayed box also gives true, since Qt counts every state but unchecked as checked. Where
  // AllowGrayed is on, use checkState() to tell the three states apart.
  bool Checked() const { return isChecked(); }
  void SetChecked(bool on) { setChecked(on); }  // OnClick runs when it changes
  bool AllowGrayed() const { return isTristate(); }
  void SetAllowGrayed(bool on) { setTristate(on); }
};

class TRadioButton : public QRadioButton, public TControl {
  Q_OBJECT
 public:
  explicit TRadioButton(QWidget* parent, const QString& caption = {});
  QString Caption() const { return text(); }
  void SetCaption(const QString& caption) { setText(caption); }
  bool Checked() const { return isChecked(); }
  void SetChecked(bool on) { setChecked(on); }  // OnClick runs when it becomes checked

 protected:
  // A click on a checked radio button leaves it checked.
  void nextCheckState() override;
};

// ---- Containers ----

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

class TPanel : public QFrame, public TControl {
  Q_OBJECT
 public:
  explicit TPanel(QWidget* parent, const QString& caption = {});
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  TPanelBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TPanelBevel bevel);
  TPanelBevel BevelInner() const { return bevelInner_; }
  void SetBevelInner(TPanelBevel bevel);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int width);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // QFrame has no text, so the caption is held here and has to be drawn by paintEvent.
  QString caption_;
  TAlignment alignment_ = taCenter;
  // The bevel getters read these fields, not QFrame's frame shape or line width. A new panel
  // starts with a raised outer bevel, no inner one and a width of 1.
  TPanelBevel bevelOuter_ = bvRaised;
  TPanelBevel bevelInner_ = bvNone;
  int bevelWidth_ = 1;
};

class TGroupBox : public QGroupBox, public TControl {
  Q_OBJECT
 public:
  explicit TGroupBox(QWidget* parent, const QString& caption = {});
  QString Caption() const { return title(); }
  void SetCaption(const QString& caption) { setTitle(caption); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
};

class TScrollBox : public QScrollArea, public TControl {
  Q_OBJECT
 public:
  explicit TScrollBox(QWidget* parent);
  // Controls placed in the box go here (done for them when created with the box as parent).
  QWidget* Content() const { return content_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Has no initial value here, so the constructor must set it before Content() or a resize can
  // read it.
  QWidget* content_;
};

// The sheet and the page control name each other, so one has to be declared ahead. The sheet needs
// only a pointer, for which this is enough.
class TPageControl;

class TTabSheet : public QWidget, public TControl {
  Q_OBJECT
 public:
  explicit TTabSheet(TPageControl* pageControl, const QString& caption = {});
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  TPageControl* PageControl() const { return pageControl_; }
  int PageIndex() const;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool on);
  TNotifyEvent OnShow;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Given to the constructor and without a setter, so a sheet belongs to one page control for its
  // whole life.
  TPageControl* pageControl_;
  QString caption_;
  bool tabVisible_ = true;
};

class TPageControl : public QTabWidget, public TControl {
  Q_OBJECT
 public:
  explicit TPageControl(QWidget* parent);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // QList::value gives null for an index out of range instead of failing: with 3 pages, Pages(3)
  // and Pages(-1) are both null. Callers must check the result.
  TTabSheet* Pages(int index) const { return pages_.value(index); }
  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  // After the user or code changed the page.
  TNotifyEvent OnChange;
  // Before the user changes the page; AllowChange = false keeps it.
  std::function<void(TObject* Sender, bool& AllowChange)> OnChanging;
  int DialogCodes() const override { return dlgWantArrows; }

 private:
  // Lets a sheet reach the private AddPage and SyncTabs. This class offers no public method for
  // adding a page; a sheet names its page control when it is constructed.
  friend class TTabSheet;
  void AddPage(TTabSheet* page);
  void SyncTabs();
  // The page order behind PageCount() and Pages(). It is separate from QTabWidget's tabs, so do
  // not take a Qt tab index for an index into this list. The list holds plain pointers and deletes
  // no sheet when it is cleared or destroyed.
  QList<TTabSheet*> pages_;
  bool syncing_ = false;
};

// ---- Pictures and shapes ----

class TImage : public QWidget, public TControl {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent);
  // The reference stays bound to the member, so a later SetPicture changes what it shows. Take a
  // copy to keep the present picture; QImage shares its pixels, which makes that cheap.
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);
  bool LoadFromFile(const QString& path);  // false: the picture is left empty
  // Goes through SetPicture with a null image, so clearing takes the same path as any other change
  // of picture.
  void Clear() { SetPicture(QImage()); }
  bool Stretch() const { return stretch_; }
  void SetStretch(bool on);
  bool Proportional() const { return proportional_; }
  void SetProportional(bool on);
  bool Center() const { return center_; }
  void SetCenter(bool on);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);

 protected:
  // Draws from the fields when Qt next asks for a paint. Code that changes a field affecting the
  // drawing must also call update(), or the old image stays on screen.
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
  bool stretch_ = false;
  bool proportional_ = false;
  bool center_ = false;
  bool transparent_ = false;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

class TShape : public QWidget, public TControl {
  Q_OBJECT
 public:
  explicit TShape(QWidget* parent);
  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType shape);
  QColor BrushColor() const { return brush_; }
  void SetBrushColor(const QColor& color);
  bool BrushClear() const { return brushClear_; }
  void SetBrushClear(bool on);
  QColor PenColor() const { return pen_; }
  void SetPenColor(const QColor& color);
  int PenWidth() const { return penWidth_; }
  void SetPenWidth(int width);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TShapeType shape_ = stRectangle;
  QColor brush_ = Qt::white;
  // A flag beside the colour rather than a special colour value: BrushColor() still gives brush_
  // while the brush is clear.
  bool brushClear_ = false;
  QColor pen_ = Qt::black;
  int penWidth_ = 1;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
// Unscoped like TBevelShape, so both sets of names share the namespace. A new enumerator in either
// must not repeat a name from the other.
enum TBevelStyle { bsLowered, bsRaised };

class TBevel : public QWidget, public TControl {
  Q_OBJECT
 public:
  explicit TBevel(QWidget* parent);
  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape shape);
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle style);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TBevelShape shape_ = bsBox;
  TBevelStyle style_ = bsLowered;
};

// ---- Lists ----

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };

class TComboBox : public QComboBox, public TControl {
  Q_OBJECT
 public:
  explicit TComboBox(QWidget* parent);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style);
  QStringList Items() const;
  void SetItems(const QStringList& items);
  void AddItem(const QString& item);
  void ClearItems();
  // Qt gives -1 when no item is chosen, so check for that before using the value as an index.
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int index);
  // The edit text (csDropDown) or the chosen item's text.
  QString Text() const;
  void SetText(const QString& text);
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int length);
  int DropDownCount() const { return maxVisibleItems(); }
  void SetDropDownCount(int count) { setMaxVisibleItems(count); }
  bool Sorted() const { return sorted_; }
  void SetSorted(bool on);
  int DialogCodes() const override;
  // Text changed by the user (typing or choosing), as the source platform reports it.
  TNotifyEvent OnChange;
  // An item was chosen from the list.
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;

  // Qt calls this virtual to open the list, whether by mouse or key, and code may call it too. The
  // base version must run for the list to appear.
  void showPopup() override;

 private:
  TComboBoxStyle style_ = csDropDown;
  // In Qt a length limit belongs to the combo box's line edit, which exists only while the box is
  // editable. Holding the number here keeps it when the style has no edit field.
  int maxLength_ = 0;
  bool sorted_ = false;
  // OnChange is meant for the user's changes only, yet Qt's currentIndexChanged is also emitted
  // when code moves the index, so the two cases have to be told apart.
  bool settingByCode_ = false;
};

class TListItem : public QTreeWidgetItem {
 public:
  // An item made without a view belongs to the caller until it is added to one; from then on the
  // view deletes it.
  explicit TListItem(QTreeWidget* view = nullptr);
  // The caption is the text of column 0 and the sub-items belong in the columns after it: caption
  // A with sub-items B and C takes columns 0, 1 and 2.
  QString Caption() const { return text(0); }
  void SetCaption(const QString& caption) { setText(0, caption); }
  QStringList SubItems() const;
  void SetSubItems(const QStringList& items);
  void AddSubItem(const QString& text);
  // Only the full check counts: a partly checked item gives false, and so does one that never had
  // a check state.
  bool Checked() const { return checkState(0) == Qt::Checked; }
  void SetChecked(bool on) { setCheckState(0, on ? Qt::Checked : Qt::Unchecked); }
  QVariant Data() const { return data(0, Qt::UserRole); }
  // Kept under UserRole in column 0, away from the displayed text. For an item in a view, Qt emits
  // itemChanged for this as it does for a text or check change, so a handler of that signal cannot
  // take every call for a check.
  void SetData(const QVariant& value) { setData(0, Qt::UserRole, value); }
  int Index() const;
};

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

// The report style of the source platform's list view: columns, rows of caption and sub-items.
class TListView : public QTreeWidget, public TControl {
  Q_OBJECT
 public:
  explicit TListView(QWidget* parent);
  void AddColumn(const QString& caption, int width);
  int ColumnCount() const { return columnCount(); }
  void ClearColumns();
  TListItem* AddItem(const QString& caption = {}, const QStringList& subItems = {});
  int Count() const { return topLevelItemCount(); }
  TListItem* Items(int index) const;
  void Clear() { clear(); }
  void DeleteItem(int index);
  TListItem* Selected() const;
  int ItemIndex() const;
  void SetItemIndex(int index);
  bool Checkboxes() const { return checkboxes_; }
  void SetCheckboxes(bool on);
  bool RowSelect() const { return true; }
  // Lines between the cells, drawn at once when switched.
  bool GridLines() const;
  void SetGridLines(bool on);
  // Fixed, with no setter: the view is always in report style, whatever other values TViewStyle
  // has.
  TViewStyle ViewStyle() const { return vsReport; }
  int DialogCodes() const override { return dlgWantArrows; }
  std::function<void(TObject* Sender, TListItem* Item, bool Selected)> OnSelectItem;
  std::function<void(TObject* Sender, TListItem* Item)> OnItemChecked;

 private:
  bool checkboxes_ = false;
};

// The list view's report style for rows that are not held as items: the view asks for the
// text of the cells it shows. For lists of very many rows, where an item per row costs more than
// the rows themselves.
class TRowListView : public QTreeView, public TControl {
  Q_OBJECT
 public:
  using CellText = std::function<QString(int row, int column)>;
  explicit TRowListView(QWidget* parent);
  void AddColumn(const QString& caption, int width);
  int ColumnCount() const;
  void ClearColumns();
  // Shows `count` rows in place of those before; `text` gives a cell's text when it is shown and
  // must answer for every row and column until the rows are replaced or cleared.
  void SetRows(int count, CellText text);
  // Passes zero rows together with an empty function. That pair belongs together: with no rows
  // there is no cell to ask text for, whereas calling an empty std::function throws.
  void Clear() { SetRows(0, {}); }
  int Count() const;
  bool GridLines() const;
  void SetGridLines(bool on);
  int DialogCodes() const override { return dlgWantArrows; }

 private:
  // Only declared here, so its definition can change without touching the users of this header.
  // Until it is defined, code can hold a pointer to it but not use its members.
  class Rows;
  Rows* rows_;
};

class TTreeNode : public QTreeWidgetItem {
 public:
  explicit TTreeNode(const QString& text = {});
  QString Text() const { return text(0); }
  void SetText(const QString& text) { setText(0, text); }
  QVariant Data() const { return data(0, Qt::UserRole); }
  void SetData(const QVariant& value) { setData(0, Qt::UserRole, value); }
  // The cast is not checked at run time, so every item placed in the tree must be a TTreeNode; a
  // plain QTreeWidgetItem added through Qt's own methods would break this. A top node has no
  // parent item and gives null.
  TTreeNode* Parent() const { return static_cast<TTreeNode*>(parent()); }
  int Count() const { return childCount(); }
  // Qt returns null for an index outside the children, and the cast keeps it null.
  TTreeNode* Item(int index) const { return static_cast<TTreeNode*>(child(index)); }
  bool HasChildren() const { return childCount() > 0; }
  int Level() const;
  int Index() const;
  bool Expanded() const { return isExpanded(); }
  void SetExpanded(bool on) { setExpanded(on); }
  void Expand(bool recurse);
  void Collapse(bool recurse);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index) { imageIndex_ = index; }
  TTreeNode* GetFirstChild() const { return Count() ? Item(0) : nullptr; }
  TTreeNode* GetNextSibling() const;

 private:
  int imageIndex_ = -1;
};

class TTreeView : public QTreeWidget, public TControl {
  Q_OBJECT
 public:
  explicit TTreeView(QWidget* parent);
  // A last child of `parent` (null: a top node).
  TTreeNode* AddChild(TTreeNode* parent, const QString& text, const QVariant& data = {});
  // A sibling after the last sibling of `sibling` (null: a top node).
  TTreeNode* Add(TTreeNode* sibling, const QString& text, const QVariant& data = {});
  void Clear() { clear(); }
  void Delete(TTreeNode* node);
  // Top nodes first, each followed by its descendants (the source platform's Items order).
  QList<TTreeNode*> AllNodes() const;
  int TopCount() const { return topLevelItemCount(); }
  TTreeNode* TopItem(int index) const;
  TTreeNode* Selected() const;
  void SetSelected(TTreeNode* node);
  void FullExpand() { expandAll(); }
  void FullCollapse() { collapseAll(); }
  bool ReadOnly() const { return editTriggers() == NoEditTriggers; }
  // Turning read-only off lets the platform's edit key start editing, but not a double click. Qt
  // also needs ItemIsEditable among the node's own flags before an editor opens.
  void SetReadOnly(bool on) { setEditTriggers(on ? NoEditTriggers : EditKeyPressed); }
  int DialogCodes() const override { return dlgWantArrows; }
  // The selected node changed (null when none is selected).
  std::function<void(TObject* Sender, TTreeNode* Node)> OnChange;
  // The handler answers through the AllowExpansion reference, in the same way as AllowChange in
  // TPageControl::OnChanging.
  std::function<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)> OnExpanding;
};

// ---- Others ----

enum TDateTimeKind { dtkDate, dtkTime };
enum TDTDateFormat { dfShort, dfLong };

class TDateTimePicker : public QDateTimeEdit, public TControl {
  Q_OBJECT
 public:
  explicit TDateTimePicker(QWidget* parent);  // starts at the clock's Now()
  QDate Date() const { return date(); }
  void SetDate(const QDate& date) { setDate(date); }
  QTime Time() const { return time(); }
  void SetTime(const QTime& time) { setTime(time); }
  QDateTime DateTime() const { return dateTime(); }
  void SetDateTime(const QDateTime& value) { setDateTime(value); }
  // Does not limit the accessors: Date() and Time() both read the one value, whichever part is on
  // show.
  TDateTimeKind Kind() const { return kind_; }
  void SetKind(TDateTimeKind kind);
  TDTDateFormat DateFormat() const { return dateFormat_; }
  void SetDateFormat(TDTDateFormat format);
  int DialogCodes() const override { return dlgWantArrows; }
  TNotifyEvent OnChange;

 private:
  void ApplyFormat();
  TDateTimeKind kind_ = dtkDate;
  TDTDateFormat dateFormat_ = dfShort;
};

class TProgressBar : public QProgressBar, public TControl {
  Q_OBJECT
 public:
  explicit TProgressBar(QWidget* parent);
  int Min() const { return minimum(); }
  // Qt keeps the range in order by moving the other end: with Max at 100, SetMin(200) makes Max
  // 200 as well. SetMax below Min likewise pulls Min down.
  void SetMin(int v) { setMinimum(v); }
  int Max() const { return maximum(); }
  void SetMax(int v) { setMaximum(v); }
  // After a Qt reset() the value lies one below the minimum, so with Min 0 this gives -1.
  int Position() const { return value(); }
  void SetPosition(int v);
  int Step() const { return step_; }
  void SetStep(int v) { step_ = v; }
  // The sum is not limited here: at position 95 with a step of 10, SetPosition is asked for 105. A
  // negative step moves the bar back.
  void StepIt() { SetPosition(Position() + step_); }
  void StepBy(int delta) { SetPosition(Position() + delta); }

 private:
  int step_ = 10;
};

struct TStatusPanel {
  QString Text;
  int Width = 50;
  TAlignment Alignment = taLeftJustify;
};

class TStatusBar : public QWidget, public TControl {
  Q_OBJECT
 public:
  explicit TStatusBar(QWidget* parent);  // aligned to the bottom
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  // The reference points to an element of the panel list, so adding another panel may move the
  // storage and leave it dangling. Use it at once and do not store it. Writing through it runs
  // none of the bar's code, unlike SetPanelText.
  TStatusPanel& AddPanel(int width, const QString& text = {});
  QString PanelText(int index) const;
  void SetPanelText(int index, const QString& text);
  void SetPanelWidth(int index, int width);
  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool on);
  QString SimpleText() const { return simpleText_; }
  void SetSimpleText(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<TStatusPanel> panels_;
  bool simplePanel_ = false;
  // Held beside the panels rather than in one of them, so the simple text and the panel texts
  // exist side by side whichever is shown.
  QString simpleText_;
};

// A timer component: OnTimer every Interval ms while Enabled, inside the error guard.
class TTimer : public QObject {
  Q_OBJECT
 public:
  explicit TTimer(QObject* owner);
  // The timer has no TControl base, so it supplies Name and Tag itself. The name is QObject's
  // objectName, which means findChild can look the timer up by it.
  QString Name() const { return objectName(); }
  void SetName(const QString& name) { setObjectName(name); }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  TNotifyEvent OnTimer;

 private:
  void Update();
  // A member rather than a separate object, so it is destroyed together with the component and
  // cannot fire afterwards.
  QTimer timer_;
  // The wanted state, which Enabled() reports; it is not a reading of timer_.isActive().
  bool enabled_ = true;
  int interval_ = 1000;
  int tag_ = 0;
};

}  // namespace platform::ui
