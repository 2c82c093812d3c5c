#include "report/OpaqueView.h"

#include <QBuffer>

#include "report/Stream.h"

namespace report {

TrpOpaqueView::TrpOpaqueView(int type, QString className, QByteArray record)
    : className_(std::move(className)), record_(std::move(record)) {
  ObjectType = type;
  QBuffer buffer(&record_);
  buffer.open(QIODevice::ReadOnly);
  try {
    TrpView::LoadFromStream(buffer);
  } catch (const StreamError&) {
    // The head is only for display; the bytes are what counts.
  }
}

void TrpOpaqueView::LoadFromStream(QIODevice& s) { record_ = s.readAll(); }

void TrpOpaqueView::SaveToStream(QIODevice& s) { StreamWriteBytes(s, record_); }

}  // namespace report
