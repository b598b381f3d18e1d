// Renders the editor as an operator sees it, for the README: the nine pages of the main window on a copy
// of the sample configuration, each dialog loaded the way its page loads it, the locked notice with the
// view-only window, a confirmation box, and the question before editing a file edited by hand. Run it
// under a real X server (Xvfb), so the platform's default fonts and style are the ones in the pictures;
// scripts/screenshots.sh does that.
//
//   orvcfg-screenshots OUTPUT_FOLDER [SAMPLE_CFG]
//
// The sample is copied into a temporary working folder together with status files and an error log, as
// the service would leave them there; the editor reads them from its current directory. Nothing is saved.

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/qt_translation.h"
#include "jobs/import_job_dialog.h"
#include "jobs/mftp_job_dialog.h"
#include "prompts/ui_prompts.h"
#include "sync/watched_folder_dialog.h"
#include "timer/schedule_field_dialog.h"
#include "timer/timer_job_dialog.h"
#include "widgets/qt_text.h"
#include "widgets/spin_edit.h"

#ifndef ORVCFG_SAMPLE_CONFIG
#define ORVCFG_SAMPLE_CONFIG "examples/orv.cfg"
#endif

namespace {

using namespace orv;

// File names of the pages, in the order of the window's tabs.
const char* const PageShots[] = {"page-synchronizer",         "page-casovac",         "page-import",
                                 "page-mftp",                 "page-status-synchronizeru", "page-status-casovace",
                                 "page-status-importu",       "page-status-mftp",     "page-error-log"};

// What the service might have left in the working folder: a few lines per part, in Czech, code page
// 1250 with CR LF line ends as everything the service writes.
const char* const StatusSyn[] = {
    "Synchronizer spuštěn 16.12.2025 06:00:01",
    "Síť Kavren 0000A1B2, karta 00C0DF1A2B3C, soket 8060",
    "",
    "16.12.2025 08:15:02  Zprávy            /srv/orvane/zpravy   112 stránek, změněno 3",
    "16.12.2025 08:15:02  Počasí a doprava  /srv/orvane/pocasi    21 stránek, změněno 0",
    "16.12.2025 08:15:03  Sport             /srv/orvane/sport     64 stránek, změněno 7",
    "",
    "Příští rekonfigurace: 17.12.2025 01:30",
};
const char* const StatusTim[] = {
    "Časovač spuštěn 16.12.2025 06:00:01, 3 úlohy",
    "",
    "16.12.2025 02:00:00  Noční archiv                   zkopírováno 131 souborů",
    "16.12.2025 06:30:00  Přesun ranních zpráv           přesunuto 8 souborů",
    "16.12.2025 08:15:00  Úklid dočasných souborů        vymazáno 12 souborů",
    "",
    "Příští spuštění: Úklid dočasných souborů 16.12.2025 08:30:00",
};
const char* const StatusImp[] = {
    "Import spuštěn 16.12.2025 06:00:01, 2 úlohy",
    "",
    "16.12.2025 08:14:40  Sport              /srv/import/sport -> /srv/orvane/sport     převzato 4 souborů",
    "16.12.2025 08:14:40  Kulturní přehled   /srv/import/kultura nedostupný, zkusím znovu za 15 minut",
};
const char* const StatusMft[] = {
    "MFTP spuštěno 16.12.2025 06:00:01, 2 stránky",
    "",
    "16.12.2025 08:15:00  Titulky            stránka 888  odesláno, další za 60 s",
    "16.12.2025 08:12:00  Burzovní zprávy    stránka 540  odesláno, další za 300 s",
};
const char* const ErrorLog[] = {
    "15.12.2025 23:10:44  MFTP: stránka 540 nebyla odeslána, síť Kavren neodpovídá",
    "16.12.2025 07:42:10  Import Kulturní přehled: adresář /srv/import/kultura není dostupný",
    "16.12.2025 07:57:10  Import Kulturní přehled: adresář /srv/import/kultura není dostupný",
    "16.12.2025 08:14:40  Import Kulturní přehled: adresář /srv/import/kultura není dostupný",
};

// Written at `written` (local time), so that the pages' time lines say the same in every picture.
template <std::size_t N>
bool writeLines(const QString& path, const char* const (&lines)[N], QTime written) {
  std::string bytes;
  for (const char* line : lines) bytes += toCp(QString::fromUtf8(line)) + "\r\n";
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
         file.flush() && file.setFileTime(QDateTime(QDate(2025, 12, 16), written), QFileDevice::FileModificationTime);
}

// The sample as a colleague might have edited it by hand: a key of a newer version of the service, a letter
// O for a zero, and TARGET= misspelt, so that an import job has no target.
bool writeHandEdited(const QString& sample, const QString& path) {
  QFile in(sample);
  if (!in.open(QIODevice::ReadOnly)) return false;
  QByteArray bytes = in.readAll();
  const qsizetype folder = bytes.indexOf("PAGES=300 MASK=\r\n");
  const qsizetype timer = bytes.indexOf("TIMER=30000");
  const qsizetype target = bytes.lastIndexOf("TARGET=");
  if (folder < 0 || timer < 0 || target < 0) return false;
  bytes.replace(target, 7, "TRAGET=");
  bytes.replace(timer, 11, "TIMER=3O000");
  bytes.insert(folder + 17, "OWNER=jan\r\n");
  QFile out(path);
  return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

// Lets the event loop lay out, paint and run posted steps.
void settle(int ms = 150) { QTest::qWait(ms); }

// Shows a window and waits until the display has mapped it (grab() works without, but the pictures
// should show the window as it is on the screen, after its first layout and activation).
void showExposed(QWidget* window) {
  window->show();
  if (!QTest::qWaitForWindowExposed(window))
    std::fprintf(stderr, "orvcfg-screenshots: %s was not exposed\n", qPrintable(window->objectName()));
}

class Shots {
public:
  explicit Shots(QString folder) : m_folder(std::move(folder)) {}

  void save(QWidget* widget, const char* name) {
    const QString path = m_folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    const QPixmap picture = widget->grab();
    if (picture.isNull() || !picture.save(path, "PNG")) {
      std::fprintf(stderr, "orvcfg-screenshots: cannot write %s\n", qPrintable(path));
      ++m_failures;
      return;
    }
    std::printf("%s  %dx%d\n", qPrintable(path), picture.width(), picture.height());
  }

  // A dialog shown without a modal loop of its own, grabbed, and closed again.
  void saveDialog(QDialog* dialog, const char* name, const std::function<void()>& whileShown = {}) {
    showExposed(dialog);
    settle();
    if (whileShown) {
      whileShown();
      settle();
    }
    save(dialog, name);
    dialog->reject();
    settle(50);
  }

  void fail(const char* what) {
    std::fprintf(stderr, "orvcfg-screenshots: %s\n", what);
    ++m_failures;
  }
  int failures() const { return m_failures; }

private:
  QString m_folder;
  int m_failures = 0;
};

// Waits for the next message box, saves it once it is laid out and answers it with `answer`. The box runs
// its own modal loop, in which this poller keeps running.
class BoxGrabber : public QObject {
public:
  BoxGrabber(Shots& shots, const char* name, QMessageBox::StandardButton answer)
      : m_shots(shots), m_name(name), m_answer(answer) {
    connect(&m_timer, &QTimer::timeout, this, &BoxGrabber::poll);
    m_timer.start(20);
  }

  bool done() const { return m_done; }

  bool waitDone(int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!m_done && clock.elapsed() < timeoutMs) QTest::qWait(20);
    return m_done;
  }

private:
  void poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || m_seen) return;
    m_seen = true;
    // One more round of the box's loop, so that it is laid out and painted at its final size.
    QTimer::singleShot(150, box, [this, box] {
      m_shots.save(box, m_name);
      if (QAbstractButton* button = box->button(m_answer)) button->click();
      m_timer.stop();
      m_done = true;
    });
  }

  Shots& m_shots;
  const char* m_name;
  QMessageBox::StandardButton m_answer;
  QTimer m_timer;
  bool m_seen = false;
  bool m_done = false;
};

