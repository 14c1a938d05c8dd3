/*
 * Checks a data-aware grid against a live query over three rows of the par table. The fixture
 * inserts the rows, chains query to source to grid with two columns and shows the grid, but leaves
 * the query closed, so each test decides when the grid fills. Tests drive the grid with simulated
 * clicks and keys and read back through the grid's model, the query's record number and state, and
 * grabbed images. Handlers are lambdas assigned to the grid's On... members and capture test
 * locals, so each must be set before the events it should see.
 */
#include "QStringPrinter.h"
#include "DBGrid.h"
#include "DataSource.h"
#include "DatabaseTest.h"
#include "ModalWatcher.h"
#include "Query.h"

#include <QApplication>
#include <QTest>

namespace {

// A grid over three clients, shown.
class DBGridTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        // The base SetUp empties the database and opens the connection, so it must come before the
        // rows are inserted and before the query can run.
        DatabaseTest::SetUp();
        db().exec(
            QStringLiteral("INSERT INTO par (parcod, pardes, parsit) VALUES "
                           "(1, 'ANA', 'A'), (2, 'BRUNO', 'A'), (3, 'CARLA', 'A')"));
        // The order by parcod fixes the rows the tests index: row 0 is ANA, row 1 BRUNO, row 2
        // CARLA.
        query.sql().add(QStringLiteral("select parcod, pardes from par order by parcod"));
        source.setDataSet(&query);
        grid.setDataSource(&source);
        grid.addColumn(QStringLiteral("parcod"), QStringLiteral("Cód"), 40);
        // This column gets no width and lands at model column 1, which shown(row, 1) reads.
        grid.addColumn(QStringLiteral("pardes"), QStringLiteral("Nome"));
        grid.resize(300, 200);
        grid.show();
        // A fatal assertion in SetUp stops the test body from running on a window that never
        // appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // Reads the text the grid's model gives for display, so it checks what the grid shows and not
    // the dataset's value.
    QString shown(int row, int col) const { return grid.model()->index(row, col).data().toString(); }
    // Gives viewport coordinates, which is why the clicks are sent to grid.viewport() and not to
    // the grid.
    QPoint cellCenter(int row, int col) const { return grid.visualRect(grid.model()->index(row, col)).center(); }

    // Members are built in this order and destroyed in reverse, so the grid goes first while the
    // source and query it points to still exist.
    Query query{QStringLiteral("q"), &connection};
    DataSource source;
    DBGrid grid;
};

TEST_F(DBGridTest, TheGridAndTheDatasetFollowEachOthersCurrentRow)
{
    // The rows are inserted but the query is closed, so the model has none.
    EXPECT_EQ(grid.model()->rowCount(), 0);
    query.open();
    ASSERT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(shown(1, 1), QStringLiteral("BRUNO"));
    EXPECT_EQ(grid.currentIndex().row(), 0);

    query.next();
    EXPECT_EQ(grid.currentIndex().row(), 1);

    // A click on the third row moves the dataset there; recNo counts from zero, so it reads 2 and
    // the record is CARLA.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(2, 1));
    EXPECT_EQ(query.recNo(), 2);
    EXPECT_EQ(query.fieldByName(QStringLiteral("pardes")).asString(), QStringLiteral("CARLA"));

    // An edit shows at once, and the row is posted when the grid moves away from it.
    query.edit();
    // The value is set in edit state and not yet posted, yet the grid shows it at once.
    query.fieldByName(QStringLiteral("pardes")).setAsString(QStringLiteral("CARLA S"));
    EXPECT_EQ(shown(2, 1), QStringLiteral("CARLA S"));
    // Leaving the edited row for row 0 posts it: the query returns to Browse and the new text
    // stays.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(0, 0));
    EXPECT_EQ(query.state(), Query::State::Browse);
    EXPECT_EQ(query.recNo(), 0);
    EXPECT_EQ(shown(2, 1), QStringLiteral("CARLA S"));

    // Closing the query empties the model again.
    query.close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
}

