#pragma once

#include <QWidget>
#include <array>

#include "config/sync_fields.h"
#include "widgets/file_checks.h"
#include "widgets/list_models.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace orv {

class UiPrompts;
class WatchedFolders;

// The "Synchronizer" page: the network group, the time and language group, and the watched folders. Its
// fields are the main settings being edited from the first activation on.
class SyncPage : public QWidget {
  Q_OBJECT
public:
  // The watched folders are the rows of `folders`; `prompts` answers their boxes and dialog.
  SyncPage(FolderListModel* folders, UiPrompts& prompts, QWidget* parent = nullptr,
           FileQueries queries = FileQueries::system());

  // The main settings into the fields (the error-log limit lives on the "Error.log" page).
  void loadFields(const TSyncFields& fields);
  // The texts the writer saves; the error-log limit is filled in by the window.
  TSyncFields fields() const;
  // Checks the fields as the validation before saving does, in its order, each after it has taken the
  // focus; the first that fails keeps the focus and ends the check. Leading zeros go into the fields.
  bool checkFields();

  // While false, a full pair field does not move the focus on.
  void setInputReady(bool ready) { m_inputReady = ready; }
  // The network fields follow "Síťová nastavení": ticked, they are protected from editing.
  void applyNetworkProtection();
  // Unticks "Síťová nastavení", so that the network fields can take the focus.
  void unprotectNetworkSettings();
  // A view-only editor: the three groups disabled; the check box stays usable.
  void setViewOnly();

  void updateFolderButtons();
  void fitFolderColumns();

signals:
  // UpdateListButtons of the whole window.
  void refreshButtons();

private:
  QLineEdit* makeField(const char* name, int maxLength, bool upperCase);
  void buildNetworkGroup();
  void buildTimeGroup();
  QLineEdit* fieldEdit(SyncField field) const;
  // The two-character auto-advance: a full field hands the focus on.
  void moveOnWhenFull(QLineEdit* field);

  bool m_inputReady = false;
  std::array<QLineEdit*, 6> m_cardEdits{};
  std::array<QLineEdit*, 4> m_networkEdits{};
  QLineEdit* m_socketEdit = nullptr;
  QSpinBox* m_scanIntervalSpin = nullptr;
  QLineEdit* m_hourEdit = nullptr;
  QLineEdit* m_minuteEdit = nullptr;
  QComboBox* m_languageList = nullptr;
  QSpinBox* m_loopDelaySpin = nullptr;
  QCheckBox* m_networkProtection = nullptr;
  QGroupBox* m_networkGroup = nullptr;
  QGroupBox* m_timeGroup = nullptr;
  std::array<QLabel*, 3> m_networkLabels{};
  WatchedFolders* m_watchedFolders = nullptr;
};

}  // namespace orv
