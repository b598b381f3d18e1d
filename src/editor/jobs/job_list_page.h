#pragma once

#include <QWidget>

class QGroupBox;
class QPushButton;

namespace orv {

class ItemListModel;
class ReportListView;
class UiPrompts;

enum class JobKind { Timer, Import, Mftp };

// One of the "Časovač", "Import" and "MFTP" pages: the job list and its four buttons. The pages differ
// in small ways that operators are used to: the timer list refreshes its buttons only when it is clicked,
// the import and MFTP lists on every change of a row; only the MFTP copy refreshes the buttons.
class JobListPage : public QWidget {
  Q_OBJECT
public:
  JobListPage(JobKind kind, ItemListModel* model, UiPrompts* prompts, QWidget* parent = nullptr);

  JobKind kind() const { return m_kind; }
  ReportListView* list() const { return m_list; }
  ItemListModel* model() const { return m_model; }
  // "Upravit", "Odebrat" and "Kopie" need a selected row; "Přidat" is always enabled.
  void updateButtons();

  void CopyBtnClick();
  void DelBtnClick();
  // Hooks for the job dialogs; without them the buttons only refresh.
  virtual void AddBtnClick();
  virtual void ModifyBtnClick();

  QGroupBox* Group = nullptr;
  QPushButton* CopyBtn = nullptr;
  QPushButton* AddBtn = nullptr;
  QPushButton* ModifyBtn = nullptr;
  QPushButton* DelBtn = nullptr;

signals:
  // UpdateListButtons of the whole window.
  void refreshButtons();

protected:
  UiPrompts* prompts() const { return m_prompts; }

private:
  JobKind m_kind;
  ItemListModel* m_model;
  UiPrompts* m_prompts;
  ReportListView* m_list = nullptr;
};

}  // namespace orv
