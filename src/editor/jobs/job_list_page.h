#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <type_traits>

#include "widgets/list_models.h"

class QPushButton;

namespace orv {

class ReportListView;
class UiPrompts;

enum class JobKind { Timer, Import, Mftp };

// One of the "Časovač", "Import" and "MFTP" pages: the job list and its four buttons, "Kopie", "Přidat",
// "Upravit" and "Odebrat". Adding and changing a job is one round for every page, whatever its dialog:
// the dialog is loaded with the selected row's job (a new job for "Přidat"), shown modally, and only when
// it ends with "Zavřít" is its job stored, into the selected row or into a new last row that is then
// selected. The pages differ in small ways that operators are used to: the timer list refreshes its
// buttons only when it is clicked, the import and MFTP lists on every change of a row; only the MFTP copy
// refreshes the buttons.
class JobListPage : public QWidget {
  Q_OBJECT
public:
  JobListPage(JobKind kind, ItemListModel* jobs, UiPrompts& prompts, QWidget* parent = nullptr);

  // "Upravit", "Odebrat" and "Kopie" need a selected row; "Přidat" is always enabled.
  void updateButtons();
  // The columns as wide as their texts.
  void fitColumns();

signals:
  // UpdateListButtons of the whole window.
  void refreshButtons();

protected:
  // The page's dialog, loaded with the job of `row`, or with a new job for -1.
  virtual std::unique_ptr<QDialog> openDialog(int row) = 0;
  // The job of `dialog`, which ended with "Zavřít", into `row`.
  virtual void storeDialog(const QDialog& dialog, int row) = 0;

private:
  void addJob();
  void changeJob();
  void copyJob();
  void removeJob();
  // The round of "Přidat" (`row` -1) and "Upravit".
  void runDialog(int row);

  JobKind m_kind;
  ItemListModel* m_jobs;
  UiPrompts& m_prompts;
  ReportListView* m_list = nullptr;
  QPushButton* m_copyButton = nullptr;
  QPushButton* m_modifyButton = nullptr;
  QPushButton* m_removeButton = nullptr;
};

// A job page whose dialog is a `Dialog`: one that loads a job with load(const Item&) and gives it back with
// item(), for the jobs of a VectorListModel<Item>.
template <typename Dialog>
class JobDialogPage final : public JobListPage {
public:
  using Item = std::decay_t<decltype(std::declval<const Dialog&>().item())>;
  // Makes the page's dialog over the window that `owner` is in.
  using MakeDialog = std::function<std::unique_ptr<Dialog>(QWidget* owner)>;

  JobDialogPage(JobKind kind, VectorListModel<Item>* jobs, UiPrompts& prompts, MakeDialog makeDialog,
                QWidget* parent = nullptr)
      : JobListPage(kind, jobs, prompts, parent), m_jobs(jobs), m_makeDialog(std::move(makeDialog)) {}

private:
  std::unique_ptr<QDialog> openDialog(int row) override {
    std::unique_ptr<Dialog> dialog = m_makeDialog(window());
    dialog->load(row < 0 ? Item{} : m_jobs->item(row));
    return dialog;
  }
  void storeDialog(const QDialog& dialog, int row) override {
    m_jobs->replaceItem(row, static_cast<const Dialog&>(dialog).item());
  }

  VectorListModel<Item>* m_jobs;
  MakeDialog m_makeDialog;
};

}  // namespace orv
