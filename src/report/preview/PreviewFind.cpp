// The preview's find: the find dialog, the search through the prepared pages' text objects, and
// the match's place for marking.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "report/preview/DialogButtons.h"
#include "report/LangStrings.h"
#include "report/RpPage.h"
#include "report/preview/Preview.h"
#include "report/preview/PreviewFind.h"

namespace report {

TrpPreviewSearchForm::TrpPreviewSearchForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(LoadLangString(53000));
  auto* root = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* label1 = new QLabel(LoadLangString(53001), this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  label1->setBuddy(Edit1);
  row->addWidget(label1);
  row->addWidget(Edit1, 1);
  root->addLayout(row);
  auto* groups = new QHBoxLayout;
  auto* group1 = new QGroupBox(LoadLangString(53002), this);
  auto* options = new QVBoxLayout(group1);
  CB1 = new QCheckBox(LoadLangString(53003), group1);
  CB1->setObjectName("CB1");
  options->addWidget(CB1);
  auto* group2 = new QGroupBox(LoadLangString(53004), this);
  auto* origin = new QVBoxLayout(group2);
  RB1 = new QRadioButton(LoadLangString(53005), group2);
  RB1->setObjectName("RB1");
  RB1->setChecked(true);
  RB2 = new QRadioButton(LoadLangString(53006), group2);
  RB2->setObjectName("RB2");
  origin->addWidget(RB1);
  origin->addWidget(RB2);
  groups->addWidget(group1);
  groups->addWidget(group2);
  root->addLayout(groups);
  AddOkCancelRow(this, root, "Button1", "Button2", &Button1, &Button2);
  Edit1->setFocus();
}

void TrpPreview::FindText() {
  if (!report_ || PageCount() == 0) return;
  TrpPreviewSearchForm form(this);
  form.Edit1->setText(SearchText);
  form.Edit1->selectAll();
  form.CB1->setChecked(MatchCase);
  if (form.exec() != QDialog::Accepted || form.Edit1->text().isEmpty()) return;
  SearchText = form.Edit1->text();
  MatchCase = form.CB1->isChecked();
  if (form.RB1->isChecked()) {
    SearchPageIndex = 0;
    ResumeRecord = 0;
  } else if (PageNo != SearchPageIndex + 1) {
    SearchPageIndex = PageNo - 1;
    ResumeRecord = 0;
  }
  FindInPages();
}

void TrpPreview::FindNext() {
  if (SearchText.isEmpty() || PageCount() == 0) return;
  if (PageNo != SearchPageIndex + 1) {
    SearchPageIndex = PageNo - 1;
    ResumeRecord = 0;
  }
  FindInPages();
}

bool TrpPreview::FindInPages() {
  TrpEMFPages* pages = Pages();
  Matched = false;
  if (!pages || SearchText.isEmpty()) return false;
  const Qt::CaseSensitivity cs = MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (int i = SearchPageIndex; i < pages->Count(); ++i) {
    TrpPage* page = pages->ObjectsToPage(i);
    for (int j = ResumeRecord; page && j < page->Count(); ++j) {
      const TrpView& view = *page->At(j);
      if (view.ObjectType != 0) continue;  // text objects
      QString text = view.Memo.join(u'\n');
      text.remove(QChar(1));
      if (!text.contains(SearchText, cs)) continue;
      Matched = true;
      matchPage_ = i;
      matchObject_ = j;
      SearchPageIndex = i;
      ResumeRecord = j + 1;
      PageNo = i + 1;
      UpdatePageLabel();
      // The match is brought into the window: its bottom to the window's bottom when it would be
      // below it, else the page's top 10 pixels below the window's top.
      const QRect page0 = layout_.Rects.value(i);
      const QRect m = MatchRect().translated(-OriginX, -OriginY);
      const int hb = box_->height(), wb = box_->width();
      vbar_->setValue(m.bottom() > page0.top() - 10 + hb ? m.bottom() - hb + 10 : page0.top() - 10);
      hbar_->setValue(m.right() > page0.left() - 10 + wb ? m.right() - wb + 10 : 0);
      box_->update();
      return true;
    }
    // Pages searched without a match give their objects back.
    if (!pages->PageAt(i).PageVisible) pages->PageAt(i).PageObject.reset();
    ResumeRecord = 0;
    SearchPageIndex = i + 1;
  }
  return false;
}

QRect TrpPreview::MatchRect() const {
  TrpEMFPages* pages = Pages();
  if (!pages || matchPage_ < 0 || matchPage_ >= pages->Count() || matchPage_ >= layout_.Rects.size()) return {};
  TrpPage* page = pages->ObjectsToPage(matchPage_);
  if (!page || matchObject_ < 0 || matchObject_ >= page->Count()) return {};
  const TrpView& v = *page->At(matchObject_);
  const TrpPageGeometry& g = pages->PageAt(matchPage_).Geometry;
  if (g.DesignPageWidth <= 0 || g.DesignPageHeight <= 0) return {};
  // As the page draws its objects into its target.
  const QRect target = PageTarget(matchPage_);
  const double sx = double(target.width()) / g.DesignPageWidth, sy = double(target.height()) / g.DesignPageHeight;
  return QRect(target.left() + int(std::lround(v.Left * sx)), target.top() + int(std::lround(v.Top * sy)),
               int(std::lround(v.Width * sx)) + 1, int(std::lround(v.Height * sy)) + 1);
}

}  // namespace report
