#pragma once
// The pocket-calculator logic behind the calculator panel, free of any window so that it can be
// driven directly. Arithmetic is immediate (no precedence): each operator applies the pending one.
// The display is not owned here: it is read and written through two hooks, so the drop-down
// calculator can use its editor's text as the display.
#include <QString>

#include <functional>
#include <optional>

namespace editors {

// Button indexes, in the order of the calculator's button table.
enum CalcButton : int {
  cbBack = 0, cbCE = 1, cbC = 2, cbMC = 3, cbMR = 4, cbMS = 5, cbMPlus = 6,
  cbDigit0 = 7,  // digits 0..9 are 7..16
  cbSign = 17, cbDecimal = 18, cbDiv = 19, cbMul = 20, cbSub = 21, cbAdd = 22,
  cbSqrt = 23, cbPercent = 24, cbRecip = 25, cbEquals = 26,
  cbNone = 27,
};
constexpr int kCalcButtonCount = 27;

inline constexpr char kCalcErrorText[] = "Error";

enum class CalcStatus { Ready, Entering, Error };

// Caption of each button; the decimal point is always "." (the text may end up in SQL).
QString CalcButtonCaption(int button);

// Numbers are shown in the general format with the given significant digits and "." as the
// decimal point, whatever the locale.
QString FormatCalcNumber(long double value, int digits);
// Reads a plain number ("12", "-0.5", "1E20"); an empty or blank text reads as 0. Returns nothing
// for anything else.
std::optional<long double> ParseCalcNumber(const QString& text);
// Reads text from the clipboard: the currency symbol and blanks are dropped, and the locale's
// decimal separator is accepted beside ".".
std::optional<long double> ParsePastedNumber(const QString& text);

class CalcEngine {
 public:
  CalcEngine();
  virtual ~CalcEngine() = default;

  // The display. Without hooks the engine keeps its own display text.
  std::function<QString()> getDisplayText;
  std::function<void(const QString&)> setDisplayText;
  std::function<void()> beep;  // called for a refused digit and for errors when BeepOnError

  // Events; OnCalcButton may replace the button about to run.
  std::function<void(int& button)> OnCalcButton;
  std::function<void()> OnCalcResult;
  std::function<void()> OnCalcDisplayChange;
  std::function<void()> OnCalcError;
  std::function<void()> OnMemoryChanged;  // the greyed look of MC and MR may change

  int Precision() const { return precision_; }
  void SetPrecision(int p) { precision_ = p < 0 ? 0 : (p > 255 ? 255 : p); }
  bool BeepOnError() const { return beepOnError_; }
  void SetBeepOnError(bool b) { beepOnError_ = b; }

  CalcStatus Status() const { return status_; }
  long double Memory() const { return memory_; }
  int PendingOperator() const { return pending_; }
  // MC and MR are greyed while the memory is 0 (a look only).
  bool MemoryButtonsGreyed() const { return memory_ == 0; }

  // No pending operator, ready for a new number, memory 0.
  void Reset();
  void ExecuteButton(int button);
  // Runs each character's button (typing "12+3=" runs 1, 2, +, 3, =); unknown characters are skipped.
  void Type(const QString& keys);
  void PasteText(const QString& text);
  QString DisplayText() const;

  // Which button a typed character or a key press means (cbNone for none).
  static int ButtonForChar(QChar ch);
  static int ButtonForKey(int qtKey, bool ctrl);

 private:
  int DigitLimit() const { return precision_ < 2 ? 2 : precision_; }
  void WriteDisplay(const QString& text);
  // The display as a number; a display that is not a number puts the calculator into its error
  // state and returns nothing.
  std::optional<long double> DisplayValue();
  bool SetDisplay(long double value);
  void Error();
  void StartEntry();
  void Clear();
  void Operator(int button);
  void MemoryChanged();

  QString ownDisplay_ = QStringLiteral("0");
  int precision_ = 13;
  bool beepOnError_ = true;
  long double memory_ = 0;
  long double operand_ = 0;
  int pending_ = cbNone;
  CalcStatus status_ = CalcStatus::Ready;
};

}  // namespace editors
