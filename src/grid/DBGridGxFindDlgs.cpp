/*
 * Searches a grid's open data set cell by cell for a text and leaves the grid on the match.
 * OpenForGrid ties the dialog to a grid and picks a starting column; BuildFindColumns turns that
 * choice into findColumns_, the columns searched. Each press of the find button tests cells with
 * Matches and walks on with StepCell, across a record's columns and then to the neighbouring
 * record. currentIndex_ and firstTry_ carry the place from one press to the next, and cbTextChange
 * resets them when text, column or direction changes.
 */
#include "grid/DBGridGxFindDlgs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <algorithm>

#include "grid/DBGridGx.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

namespace grid {

using namespace platform::ui;

namespace {
// A QPointer turns null when the dialog is destroyed, so GridFindDialog then makes a new one
// instead of handing out a dead pointer.
QPointer<TDBGridGxFindDlg> findDialog;
}  // namespace

// Starts out pointing at the dialog below; assigning another function of the same signature
// replaces it for callers that go through the hook.
void (*ShowGridFindDialogHook)(TCustomDBGridGx* grid, const QString& text, bool modal) = &ShowGridFindDialog;

TDBGridGxFindDlg* GridFindDialog() {
  if (!findDialog) findDialog = Application::Instance().CreateForm<TDBGridGxFindDlg>();
  return findDialog;
}

void ShowGridFindDialog(TCustomDBGridGx* grid, const QString& text, bool modal) {
  GridFindDialog()->OpenForGrid(grid, text, modal);
}

// Builds the controls in code. The handlers are attached at the end, after the choices have been
// set, so the set-up does not run them.
TDBGridGxFindDlg::TDBGridGxFindDlg() {
  SetName(QStringLiteral("DBGridGxFindDlg"));
  SetCaption(QStringLiteral("Find text"));
  SetBorderStyle(bsDialog);
  SetClientWidth(505);
  SetClientHeight(124);
  SetPosition(poScreenCenter);
  SetKeyPreview(true);
  auto label = [this](const char* name, const char* caption, int left, int top) {
    auto* l = new TLabel(Client(), QString::fromLatin1(caption).remove(u'&'));
    l->SetName(QString::fromLatin1(name));
    l->SetBounds(left, top + 3, 76, 16);
    return l;
  };
  auto combo = [this](const char* name, int left, int top, int width, int rows, bool sizable) {
    auto* c = new TDBComboBoxGx(Client());
    c->SetName(QString::fromLatin1(name));
    c->SetBounds(left, top, width, 21);
    c->DropDownBox.Rows = rows;
    c->DropDownBox.Sizable = sizable;
    return c;
  };
  // A fixed choice: key-based, so only the items' texts can stand in the box.
  auto choice = [](TDBComboBoxGx* c, const QStringList& items, int index) {
    c->SetItems(items);
    c->SetKeyItems(items);
    c->SetItemIndex(index);
  };
  auto check = [this](const char* name, const char* caption, int left, bool checked) {
    auto* c = new TDBCheckBoxGx(Client(), QString::fromLatin1(caption));
    c->SetName(QString::fromLatin1(name));
    c->SetBounds(left, 105, 144, 17);
    c->SetValueChecked(QStringLiteral("True"));
    c->SetValueUnchecked(QStringLiteral("False"));
    c->SetChecked(checked);
    return c;
  };
  Label1 = label("Label1", "Fi&nd What:", 10, 12);
  cbText = combo("cbText", 88, 9, 316, 17, true);
  Label2 = label("Label2", "Find &in:", 10, 35);
  cbFindIn = combo("cbFindIn", 88, 32, 192, 17, true);
  cbMatchType = label("cbMatchType", "Matc&h:", 10, 58);
  cbMatchinType = combo("cbMatchinType", 88, 55, 144, 7, false);
  // Matches goes by the position of these items: 0 any part, 1 whole field, 2 start of field.
  // Their order must not change on its own.
  choice(cbMatchinType,
         {QStringLiteral("From any part of field"), QStringLiteral("Whole field"), QStringLiteral("From beging of field")},
         0);
  Label3 = label("Label3", "Sea&rch:", 10, 82);
  cbFindDirection = combo("cbFindDirection", 88, 79, 144, 7, false);
  // Read by position too: 0 searches upwards, 1 downwards, 2 from the first record on.
  choice(cbFindDirection, {QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("All")}, 2);
  cbCharCase = check("cbCharCase", "Match &Case", 88, false);
  cbUseFormat = check("cbUseFormat", "Match F&ormat", 260, true);
  bFind = new TButton(Client(), QStringLiteral("Find next"));
  bFind->SetName(QStringLiteral("bFind"));
  bFind->SetBounds(413, 9, 82, 25);
  bCancel = new TButton(Client(), QStringLiteral("Close"));
  bCancel->SetName(QStringLiteral("bCancel"));
  bCancel->SetBounds(413, 37, 82, 25);
  bCancel->SetCancel(true);
  bCancel->SetModalResult(mrCancel);
  cbText->OnChange = [this](QObject*) { cbTextChange(); };
  cbFindDirection->OnChange = [this](QObject*) { cbTextChange(); };
  cbFindIn->OnChange = [this](QObject*) {
    if (!filling_) BuildFindColumns();
  };
  bFind->OnClick = [this](QObject*) { bFindClick(); };
  bCancel->OnClick = [this](QObject*) {
    // A modal dialog is ended by the button's modal result, so only the modeless one has to close
    // itself.
    if (!modal_) Close();
  };
}

// Prepares a fresh search and shows the dialog. grid_ has to be set before the column list is
// filled from it, and the list filled before a starting item can be chosen.
void TDBGridGxFindDlg::OpenForGrid(TCustomDBGridGx* grid, const QString& text, bool modal) {
  currentIndex_ = -1;
  cbText->SetText(text);
  grid_ = grid;
  modal_ = modal;
  FillFindInList();
  // The change handler is silenced here because BuildFindColumns is called once below, whether or
  // not the item changed.
  filling_ = true;
  cbFindIn->SetItemIndex(StartColumnItem());
  filling_ = false;
  firstTry_ = true;
  // A dialog still open from a modeless call is closed first, as it may now be shown modally or
  // for another grid.
  if (isVisible()) Close();
  SetActiveControl(cbText);
  BuildFindColumns();
  PlaceBesideGrid();
  if (modal) {
    ShowModal();
  } else {
    Show();
    activateWindow();
  }
}

// Returns -1 when no column qualifies; BuildFindColumns turns that into the "<All>" item.
int TDBGridGxFindDlg::StartColumnItem() const {
  // A column without text to search (a row number, a check box) hands over to the first
  // column that has some.
  auto searchable = [](const TColumnGx* c) { return c && c->BoundField() && c->CellKind() != cckCheckBox; };
  const TColumnGx* focused = grid_->CurrentColumn();
  if (searchable(focused)) return static_cast<int>(cbFindIn->Items().indexOf(focused->Title()->Caption()));
  for (int i = 0; i < static_cast<int>(findInColumns_.size()); ++i) {
    if (searchable(findInColumns_[static_cast<std::size_t>(i)])) return i;
  }
  return -1;
}

void TDBGridGxFindDlg::PlaceBesideGrid() {
  QScreen* screen = grid_->screen() ? grid_->screen() : QGuiApplication::primaryScreen();
  if (!screen || !grid_->isVisible()) return;
  const QRect area = screen->availableGeometry();
  const QRect rows(grid_->viewport()->mapToGlobal(QPoint(0, 0)), grid_->viewport()->size());
  const QSize outer = frameGeometry().size().expandedTo(size());
  // Beside the rows when the screen has room there: right, left, below, above.
  const QList<QPoint> beside = {
      {rows.right() + 1, rows.top()}, {rows.left() - outer.width(), rows.top()},
      {rows.left(), rows.bottom() + 1}, {rows.left(), rows.top() - outer.height()}};
  for (QPoint at : beside) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires, when the dialog is wider than the screen. On an area from 0 to 1919 a dialog 505
    // wide gets at most 1919 - 505 + 1 = 1415.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - outer.width() + 1)));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - outer.height() + 1)));
    // Clamping may have pushed the dialog back over the rows, so each place is tested after it;
    // the first one clear of them is taken.
    if (!QRect(at, outer).intersects(rows)) {
      // Replaces the centred position set in the constructor, so that the place moved to is kept.
      SetPosition(platform::ui::poDesigned);
      move(at);
      return;
    }
  }
  // Over the rows there is no other room: in the half away from the current row.
  const QRect current = grid_->CellRect(grid_->Col(), grid_->Row()).translated(rows.topLeft());
  const bool currentHigh = current.center().y() < rows.center().y();
  // With the current row in the upper half the dialog goes to the bottom edge, otherwise to the
  // top, in both cases within the screen.
  const int y = currentHigh ? std::min(rows.bottom(), area.bottom()) - outer.height() + 1 : std::max(rows.top(), area.top());
  const int x = std::max(area.left(), std::min(rows.right(), area.right()) - outer.width() + 1);
  SetPosition(platform::ui::poDesigned);
  move(x, y);
}

