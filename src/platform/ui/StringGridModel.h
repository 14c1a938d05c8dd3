#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

// The texts of a StringGrid: titled columns, each with its alignment, and rows of texts.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    void addColumn(const QString& title, Qt::Alignment alignment);
    // Replaces every row; a row shorter than the columns leaves the rest blank.
    void setRows(std::vector<QStringList> rows);
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Column {
        QString title;
        Qt::Alignment alignment;
    };
    std::vector<Column> m_columns;
    std::vector<QStringList> m_rows;
};
