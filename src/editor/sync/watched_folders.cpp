/*
 * Shows the watched folders of a shared FolderListModel on the left and, on the right, the
 * page-access entries of the folder last clicked, held in m_shownEntries and shown through
 * m_entries. "Přidat" and "Upravit" run a WatchedFolderDialog modally, and an accepted dialog's
 * item reaches the selected row through storeFolder, which also refits the columns and shows that
 * folder's entries. The folder actions emit refreshButtons so that the window can bring its
 * buttons, updateButtons among them, in line with the selection.
 */
#include "sync/watched_folders.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "prompts/ui_prompts.h"
#include "sync/watched_folder_dialog.h"
#include "widgets/list_view.h"
#include "widgets/qt_text.h"
#include "widgets/widget_parts.h"

namespace orv {

WatchedFolders::WatchedFolders(FolderListModel* folders, UiPrompts& prompts, QWidget* parent, FileQueries queries)
    : QGroupBox(QStringLiteral(" Sledované adresáře "), parent),
      m_folders(folders),
      m_prompts(prompts),
      m_queries(std::move(queries)) {
  setObjectName(QStringLiteral("GroupBox3"));
  m_folderView = named<ReportListView>("PageView", true, this);
  m_folderView->setModel(folders);
  nameField(m_folderView, title().trimmed());
  auto* addButton = named<QPushButton>("AddPagesBtn", QStringLiteral("Přidat"), this);
  m_modifyButton = named<QPushButton>("ModifyPagesBtn", QStringLiteral("Upravit"), this);
  m_removeButton = named<QPushButton>("DelPagesBtn", QStringLiteral("Odebrat"), this);

  m_entryView = named<ReportListView>("PagesList", false, this);
  m_entryView->setFont(designFixedFont());
  // This list alone hides its selection while it has no focus.
  QPalette palette = m_entryView->palette();
  // Without the focus a selected row takes the list's base and text colours, so it looks like any
  // other row.
  palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Inactive, QPalette::Base));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Inactive, QPalette::Text));
  m_entryView->setPalette(palette);
  // The entries model is given m_shownEntries, which lives as long as this group.
  m_entries = makePagesListModel(&m_shownEntries, this);
  m_entryView->setModel(m_entries);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(addButton);
  buttons->addWidget(m_modifyButton);
  buttons->addWidget(m_removeButton);
  auto* left = new QVBoxLayout;
  left->addWidget(m_folderView, 1);
  left->addLayout(buttons);
  auto* right = new QVBoxLayout;
  auto* entriesTitle = new QLabel(QStringLiteral(" Stránky "), this);
  nameField(m_entryView, entriesTitle->text().trimmed());
  right->addWidget(entriesTitle);
  right->addWidget(m_entryView, 1);
  auto* group = new QHBoxLayout(this);
  // The folders take three fifths of the spare width and the entries two.
  group->addLayout(left, 3);
  group->addLayout(right, 2);
  chainTabOrder({m_folderView, addButton, m_modifyButton, m_removeButton, m_entryView});

  // Only a mouse click shows a folder's entries, also one beside the rows; the keyboard moves the
  // selection without it.
  connect(m_folderView, &ReportListView::mouseClicked, this, &WatchedFolders::folderClicked);
  connect(addButton, &QPushButton::clicked, this, &WatchedFolders::addFolder);
  connect(m_modifyButton, &QPushButton::clicked, this, &WatchedFolders::changeFolder);
  connect(m_removeButton, &QPushButton::clicked, this, &WatchedFolders::removeFolder);
  connect(m_folderView, &ReportListView::nameRefused, this,
          [this](const QString& why) { m_prompts.warning(window(), why); });
}

void WatchedFolders::updateButtons() {
  const bool selected = m_folderView->selectedRow() >= 0;
  m_modifyButton->setEnabled(selected);
  m_removeButton->setEnabled(selected);
}

void WatchedFolders::fitColumns() {
  orv::fitColumns(m_folderView);
  orv::fitColumns(m_entryView, PagesListColumnFloor);
}

void WatchedFolders::showEntries(const std::vector<TSyncPages>& entries) { m_entries->resetItems(entries); }

void WatchedFolders::folderClicked() {
  const int row = m_folderView->selectedRow();
  // Without a selected row the entries shown so far stay, but the columns are still refitted and
  // the buttons refreshed.
  if (row >= 0) showEntries(m_folders->item(row).PageEntries);
  orv::fitColumns(m_entryView, PagesListColumnFloor);
  emit refreshButtons();
}

void WatchedFolders::addFolder() {
  WatchedFolderDialog dialog(m_prompts, window(), m_queries);
  if (dialog.exec() == QDialog::Accepted) {
    // The new row is selected before storeFolder runs, because storeFolder writes into the
    // selected row; a cancelled dialog adds no row.
    m_folderView->selectRow(m_folders->appendNewItem());
    storeFolder(dialog.item());
  }
}

void WatchedFolders::changeFolder() {
  const int row = m_folderView->selectedRow();
  if (row >= 0) {
    WatchedFolderDialog dialog(m_prompts, window(), m_queries);
    dialog.load(m_folders->item(row));
    // A cancelled dialog leaves the row as it was.
    if (dialog.exec() == QDialog::Accepted) storeFolder(dialog.item());
  }
  emit refreshButtons();
}

void WatchedFolders::storeFolder(const TSyncCfgItem& folder) {
  const int row = m_folderView->selectedRow();
  // With no selected row the dialog's folder is dropped.
  if (row < 0) return;
  m_folders->replaceItem(row, folder);
  emit refreshButtons();
  fitColumns();
  // Shows the stored folder's entries as a click would, which emits refreshButtons a second time.
  folderClicked();
}

void WatchedFolders::removeFolder() {
  const int row = m_folderView->selectedRow();
  if (row >= 0 && m_prompts.confirm(window(), qtext(TextId::RemoveQuestion))) {
    m_folders->removeItem(row);
    // With the selection cleared and the entries emptied, nothing of the removed folder stays on
    // view, and a following updateButtons disables "Upravit" and "Odebrat".
    m_folderView->clearSelectedRow();
    showEntries({});
  }
  emit refreshButtons();
}

}  // namespace orv
