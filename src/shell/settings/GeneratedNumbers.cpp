/*
 * Edits the width, prefix, suffix and counter of three kinds of generated number, all kept in one
 * row of 系统信息. kGroups drives everything: the constructor builds the boxes from it, FormShow fills
 * the edits from its columns, and BitBtn1Click checks and writes them back in the same order. Edit
 * f of group g sits at Edits[g * 4 + f] throughout. FormShow leaves the query open because the
 * save edits that same row.
 */
#include "shell/settings/GeneratedNumbers.h"

#include <algorithm>

#include "platform/db/Failure.h"
#include "platform/db/Types.h"
#include "platform/ui/Build.h"
#include "platform/ui/Dialogs.h"
#include "shell/DataModule.h"

namespace shell::settings {

using namespace platform::ui;
using platform::db::DbError;

TfrmSetNumLength* frmSetNumLength = nullptr;

namespace {

// One group box: its caption, its four columns and the messages for its refusals. The order in
// columns must match the order of the edits, since both are indexed by the same f.
struct NumberGroup {
  const char* caption;
  const char* columns[4];  // width, prefix, suffix, counter
  const char* noWidth;
  const char* noCounter;
  const char* tooSmall;
  const char* tooLarge;
  const char* counterTooWide;  // more digits than the width leaves beside the affixes
  const char* counterTooBig;   // beyond the integer column that keeps it
};

// A generated number must fit the columns that hold it (reader numbers are 50 characters).
constexpr int kMaxWidth = 50;

// The order follows GroupBox1 to GroupBox3, and the loops below run over exactly three entries.
constexpr NumberGroup kGroups[] = {
    {"书籍编号设置", {"编号宽度", "前置字符", "后置字符", "编号值"}, "输入书籍编号宽度！",
     "输入书籍编号数值！", "书籍编号宽度太小！", "书籍编号宽度不能超过50！",
     "书籍编号数值太大，超出了编号宽度！", "书籍编号数值不能超过2147483647！"},
    {"期刊编号设置", {"期刊编号宽度", "期刊前置字符", "期刊后置字符", "期刊编号值"},
     "输入期刊编号宽度！", "输入期刊编号数值！", "期刊编号宽度太小！", "期刊编号宽度不能超过50！",
     "期刊编号数值太大，超出了编号宽度！", "期刊编号数值不能超过2147483647！"},
    {"读者编号设置", {"读者编号宽度", "读者前置字符", "读者后置字符", "读者编号值"},
     "输入读者编号宽度！", "输入读者编号数值！", "读者编号宽度太小！", "读者编号宽度不能超过50！",
     "读者编号数值太大，超出了编号宽度！", "读者编号数值不能超过2147483647！"},
};

// The counter column is a 32-bit integer on both engines.
constexpr qlonglong kMaxCounter = 2147483647;

// Stricter than a number parse: a sign, an inner space or an empty text fails. It also tells text
// that is no number from a digit run that merely overflows, which toLongLong reports alike.
bool AllDigits(const QString& text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

constexpr const char* kFieldLabels[] = {"编号宽度：", "前置字符：", "后置字符：", "编号数值："};

// Backspace, Tab and Enter, which must still work in the filtered edits.
bool IsControlKey(char16_t key) { return key == 8 || key == 9 || key == 13; }

}  // namespace

// Serves both as the key filter and, with control characters excluded, as the check of affixes on
// saving.
bool TfrmSetNumLength::AcceptsLetter(char16_t key) {
  return IsControlKey(key) || (key >= u'A' && key <= u'Z') || (key >= u'a' && key <= u'z');
}

TfrmSetNumLength::TfrmSetNumLength() : ADOQuery1(dm ? &dm->ADOConnection1 : nullptr) {
  SetName(QStringLiteral("frmSetNumLength"));
  SetCaption(QStringLiteral("设置编号宽度"));
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(560);
  SetClientHeight(236);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");

  TGroupBox** groups[] = {&GroupBox1, &GroupBox2, &GroupBox3};
  for (int g = 0; g < 3; ++g) {
    auto* box = new TGroupBox(this, QString::fromUtf8(kGroups[g].caption));
    box->SetName("GroupBox" + QString::number(g + 1));
    box->SetBounds(10 + g * 183, 8, 174, 170);
    *groups[g] = box;
    for (int f = 0; f < 4; ++f) {
      auto* label = new TLabel(box, QString::fromUtf8(kFieldLabels[f]));
      label->SetBounds(10, 30 + f * 34, 70, 18);
      // For the suffix (f = 2) of the second group (g = 1) the index is 6 and the control is named
      // Edit7.
      const int index = g * 4 + f;
      auto* edit = new TEdit(box);
      edit->SetName("Edit" + QString::number(index + 1));
      edit->SetBounds(82, 26 + f * 34, 82, 24);
      const bool letters = f == 1 || f == 2;
      if (letters) {
        edit->OnKeyPress = [](TObject*, char16_t& key) {
          // Zeroing the key, passed by reference, swallows the character.
          if (!AcceptsLetter(key)) key = 0;
        };
      } else {
        edit->OnKeyPress = BeepAtNonDigits();
      }
      label->SetFocusControl(edit);
      Edits[index] = edit;
    }
  }

  BitBtn3 = new TBitBtn(this, QStringLiteral("举例"));
  BitBtn3->SetName(QStringLiteral("BitBtn3"));
  BitBtn3->SetBounds(10, 194, 86, 30);
  BitBtn3->OnClick = [this](TObject*) { BitBtn3Click(); };
  BitBtn1 = new TBitBtn(this, QStringLiteral("保存"));
  BitBtn1->SetName(QStringLiteral("BitBtn1"));
  BitBtn1->SetDefault(true);
  BitBtn1->SetBounds(368, 194, 86, 30);
  BitBtn1->OnClick = [this](TObject*) { BitBtn1Click(); };
  BitBtn2 = new TBitBtn(this, QStringLiteral("关闭"));
  BitBtn2->SetName(QStringLiteral("BitBtn2"));
  BitBtn2->SetCancel(true);
  BitBtn2->SetBounds(464, 194, 86, 30);
  BitBtn2->OnClick = [this](TObject*) { BitBtn2Click(); };
}

TfrmSetNumLength::~TfrmSetNumLength() {
  if (frmSetNumLength == this) frmSetNumLength = nullptr;
}

void TfrmSetNumLength::FormShow() {
  ADOQuery1.Close();
  ADOQuery1.SetSQL(QStringLiteral("select * from [系统信息]"));
  ADOQuery1.Open();
  for (int g = 0; g < 3; ++g)
    for (int f = 0; f < 4; ++f) {
      // A column missing from the table shows as an empty edit.
      const platform::db::Field* field = ADOQuery1.FindField(QString::fromUtf8(kGroups[g].columns[f]));
      Edits[g * 4 + f]->SetText(field ? field->AsString() : QString());
    }
}

void TfrmSetNumLength::BitBtn3Click() {
  MessageBox(QStringLiteral("如果编号宽度为６位，前置字符为“A”，后置字符为“Z”\n则书籍编号为【A0001Z】"),
             QStringLiteral("举例"), MB_ICONINFORMATION);
}

void TfrmSetNumLength::BitBtn2Click() { Close(); }

// Checks all three groups before writing anything, so a bad third group leaves the first two
// unsaved as well. Each refusal puts the focus on the edit at fault and ends the save.
void TfrmSetNumLength::BitBtn1Click() {
  auto refuse = [](const char* text, TEdit* focus) {
    Warn(QString::fromUtf8(text), focus);
  };
  for (int g = 0; g < 3; ++g) {
    TEdit* width = Edits[g * 4];
    TEdit* counter = Edits[g * 4 + 3];
    // Typed non-digits beep and stay, pasted ones too: a number column must not take text.
    bool widthOk = false, counterOk = false;
    // A width of 0 gets past this stage and is refused below as too small.
    const int w = width->Text().trimmed().toInt(&widthOk);
    const QString counterText = counter->Text().trimmed();
    // counterOk is also false on overflow, so it is judged only at the end, once the text is known
    // to be all digits.
    const qlonglong value = counterText.toLongLong(&counterOk);
    if (!widthOk || w < 0) {
      refuse(kGroups[g].noWidth, width);
      return;
    }
    // A run of digits too long for any number is a counter too large, not a missing one.
    if (!AllDigits(counterText)) {
      refuse(kGroups[g].noCounter, counter);
      return;
    }
    // The filters stop other keys; a pasted affix is held to the same letters.
    for (int f : {1, 2}) {
      const QString affix = Edits[g * 4 + f]->Text().trimmed();
      // The 0x20 bound shuts out the control characters AcceptsLetter lets through for typing. An
      // empty affix passes.
      const auto letter = [](QChar c) { return c.unicode() > 0x20 && AcceptsLetter(c.unicode()); };
      if (!std::all_of(affix.begin(), affix.end(), letter)) {
        Warn(f == 1 ? QStringLiteral("前置字符只能是英文字母！") : QStringLiteral("后置字符只能是英文字母！"),
             Edits[g * 4 + f]);
        return;
      }
    }
    const int affixes = Edits[g * 4 + 1]->Text().trimmed().size() + Edits[g * 4 + 2]->Text().trimmed().size();
    // At least one digit must fit beside the affixes: with "A" and "Z" the smallest width is 3.
    if (w < affixes + 1) {
      refuse(kGroups[g].tooSmall, width);
      return;
    }
    if (w > kMaxWidth) {
      refuse(kGroups[g].tooLarge, width);
      return;
    }
    // Leading zeros do not count against the width: "0007" needs one digit, and "000" keeps a
    // single zero. With width 6, "A" and "Z" there is room for 4 digits, so 9999 passes and 10000
    // is refused.
    QString digits = counterText;
    while (digits.size() > 1 && digits.startsWith(u'0')) digits.remove(0, 1);
    if (digits.size() > w - affixes) {
      refuse(kGroups[g].counterTooWide, counter);
      return;
    }
    // A wide format can hold more than the column can: with width 10 and no affixes, 3000000000
    // passes the digit count and stops here.
    if (!counterOk || value > kMaxCounter) {
      refuse(kGroups[g].counterTooBig, counter);
      return;
    }
  }
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty()) {
    Warn(QStringLiteral("系统信息表中没有记录，无法保存！"));
    return;
  }
  try {
    // The twelve values go out in a single Post, so the three formats are saved together.
    ADOQuery1.Edit();
    for (int g = 0; g < 3; ++g)
      for (int f = 0; f < 4; ++f)
        ADOQuery1.FieldByName(QString::fromUtf8(kGroups[g].columns[f]))
            ->SetText(Edits[g * 4 + f]->Text().trimmed());
    ADOQuery1.Post();
  } catch (const DbError& e) {
    // Drops the started edit of the row. The form stays open with the typed values, ready for
    // another try.
    ADOQuery1.Cancel();
    MessageBox(platform::db::FailureText(QStringLiteral("保存失败"), e), QStringLiteral("提示"), MB_ICONERROR);
    return;
  }
  Inform(QStringLiteral("保存成功！"));
  Close();
}

}  // namespace shell::settings
