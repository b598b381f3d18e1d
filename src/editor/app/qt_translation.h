#pragma once

#include <QString>

class QCoreApplication;

namespace orv {

// Qt's own texts in Czech, like the editor's: the buttons of the message boxes ("Ano", "Ne", "Zrušit",
// "OK"), the file and folder choosers, the fields' context menus. They come from Qt's translation
// qtbase_cs.qm (Debian: qt6-translations-l10n) in `folder`; by default from the copy built into the
// program (the Windows build has one) or else from Qt's translations folder. Where it is found nowhere the
// editor still runs, with Qt's texts in English; the result says whether it was found.
bool installQtCzech(QCoreApplication* app, const QString& folder = {});

// Where a build keeps the translation inside the program.
inline const QString BuiltInTranslations = QStringLiteral(":/i18n");

}  // namespace orv
