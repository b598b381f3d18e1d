#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "config/model.h"
#include "config/sync_fields.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace orv {

class ReportListView;
template <typename Item>
class VectorListModel;

// The "Synchronizer" page: the network group, the time and language group, and the watched folders.
// Its fields are the main settings being edited from the first activation on.
class TSyncPage : public QWidget {
  Q_OBJECT
public:
  explicit TSyncPage(QWidget* parent = nullptr);

  // Record to fields (the error-log limit lives on the "Error.log" page and is set by the window).
  void LoadSyncControls(const TSyncFields& fields);
  // The texts the writer saves; the error-log limit is filled in by the window.
  TSyncFields fieldTexts() const;
  QLineEdit* fieldEdit(SyncField field) const;

  // While false, a full pair field does not move the focus on.
  void setInputReady(bool ready) { m_inputReady = ready; }
  bool inputReady() const { return m_inputReady; }

  void CheckBox1Click();
  void showEntries(const std::vector<TSyncPages>& entries);  // PagesList := the entries

  std::array<QLineEdit*, 6> Pc{};
  std::array<QLineEdit*, 4> Pn{};
  QLineEdit* Socket = nullptr;
  QSpinBox* TimerValue = nullptr;
  QLineEdit* Ck1 = nullptr;
  QLineEdit* Ck2 = nullptr;
  QComboBox* LangVer = nullptr;
  QSpinBox* DelayLoopSpin = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  std::array<QLabel*, 3> NetworkLabels{};
  ReportListView* PageView = nullptr;
  QPushButton* AddPagesBtn = nullptr;
  QPushButton* ModifyPagesBtn = nullptr;
  QPushButton* DelPagesBtn = nullptr;
  ReportListView* PagesList = nullptr;

private:
  void Pc1Change(QLineEdit* field);
  QLineEdit* makeField(const char* name, int maxLength, bool upperCase);
  void buildNetworkGroup();
  void buildTimeGroup();
  void buildFoldersGroup();

  bool m_inputReady = false;
  std::vector<TSyncPages> m_shownEntries;
  VectorListModel<TSyncPages>* m_pagesModel = nullptr;
};

}  // namespace orv
