// The balloon window: the text of the cell under a resting pointer, with a title and an icon,
// shown after the initial delay and taken down when the pointer leaves the cell.
#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

#include "stringgrid/paint/ProDraw.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/html/PsgHTMLE.h"
#include "stringgrid/io/RichText.h"

namespace stringgrid {

// Watches the grid's viewport through an event filter and runs on two single-shot timers: show_
// leads to Pop, hide_ takes the balloon down. The grid's balloonCell_ names the cell whose balloon
// was shown; while it is (-1, -1), each further move over a cell restarts the wait, so the balloon
// comes only once the pointer rests.
class TBalloonWindow : public QWidget {
 public:
  explicit TBalloonWindow(TProStringGrid* grid)
      : QWidget(grid, Qt::ToolTip | Qt::FramelessWindowHint), grid_(grid) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    icon_ = new QLabel(this);
    title_ = new QLabel(this);
    text_ = new QLabel(this);
    title_->setTextFormat(Qt::PlainText);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    text_->setTextFormat(Qt::PlainText);
    auto* column = new QVBoxLayout;
    column->addWidget(title_);
    column->addWidget(text_);
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addLayout(column);
    show_.setSingleShot(true);
    hide_.setSingleShot(true);
    QObject::connect(&show_, &QTimer::timeout, this, [this] { Pop(); });
    QObject::connect(&hide_, &QTimer::timeout, this, [this] { hide(); });
    grid->viewport()->installEventFilter(this);
    // Without tracking, moves would arrive only while a button is held.
    grid->viewport()->setMouseTracking(true);
  }
  int InitialDelay = 500, ReshowDelay = 100, AutoHideDelay = 5000;
  QString Title;
  int Icon = 0;
  QLabel* Text() const { return text_; }
  QLabel* TitleLabel() const { return title_; }
  QLabel* IconLabel() const { return icon_; }
  void ShowTitle() {
    const QStyle::StandardPixmap pix = Icon == 1   ? QStyle::SP_MessageBoxInformation
                                       : Icon == 2 ? QStyle::SP_MessageBoxWarning
                                                   : QStyle::SP_MessageBoxCritical;
    icon_->setVisible(Icon >= 1 && Icon <= 3);
    if (Icon >= 1 && Icon <= 3) icon_->setPixmap(style()->standardIcon(pix).pixmap(16, 16));
    title_->setText(Title);
    title_->setVisible(!Title.isEmpty());
  }
  // Leading tabs and breaks skipped, the other tabs as spaces, at most 1024 characters.
  static QString BalloonText(QString text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == '\n' || text[i] == '\r' || text[i] == '\t')) ++i;
    text = text.mid(i);
    text.replace('\t', ' ');
    // 1021 characters and three dots make exactly 1024.
    if (text.size() > 1024) text = text.left(1021) + QStringLiteral("...");
    return text;
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseMove) {
      const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
      const QPoint cell = grid_->MouseCoord(pos.x(), pos.y());
      // After the auto-hide balloonCell_ still names this cell, so the balloon does not return
      // until the pointer has left it.
      if (cell != grid_->balloonCell_) {
        // Another cell: the balloon goes down and the next pause asks again.
        const bool wasUp = isVisible();
        hide();
        grid_->balloonCell_ = QPoint(-1, -1);
        pending_ = cell;
        at_ = grid_->viewport()->mapToGlobal(pos);
        if (cell.x() >= 0) show_.start(wasUp ? ReshowDelay : InitialDelay);
        else show_.stop();
      }
    } else if (e->type() == QEvent::Leave) {
      show_.stop();
      hide();
      grid_->balloonCell_ = QPoint(-1, -1);
    }
    return false;
  }

 private:
  // Asks the grid at the moment of showing, so the text is the cell's current one. On success
  // HandleNotify marks the cell as shown; on refusal the mark stays (-1, -1) and the next move
  // over a cell starts a new wait.
  void Pop() {
    if (pending_.x() < 0) return;
    QString title, text;
    int icon = 1;
    if (!grid_->HandleNotify(pending_, title, text, icon)) return;
    // HandleNotify's default title is a single space, which trims to nothing and hides the title
    // label.
    Title = title.trimmed();
    Icon = icon >= 0 && icon <= 3 ? icon : 0;
    ShowTitle();
    text_->setText(text);
    const TBalloonSettings& b2 = grid_->Balloon;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(b2.BackgroundColor != clNone ? b2.BackgroundColor : clInfoBk));
    pal.setColor(QPalette::WindowText, ToQColor(b2.TextColor != clNone ? b2.TextColor : clInfoText));
    setPalette(pal);
    text_->setPalette(pal);
    setAutoFillBackground(true);
    adjustSize();
    move(at_ + QPoint(0, 20));
    show();
    // Restarts a countdown still running from an earlier balloon, which would otherwise take this
    // one down early.
    hide_.start(AutoHideDelay);
  }
  TProStringGrid* grid_;
  QLabel *icon_, *title_, *text_;
  QTimer show_, hide_;
  QPoint pending_{-1, -1}, at_;
};