TEST_F(DBGridTest, TitleClicksDoubleClicksAndColumnChangesReachTheirHandlers)
{
    query.open();
    QStringList events;
    grid.OnTitleClick = [&](GridColumn& column) { events << QStringLiteral("title ") + column.fieldName(); };
    grid.OnDblClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &grid);
        events << QStringLiteral("dbl %1").arg(query.recNo());
    };
    grid.OnColEnter = [&](QObject*) { events << QStringLiteral("col %1").arg(grid.selectedIndex()); };

    const QHeaderView* header = grid.horizontalHeader();
    // Clicks 5 pixels inside the title of section 1, which is the pardes column, halfway down the
    // header.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    // The handler records recNo 1, so the dataset is already on the double-clicked row when
    // OnDblClick runs.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(1, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCenter(1, 1));
    // Exactly three events: the title click and the double click in column 0 fire no column
    // change, and only the move to column 1 fires OnColEnter.
    EXPECT_EQ(events, (QStringList{QStringLiteral("title pardes"), QStringLiteral("dbl 1"), QStringLiteral("col 1")}));
}

TEST_F(DBGridTest, OwnerDrawingPaintsOverTheDefaultCell)
{
    query.open();
    const QColor sky(166, 202, 240);
    QList<int> rowsDrawn;
    grid.OnDrawColumnCell = [&](DBGrid*, GridCanvas& canvas, const QRect& rect, int dataCol, GridColumn& column,
                                GridDrawStates) {
        EXPECT_EQ(dataCol, column.index());
        rowsDrawn << canvas.row();
        if (canvas.row() == 1) {
            canvas.brushColor = sky;
            // Only row 1 is repainted by the default drawing, with the sky brush set first.
            grid.defaultDrawColumnCell(canvas, rect, column);
        }
    };
    // Grabbing paints the grid, and the handler runs during it, so rowsDrawn is filled once this
    // returns.
    const QImage image = grid.grab().toImage();
    EXPECT_TRUE(rowsDrawn.contains(0));
    EXPECT_TRUE(rowsDrawn.contains(2));
    // A point 3 pixels inside the top-right corner of column 0's cell, mapped into grid
    // coordinates because the image is of the whole grid.
    const QPoint inRow1 =
        grid.viewport()->mapTo(&grid, grid.visualRect(grid.model()->index(1, 0)).topRight()) + QPoint(-3, 3);
    const QPoint inRow2 =
        grid.viewport()->mapTo(&grid, grid.visualRect(grid.model()->index(2, 0)).topRight()) + QPoint(-3, 3);
    // Image pixels are scaled by the device pixel ratio, so logical points are scaled before
    // reading.
    EXPECT_EQ(image.pixelColor(inRow1 * image.devicePixelRatio()), sky);
    EXPECT_NE(image.pixelColor(inRow2 * image.devicePixelRatio()), sky);
}

TEST_F(DBGridTest, TheCurrentColumnOutlivesReopeningAndExistsWithoutRows)
{
    query.open();
    int entered = 0;
    grid.OnColEnter = [&](QObject*) { ++entered; };
    // Setting the column while rows exist fires OnColEnter once.
    grid.setSelectedIndex(1);
    EXPECT_EQ(entered, 1);
    query.close();
    query.open();
    // Reopening keeps column 1 current without firing OnColEnter again.
    EXPECT_EQ(grid.currentIndex().column(), 1);
    EXPECT_EQ(entered, 1);

    // A typed letter is for the grid's key handler: the grid does not jump to a row starting with it.
    QTest::keyClick(&grid, Qt::Key_C);
    EXPECT_EQ(query.recNo(), 0);

    query.close();
    // Even with the query closed and no rows, the column can be set, and this change fires
    // OnColEnter.
    grid.setSelectedIndex(0);
    EXPECT_EQ(grid.selectedIndex(), 0);
    EXPECT_EQ(entered, 2);
}

