#pragma once
// The grid's columns: which field each shows, how it looks and how its cells are edited, with
// fallbacks to the field, the grid and the grid's column defaults while a property is unassigned.
#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "grid/ColumnDropDownBoxGx.h"
#include "grid/ColumnFilterGx.h"
#include "grid/ColumnFootersGx.h"
#include "grid/EditButtonsGx.h"
#include "grid/GridTypesGx.h"
#include "grid/MRUListGx.h"

namespace platform::db {
class DataSet;
class Field;
}

namespace grid {

class TCustomDBGridGx;
class TColumnGx;
class TDBGridColumnsGx;
class TPopupDataGridGx;
class TSpecRowGx;
using platform::db::Field;

// Members of a column's assigned-values set.
enum TColumnValue : unsigned {
  cvColor = 1u << 0,
  cvWidth = 1u << 1,
  cvFont = 1u << 2,
  cvAlignment = 1u << 3,
  cvReadOnly = 1u << 4,
  cvTitleColor = 1u << 5,
  cvTitleCaption = 1u << 6,
  cvTitleAlignment = 1u << 7,
  cvTitleFont = 1u << 8,
  cvTitleButton = 1u << 9,
  cvTitleEndEllipsis = 1u << 10,
  cvTitleToolTips = 1u << 11,
  cvTitleOrientation = 1u << 12,
  cvImeMode = 1u << 13,
  cvImeName = 1u << 14,
  cvWordWrap = 1u << 15,
  cvLookupDisplayFields = 1u << 16,
  cvCheckboxes = 1u << 17,
  cvAlwaysShowEditButton = 1u << 18,
  cvEndEllipsis = 1u << 19,
  cvAutoDropDown = 1u << 20,
  cvDblClickNextVal = 1u << 21,
  cvToolTips = 1u << 22,
  cvDropDownSizing = 1u << 23,
  cvDropDownShowTitles = 1u << 24,
  cvLayout = 1u << 25,
  cvHighlightRequired = 1u << 26,
  cvBiDiMode = 1u << 27,
};
using TColumnValues = unsigned;
inline constexpr TColumnValues kTitleValues = cvTitleColor | cvTitleCaption | cvTitleAlignment |
                                              cvTitleFont | cvTitleButton | cvTitleEndEllipsis |
                                              cvTitleToolTips | cvTitleOrientation;

// Grid-wide defaults that unassigned column and title properties read.
struct TColumnDefValuesGx {
  struct TitleDefaults {
    bool alignmentAssigned = false;
    TAlignment alignment = taLeftJustify;
    bool colorAssigned = false;
    QColor color;
    bool EndEllipsis = false;
    TTextOrientationGx Orientation = tohHorizontal;
    bool TitleButton = false;
    bool ToolTips = false;
  } Title;
  bool AlwaysShowEditButton = false;
  bool AutoDropDown = false;
  bool DblClickNextVal = false;
  bool DropDownShowTitles = false;
  bool DropDownSizing = false;
  bool EndEllipsis = false;
  bool HighlightRequired = false;
  TTextLayout Layout = tlTop;
  bool ToolTips = false;
  struct FooterDefaults {
    bool ToolTips = false;
  } Footer;

  // The setters that make every column follow: alignment and orientation of titles refit the
  // columns; colours, ellipses, layout, edit buttons and required marks repaint.
  TCustomDBGridGx* grid = nullptr;
  void SetTitleAlignment(TAlignment value);
  void SetTitleColor(const QColor& value);
  void SetTitleEndEllipsis(bool value);
  void SetTitleOrientation(TTextOrientationGx value);
  void SetAlwaysShowEditButton(bool value);
  void SetEndEllipsis(bool value);
  void SetLayout(TTextLayout value);
  void SetHighlightRequired(bool value);
  // Copies what the defaults of another grid carry over (not Layout, HighlightRequired, Footer).
  void Assign(const TColumnDefValuesGx& source);

