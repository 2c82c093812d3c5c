// The designer's formatting, alignment and arrangement commands and its keys.
#include <QApplication>
#include <QScrollBar>
#include <cmath>
#include <map>

#include "platform/ui/Keys.h"
#include "report/BandView.h"
#include "report/MemoView.h"
#include "report/Report.h"
#include "report/RpPage.h"
#include "platform/ui/Application.h"
#include "report/designer/BandEditors.h"
#include "report/designer/DesignSurface.h"
#include <QDockWidget>

#include "report/designer/DesignerForm.h"
#include "report/designer/FlatControls.h"
#include "report/designer/PropertyRows.h"
#include "report/Stream.h"

namespace report::designer {

using namespace platform::ui;

namespace {

int Div(int a, int b) { return a / b; }  // truncates toward zero

}  // namespace

bool TrpDesignerForm::CanModify(const TrpView& v) const { return !(v.Restrictions & rsNoModify) && !IsBand(&v); }

// Applies one formatting command to the selection, chosen by the Tag of the control that fired it.
// The first switch changes what any modifiable object has, the second what only text objects have.
// Many of the values are also stored in Recent() for later use.
void TrpDesignerForm::DoClick(int tag) {
  // ShowSelectionAttributes sets this flag while it loads the controls from the objects; without
  // the test a control firing its handler then would write that value back as an edit.
  if (UpdatingControls) return;
  QList<TrpView*> sel = Selected();
  if (sel.isEmpty()) return;
  NotifyBeforeEdit();
  RecentValues& rv = Recent();
  double frameWidth = 0;
  int fontSize = 0;
  if (tag == 6) {
    if (!StrToFloatAnySep(C4->Text(), &frameWidth)) return;
  }
  if (tag == 8) {
    bool ok = false;
    fontSize = C3->Text().trimmed().toInt(&ok);
    if (!ok) throw std::runtime_error(QStringLiteral("“%1”不是有效的整数").arg(C3->Text()).toStdString());
  }
  for (TrpView* v : sel) {
    if (!CanModify(*v)) continue;
    auto* m = dynamic_cast<TrpMemoView*>(v);
    // Sets or clears one style bit and keeps the others: style 1 with bit 2 switched on gives 3.
    // It dereferences m, so it may run only after the test for a text object below.
    auto styleBit = [&](int bit, bool on) {
      rv.RecentFontStyle = on ? (m->Font.style | bit) : (m->Font.style & ~bit);
      m->Font.style = rv.RecentFontStyle;
    };
    switch (tag) {
      // FrB1 to FrB4 own bits 8, 4, 2 and 1, the same bits ShowSelectionAttributes reads back.
      // With FrameTyp 9, pressing FrB2 gives 13 and releasing FrB1 gives 1.
      case 1: v->FrameTyp = FrB1->Down() ? v->FrameTyp | 8 : v->FrameTyp & ~8; break;
      case 2: v->FrameTyp = FrB2->Down() ? v->FrameTyp | 4 : v->FrameTyp & ~4; break;
      case 3: v->FrameTyp = FrB3->Down() ? v->FrameTyp | 2 : v->FrameTyp & ~2; break;
      case 4: v->FrameTyp = FrB4->Down() ? v->FrameTyp | 1 : v->FrameTyp & ~1; break;
      case 6:
        v->FrameWidth = frameWidth;
        (v->ObjectType == 4 ? rv.RecentLineWidth : rv.RecentFrameWidth) = frameWidth;
        break;
      case 5: v->FillColor = rv.RecentFillColor = chosenColor_; break;
      case 19: v->FrameColor = rv.RecentFrameColor = chosenColor_; break;
      case 20: v->FrameTyp |= 15; rv.RecentFrames = 15; break;
      case 21: v->FrameTyp &= ~15; rv.RecentFrames = 0; break;
      case 25: case 26: case 27: case 28: case 29: case 30: v->FrameStyle = tag - 25; break;
      default: break;
    }
    if (!m) continue;
    switch (tag) {
      case 7: m->Font.name = rv.RecentFontName = C2->Text(); break;
      case 8: m->Font.size = rv.RecentFontSize = fontSize; break;
      case 17: m->Font.color = rv.RecentFontColor = chosenColor_; break;
      case 9: styleBit(2, FnB1->Down()); break;
      case 10: styleBit(1, FnB2->Down()); break;
      case 18: styleBit(4, FnB3->Down()); break;
      case 11: case 12: case 13:
        // The low two bits hold the horizontal alignment: 0, 1 or 2 from tags 11 to 13, and 3 from
        // tag 22. The higher bits stay, so alignment 9 with tag 13 becomes 10.
        m->Alignment = (m->Alignment & ~3) | (tag - 11);
        rv.RecentAlignment = m->Alignment;
        break;
      case 22: m->Alignment = (m->Alignment & ~3) | 3; rv.RecentAlignment = m->Alignment; break;
      case 14: m->Alignment = AlB4->Down() ? m->Alignment | 4 : m->Alignment & ~4; rv.RecentAlignment = m->Alignment; break;
      case 15:
        // AlB5, AlB6 and AlB7 share tag 15, so the pressed button decides. Both bits of 24 are
        // cleared first because they form one field with the values 0, 8 and 16.
        m->Alignment = (m->Alignment & ~24) | (AlB5->Down() ? 8 : AlB7->Down() ? 16 : 0);
        rv.RecentAlignment = m->Alignment;
        break;
      default: break;
    }
  }
  SetModified(true);
  Surface_->update();
  FillInspector();
  Inspector_->RefreshItems();
  if (tag == 20 || tag == 21) ShowSelectionAttributes();
}

void TrpDesignerForm::PaintColorButtonGlyph(TSpeedButton* button, quint32 color) {
  button->SetGlyph(ColorGlyph(color));
  button->setProperty("color", color);
}

quint32 TrpDesignerForm::ButtonColor(TSpeedButton* button) const { return button->property("color").toUInt(); }

// Shared by the colour buttons; colorButton_ remembers which one opened the picker, so that
// ColorChosen can repaint it and pass its Tag to DoClick. A second press on the same button closes
// the picker.
void TrpDesignerForm::ClB1Click(TSpeedButton* button) {
  if (ColorPicker->isVisible() && colorButton_ == button) {
    ColorPicker->hide();
    return;
  }
  colorButton_ = button;
  LinePanel->hide();
  QPoint at = button->mapTo(Client(), QPoint(0, 26));
  ColorPicker->move(std::min(at.x(), Client()->width() - ColorPicker->width()), at.y());
  ColorPicker->SelectColor(ButtonColor(button));
  ColorPicker->show();
  ColorPicker->raise();
}

void TrpDesignerForm::ColorChosen() {
  if (!colorButton_) return;
  // chosenColor_ must be set before DoClick, which reads it for tags 5, 17 and 19.
  chosenColor_ = ColorPicker->SelectedColor;
  PaintColorButtonGlyph(colorButton_, chosenColor_);
  DoClick(colorButton_->Tag());
}

// Gives the object the others are aligned to. The surface's anchor counts only while it is still
// selected; otherwise the last selected object in list order takes its place.
TrpView* TrpDesignerForm::AlignAnchorObject() const {
  TrpView* anchor = Surface_->AlignAnchor();
  return anchor && anchor->DesignSelected ? anchor : CurrentObject();
}

// Commands 1 to 5 align horizontally and 6 to 10 vertically, in the same order: near edge, centre,
// centre of the surface, equal spacing, far edge. With a band selected, 1 and 5 instead pack the
// objects lying in that band. Objects with rsNoMove stay put but still count in the measurements.
void TrpDesignerForm::AlignClick(int n) {
  QList<TrpView*> sel = Selected();
  if (sel.isEmpty()) return;
  TrpView* ref = AlignAnchorObject();
  auto movable = [](TrpView* v) { return !(v->Restrictions & rsNoMove); };
  int count = sel.size();
  TrpView* band = nullptr;
  for (TrpView* v : sel)
    if (IsBand(v)) {
      band = v;
      break;
    }
  // Aligning to a reference needs a second object, while packing a band or centring on the surface
  // works with one. Equal spacing needs three, since the two outer ones stay where they are.
  bool needsTwo = n == 2 || n == 6 || n == 7 || n == 10 || ((n == 1 || n == 5) && !band);
  if (needsTwo && count < 2) return;
  if ((n == 4 || n == 9) && count < 3) return;
  NotifyBeforeEdit();
  // Sorted by the key, an equal key placed before the earlier one.
  auto sorted = [](QList<TrpView*> list, bool byTop) {
    std::multimap<int, TrpView*> m;
    // The hint from lower_bound puts an equal key in front: A and then B, both at Left 10, come
    // out as B, A.
    for (TrpView* v : list) m.emplace_hint(m.lower_bound(byTop ? v->Top : v->Left), byTop ? v->Top : v->Left, v);
    QList<TrpView*> out;
    for (auto& [k, v] : m) out << v;
    return out;
  };
  if ((n == 1 || n == 5) && band) {
    QList<TrpView*> inside;
    for (int i = 0; i < DesignedPage->Count(); ++i) {
      TrpView* v = DesignedPage->At(i);
      if (!IsBand(v) && v->Top >= band->Top && v->Top + v->Height <= band->Top + band->Height) inside << v;
    }
    inside = sorted(inside, false);
    if (!inside.isEmpty()) {
      TrpView* minLeft = inside.first();
      TrpView* maxRight = inside.first();
      for (TrpView* v : inside)
        if (v->Left + v->Width > maxRight->Left + maxRight->Width) maxRight = v;
      if (n == 1) {
        // Objects are laid side by side from the left print edge, on the top of the leftmost one.
        // With the edge at 20 and widths 50 and 30 they land at 20 and 70. A locked object's width
        // is still reserved.
        int x = DesignedPage->PrintAreaLeft(), top = minLeft->Top;
        for (TrpView* v : inside) {
          if (movable(v)) v->Left = x, v->Top = top;
          x += v->Width;
        }
      } else {
        int x = DesignedPage->PrintAreaRight(), top = maxRight->Top;
        for (auto it = inside.rbegin(); it != inside.rend(); ++it) {
          if (movable(*it)) (*it)->Left = x - (*it)->Width, (*it)->Top = top;
          x -= (*it)->Width;
        }
      }
    }
  } else if (n == 3 || n == 8) {
    bool vertical = n == 8;
    int lo = INT_MAX, hi = INT_MIN;
    for (TrpView* v : sel) {
      lo = std::min(lo, vertical ? v->Top : v->Left);
      hi = std::max(hi, vertical ? v->Top + v->Height : v->Left + v->Width);
    }
    int size = vertical ? Surface_->height() : Surface_->width();
    // The distance the whole group has to move back. A group from 100 to 200 on a surface 500 wide
    // gives 100 + (100 - 500) / 2 = -100, and subtracting it places the group at 200 to 300.
    int offset = lo + Div(hi - lo - size, 2);
    for (TrpView* v : sel)
      if (movable(v)) (vertical ? v->Top : v->Left) -= offset;
  } else if (n == 4 || n == 9) {
    bool byTop = n == 9;
    QList<TrpView*> list = sorted(sel, byTop);
    int first = byTop ? list.first()->Top : list.first()->Left;
    int last = byTop ? list.last()->Top : list.last()->Left;
    // Spacing is measured between left or top edges, not as gaps between objects. Lefts 0, 10, 20
    // and 100 give a step of 33 and the result 0, 33, 66, 100.
    int step = Div(last - first, count - 1);
    for (int i = 1; i < count - 1; ++i) {
      if (!movable(list[i])) continue;
      int prev = byTop ? list[i - 1]->Top : list[i - 1]->Left;
      (byTop ? list[i]->Top : list[i]->Left) = prev + step;
    }
  } else {
    for (TrpView* v : sel) {
      if (!movable(v)) continue;
      switch (n) {
        case 1: v->Left = ref->Left; break;
        case 2: v->Left = ref->Left + Div(ref->Width, 2) - Div(v->Width, 2); break;
        case 5: v->Left = ref->Left + ref->Width - v->Width; break;
        case 6: v->Top = ref->Top; break;
        case 7: v->Top = ref->Top + Div(ref->Height, 2) - Div(v->Height, 2); break;
        case 10: v->Top = ref->Top + ref->Height - v->Height; break;
        default: break;
      }
    }
  }
  Surface_->ComputeSelectionBounds();
  ObjectsChanged();
}

// Objects are painted in list order, so the end of the list is the front. Moving them there one
// after another keeps their order: A B C D with A and C selected becomes B D A C. ReorderBands
// then puts the bands back before the other objects.
void TrpDesignerForm::ZB1Click() {
  QList<TrpView*> sel = Selected();
  if (sel.isEmpty()) return;
  RecordUndoStep(uaOrder);
  for (TrpView* v : sel)
    if (!(v->Restrictions & rsNoMove)) DesignedPage->Move(DesignedPage->IndexOf(v), DesignedPage->Count() - 1);
  ReorderBands();
  Surface_->ComputeSelectionBounds();
  ObjectsChanged();
}

void TrpDesignerForm::ZB2Click() {
  QList<TrpView*> sel = Selected();
  if (sel.isEmpty()) return;
  RecordUndoStep(uaOrder);
  // Counts up so that the moved objects keep their order: A B C D with B and D selected becomes B
  // D A C.
  int to = 0;
  for (TrpView* v : sel)
    if (!(v->Restrictions & rsNoMove)) DesignedPage->Move(DesignedPage->IndexOf(v), to++);
  ReorderBands();
  Surface_->ComputeSelectionBounds();
  ObjectsChanged();
}

void TrpDesignerForm::GB3Click() {
  QList<TrpView*> sel = Selected();
  if (sel.isEmpty()) return;
  NotifyBeforeEdit();
  int s = GridSize;
  // Rounds to the nearest multiple of the grid; in the default rounding mode a tie goes to the
  // even multiple, so on a grid of 8 both 12 and 20 become 16.
  auto round = [s](int v) { return static_cast<int>(std::nearbyint(double(v) / s)) * s; };
  for (TrpView* v : sel) {
    v->Left = round(v->Left);
    v->Top = round(v->Top);
    v->Width = round(v->Width);
    v->Height = round(v->Height);
    if (v->Width == 0) v->Width = s;
    if (v->Height == 0) v->Height = s;
  }
  Surface_->ComputeSelectionBounds();
  ObjectsChanged();
}

void TrpDesignerForm::NudgeSelection(int dx, int dy, bool resize) {
  QList<TrpView*> sel = Selected();
  if (sel.isEmpty()) return;
  NotifyBeforeEdit();
  for (TrpView* v : sel) {
    if (resize && !(v->Restrictions & rsNoSize)) {
      v->Width += dx;
      v->Height += dy;
    } else if (!(v->Restrictions & rsNoMove)) {
      v->Left += dx;
      v->Top += dy;
    }
  }
  Surface_->ComputeSelectionBounds();
  ObjectsChanged();
}

// Finds the object nearest to the single selected one in the direction of an arrow key. Without
// alt the selection passes to it; with alt the selected object moves up against it. The distance
// adds the sideways offset to the way along the arrow.
void TrpDesignerForm::SelectNeighbour(int dx, int dy, bool alt) {
  QList<TrpView*> sel = Selected();
  if (sel.size() != 1) return;
  TrpView* s = sel.first();
  int e = s->Left, f = s->Top, o = s->Left + s->Width, t = s->Top + s->Height;
  TrpView* best = nullptr;
  int bestDistance = 10000;
  for (int i = 0; i < DesignedPage->Count(); ++i) {
    TrpView* x = DesignedPage->At(i);
    if (x == s || x->DesignSelected || IsBand(x)) continue;
    int xl = x->Left, xt = x->Top, xr = x->Left + x->Width, xb = x->Top + x->Height;
    int d = -1;
    if (dx != 0) {
      int v = xb <= f ? f - xb : xt >= t ? xt - t : (xt <= f && xb >= t) ? 0 : xt - f;
      if (v < 0) v = -v;
      // A candidate that starts inside the width of s is measured from the left edge of s, one
      // beyond it from the right edge. With s from 0 to 50 and no sideways offset, an x at 60 is
      // 10 away and one at 20 is 20 away.
      if (dx > 0 && xl > e) d = xl < o ? v + xl - e : v + xl - o;
      if (dx < 0 && xr < o) d = (e < xr ? o : e) + v - xr;
    } else {
      int v = xr <= e ? e - xr : xl >= o ? xl - o : (xl <= e && xr >= o) ? 0 : xl - e;
      if (v < 0) v = -v;
      if (dy > 0 && xt > f) d = xt < t ? v + xt - f : v + xt - t;
      if (dy < 0 && xb < t) d = (f < xb ? t : f) + v - xb;
    }
    if (d >= 0 && d < bestDistance) {
      bestDistance = d;
      best = x;
    }
  }
  if (!best) return;
  if (!alt) {
    s->DesignSelected = false;
    best->DesignSelected = true;
  } else if (!(s->Restrictions & rsNoMove)) {
    // Each move runs only when best lies wholly on that side; s of width 50 before a best at 200
    // goes to Left 150.
    if (dx > 0 && best->Left >= o) s->Left = best->Left - s->Width;
    if (dy > 0 && t < best->Top) s->Top = best->Top - s->Height;
    if (dx < 0 && s->Left >= best->Left + best->Width) s->Left = best->Left + best->Width;
    if (dy < 0 && s->Top >= best->Top + best->Height) s->Top = best->Top + best->Height;
    SetModified(true);
  }
  Surface_->ComputeSelectionBounds();
  Surface_->update();
  ShowSelectionAttributes();
}

void TrpDesignerForm::DeleteSelection() {
  QList<TrpView*> sel = Selected();
  if (sel.isEmpty()) return;
  RecordUndoStep(uaDelete);
  for (auto it = sel.rbegin(); it != sel.rend(); ++it) {
    TrpView* v = *it;
    if (v->Restrictions & rsNoDelete) continue;
    // A deleted child band leaves no band pointing at it.
    if (auto* child = dynamic_cast<TrpBandView*>(v); child && child->BandType() == Child)
      RenameChildBandRefs(v->Name, QString());
    DesignedPage->Delete(DesignedPage->IndexOf(v));
  }
  ForgetObjects();
  UnselectAll();
  Surface_->ComputeSelectionBounds();
  ObjectsChanged();
}

// Opens what suits the object: a subreport leads to its page, a band goes to the hook of its type,
// ObjectType 1 to the picture hook, then comes the object's own dialog and last the text editor.
// It needs exactly one selected object with editable contents.
void TrpDesignerForm::EditCurrentObject() {
  TrpView* v = CurrentObject();
  if (!v || SelectedCount() != 1 || !CanEditCurrent()) return;
  if (auto* sub = dynamic_cast<TrpSubReportView*>(v)) {
    SetCurrentPage(sub->SubPage);
    return;
  }
  // Bands open by type (data source, group condition, cross-tab sources); others have no editor.
  if (auto* band = dynamic_cast<TrpBandView*>(v)) {
    const int type = band->BandType();
    ObjectEditorHook* hook = type == CrossData                                                    ? &EditCrossSourceHook
                             : type == MasterData || type == DetailData || type == SubDetailData ? &EditBandSourceHook
                             : type == GroupHeader                                                ? &EditGroupHook
                                                                                                  : nullptr;
    if (hook && *hook) (*hook)(*band);
    else Surface_->IgnoreNextPress = false;
  } else if (v->ObjectType == 1) {
    if (EditPictureHook) EditPictureHook(*v);
  } else if (int r = v->OpenEditor()) {  // an add-in object with a dialog of its own
    if (r == mrOk) ObjectsChanged();
  } else {
    EditObjectText(v);
  }
  Surface_->update();
  RefreshInspectorAndStatus();
}

bool TrpDesignerForm::CanEditCurrent() const {
  TrpView* v = CurrentObject();
  return v && !(v->Restrictions & rsNoContentsEdit);
}

// Takes over the form it is given and frees it before returning, so callers must not use it
// afterwards. The result stays mrCancel when no object can be edited or the form is not a
// TrpObjEditorForm.
int TrpDesignerForm::RunObjectEditor(TForm* editor) {
  int result = mrCancel;
  TrpView* v = CurrentObject();
  if (v && CanEditCurrent())
    if (auto* e = dynamic_cast<TrpObjEditorForm*>(editor)) result = e->EditObject(*v);
  editor->Free();
  if (result == mrOk) ObjectsChanged();
  else Surface_->update();
  return result;
}

// The order of the tests is the rule here: Escape and F11 come before the focus is considered,
// then the inspector and the text boxes keep their keys, and only what is left acts on the page.
void TrpDesignerForm::FormKeyDown(int& Key, TShiftState Shift) {
  QWidget* focus = focusWidget();
  bool inInspector = focus && Inspector_->isAncestorOf(focus);
  bool inBoxes = focus && (C3->isAncestorOf(focus) || C4->isAncestorOf(focus) || focus == C3 || focus == C4 ||
                           C2->isAncestorOf(focus) || focus == C2);
  int count = SelectedCount();
  bool ctrl = Shift & ssCtrl, shift = Shift & ssShift, alt = Shift & ssAlt;
  if (Key == VK_ESCAPE && !Surface_->ButtonHeld) {
    PressTool(-1);
    UnselectAll();
    Surface_->update();
    ShowSelectionAttributes();
    return;
  }
  if (Key == VK_F11) {
    Inspector()->ShowAndExpand();
    return;
  }
  if (inInspector) return;
  // The edit keys of a text box act on its text, never on the page.
  if (platform::ui::TextBoxOf(focus) && platform::ui::IsTextEditKey(Key, Shift)) return;
  if (Key == VK_RETURN && inBoxes) {
    if (focus == C3 || C3->isAncestorOf(focus)) DoClick(8);
    else if (focus == C4 || C4->isAncestorOf(focus)) DoClick(6);
    else DoClick(7);
    Key = 0;
    return;
  }
  if (inBoxes) return;
  if (Key == VK_DELETE && shift && count > 0) {
    CutBClick();
    return;
  }
  if (Key == VK_INSERT && ctrl && count > 0) {
    CopyBClick();
    return;
  }
  if (Key == VK_INSERT && shift && !DesignerClipboard().isEmpty()) {
    PstBClick();
    return;
  }
  if (Key == VK_INSERT && !shift && !ctrl && !alt && PageKind == 0) {
    ShowFieldsWindow(true);
    Key = 0;
    return;
  }
  if (Key == VK_DELETE && !shift && count > 0) {
    DeleteSelection();
    Key = 0;
    return;
  }
  if (Key == VK_RETURN && count == 1) {
    EditCurrentObject();
    Key = 0;
    return;
  }
  if (ctrl && Key >= '1' && Key <= '9' && count > 0) {
    C4->SetText(QString(QChar(Key)));
    DoClick(6);
    Key = 0;
    return;
  }
  if (ctrl && (Key == 'F' || Key == 'D') && count > 0) {
    DoClick(Key == 'F' ? 20 : 21);
    Key = 0;
    return;
  }
  if (ctrl && Key == 'G') {
    GB1->SetDown(!GB1->Down());
    GridShow = GB1->Down();
    Surface_->update();
    Key = 0;
    return;
  }
  if (ctrl && (Key == 'B' || Key == 'I' || Key == 'U') && count == 1) {
    TSpeedButton* b = Key == 'B' ? FnB1 : Key == 'I' ? FnB2 : FnB3;
    // The button is flipped first because DoClick reads its Down state.
    b->SetDown(!b->Down());
    DoClick(b->Tag());
    return;
  }
  if (Key == VK_PRIOR || Key == VK_NEXT) {
    ScrollBox1->verticalScrollBar()->setValue(ScrollBox1->verticalScrollBar()->value() + (Key == VK_PRIOR ? -200 : 200));
    Key = 0;
    return;
  }
  if ((Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN) && count > 0) {
    int dx = Key == VK_LEFT ? -1 : Key == VK_RIGHT ? 1 : 0;
    int dy = Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : 0;
    if (ctrl) NudgeSelection(dx, dy, false);
    else if (shift) NudgeSelection(dx, dy, true);
    else SelectNeighbour(dx, dy, alt);
    Key = 0;
  }
}

}  // namespace report::designer

