#pragma once
// The cover of an item kept as a file under bookpic/ beside the program (audio-visual items,
// periodicals), the record holding its file name in 图片.
#include <QImage>
#include <QString>

namespace catalogue {

struct CoverFile {
  QString name;  // file name without folder; empty when nothing was chosen
  QImage picture;
};

// Asks for a picture (starting in bookpic/), keeps a copy there in the picture's own format and
// returns it; an unreadable picture or a failed copy is said and gives an empty result.
CoverFile ChooseCoverFile();

}  // namespace catalogue
