#pragma once

#include <QFile>
#include <QString>
#include <string>
#include <string_view>

#include "text/codepage1250.h"
#include "text/texts.h"

namespace orv {

// The core holds code page 1250 bytes; Qt shows Unicode. These are the only crossings.
inline QString fromCp(std::string_view bytes) {
  const std::string utf8 = cp1250ToUtf8(bytes);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string toCp(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return utf8ToCp1250(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}
// Paths are the exception: on the file system they are its own bytes, which QFile converts both ways.
// A path typed or chosen in a dialog, for the file-system queries and the core's file access.
inline std::string fileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
// A path of the core's as the user reads it.
inline QString shownPath(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

// A numbered text of the text table, for the screen.
inline QString qtext(int n) { return fromCp(text(n)); }

// The application title, caption of the error boxes.
inline const QString ApplicationTitle = QStringLiteral("ORV konfigurace");

}  // namespace orv
