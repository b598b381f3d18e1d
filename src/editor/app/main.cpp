#include <QApplication>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

#include "app/command_line.h"
#include "app/group_box_style.h"
#include "app/main_window.h"
#include "app/qt_translation.h"
#include "prompts/ui_prompts.h"
#include "storage/file_lock.h"
#include "widgets/qt_text.h"

namespace {

// The command line as given, before Qt takes the options it knows. On Windows it is read from the wide
// command line, since the narrow one holds only what the machine's ANSI code page can; elsewhere it is
// the file system's own bytes, passed on unchanged.
orv::StartArguments commandLine(const std::vector<std::string>& narrow) {
  const QString executableDir = QCoreApplication::applicationDirPath() + '/';
#ifdef _WIN32
  (void)narrow;
  QStringList arguments;
  int count = 0;
  if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) arguments << QString::fromWCharArray(wide[i]);
    ::LocalFree(wide);
  }
  return orv::startArguments(executableDir, arguments);
#else
  return {orv::fileSystemPath(executableDir), narrow, {}};
#endif
}

}  // namespace

int main(int argc, char** argv) {
  // Ending the editor by a signal (Ctrl-C in its terminal, a logout, kill) never leaves orv.cfg read-only
  // while it loads, nor a save in place half done.
  orv::releaseLocksOnSignals();
  const std::vector<std::string> narrow(argv + 1, argv + argc);
  QApplication app(argc, argv);
  QApplication::setStyle(new orv::GroupBoxFrameStyle);  // the application takes it
  QApplication::setApplicationName(orv::ApplicationTitle);
  orv::installQtCzech(&app);  // without it, Qt's buttons stay English
  const orv::StartArguments start = commandLine(narrow);
  if (!start.Refusal.isEmpty()) {
    orv::UiPrompts().error(nullptr, start.Refusal);
    return 2;
  }
  orv::MainWindow window(start.ExecutableDir, start.Arguments);
  window.show();
  return QApplication::exec();
}
