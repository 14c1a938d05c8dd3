// The program against its floors: each figure alternates a run of the program's own code (its data
// module and windows, driven as the tests drive them) with a run of the least that does the same job,
// in one process, and prints both medians and the median of the per-pair ratios.
#include "BenchDatabase.h"
#include "GerarFloor.h"
#include "LoadFigure.h"
#include "Measure.h"
#include "ModalWatcher.h"
#include "SlowLink.h"

#include "Application.h"
#include "Eventos.h"
#include "Field.h"
#include "ParameterMarkers.h"
#include "UnDM.h"
#include "UnL.h"
#include "UnPrincipal.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

using Measure::Sample;

namespace {

// Defaults first; the environment, then the command line, may override them.
struct Options {
    int pairs = 7;
    QStringList only;  // empty: every figure

    // With no --only list, every group of figures runs.
    bool wants(const QString& group) const { return only.isEmpty() || only.contains(group); }
};

[[noreturn]] void usage()
{
    std::cerr
        << "usage: quelvar_bench [--pairs N | --quick] [--only gerar,slow,selection,pedidos,tick,search,startup,load]\n"
           "  N odd, 7 by default (QUELVAR_BENCH_PAIRS); --quick is --pairs 3\n";
    // Exit code 2 for bad options, distinct from 1 for a failed run.
    std::exit(2);
}

Options parseOptions(const QStringList& arguments)
{
    Options options;
    // The environment is read before the arguments, so --pairs or --quick wins over it.
    if (const QByteArray pairs = qgetenv("QUELVAR_BENCH_PAIRS"); !pairs.isEmpty())
        options.pairs = pairs.toInt();
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QStringLiteral("--quick"))
            options.pairs = 3;
        else if (a == QStringLiteral("--pairs") && i + 1 < arguments.size())
            options.pairs = arguments[++i].toInt();
        else if (a == QStringLiteral("--only") && i + 1 < arguments.size())
            options.only = arguments[++i].split(u',', Qt::SkipEmptyParts);
        else
            usage();
    }
    // Even and non-positive counts are refused, so a median over the pairs is always one middle
    // value. A --pairs value that is not a number reads as 0 and is refused too.
    if (options.pairs < 1 || options.pairs % 2 == 0)
        usage();
    return options;
}

// What the main window reads a moment after a list shows (its totals, the earlier orders), and then
// some: waited for outside the figures, so that it never runs inside one.
constexpr int kLeituraAtrasada = 400;

// Progress goes to stderr so that stdout holds only the tables.
void progress(const QString& text)
{
    std::cerr << "bench: " << text.toStdString() << std::endl;
}

// Waits, without sleeping, until `widget` has been painted after `action`; the paint is part of what
// is timed, as the user only sees a result once it is on the screen.
class PaintSpy : public QObject {
    Q_OBJECT

public:
    // The filter stays on the widget for the spy's whole life, so any paint after construction
    // counts; the spy must therefore exist before the action it waits for.
    explicit PaintSpy(QWidget* widget) : m_widget(widget) { m_widget->installEventFilter(this); }
    ~PaintSpy() override { m_widget->removeEventFilter(this); }

    // Busy-waits on the event loop rather than sleeping, so the paint is noticed at once; after 60
    // s it gives up with an error.
    void waitForPaint()
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_painted) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (clock.elapsed() > 60000)
                throw std::runtime_error("a widget that should have been painted was not");
        }
    }

protected:
    // Returning false lets the paint reach the widget as usual; the filter only notes it.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    QWidget* m_widget;
    bool m_painted = false;
};

template <typename Action>
double untilPainted(QWidget* widget, Action&& action)
{
    PaintSpy spy(widget);
    // The timed span covers the action and the first paint after it.
    return Measure::milliseconds([&] {
        action();
        spy.waitForPaint();
    });
}

// Closes the modal windows the program opens (nobody is there to answer them) and keeps their texts.
ModalWatcher* answerer = nullptr;
// The interval stays short even outside timed clicks, so an unexpected window does not hold a run
// up for long.
constexpr int kModalLook = 20;  // ms between looks, outside a timed click
// How many of the watcher's texts have already been handed out.
std::size_t messagesTaken = 0;

// The texts of the modal windows opened since the last call.
std::vector<QString> newMessages()
{
    // Everything past the count already handed out is new; the count then moves to the end.
    const std::vector<QString> all = answerer->texts();
    std::vector<QString> fresh(all.begin() + static_cast<std::ptrdiff_t>(messagesTaken), all.end());
    messagesTaken = all.size();
    return fresh;
}

