/*
 * Runs a modal dialog that unpacks a format code into controls and packs it again on OK. FormShow
 * splits FormatCode into category and format rows; choosing a category refills the format list,
 * and both lists lead to UpdateControls, which enables and fills the edit fields. Commit builds
 * the new code from the selected rows and the fields. The flag filling_ mutes the lists' signals
 * while code fills them, so the handlers react to the user alone.
 */
#include "report/designer/FormatForm.h"

#include <QHeaderView>

#include "report/LangStrings.h"
#include "report/controls/ControlHelpers.h"

namespace report::designer {

using namespace platform::ui;

namespace {

// The built-in Chinese text stands in when the language table yields an empty string for the id.
QString Text(int id, const char* fallback) {
  QString s = LoadLangString(id);
  return s.isEmpty() ? QString::fromUtf8(fallback) : s;
}

QString Category(int i) {
  static const char* const names[] = {"文本", "数字", "日期", "时间", "布尔"};
  return Text(55130 + i, names[i]);
}

// The row number of a format becomes part of the format code, so the order here is part of the
// stored data. String ids run in blocks of five per category: date (2), fifth entry (4) is 55150 +
// 10 + 4 = 55164. Empty texts are dropped, which leaves the text category with a single row when
// the language table has none for the rest.
QStringList Formats(int i) {
  static const char* const formats[5][5] = {
      {"[无]", "", "", "", ""},
      {"1234,5", "1234,50", "1 234,5", "1 234,50", "自定义"},
      {"98.11.15", "1998.11.15", "1998年11月15日", "1998年11月15日", "自定义"},
      {"02:43:35", "2:43:35", "02:43", "2:43", "自定义"},
      {"0;1", "否;是", "_;x", "假;真", "自定义"},
  };
  QStringList out;
  for (int j = 0; j < 5; ++j) {
    QString t = Text(55150 + 5 * i + j, formats[i][j]);
    if (!t.isEmpty()) out << t;
  }
  return out;
}

// Hiding the header and the root decoration makes a one-column tree view look like a plain list.
TListView* List(QWidget* parent, const char* name) {
  auto* l = new TListView(parent);
  l->SetName(QString::fromLatin1(name));
  l->AddColumn(QString(), 120);
  l->header()->hide();
  l->setRootIsDecorated(false);
  return l;
}

// The row with the keyboard focus: it changes before the selection does.
int Row(const TListView* list) { return list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1; }

}  // namespace

TrpFmtForm::TrpFmtForm() {
  setObjectName(QStringLiteral("TrpFmtForm"));
  SetCaption(Text(53420, "变量格式"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(272);
  SetClientHeight(217);
  CatLB = List(Client(), "CatLB");
  CatLB->SetBounds(8, 8, 80, 110);
  TypeLB = List(Client(), "TypeLB");
  TypeLB->SetBounds(96, 8, 168, 110);
  auto label = [this](const char* name, const QString& caption, int t) {
    auto* l = new TLabel(Client(), caption);
    l->SetName(QString::fromLatin1(name));
    l->SetBounds(8, t + 3, 100, 16);
    return l;
  };
  auto edit = [this](const char* name, int l, int t, int w) {
    auto* e = new TEdit(Client());
    e->SetName(QString::fromLatin1(name));
    e->SetBounds(l, t, w, 21);
    return e;
  };
  Label1 = label("Label1", Text(53422, "小数位数"), 124);
  DecEdit = edit("DecEdit", 96, 124, 40);
  Label2 = label("Label2", Text(53423, "小数点"), 150);
  SplEdit = edit("SplEdit", 96, 150, 40);
  // The format code has one byte for the separator, so one character is all the field takes.
  SplEdit->setMaxLength(1);
  Label3 = label("Label3", Text(53424, "格式"), 176);
  FormatEdit = edit("FormatEdit", 96, 176, 168);
  Button1 = new TBitBtn(Client(), LoadLangString(55000));
  Button1->SetName(QStringLiteral("Button1"));
  Button1->SetKind(bkOK);
  Button1->SetCaption(LoadLangString(55000));
  Button1->SetBounds(150, 124, 55, 25);
  Button2 = new TBitBtn(Client(), LoadLangString(55001));
  Button2->SetName(QStringLiteral("Button2"));
  Button2->SetKind(bkCancel);
  Button2->SetCaption(LoadLangString(55001));
  Button2->SetBounds(209, 124, 55, 25);
  // Commit comes before the modal result, so a caller that sees mrOk finds FormatCode and
  // FormatText already updated. Cancel leaves both as they were.
  Button1->OnClick = [this](TObject*) {
    Commit();
    SetModalResult(mrOk);
  };
  QObject::connect(CatLB, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item && !filling_) CatLBClick();
  });
  QObject::connect(TypeLB, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item && !filling_) TypeLBClick();
  });
}

