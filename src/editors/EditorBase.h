#pragma once
// The base of every extended editor: a control that paints its own frame around an inner text
// area from the resolved edit style, sizes its height to its font, tracks the mouse-over state,
// validates the user's change through OnValidate and restores the entry text on Escape.
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QVector>

#include <memory>

#include "editors/Drawing.h"
#include "editors/EditStyle.h"
#include "platform/ui/Control.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Guard.h"

namespace editors {

using platform::ui::TAlignment;
using platform::ui::TNotifyEvent;
using platform::ui::TObject;

inline constexpr char kEditInvalidInputText[] = "Invalid input value. Use escape key to abandon changes";

// A value the editor refused (OnValidate cleared Accept).
class ExeEditInvalidInput : public platform::ui::Exception {
 public:
  using platform::ui::Exception::Exception;
};

using TxeEditValidateEvent = std::function<void(TObject* Sender, QString& ErrorText, bool& Accept)>;

// The drawing data of one paint.
struct TxeEditViewData {
  bool Enabled = true, Focused = false, Highlighted = false;
  QColor BorderColor;
  TxeEditBorderStyle BorderStyle = xbs3D;
  TxeEditButtonViewStyle ButtonStyle = bts3D;
  bool ButtonTransparent = false;
  TxeEditEdges Edges = kAllEdges;
  bool Shadow = false;
  bool Transparent = false;
  XRect ViewBounds;
  TAlignment Alignment = platform::ui::taLeftJustify;
  QColor BkColor, TextColor;
  QFont Font;
  bool IsTextEditor = false;
  QString Value;
  QChar PasswordChar;
  // Drop-down editors: the frame buttons.
  struct Button {
    int kind = 1;  // 0 ellipsis, 1 arrow, 2 glyph
    bool leftSide = false;
    int width = 0;
  };
  QVector<Button> Buttons;
  QPixmap Glyph;
  bool ButtonsHidden = false;
  int HotButton = -1, PressedButton = -1;
};

struct TxeFrameGeometry {
  int BorderWidth = 0, ShadowWidth = 0;
  XRect Bounds, Inner;
  bool Left = false, Top = false, Right = false, Bottom = false;
  XRect Frame, ShadowRect;
};

// Frame arithmetic: autoHeight is the text height the frame wraps when sizing to the font.
TxeFrameGeometry CalcBorderGeometry(const TxeEditViewData& vd, bool autoSize, int autoHeight);
// The border style as hot tracking shows it.
TxeEditBorderStyle RaisedBorderStyle(TxeEditBorderStyle style);
// btsDefault as the border style implies it.
TxeEditButtonViewStyle ResolvedButtonStyle(TxeEditButtonViewStyle style, TxeEditBorderStyle border);
// True when the control is cut to its frame (thin or partial borders, shadow).
bool HasFrameRegion(const TxeFrameGeometry& g);
void DrawEditBorder(QPainter& p, const TxeFrameGeometry& g, const TxeEditViewData& vd,
                    const QPalette& pal);

class TxeInplaceEdit : public platform::ui::TCustomControl, public TxeStyledEditor {
  Q_OBJECT
 public:
  explicit TxeInplaceEdit(QWidget* parent = nullptr);
  ~TxeInplaceEdit() override;

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);
  int StoredValues() const { return storedValues_; }

  TxeEditStyle* Style() const { return style_.get(); }
  void SetStyle(const TxeEditStyle& style) { style_->Assign(style); }
  TxeEditStyleController* StyleController() const override { return controller_; }
  void SetStyleController(TxeEditStyleController* controller);

  virtual QString Text() const = 0;
  virtual void SetText(const QString& text) = 0;
  virtual bool Modified() const { return modified_; }
  virtual void SetModified(bool on) { modified_ = on; }

  virtual bool CanModify() const { return !ReadOnly(); }
  virtual bool CanEdit() const { return !ReadOnly(); }
  virtual bool IsValidChar(QChar) const { return true; }
  // An editor whose user reads its text as a number keeps a refused key in sight (after the beep):
  // dropping it would turn "1e3" into 13, another number that is then used without a word.
  virtual bool KeepsRefusedChars() const { return false; }
  virtual bool ValidatesOnEnter() const { return false; }
  virtual bool IsTextEditor() const { return false; }

  // Escape: the text and Modified flag of the moment the editor was entered come back.
  void CancelEditing();
  // Runs OnValidate on a changed value; a refusal beeps, keeps the focus and throws.
  virtual void ValidateEdit();
  bool IsHighlighted() const;
  bool IsHot() const { return hot_; }
  virtual bool IsFocused() const;

  void StyleChanged() override;
  void StyleControllerDestroyed(TxeStyleController* controller) override;
  void RecalcFrame();
  virtual TxeEditViewData CreateViewData() const;
  virtual TxeFrameGeometry Geometry(bool autoSize) const;
  // The height the frame wraps when sizing to the font.
  int CalcAutoHeight() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TxeEditValidateEvent OnValidate;

 protected:
  virtual void Change();
  void SetActive(bool active);
  bool Active() const { return active_; }
  virtual void RestoreSavedText();
  // The widget that holds the text inside the frame (none for editors that paint it).
  virtual QWidget* TextWindow() const { return nullptr; }
  virtual void DrawBorder(QPainter& p, const TxeFrameGeometry& g, const TxeEditViewData& vd);
  virtual void DrawContent(QPainter& p, const XRect& r, const TxeEditViewData& vd);
  virtual void HotChanged() {}
  // Alignment or read-only changed: the text window takes the new settings.
  virtual void TextSettingsChanged() {}
  // Called from the text window's focus handling.
  void FocusEntered();
  // False when validation refused (the focus stays).
  bool FocusLeaving();

  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  bool autoSize_ = true;
  TAlignment alignment_ = platform::ui::taLeftJustify;
  bool readOnly_ = false;
  int storedValues_ = 0;
  std::unique_ptr<TxeEditStyle> style_;
  TxeEditStyleController* controller_ = nullptr;
  bool modified_ = false;
  bool hot_ = false;
  bool active_ = false;
  QString savedText_;
  bool savedModified_ = false;
  bool recalculating_ = false;
};

// Beeps through the one responder (tests record it; nothing sounds).
void EditorBeep();

}  // namespace editors
