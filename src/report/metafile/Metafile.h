#pragma once
// Metafile pictures: enhanced metafiles (EMF) and Windows metafiles (WMF) converted to SVG by
// their libraries and drawn with Qt's SVG renderer.
#include <QByteArray>

namespace report {

// The metafile as an SVG document; empty when the data is no metafile the libraries read.
QByteArray MetafileToSvg(const QByteArray& data);
// Makes picture objects draw their metafiles.
void InstallMetafileRenderer();

}  // namespace report
