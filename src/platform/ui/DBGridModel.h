#pragma once

#include "GridColumn.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "DataSource.h"
class Field;
class Query;

// What a screen reader says of a field's column where what is drawn says little (a tick drawn as a
// box, an "X"): a name and a description for its title, and a text for each of its cells. An empty
// title or no cell text leaves the column's title and the cell's shown text.
struct AccessibleField {
    QString title;
    QString description;
    std::function<QString(const Field& field, int row)> cellText;
};

// The rows of a dataset as a table model: one row per row the dataset shows (its filter applied),
// one column per grid column. Reading never throws: a value the dataset cannot hold (a date of
// 'infinity', a NaN) shows as the server writes it, and what cannot be read at all shows as nothing.
class DBGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DBGridModel(QObject* parent = nullptr);

    DataSource* dataSource() const { return m_source; }
    void setDataSource(DataSource* source);
    Query* dataSet() const;

    GridColumn& addColumn(const QString& fieldName, const QString& title, int width);
    int columnCountInGrid() const { return static_cast<int>(m_columns.size()); }
    GridColumn& column(int index) const;
    void setColumnTitle(int index, const QString& title);
    // For the columns of `fieldName` (matched as the dataset matches names), whenever they are added.
    void setAccessibleField(const QString& fieldName, AccessibleField accessible);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void reset();
    // Rebuilds the view, or only repaints it when the dataset kept its rows.
    void dataSetChanged(bool valuesOnly);
    void rowChanged(int row);
    const AccessibleField* accessibleFieldOf(const GridColumn& column) const;
    QVariant accessibleText(const GridColumn& column, const Field& field, int row) const;

    QPointer<DataSource> m_source;
    std::vector<std::unique_ptr<GridColumn>> m_columns;
    std::vector<std::pair<QString, AccessibleField>> m_accessibleFields;
};
