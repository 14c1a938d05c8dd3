/*
 * Polls Qt's active modal widget on a timer, records its text and dismisses it. watchClosely and
 * relax only change the timer's interval (0 runs it on every pass of the event loop), and take
 * hands over the texts gathered so far and empties the list.
 */
#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>

ModalAnswerer::ModalAnswerer(int interval) : m_interval(interval)
{
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::look);
    m_timer.start(m_interval);
}

void ModalAnswerer::watchClosely()
{
    m_timer.start(0);
}

void ModalAnswerer::relax()
{
    m_timer.start(m_interval);
}

std::vector<QString> ModalAnswerer::take()
{
    return std::exchange(m_texts, {});
}

void ModalAnswerer::look()
{
    QWidget* modal = QApplication::activeModalWidget();
    // m_last keeps one window from being read and closed twice while it is still on its way out.
    if (!modal || modal == m_last || !modal->isVisible())
        return;
    m_last = modal;
    QString text;
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        text = box->text();
    else if (auto* edit = modal->findChild<QPlainTextEdit*>())
        text = edit->toPlainText();
    else
        text = modal->windowTitle();
    m_texts.push_back(text);
    if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->escapeButton())
        box->escapeButton()->click();
    else
        modal->close();
}
