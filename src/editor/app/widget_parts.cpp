/*
 * Converts a path to the file system's own bytes through QFile::encodeName.
 */
#include "app/widget_parts.h"

#include <QFile>

namespace orv {

std::string fileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace orv