// Item i of the list belongs to findInColumns_[i]. "<All>" comes last and has no column, so its
// index equals the number of columns.
void TDBGridGxFindDlg::FillFindInList() {
  filling_ = true;
  QStringList captions;
  findInColumns_.clear();
  for (TColumnGx* c : grid_->VisibleColumns()) {
    captions << c->Title()->Caption();
    findInColumns_.push_back(c);
  }
  captions << QStringLiteral("<All>");
  cbFindIn->SetItemIndex(-1);
  cbFindIn->SetItems(captions);
  cbFindIn->SetKeyItems(captions);
  filling_ = false;
}

TColumnGx* TDBGridGxFindDlg::FindInColumn(int item) const {
  return item >= 0 && item < static_cast<int>(findInColumns_.size()) ? findInColumns_[static_cast<std::size_t>(item)]
                                                                      : nullptr;
}

void TDBGridGxFindDlg::BuildFindColumns() {
  findColumns_.clear();
  const int all = static_cast<int>(cbFindIn->Items().size()) - 1;
  // No chosen item means all columns. With three columns the items are 0 to 2 and "<All>" is 3, so
  // the loop below collects columns 0 to 2.
  if (cbFindIn->ItemIndex() < 0) {
    filling_ = true;
    cbFindIn->SetItemIndex(all);
    filling_ = false;
  }
  const int chosen = cbFindIn->ItemIndex();
  if (chosen == all) {
    for (int i = 0; i < chosen; ++i) findColumns_.push_back(FindInColumn(i));
  } else if (TColumnGx* column = FindInColumn(chosen)) {
    findColumns_.push_back(column);
  }
  cbTextChange();
}