 private:
  void Repaint();
  void Refit();
};

// The parameters of one data cell, handed to OnGetCellParams and filled by painting.
struct TColCellParamsGx {
  int Row = -1;
  int Col = -1;
  TGridDrawState State = 0;
  CellFont* Font = nullptr;
  QColor Background;
  TAlignment Alignment = taLeftJustify;
  int ImageIndex = -1;
  QString Text;
  int CheckMark = 0;  // 0 clear, 1 ticked, 2 grayed
  bool ReadOnly = false;
};

// Cell kinds of a column, in test order.
enum TColumnCellKind { cckText = 0, cckPickList = 1, cckLookup = 2, cckKeyList = 3, cckImage = 4, cckCheckBox = 5 };

class TColumnTitleGx {
 public:
  explicit TColumnTitleGx(TColumnGx* column);

  TAlignment Alignment() const;
  void SetAlignment(TAlignment value);
  QString Caption() const;
  void SetCaption(const QString& value);
  QColor Color() const;
  void SetColor(const QColor& value);
  bool EndEllipsis() const;
  void SetEndEllipsis(bool value);
  CellFont Font() const;
  void SetFont(const CellFont& value);
  QString Hint;
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int value);
  TTextOrientationGx Orientation() const;
  void SetOrientation(TTextOrientationGx value);
  int SortIndex() const { return sortIndex_; }
  void SetSortIndex(int value);
  TSortMarkerGx SortMarker() const { return sortMarker_; }
  void SetSortMarker(TSortMarkerGx value);
  bool TitleButton() const;
  void SetTitleButton(bool value);
  bool ToolTips() const;
  void SetToolTips(bool value);

  TColumnGx* Column() const { return column_; }
  void Assign(const TColumnTitleGx& source);
  void RestoreDefaults();
  // Automatic sort marking: none -> down -> up -> down, or up -> none when keeping the others.
  void ToggleSortMarker(bool keepOthers);
  int SortMarkerWidth() const;
  CellFont DefaultFont() const;

 private:
  friend class TColumnGx;
  bool Assigned(TColumnValue v) const;
  void MarkAssigned(TColumnValue v);

  TColumnGx* column_;
  TAlignment alignment_ = taLeftJustify;
  QString caption_;
  QColor color_;
  bool endEllipsis_ = false;
  CellFont font_;
  int imageIndex_ = -1;
  TTextOrientationGx orientation_ = tohHorizontal;
  int sortIndex_ = 0;
  bool toolTips_ = false;
  TSortMarkerGx sortMarker_ = smNoneGx;
  bool titleButton_ = false;
};

class TColumnGx : public IColumnDropDownHost {
 public:
  explicit TColumnGx(TDBGridColumnsGx* collection);
  virtual ~TColumnGx();
  TColumnGx(const TColumnGx&) = delete;
  TColumnGx& operator=(const TColumnGx&) = delete;

  TDBGridColumnsGx* Collection() const { return collection_; }
  TCustomDBGridGx* OwnerGrid() const;
  int Index() const;
  // Moves the column; a default column of an active link also moves its field.
  virtual void SetIndex(int index);
  bool IsDefaultColumn() const { return !stored_; }
  bool Stored() const { return stored_; }
  TColumnValues AssignedValues() const { return assigned_; }

  // Field binding.
  QString FieldName() const { return fieldName_; }
  void SetFieldName(const QString& name);
  Field* BoundField();
  Field* BoundField() const { return const_cast<TColumnGx*>(this)->BoundField(); }
  virtual void SetField(Field* field);
  void DropBinding();

