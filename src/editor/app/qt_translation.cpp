#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

namespace orv {

bool installQtCzech(QCoreApplication* app, const QString& folder) {
  // The editor speaks Czech whatever the user's locale, so Qt's texts do too.
  auto* translator = new QTranslator(app);
  QStringList from{folder};
  if (folder.isEmpty()) from = {BuiltInTranslations, QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
  for (const QString& place : from) {
    if (translator->load(QStringLiteral("qtbase_cs"), place) && QCoreApplication::installTranslator(translator))
      return true;
  }
  delete translator;
  return false;
}

}  // namespace orv
