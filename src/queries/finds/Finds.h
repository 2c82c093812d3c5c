#pragma once
// How the program block and other windows reach the find, overdue and today windows. Each
// window is made on first use on the library connection and kept for the run.
#include <QString>

namespace queries::finds {

class Tfrmbookfind;
class Tfrmqikanfind;
class Tfrmreaderfind;
class TfrmbooklendFind;
class Tfrmbookreturnfind;
class Tfrmqikanlendfind;
class Tfrmqikanreturnfind;
class TfrmYinxiangLendFind;
class TfrmYinXiangReturnFind;
class TfrmShowCq;
class TfrmshowqkCq;
class TfrmToday;

Tfrmbookfind* BookFind();
Tfrmqikanfind* PeriodicalFind();
Tfrmreaderfind* ReaderFind();
TfrmbooklendFind* BookLendFind();
Tfrmbookreturnfind* BookReturnFind();
Tfrmqikanlendfind* PeriodicalLendFind();
Tfrmqikanreturnfind* PeriodicalReturnFind();
TfrmYinxiangLendFind* AudioVisualLendFind();
TfrmYinXiangReturnFind* AudioVisualReturnFind();
TfrmShowCq* BookOverdueList();
TfrmshowqkCq* PeriodicalOverdueList();
TfrmToday* TodayFigures();

// The loans (history = false) or the returns of one book, or of one reader, in the book loan or
// return find, shown modal: what the books list and the readers list open.
void ShowBookLoans(const QString& bookNumber, bool history);
void ShowReaderLoans(const QString& readerNumber, bool history);

// The 【系统查询】 items, 【今日信息】, 读者借阅证到期查询 and 今日数据; also gives the books
// list its loan look-ups.
void RegisterCommands();

}  // namespace queries::finds
