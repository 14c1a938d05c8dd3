#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The root of every error the program raises: the message is what the user sees in the error box.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString& message() const noexcept { return m_message; }

    // The text the user sees for any error: ours carry it, the others have only what().
    static QString messageOf(const std::exception& error)
    {
        if (const auto* own = dynamic_cast<const Exception*>(&error))
            return own->message();
        return QString::fromUtf8(error.what());
    }
    static QString messageOf(const std::exception_ptr& error)
    {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            return messageOf(e);
        } catch (...) {
            return QStringLiteral("Erro desconhecido.");
        }
    }
    const char* what() const noexcept override { return m_utf8.constData(); }

    // Puts a line above the message, for an error caught on its way out to say where it happened;
    // the error keeps its type, so it can be thrown on with `throw;`.
    void prependLine(const QString& line)
    {
        m_message = line + u'\n' + m_message;
        m_utf8 = m_message.toUtf8();
    }
    void appendLine(const QString& line)
    {
        m_message += u'\n' + line;
        m_utf8 = m_message.toUtf8();
    }

private:
    QString m_message;
    QByteArray m_utf8;
};
