#include "sync/watched_folders.h"

#include <QLineEdit>
#include <QPushButton>

#include "config/value_text.h"
#include "prompts/ui_prompts.h"
#include "sync/sync_page.h"
#include "sync/watched_folder_dialog.h"
#include "widgets/list_view.h"
#include "widgets/qt_text.h"

namespace orv {

namespace {
constexpr int RemoveQuestion = 13;
}  // namespace

TWatchedFolders::TWatchedFolders(TSyncPage* page, FolderListModel* folders, UiPrompts* prompts, QWidget* window)
    : QObject(window), m_page(page), m_folders(folders), m_prompts(prompts), m_window(window) {
  // Only a mouse click shows a folder's entries, also one beside the rows; the keyboard moves the
  // selection without it.
  connect(page->PageView, &ReportListView::mouseClicked, this, [this] { PageViewClick(); });
  connect(page->AddPagesBtn, &QPushButton::clicked, this, [this] { AddPagesBtnClick(); });
  connect(page->ModifyPagesBtn, &QPushButton::clicked, this, [this] { ModifyPagesBtnClick(); });
  connect(page->DelPagesBtn, &QPushButton::clicked, this, [this] { DelPagesBtnClick(); });
  connect(page->PageView, &ReportListView::nameRefused, this,
          [this](const QString& why) { m_prompts->warning(m_window, why); });
}

void TWatchedFolders::PageViewClick() {
  const int row = m_page->PageView->selectedRow();
  if (row >= 0) m_page->showEntries(m_folders->item(row).PageEntries);
  FitColumns(m_page->PagesList, PagesListColumnFloor);
  emit refreshButtons();
}

void TWatchedFolders::AddPagesBtnClick() {
  try {
    TAddSyncCfgItemForm dialog(m_prompts, m_window);
    if (dialog.exec() == QDialog::Accepted) {
      const int row = m_folders->appendItem(TSyncCfgItem{});
      m_page->PageView->selectRow(row);
      StoreSyncDialog(dialog);
    }
  } catch (...) {
    // The list keeps what it had, or the new row as far as it was filled.
  }
}

void TWatchedFolders::ModifyPagesBtnClick() {
  const int row = m_page->PageView->selectedRow();
  if (row >= 0) {
    try {
      TAddSyncCfgItemForm dialog(m_prompts, m_window);
      const TSyncCfgItem& folder = m_folders->item(row);
      dialog.SettingName->setText(fromCp(folder.Name));
      dialog.FolderName->setText(fromCp(folder.WorkingDir));
      QList<TAddSyncCfgItemForm::Entry> entries;
      for (const TSyncPages& entry : folder.PageEntries) entries.push_back({fromCp(entry.Pages), fromCp(entry.Mask)});
      dialog.setEntries(entries);
      if (dialog.exec() == QDialog::Accepted) StoreSyncDialog(dialog);
    } catch (...) {
      // The row stays as it was, or as far as it was stored.
    }
  }
  emit refreshButtons();
}

void TWatchedFolders::StoreSyncDialog(const TAddSyncCfgItemForm& dialog) {
  const int row = m_page->PageView->selectedRow();
  if (row < 0) return;
  TSyncCfgItem folder;
  folder.Name = toCp(dialog.SettingName->text());
  folder.WorkingDir = toCp(dialog.FolderName->text());
  for (const TAddSyncCfgItemForm::Entry& entry : dialog.entries())
    folder.PageEntries.push_back({toCp(entry.Pages), toCp(entry.Mask)});
  m_folders->replaceItem(row, std::move(folder));

  emit refreshButtons();
  FitColumns(m_page->PageView);
  FitColumns(m_page->PagesList, PagesListColumnFloor);
  PageViewClick();
}

void TWatchedFolders::DelPagesBtnClick() {
  const int row = m_page->PageView->selectedRow();
  if (row >= 0 && m_prompts->confirm(m_window, qtext(RemoveQuestion))) {
    m_folders->removeItem(row);
    m_page->PageView->clearSelectedRow();
    m_page->showEntries({});
  }
  emit refreshButtons();
}

}  // namespace orv