// No window may have opened but those a run expects.
void expectMessages(const std::vector<QString>& expected, const char* where)
{
    const std::vector<QString> seen = newMessages();
    // The comparison is exact and in order, so an empty list means no window at all.
    if (seen == expected)
        return;
    QString text = QStringLiteral("%1: unexpected windows:").arg(QString::fromLatin1(where));
    for (const QString& s : seen)
        text += QStringLiteral("\n  ") + s;
    throw std::runtime_error(text.toStdString());
}

// The program as the host system starts it: the data module, then the main window built from the
// command line, shown; any date.
class Program {
public:
    explicit Program(const QStringList& arguments)
    {
        // The arguments are set before anything is built. Each global is pointed at its object
        // right after construction, data module first.
        Application::setArguments(arguments);
        dm = std::make_unique<TDM>();
        DM = dm.get();
        form = std::make_unique<TFormPrincipal>();
        FormPrincipal = form.get();
    }
    ~Program()
    {
        // Teardown is the reverse of construction: the globals are cleared before their objects
        // go, the window before the data module.
        FormPrincipal = nullptr;
        form.reset();
        DM = nullptr;
        dm.reset();
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void showForWork()
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        if (!QTest::qWaitForWindowExposed(form.get()))
            throw std::runtime_error("the main window was not shown");
        // CBQQData is checked before any figure, after the window is exposed.
        form->CBQQData->setChecked(true);
        // Start-up must open no window at all.
        expectMessages({}, "start-up");
    }

    QWidget* grid() const { return form->DBGrid1->viewport(); }

    // The connection moved to another port, a relay's or the server's own, between runs.
    void connectThrough(const QString& port)
    {
        // The connection is reopened only when the port differs or the connection has dropped, so
        // runs on one link share it.
        Connection& connection = dm->FDConnection1;
        if (connection.param(QStringLiteral("port")) == port && connection.connected())
            return;
        connection.close();
        connection.setParam(QStringLiteral("port"), port);
        connection.open();
    }
    Query& list() const { return DM->FDQueryNF; }

    void select(int client, int expectedRows)
    {
        form->EditCli->setText(QString::number(client));
        form->bb_selecionar->click();
        // One pass of the event loop lets work queued by the click run before the list is checked.
        QCoreApplication::processEvents();
        expectMessages({}, "selection");
        if (!list().active() || list().recordCount() != expectedRows)
            throw std::runtime_error("the list of client " + std::to_string(client) + " does not hold " +
                                     std::to_string(expectedRows) + " invoices");
    }

    void clickFirstTitle()
    {
        const QHeaderView* header = form->DBGrid1->horizontalHeader();
        // Clicks the middle of the first section: a section at 0 that is 30 wide gives x = 15.
        const int x = header->sectionViewportPosition(0) + header->sectionSize(0) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
    }

    // A fresh list, nothing ticked, the first title as it is at start.
    void freshList(int client, int rows)
    {
        select(client, rows);
        form->DBGrid1->setColumnTitle(0, QStringLiteral(" "));
        QCoreApplication::processEvents();
    }

    int tickedRows() const
    {
        int ticked = 0;
        const Field& ativo = list().fieldByName(QStringLiteral("ativo"));
        // Counts the rows whose ativo is 1.
        for (int row = 0; row < list().recordCount(); ++row)
            ticked += ativo.valueAt(row).toInt() == 1;
        return ticked;
    }

    std::unique_ptr<TDM> dm;
    std::unique_ptr<TFormPrincipal> form;
};

QStringList commandLine(const Bench::Database& db)
{
    // The connection settings come from the sandbox's environment, and the database is this run's
    // own; the last three values are passed as they stand.
    return {QStringLiteral("quelvar"),
            Bench::env("QUELVAR_PG_HOST"),
            Bench::env("QUELVAR_PG_PORT"),
            Bench::env("QUELVAR_PG_USER"),
            Bench::env("QUELVAR_PG_PASSWORD"),
            db.name(),
            QStringLiteral("1"),
            QStringLiteral("10"),
            QStringLiteral("bench")};
}
constexpr int kFuncionario = 10;

int expectedLines(const Bench::GerarCase& c)
{
    const int items = c.invoices * c.itemsPerInvoice;
    // When products are given, the items merge into one line per product: 10 invoices × 10 items
    // over 10 products give min(100, 10) = 10 lines; with 0 products, all 100 items stay lines.
    return c.products > 0 ? std::min(items, c.products) : items;
}

