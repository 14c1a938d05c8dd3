/*
 * Shows a StringGridModel in a read-only table view with one whole row selected at a time and no
 * row numbers. addColumn sizes each new column in the view, and setRows puts the cursor on the
 * first row.
 */
#include "StringGrid.h"

#include <QHeaderView>

StringGrid::StringGrid(QWidget* parent) : Control<QTableView>(parent)
{
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control instead of walking its cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    // Row height follows the font, text height plus 4 px.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
}

void StringGrid::addColumn(const QString& title, int width, Qt::Alignment alignment)
{
    m_model.addColumn(title, alignment);
    setColumnWidth(m_model.columnCount() - 1, width);
}

void StringGrid::setRows(std::vector<QStringList> rows)
{
    m_model.setRows(std::move(rows));
    // With no rows, no current index is set.
    if (rowCount() > 0)
        setCurrentIndex(m_model.index(0, 0));
}
