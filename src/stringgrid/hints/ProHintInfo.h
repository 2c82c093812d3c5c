#pragma once
// Unit ProHintInfo: the content of the grid's office-style hint: a title, lines of notes, a
// picture and a help flag.
#include <QStringList>

#include "stringgrid/html/GDIPicture.h"

namespace stringgrid {

class TProHintInfo : public TPersistent {
 public:
  // Copies only from another TProHintInfo; any other source changes nothing.
  void Assign(const TPersistent* source) override;
  TGDIPPicture& Picture() { return picture_; }
  const TGDIPPicture& Picture() const { return picture_; }
  void SetPicture(const TGDIPPicture* picture) { picture_.Assign(picture); }
  bool ShowHelp = false;
  QStringList Notes;
  QString Title;
  // Texts outside the system code page.
  QString WideTitle;
  QStringList WideNotes;
  // Nothing to show: no title, no notes and no picture.
  bool IsEmpty() const { return Title.isEmpty() && WideTitle.isEmpty() && Notes.isEmpty() && WideNotes.isEmpty() && picture_.Empty(); }

 private:
  TGDIPPicture picture_;
};

}  // namespace stringgrid