// The caller sets FormatCode and FormatText before showing the dialog. The category sits in bits
// 24 to 27 and can read as high as 15, so it is capped at 4, the last row.
void TrpFmtForm::FormShow() {
  filling_ = true;
  CatLB->Clear();
  for (int i = 0; i < 5; ++i) CatLB->AddItem(Category(i));
  int category = (FormatCode >> 24) & 0x0F;
  CatLB->SetItemIndex(std::min(category, 4));
  filling_ = false;
  SelectCategory(std::min(category, 4));
  // SelectCategory has just cleared the flag, so it must be raised again before the stored format
  // is selected.
  filling_ = true;
  // A stored format outside the list falls back to the first one.
  int format = (FormatCode >> 16) & 0xFF;
  TypeLB->SetItemIndex(format < TypeLB->topLevelItemCount() ? format : 0);
  filling_ = false;
  UpdateControls();
}

// Refilling always lands on the first format; FormShow picks the stored one afterwards.
void TrpFmtForm::SelectCategory(int index) {
  filling_ = true;
  TypeLB->Clear();
  for (const QString& f : Formats(index)) TypeLB->AddItem(f);
  TypeLB->SetItemIndex(0);
  filling_ = false;
  UpdateControls();
}

void TrpFmtForm::CatLBClick() { SelectCategory(Row(CatLB)); }

void TrpFmtForm::TypeLBClick() { UpdateControls(); }

// The fields are refilled from FormatCode and FormatText, not from what they held before. Decimals
// and separator belong to the number category (row 1), the free text to the custom format (row 4);
// fields not in use are emptied and disabled.
void TrpFmtForm::UpdateControls() {
  bool number = Row(CatLB) == 1;
  SetControlsEnabled({Label1, Label2, DecEdit, SplEdit}, number);
  DecEdit->SetText(number ? QString::number((FormatCode >> 8) & 0xFF) : QString());
  SplEdit->SetText(number ? QString(QChar(FormatCode & 0xFF)) : QString());
  bool custom = Row(TypeLB) == 4;
  SetControlsEnabled({Label3, FormatEdit}, custom);
  FormatEdit->SetText(custom ? FormatText : QString());
}

void TrpFmtForm::Commit() {
  bool ok = false;
  // An empty or non-numeric field counts as 0 decimals. Outside the number category both fields
  // are empty, so the code then carries 0 and a comma.
  int decimals = DecEdit->Text().trimmed().toInt(&ok);
  if (!ok) decimals = 0;
  QChar separator = SplEdit->Text().isEmpty() ? QChar(',') : SplEdit->Text().at(0);
  int category = std::max(0, Row(CatLB)), format = std::max(0, Row(TypeLB));
  // Layout from the top: category, format, decimals, separator, with one byte each. Number, second
  // format, 2 decimals and a comma (0x2C) give 0x0101022C.
  FormatCode = (quint32(category) << 24) + (quint32(format) << 16) + (quint32(decimals & 0xFF) << 8) +
               (separator.unicode() & 0xFF);
  // With a ready-made format chosen the field is disabled and empty, so the earlier custom text is
  // kept.
  if (FormatEdit->isEnabled()) FormatText = FormatEdit->Text();
}

}  // namespace report::designer