void TDBGridGxFindDlg::cbTextChange() {
  firstTry_ = true;
  // An upward search begins at the last searched column of the record, the other directions at the
  // first. With no columns it gives -1 or 0, and bFindClick does not search then.
  currentIndex_ = cbFindDirection->ItemIndex() == 0 ? static_cast<int>(findColumns_.size()) - 1 : 0;
}

// With the format box ticked the text is compared as the grid displays it, otherwise as the field
// gives it. A column without a field then counts as empty.
QString TDBGridGxFindDlg::CellTextForSearch(TColumnGx* column) const {
  if (cbUseFormat->Checked()) return column->CurrentDisplayText();
  const Field* f = column->BoundField();
  return f ? f->Text() : QString();
}

// An empty search text matches any cell by part or by start, but as a whole field it matches empty
// cells alone.
bool TDBGridGxFindDlg::Matches(const QString& cell, const QString& text) const {
  const Qt::CaseSensitivity cs = cbCharCase->Checked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  switch (cbMatchinType->ItemIndex()) {
    case 1: return cell.compare(text, cs) == 0;
    case 2: return cell.startsWith(text, cs);
    default: return cell.contains(text, cs);
  }
}

bool TDBGridGxFindDlg::StepCell(bool forward) {
  DataSet* ds = grid_->DataLink()->GetDataSet();
  const int last = static_cast<int>(findColumns_.size()) - 1;
  if (forward) {
    // Past the last searched column the walk goes to column 0 of the next record: with columns 0
    // to 2, the cell after 2 is 0 one record on.
    if (currentIndex_ >= last) {
      ds->Next();
      currentIndex_ = 0;
    } else {
      ++currentIndex_;
    }
    return !ds->Eof();
  }
  if (currentIndex_ <= 0) {
    const int before = ds->RecNo();
    ds->Prior();
    currentIndex_ = last;
    // Bof alone does not end the search: the step that arrives on the first record still leaves
    // its cells to be looked at. It ends when Prior could not change the record either.
    return !(ds->Bof() && ds->RecNo() == before);
  }
  --currentIndex_;
  return true;
}

