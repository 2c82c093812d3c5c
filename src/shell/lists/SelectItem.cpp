/*
 * Lets the user tick which columns of a grid are shown and type their widths. The caller sets
 * TargetColumns before the show; FormShow copies captions, widths and visibility into the list,
 * and the edits stay there until SpeedButton1Click writes them back. List row i stands for column
 * i throughout, so neither side may be reordered while the window is open. Confirmed tells the
 * caller whether the columns were changed.
 */
#include "shell/lists/SelectItem.h"

#include "platform/ui/Dialogs.h"
#include "shell/lists/ListServices.h"

namespace shell::lists {

using namespace platform::ui;

Tfmselectitem* fmselectitem = nullptr;

Tfmselectitem::Tfmselectitem() {
  SetName(QStringLiteral("fmselectitem"));
  SetCaption(QStringLiteral("选择输出列"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(380);
  SetClientHeight(360);

  Panel1 = new TPanel(this);
  Panel1->SetName(QStringLiteral("Panel1"));
  Panel1->SetAlign(alRight);
  Panel1->SetWidth(100);
  Panel1->SetColor(kFirstColumnColor);
  auto button = [this](const char* name, const QString& caption, int top) {
    auto* b = new TSpeedButton(Panel1, caption);
    b->SetName(QString::fromLatin1(name));
    b->SetBounds(10, top, 80, 28);
    return b;
  };
  SpeedButton1 = button("SpeedButton1", QStringLiteral("确定"), 14);
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  SpeedButton2 = button("SpeedButton2", QStringLiteral("取消"), 50);
  SpeedButton2->OnClick = [this](TObject*) { SpeedButton2Click(); };
  SpeedButton3 = button("SpeedButton3", QStringLiteral("全选"), 96);
  SpeedButton3->OnClick = [this](TObject*) { SpeedButton3Click(); };
  SpeedButton4 = button("SpeedButton4", QStringLiteral("全不选"), 132);
  SpeedButton4->OnClick = [this](TObject*) { SpeedButton4Click(); };

  LV = new TListView(this);
  LV->SetName(QStringLiteral("LV"));
  LV->SetAlign(alClient);
  LV->SetCheckboxes(true);
  LV->SetHint(QStringLiteral("双击修改列宽度"));
  LV->SetShowHint(true);
  LV->AddColumn(QStringLiteral("选择输出列"), 150);
  LV->AddColumn(QStringLiteral("列宽度"), 100);
  LV->OnDblClick = [this](TObject*) { LVDblClick(); };
  fmselectitem = this;
}

Tfmselectitem::~Tfmselectitem() {
  if (fmselectitem == this) fmselectitem = nullptr;
}

// Refills the list from the columns at each show, which drops edits left from a cancelled one.
// With no TargetColumns the loop ends at once and the list stays empty.
void Tfmselectitem::FormShow() {
  Confirmed = false;
  LV->Clear();
  try {
    for (int i = 0; TargetColumns && i < TargetColumns->Count(); ++i) {
      grid::TColumnGx* column = TargetColumns->ColumnAt(i);
      TListItem* item = LV->AddItem(column->Title()->Caption(), {QString::number(column->Width())});
      item->SetChecked(column->Visible());
    }
  } catch (const std::exception&) {
    ShowMessage(QStringLiteral("列表出错可能是没有项目！"));
  }
}

// Changes only the text in the list; whether it is a number is checked on confirming. A cancelled
// or empty entry keeps the old width.
void Tfmselectitem::LVDblClick() {
  TListItem* item = LV->Selected();
  if (LV->Count() == 0 || !item) return;
  QString width = item->text(1);
  if (InputQuery(QStringLiteral("修改宽度"), QStringLiteral("输入列宽度：     "), width) &&
      !width.isEmpty()) {
    item->setText(1, width);
  }
}

void Tfmselectitem::SpeedButton1Click() {
  // The smaller count bounds both loops, so no index runs past the list or the columns.
  const int rows = TargetColumns ? std::min(LV->Count(), TargetColumns->Count()) : 0;
  // Every width is checked before any column changes, so a bad entry changes nothing.
  std::vector<int> widths(rows, 0);
  for (int i = 0; i < rows; ++i) {
    TListItem* item = LV->Items(i);
    // Hidden columns get no width, so whatever text stands in an unticked row is not checked.
    if (!item->Checked()) continue;
    bool ok = false;
    widths[i] = item->text(1).trimmed().toInt(&ok);
    // "12a" and "-5" are refused, "0" and " 80 " are accepted.
    if (!ok || widths[i] < 0) {
      MessageBox(QStringLiteral("“") + item->Caption() + QStringLiteral("”的列宽度“") +
                     item->text(1) + QStringLiteral("”不是有效的整数！"),
                 QStringLiteral("提示"), MB_ICONEXCLAMATION);
      // Selects the offending row and returns with the window still open and Confirmed still
      // false.
      LV->SetItemIndex(i);
      return;
    }
  }
  for (int i = 0; i < rows; ++i) {
    grid::TColumnGx* column = TargetColumns->ColumnAt(i);
    if (LV->Items(i)->Checked()) {
      column->SetVisible(true);
      column->SetWidth(widths[i]);
    } else {
      // The width is left alone, so the column has its former size when it is ticked again later.
      column->SetVisible(false);
    }
  }
  Confirmed = true;
  if (Modal()) SetModalResult(mrOk);
  else Close();
}

// Nothing needs undoing, because ticks and widths have so far changed only in the list.
void Tfmselectitem::SpeedButton2Click() {
  Confirmed = false;
  Close();
}

void Tfmselectitem::SpeedButton3Click() {
  for (int i = 0; i < LV->Count(); ++i) LV->Items(i)->SetChecked(true);
}

void Tfmselectitem::SpeedButton4Click() {
  for (int i = 0; i < LV->Count(); ++i) LV->Items(i)->SetChecked(false);
}

}  // namespace shell::lists
