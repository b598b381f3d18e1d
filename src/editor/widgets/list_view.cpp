#include "widgets/list_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimerEvent>
#include <algorithm>
#include <array>
#include <vector>

#include "widgets/list_models.h"
#include "widgets/qt_text.h"
#include "widgets/save_refusal.h"

namespace orv {

ReportListView::ReportListView(bool namesEditable, QWidget* parent)
    : QTreeView(parent), m_namesEditable(namesEditable) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSortingEnabled(false);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Renaming starts from the slow second click below, never from Qt's triggers.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(false);
  header()->setSectionResizeMode(QHeaderView::Interactive);
}

int ReportListView::selectedRow() const {
  if (!selectionModel()) return -1;
  const auto rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void ReportListView::selectRow(int row) {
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
  if (editing && trigger != QAbstractItemView::NoEditTriggers) {
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    emit editingStarted(index.row());
  }
  return editing;
}

void ReportListView::commitData(QWidget* editor) {
  // Only names are edited in place. One that the file would cut is not taken: the old name stays.
  if (const auto* line = qobject_cast<const QLineEdit*>(editor)) {
    const QString refusal = saveRefusal(QStringLiteral("Název"), StoredValue::ItemName, line->text());
    if (!refusal.isEmpty()) {
      // A message box now would take the focus from the rename box while it is still closing.
      QMetaObject::invokeMethod(
          this, [this, refusal] { emit nameRefused(refusal); }, Qt::QueuedConnection);
      return;
    }
  }
  QTreeView::commitData(editor);
}

void ReportListView::mousePressEvent(QMouseEvent* event) {
  m_renamePause.stop();
  const QModelIndex index = indexAt(event->position().toPoint());
  const bool onSelectedName = m_namesEditable && event->button() == Qt::LeftButton && index.isValid() &&
                              event->modifiers() == Qt::NoModifier && selectionModel() &&
                              selectionModel()->isRowSelected(index.row(), index.parent());
  m_pressedOnSelected = onSelectedName ? QPersistentModelIndex(index) : QPersistentModelIndex();
  QTreeView::mousePressEvent(event);
}

void ReportListView::mouseReleaseEvent(QMouseEvent* event) {
  const bool left = event->button() == Qt::LeftButton;
  const QModelIndex index = indexAt(event->position().toPoint());
  if (left && m_pressedOnSelected.isValid() && index == m_pressedOnSelected) {
    m_renameAfterPause = m_pressedOnSelected;
    m_renamePause.start(QApplication::doubleClickInterval(), this);
  }
  m_pressedOnSelected = QPersistentModelIndex();
  QTreeView::mouseReleaseEvent(event);
  if (left) emit mouseClicked();
}

void ReportListView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The first click of a double-click may have been on the selected name: that is no slow second click.
  m_renamePause.stop();
  m_pressedOnSelected = QPersistentModelIndex();
  QTreeView::mouseDoubleClickEvent(event);
}

void ReportListView::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_renamePause.timerId()) {
    QTreeView::timerEvent(event);
    return;
  }
  m_renamePause.stop();
  const QModelIndex index = m_renameAfterPause;
  m_renameAfterPause = QPersistentModelIndex();
  // Only while the list is still where the user clicked: the row selected, no dialog over the window.
  const QWidget* modal = QApplication::activeModalWidget();
  if (!index.isValid() || !isVisible() || (modal && modal != window()) || state() == EditingState) return;
  if (!selectionModel() || !selectionModel()->isRowSelected(index.row(), index.parent())) return;
  if (index.flags() & Qt::ItemIsEditable) QAbstractItemView::edit(index);
}

void fitColumns(ReportListView* list, int floor) {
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
  const int rows = model->rowCount();
  std::array<int, 256> advance{};
  // Only a long list needs the advances; a window opens with five lists, most of them short.
  // A character's own advance, unlike a one-letter string's, needs no shaping, which took most of the fitting.
  if (items && rows > ExactlyMeasured)
    for (int b = 0; b < 256; ++b) {
      const QString letter = fromCp(std::string(1, static_cast<char>(b)));
      advance[static_cast<std::size_t>(b)] =
          letter.size() == 1 ? metrics.horizontalAdvance(letter[0]) : metrics.horizontalAdvance(letter);
    }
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
      std::partial_sort(ranked.begin(), ranked.begin() + ExactlyMeasured, ranked.end(), std::greater<>());
      for (int i = 0; i < ExactlyMeasured; ++i)
        width = std::max(width, exactWidth(ranked[static_cast<std::size_t>(i)].second, c));
    }
    if (width < ListColumnFloor) width = floor;
    list->header()->resizeSection(c, width);
  }
}

}  // namespace orv
