#include "app/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "app/status_pages.h"
#include "config/config_file.h"
#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "jobs/import_page.h"
#include "jobs/job_list_page.h"
#include "jobs/mftp_page.h"
#include "jobs/timer_page.h"
#include "prompts/file_notices.h"
#include "prompts/ui_prompts.h"
#include "prompts/unread_notice.h"
#include "storage/config_path.h"
#include "storage/edit_lock.h"
#include "storage/status_files.h"
#include "sync/sync_page.h"
#include "sync/watched_folders.h"
#include "widgets/list_view.h"
#include "widgets/qt_text.h"
#include "widgets/widget_parts.h"

namespace orv {

namespace {
constexpr int InvalidValues = 15;
constexpr QSize DesignClientSize(550, 403);
}  // namespace

TOrvCfgMainForm::TOrvCfgMainForm(const std::string& executableDir, const std::vector<std::string>& arguments,
                                 std::unique_ptr<UiPrompts> prompts, QWidget* parent)
    : QWidget(parent), m_prompts(prompts ? std::move(prompts) : std::make_unique<UiPrompts>()) {
  setObjectName(QStringLiteral("OrvCfgMainForm"));
  setWindowTitle(QStringLiteral("Orvane - konfigurace"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  buildWindow();
  FormCreate(executableDir, arguments);
}

TOrvCfgMainForm::~TOrvCfgMainForm() {
  // An editable editor leaves the file unlocked, whatever happened in between; a view-only one never
  // touches the attribute.
  if (m_editable && !m_configPath.empty()) UnlockConfig(m_configPath);
}

void TOrvCfgMainForm::buildWindow() {
  useDesignFont(this);
  m_pages = std::make_unique<QTabWidget>(this);
  PageControl1 = m_pages.get();
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // All nine page captions stay in view; the window grows to hold them where the fonts need it.
  PageControl1->setUsesScrollButtons(false);

  SyncPage = new TSyncPage(PageControl1);
  m_folders = makeFolderListModel(&m_model.Folders, this);
  SyncPage->PageView->setModel(m_folders);
  m_timerJobs = makeTimerListModel(&m_model.TimerJobs, this);
  m_importJobs = makeImportListModel(&m_model.ImportJobs, this);
  m_mftpJobs = makeMftpListModel(&m_model.MftpJobs, this);
  TimerPage = new TTimerPage(m_timerJobs, m_prompts.get(), PageControl1);
  ImportPage = new TImportPage(m_importJobs, m_prompts.get(), PageControl1);
  MftpPage = new TMftpPage(m_mftpJobs, m_prompts.get(), PageControl1);
  for (JobListPage* page : {TimerPage, ImportPage, MftpPage})
    connect(page, &JobListPage::refreshButtons, this, &TOrvCfgMainForm::UpdateListButtons);

  PageControl1->addTab(SyncPage, QStringLiteral("Synchronizer"));
  PageControl1->addTab(TimerPage, QStringLiteral("Časovač"));
  PageControl1->addTab(ImportPage, QStringLiteral("Import"));
  PageControl1->addTab(MftpPage, QStringLiteral("MFTP"));
  const char* const statusNames[] = {"Status_Syn", "Status_Tim", "Status_Imp", "status_mft"};
  const char* const statusTitles[] = {"Status synchronizeru", "Status časovače", "Status importu", "Status MFTP"};
  for (std::size_t i = 0; i < StatusViews.size(); ++i) {
    StatusViews[i] = new TStatusView(QString::fromLatin1(statusNames[i]), PageControl1);
    nameField(StatusViews[i], QString::fromUtf8(statusTitles[i]));
    PageControl1->addTab(StatusViews[i], QString::fromUtf8(statusTitles[i]));
  }
  ErrorLogPage = new TErrorLogPage(m_prompts.get(), PageControl1);
  PageControl1->addTab(ErrorLogPage, QStringLiteral("Error.log"));

  Button2 = new QPushButton(QStringLiteral("Použít"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button1 = new QPushButton(QStringLiteral("Zavřít"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  // The window has no default button: Enter in a field must not save.
  for (QPushButton* b : {Button1, Button2}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(CloseIntent::Apply); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button2Click(CloseIntent::Close); });

  m_watchedFolders = new TWatchedFolders(SyncPage, m_folders, m_prompts.get(), this);
  connect(m_watchedFolders, &TWatchedFolders::refreshButtons, this, &TOrvCfgMainForm::UpdateListButtons);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button2);
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1, 1);
  layout->addLayout(buttons);

  // The window keeps one size; where the platform's fonts need more room than the design, it grows.
  setFixedSize(sizeHint().expandedTo(DesignClientSize));
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TOrvCfgMainForm::FormCreate(const std::string& executableDir, const std::vector<std::string>& arguments) {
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
  FitColumns(SyncPage->PageView);
  FitColumns(SyncPage->PagesList, PagesListColumnFloor);
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { fitHiddenLists(); });
}

void TOrvCfgMainForm::fitHiddenLists() {
  if (std::exchange(m_hiddenListsFitted, true)) return;
  FitColumns(MftpPage->list());
  FitColumns(ImportPage->list());
  FitColumns(TimerPage->list());
}

void TOrvCfgMainForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TOrvCfgMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Some platforms (the offscreen one among them) never activate a window; the steps still run once.
  QTimer::singleShot(0, this, [this] { FormActivate(); });
}

void TOrvCfgMainForm::FormActivate() {
  if (m_activation != Activation::NotYet) return;
  m_activation = Activation::ControlsFilled;
  const TSyncFields fields = LoadSyncControls(m_model.Main);
  SyncPage->LoadSyncControls(fields);
  ErrorLogPage->ErrorLogLimitSpin->setValue(QString::fromStdString(fields.ErrorLogLimitSpin).toInt());
  UpdateListButtons();
  SyncPage->setInputReady(true);
  PageControl1->setCurrentWidget(SyncPage);
  Button2->setEnabled(m_editable);
  SyncPage->CheckBox1Click();
  if (!m_editable) showViewOnly();
  // Nothing of the rest is in view at first: it waits until the window has been painted (paintEvent).
  if (m_painted || !isVisible()) finishActivation();
}

void TOrvCfgMainForm::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // An activation that came before the first paint is finished after it; queued, so that the painted
  // window goes to the screen first.
  if (!std::exchange(m_painted, true) && m_activation == Activation::ControlsFilled)
    QMetaObject::invokeMethod(this, [this] { finishActivation(); }, Qt::QueuedConnection);
}

void TOrvCfgMainForm::finishActivation() {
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

void TOrvCfgMainForm::showViewOnlyNotice() { m_prompts->warning(this, m_viewOnlyNotice); }

// "Ne" leaves the editor as a view-only load does: nothing can be saved, and the file and its attributes
// are not touched again, not even when the window is destroyed.
void TOrvCfgMainForm::askToEditUnreadData() {
  if (m_prompts->warnAndAsk(this, m_unreadQuestion)) return;
  m_editable = false;
  showViewOnly();
}

void TOrvCfgMainForm::showViewOnly() {
  Button2->setEnabled(false);
  SyncPage->GroupBox1->setEnabled(false);
  SyncPage->GroupBox2->setEnabled(false);
  SyncPage->GroupBox3->setEnabled(false);
}

void TOrvCfgMainForm::loadStatusViews() {
  for (std::size_t i = 0; i < StatusViews.size(); ++i) {
    QCoreApplication::processEvents();
    StatusViews[i]->loadFile(QString::fromLatin1(StatusFileNames[i]));
  }
  QCoreApplication::processEvents();
  ErrorLogPage->loadFile(QString::fromLatin1(ErrorLogName));
}

void TOrvCfgMainForm::UpdateListButtons() {
  for (JobListPage* page : {TimerPage, ImportPage, MftpPage}) page->updateButtons();
  const bool folderSelected = SyncPage->PageView->selectedRow() >= 0;
  SyncPage->ModifyPagesBtn->setEnabled(folderSelected);
  SyncPage->DelPagesBtn->setEnabled(folderSelected);
}

void TOrvCfgMainForm::PageViewClick() { m_watchedFolders->PageViewClick(); }

void TOrvCfgMainForm::DelPagesBtnClick() { m_watchedFolders->DelPagesBtnClick(); }

void TOrvCfgMainForm::Button2Click(CloseIntent intent) {
  m_closeIntent = intent;
  close();
}

void TOrvCfgMainForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    Button1->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TOrvCfgMainForm::closeEvent(QCloseEvent* event) {
  if (FormCloseQuery())
    event->accept();
  else
    event->ignore();
}

bool TOrvCfgMainForm::FormCloseQuery() {
  if (m_closeIntent != CloseIntent::Apply) return true;
  if (!CheckBeforeSave()) return false;
  return save();
}

// A save that fails keeps the window open with every edit in it, and says why, so that the user can remove
// the cause and press "Použít" again instead of closing in the belief that it was saved.
bool TOrvCfgMainForm::save() {
  TSyncFields fields = SyncPage->fieldTexts();
  fields.ErrorLogLimitSpin = std::to_string(ErrorLogPage->ErrorLogLimitSpin->value());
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

bool TOrvCfgMainForm::CheckBeforeSave() {
  // The network fields must be able to take the focus while they are checked.
  SyncPage->CheckBox1->setChecked(false);
  SyncPage->CheckBox1Click();
  QWidget* page = PageControl1->currentWidget();
  QWidget* focused = QApplication::focusWidget();
  setUpdatesEnabled(false);
  const bool valid = ValidateSyncFields();
  if (valid) {
    PageControl1->setCurrentWidget(page);
    if (focused) focused->setFocus();
  }
  setUpdatesEnabled(true);
  return valid;
}

bool TOrvCfgMainForm::ValidateSyncFields() {
  PageControl1->setCurrentWidget(SyncPage);
  for (int i = 0; i < SyncFieldCount; ++i) {
    const auto field = static_cast<SyncField>(i);
    QLineEdit* edit = SyncPage->fieldEdit(field);
    edit->setFocus();
    std::string text = toCp(edit->text());
    const bool passed = checkSyncField(field, text);
    // The leading zeros go into the field; setText is no typing, so the focus stays here.
    const QString shown = fromCp(text);
    if (shown != edit->text()) edit->setText(shown);
    if (!passed) {
      setUpdatesEnabled(true);
      m_prompts->error(this, qtext(InvalidValues));
      return false;
    }
  }
  return true;
}

}  // namespace orv
