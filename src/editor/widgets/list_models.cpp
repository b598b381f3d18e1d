/*
 * Builds the editor's list models. ItemListModel supplies the horizontal header texts and, when
 * asked, makes column 0 (the name) editable. Each make function pairs a vector of items with its
 * headers, that editable flag and a lambda mapping an item and a column to its text.
 */
#include "widgets/list_models.h"

#include "timer/schedule.h"

namespace orv {

ItemListModel::ItemListModel(QStringList headers, bool namesEditable, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers)), m_namesEditable(namesEditable) {}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Sections outside the header list, vertical headers and other roles get an empty QVariant.
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
    return m_headers[section];
  return {};
}

Qt::ItemFlags ItemListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  // Only column 0 of a valid index gains ItemIsEditable, and only when the model was built with
  // namesEditable.
  if (m_namesEditable && index.isValid() && index.column() == 0) f |= Qt::ItemIsEditable;
  return f;
}

namespace {

std::string scheduleDisplay(const TTimerCfgItem& job, int field) {
  // Splits the whole schedule text for each cell and shows one field's display text. For example,
  // column 3 asks for field 2.
  return ScheduleFieldDisplay(splitSchedule(job.Schedule)[static_cast<std::size_t>(field)]);
}

}  // namespace

FolderListModel* makeFolderListModel(std::vector<TSyncCfgItem>* items, QObject* parent) {
  return new FolderListModel(
      items, {QStringLiteral("Název"), QStringLiteral("Adresář")}, true,
      [](const TSyncCfgItem& f, int c) { return c == 0 ? f.Name : f.WorkingDir; },
      parent);
}

PagesListModel* makePagesListModel(std::vector<TSyncPages>* entries, QObject* parent) {
  // Passing false here means neither the pages nor the masks can be edited in the list.
  return new PagesListModel(
      entries, {QStringLiteral("Stránky"), QStringLiteral("Maska")}, false,
      [](const TSyncPages& e, int c) { return c == 0 ? e.Pages : e.Mask; }, parent);
}

TimerListModel* makeTimerListModel(std::vector<TTimerCfgItem>* items, QObject* parent) {
  return new TimerListModel(
      items,
      {QStringLiteral("Název"), QStringLiteral("Minuty"), QStringLiteral("Hodiny"), QStringLiteral("Dny týdne"),
       QStringLiteral("Dny"), QStringLiteral("Měsíce"), QStringLiteral("Akce"), QStringLiteral("Zdroj"),
       QStringLiteral("Cíl")},
      true,
      [](const TTimerCfgItem& t, int c) {
        // Columns 1 to 5 are the schedule fields in the order of their headers: column c shows
        // field c - 1, so "Hodiny" in column 2 is field 1.
        switch (c) {
          case 0: return t.Name;
          case 6: return actionText(t.Action);
          case 7: return t.Source;
          case 8: return t.Target;
          default: return scheduleDisplay(t, c - 1);
        }
      },
      parent);
}

ImportListModel* makeImportListModel(std::vector<TImpCfgItem>* items, QObject* parent) {
  return new ImportListModel(
      items,
      {QStringLiteral("Název"), QStringLiteral("Zdrojový adresář"), QStringLiteral("Cílový adresář"),
       QStringLiteral("Maska")},
      true,
      [](const TImpCfgItem& j, int c) {
        switch (c) {
          case 0: return j.Name;
          case 1: return j.Source;
          case 2: return j.Target;
          // The default case covers column 3, the mask.
          default: return j.Mask;
        }
      },
      parent);
}

MftpListModel* makeMftpListModel(std::vector<TMftpCfgItem>* items, QObject* parent) {
  return new MftpListModel(
      items, {QStringLiteral("Název"), QStringLiteral("Stránka"), QStringLiteral("Interval")}, true,
      [](const TMftpCfgItem& j, int c) {
        // Column 0 is the name; column 1 shows the page and column 2 the interval, both as numbers
        // through std::to_string, so an interval of 15 shows as "15".
        return c == 0 ? j.Name : std::to_string(c == 1 ? j.Page : j.Interval);
      },
      parent);
}

}  // namespace orv
