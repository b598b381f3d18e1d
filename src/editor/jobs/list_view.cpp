/*
 * Configures the job list as a flat view with single-row selection and fixed interactive columns,
 * and adds signals for a left-button release and for a started edit. FitColumns sizes each column
 * to its widest text; on a long ItemListModel list it first ranks the rows by a cheap byte-advance
 * estimate, then measures only the likeliest few exactly.
 */
#include "jobs/list_view.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <vector>

#include "app/qt_text.h"
#include "jobs/list_models.h"

namespace orv {

// With no tree decoration and no sorting, each view row equals the model row that selectedRow and
// selectRow use. Names can be edited only by clicking a row that is already selected, and only
// when namesEditable is set.
ReportListView::ReportListView(bool namesEditable, QWidget* parent) : QTreeView(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSortingEnabled(false);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(namesEditable ? QAbstractItemView::SelectedClicked : QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSectionResizeMode(QHeaderView::Interactive);
}

// Single selection leaves at most one selected row; -1 when none is selected or no model is
// attached.
int ReportListView::selectedRow() const {
  if (!selectionModel()) return -1;
  const auto rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void ReportListView::selectRow(int row) {
  // Rows outside the model, -1 included, are ignored.
  if (!model() || row < 0 || row >= model()->rowCount()) return;
  // Selecting an added or copied row leaves the list where the user had scrolled it.
  const bool autoScrolling = hasAutoScroll();
  setAutoScroll(false);
  selectionModel()->setCurrentIndex(model()->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  setAutoScroll(autoScrolling);
}

void ReportListView::clearSelectedRow() {
  if (selectionModel()) selectionModel()->clear();
}

bool ReportListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  const bool editing = QTreeView::edit(index, trigger, event);
  // Edits opened without a trigger neither scroll nor signal; otherwise the list is scrolled fully
  // left before editingStarted reports the row.
  if (editing && trigger != QAbstractItemView::NoEditTriggers) {
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    emit editingStarted(index.row());
  }
  return editing;
}

void ReportListView::mouseReleaseEvent(QMouseEvent* event) {
  const bool left = event->button() == Qt::LeftButton;
  // The base class runs first, so a mouseClicked listener already sees the new selection.
  QTreeView::mouseReleaseEvent(event);
  if (left) emit mouseClicked();
}

void FitColumns(ReportListView* list, int floor) {
  QAbstractItemModel* model = list->model();
  if (!model) return;
  const QFontMetrics metrics(list->font());
  const QString ww = QStringLiteral("WW");
  auto exactWidth = [&](int row, int column) {
    return metrics.horizontalAdvance(model->data(model->index(row, column), Qt::DisplayRole).toString() + ww);
  };
  // Shaping every text of a long list is slow. The sum of the characters' advances ranks the rows
  // cheaply; it differs from the drawn width only by kerning, so measuring the few widest candidates
  // exactly finds the widest text. Short lists are measured row by row.
  constexpr int ExactlyMeasured = 16;
  const auto* items = dynamic_cast<const ItemListModel*>(model);
  std::array<int, 256> advance{};
  if (items)
    for (int b = 0; b < 256; ++b) advance[static_cast<std::size_t>(b)] = metrics.horizontalAdvance(fromCp(std::string(1, static_cast<char>(b))));
  const int rows = model->rowCount();
  std::vector<std::pair<int, int>> ranked;  // estimate, row
  for (int c = 0; c < model->columnCount(); ++c) {
    int width = 0;
    if (!items || rows <= ExactlyMeasured) {
      for (int r = 0; r < rows; ++r) width = std::max(width, exactWidth(r, c));
    } else {
      ranked.clear();
      for (int r = 0; r < rows; ++r) {
        int estimate = 0;
        for (char b : items->cellBytes(r, c)) estimate += advance[static_cast<unsigned char>(b)];
        ranked.emplace_back(estimate, r);
      }
      // This branch runs only for more than 16 rows, so the 16-element range is valid; e.g. 500
      // rows cost 500 byte sums but just 16 exact measurements per column.
      std::partial_sort(ranked.begin(), ranked.begin() + ExactlyMeasured, ranked.end(), std::greater<>());
      for (int i = 0; i < ExactlyMeasured; ++i) width = std::max(width, exactWidth(ranked[static_cast<std::size_t>(i)].second, c));
    }
    if (width < ListColumnFloor) width = floor;
    list->header()->resizeSection(c, width);
  }
}

}  // namespace orv
