/*
 * Turns the dataset behind a data source into a Qt table model: there are rows only while the
 * query is active, and the columns are the grid columns owned here. The source's signals keep
 * views up to date: a dataset change resets the model or repaints every cell, a record change
 * repaints one row, and the source's destruction resets. Cell text and alignment come from the
 * field each column finds in the query. Accessible roles come from entries matched to the column's
 * field name. Read errors become an empty value.
 */
#include "DBGridModel.h"

#include "DataSource.h"
#include "DatasetError.h"
#include "Field.h"
#include "Query.h"

DBGridModel::DBGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void DBGridModel::setDataSource(DataSource* source)
{
    // Cuts the old source off so that its signals no longer reach this model.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &DataSource::dataSetChanged, this, &DBGridModel::dataSetChanged);
        connect(source, &DataSource::recordChanged, this, &DBGridModel::rowChanged);
        // The QPointer is null once the source is gone, so the reset that follows leaves zero
        // rows.
        connect(source, &QObject::destroyed, this, &DBGridModel::reset);
    }
    // Views must reread the row count after any change of source, including a change to none.
    reset();
}

Query* DBGridModel::dataSet() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

GridColumn& DBGridModel::addColumn(const QString& fieldName, const QString& title, int width)
{
    const int index = columnCountInGrid();
    // Columns are only ever appended, so the new index is the current count: with 3 columns, the
    // new one gets 3.
    beginInsertColumns({}, index, index);
    m_columns.push_back(std::make_unique<GridColumn>(index, fieldName, title, width));
    endInsertColumns();
    return *m_columns.back();
}

GridColumn& DBGridModel::column(int index) const
{
    // Out-of-range indexes throw instead of reading past the vector; DBGrid::setSelectedIndex
    // calls this only to refuse a bad column.
    if (index < 0 || index >= columnCountInGrid())
        throw DatasetError(QStringLiteral("Coluna %1 da grade não existe").arg(index));
    return *m_columns[static_cast<std::size_t>(index)];
}

void DBGridModel::setColumnTitle(int index, const QString& title)
{
    column(index).setTitle(title);
    Q_EMIT headerDataChanged(Qt::Horizontal, index, index);
}

void DBGridModel::setAccessibleField(const QString& fieldName, AccessibleField accessible)
{
    const auto same = [&](const auto& entry) { return entry.first.compare(fieldName, Qt::CaseInsensitive) == 0; };
    // Drops any earlier entry with the same name, ignoring case, so the lookup below finds at most
    // one entry.
    std::erase_if(m_accessibleFields, same);
    m_accessibleFields.emplace_back(fieldName, std::move(accessible));
    // Any column may use the field, so the whole header is refreshed; with no columns the range
    // 0..-1 would be invalid.
    if (columnCountInGrid() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCountInGrid() - 1);
}

const AccessibleField* DBGridModel::accessibleFieldOf(const GridColumn& column) const
{
    for (const auto& [fieldName, accessible] : m_accessibleFields)
        if (fieldName.compare(column.fieldName(), Qt::CaseInsensitive) == 0)
            return &accessible;
    return nullptr;
}

QVariant DBGridModel::accessibleText(const GridColumn& column, const Field& field, int row) const
{
    const AccessibleField* accessible = accessibleFieldOf(column);
    if (!accessible || !accessible->cellText)
        return {};
    // A failing cellText gives no accessible text instead of escaping from data().
    try {
        return accessible->cellText(field, row);
    } catch (const std::exception&) {
        return {};
    }
}

int DBGridModel::rowCount(const QModelIndex& parent) const
{
    const Query* query = dataSet();
    if (parent.isValid() || !query || !query->active())
        return 0;
    return query->recordCount();
}

int DBGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCountInGrid();
}

QVariant DBGridModel::data(const QModelIndex& index, int role) const
{
    const Query* query = dataSet();
    if (!index.isValid() || !query || !query->active())
        return {};
    const GridColumn& column = *m_columns[static_cast<std::size_t>(index.column())];
    const Field* field = column.fieldIn(query);
    if (!field)
        return {};
    switch (role) {
        case Qt::DisplayRole:
            try {
                return field->textAt(index.row());
            } catch (const std::exception&) {
                return {};
            }
        case Qt::TextAlignmentRole:
            // Numeric fields align right and other fields left; DBGrid's default cell drawing
            // reads this role.
            return isNumericType(field->dataType()) ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                    : int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::AccessibleTextRole:
            return accessibleText(column, *field, index.row());
        default:
            return {};
    }
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCountInGrid())
        return {};
    const GridColumn& column = *m_columns[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole)
        return column.title();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::AccessibleTextRole || role == Qt::AccessibleDescriptionRole) {
        const AccessibleField* accessible = accessibleFieldOf(column);
        if (!accessible)
            return {};
        return role == Qt::AccessibleTextRole ? accessible->title : accessible->description;
    }
    return {};
}

void DBGridModel::dataSetChanged(bool valuesOnly)
{
    const int rows = rowCount();
    // A reset covers changed rows, and it also covers the cases with no cells, where index(rows -
    // 1, ...) would be invalid. With 5 rows and 3 columns, valuesOnly repaints from (0,0) to
    // (4,2).
    if (!valuesOnly || rows == 0 || columnCountInGrid() == 0) {
        reset();
        return;
    }
    Q_EMIT dataChanged(index(0, 0), index(rows - 1, columnCountInGrid() - 1));
}

void DBGridModel::reset()
{
    // The empty begin/end pair makes views query everything again; DBGrid reacts to modelReset by
    // reapplying widths and following the dataset.
    beginResetModel();
    endResetModel();
}

void DBGridModel::rowChanged(int row)
{
    // Ignores a row the view does not have, such as one past the current record count.
    if (row < 0 || row >= rowCount())
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCountInGrid() - 1));
}
