/*
 * Measures, places and paints a hint whose office block stands above its text. ActivateHint stores
 * the caption, measures it through CalcHintRect, keeps the measured size and shows the window;
 * paintEvent then centres the content by that stored height. Measuring and painting walk the same
 * layout separately, so a change to a gap, font or width limit in one has to be made in the other.
 * OfficeHint, Pictures and the shared wide-text font are read again at each paint, so they must be
 * set before ActivateHint and stay valid while the window is up.
 */
#include "stringgrid/hints/HTMLHintWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "stringgrid/hints/ProHintInfo.h"
#include "stringgrid/ProUtil.h"
#include "stringgrid/html/PsgHTMLE.h"

namespace stringgrid {

namespace {
// Pixels after the title, between picture and notes, and below the whole office block.
constexpr int kOfficeGap = 4;
}

THTMLHintWindow::THTMLHintWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  // The hint font is known once the window is polished; measuring needs it before showing.
  ensurePolished();
}

// One name shared by all hint windows, returned by reference so that callers can assign to it. An
// empty name keeps the window's own font family.
QString& THTMLHintWindow::HintFontName() {
  static QString name;
  return name;
}

bool THTMLHintWindow::IsWideText(const QString& text) {
  return text.startsWith(QLatin1String("|\\")) && !text.startsWith(QLatin1Char('='));
}

// The picture and the notes stand side by side, so their widths add up but only the taller one
// counts for height. With a title 120 wide, a picture 32 wide and a longest note of 100, the width
// is max(120, 32 + 4 + 100) = 136. Only the width is held to maxWidth.
QSize THTMLHintWindow::OfficeExtent(int maxWidth) const {
  if (!OfficeHint || OfficeHint->IsEmpty()) return QSize(0, 0);
  QFont bold = font();
  bold.setBold(true);
  const QString title = OfficeHint->WideTitle.isEmpty() ? OfficeHint->Title : OfficeHint->WideTitle;
  const QStringList& notes = OfficeHint->WideNotes.isEmpty() ? OfficeHint->Notes : OfficeHint->WideNotes;
  const QFontMetrics fb(bold), fm(font());
  int w = title.isEmpty() ? 0 : fb.horizontalAdvance(title);
  int h = title.isEmpty() ? 0 : fb.height() + kOfficeGap;
  int notesWidth = 0;
  for (const QString& n : notes) notesWidth = std::max(notesWidth, fm.horizontalAdvance(n));
  const TGDIPPicture& pic = OfficeHint->Picture();
  const int picW = pic.Empty() ? 0 : pic.Width() + kOfficeGap;
  w = std::max(w, picW + notesWidth);
  h += std::max(pic.Empty() ? 0 : pic.Height(), static_cast<int>(notes.size()) * fm.height());
  return QSize(std::min(w, maxWidth), h + kOfficeGap);
}

QRect THTMLHintWindow::CalcHintRect(int maxWidth, const QString& text) const {
  QSize office = OfficeExtent(maxWidth);
  int w = 0, h = 0;
  if (IsWideText(text)) {
    QFont f = font();
    if (!HintFontName().isEmpty()) f.setFamily(HintFontName());
    const QFontMetrics fm(f);
    const QString line = CellTextToWide(text);
    w = std::min(maxWidth, fm.horizontalAdvance(line));
    h = fm.height();
  } else if (!text.isEmpty()) {
    HtmlRenderParams params;
    params.measureOnly = true;
    params.picture = Pictures;
    // The 100000 pixel height leaves the width as the only real limit while measuring.
    const auto r = RenderHtmlText(nullptr, text, QRect(0, 0, maxWidth, 100000), font(), Qt::black, params);
    w = r.width;
    h = r.height;
  }
  return QRect(0, 0, std::max(w, office.width()), h + office.height());
}