// One "Gerar" of the program on the client's whole list, ticked from the first title; the rows
// it wrote are kept in `rows` and removed from the database.
// `envio`: how the run's statements travel, without waiting for each answer as the program sends them
// or one at a time; the run's peak growth of resident memory is kept with its time.
Sample programGerar(Program& program, Bench::Database& db, const Bench::GerarCase& c, std::vector<std::string>& rows,
                    PedidoAgrupado::Envio envio = PedidoAgrupado::Envio::Encadeado)
{
    // Set for this run only and put back to Encadeado after the click, so a later run starts from
    // the default.
    program.form->envioDoPedido = envio;
    program.freshList(c.client, c.invoices);
    program.clickFirstTitle();
    QCoreApplication::processEvents();
    expectMessages({}, "tick all before Gerar");
    if (program.tickedRows() != c.invoices)
        throw std::runtime_error("the first title did not tick every invoice");
    // The watcher looks every millisecond during the timed click, so the success box closes soon
    // after it opens and the wait costs the run little.
    answerer->lookEvery(1);
    Measure::releaseFreeMemory();
    Measure::resetPeak();
    // The base is taken after returning free memory and resetting the peak, so peakMB minus it is
    // what the click itself added.
    const double base = Measure::residentMB();
    const double ms = untilPainted(program.grid(), [&] { program.form->bb_gerar->click(); });
    const double mb = Measure::peakMB() - base;
    answerer->lookEvery(kModalLook);
    program.form->envioDoPedido = PedidoAgrupado::Envio::Encadeado;
    const std::vector<int> orders = db.orders();
    // Anything other than exactly one order means the click wrote nothing or more than expected.
    if (orders.size() != 1)
        throw std::runtime_error("Gerar did not write exactly one order");
    expectMessages({QStringLiteral("Documento gravado com sucesso!\nPedido %1.").arg(orders.front())}, "Gerar");
    rows = db.orderRows(orders.front());
    // One row more than the lines is expected: 10 merged lines give 11 rows.
    if (static_cast<int>(rows.size()) != expectedLines(c) + 1)
        throw std::runtime_error("the program's order has " + std::to_string(rows.size() - 1) + " lines, not " +
                                 std::to_string(expectedLines(c)));
    // The order is removed so the next run, program or floor, starts with no orders.
    db.removeOrders();
    return {ms, mb};
}

Sample floorGerar(GerarFloor& floor, Bench::Database& db, const std::vector<std::string>& programRows,
                  GerarFloor::Way way = GerarFloor::Way::OneAtATime)
{
    int number = 0;
    // Only the floor's own work is timed; reading back and removing its order are not.
    const double ms = Measure::milliseconds([&] { number = floor.gerar(way); });
    const std::vector<std::string> rows = db.orderRows(number);
    db.removeOrders();
    // The floor must write exactly the program's rows. The first index where they differ is
    // reported, with "(none)" where one list is shorter.
    if (rows != programRows) {
        std::string detail;
        for (std::size_t i = 0; i < std::max(rows.size(), programRows.size()); ++i) {
            const std::string a = i < programRows.size() ? programRows[i] : "(none)";
            const std::string b = i < rows.size() ? rows[i] : "(none)";
            if (a != b) {
                detail = "\n  program: " + a + "\n  floor:   " + b;
                break;
            }
        }
        throw std::runtime_error("the program and the floor wrote different orders:" + detail);
    }
    // The floor's sample keeps no memory figure.
    return {ms};
}

// Every statement text the floor sends must be one the program sent too, byte for byte: both run
// one small order while the server logs every statement, and the program's texts are read back
// from the server's log.
void checkStatementTexts(Bench::Database& db)
{
    const QString logPath = Bench::env("QUELVAR_PG_LOG");
    db.logStatements(true);
    // The log's size before the runs is where reading starts, so only statements from these runs
    // are read.
    const qint64 offset = QFileInfo(logPath).size();
    std::map<std::string, int> floorTexts;
    // The floor's backend pid lets its own log entries be skipped, so only the program's texts are
    // collected.
    int floorPid = 0;
    {
        // The program and the floor connection live in this block, so both are gone before
        // statement logging is turned off.
        Program program(commandLine(db));
        program.showForWork();
        const Bench::Conn conn = Bench::connect(db.name());
        floorPid = PQbackendPID(conn.get());
        GerarFloor floor(conn.get(), kFuncionario);
        floor.listar(Bench::kCheckCase.client);
        std::vector<std::string> rows;
        programGerar(program, db, Bench::kCheckCase, rows);
        floorGerar(floor, db, rows);
        // Both ways of the floor run, so the texts of both are checked.
        floorGerar(floor, db, rows, GerarFloor::Way::Pipelined);
        floorTexts = floor.sent();
    }
    db.logStatements(false);

    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly) || !log.seek(offset))
        throw std::runtime_error("cannot read the server's log " + logPath.toStdString());
    const QByteArray text = log.readAll();
    // Entries start with the default prefix "%m [%p] "; a statement runs on over its own lines.
    static const QRegularExpression entry(
        QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d+ \S+ \[(\d+)\] LOG:  (?:execute [^:]+|statement): )"),
        QRegularExpression::MultilineOption);
    const QString all = QString::fromUtf8(text);
    static const QRegularExpression anyEntry(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d+ \S+ \[\d+\] )"),
                                             QRegularExpression::MultilineOption);
    std::set<std::string> programTexts;
    for (auto it = entry.globalMatch(all); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).toInt() == floorPid)
            continue;
        const qsizetype start = m.capturedEnd();
        const QRegularExpressionMatch next = anyEntry.match(all, start);
        // A statement runs up to the next entry of any kind, or to the end of the log.
        const qsizetype end = next.hasMatch() ? next.capturedStart() : all.size();
        QString statement = all.mid(start, end - start);
        statement.chop(1);  // the log's own line end
        // The log puts a tab after every line break of a message.
        statement.replace(QStringLiteral("\n\t"), QStringLiteral("\n"));
        programTexts.insert(statement.toStdString());
    }
    for (const auto& [floorText, count] : floorTexts) {
        if (programTexts.contains(floorText))
            continue;
        // The program's text that agrees longest with it, to show where they part.
        std::string nearest;
        std::size_t agree = 0;
        for (const std::string& t : programTexts) {
            std::size_t n = 0;
            while (n < t.size() && n < floorText.size() && t[n] == floorText[n])
                ++n;
            // With >=, the last of several equally close texts is kept.
            if (n >= agree) {
                agree = n;
                nearest = t;
            }
        }
        throw std::runtime_error("the floor sends a statement the program did not send:\n" + floorText +
                                 "\nthe nearest the program sent parts from it after " + std::to_string(agree) +
                                 " bytes:\n" + nearest.substr(agree > 40 ? agree - 40 : 0, 120));
    }
    progress(QStringLiteral("the floor's %1 statement texts are the program's, byte for byte").arg(floorTexts.size()));
}

