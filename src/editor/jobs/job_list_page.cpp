#include "jobs/job_list_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "prompts/ui_prompts.h"
#include "widgets/list_models.h"
#include "widgets/list_view.h"
#include "widgets/qt_text.h"
#include "widgets/widget_parts.h"

namespace orv {

namespace {

constexpr int RemoveQuestion = 13;
const std::string CopyPrefix = "Kopie - ";

struct PageNames {
  const char* Caption;
  const char* List;
  const char* Copy;
  const char* Add;
  const char* Modify;
  const char* Del;
};

PageNames namesOf(JobKind kind) {
  switch (kind) {
    case JobKind::Timer:
      return {" Časovač ", "TimerItemsView", "CopyTimerBtn", "AddTimerBtn", "ModifyTimerBtn", "DelTimerBtn"};
    case JobKind::Import:
      return {" Import ", "ImportItemsView", "CopyImportBtn", "Button4", "ModifyImportBtn", "DelImportBtn"};
    case JobKind::Mftp:
      return {" MFTP ", "MFTPItemsView", "MFTPCopyBtn", "MFTPAddBtn", "MFTPModifyBtn", "MFTPDelBtn"};
  }
  return {};
}

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

}  // namespace

JobListPage::JobListPage(JobKind kind, ItemListModel* model, UiPrompts* prompts, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_model(model), m_prompts(prompts) {
  const PageNames names = namesOf(kind);
  Group = new QGroupBox(QString::fromUtf8(names.Caption), this);
  m_list = new ReportListView(true, Group);
  m_list->setObjectName(QString::fromLatin1(names.List));
  nameField(m_list, Group->title().trimmed());
  m_list->setModel(model);
  CopyBtn = button(QStringLiteral("Kopie"), names.Copy, Group);
  AddBtn = button(QStringLiteral("Přidat"), names.Add, Group);
  ModifyBtn = button(QStringLiteral("Upravit"), names.Modify, Group);
  DelBtn = button(QStringLiteral("Odebrat"), names.Del, Group);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {CopyBtn, AddBtn, ModifyBtn, DelBtn}) buttons->addWidget(b);
  auto* group = new QVBoxLayout(Group);
  group->addWidget(m_list, 1);
  group->addLayout(buttons);
  auto* page = new QVBoxLayout(this);
  page->addWidget(Group);
  setTabOrder(m_list, CopyBtn);
  setTabOrder(CopyBtn, AddBtn);
  setTabOrder(AddBtn, ModifyBtn);
  setTabOrder(ModifyBtn, DelBtn);

  connect(CopyBtn, &QPushButton::clicked, this, [this] { CopyBtnClick(); });
  connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
  connect(ModifyBtn, &QPushButton::clicked, this, [this] { ModifyBtnClick(); });
  connect(DelBtn, &QPushButton::clicked, this, [this] { DelBtnClick(); });
  connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { ModifyBtnClick(); });
  connect(m_list, &ReportListView::nameRefused, this,
          [this](const QString& why) { m_prompts->warning(window(), why); });

  if (kind == JobKind::Timer) {
    connect(m_list, &ReportListView::mouseClicked, this, &JobListPage::refreshButtons);
  } else {
    auto refresh = [this] { emit refreshButtons(); };
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, refresh);
    connect(model, &QAbstractItemModel::dataChanged, this, refresh);
    connect(model, &QAbstractItemModel::rowsInserted, this, refresh);
    connect(model, &QAbstractItemModel::rowsRemoved, this, refresh);
  }
}

void JobListPage::updateButtons() {
  const bool selected = m_list->selectedRow() >= 0;
  CopyBtn->setEnabled(selected);
  ModifyBtn->setEnabled(selected);
  DelBtn->setEnabled(selected);
}

void JobListPage::AddBtnClick() { emit refreshButtons(); }

void JobListPage::ModifyBtnClick() {
  if (m_list->selectedRow() < 0 && m_kind == JobKind::Timer) return;
  emit refreshButtons();
}

void JobListPage::DelBtnClick() {
  const int row = m_list->selectedRow();
  if (row >= 0 && m_prompts->confirm(window(), qtext(RemoveQuestion))) {
    m_model->removeItem(row);
    m_list->clearSelectedRow();
  }
  emit refreshButtons();
}

void JobListPage::CopyBtnClick() {
  const int row = m_list->selectedRow();
  if (row < 0) return;
  m_list->selectRow(m_model->copyItem(row, CopyPrefix));
  if (m_kind == JobKind::Mftp) emit refreshButtons();
  FitColumns(m_list);
}

}  // namespace orv
