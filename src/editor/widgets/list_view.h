#pragma once

#include <QBasicTimer>
#include <QPersistentModelIndex>
#include <QTreeView>

namespace orv {

// Smallest column widths that fitColumns leaves.
inline constexpr int ListColumnFloor = 50;
inline constexpr int PagesListColumnFloor = 70;

// A report-style list: column headers, whole-row selection of at most one row, no sorting, rows in model
// order. Lists whose first column holds a name let the user rename in place with a second, slow click on
// the selected row's name; a double-click never starts a rename (it opens the row's dialog).
class ReportListView : public QTreeView {
  Q_OBJECT
public:
  ReportListView(bool namesEditable, QWidget* parent = nullptr);

  int selectedRow() const;  // -1 when no row is selected
  void selectRow(int row);  // also makes it the current row
  void clearSelectedRow();

signals:
  void editingStarted(int row);
  // A name typed in place that the file cannot carry was not taken; `why` says so, for a message box.
  // Sent once the rename box has closed.
  void nameRefused(const QString& why);
  // A left click anywhere in the list, rows or the space beside them, once the list has updated its
  // selection for it (Qt's clicked() fires on rows only).
  void mouseClicked();

protected:
  // PageViewEditing: bring the list to its left edge, so that the edit box over the name is in view.
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void commitData(QWidget* editor) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

private:
  bool m_namesEditable;
  // The slow second click: a click on the selected row's name starts renaming once a double-click
  // interval has passed without the click becoming a double-click. Qt's own trigger for it still fires
  // when the double-click has opened a dialog meanwhile, and leaves a rename box behind the dialog.
  QPersistentModelIndex m_pressedOnSelected;
  QPersistentModelIndex m_renameAfterPause;
  QBasicTimer m_renamePause;
};

// Each shown column as wide as its widest text plus "WW" in the list's font, and never under 50 pixels:
// a narrower column gets `floor`.
void fitColumns(ReportListView* list, int floor = ListColumnFloor);

}  // namespace orv
