#include <QApplication>
#include <string>
#include <vector>

#include "app/group_box_style.h"
#include "app/main_form.h"
#include "app/qt_text.h"
#include "app/qt_translation.h"
#include "config/file_lock.h"

int main(int argc, char** argv) {
  // Ending the editor by a signal (Ctrl-C in its terminal, a logout, kill) never leaves orv.cfg read-only
  // while it loads, nor a save in place half done.
  orv::releaseLocksOnSignals();
  // The command line as given, before Qt takes the options it knows.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  QApplication app(argc, argv);
  QApplication::setStyle(new orv::GroupBoxFrameStyle);  // the application takes it
  QApplication::setApplicationName(orv::ApplicationTitle);
  orv::installQtCzech(&app);  // without it, Qt's buttons stay English
  const std::string executableDir = orv::fileSystemPath(QCoreApplication::applicationDirPath() + '/');
  orv::TOrvCfgMainForm window(executableDir, arguments);
  window.show();
  return QApplication::exec();
}
