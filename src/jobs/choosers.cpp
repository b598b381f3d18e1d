/*
 * Folder and page-file choosers built on UiPrompts. Each chosen path comes back with its ASCII
 * capitals lowered.
 */
#include "jobs/choosers.h"

#include <QLineEdit>

#include "app/ui_prompts.h"

namespace orv {

QString lowerAsciiPath(const QString& path) {
  QString lowered = path;
  // Only A–Z change: "C:\Data\Č" becomes "c:\data\Č".
  for (QChar& c : lowered)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
  return lowered;
}

QString ChooseFolder(UiPrompts& prompts, QWidget* owner) {
  return lowerAsciiPath(prompts.browseForFolder(owner, QStringLiteral("Vyberte adresář:")));
}

void ChoosePageFile(UiPrompts& prompts, QWidget* owner, QLineEdit* field) {
  const QString chosen = prompts.openPageFile(owner, field->text());
  // An empty answer leaves the field as it was.
  if (!chosen.isEmpty()) field->setText(lowerAsciiPath(chosen));
}

}  // namespace orv