// A grid as plain as can be: one flag per row, the same columns and size as the program's list.
class FlagModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The model holds a reference, so the flags vector must outlive it and is changed in place
    // between runs.
    explicit FlagModel(const std::vector<char>& flags) : m_flags(flags) {}
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_flags.size());
    }
    // Twelve columns, as the comment above says of the program's list.
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 12; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (index.column() == 0)
            return m_flags[static_cast<std::size_t>(index.row())] ? QStringLiteral("X") : QString();
        // Columns past the first just show the row number.
        return index.row();
    }
    void reset()
    {
        // A reset makes the view read the row count again after the flags vector is resized.
        beginResetModel();
        endResetModel();
    }

private:
    const std::vector<char>& m_flags;
};

void printHeader()
{
    std::printf("%-34s %12s %12s %8s %11s %11s  %s\n", "figure", "program ms", "floor ms", "ratio", "program MB",
                "floor MB", "memory");
}

void print(const Measure::Figure& f)
{
    // Time-only figures leave out the memory columns.
    if (f.memoryMeaning.isEmpty())
        std::printf("%-34s %12.1f %12.1f %7.2fx\n", f.name.toUtf8().constData(), f.programMs(), f.floorMs(), f.ratio());
    else
        std::printf("%-34s %12.1f %12.1f %7.2fx %11.1f %11.1f  %s\n", f.name.toUtf8().constData(), f.programMs(),
                    f.floorMs(), f.ratio(), f.programMB(), f.floorMB(), f.memoryMeaning.toUtf8().constData());
    // Flushing shows each line as soon as its figure is done, while the rest still runs.
    std::fflush(stdout);
}

// Many clerks against one clerk alone, pair by pair.
void printLoad(const std::vector<Load::Row>& rows)
{
    std::printf(
        "\n| clerks at once | orders/s alone | orders/s together | ratio | Gerar p95 ms alone | "
        "Gerar p95 ms together | ratio |\n|---|---:|---:|---:|---:|---:|---:|\n");
    for (const Load::Row& row : rows)
        std::printf("| %s | %.1f | %.1f | %.2fx | %.1f | %.1f | %.2fx |\n", row.name.toUtf8().constData(),
                    row.aloneOrdersPerSecond, row.crowdOrdersPerSecond, row.ordersRatio, row.aloneP95, row.crowdP95,
                    row.p95Ratio);
    std::fflush(stdout);
}

QString thousands(int n)
{
    // English grouping regardless of the Brazilian default set in main: 20000 prints as "20,000".
    return QLocale(QLocale::English).toString(n);
}

