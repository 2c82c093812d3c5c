/*
 * Asks for the type of a band to insert, with one radio button per type, whose index is the type
 * number. The constructor makes the buttons; FormShow then sizes and places them, disables the
 * types that BandTypeFree refuses and checks the first free one. Page and ForSubreport must
 * therefore be set before the form is shown, and ChosenType holds the answer afterwards.
 */
#include "report/designer/BandTypesForm.h"
#include "report/designer/DesignSurface.h"

#include <QFontMetrics>

#include "report/BandView.h"
#include "report/LangStrings.h"
#include "report/RpPage.h"

namespace report::designer {

using namespace platform::ui;

TrpBandTypesForm::TrpBandTypesForm() {
  setObjectName(QStringLiteral("TrpBandTypesForm"));
  SetCaption(LoadLangString(53134).isEmpty() ? QStringLiteral("插入条带") : LoadLangString(53134));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  GB1 = new TGroupBox(Client(), LoadLangString(55100).isEmpty() ? QStringLiteral("条带类型") : LoadLangString(55100));
  GB1->SetName(QStringLiteral("GB1"));
  for (int i = 0; i < NoBand; ++i) {
    // The captions are consecutive language strings, so type i must have string 55077 + i.
    auto* b = new TRadioButton(GB1, LoadLangString(55077 + i));
    b->SetName("RB" + QString::number(i + 1));
    b->SetTag(i);
    b->OnClick = [this, i](TObject*) { ChosenType = i; };
    Types << b;
  }
  Button1 = new TBitBtn(Client(), LoadLangString(55000));
  Button1->SetName(QStringLiteral("Button1"));
  Button1->SetKind(bkOK);
  Button1->SetCaption(LoadLangString(55000));
  Button2 = new TBitBtn(Client(), LoadLangString(55001));
  Button2->SetName(QStringLiteral("Button2"));
  Button2->SetKind(bkCancel);
  Button2->SetCaption(LoadLangString(55001));
}

int TrpBandTypesForm::BandTypeColumnWidth() const {
  QFontMetrics fm(font());
  int w = 0;
  for (TRadioButton* b : Types) w = std::max(w, fm.horizontalAdvance(b->Caption()));
  return w + 20;
}

void TrpBandTypesForm::FormShow() {
  QFontMetrics fm(font());
  const int w = BandTypeColumnWidth();
  // Two columns and their margins: with w = 120 the second column starts at 162, the group is 294
  // wide and the client area 310.
  int gbWidth = 2 * w + 54;
  GB1->SetBounds(8, 8, gbWidth, 20 + 20 * 11 + 10);
  const int first = FirstFreeBandType(Page, ForSubreport);
  for (int i = 0; i < Types.size(); ++i) {
    TRadioButton* b = Types[i];
    // Types 0 to 10 fill the first column and the rest the second; type 13 lands in row 2 of it,
    // at top 60.
    b->SetBounds(i <= 10 ? 12 : w + 42, 20 + 20 * (i <= 10 ? i : i - 11), fm.horizontalAdvance(b->Caption()) + 30, 18);
    b->SetEnabled(BandTypeFree(Page, i, ForSubreport));
    if (i == first) {
      b->SetChecked(true);
      // Set together with the check mark, so that OK without a click returns the type shown. A
      // first type is always found, because BandTypeFree accepts types 4 to 12 on any page.
      ChosenType = i;
    }
  }
  int cw = gbWidth + 16;
  SetClientWidth(cw);
  SetClientHeight(GB1->Top() + GB1->Height() + 44);
  Button1->SetBounds(cw - 75 - 75 - 10, GB1->Top() + GB1->Height() + 10, 75, 25);
  Button2->SetBounds(cw - 75 - 5, GB1->Top() + GB1->Height() + 10, 75, 25);
}

}  // namespace report::designer
