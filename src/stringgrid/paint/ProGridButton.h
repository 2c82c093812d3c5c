#pragma once
// The grid's flat button: gradient colours per state, glyphs for normal, hot, down and disabled,
// a shade under the glyph, an optional drop-down part, check and grouped (radio) behaviour, and
// colour presets that follow the desktop theme. The search bar builds its buttons from it.
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/ui/Controls.h"
#include "stringgrid/ProColors.h"

namespace stringgrid {

using platform::ui::TButtonLayout;
using platform::ui::blGlyphBottom;
using platform::ui::blGlyphLeft;
using platform::ui::blGlyphRight;
using platform::ui::blGlyphTop;

enum TProGridButtonStyle { tasButton, tasCheck };

// Whether the desktop draws themed controls, and its colour scheme (0 none, 1 blue, 2 olive,
// 3 silver); the desktop's themes have no such schemes, so a themed desktop answers 0 too.
bool IsThemedWindows();
int XPColorScheme();

class TProGridButton : public QWidget {
  Q_OBJECT
 public:
  explicit TProGridButton(QWidget* parent = nullptr);

  TColor Color = clBtnFace, ColorTo = clNone, ColorHot = 0xCAC7C7, ColorHotTo = clNone,
         ColorDown = 0xD8D3D2, ColorDownTo = clNone, ColorChecked = 0x808080,
         ColorCheckedTo = clNone, BorderColor = clNone, BorderDownColor = clNone,
         BorderHotColor = clNone;
  bool Flat = true, Rounded = false, ShowCaption = true, AutoXPStyle = false;
  // With ParentShowHint the tool tip shows as the parent's "ShowHint" property says (a parent
  // without one shows hints); without, as ShowHint says.
  bool ShowHint = false, ParentShowHint = true;
  bool ShowsHint() const;
  // On, the button reads left to right or right to left as its parent does; off, it keeps its
  // own direction whatever the parent does.
  bool ParentBiDiMode() const;
  void SetParentBiDiMode(bool on);
  TProGridButtonStyle Style = tasButton;
  TButtonLayout Layout = blGlyphLeft;
  int Spacing = 4;
  bool DropDownButton = false;

  QString Caption() const { return caption_; }
  void SetCaption(const QString& c);
  bool Shaded() const;
  void SetShaded(bool on);
  bool AutoThemeAdapt() const { return autoThemeAdapt_; }
  void SetAutoThemeAdapt(bool on);
  int Margin() const { return margin_; }
  void SetMargin(int m);
  const QImage& Glyph() const { return glyph_; }
  // Also makes the disabled glyph when none was set.
  void SetGlyph(const QImage& g);
  QImage GlyphHot, GlyphDown;
  const QImage& GlyphDisabled() const { return glyphDisabled_; }
  void SetGlyphDisabled(const QImage& g);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int g);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool on);
  bool Down() const { return down_; }
  void SetDown(bool on);
  // Pops up under the button from its drop-down part; forgotten when the menu goes.
  QMenu* DropDownMenu() const;
  void SetDropDownMenu(QMenu* m);
  // Pops up at the pointer on a right click; forgotten when the menu goes.
  QMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(QMenu* m) { popupMenu_ = m; }
  // Binds caption, checked state and group to an action.
  void SetAction(QAction* a);
  QAction* Action() const { return action_; }

  void ApplyColorPreset(int preset);
  void AdaptToTheme();

  std::function<void(TProGridButton*)> OnClick, OnDblClick, OnMouseEnter, OnMouseLeave, OnDropDown;
  std::function<void(TProGridButton*, QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp;
  void Click();
  bool Hovered() const { return hover_; }
  QSize sizeHint() const override { return {22, 23}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void changeEvent(QEvent*) override;
  void contextMenuEvent(QContextMenuEvent*) override;
  bool event(QEvent*) override;

 private:
  enum State { bsUp, bsDisabled, bsDown, bsExclusive };
  void ButtonPressed();
  void BuildShade();
  State state_ = bsUp;
  bool hover_ = false, dragging_ = false, down_ = false, shaded_ = true, autoThemeAdapt_ = false;
  bool allowAllUp_ = false;
  int groupIndex_ = 0, margin_ = -1;
  QString caption_;
  QImage glyph_, glyphDisabled_, shade_;
  QPointer<QMenu> dropDownMenu_, popupMenu_;
  QPointer<QAction> action_;
};

// Binds a button to an action: the caption when it matches, the checked state of a grouped
// button that may go all up, and the group.
class TProGridButtonActionLink {
 public:
  TProGridButtonActionLink(TProGridButton* button, QAction* action) : button_(button), action_(action) {}
  bool IsCaptionLinked() const;
  bool IsCheckedLinked() const;
  bool IsGroupIndexLinked(int actionGroup) const { return button_->GroupIndex() == actionGroup; }
  void SetCaption(const QString& c) { if (IsCaptionLinked()) button_->SetCaption(c); }
  void SetChecked(bool on) { if (IsCheckedLinked()) button_->SetDown(on); }
  void SetGroupIndex(int g) { button_->SetGroupIndex(g); }

 private:
  TProGridButton* button_;
  QAction* action_;
};

}  // namespace stringgrid
