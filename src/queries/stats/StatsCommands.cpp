/*
 * Ties menu keys to the statistics windows. RegisterCommands stores the connection and registers
 * one handler per key; a handler gets its window from KeptOne only when its command runs, then
 * shows it modally. Grouping keys of one subject share a window type and differ in the column they
 * choose.
 */
#include "queries/stats/StatsCommands.h"

#include <QPointer>

#include "platform/ui/Application.h"
#include "queries/stats/FineIncome.h"
#include "queries/stats/ReaderGrouping.h"
#include "queries/stats/StatsCommon.h"
#include "queries/stats/BookRanking.h"
#include "queries/stats/BookGrouping.h"
#include "queries/stats/PeriodicalGrouping.h"
#include "queries/stats/PeriodicalRanking.h"
#include "queries/stats/ReaderRanking.h"
#include "queries/stats/ReaderTypeRanking.h"
#include "queries/stats/DepartmentRanking.h"
#include "queries/stats/AvGrouping.h"
#include "shell/Commands.h"
#include "shell/Main.h"

namespace queries::stats {

using Mode = shell::Tfrmmain::ShowMode;

namespace {

// The handler captures nothing: it asks for Library() when the command runs, not when it is
// registered.
template <class T>
void Ranking(const char* key) {
  shell::RegisterCommand(QString::fromUtf8(key),
                         [](shell::Tfrmmain& m) { m.ShowWindow(platform::ui::KeptOne<T>(&Library()), Mode::Modal, true); });
}

// The column name is captured by value because the handler outlives this call. Choose comes before
// the modal ShowWindow, so the statistic has already run when the window appears.
template <class T>
void Grouping(const char* key, const char* column) {
  const QString field = QString::fromUtf8(column);
  shell::RegisterCommand(QString::fromUtf8(key), [field](shell::Tfrmmain& m) {
    T* window = platform::ui::KeptOne<T>(&Library());
    window->Choose(field);
    m.ShowWindow(window, Mode::Modal, false);
  });
}

}  // namespace

// SetLibrary goes first, as the handlers take their connection from Library().
void RegisterCommands(platform::db::Connection* library) {
  SetLibrary(library);
  Ranking<TfrmBookSort>("N57");
  Ranking<Tfrmqikansort>("N58");
  Ranking<TfrmReaderSort>("N59");
  Ranking<TfrmReaderSortType>("N140");
  Ranking<TfrmReaderSortDep>("N171");
  Ranking<TfrmFaKuan>("N122");
  const char* books[][2] = {{"N8", "书籍名称"}, {"N73", "作者信息"}, {"N74", "分类名称"}, {"N75", "出版社名"},
                            {"N76", "存放位置"}, {"N77", "书籍开本"}, {"N78", "所属语种"}, {"N79", "印刷版面"}};
  for (const auto& [key, column] : books) Grouping<Tfrmbookfenlei>(key, column);
  // Each column must be one of the choices TfrmQikanFenLei defines, since the window refuses other
  // names.
  const char* periodicals[][2] = {{"N81", "期刊名称"}, {"N82", "主编信息"}, {"N83", "分类名称"}, {"N84", "出版社名"},
                                  {"N85", "存放位置"}, {"N86", "期刊刊期"}, {"N87", "期刊开本"}, {"N88", "所属语种"}};
  for (const auto& [key, column] : periodicals) Grouping<TfrmQikanFenLei>(key, column);
  Grouping<TfrmYinXiangFenlei>("N142", "名称");
  Grouping<TfrmReaderFenlei>("N89", "读者性别");
  Grouping<TfrmReaderFenlei>("N90", "读者类型");
  Grouping<TfrmReaderFenlei>("N91", "单位部门");
}

}  // namespace queries::stats