namespace report::designer {

// Stores the objects an edit will touch together with their list positions. Callers run it before
// they change, delete or reorder objects; PstBClick runs it after adding, when the pasted objects
// are the selected ones. With DisableUndo set it only marks the report modified.
void TrpDesignerForm::RecordUndoStep(UndoAction action) {
  if (!DesignedPage) return;
  if (DisableUndo) {
    SetModified(true);
    return;
  }
  ClearRedo();
  std::vector<std::pair<TrpView*, int>> objects;
  // Reordering shifts unselected objects too, so uaOrder stores the whole page; other actions
  // store the selection.
  for (int i = 0; i < DesignedPage->Count(); ++i)
    if (action == uaOrder || DesignedPage->At(i)->DesignSelected) objects.push_back({DesignedPage->At(i), i});
  if (!objects.empty()) UndoSteps.AddUndoRecord(action, PageIndex, objects);
  SetModified(true);
  EnableUndoCommands();
}

void TrpDesignerForm::EnableUndoCommands() {
  UndoB->setEnabled(UndoCount() > 0);
  N46->SetEnabled(UndoCount() > 0);
  RedoB->setEnabled(RedoCount() > 0);
  N48->SetEnabled(RedoCount() > 0);
}

void TrpDesignerForm::ClearUndo() {
  UndoSteps.Clear();
  EnableUndoCommands();
}

void TrpDesignerForm::ClearRedo() {
  RedoSteps.Clear();
  EnableUndoCommands();
}

// Serves undo and redo alike: history must be UndoSteps or RedoSteps, compared by address, and the
// other one is handed to Apply for the reverse step. When Apply refuses, nothing here is
// refreshed.
bool TrpDesignerForm::UndoStep(UndoHistory& history) {
  UndoHistory& opposite = &history == &UndoSteps ? RedoSteps : UndoSteps;
  if (!DesignedPage || !history.Apply(*DesignedPage, PageIndex, opposite)) return false;
  // The step freed objects or put copies in their place.
  ForgetObjects();
  SetModified(true);
  UnselectAll();
  Surface_->ComputeSelectionBounds();
  Surface_->update();
  ShowSelectionAttributes();
  EnableUndoCommands();
  return true;
}

void TrpDesignerForm::UndoBClick() { UndoStep(UndoSteps); }

void TrpDesignerForm::RedoBClick() { UndoStep(RedoSteps); }

// Objects go to the clipboard as byte entries, not pointers, which is why CutBClick may delete
// them right after. An empty selection leaves the earlier contents in place.
void TrpDesignerForm::CopyBClick() {
  QList<TrpView*> sel = Selected();
  if (sel.isEmpty()) return;
  DesignerClipboard().clear();
  for (TrpView* v : sel) DesignerClipboard() << ClipboardEntry(*v);
  EnableCommands();
}

void TrpDesignerForm::CutBClick() {
  if (Selected().isEmpty()) return;
  CopyBClick();
  DeleteSelection();
}

bool TrpDesignerForm::CanPasteObject(const TrpView& view) const {
  // An object the page may hold once is not pasted beside its twin.
  for (int i = 0; i < DesignedPage->Count(); ++i) {
    const TrpView* v = DesignedPage->At(i);
    if (v->ObjectType == view.ObjectType && v->ClassName() == view.ClassName() && (v->Flags & 0x2000)) return false;
  }
  return true;
}

void TrpDesignerForm::EnsureUniqueName(TrpView& view) {
  if (Report()->ObjectByName(view.Name)) view.MakeUniqueName();
  view.SetProperty(QStringLiteral("Name"), view.Name);
}

void TrpDesignerForm::RenameChildBandRefs(const QString& oldName, const QString& newName) {
  for (int i = 0; i < DesignedPage->Count(); ++i)
    if (auto* b = dynamic_cast<TrpBandView*>(DesignedPage->At(i)); b && b->ChildBand == oldName) b->ChildBand = newName;
}

// Rebuilds the clipboard entries as new objects, places them as a group and leaves only them
// selected. The old selection is cleared first, but its first band is remembered as the target.
void TrpDesignerForm::PstBClick() {
  if (!DesignedPage || DesignerClipboard().isEmpty()) return;
  TrpView* targetBand = nullptr;
  for (int i = 0; i < DesignedPage->Count(); ++i) {
    TrpView* v = DesignedPage->At(i);
    if (IsBand(v) && v->DesignSelected && !targetBand) targetBand = v;
    v->DesignSelected = false;
  }
  std::vector<std::unique_ptr<TrpView>> pasted;
  int minLeft = 32767, minTop = 32767;
  for (const QByteArray& entry : DesignerClipboard()) {
    std::unique_ptr<TrpView> v = ViewFromEntry(entry);
    if (!v || !CanPasteObject(*v)) continue;
    minLeft = std::min(minLeft, v->Left);
    minTop = std::min(minTop, v->Top);
    pasted.push_back(std::move(v));
  }
  // The group lands at the visible top-left corner of the page, on the grid.
  int scrollX = std::max(0, -Surface_->x() + ScrollBox1->horizontalScrollBar()->value());
  int scrollY = std::max(0, -Surface_->y() + ScrollBox1->verticalScrollBar()->value());
  scrollX -= scrollX % GridSize;
  scrollY -= scrollY % GridSize;
  ActiveReport = Report();
  for (auto& v : pasted) {
    EnsureUniqueName(*v);
    if (auto* band = dynamic_cast<TrpBandView*>(v.get())) {
      int t = band->BandType();
      // Band types 4 to 12, 16 and 17 may occur more than once on a page. A band of another type
      // is dropped when the page already has one, and is freed with the pasted vector.
      bool many = (t >= 4 && t <= 12) || t == 16 || t == 17;
      if (!many && PageHasBandType(t)) continue;
    }
    // Keeps the offsets within the group: Left 50 with minLeft 30 and scrollX 32 becomes 52.
    v->Left = v->Left - minLeft + scrollX;
    v->Top = v->Top - minTop + scrollY;
    if (targetBand) v->Top = targetBand->Top;
    v->DesignSelected = true;
    DesignedPage->Add(std::move(v));
  }
  ReorderBands();
  Surface_->ComputeSelectionBounds();
  // uaInsert stores the selected objects, so it has to follow the loop that adds and selects the
  // pasted ones.
  RecordUndoStep(uaInsert);
  Surface_->update();
  ShowSelectionAttributes();
}

}  // namespace report::designer