void THTMLHintWindow::SetCaption(const QString& text) {
  caption_ = text;
  // Empty for mini-HTML, which is how paintEvent picks between the two ways of drawing.
  wideCaption_ = IsWideText(text) ? CellTextToWide(text) : QString();
  update();
}

void THTMLHintWindow::ActivateHint(const QRect& rect, const QString& text) {
  SetCaption(text);
  const QRect need = CalcHintRect(1008, text);
  textWidth_ = need.width();
  textHeight_ = need.height();
  // paintEvent insets the text by 4 pixels on each side, so 8 is exactly what a wide line needs
  // and mini-HTML gets 8 more to spare. The 4 extra pixels of height become 2 above the content.
  const int margin = IsWideText(text) ? 8 : 16;
  QRect r(rect.left(), rect.top(), textWidth_ + margin, textHeight_ + 4);
  // Kept on the screen nearest to its corner, 2 pixels inside the edges.
  if (QScreen* s = QGuiApplication::screenAt(r.topLeft()) ? QGuiApplication::screenAt(r.topLeft())
                                                           : QGuiApplication::primaryScreen()) {
    const QRect area = s->geometry();
    if (r.right() + 1 > area.right() + 1) r.moveRight(area.right() - 2);
    if (r.bottom() + 1 > area.bottom() + 1) r.moveBottom(area.bottom() - 2);
  }
  setGeometry(r);
  show();
  raise();
  update();
}

void THTMLHintWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect c = rect();
  p.fillRect(c, ToQColor(Color));
  const QPalette pal = palette();
  p.setPen(pal.color(QPalette::Light));
  p.drawLine(c.left(), c.bottom() - 2, c.left(), c.top());
  p.drawLine(c.left(), c.top(), c.right(), c.top());
  p.setPen(pal.color(QPalette::Shadow));
  p.drawLine(c.right(), c.top(), c.right(), c.bottom());
  p.drawLine(c.left(), c.bottom(), c.right(), c.bottom());
  int top = (c.height() - textHeight_) / 2;
  const QSize office = OfficeExtent(1008);
  // A missing or empty hint measures 0 here, which also keeps a null OfficeHint from being read
  // below.
  if (office.height() > 0) {
    QFont bold = font();
    bold.setBold(true);
    const QString title = OfficeHint->WideTitle.isEmpty() ? OfficeHint->Title : OfficeHint->WideTitle;
    const QStringList& notes = OfficeHint->WideNotes.isEmpty() ? OfficeHint->Notes : OfficeHint->WideNotes;
    int y = top;
    p.setPen(Qt::black);
    if (!title.isEmpty()) {
      p.setFont(bold);
      p.drawText(QRect(4, y, c.width() - 8, QFontMetrics(bold).height()), Qt::AlignLeft | Qt::AlignVCenter, title);
      y += QFontMetrics(bold).height() + kOfficeGap;
    }
    int x = 4;
    const TGDIPPicture& pic = OfficeHint->Picture();
    if (!pic.Empty()) {
      pic.Draw(p, QRect(x, y, pic.Width(), pic.Height()));
      x += pic.Width() + kOfficeGap;
    }
    p.setFont(font());
    const QFontMetrics fm(font());
    for (const QString& n : notes) {
      p.drawText(QPoint(x, y + fm.ascent()), n);
      y += fm.height();
    }
    // Advances by the measured block, not by y, because the picture may reach below the last note.
    top += office.height();
  }
  const QRect text(4, top, c.width() - 8, textHeight_ - office.height() + 8);
  if (!wideCaption_.isEmpty()) {
    QFont f = font();
    if (!HintFontName().isEmpty()) f.setFamily(HintFontName());
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, wideCaption_);
  } else if (!caption_.isEmpty()) {
    HtmlRenderParams params;
    params.linkColor = 16711680;
    params.picture = Pictures;
    RenderHtmlText(&p, caption_, text, font(), Qt::black, params);
  }
}

}  // namespace stringgrid
