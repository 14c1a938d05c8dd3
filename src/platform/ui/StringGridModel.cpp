/*
 * Holds column definitions and rows of texts for Qt views as a flat table: only the invalid root
 * parent has rows and columns. Every change is wrapped in Qt's begin/end notifications so attached
 * views update.
 */
#include "StringGridModel.h"

void StringGridModel::addColumn(const QString& title, Qt::Alignment alignment)
{
    const int column = columnCount();
    // The new column is announced at the end before it is stored, as Qt needs the begin/end pair
    // around the change.
    beginInsertColumns({}, column, column);
    m_columns.push_back({title, alignment});
    endInsertColumns();
}

void StringGridModel::setRows(std::vector<QStringList> rows)
{
    // This is a reset rather than row inserts, so views drop their current index;
    // StringGrid::setRows sets it again.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString StringGridModel::text(int row, int column) const
{
    // Bad rows and negative columns give an empty text rather than reading past the vector. A row
    // of 2 texts asked for column 3 also gives empty.
    if (row < 0 || row >= rowCount() || column < 0)
        return QString();
    const QStringList& texts = m_rows[static_cast<std::size_t>(row)];
    return column < texts.size() ? texts[column] : QString();
}

int StringGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent would be a cell, and cells have no children here.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int StringGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    // Vertical centring is added to the column's horizontal alignment.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[static_cast<std::size_t>(index.column())].alignment | Qt::AlignVCenter);
    return {};
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal header has data; the vertical one gets nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[static_cast<std::size_t>(section)].title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[static_cast<std::size_t>(section)].alignment | Qt::AlignVCenter);
    return {};
}
