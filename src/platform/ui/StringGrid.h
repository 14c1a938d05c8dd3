#pragma once

#include "Control.h"
#include "StringGridModel.h"

#include <QTableView>

#include <vector>

// A grid of texts to read: titled columns of a given width, whole rows selected, nothing edited.
class StringGrid : public Control<QTableView> {
    Q_OBJECT

public:
    explicit StringGrid(QWidget* parent = nullptr);

    void addColumn(const QString& title, int width, Qt::Alignment alignment = Qt::AlignLeft);
    void setRows(std::vector<QStringList> rows);
    int rowCount() const { return m_model.rowCount(); }
    QString cell(int row, int column) const { return m_model.text(row, column); }

private:
    StringGridModel m_model;
};
