// The balloon window: the text of the cell under a resting pointer, with a title and an icon,
// shown after the initial delay and taken down when the pointer leaves the cell.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

#include "stringgrid/ProDraw.h"
#include "stringgrid/ProGrid.h"
#include "stringgrid/PsgHTMLE.h"

namespace stringgrid {

// Watches the mouse events of the grid's viewport and turns them into two single-shot timers:
// show_ waits for the pointer to rest and then calls Pop(), hide_ takes the balloon down again.
// The grid's balloonCell_ holds the cell the balloon was last shown for, or (-1, -1) when there is
// none. It keeps its value after hide_ has fired, so the same cell does not pop up again until the
// pointer has moved elsewhere.
class TBalloonWindow : public QWidget {
 public:
  explicit TBalloonWindow(TProStringGrid* grid)
      : QWidget(grid, Qt::ToolTip | Qt::FramelessWindowHint), grid_(grid) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    icon_ = new QLabel(this);
    text_ = new QLabel(this);
    // The text is shown literally; otherwise QLabel could guess that a cell text looking like
    // markup is rich text.
    text_->setTextFormat(Qt::PlainText);
    row->addWidget(icon_);
    row->addWidget(text_);
    show_.setSingleShot(true);
    hide_.setSingleShot(true);
    QObject::connect(&show_, &QTimer::timeout, this, [this] { Pop(); });
    QObject::connect(&hide_, &QTimer::timeout, this, [this] { hide(); });
    grid->viewport()->installEventFilter(this);
    // Without tracking, Qt sends move events only while a button is held, and a resting pointer
    // would go unnoticed.
    grid->viewport()->setMouseTracking(true);
  }
  int InitialDelay = 500, ReshowDelay = 100, AutoHideDelay = 5000;
  QString Title = QStringLiteral("ToolTipText");
  QLabel* Text() const { return text_; }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseMove) {
      const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
      const QPoint cell = grid_->MouseCoord(pos.x(), pos.y());
      // While no balloon is up for the cell, each move over it passes this test and restarts
      // show_, so the delay counts from the last move and not from entering the cell.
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
    // The filter only observes: false lets the event go on to the viewport.
    return false;
  }

 private:
  void Pop() {
    if (pending_.x() < 0) return;
    // A merged area is asked about through its base cell, while balloonCell_ keeps the cell the
    // pointer is really over, which is what eventFilter compares with.
    const QPoint b = grid_->BaseCell(pending_.x(), pending_.y());
    QString text = HtmlToPlainText(grid_->ReadCellText(b.x(), b.y()));
    QString title = Title;
    int icon = 3;
    // The handler can change title, text and icon in place. Leaving the text empty suppresses the
    // balloon, and as balloonCell_ is then not set, the next move over the cell starts the wait
    // again.
    if (grid_->OnCellBalloon) grid_->OnCellBalloon(grid_, b.x(), b.y(), title, text, icon);
    if (text.isEmpty()) return;
    grid_->balloonCell_ = pending_;
    const QStyle::StandardPixmap pix = icon == 1 ? QStyle::SP_MessageBoxInformation
                                       : icon == 2 ? QStyle::SP_MessageBoxWarning
                                       : icon == 3 ? QStyle::SP_MessageBoxCritical
                                                   : QStyle::SP_CustomBase;
    // Only 1 to 3 have a picture; another value, such as 0, hides the icon label.
    icon_->setVisible(icon >= 1 && icon <= 3);
    if (icon >= 1 && icon <= 3) icon_->setPixmap(style()->standardIcon(pix).pixmap(16, 16));
    text_->setText(title.isEmpty() ? text : title + QLatin1Char('\n') + text);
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
    hide_.start(AutoHideDelay);
  }
  TProStringGrid* grid_;
  QLabel *icon_, *text_;
  QTimer show_, hide_;
  QPoint pending_{-1, -1}, at_;
};

QWidget* TProStringGrid::BalloonWindow() const { return balloon_; }

void TProStringGrid::BalloonEnableChanged() {
  if (Balloon.Enable) SetupBalloon();
  else RemoveBalloon();
}

// The old window is deleted first, so there is one balloon at most. A delay of -1 keeps the
// window's own default. Delays and transparency are copied here, whereas Pop() reads the colours
// from the grid each time.
void TProStringGrid::SetupBalloon() {
  RemoveBalloon();
  balloon_ = new TBalloonWindow(this);
  if (Balloon.InitialDelay != -1) balloon_->InitialDelay = Balloon.InitialDelay;
  if (Balloon.ReshowDelay != -1) balloon_->ReshowDelay = Balloon.ReshowDelay;
  if (Balloon.AutoHideDelay != -1) balloon_->AutoHideDelay = Balloon.AutoHideDelay;
  // Transparency is turned into opacity: 55 gives an alpha of 200, and 0 skips the call.
  if (Balloon.Transparency > 0) SetWindowTranslucency(balloon_, 255 - Balloon.Transparency, balloon_->rect());
}

void TProStringGrid::RemoveBalloon() {
  delete balloon_;
  balloon_ = nullptr;
  balloonCell_ = QPoint(-1, -1);
}

// The clamp comes before the cast, which would otherwise wrap: -45 would become 211 and not 0.
void TProStringGrid::SetWindowTranslucency(QWidget* window, int alpha, const QRect&) {
  SetLayeredAttributesIfPresent(window, 0, static_cast<unsigned char>(std::clamp(alpha, 0, 255)), 2);
}

}  // namespace stringgrid