// "Gerar" over links whose round trip is longer by 0, 1 and 5 ms, as on the server's machine, across a
// building and to a branch office: a relay delays each direction by half the added round trip. The
// program through the relay against the same program on the direct link, and against the floor of its
// pipelined statements through the same relay. On the direct link, the run as it is sent against the
// same run sent one statement at a time, with the peak growth of memory of each; over 1 ms, the run
// sent one statement at a time against itself on the direct link, which is what the wait per
// statement costs.
void slowLinkFigures(Program& program, Bench::Database& db, const Options& options,
                     const std::function<void(Measure::Figure)>& keep)
{
    using Envio = PedidoAgrupado::Envio;
    const QString direct = Bench::env("QUELVAR_PG_PORT");
    // With rtt 1 and "against direct", the label is "<case name>, +1 ms, against direct".
    const auto label = [](const Bench::GerarCase& c, int rtt, const char* against) {
        return QStringLiteral("%1, +%2 ms, %3")
            .arg(QString::fromLatin1(c.name))
            .arg(rtt)
            .arg(QString::fromLatin1(against));
    };
    const auto gerarThrough = [&](const QString& port, const Bench::GerarCase& c, std::vector<std::string>& rows,
                                  Envio envio) {
        program.connectThrough(port);
        std::vector<std::string> written;
        const Sample sample = programGerar(program, db, c, written, envio);
        // The first run's rows become the reference; every later run on either link or either way
        // must write the same rows.
        if (!rows.empty() && written != rows)
            throw std::runtime_error("the program wrote different orders over two links or two ways");
        rows = std::move(written);
        return sample;
    };
    // The direct-link comparison of the two ways of sending, with peak memory growth, uses cases 1
    // and 2.
    for (const Bench::GerarCase& c : {Bench::kGerarCases[1], Bench::kGerarCases[2]}) {
        progress(QStringLiteral("%1 sent one statement at a time").arg(QString::fromLatin1(c.name)));
        std::vector<std::string> rows;
        keep(Measure::compare(
            label(c, 0, "against one at a time"), QStringLiteral("peak growth"), options.pairs,
            [&] { return gerarThrough(direct, c, rows, Envio::Encadeado); },
            [&] { return gerarThrough(direct, c, rows, Envio::UmAUm); }));
    }
    for (const int rtt : {0, 1, 5}) {
        std::optional<SlowLink> link;
        if (rtt > 0)
            link.emplace(direct.toInt(), rtt * 500);
        const QString port = link ? QString::number(link->port()) : direct;
        // The floor gets its own connection through the same port as the program, so both pay the
        // same link.
        const Bench::Conn floorConn = Bench::connect(db.name(), port);
        GerarFloor floor(floorConn.get(), kFuncionario);
        for (const Bench::GerarCase& c : {Bench::kGerarCases[0], Bench::kGerarCases[1]}) {
            progress(QStringLiteral("%1 over a round trip %2 ms longer").arg(QString::fromLatin1(c.name)).arg(rtt));
            std::vector<std::string> rows;
            const auto overTheLink = [&] { return gerarThrough(port, c, rows, Envio::Encadeado); };
            if (rtt > 0)
                keep(Measure::compare(label(c, rtt, "against direct"), {}, options.pairs, overTheLink,
                                      [&] { return gerarThrough(direct, c, rows, Envio::Encadeado); }));
            if (rtt == 1)
                keep(Measure::compare(
                    label(c, rtt, "one at a time against direct"), {}, options.pairs,
                    [&] { return gerarThrough(port, c, rows, Envio::UmAUm); },
                    [&] { return gerarThrough(direct, c, rows, Envio::UmAUm); }));
            // At rtt 0 neither comparison above has run, so one unmeasured program run supplies
            // the rows the floor must match.
            if (rows.empty())
                overTheLink();
            // The client's list is read before the comparison, outside any timed run.
            floor.listar(c.client);
            keep(Measure::compare(label(c, rtt, "pipelined floor"), {}, options.pairs, overTheLink,
                                  [&] { return floorGerar(floor, db, rows, GerarFloor::Way::Pipelined); }));
        }
    }
    // The program is left on the direct link for the figures that follow.
    program.connectThrough(direct);
}

