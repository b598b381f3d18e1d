/*
 * Builds a page that lists the jobs of one kind, with "Kopie", "Přidat", "Upravit" and "Odebrat"
 * under it. The kind chooses the widgets' object names and caption, and how the buttons' refresh
 * is triggered. Adding and changing go through runDialog, which gets the dialog from openDialog
 * and writes it back with storeDialog. Each button action ends by emitting refreshButtons, except
 * copyJob, which emits it only on the MFTP page.
 */
#include "jobs/job_list_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "prompts/ui_prompts.h"
#include "widgets/list_view.h"
#include "widgets/qt_text.h"
#include "widgets/widget_parts.h"

namespace orv {

namespace {

// Passed to copyItem for the copy of a job.
const std::string CopyPrefix = "Kopie - ";

// The object names the page's widgets get for one kind of job.
struct PageNames {
  const char* Caption;
  const char* List;
  const char* Copy;
  const char* Add;
  const char* Modify;
  const char* Remove;
};

PageNames namesOf(JobKind kind) {
  switch (kind) {
    case JobKind::Timer:
      // The captions carry a space on each side; the field name taken from the title is trimmed,
      // so " Import " gives "Import".
      return {" Časovač ", "TimerItemsView", "CopyTimerBtn", "AddTimerBtn", "ModifyTimerBtn", "DelTimerBtn"};
    case JobKind::Import:
      return {" Import ", "ImportItemsView", "CopyImportBtn", "Button4", "ModifyImportBtn", "DelImportBtn"};
    case JobKind::Mftp:
      return {" MFTP ", "MFTPItemsView", "MFTPCopyBtn", "MFTPAddBtn", "MFTPModifyBtn", "MFTPDelBtn"};
  }
  return {};
}

}  // namespace

JobListPage::JobListPage(JobKind kind, ItemListModel* jobs, UiPrompts& prompts, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_jobs(jobs), m_prompts(prompts) {
  const PageNames names = namesOf(kind);
  auto* group = new QGroupBox(QString::fromUtf8(names.Caption), this);
  m_list = named<ReportListView>(names.List, true, group);
  nameField(m_list, group->title().trimmed());
  m_list->setModel(jobs);
  m_copyButton = named<QPushButton>(names.Copy, QStringLiteral("Kopie"), group);
  auto* addButton = named<QPushButton>(names.Add, QStringLiteral("Přidat"), group);
  m_modifyButton = named<QPushButton>(names.Modify, QStringLiteral("Upravit"), group);
  m_removeButton = named<QPushButton>(names.Remove, QStringLiteral("Odebrat"), group);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {m_copyButton, addButton, m_modifyButton, m_removeButton}) buttons->addWidget(b);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(m_list, 1);
  groupLayout->addLayout(buttons);
  auto* page = new QVBoxLayout(this);
  page->addWidget(group);
  chainTabOrder({m_list, m_copyButton, addButton, m_modifyButton, m_removeButton});

  connect(m_copyButton, &QPushButton::clicked, this, &JobListPage::copyJob);
  connect(addButton, &QPushButton::clicked, this, &JobListPage::addJob);
  connect(m_modifyButton, &QPushButton::clicked, this, &JobListPage::changeJob);
  connect(m_removeButton, &QPushButton::clicked, this, &JobListPage::removeJob);
  connect(m_list, &QAbstractItemView::doubleClicked, this, &JobListPage::changeJob);
  // A name the list refuses is shown to the user as a warning over the window.
  connect(m_list, &ReportListView::nameRefused, this, [this](const QString& why) { m_prompts.warning(window(), why); });

  // The timer page refreshes its buttons only when the list is clicked. The other pages refresh on
  // any change of selection and on every change, insertion or removal of rows, which also covers
  // copies and removals.
  if (kind == JobKind::Timer) {
    connect(m_list, &ReportListView::mouseClicked, this, &JobListPage::refreshButtons);
  } else {
    auto refresh = [this] { emit refreshButtons(); };
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, refresh);
    connect(jobs, &QAbstractItemModel::dataChanged, this, refresh);
    connect(jobs, &QAbstractItemModel::rowsInserted, this, refresh);
    connect(jobs, &QAbstractItemModel::rowsRemoved, this, refresh);
  }
}

void JobListPage::updateButtons() {
  // Only "Přidat" does not need a selected row; the other three are enabled only while a row is
  // selected.
  const bool selected = m_list->selectedRow() >= 0;
  m_copyButton->setEnabled(selected);
  m_modifyButton->setEnabled(selected);
  m_removeButton->setEnabled(selected);
}

void JobListPage::fitColumns() { orv::fitColumns(m_list); }

// A row of -1 tells runDialog to open the dialog empty and append a job if it is accepted.
void JobListPage::addJob() { runDialog(-1); }

void JobListPage::changeJob() {
  const int row = m_list->selectedRow();
  if (row >= 0)
    runDialog(row);
  else if (m_kind != JobKind::Timer)  // the timer page does nothing at all without a selected row
    emit refreshButtons();
}

// For row -1 the new item is appended and selected only once the dialog is accepted, so a
// cancelled dialog adds nothing. In both cases the dialog is then stored into the row that is
// selected at that point.
void JobListPage::runDialog(int row) {
  const std::unique_ptr<QDialog> dialog = openDialog(row);
  if (dialog->exec() == QDialog::Accepted) {
    if (row < 0) m_list->selectRow(m_jobs->appendNewItem());
    // The dialog is modal: the row it was loaded from is still the selected one.
    const int selected = m_list->selectedRow();
    if (selected >= 0) storeDialog(*dialog, selected);
    fitColumns();
  }
  emit refreshButtons();
}

// The row is removed only after the user confirms, and the selection is cleared so no stale row
// stays selected.
void JobListPage::removeJob() {
  const int row = m_list->selectedRow();
  if (row >= 0 && m_prompts.confirm(window(), qtext(TextId::RemoveQuestion))) {
    m_jobs->removeItem(row);
    m_list->clearSelectedRow();
  }
  emit refreshButtons();
}

void JobListPage::copyJob() {
  const int row = m_list->selectedRow();
  if (row < 0) return;
  // copyItem returns the row of the copy, which becomes the selected row.
  m_list->selectRow(m_jobs->copyItem(row, CopyPrefix));
  // The other pages get no refresh here: the timer page refreshes only on clicks, and the import
  // page through the rowsInserted connection.
  if (m_kind == JobKind::Mftp) emit refreshButtons();
  fitColumns();
}

}  // namespace orv
