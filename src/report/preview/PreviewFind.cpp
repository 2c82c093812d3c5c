// The preview's find: the find dialog, the search through the text the prepared pages draw, and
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
#include "report/preview/PageText.h"
#include "report/PreparedPages.h"

namespace report {

// Searches the text that the prepared pages draw and works out where on the screen a match lies.
// FindText asks through the dialog built here, stores the text and the case choice and sets the
// start; FindNext reuses what was stored. Both then run FindInPages, which resumes at page
// SearchPageIndex and text ResumeRecord and leaves them just past the match, so repeated calls
// walk forward. MatchRect turns the stored match bounds into pixels for the current zoom.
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
  // Cancel or an empty text leaves the earlier search as it was, so FindNext can still continue
  // it.
  if (form.exec() != QDialog::Accepted || form.Edit1->text().isEmpty()) return;
  SearchText = form.Edit1->text();
  MatchCase = form.CB1->isChecked();
  // From the first page, both positions go back to 0. From the current page they are reset only
  // when the user has moved to another page; otherwise the search goes on after the last match,
  // even with a new text.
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
  // PageNo counts from 1, SearchPageIndex from 0. A search without a match leaves SearchPageIndex
  // at the page count: with 3 pages and page 2 shown, 2 differs from 4, so the next call starts at
  // the top of page 2.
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
    // Every text the page draws, in drawing order: a barcode's number and any object's text
    // count as well as the text objects' lines.
    const std::vector<TrpTextRun> runs = RecordPageText(*pages, i, DesignTarget(i));
    for (int j = ResumeRecord; j < static_cast<int>(runs.size()); ++j) {
      QString text = runs[static_cast<size_t>(j)].text;
      if (!text.contains(SearchText, cs)) continue;
      Matched = true;
      matchPage_ = i;
      matchBounds_ = runs[static_cast<size_t>(j)].bounds;
      SearchPageIndex = i;
      // The next search starts at the following text, so one text that holds the word twice counts
      // as a single match.
      ResumeRecord = j + 1;
      PageNo = i + 1;
      UpdatePageLabel();
      // The match is brought into the window: its bottom to the window's bottom when it would be
      // below it, else the page's top 10 pixels below the window's top.
      const QRect page0 = layout_.Rects.value(i);
      const QRect m = MatchRect().translated(-OriginX, -OriginY);
      const int hb = box_->height(), wb = box_->width();
      // With the page's top at 10 and a window 600 high, a match bottom at 900 scrolls to 310,
      // which leaves 10 pixels below the match; a bottom at 400 scrolls to 0.
      vbar_->setValue(m.bottom() > page0.top() - 10 + hb ? m.bottom() - hb + 10 : page0.top() - 10);
      hbar_->setValue(m.right() > page0.left() - 10 + wb ? m.right() - wb + 10 : 0);
      box_->update();
      return true;
    }
    // Pages searched without a match give their objects back.
    pages->PageAt(i).PageVisible = false;
    pages->PageAt(i).PageObject.reset();
    ResumeRecord = 0;
    SearchPageIndex = i + 1;
  }
  return false;
}

QRect TrpPreview::DesignTarget(int index) const {
  const PreparedPage& page = Pages()->PageAt(index);
  const TrpPageGeometry& g = page.Geometry;
  if (page.UseMargins) return QRect(0, 0, g.DesignPageWidth, g.DesignPageHeight);
  // Margins run left, top, right, bottom: a print width of 2000 with 100 left and 50 right leaves
  // 1850.
  return QRect(g.DesignOffsetX + page.Margins[0], g.DesignOffsetY + page.Margins[1],
               g.DesignPrintWidth - page.Margins[0] - page.Margins[2],
               g.DesignPrintHeight - page.Margins[1] - page.Margins[3]);
}

QRect TrpPreview::MatchRect() const {
  TrpEMFPages* pages = Pages();
  if (!pages || matchPage_ < 0 || matchPage_ >= pages->Count() || matchPage_ >= layout_.Rects.size()) return {};
  if (matchBounds_.isEmpty()) return {};
  const QRect page = PageRect(matchPage_);
  const double z = Zoom;
  const QRectF r(page.left() + matchBounds_.left() * z, page.top() + matchBounds_.top() * z,
                 matchBounds_.width() * z, matchBounds_.height() * z);
  // Rounds outwards, so a match from 70.5 to 86 is marked from pixel 70 and no edge is cut off.
  return r.toAlignedRect();
}

}  // namespace report
