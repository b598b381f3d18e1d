#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "app/status_follower.h"
#include "app/status_pages.h"
#include "config/config_file.h"
#include "config/config_path.h"
#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "jobs/import_job_dialog.h"
#include "jobs/job_list_page.h"
#include "jobs/mftp_job_dialog.h"
#include "prompts/file_notices.h"
#include "prompts/ui_prompts.h"
#include "prompts/unread_notice.h"
#include "storage/edit_lock.h"
#include "storage/status_files.h"
#include "sync/sync_page.h"
#include "timer/timer_job_dialog.h"
#include "widgets/qt_text.h"
#include "widgets/widget_parts.h"

namespace orv {

namespace {
constexpr QSize DesignClientSize(550, 403);
}  // namespace

MainWindow::MainWindow(const std::string& executableDir, const std::vector<std::string>& arguments,
                       std::unique_ptr<UiPrompts> prompts, QWidget* parent)
    : QWidget(parent), m_prompts(prompts ? std::move(prompts) : std::make_unique<UiPrompts>()) {
  setObjectName(QStringLiteral("OrvCfgMainForm"));
  setWindowTitle(QStringLiteral("Orvane - konfigurace"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  buildWindow();
  load(executableDir, arguments);
}

MainWindow::~MainWindow() {
  // An editable editor leaves the file unlocked, whatever happened in between; a view-only one never
  // touches the attribute.
  if (m_editable && !m_configPath.empty()) UnlockConfig(m_configPath);
}

void MainWindow::buildWindow() {
  useDesignFont(this);
  m_pages = std::make_unique<QTabWidget>(this);
  m_pages->setObjectName(QStringLiteral("PageControl1"));
  // All nine page captions stay in view; the window grows to hold them where the fonts need it.
  m_pages->setUsesScrollButtons(false);

  UiPrompts& prompts = *m_prompts;
  m_folders = makeFolderListModel(&m_model.Folders, this);
  m_timerJobs = makeTimerListModel(&m_model.TimerJobs, this);
  m_importJobs = makeImportListModel(&m_model.ImportJobs, this);
  m_mftpJobs = makeMftpListModel(&m_model.MftpJobs, this);
  m_syncPage = new SyncPage(m_folders, prompts, m_pages.get());
  connect(m_syncPage, &SyncPage::refreshButtons, this, &MainWindow::updateListButtons);
  m_jobPages = {new JobDialogPage<TimerJobDialog>(
                    JobKind::Timer, m_timerJobs, prompts,
                    [&prompts](QWidget* owner) { return std::make_unique<TimerJobDialog>(prompts, owner); },
                    m_pages.get()),
                new JobDialogPage<ImportJobDialog>(
                    JobKind::Import, m_importJobs, prompts,
                    [&prompts](QWidget* owner) { return std::make_unique<ImportJobDialog>(prompts, owner); },
                    m_pages.get()),
                new JobDialogPage<MftpJobDialog>(
                    JobKind::Mftp, m_mftpJobs, prompts,
                    [](QWidget* owner) { return std::make_unique<MftpJobDialog>(owner); }, m_pages.get())};
  for (JobListPage* page : m_jobPages) connect(page, &JobListPage::refreshButtons, this, &MainWindow::updateListButtons);

  m_pages->addTab(m_syncPage, QStringLiteral("Synchronizer"));
  m_pages->addTab(m_jobPages[0], QStringLiteral("Časovač"));
  m_pages->addTab(m_jobPages[1], QStringLiteral("Import"));
  m_pages->addTab(m_jobPages[2], QStringLiteral("MFTP"));
  const char* const statusNames[] = {"Status_Syn", "Status_Tim", "Status_Imp", "status_mft"};
  const char* const statusTitles[] = {"Status synchronizeru", "Status časovače", "Status importu", "Status MFTP"};
  m_statusFiles = new StatusFollower(this);
  for (std::size_t i = 0; i < m_statusViews.size(); ++i) {
    m_statusViews[i] = new StatusView(QString::fromLatin1(statusNames[i]), m_pages.get());
    nameField(m_statusViews[i], QString::fromUtf8(statusTitles[i]));
    m_pages->addTab(m_statusFiles->followOnPage(StatusFileNames[i], statusFileText, m_statusViews[i]),
                    QString::fromUtf8(statusTitles[i]));
  }
  m_errorLogPage = new ErrorLogPage(m_prompts.get(), m_pages.get());
  m_errorLogPage->followWith(m_statusFiles);
  m_pages->addTab(m_errorLogPage, QStringLiteral("Error.log"));

  m_applyButton = named<QPushButton>("Button2", QStringLiteral("Použít"), this);
  m_closeButton = named<QPushButton>("Button1", QStringLiteral("Zavřít"), this);
  // The window has no default button: Enter in a field must not save.
  for (QPushButton* b : {m_closeButton, m_applyButton}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  connect(m_applyButton, &QPushButton::clicked, this, [this] { requestClose(CloseIntent::Apply); });
  connect(m_closeButton, &QPushButton::clicked, this, [this] { requestClose(CloseIntent::Close); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_applyButton);
  buttons->addWidget(m_closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pages.get(), 1);
  layout->addLayout(buttons);

  // The window keeps one size; where the platform's fonts need more room than the design, it grows.
  fixSizeAndCentre(this, DesignClientSize);
}

void MainWindow::load(const std::string& executableDir, const std::vector<std::string>& arguments) {
  m_configPath = InitConfigPath(executableDir, arguments);
  TCfgModel loaded;
  ReadFindings findings;
  // The question lists only the first lines that a save would remove: of a file of many lines that the
  // reader passes over, the rest are counted, not kept.
  findings.setIgnoredLinesKept(UnreadLinesShown);
  const LoadResult load = LoadConfig(m_configPath, loaded, &findings);
  // Only a file read whole (or none at all) may be saved: anything else would write over what the editor
  // did not read.
  m_editable = load.editable();
  m_viewOnlyNotice = viewOnlyNotice(m_configPath, load);
  // A file read whole may still hold what the reader dropped, replaced or passed over; a save would remove
  // it, so the user decides first.
  if (m_editable) {
    findings.sortByLine();
    m_unreadQuestion = unreadDataQuestion(m_configPath, findings.lostOnSave(), findings.ignoredLinesNotKept());
  }
  m_loaded = load.Fingerprint;
  m_mftpJobs->resetItems(std::move(loaded.MftpJobs));
  m_importJobs->resetItems(std::move(loaded.ImportJobs));
  m_timerJobs->resetItems(std::move(loaded.TimerJobs));
  m_folders->resetItems(std::move(loaded.Folders));
  m_model.Main = loaded.Main;
  // The first page's lists are fitted now; those of the pages behind it once the window is up.
  m_syncPage->fitFolderColumns();
  connect(m_pages.get(), &QTabWidget::currentChanged, this, [this] { fitHiddenLists(); });
}

void MainWindow::fitHiddenLists() {
  if (std::exchange(m_hiddenListsFitted, true)) return;
  // MFTP, import, timer: the order in which the lists are fitted at start-up.
  for (auto page = m_jobPages.rbegin(); page != m_jobPages.rend(); ++page) (*page)->fitColumns();
}

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) activate();
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Some platforms (the offscreen one among them) never activate a window; the steps still run once.
  QTimer::singleShot(0, this, [this] { activate(); });
}

void MainWindow::activate() {
  if (m_activation != Activation::NotYet) return;
  m_activation = Activation::ControlsFilled;
  const TSyncFields fields = LoadSyncControls(m_model.Main);
  m_syncPage->loadFields(fields);
  m_errorLogPage->setErrorLogLimit(QString::fromStdString(fields.ErrorLogLimitSpin).toInt());
  updateListButtons();
  m_syncPage->setInputReady(true);
  m_pages->setCurrentWidget(m_syncPage);
  m_applyButton->setEnabled(m_editable);
  m_syncPage->applyNetworkProtection();
  if (!m_editable) showViewOnly();
  // Nothing of the rest is in view at first: it waits until the window has been painted (paintEvent).
  if (m_painted || !isVisible()) finishActivation();
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // An activation that came before the first paint is finished after it; queued, so that the painted
  // window goes to the screen first.
  if (!std::exchange(m_painted, true) && m_activation == Activation::ControlsFilled)
    QMetaObject::invokeMethod(this, [this] { finishActivation(); }, Qt::QueuedConnection);
}

void MainWindow::finishActivation() {
  if (m_activation == Activation::Finished) return;
  // The notice comes over the painted window, from the event loop, as a posted message would; the status
  // views let the event loop run before each file, so it is answered before they are read.
  if (!m_editable)
    QMetaObject::invokeMethod(this, [this] { showViewOnlyNotice(); }, Qt::QueuedConnection);
  else if (!m_unreadQuestion.isEmpty())
    QMetaObject::invokeMethod(this, [this] { askToEditUnreadData(); }, Qt::QueuedConnection);
  fitHiddenLists();
  loadStatusViews();
  m_activation = Activation::Finished;
}

void MainWindow::showViewOnlyNotice() { m_prompts->warning(this, m_viewOnlyNotice); }

// "Ne" leaves the editor as a view-only load does: nothing can be saved, and the file and its attributes
// are not touched again, not even when the window is destroyed.
void MainWindow::askToEditUnreadData() {
  if (m_prompts->warnAndAsk(this, m_unreadQuestion)) return;
  m_editable = false;
  showViewOnly();
}

void MainWindow::showViewOnly() {
  m_applyButton->setEnabled(false);
  m_syncPage->setViewOnly();
}

void MainWindow::loadStatusViews() { m_statusFiles->start(); }

void MainWindow::updateListButtons() {
  for (JobListPage* page : m_jobPages) page->updateButtons();
  m_syncPage->updateFolderButtons();
}

void MainWindow::requestClose(CloseIntent intent) {
  m_closeIntent = intent;
  close();
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    m_closeButton->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (mayClose())
    event->accept();
  else
    event->ignore();
}

bool MainWindow::mayClose() {
  if (m_closeIntent != CloseIntent::Apply) return true;
  if (!checkBeforeSave()) return false;
  return save();
}

// A save that fails keeps the window open with every edit in it, and says why, so that the user can remove
// the cause and press "Použít" again instead of closing in the belief that it was saved.
bool MainWindow::save() {
  TSyncFields fields = m_syncPage->fields();
  fields.ErrorLogLimitSpin = std::to_string(m_errorLogPage->errorLogLimit());
  SaveOptions options;
  options.Loaded = m_loaded;
  SaveResult result = SaveConfig(m_configPath, m_model, fields, options);
  if (result.Failure == SaveFailure::ChangedSinceLoading) {
    // Another editor or program saved since this one loaded: the last save would silently win.
    if (!m_prompts->ask(this, changedSinceLoadingQuestion(m_configPath))) return false;
    options.Overwrite = true;
    result = SaveConfig(m_configPath, m_model, fields, options);
  }
  if (!result.ok()) {
    m_prompts->warning(this, saveFailureMessage(m_configPath, result));
    return false;
  }
  m_loaded = result.Saved;
  return true;
}

bool MainWindow::checkBeforeSave() {
  // The network fields must be able to take the focus while they are checked.
  m_syncPage->unprotectNetworkSettings();
  QWidget* page = m_pages->currentWidget();
  QWidget* focused = QApplication::focusWidget();
  setUpdatesEnabled(false);
  const bool valid = validateSyncFields();
  if (valid) {
    m_pages->setCurrentWidget(page);
    if (focused) focused->setFocus();
  }
  setUpdatesEnabled(true);
  return valid;
}

bool MainWindow::validateSyncFields() {
  m_pages->setCurrentWidget(m_syncPage);
  if (m_syncPage->checkFields()) return true;
  setUpdatesEnabled(true);
  m_prompts->error(this, qtext(TextId::InvalidValues));
  return false;
}

}  // namespace orv
