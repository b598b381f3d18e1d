#pragma once

#include <QRadioButton>
#include <optional>
#include <vector>

#include "config/model.h"
#include "widgets/activated_dialog.h"
#include "widgets/file_checks.h"
#include "widgets/list_models.h"

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace orv {

class RefusalLine;
class SpinEdit;
class UiPrompts;

// An option that becomes the chosen one as soon as it receives the focus (by Tab, the arrows, its
// label's accelerator or from code), as the operators know it from the service's platform.
class FocusChosenOption : public QRadioButton {
  Q_OBJECT
public:
  using QRadioButton::QRadioButton;

protected:
  void focusInEvent(QFocusEvent* event) override;
};

// "Položka konfigurace synchronizeru": one watched folder with its name, its path and its page-access
// entries. The entries are a list of values (an entry just added and not yet filled has none); the list
// shows each as a line in fixed columns (config/page_entry_line.h), and the entry editor below it is a
// scratch area whose values reach an entry only through "Upravit přístupová práva". The folder and the mask
// are checked in the background (FileChecks).
class WatchedFolderDialog : public ActivatedDialog {
  Q_OBJECT
public:
  // `prompts` answers the confirmation and the choosers; it must outlive the dialog.
  explicit WatchedFolderDialog(UiPrompts& prompts, QWidget* parent = nullptr,
                               FileQueries queries = FileQueries::system());
  ~WatchedFolderDialog() override;

  // The name, the folder and the entries, none selected.
  void load(const TSyncCfgItem& folder);
  // The name and the folder as typed, and the filled entries in order, each as the watched folders keep it.
  TSyncCfgItem item() const;

private:
  // An entry of the list; nothing for one that was added and not yet filled (text 12).
  using Entry = std::optional<TSyncPages>;

  void buildForm();
  void checkOnActivation() override;
  int selectedEntry() const;
  void selectEntry(int row);
  bool hasFilledEntries() const;
  // What the selected entry's line shows, and the pages text it stands for (text 12 for a new entry).
  std::string selectedLine() const;
  std::string selectedPages() const;

  void updateAcceptButton();
  // The entry editor in line with the selected entry.
  void refreshEntryEditor();
  void entrySelected();
  void addEntry();
  void removeEntry();
  void updateEntry();
  void browseFolder();
  void browseMask();
  void pathsChanged();
  // The labelled pages text that "Upravit přístupová práva" makes from the entry editor.
  std::string editedPages() const;
  // Why the entry editor's mask or pages cannot be stored, or "".
  QString entryRefusal() const;

  UiPrompts& m_prompts;
  FileChecks* m_fileChecks = nullptr;
  std::vector<Entry> m_entries;
  VectorListModel<Entry>* m_entryModel = nullptr;
  bool m_shown = false;

  QLineEdit* m_nameEdit = nullptr;
  QLineEdit* m_folderEdit = nullptr;
  QListView* m_entryView = nullptr;
  QPushButton* m_addEntryButton = nullptr;
  QPushButton* m_removeEntryButton = nullptr;
  QWidget* m_entryEditor = nullptr;
  FocusChosenOption* m_singlePageOption = nullptr;
  FocusChosenOption* m_rangeOption = nullptr;
  SpinEdit* m_pageSpin = nullptr;
  QLabel* m_fromLabel = nullptr;
  SpinEdit* m_fromSpin = nullptr;
  QLabel* m_toLabel = nullptr;
  SpinEdit* m_toSpin = nullptr;
  QLineEdit* m_maskEdit = nullptr;
  QPushButton* m_updateEntryButton = nullptr;
  QPushButton* m_acceptButton = nullptr;
  RefusalLine* m_refusal = nullptr;
};

}  // namespace orv
