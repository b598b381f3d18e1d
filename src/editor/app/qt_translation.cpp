#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace orv {

bool installQtCzech(QCoreApplication* app, const QString& folder) {
  // The editor speaks Czech whatever the user's locale, so Qt's texts do too.
  auto* translator = new QTranslator(app);
  const QString from = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
  if (!translator->load(QStringLiteral("qtbase_cs"), from) || !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  return true;
}

}  // namespace orv
