#include "app/command_line.h"

#include "config/config_path.h"
#include "widgets/qt_text.h"

namespace orv {

StartArguments startArguments(const QString& executableDir, const QStringList& arguments) {
  StartArguments start;
  start.ExecutableDir = fileSystemPath(executableDir);
  // The file that the start selects: the one in the folder, unless a switch names another; the last wins.
  QString selected = executableDir + QStringLiteral("orv.cfg");
  for (const QString& argument : arguments) {
    std::string bytes = fileSystemPath(argument);
    if (isConfigSwitch(bytes)) selected = argument.mid(2);
    start.Arguments.push_back(std::move(bytes));
  }
#ifdef _WIN32
  if (const QString lost = characterOutsideCodePage1250(selected); !lost.isEmpty())
    start.Refusal = QStringLiteral(
                        "Konfiguraci %1 nelze otevřít: cesta obsahuje znak „%2“, který kódová stránka 1250 nemá. "
                        "Soubor orv.cfg a cesty v něm jsou v kódové stránce 1250.")
                        .arg(selected, lost);
#endif
  return start;
}

}  // namespace orv