// The grid shows what the server holds, also where the dataset has no value for it.
TEST_F(DBGridTest, AValueTheDatasetCannotHoldShowsAsTheServerWritesIt)
{
    query.sql().clear();
    // The dataset's two columns from SetUp are kept and two more are added, so dia and valor
    // become model columns 2 and 3.
    query.sql().add(QStringLiteral(
        "select k as parcod, 'x' as pardes, dia, valor from (values (1, 'infinity'::date, 'NaN'::float8), "
        "(2, '-infinity'::date, '-Infinity'::float8), (3, '2025-03-10'::date, 2.5::float8)) as t(k, dia, valor) "
        "order by k"));
    grid.addColumn(QStringLiteral("dia"), QStringLiteral("Dia"));
    grid.addColumn(QStringLiteral("valor"), QStringLiteral("Valor"));
    query.open();
    ASSERT_EQ(grid.model()->rowCount(), 3);
    // Dates show as day/month/year and numbers with a decimal comma; infinity and NaN show as the
    // server's text.
    EXPECT_EQ((QStringList{shown(0, 2), shown(1, 2), shown(2, 2)}),
              (QStringList{QStringLiteral("infinity"), QStringLiteral("-infinity"), QStringLiteral("10/03/2025")}));
    EXPECT_EQ((QStringList{shown(0, 3), shown(1, 3), shown(2, 3)}),
              (QStringList{QStringLiteral("NaN"), QStringLiteral("-Infinity"), QStringLiteral("2,5")}));
    // The float column stays right-aligned even on the NaN row.
    EXPECT_EQ(grid.model()->index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
}

// A handler that paints only part of a cell paints over the default drawing, which comes first and in
// the colours the grid chose, whatever the handler set afterwards.
TEST_F(DBGridTest, OwnerDrawingOverPartOfACellKeepsTheDefaultCellUnderIt)
{
    query.open();
    const QColor red(200, 0, 0);
    grid.OnDrawColumnCell = [&](DBGrid*, GridCanvas& canvas, const QRect& rect, int, GridColumn&, GridDrawStates) {
        if (canvas.row() != 1)
            return;
        canvas.brushColor = red;
        // Only a 4 by 4 square in the cell's top-left corner is painted.
        canvas.fillRect(QRect(rect.topLeft(), QSize(4, 4)));
    };
    const QImage image = grid.viewport()->grab().toImage();
    const QRect cell = grid.visualRect(grid.model()->index(1, 1));
    EXPECT_EQ(image.pixelColor(cell.topLeft() + QPoint(1, 1)), red);
    // The lower part of the cell keeps the base colour, so the default background was drawn before
    // the handler and not in its red brush.
    EXPECT_EQ(image.pixelColor(cell.bottomLeft() + QPoint(1, -1)), grid.palette().color(QPalette::Base));
}

// A column whose field the dataset lacks would otherwise stay blank without a word: the mistake is
// said once for the opening, and the other columns still show.
TEST_F(DBGridTest, AColumnWhoseFieldTheDatasetLacksIsSaidOutLoudOncePerOpening)
{
    ModalWatcher watcher;
    // The object name prefixes the message, as the expected text shows.
    grid.setObjectName(QStringLiteral("DBGrid1"));
    grid.addColumn(QStringLiteral("parsitx"), QStringLiteral("Situação"));
    query.open();
    query.setFiltered(true);  // the grid is rebuilt, but it is the same opening
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher.texts().empty(); }));
    // After the first message, a further 50 ms gives a second message time to appear before the
    // count is checked.
    QTest::qWait(50);

    EXPECT_EQ(watcher.texts(), std::vector<QString>{QStringLiteral("DBGrid1: Field 'parsitx' not found.")});
    // The column with the valid field still shows its data.
    EXPECT_EQ(shown(0, 1), QStringLiteral("ANA"));
}

}  // namespace
