#include "prompts/choosers.h"

#include <QApplication>
#include <QLineEdit>

#include "prompts/ui_prompts.h"

namespace orv {

QString lowerAsciiPath(const QString& path) {
  QString lowered = path;
  for (QChar& c : lowered)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
  return lowered;
}

QString chooseFolder(UiPrompts& prompts, QWidget* owner) {
  // The browser belongs to the dialog whose "Procházet" was pressed, which is the active window then.
  if (!owner) owner = QApplication::activeWindow();
  return lowerAsciiPath(prompts.browseForFolder(owner, QStringLiteral("Vyberte adresář:")));
}

void choosePageFile(UiPrompts& prompts, QWidget* owner, QLineEdit* field) {
  if (!owner) owner = field->window();
  const QString chosen = prompts.openPageFile(owner, field->text());
  if (!chosen.isEmpty()) field->setText(lowerAsciiPath(chosen));
}

}  // namespace orv