  TAlignment Alignment() const;
  virtual void SetAlignment(TAlignment value);
  bool AlwaysShowEditButton() const;
  void SetAlwaysShowEditButton(bool value);
  bool AutoFitColWidth() const { return autoFitColWidth_; }
  void SetAutoFitColWidth(bool value);
  TColumnButtonStyleGx ButtonStyle = cbsAuto;
  bool Checkboxes() const;
  void SetCheckboxes(bool value);
  QColor Color() const;
  void SetColor(const QColor& value);
  bool DblClickNextVal() const;
  void SetDblClickNextVal(bool value);
  // Reading order of the column's cells; unassigned, the grid's.
  enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
  TBiDiMode BiDiMode() const;
  void SetBiDiMode(TBiDiMode mode);
  // The application runs right to left and the column reads right to left: the cell editor's
  // buttons stand at its left edge.
  bool RightToLeftAligned() const;
  // A typed character opens the cell's drop-down.
  bool AutoDropDown() const;
  void SetAutoDropDown(bool value);
  QString DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(const QString& format);
  int DropDownRows = 7;
  int DropDownWidth = 0;
  QString EditMask;
  bool EndEllipsis() const;
  void SetEndEllipsis(bool value);
  CellFont Font() const;
  void SetFont(const CellFont& value);
  CellFont DefaultFont() const;
  bool HideDuplicates() const { return hideDuplicates_; }
  void SetHideDuplicates(bool value);
  bool HighlightRequired() const;
  void SetHighlightRequired(bool value);
  const std::vector<QPixmap>* ImageList() const { return imageList_; }
  void SetImageList(const std::vector<QPixmap>* list);
  double Increment = 1.0;
  const QStringList& KeyList() const { return keyList_; }
  void SetKeyList(const QStringList& list);
  TTextLayout Layout() const;
  void SetLayout(TTextLayout value);
  int MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int value);
  int MinWidth() const { return minWidth_; }
  void SetMinWidth(int value);
  int NotInKeyListIndex() const { return notInKeyListIndex_; }
  void SetNotInKeyListIndex(int value);
  const QStringList& PickList() const { return pickList_; }
  void SetPickList(const QStringList& list);
  // The menu a right click on the column's title or cells shows (not owned).
  platform::ui::TPopupMenu* PopupMenu() const;
  void SetPopupMenu(platform::ui::TPopupMenu* menu);
  bool ReadOnly() const;
  // What ReadOnly reads while unassigned: the grid's or the bound field's read-only flag.
  bool DefaultReadOnly() const;
  virtual void SetReadOnly(bool value);
  bool ShowImageAndText() const { return showImageAndText_; }
  void SetShowImageAndText(bool value);
  int Tag = 0;
  // The single footer and the extra per-row footers; FooterForRow picks the one row n shows.
  TColumnFooterGx* Footer() const { return footer_.get(); }
  TColumnFootersGx* Footers() const { return footers_.get(); }
  TColumnFooterGx* FooterForRow(int row) const;
  // Brings the sum definitions of every footer in line with their value types and fields.
  void UpdateFooterSums();
  TColumnTitleGx* Title() { return title_.get(); }
  const TColumnTitleGx* Title() const { return title_.get(); }
  bool ToolTips() const;
  void SetToolTips(bool value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  int Width() const;
  virtual void SetWidth(int value);
  int DefaultWidth() const;
  bool WordWrap() const;
  void SetWordWrap(bool value);
  // A lookup cell's drop-down shows titles and can be sized by its grip; unassigned, the
  // grid's column defaults.
  bool DropDownShowTitles() const;
  void SetDropDownShowTitles(bool value);
  bool DropDownSizing() const;
  void SetDropDownSizing(bool value);
  // The input-method mode of the column's cells; unassigned, the grid's.
  TImeMode ImeMode() const;
  void SetImeMode(TImeMode mode);

  int InitialWidth() const { return initialWidth_; }
  void SetInitialWidth(int width) { initialWidth_ = width; }
  bool NotInWidthRange = false;
  int ClampWidth(int width) const;

  // Events.
  std::function<void(TColumnGx* Sender, bool EditMode, TColCellParamsGx& Params)> OnGetCellParams;
  std::function<void(TColumnGx* Sender, QString& Text, QVariant& Value, bool& UseText, bool& Handled)>
      OnUpdateData;
  std::function<void(TCustomDBGridGx* Sender, const QString& Text, bool& DrawState)> OnCheckDrawRequiredState;
  // The cell's built-in button: pressed (TopButton: the upper half of an up-down button; set
  // AutoRepeat to have it repeat while held) and clicked; Handled skips what the grid would do.
  std::function<void(TColumnGx* Sender, bool& Handled)> OnEditButtonClick;
  std::function<void(TColumnGx* Sender, bool TopButton, bool& AutoRepeat, bool& Handled)> OnEditButtonDown;
  // The column's own buttons beside the built-in one: in the cell editor, and painted in every
  // row with AlwaysShowEditButton. Any change repaints the grid.
  TEditButtonsGx& EditButtons() { return *editButtons_; }
  const TEditButtonsGx& EditButtons() const { return *editButtons_; }
  // The width the cell's always-shown buttons take (0 when it shows none).
  int EditButtonsWidth() const;
  // A text typed into a lookup or key-list cell that no list entry has; set RecheckInList when
  // the handler added it to the list.
  std::function<void(TColumnGx* Sender, const QString& NewText, bool& RecheckInList)> OnNotInList;

  // Cell values and editing rules.
  TColumnCellKind CellKind() const;
  QString CurrentDisplayText() const;
  int CheckState() const;
  void SetCheckState(int state);
  int ImageIndexForRecord() const;
  void FillCellParams(TColCellParamsGx& params) const;
  void ApplyValue(const QString& text, const QVariant& value, bool useText);
  void StepValue(double step);
  bool IsEditable(bool enterEditState) const;
  // The field an edit writes: a lookup field's first key field (none unless every key field
  // exists and can be modified), else the bound field.
  Field* EditedField() const;

  // Lookup columns: the records the drop-down offers, the row above them and the drop-down
  // list itself (made on first use).
  platform::db::DataSet* LookupListDataSet() const;
  // Puts the field's lookup data set on the record's key (ignoring case); false when not found.
  bool LocateLookupKey() const;
  TSpecRowGx& DropDownSpecRow();
  TPopupDataGridGx* DropDownList();
  // The texts typed into the column's cells lately, offered under the editor as one types.
  TMRUListGx& MRUList() { return mruList_; }
  const TMRUListGx& MRUList() const { return mruList_; }
  // What the list shows and how (its ListSource replaces the field's lookup data set).
  TColumnDropDownBoxGx& DropDownBox() { return dropDownBox_; }
  bool HasDropDownList() const { return dropDownList_ != nullptr; }
  bool HasDropDownGrid() const override { return HasDropDownList(); }
  const TColumnDropDownBoxGx& DropDownBox() const { return dropDownBox_; }
  void ListSourceAssigned(platform::db::DataSource* source) override;
  TPopupDataGridGx* DropDownGrid() override { return DropDownList(); }
  TDBLookupGridGxOptions DropDownGridOptions() override;
  void SetDropDownGridOptions(TDBLookupGridGxOptions options) override;
  // The drop-down list's own events.
  std::function<void(QObject* Sender, int ACol, TColumnGx* Column, bool& Enabled)>& OnDropDownBoxCheckButton();
  std::function<void(QObject* Sender, const QRect& Rect, int DataCol, TColumnGx* Column, TGridDrawState State)>&
  OnDropDownBoxDrawColumnCell();
  std::function<void(QObject* Sender, TColumnGx* Column, CellFont& AFont, QColor& Background, TGridDrawState State)>&
  OnDropDownBoxGetCellParams();
  std::function<void(QObject* Sender)>& OnDropDownBoxSortMarkingChanged();
  std::function<void(QObject* Sender, int ACol, TColumnGx* Column)>& OnDropDownBoxTitleBtnClick();
  void RaiseGetCellParams(bool editMode, TColCellParamsGx& params);

  // The column's condition in the filter row.
  TSTColumnFilterGx* STFilter() const { return stFilter_.get(); }

  void Assign(const TColumnGx& source);
  virtual void ResetToDefaults();
  // The field name, or "TColumnGx" for a column bound to none.
  virtual QString GetDisplayName() const;
  // Fits this column's width to its contents.
  void OptimizeWidth();
  // Reports a change of the column and brings an open drop-down list's special row in line.
  void RefreshDropDown();

 protected:
  // The parts a column is made of; a derived column may make its own kinds. The collection
  // calls them once the column is constructed.
  virtual std::unique_ptr<TEditButtonsGx> NewEditButtons();
  virtual std::unique_ptr<TColumnFooterGx> NewFooter();
  virtual std::unique_ptr<TColumnFootersGx> NewFooters();
  virtual std::unique_ptr<TSTColumnFilterGx> NewSTFilter();
  virtual std::unique_ptr<TColumnTitleGx> NewTitle();

 public:
  // Reports a change of this column (or of all columns) to the grid.
  void Changed(bool allItems);

 private:
  friend class TDBGridColumnsGx;
  friend class TColumnTitleGx;
  void MakeParts();
  friend class TCustomDBGridGx;
  void MarkAssigned(TColumnValue v) { assigned_ |= v; }
  void FieldDestroyed(Field* field);

  TDBGridColumnsGx* collection_;
  std::unique_ptr<TSTColumnFilterGx> stFilter_;
  TColumnValues assigned_ = 0;
  TAlignment alignment_ = taLeftJustify;
  bool alwaysShowEditButton_ = false;
  bool autoDropDown_ = false;
  TBiDiMode biDiMode_ = bdLeftToRight;
  bool autoFitColWidth_ = true;
  bool checkboxes_ = false;
  QColor color_;
  bool dblClickNextVal_ = false;
  QString displayFormat_;
  bool endEllipsis_ = false;
  Field* field_ = nullptr;
  QString fieldName_;
  CellFont font_;
  bool hideDuplicates_ = false;
  bool highlightRequired_ = false;
  const std::vector<QPixmap>* imageList_ = nullptr;
  QStringList keyList_;
  TTextLayout layout_ = tlTop;
  int maxWidth_ = 0;
  int minWidth_ = 0;
  int notInKeyListIndex_ = -1;
  QStringList pickList_;
  QPointer<QObject> popupMenu_;
  bool readOnly_ = false;
  bool stored_ = true;
  bool showImageAndText_ = false;
  std::unique_ptr<TColumnTitleGx> title_;
  bool toolTips_ = false;
  bool visible_ = true;
  int width_ = 0;
  bool wordWrap_ = false;
  TImeMode imeMode_ = imDontCare;
  bool dropDownShowTitles_ = false;
  bool dropDownSizing_ = false;
  int initialWidth_ = 0;
  std::unique_ptr<TColumnFooterGx> footer_;
  std::unique_ptr<TColumnFootersGx> footers_;
  std::unique_ptr<TSpecRowGx> dropDownSpecRow_;
  std::unique_ptr<TPopupDataGridGx> dropDownList_;
  TColumnDropDownBoxGx dropDownBox_{this};
  TMRUListGx mruList_;
  std::unique_ptr<TEditButtonsGx> editButtons_;
};

