/*
 * A flat tree view with single-row selection for job lists: row helpers, signals for editing and
 * left clicks, and a column fitter.
 */
#include "jobs/list_view.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

namespace orv {

ReportListView::ReportListView(bool namesEditable, QWidget* parent) : QTreeView(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSortingEnabled(false);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // With editable names, clicking a row that is already selected opens its editor; otherwise no
  // click edits.
  setEditTriggers(namesEditable ? QAbstractItemView::SelectedClicked : QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSectionResizeMode(QHeaderView::Interactive);
}

int ReportListView::selectedRow() const {
  // -1 stands for no selection, also before a model is set.
  if (!selectionModel()) return -1;
  const auto rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void ReportListView::selectRow(int row) {
  // A missing model or a row outside 0..rowCount()-1 is ignored.
  if (!model() || row < 0 || row >= model()->rowCount()) return;
  // Selecting an added or copied row leaves the list where the user had scrolled it.
  const bool autoScrolling = hasAutoScroll();
  setAutoScroll(false);
  // ClearAndSelect with Rows replaces any selection with the whole row and makes that row current.
  selectionModel()->setCurrentIndex(model()->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  setAutoScroll(autoScrolling);
}

void ReportListView::clearSelectedRow() {
  if (selectionModel()) selectionModel()->clear();
}

bool ReportListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool editing = QTreeView::edit(index, trigger, event);
  // Editing that started from a trigger scrolls the view to its left end and reports the row to
  // listeners.
  if (editing && trigger != QAbstractItemView::NoEditTriggers) {
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    emit editingStarted(index.row());
  }
  return editing;
}

void ReportListView::mouseReleaseEvent(QMouseEvent* event) {
  // The button is read before the base class handles the event, and the signal comes after, so
  // listeners see the selection as the click left it.
  const bool left = event->button() == Qt::LeftButton;
  QTreeView::mouseReleaseEvent(event);
  if (left) emit mouseClicked();
}

// Each column gets the width of its widest display text plus the width of "WW" as a margin. Every
// cell is measured, which takes rows × columns calls to data().
void FitColumns(ReportListView* list, int floor) {
  QAbstractItemModel* model = list->model();
  if (!model) return;
  const QFontMetrics metrics(list->font());
  const int rows = model->rowCount();
  for (int c = 0; c < model->columnCount(); ++c) {
    int width = 0;
    for (int r = 0; r < rows; ++r) {
      const QString cell = model->data(model->index(r, c), Qt::DisplayRole).toString();
      width = std::max(width, metrics.horizontalAdvance(cell + QStringLiteral("WW")));
    }
    if (width < ListColumnFloor) width = floor;
    list->header()->resizeSection(c, width);
  }
}

}  // namespace orv