// A left click on a row of a list, as the operator makes it.
void clickRow(QAbstractItemView* list, int row) {
  const QModelIndex index = list->model()->index(row, 0);
  list->scrollTo(index);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
}

std::vector<std::string> configSwitch(const QString& path) {
  return {"/c" + QFile::encodeName(path).toStdString()};
}

template <typename T>
T* child(QObject& parent, const char* name) {
  return parent.findChild<T*>(QString::fromLatin1(name));
}

void shootMainWindow(Shots& shots, MainWindow& form, UiPrompts& prompts) {
  // The pages, each with what the operator clicks first: a folder on the synchronizer page shows its
  // page entries; a row of a job list enables the buttons that work on it.
  auto* pages = child<QTabWidget>(form, "PageControl1");
  const char* const firstLists[] = {"PageView", "TimerItemsView", "ImportItemsView", "MFTPItemsView"};
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    settle(80);
    if (page < static_cast<int>(std::size(firstLists))) clickRow(child<QAbstractItemView>(form, firstLists[page]), 0);
    settle();
    shots.save(&form, PageShots[page]);
  }

  // The watched-folder dialog on the first folder, as "Upravit" of the folder list loads it, with its
  // first entry chosen so that the entry editor shows.
  {
    WatchedFolderDialog dialog(prompts, &form);
    dialog.load(form.model().Folders.at(0));
    shots.saveDialog(&dialog, "dialog-watched-folder",
                     [&dialog] { clickRow(child<QAbstractItemView>(dialog, "PagesList"), 0); });
  }

  // The timer job dialog on the job that runs at several hours, with the hour field current, and its
  // schedule field dialog opened on that field in "Více termínů" with one more interval put in.
  {
    const std::vector<TTimerCfgItem>& jobs = form.model().TimerJobs;
    if (jobs.empty()) {
      shots.fail("the sample has no timer job");
    } else {
      TimerJobDialog dialog(prompts, &form);
      dialog.load(jobs[std::min<std::size_t>(2, jobs.size() - 1)]);
      showExposed(&dialog);
      settle();
      child<QLineEdit>(dialog, "Hour")->setFocus(Qt::TabFocusReason);
      settle();
      shots.save(&dialog, "dialog-timer-job");

      auto* editor = dialog.findChild<ScheduleFieldDialog*>();
      editor->load({ScheduleField::Hours, splitSchedule(dialog.item().Schedule)[1]});
      child<QRadioButton>(*editor, "ManyValuesBtn")->setChecked(true);
      child<QRadioButton>(*editor, "IntervalBtn")->setChecked(true);
      child<SpinEdit>(*editor, "StartValue")->setValue(20);
      child<SpinEdit>(*editor, "EndValue")->setValue(22);
      child<QPushButton>(*editor, "PutInBtn")->click();
      shots.saveDialog(editor, "dialog-schedule-field");
      dialog.reject();
      settle(50);
    }
  }

  // The import and MFTP dialogs on their lists' first jobs, loaded as their pages load them.
  if (!form.model().ImportJobs.empty()) {
    ImportJobDialog dialog(prompts, &form);
    dialog.load(form.model().ImportJobs.front());
    shots.saveDialog(&dialog, "dialog-import-job");
  } else {
    shots.fail("the sample has no import job");
  }
  if (!form.model().MftpJobs.empty()) {
    MftpJobDialog dialog(&form);
    dialog.load(form.model().MftpJobs.front());
    shots.saveDialog(&dialog, "dialog-mftp-job");
  } else {
    shots.fail("the sample has no MFTP job");
  }

  // A confirmation: "Vymazat" on the error-log page, answered "No", so the log stays.
  pages->setCurrentIndex(pages->count() - 1);
  settle(80);
  BoxGrabber confirmation(shots, "box-confirm", QMessageBox::No);
  child<QPushButton>(form, "DelErrorLogBtn")->click();
  if (!confirmation.waitDone()) shots.fail("the confirmation box did not come up");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(ApplicationTitle);
  installQtCzech(&app);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.isEmpty() || args.size() > 2 || args.first().startsWith(QLatin1Char('-'))) {
    std::fprintf(stderr, "usage: orvcfg-screenshots OUTPUT_FOLDER [SAMPLE_CFG]\n");
    return 2;
  }
  const QString outFolder = QDir(args.at(0)).absolutePath();
  const QString sample = QFileInfo(args.size() > 1 ? args.at(1) : QStringLiteral(ORVCFG_SAMPLE_CONFIG)).absoluteFilePath();
  if (!QDir().mkpath(outFolder)) {
    std::fprintf(stderr, "orvcfg-screenshots: cannot create %s\n", qPrintable(outFolder));
    return 2;
  }

  QTemporaryDir work;
  const QString config = work.filePath(QStringLiteral("orv.cfg"));
  const QString locked = work.filePath(QStringLiteral("locked.cfg"));
  const QString handEdited = work.filePath(QStringLiteral("hand-edited.cfg"));
  if (!work.isValid() || !QFile::copy(sample, config) || !QFile::copy(sample, locked) ||
      !writeHandEdited(sample, handEdited)) {
    std::fprintf(stderr, "orvcfg-screenshots: cannot copy %s into a working folder\n", qPrintable(sample));
    return 2;
  }
  const QFile::Permissions writable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
  QFile::setPermissions(config, writable);
  // The edit lock of another editor: the owner's write bit clear.
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
  const bool written = writeLines(work.filePath(QStringLiteral("status.syn")), StatusSyn, QTime(8, 15, 3)) &&
                       writeLines(work.filePath(QStringLiteral("status.tim")), StatusTim, QTime(8, 15, 0)) &&
                       writeLines(work.filePath(QStringLiteral("status.imp")), StatusImp, QTime(8, 14, 40)) &&
                       writeLines(work.filePath(QStringLiteral("status.mft")), StatusMft, QTime(8, 15, 0)) &&
                       writeLines(work.filePath(QStringLiteral("error.log")), ErrorLog, QTime(8, 14, 40));
  if (!written) {
    std::fprintf(stderr, "orvcfg-screenshots: cannot write the status files\n");
    return 2;
  }
  // The editor reads the status files from its current directory, as the service's own folder is.
  const QString previousDir = QDir::currentPath();
  QDir::setCurrent(work.path());

  const std::string executableDir = QFile::encodeName(QCoreApplication::applicationDirPath() + '/').toStdString();
  Shots shots(outFolder);
  UiPrompts prompts;
  {
    MainWindow form(executableDir, configSwitch(QStringLiteral("./orv.cfg")));
    showExposed(&form);
    form.activate();
    settle(300);
    if (!form.editable()) shots.fail("the copy of the sample opened view-only");
    shootMainWindow(shots, form, prompts);
  }

  // A second editor on a file that is locked: the notice, then the view-only window behind it.
  {
    BoxGrabber notice(shots, "box-locked-notice", QMessageBox::Ok);
    MainWindow form(executableDir, configSwitch(QStringLiteral("./locked.cfg")));
    showExposed(&form);
    if (!notice.waitDone()) shots.fail("the locked notice did not come up");
    settle(300);
    shots.save(&form, "window-view-only");
  }

  // An editor on a file edited by hand: what a save would remove, asked before anything can be saved.
  {
    BoxGrabber question(shots, "box-unread-data", QMessageBox::No);
    MainWindow form(executableDir, configSwitch(QStringLiteral("./hand-edited.cfg")));
    showExposed(&form);
    if (!question.waitDone()) shots.fail("the question before editing a file edited by hand did not come up");
  }

  QDir::setCurrent(previousDir);
  QFile::setPermissions(locked, writable);
  return shots.failures() == 0 ? 0 : 1;
}
