#pragma once
// The painters of the controls that Qt draws (buttons, check boxes, radio buttons, scroll bars,
// progress and track bars, combo boxes, tabs, list headers, menu bars and menus), as one style
// the engine sets on each skinned control. Every paint reads the engine's current skin.
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QStyleOptionSlider>

namespace skin {

class TskSkinEngine;

class SkinStyle : public QProxyStyle {
  Q_OBJECT
 public:
  explicit SkinStyle(const TskSkinEngine* engine);

  void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                     const QWidget* w = nullptr) const override;
  void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                   const QWidget* w = nullptr) const override;
  void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                          const QWidget* w = nullptr) const override;
  int pixelMetric(PixelMetric m, const QStyleOption* opt = nullptr,
                  const QWidget* w = nullptr) const override;
  QSize sizeFromContents(ContentsType ct, const QStyleOption* opt, const QSize& size,
                         const QWidget* w = nullptr) const override;

 private:
  bool On() const;
  void DrawMenuItem(const QStyleOption* opt, QPainter* p) const;
  QSize MeasureMenuItem(const QStyleOptionMenuItem& item, const QSize& size) const;
  const TskSkinEngine* e_;

 public:
  // The skinned scroll bar: track colour, arrow frames, the thumb from its pieces (none on a
  // disabled or full bar).
  void PaintSkinScrollBar(const QStyleOptionComplex* opt, QPainter* p, const QWidget* w) const;
  // A track bar: the track image across its groove, the skin's slider over its handle, tick
  // marks, a focus frame.
  void DrawTrackBar(QPainter& p, const QStyleOptionSlider& slider, const QWidget* w,
                    const QImage& track) const;
};

}  // namespace skin
