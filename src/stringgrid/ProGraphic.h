#pragma once
// The base of the grid's copyable setting and picture objects, and the picture base that cell
// pictures, mini-HTML pictures and the office hint's picture share: bytes kept as loaded, drawn
// into a rectangle.
#include <QByteArray>
#include <QRect>
#include <QString>
#include <functional>

class QIODevice;
class QPainter;

namespace stringgrid {

// An object that copies itself from another of a kind it knows; any other source is ignored.
class TPersistent {
 public:
  virtual ~TPersistent() = default;
  virtual void Assign(const TPersistent* source) { (void)source; }
};

class TGraphic : public TPersistent {
 public:
  virtual void Draw(QPainter& canvas, const QRect& rect) const = 0;
  virtual bool Empty() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // A picture's size follows its data: setting it does nothing.
  virtual void SetWidth(int) {}
  virtual void SetHeight(int) {}
  // Errors on the way leave the picture empty and are not passed on.
  virtual void LoadFromFile(const QString& fileName) = 0;
  // A null stream does nothing.
  virtual void LoadFromStream(QIODevice* stream) = 0;
  virtual void SaveToStream(QIODevice* stream) const = 0;
  // The streamed form of the picture: its bytes as loaded.
  virtual void ReadData(const QByteArray& bytes) = 0;
  virtual QByteArray WriteData() const = 0;
  std::function<void(TGraphic*)> OnChange;

 protected:
  void Changed() {
    if (OnChange) OnChange(this);
  }
};

}  // namespace stringgrid
