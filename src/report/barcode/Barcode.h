#pragma once
// Barcode generator: turns a text into a pattern of module characters for one of 23
// symbologies, measures it and paints it, rotated by any angle, with a QPainter.
//
// Pattern alphabet: '0'..'3' spaces of widths w1..w4, '5'..'8' full bars, 'A'..'D' bars of two
// fifths of the height.
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

class QPainter;

namespace report {

enum TrpBarcodeType : int {
  bcCode_2_5_interleaved, bcCode_2_5_industrial, bcCode_2_5_matrix, bcCode39, bcCode39Extended,
  bcCode128A, bcCode128B, bcCode128C, bcCode93, bcCode93Extended, bcCodeMSI, bcCodePostNet,
  bcCodeCodabar, bcCodeEAN8, bcCodeEAN13, bcCodeUPC_A, bcCodeUPC_E0, bcCodeUPC_E1,
  bcCodeUPC_Supp2, bcCodeUPC_Supp5, bcCodeEAN128A, bcCodeEAN128B, bcCodeEAN128C
};
inline constexpr int kBarcodeTypeCount = 23;

enum TrpCheckSumMethod : int { csmNone, csmModulo10 };

struct BarcodeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Display name of a symbology (the editor's type list) and whether it takes digits only.
QString BarcodeTypeName(int type);
bool BarcodeDigitsOnly(int type);
// The characters of `text` that the symbology has no bars for (each once, in the order met);
// empty when every character can be encoded. The generator would drop or replace them, so the
// bars would carry another value than the text.
QString BarcodeCharsOutside(int type, const QString& text);

// The digits the bars of a digits-only symbology carry for a label's value: the value padded on
// the left with zeros to the symbology's length, with the check digit it needs (EAN, UPC) or that
// `check` asks for (2 of 5, EAN-128 C, PostNet); Code 128 C and interleaved 2 of 5 take a leading
// zero to an even count. Empty when the bars cannot carry the value itself: a character other
// than a digit, more digits than the symbology holds, or a check digit of its own that is wrong.
// Given to the generator without its Checksum (except MSI and the 5-digit add-on, whose check
// lies in the bars only), they encode as they are.
QString BarcodeLabelDigits(int type, bool check, const QString& value);
// The most digits a fixed-length symbology's bars carry, its check digit included (EAN-13: 13);
// 0 when the length is free.
int BarcodeDigitsHeld(int type);

// Why a label's bars cannot carry its value as itself, and so print none: characters the
// symbology has no bars for, more digits than it holds, or a last digit that is not the check
// digit it needs.
struct BarcodeMiss {
  enum Kind { None, Characters, Length, CheckDigit } kind = None;
  QString chars;       // Characters: those outside the symbology
  int held = 0;        // Length, CheckDigit: BarcodeDigitsHeld
  int checkDigit = -1; // CheckDigit: the one the first held - 1 digits need
};
BarcodeMiss BarcodeLabelMiss(int type, const QString& value);

// Check digits, on decimal digit texts.
int CheckSumModulo10(const QString& digits);
int CheckSumAddOn(const QString& digits);  // 5-digit add-on check over all its digits
int CheckSumMsi(const QString& digits);

class TrpBarcode {
 public:
  virtual ~TrpBarcode() = default;
  static QString ClassName() { return QStringLiteral("TrpBarcode"); }

  int Height() const { return height_; }
  void SetHeight(int v);
  const QString& Text() const { return text_; }
  void SetText(const QString& v);
  int Top() const { return top_; }
  void SetTop(int v);
  int Left() const { return left_; }
  void SetLeft(int v);
  int Modul() const { return modul_; }
  void SetModul(int v);  // 1..49; other values are ignored
  double Ratio() const { return ratio_; }
  void SetRatio(double v);
  int Typ() const { return typ_; }
  void SetTyp(int v);
  bool Checksum() const { return checksum_; }
  void SetChecksum(bool v);
  int CheckSumMethod() const { return checkSumMethod_; }
  void SetCheckSumMethod(int v) { checkSumMethod_ = v; }
  double Angle() const { return angle_; }
  void SetAngle(double v);
  QColor Color = Qt::white;     // spaces
  QColor ColorBar = Qt::black;  // bars
  std::function<void()> OnChange;

  // Total width of the encoded pattern in pixels (encodes, so it may rewrite Text).
  int Width();
  // Width in pixels of a pattern EncodeBarPattern returned, without encoding again.
  int PatternWidth(const QString& pattern) const;
  // Rescales Modul so the pattern becomes about v pixels wide.
  void SetWidth(int v);

  // The pattern for the current properties; some symbologies rewrite Text.
  QString EncodeBarPattern();
  // Encodes and draws, leaving the painter's pen, brush and font as they were.
  void PaintBarcode(QPainter& painter);
  void DrawPattern(QPainter& painter, const QString& pattern) const;

  void Assign(const TrpBarcode& other) { *this = other; }

 protected:
  virtual void NotifyChange();

 private:
  void MakeModules();
  // Width in pixels of one pattern character and whether it is a bar (k: 0 space, 1 bar,
  // 2 short bar); raises for a character outside the alphabet.
  int ElementWidth(QChar c, int* kind) const;
  QString DoCheckSum(const QString& digits) const;

  QString Code_2_5_interleaved() const;
  QString Code_2_5_industrial() const;
  QString Code_2_5_matrix() const;
  QString Code_39(const QString& text) const;
  QString Code_39Extended();
  QString Code_128();
  QString Code_93(const QString& text) const;
  QString Code_93Extended();
  QString Code_MSI() const;
  QString Code_PostNet() const;
  QString Code_Codabar() const;
  QString Code_EAN8();
  QString Code_EAN13();
  QString Code_UPC_A();
  QString Code_UPC_E(bool numberSystemOne);
  QString Code_Supp5();
  QString Code_Supp2();

  int height_ = 0;
  QString text_;
  int top_ = 0, left_ = 0;
  int modul_ = 1;
  double ratio_ = 2.0;
  int typ_ = bcCodeEAN13;
  bool checksum_ = false;
  int checkSumMethod_ = csmModulo10;
  double angle_ = 0;
  int modules_[4] = {1, 2, 3, 4};
};

}  // namespace report