// Each SetupBalloon replaces the window and RemoveBalloon leaves null, so callers must not keep
// the pointer.
QWidget* TProStringGrid::BalloonWindow() const { return balloon_; }

// The text is read from the base cell, but balloonCell_ keeps the cell as passed: the event filter
// compares it with the cell under the pointer, and a different one would hide the balloon at the
// next move. A false return leaves balloonCell_ as it was.
bool TProStringGrid::HandleNotify(const QPoint& cell, QString& title, QString& text, int& icon) {
  if (!Balloon.Enable || cell.x() < 0) return false;
  const QPoint b = BaseCell(cell.x(), cell.y());
  const QString stored = ScreenText(b.x(), b.y(), ReadCellText(b.x(), b.y()));
  // The text the cell shows: a markup's as it is drawn, entities read.
  text = TBalloonWindow::BalloonText(IsRichText(stored)                                  ? RichTextToPlain(stored)
                                     : DetectCellTextKind(stored, EnableHTML) == ctkHtml ? HtmlShownText(stored)
                                                                                          : stored);
  title = QStringLiteral(" ");
  icon = 1;
  if (OnCellBalloon) OnCellBalloon(this, b.x(), b.y(), title, text, icon);
  // Tested after the event, so a handler can give text to an empty cell or clear the text to
  // suppress the balloon.
  if (text.isEmpty()) return false;
  if (title.size() > 100) title = title.left(97) + QStringLiteral("...");
  balloonCell_ = cell;
  return true;
}

void TProStringGrid::BalloonEnableChanged() {
  // While settings are being put in place the balloons wait for Loaded.
  if (loading_) return;
  if (Balloon.Enable) SetupBalloon();
  else RemoveBalloon();
}

// Starts from a new window so that a delay of -1 means the built-in 500, 100 or 5000 ms rather
// than a value set earlier.
void TProStringGrid::SetupBalloon() {
  RemoveBalloon();
  CreateBalloonWindow();
  // Pop overwrites this title and icon before it shows the window.
  ShowBalloonTitle(3, QStringLiteral("ToolTipText"));
  if (Balloon.InitialDelay != -1) balloon_->InitialDelay = Balloon.InitialDelay;
  if (Balloon.ReshowDelay != -1) balloon_->ReshowDelay = Balloon.ReshowDelay;
  if (Balloon.AutoHideDelay != -1) balloon_->AutoHideDelay = Balloon.AutoHideDelay;
  // Transparency runs opposite to alpha: 55 gives an alpha of 200, and 0 leaves the window
  // untouched.
  if (Balloon.Transparency > 0) SetWindowTranslucency(balloon_, 255 - Balloon.Transparency, balloon_->rect());
}

void TProStringGrid::RemoveBalloon() {
  DestroyBalloonWindow();
  balloonCell_ = QPoint(-1, -1);
}

void TProStringGrid::CreateBalloonWindow() {
  if (!balloon_) balloon_ = new TBalloonWindow(this);
}

// The grid is the window's parent, yet deleting it here is fine: Qt takes a deleted child off its
// parent and drops its event filter.
void TProStringGrid::DestroyBalloonWindow() {
  delete balloon_;
  balloon_ = nullptr;
}

void TProStringGrid::ShowBalloonTitle(int icon, const QString& title) {
  if (!balloon_) return;
  balloon_->Title = title.left(255);
  balloon_->Icon = icon >= 0 && icon <= 3 ? icon : 0;
  balloon_->ShowTitle();
}

void TProStringGrid::SetWindowTranslucency(QWidget* window, int alpha, const QRect&) {
  SetLayeredAttributesIfPresent(window, 0, static_cast<unsigned char>(std::clamp(alpha, 0, 255)), 2);
}

}  // namespace stringgrid