using TDBGridColumnGx = TColumnGx;

// The grid's column defaults (the values unassigned column properties read).
struct TDBGridGxColumnDefValuesGx : TColumnDefValuesGx {};

// Columns listed without being owned (visible order, sort order).
class TColumnsGxList : public std::vector<TColumnGx*> {
 public:
  // Null outside the list.
  TColumnGx* ColumnAt(int index) const;
};

class TDBGridColumnsGx {
 public:
  explicit TDBGridColumnsGx(TCustomDBGridGx* grid);
  ~TDBGridColumnsGx();
  TDBGridColumnsGx(const TDBGridColumnsGx&) = delete;
  TDBGridColumnsGx& operator=(const TDBGridColumnsGx&) = delete;

  TCustomDBGridGx* Grid() const { return grid_; }
  // A new stored (designed) column.
  TColumnGx* Add();
  // A new column made by the grid for a field; not stored.
  TColumnGx* InternalAdd();
  // Throws "List index out of bounds (%d)".
  TColumnGx* ColumnAt(int index) const;
  TColumnGx* operator[](int index) const { return ColumnAt(index); }
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear();
  void Delete(int index);
  void Move(int from, int to);
  int IndexOf(const TColumnGx* column) const;
  bool IsCustomized() const { return !items_.empty() && items_.front()->Stored(); }
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }
  void Assign(const TDBGridColumnsGx& source);
  // Notification of a change of one column or, with null, of all.
  void Update(TColumnGx* column);
  const std::vector<std::unique_ptr<TColumnGx>>& Items() const { return items_; }

 private:
  TColumnGx* AddColumn(bool stored);
  // A column of the grid's own column class.
  std::unique_ptr<TColumnGx> NewColumn();
  TCustomDBGridGx* grid_;
  std::vector<std::unique_ptr<TColumnGx>> items_;
  int updateCount_ = 0;
  bool changedWhileUpdating_ = false;
};

// The text of a field under a display format.
QString FormatFieldText(const Field* field, const QString& displayFormat);
// A lookup field whose list is open and that found a value for its key.
bool LookupValueFound(const Field* field);
// Whether value equals one of the ';'-separated values of a list line (case-insensitive).
bool ValueInList(const QString& line, const QString& value);

}  // namespace grid