int run(const Options& options)
{
    Bench::Database db;
    progress(QStringLiteral("generating the data"));
    const double fillMs = Measure::milliseconds([&] { db.fill(); });
    progress(QStringLiteral("data ready in %1 s").arg(fillMs / 1000, 0, 'f', 1));

    ModalWatcher modalWatcher;
    modalWatcher.lookEvery(kModalLook);
    // The global is set before checkStatementTexts, which relies on expectMessages.
    answerer = &modalWatcher;
    // The texts are checked before any figure, so a floor that sends other statements stops the
    // bench before anything is measured.
    if (options.wants(QStringLiteral("gerar")))
        checkStatementTexts(db);

    std::printf("pairs per figure: %d (after one warm-up pair); medians; ratio = median of program/floor per pair\n",
                options.pairs);
    printHeader();
    std::vector<Measure::Figure> figures;
    // Each figure is printed as soon as it is done and kept for the final table.
    const auto keep = [&](Measure::Figure f) {
        print(f);
        figures.push_back(std::move(f));
    };

    if (options.wants(QStringLiteral("startup"))) {
        progress(QStringLiteral("start-up"));
        const QStringList arguments = commandLine(db);
        keep(Measure::compare(
            QStringLiteral("start-up to painted window"), {}, options.pairs,
            [&] {
                std::unique_ptr<Program> program;
                std::unique_ptr<PaintSpy> spy;
                const double ms = Measure::milliseconds([&] {
                    program = std::make_unique<Program>(arguments);
                    spy = std::make_unique<PaintSpy>(program->form.get());
                    program->form->show();
                    spy->waitForPaint();
                });
                // The spy goes before the program, so its filter is removed from a window that
                // still exists.
                spy.reset();
                expectMessages({}, "start-up");
                if (!program->dm->FDConnection1.connected())
                    throw std::runtime_error("the program did not connect");
                program.reset();
                // An event loop pass after the teardown lets deferred deletions run outside the
                // next timed start.
                QCoreApplication::processEvents();
                return Sample{ms};
            },
            [&] {
                std::unique_ptr<QWidget> window;
                Bench::Conn conn;
                std::unique_ptr<PaintSpy> spy;
                const double ms = Measure::milliseconds([&] {
                    window = std::make_unique<QWidget>();
                    window->resize(754, 533);
                    conn = Bench::connect(db.name());
                    spy = std::make_unique<PaintSpy>(window.get());
                    window->show();
                    spy->waitForPaint();
                });
                spy.reset();
                window.reset();
                conn.reset();
                QCoreApplication::processEvents();
                return Sample{ms};
            }));
    }

    // One program serves every figure from here on; only the start-up figure builds its own.
    Program program(commandLine(db));
    program.showForWork();
    // One floor connection shared by the floor side of every figure that follows.
    const Bench::Conn floorConn = Bench::connect(db.name());

    if (options.wants(QStringLiteral("gerar"))) {
        GerarFloor floor(floorConn.get(), kFuncionario);
        for (const Bench::GerarCase& c : Bench::kGerarCases) {
            progress(QString::fromLatin1(c.name));
            floor.listar(c.client);
            std::vector<std::string> rows;
            keep(Measure::compare(
                QString::fromLatin1(c.name), {}, options.pairs, [&] { return programGerar(program, db, c, rows); },
                [&] { return floorGerar(floor, db, rows); }));
        }
    }

    if (options.wants(QStringLiteral("slow")))
        slowLinkFigures(program, db, options, keep);

    // Finds the list case by its number of invoices; none is a logic error.
    const auto listCase = [](int rows) {
        for (const Bench::ListCase& c : Bench::kListCases)
            if (c.invoices == rows)
                return c;
        throw std::logic_error("no list case");
    };

    if (options.wants(QStringLiteral("selection"))) {
        for (const int rows : {20000, 100000}) {
            const Bench::ListCase c = listCase(rows);
            progress(QStringLiteral("selection of %1 invoices").arg(rows));
            const std::string client = std::to_string(c.client);
            keep(Measure::compare(
                QStringLiteral("selection %1 invoices").arg(thousands(rows)), QStringLiteral("peak growth"),
                options.pairs,
                [&] {
                    // Closing the list first makes each selection start from an empty grid.
                    program.list().close();
                    program.form->EditCli->setText(QString::fromStdString(client));
                    // The new client code is set outside the timed click.
                    QCoreApplication::processEvents();
                    Measure::releaseFreeMemory();
                    Measure::resetPeak();
                    const double base = Measure::residentMB();
                    const double ms = untilPainted(program.grid(), [&] { program.form->bb_selecionar->click(); });
                    const double mb = Measure::peakMB() - base;
                    // What the window reads a moment after the list shows is read here, outside any figure.
                    QTest::qWait(kLeituraAtrasada);
                    expectMessages({}, "selection");
                    if (program.list().recordCount() != rows)
                        throw std::runtime_error("the selection did not list every invoice");
                    return Sample{ms, mb};
                },
                [&] {
                    Measure::releaseFreeMemory();
                    Measure::resetPeak();
                    const double base = Measure::residentMB();
                    const char* value = client.c_str();
                    const Oid type = 23;
                    Bench::Result result;
                    const double ms = Measure::milliseconds([&] {
                        // Text parameters and text results, as the floor sends every statement.
                        result.reset(PQexecParams(floorConn.get(), GerarFloor::kSelecao.c_str(), 1, &type, &value,
                                                  nullptr, nullptr, 0));
                    });
                    const double mb = Measure::peakMB() - base;
                    Bench::check(floorConn.get(), result.get(), "floor selection");
                    if (PQntuples(result.get()) != rows)
                        throw std::runtime_error("the floor's selection did not list every invoice");
                    return Sample{ms, mb};
                }));
        }
    }

    if (options.wants(QStringLiteral("pedidos"))) {
        const Bench::ListCase c = listCase(20000);
        // The floor's look for earlier orders needs the invoices of the client that has them; with
        // any other client no invoice would name an order.
        if (c.client != Bench::kClientWithEarlierOrders)
            throw std::logic_error("the earlier orders name another client's invoices");
        progress(QStringLiteral("the Pedido column of %1 invoices").arg(c.invoices));
        std::string numeros;
        std::string empresas;
        keep(Measure::compare(
            QStringLiteral("Pedido column, %1 invoices").arg(thousands(c.invoices)), {}, options.pairs,
            [&] {
                program.select(c.client, c.invoices);
                const double ms = untilPainted(program.grid(), [&] { program.form->lerPedidosDaLista(); });
                expectMessages({}, "the Pedido column");
                const Field& pedido = program.list().fieldByName(QStringLiteral("pedido"));
                // The program's list is turned into array literals for the floor: invoice numbers
                // 7 and 9 give "{7,9,}", and the last comma then becomes the brace, "{7,9}".
                numeros = "{";
                empresas = "{";
                for (int row = 0; row < c.invoices; ++row) {
                    if (pedido.valueAt(row).isNull())
                        throw std::runtime_error("an invoice of the list shows no earlier order");
                    numeros += program.list().fieldByName(QStringLiteral("nfnum")).textAt(row).toStdString() + ",";
                    // Every company entry is the literal 1.
                    empresas += "1,";
                }
                // The last comma is overwritten, which assumes the list has at least one invoice.
                numeros.back() = '}';
                empresas.back() = '}';
                // The window's later reads finish here, outside the timed span.
                QTest::qWait(kLeituraAtrasada);
                return Sample{ms};
            },
            [&] {
                const std::string cliente = std::to_string(c.client);
                const char* values[] = {numeros.c_str(), empresas.c_str(), cliente.c_str()};
                const Oid types[] = {25, 25, 23};
                Bench::Result result;
                const double ms = Measure::milliseconds([&] {
                    result.reset(PQexecParams(floorConn.get(), GerarFloor::kJaAgrupadas.c_str(), 3, types, values,
                                              nullptr, nullptr, 0));
                });
                Bench::check(floorConn.get(), result.get(), "floor earlier orders");
                if (PQntuples(result.get()) != c.invoices)
                    throw std::runtime_error("the floor's look for earlier orders did not name every invoice");
                return Sample{ms};
            }));
    }

    if (options.wants(QStringLiteral("tick"))) {
        // The flags are declared before the model, which holds a reference to them.
        std::vector<char> flags;
        FlagModel model(flags);
        QTableView view;
        view.setModel(&model);
        // The floor's grid takes the program's grid size, so both paint the same area.
        view.resize(program.form->DBGrid1->size());
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            throw std::runtime_error("the floor's grid was not shown");
        for (const int rows : {100, 20000, 100000}) {
            const Bench::ListCase c = listCase(rows);
            progress(QStringLiteral("tick-all of %1 rows").arg(rows));
            keep(Measure::compare(
                QStringLiteral("tick-all %1 rows").arg(thousands(rows)), QStringLiteral("kept after the pass"),
                options.pairs,
                [&] {
                    program.freshList(c.client, rows);
                    Measure::releaseFreeMemory();
                    // This figure's memory is what is still resident after the pass, with free
                    // memory returned before and after, not a peak.
                    const double base = Measure::residentMB();
                    const double ms = untilPainted(program.grid(), [&] { program.clickFirstTitle(); });
                    Measure::releaseFreeMemory();
                    const double mb = Measure::residentMB() - base;
                    expectMessages({}, "tick-all");
                    if (program.tickedRows() != rows)
                        throw std::runtime_error("the first title did not tick every row");
                    return Sample{ms, mb};
                },
                [&] {
                    // Clearing the flags and resetting the model happen outside the timed span.
                    flags.assign(static_cast<std::size_t>(rows), 0);
                    model.reset();
                    QCoreApplication::processEvents();
                    Measure::releaseFreeMemory();
                    const double base = Measure::residentMB();
                    const double ms = untilPainted(view.viewport(), [&] {
                        // The floor's whole job is setting every flag and asking for a repaint.
                        for (char& flag : flags)
                            flag = 1;
                        view.viewport()->update();
                    });
                    Measure::releaseFreeMemory();
                    return Sample{ms, Measure::residentMB() - base};
                }));
        }
    }

    if (options.wants(QStringLiteral("search"))) {
        progress(QStringLiteral("search over %1 parties").arg(Bench::kParties));
        // The client search as the client lookup prepares it, shown; the search column is the name.
        const QString statement = program.form->ELookUP(program.form->EditCli, 2) + QStringLiteral(" limit 50;");
        UnL::TipoCampo = 0;
        ColAntDBGridBL = 0;
        TFormL window;
        // The global points at this window for the figure and is cleared at the end, before the
        // window goes.
        FormL = &window;
        window.QueryLoc.sql().add(statement);
        // The pattern "%" matches every party, so the first open lists the lot.
        window.QueryLoc.param(0).setText(QStringLiteral("%"));
        window.QueryLoc.open();
        for (int i = 0; i < window.QueryLoc.fieldCount(); ++i)
            window.DBGridB->addColumn(window.QueryLoc.field(i).fieldName(), window.QueryLoc.field(i).fieldName(),
                                      i == 0 ? 60 : 140);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            throw std::runtime_error("the search window was not shown");
        // Selects the second column, the name, as the search column.
        window.DBGridB->setSelectedIndex(1);
        expectMessages({}, "search window");
        QByteArray floorText;
        QByteArray floorPattern;
        keep(Measure::compare(
            QStringLiteral("search key over %1 parties").arg(thousands(Bench::kParties)), {}, options.pairs,
            [&] {
                // The status panel is cleared and the events processed before each key, outside
                // the timed span.
                window.StatusBar1->setPanelText(1, QString());
                QCoreApplication::processEvents();
                const double ms = untilPainted(window.DBGridB->viewport(), [&] {
                    // The press and release go straight to the grid, as a typed "s" would.
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
                    QApplication::sendEvent(window.DBGridB, &press);
                    QKeyEvent release(QEvent::KeyRelease, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
                    QApplication::sendEvent(window.DBGridB, &release);
                });
                expectMessages({}, "search key");
                if (!window.QueryLoc.active() || window.QueryLoc.recordCount() != 50)
                    throw std::runtime_error("the search key did not list 50 parties");
                // What the key sent, for the floor to send the same.
                floorText = ParameterMarkers::parse(window.QueryLoc.sql().text()).serverSql.toUtf8();
                floorPattern = window.QueryLoc.param(0).value().toString().toUtf8();
                return Sample{ms};
            },
            [&] {
                const char* value = floorPattern.constData();
                const Oid type = 25;
                int found = -1;
                const double ms = Measure::milliseconds([&] {
                    // The result is created and freed inside the timed span.
                    const Bench::Result result(
                        PQexecParams(floorConn.get(), floorText.constData(), 1, &type, &value, nullptr, nullptr, 0));
                    Bench::check(floorConn.get(), result.get(), "floor search");
                    found = PQntuples(result.get());
                });
                if (found != 50)
                    throw std::runtime_error("the floor's search did not list 50 parties");
                return Sample{ms};
            }));
        FormL = nullptr;
    }

    // The load figures print in a table of their own, before the summary.
    if (options.wants(QStringLiteral("load")))
        printLoad(Load::run(options.pairs, progress));

    // A Markdown summary of every kept figure, in the order they ran.
    std::printf(
        "\n| figure | program ms | floor ms | ratio | program MB | floor MB |\n|---|---:|---:|---:|---:|---:|\n");
    for (const Measure::Figure& f : figures) {
        if (f.memoryMeaning.isEmpty())
            std::printf("| %s | %.1f | %.1f | %.2fx | | |\n", f.name.toUtf8().constData(), f.programMs(), f.floorMs(),
                        f.ratio());
        else
            std::printf("| %s | %.1f | %.1f | %.2fx | %.1f | %.1f |\n", f.name.toUtf8().constData(), f.programMs(),
                        f.floorMs(), f.ratio(), f.programMB(), f.floorMB());
    }
    return 0;
}

}  // namespace

// The offscreen platform says so whenever a window is activated; nothing else is kept from saying.
static QtMessageHandler defaultHandler = nullptr;
static void quieter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Only this exact message is dropped; everything else goes to the handler that was there
    // before.
    if (message == QStringLiteral("This plugin does not support raise()"))
        return;
    defaultHandler(type, context, message);
}

int main(int argc, char** argv)
{
    defaultHandler = qInstallMessageHandler(quieter);
    // The offscreen platform is used unless one is set already.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The default locale is Brazilian Portuguese for the whole run.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Options are parsed before Qt starts, so a usage error exits without building the
    // application.
    const Options options = parseOptions(arguments);
    // Qt gets only the program name, so the bench's own options never reach Qt's parsing.
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    Application::setTitle(QStringLiteral("Quelvar"));
    Application::applyLook();
    Application::showServerWaits();
    try {
        // Any standard exception becomes a FAILED line on stderr and exit code 1.
        return run(options);
    } catch (const std::exception& e) {
        std::cerr << "bench: FAILED: " << e.what() << std::endl;
        return 1;
    }
}

#include "main.moc"
