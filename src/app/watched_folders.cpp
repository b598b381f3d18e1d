/*
 * Connects the synchronizer page's folder list and its three buttons to handlers that update the
 * page and the folder model. Every handler ends by emitting refreshButtons, so the window can
 * update its buttons after each action. The object is parented to the window, which owns it.
 */
#include "app/watched_folders.h"

#include <QPushButton>

#include "app/qt_text.h"
#include "app/sync_page.h"
#include "app/ui_prompts.h"
#include "jobs/list_view.h"

namespace orv {

namespace {
constexpr int RemoveQuestion = 13;
}  // namespace

TWatchedFolders::TWatchedFolders(TSyncPage* page, FolderListModel* folders, UiPrompts* prompts, QWidget* window)
    : QObject(window), m_page(page), m_folders(folders), m_prompts(prompts), m_window(window) {
  // Only a mouse click shows a folder's entries; the keyboard moves the selection without it.
  connect(page->PageView, &QAbstractItemView::clicked, this, [this] { PageViewClick(); });
  connect(page->AddPagesBtn, &QPushButton::clicked, this, [this] { AddPagesBtnClick(); });
  connect(page->ModifyPagesBtn, &QPushButton::clicked, this, [this] { ModifyPagesBtnClick(); });
  connect(page->DelPagesBtn, &QPushButton::clicked, this, [this] { DelPagesBtnClick(); });
}

void TWatchedFolders::PageViewClick() {
  // selectedRow is negative when nothing is selected. The entries beside the list then stay as
  // they were, but the columns are still refitted.
  const int row = m_page->PageView->selectedRow();
  if (row >= 0) m_page->showEntries(m_folders->item(row).PageEntries);
  FitColumns(m_page->PagesList, PagesListColumnFloor);
  emit refreshButtons();
}

// Adding and modifying do nothing here beyond refreshing the buttons.
void TWatchedFolders::AddPagesBtnClick() { emit refreshButtons(); }

void TWatchedFolders::ModifyPagesBtnClick() { emit refreshButtons(); }

void TWatchedFolders::DelPagesBtnClick() {
  const int row = m_page->PageView->selectedRow();
  // Confirmation is asked only for a selected row; No or Cancel leave the list untouched.
  if (row >= 0 && m_prompts->confirm(m_window, qtext(RemoveQuestion))) {
    m_folders->removeItem(row);
    // After removal the selection and the entries pane are cleared, so neither refers to the
    // removed folder.
    m_page->PageView->clearSelectedRow();
    m_page->showEntries({});
  }
  emit refreshButtons();
}

}  // namespace orv
