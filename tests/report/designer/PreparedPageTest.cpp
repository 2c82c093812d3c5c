// A prepared page opened from the preview in this designer: only that page is designed, and the
// template is whole again afterwards.
#include "DesignerFixture.h"
#include "report/TemplateBuilder.h"
#include "report/engine/ReportBuild.h"
#include "report/preview/Preview.h"

using namespace report;
using namespace platform::ui;

TEST_F(DesignerTest, APreparedPageOpensAloneAndItsChangeIsKeptOnYes) {
  TemplateBuilder b(rep);
  TrpPage& second = b.AddPage();
  b.AddBand(second, PageHeader, 20, 40);
  // The memo spans 25 to 49 and so lies within the header band, which spans 20 to 60.
  b.AddMemo(second, QRect(40, 25, 300, 24), {"原文"});
  ASSERT_TRUE(engine::BuildReport(rep));
  ASSERT_EQ(rep.PreparedPages().Count(), 2);
  // This runs inside EditPreparedPage below, while the template is reduced to the one page. That
  // is why Pages() counts 1 here and 2 again after the call.
  boxes.ExpectModal("TrpDesignerForm", [&](TForm& f) {
    auto& d = static_cast<designer::TrpDesignerForm&>(f);
    EXPECT_FALSE(d.EditsTemplate);
    EXPECT_EQ(rep.Pages().Count(), 1);
    EXPECT_FALSE(d.PgB1->isVisible()) << "no template pages are added here";
    TrpView* memo = nullptr;
    for (int i = 0; i < d.Page()->Count(); ++i)
      if (d.Page()->At(i)->Memo.join("") == QString::fromUtf8("原文")) memo = d.Page()->At(i);
    EXPECT_NE(memo, nullptr);
    if (memo) {
      // The edit is announced before the memo changes and marked as modified after it; the
      // modified state leads to the save question answered with Yes.
      d.NotifyBeforeEdit();
      memo->Memo = QStringList{QString::fromUtf8("改文")};
      d.SetModified(true);
    }
    return int(mrOk);
  });
  boxes.Expect(RequestKind::Message, QString::fromUtf8("保存变动?"), Answer::Button(idYes));
  // Page indexes start at 0, so 1 is the second prepared page, the one holding the memo.
  EXPECT_TRUE(EditPreparedPage(rep, 1));
  EXPECT_EQ(rep.Pages().Count(), 2);
  QStringList texts;
  TrpPage* page = rep.PreparedPages().ObjectsToPage(1);
  for (int i = 0; i < page->Count(); ++i) texts << page->At(i)->Memo.join("");
  EXPECT_TRUE(texts.contains(QString::fromUtf8("改文"))) << texts.join('|').toStdString();
}
