#ifndef PLATFORM_ICON_H
#define PLATFORM_ICON_H

#include <QIcon>
#include <QString>

// Loads a Windows .ico held uncompressed in the Qt resources. Its images are read in place:
// PNG entries by Qt's built-in reader and 32-bit DIB entries directly, so Qt never probes its
// image-format plug-ins for the file. Returns a null icon when the resource is missing or
// holds no image this reader understands.
QIcon loadIcoResource(const QString &path);

#endif // PLATFORM_ICON_H
