/*
 * Shows the configuration model's item lists in Qt table views without copying them. ItemListModel
 * holds the column titles and the calls the list widgets make: the raw cell bytes, and appending,
 * removing and copying a row. VectorListModel reads and changes a vector it does not own, through
 * a function that gives each column's code page 1250 text. Rows are added, removed, replaced or
 * reset only between Qt's begin and end calls or before dataChanged, so attached views stay in
 * step. Only item types with a Name member can be renamed in place.
 */
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <vector>

#include "config/model.h"
#include "widgets/qt_text.h"

namespace orv {

// A report list over one item list of the configuration model: the model stays the only copy of the
// items; the list shows its rows' texts and edits names in place.
class ItemListModel : public QAbstractTableModel {
public:
  ItemListModel(QStringList headers, bool namesEditable, QObject* parent);

  // Only the root has columns, one per header title; a child index has none.
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_headers.size(); }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The text of a cell in code page 1250, as the list shows it.
  virtual std::string cellBytes(int row, int column) const = 0;

  // Appends an empty item; returns its row.
  virtual int appendNewItem() = 0;
  virtual void removeItem(int row) = 0;
  // Appends a copy of the row named `prefix` + its name; returns the new row.
  virtual int copyItem(int row, const std::string& prefix) = 0;

private:
  QStringList m_headers;
  bool m_namesEditable;
};

template <typename Item>
class VectorListModel : public ItemListModel {
public:
  using CellText = std::function<std::string(const Item&, int column)>;

  // `items` must outlive the model. Only changes made through the methods below notify attached
  // views.
  VectorListModel(std::vector<Item>* items, QStringList headers, bool namesEditable, CellText cell, QObject* parent)
      : ItemListModel(std::move(headers), namesEditable, parent), m_items(items), m_cell(std::move(cell)) {}

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_items->size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    // An index whose row is past the end, for example one left from before a removal, reads as no
    // data.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Item& item = (*m_items)[static_cast<std::size_t>(index.row())];
    // Display and edit text are the same, so the rename box opens on the name as it is shown.
    if (role == Qt::DisplayRole || role == Qt::EditRole) return fromCp(m_cell(item, index.column()));
    return {};
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    // For item types without a Name member this whole branch compiles away and every edit is
    // refused.
    if constexpr (requires(Item& i) { i.Name; }) {
      if (!index.isValid() || index.column() != 0 || role != Qt::EditRole) return false;
      (*m_items)[static_cast<std::size_t>(index.row())].Name = toCp(value.toString());
      // Reports the whole row, from column 0 to the last, as changed.
      emit dataChanged(index, index.siblingAtColumn(columnCount() - 1));
      return true;
    }
    return false;
  }

  // Raw bytes with no conversion to QString, which keeps measuring many rows cheap.
  std::string cellBytes(int row, int column) const override {
    return m_cell((*m_items)[static_cast<std::size_t>(row)], column);
  }

  const std::vector<Item>& items() const { return *m_items; }
  const Item& item(int row) const { return (*m_items)[static_cast<std::size_t>(row)]; }

  // The new row is the old size: with three items it is row 3.
  int appendItem(Item item) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_items->push_back(std::move(item));
    endInsertRows();
    return row;
  }
  void replaceItem(int row, Item item) {
    (*m_items)[static_cast<std::size_t>(row)] = std::move(item);
    // The row count is unchanged, so a dataChanged over the row is enough.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  }
  // A reset invalidates every index, persistent ones included.
  void resetItems(std::vector<Item> items) {
    beginResetModel();
    *m_items = std::move(items);
    endResetModel();
  }
  int appendNewItem() override { return appendItem(Item{}); }
  void removeItem(int row) override {
    beginRemoveRows({}, row, row);
    m_items->erase(m_items->begin() + row);
    endRemoveRows();
  }
  int copyItem(int row, const std::string& prefix) override {
    // Copied by value before appendItem, because push_back can reallocate and leave a reference
    // into the vector dangling. With prefix "Kopie " an item named "A" becomes "Kopie A"; an item
    // without Name is copied unchanged.
    Item copy = item(row);
    if constexpr (requires(Item& i) { i.Name; }) copy.Name = prefix + copy.Name;
    return appendItem(std::move(copy));
  }

private:
  std::vector<Item>* m_items;
  CellText m_cell;
};

using FolderListModel = VectorListModel<TSyncCfgItem>;
using PagesListModel = VectorListModel<TSyncPages>;
using TimerListModel = VectorListModel<TTimerCfgItem>;
using ImportListModel = VectorListModel<TImpCfgItem>;
using MftpListModel = VectorListModel<TMftpCfgItem>;

// The five lists with their column titles and row layouts.
FolderListModel* makeFolderListModel(std::vector<TSyncCfgItem>* items, QObject* parent);
PagesListModel* makePagesListModel(std::vector<TSyncPages>* entries, QObject* parent);
TimerListModel* makeTimerListModel(std::vector<TTimerCfgItem>* items, QObject* parent);
ImportListModel* makeImportListModel(std::vector<TImpCfgItem>* items, QObject* parent);
MftpListModel* makeMftpListModel(std::vector<TMftpCfgItem>* items, QObject* parent);

}  // namespace orv