void TDBGridGxFindDlg::bFindClick() {
  bool forward = cbFindDirection->ItemIndex() != 0;
  // "All" runs forward like "Down"; holding Ctrl while searching turns either direction round for
  // this press.
  if (QApplication::keyboardModifiers() & Qt::ControlModifier) forward = !forward;
  const QString text = cbText->Text();
  if (!text.isEmpty() && !cbText->Items().contains(text)) cbText->SetItems(cbText->Items() << text);
  bool found = false;
  DataSet* ds = grid_ ? grid_->DataLink()->GetDataSet() : nullptr;
  if (grid_ && grid_->DataLink()->Active() && ds && !findColumns_.empty() && !ds->IsEmpty()) {
    ds->CheckBrowseMode();
    // The search moves the data set's real cursor, so controls stay quiet meanwhile and the view
    // is saved for the case that nothing is found.
    ds->DisableControls();
    grid_->SaveViewPosition();
    try {
      bool inside = true;
      // A first try from "All" starts at the first record; any other first try includes the
      // current record. Later tries step on before testing, or they would find the same cell
      // again.
      if (cbFindDirection->ItemIndex() == 2 && firstTry_) {
        ds->First();
        currentIndex_ = 0;
      } else if (!firstTry_) {
        inside = StepCell(forward);
      }
      // Keeps the index valid for findColumns_ whatever it was left at.
      currentIndex_ = std::clamp(currentIndex_, 0, static_cast<int>(findColumns_.size()) - 1);
      while (inside) {
        if (Matches(CellTextForSearch(findColumns_[static_cast<std::size_t>(currentIndex_)]), text)) {
          found = true;
          break;
        }
        inside = StepCell(forward);
      }
    } catch (...) {
      // The view goes back while controls are still disabled, so they come alive on the old
      // record.
      grid_->RestoreViewPosition();
      ds->EnableControls();
      throw;
    }
    if (!found) grid_->RestoreViewPosition();
    ds->EnableControls();
    if (found) {
      // The cursor already stands on the record found; this adds the column. Clearing firstTry_
      // makes the next press step past this match.
      grid_->SetSelectedColumnIndex(findColumns_[static_cast<std::size_t>(currentIndex_)]->Index());
      firstTry_ = false;
      // The match stays in sight.
      const QRect current = grid_->CellRect(grid_->Col(), grid_->Row());
      if (isVisible() && QRect(grid_->viewport()->mapToGlobal(current.topLeft()), current.size()).intersects(frameGeometry()))
        PlaceBesideGrid();
    }
  }
  if (!found) ShowMessage(QStringLiteral("String \"") + text + QStringLiteral("\" not found."));
}

void TDBGridGxFindDlg::FormKeyDown(int& key, TShiftState) {
  // An open list takes its own Enter and Esc.
  const auto* edit = dynamic_cast<const TCustomDBEditGx*>(QApplication::focusWidget());
  // Esc or Enter in an open drop-down belongs to that list and must not close the dialog or start
  // a search.
  if ((key == VK_ESCAPE || key == VK_RETURN) && edit && edit->DroppedDown()) return;
  // In a modal dialog Esc is left to the cancel button. Setting key to 0 marks it as used.
  if (key == VK_ESCAPE && !modal_) {
    Close();
    key = 0;
  } else if (key == VK_RETURN) {
    bFindClick();
    key = 0;
  }
  cbText->setModified(false);
}

}  // namespace grid
