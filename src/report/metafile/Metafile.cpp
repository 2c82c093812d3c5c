/*
 * Converts metafile bytes to SVG and draws them through a callback handed to the picture objects.
 * The callback asks CachedSvg, which on a miss calls MetafileToSvg, and that picks the library by
 * the data's header. A failed conversion travels as an empty document, on which the callback
 * returns false.
 */
#include "report/metafile/Metafile.h"

#include <QCache>
#include <QCryptographicHash>
#include <QMutex>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <cstdlib>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include "report/PictureView.h"

namespace report {
namespace {

// The size is tested first, so the reads at offsets 0 and 40 stay inside the data.
bool IsEmf(const QByteArray& d) {
  // The header record (type 1) carries the signature " EMF" at offset 40.
  return d.size() >= 88 && qFromLittleEndian<quint32>(d.constData()) == 1 && d.mid(40, 4) == QByteArray(" EMF", 4);
}

QByteArray EmfToSvg(const QByteArray& data) {
  generatorOptions options{};
  char ns[] = "";
  options.nameSpace = ns;
  options.svgDelimiter = true;
  options.emfplus = true;
  char* out = nullptr;
  size_t length = 0;
  QByteArray copy = data;  // the library wants writable bytes
  const int ok = emf2svg(copy.data(), static_cast<size_t>(copy.size()), &out, &length, &options);
  QByteArray svg = ok && out ? QByteArray(out, static_cast<qsizetype>(length)) : QByteArray();
  // The result is already copied; after a failure out may be null, which free accepts.
  std::free(out);
  return svg;
}

QByteArray WmfToSvg(const QByteArray& data) {
  wmfAPI* api = nullptr;
  wmfAPI_Options options{};
  options.function = wmf_svg_function;
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
  if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
    if (api) wmf_api_destroy(api);
    return {};
  }
  QByteArray svg;
  QByteArray copy = data;
  wmfD_Rect box{};
  // The scan fills in box, which the display size, the device and the playing below depend on.
  if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(copy.data()), copy.size()) == wmf_E_None &&
      wmf_scan(api, 0, &box) == wmf_E_None) {
    unsigned int width = 0, height = 0;
    wmf_display_size(api, &width, &height, 96, 96);
    wmf_svg_t* device = WMF_SVG_GetData(api);
    device->out = wmf_stream_create(api, nullptr);  // in memory
    device->Description = const_cast<char*>("");
    device->bbox = box;
    device->width = width ? width : 100;
    device->height = height ? height : 100;
    // Keeps bitmaps inside the document, as only this one byte array is passed on.
    device->flags |= WMF_SVG_INLINE_IMAGES;
    const bool played = wmf_play(api, 0, &box) == wmf_E_None;
    char* text = nullptr;
    unsigned long length = 0;
    // Closing the stream is what yields the text, so it is done even when playing failed.
    wmf_stream_destroy(api, device->out, &text, &length);
    if (played && text) svg = QByteArray(text, static_cast<qsizetype>(length));
    // The text belongs to the API's memory and goes with it.
  }
  wmf_api_destroy(api);
  return svg;
}

// Converted pictures, by their bytes' digest: a page repaints its pictures often.
QByteArray CachedSvg(const QByteArray& data) {
  static QMutex mutex;
  static QCache<QByteArray, QByteArray> cache(64);
  const QByteArray key = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
  // Held during the conversion too, so a second thread wanting the same picture waits and then
  // finds it cached.
  QMutexLocker lock(&mutex);
  if (QByteArray* hit = cache.object(key)) return *hit;
  QByteArray svg = MetafileToSvg(data);
  // The cache owns its copy and may delete it on a later insert, hence the return by value. Empty
  // results are kept as well, sparing another attempt.
  cache.insert(key, new QByteArray(svg));
  return svg;
}

}  // namespace

QByteArray MetafileToSvg(const QByteArray& data) { return IsEmf(data) ? EmfToSvg(data) : WmfToSvg(data); }

void InstallMetafileRenderer() {
  SetMetafileRenderer([](const QByteArray& data, QSizeF* size, QPainter* painter, const QRectF& target) {
    const QByteArray svg = CachedSvg(data);
    if (svg.isEmpty()) return false;
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return false;
    // Size and painter may each be null, so a caller can ask for the size without drawing.
    if (size) *size = renderer.defaultSize();
    if (painter) renderer.render(painter, target);
    return true;
  });
}

}  // namespace report
