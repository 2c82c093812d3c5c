#pragma once
// THTMLHintWindow: the grid's hint window. Mini-HTML hint texts are drawn by the mini-HTML
// engine, texts carried with the wide-text marker as one plain line; an office hint adds its
// title, picture and notes. A topmost pop-up that never takes the focus.
#include <QImage>
#include <QWidget>
#include <functional>

#include "stringgrid/ProColors.h"

namespace stringgrid {

class TProHintInfo;

class THTMLHintWindow : public QWidget {
 public:
  explicit THTMLHintWindow(QWidget* owner);
  // The font name used for wide texts; the grid sets it to its font's before a cell hint.
  static QString& HintFontName();
  // The size the text needs within `maxWidth`, at (0, 0) and without margins.
  QRect CalcHintRect(int maxWidth, const QString& text) const;
  // Sizes the window for the text at the rectangle's top-left, keeps it on its screen and
  // shows it without taking the focus.
  void ActivateHint(const QRect& rect, const QString& text);
  QString Caption() const { return caption_; }
  // A new text repaints the window without resizing it.
  void SetCaption(const QString& text);
  TColor Color = clInfoBk;
  int TextWidth() const { return textWidth_; }
  int TextHeight() const { return textHeight_; }
  // The wide-text marker makes a text a plain single line.
  static bool IsWideText(const QString& text);
  // Pictures named in the text's IMG tags.
  std::function<QImage(const QString&)> Pictures;
  // Shown above the text when not empty.
  const TProHintInfo* OfficeHint = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSize OfficeExtent(int maxWidth) const;
  QString caption_, wideCaption_;
  int textWidth_ = 0, textHeight_ = 0;
};

}  // namespace stringgrid
