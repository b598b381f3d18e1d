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
// A path typed or chosen in a dialog, for the file-system queries and the core's file access, and a path
// of the core's as the user reads it. On Windows the core's paths are its own text, code page 1250, which
// it gives the wide API itself: the machine's ANSI code page (QFile's 8-bit names) is 1250 only on Czech
// machines. Elsewhere a path is the file system's own bytes, which QFile converts both ways.
#ifdef _WIN32
inline std::string fileSystemPath(const QString& path) { return toCp(path); }
inline QString shownPath(const std::string& path) { return fromCp(path); }
#else
inline std::string fileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
inline QString shownPath(const std::string& path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}
#endif
// The first character of `text` that code page 1250 has no byte for, or "" when it has them all: the file
// could only store a "?" for it, and a path with it names no file that the core could reach on Windows.
inline QString characterOutsideCodePage1250(const QString& text) {
  for (const char32_t codePoint : text.toUcs4()) {
    const QString character = QString::fromUcs4(&codePoint, 1);
    if (fromCp(toCp(character)) != character) return character;
  }
  return {};
}
// The system's own words for an error (SystemError::Message): on Windows the core's text, elsewhere the
// C library's, in the locale's encoding.
inline QString systemText(const std::string& message) {
#ifdef _WIN32
  return fromCp(message);
#else
  return QString::fromLocal8Bit(message.data(), static_cast<qsizetype>(message.size()));
#endif
}

// A text of the text table, for the screen.
inline QString qtext(TextId id) { return fromCp(text(id)); }

// The application title, caption of the error boxes.
inline const QString ApplicationTitle = QStringLiteral("ORV konfigurace");

}  // namespace orv
