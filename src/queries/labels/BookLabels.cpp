/*
 * Sets up the label window over 书籍资料 by giving the shared label form its table, ordering column,
 * tree root caption and five templates, with reader photos off.
 */
#include "queries/labels/BookLabels.h"

namespace queries::labels {

TfrmAllBook* frmAllBook = nullptr;

TfrmAllBook::TfrmAllBook(platform::db::Connection* connection)
    : TLabelListForm(connection, QStringLiteral("书籍资料"), QStringLiteral("书籍编号"), QStringLiteral("全部图书"),
                     {{"RadioButton1", "预览书籍条形码", "report/bookCode.rpf"},
                      {"RadioButton2", "预览书标方案1--分类号/种次号", "report/suoshuhao.rpf"},
                      {"RadioButton3", "预览书标方案2--分类号/种次号/书籍编号", "report/fenlei_bianhao.rpf"},
                      {"RadioButton4", "预览书标方案3--分类号/种次号/书籍名称", "report/fenlei_name.rpf"},
                      {"RadioButton5", "预览书标自定义方案", "report/fenlei_zdy.rpf"}},
                     false) {
  frmAllBook = this;
  SetName(QStringLiteral("frmAllBook"));
  SetCaption(QStringLiteral("书籍条码书标打印"));
}

TfrmAllBook::~TfrmAllBook() {
  // A later instance may have taken the shared pointer over; clear it only while it still points
  // here.
  if (frmAllBook == this) frmAllBook = nullptr;
}

}  // namespace queries::labels
