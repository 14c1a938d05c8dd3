// One clerk's program, for tests and benchmarks of many clerks at once: the data module and the main
// window built from the eight arguments, on Qt's offscreen platform, driven as a clerk drives them.
// It lists a client's invoices, ticks them all from the first column's title, waits until the start
// file exists (so that many clerks press "Gerar" together; it prints "ready" when it waits), presses
// "Gerar" and answers a question with the given answer. It prints one line per run:
//
//   run=1 ms=123.4 questions=0 written=1 order=17
//
//   quelvar_clerk SERVER PORT USER PASSWORD DATABASE COMPANY EMPLOYEE LOGIN CLIENT RUNS sim|nao START_FILE
#include "Application.h"
#include "Eventos.h"
#include "ModalWatcher.h"
#include "UnDM.h"
#include "UnMens.h"
#include "UnPrincipal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QTest>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

constexpr int kStartWaitMs = 120000;

bool waitForStart(const QString& startFile)
{
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(startFile)) {
        if (waited.elapsed() > kStartWaitMs)
            return false;
        QThread::msleep(2);
    }
    return true;
}

void tickAll(TFormPrincipal& form)
{
    const QHeaderView* header = form.DBGrid1->horizontalHeader();
    const int x = header->sectionViewportPosition(0) + header->sectionSize(0) / 2;
    // The title remembers the last pass: a list read again after an order starts with "ticked".
    for (int click = 0; click < 2 && form.StatusBar1->panelText(0).startsWith(QStringLiteral("Nenhuma")); ++click)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, header->height() / 2));
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 13) {
        std::fprintf(stderr,
                     "usage: quelvar_clerk SERVER PORT USER PASSWORD DATABASE COMPANY EMPLOYEE LOGIN "
                     "CLIENT RUNS sim|nao START_FILE\n");
        return 2;
    }
    const QString client = arguments[9];
    const int runs = arguments[10].toInt();
    const bool sim = arguments[11] == QStringLiteral("sim");

    int questions = 0;
    ModalWatcher watcher([&](QWidget& window) {
        auto* message = qobject_cast<TFormMens*>(&window);
        if (message && message->bbSim->isVisible()) {
            ++questions;
            (sim ? message->bbSim : message->bbNao)->click();
        } else {
            window.close();
        }
    });
    // Looks every millisecond: the answer's wait is part of the time of "Gerar". (Every pass of the
    // event loop would keep the loop that waits for the server from ever sleeping.)
    watcher.lookEvery(1);
    Application::showServerWaits();
    Application::setArguments(arguments.mid(0, 9));
    auto dm = std::make_unique<TDM>();
    DM = dm.get();
    auto form = std::make_unique<TFormPrincipal>();
    FormPrincipal = form.get();
    form->show();
    form->CBQQData->setChecked(true);
    if (!watcher.texts().empty()) {
        std::fprintf(stderr, "clerk: start-up failed: %s\n", qPrintable(watcher.texts().front()));
        return 1;
    }

    for (int run = 1; run <= runs; ++run) {
        form->EditCli->setText(client);
        form->bb_selecionar->click();
        tickAll(*form);
        if (run == 1) {
            std::printf("ready\n");
            std::fflush(stdout);
        }
        if (run == 1 && !waitForStart(arguments[12])) {
            std::fprintf(stderr, "clerk: no start file\n");
            return 1;
        }
        const std::size_t seenBefore = watcher.texts().size();
        const int questionsBefore = questions;
        QElapsedTimer gerar;
        gerar.start();
        form->bb_gerar->click();
        const double ms = static_cast<double>(gerar.nsecsElapsed()) / 1e6;
        bool written = false;
        const std::vector<QString> texts = watcher.texts();
        for (std::size_t i = seenBefore; i < texts.size(); ++i) {
            const QString& text = texts[i];
            written = written || text.startsWith(QStringLiteral("Documento gravado com sucesso!"));
            if (!text.startsWith(QStringLiteral("Documento gravado")) && !text.contains(QStringLiteral("Gerar outro")))
                std::fprintf(stderr, "clerk: %s\n", qPrintable(text));
        }
        const QString status = form->StatusBar1->panelText(0);
        const int order = written ? status.section(u' ', 1, 1).toInt() : 0;
        std::printf("run=%d ms=%.1f questions=%d written=%d order=%d\n", run, ms, questions - questionsBefore,
                    written ? 1 : 0, order);
        std::fflush(stdout);
    }
    FormPrincipal = nullptr;
    form.reset();
    DM = nullptr;
    dm.reset();
    return 0;
}
