#include "BitBtn.h"

#include "Application.h"
#include "Colors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

namespace {

// When the last mouse button was released, anywhere in the program, in the clock of the input
// events: a press older than that was over before it reached the button.
class LastRelease : public QObject {
    Q_OBJECT
public:
    static quint64 time()
    {
        static LastRelease* watcher = [] {
            auto* created = new LastRelease(qApp);
            qApp->installEventFilter(created);
            return created;
        }();
        return watcher->m_time;
    }

protected:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_time = std::max(m_time, static_cast<QMouseEvent*>(event)->timestamp());
        return QObject::eventFilter(watched, event);
    }

private:
    quint64 m_time = 0;
};

}  // namespace

BitBtn::BitBtn(QWidget* parent) : Control<QToolButton>(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(16, 16));
    LastRelease::time();
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (OnClick)
            Application::guard([&] { OnClick(this); });
    });
}

void BitBtn::performClick()
{
    if (OnClick)
        OnClick(this);
}

void BitBtn::setGlyphLayout(GlyphLayout layout)
{
    setToolButtonStyle(layout == GlyphLayout::Top ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
}

// The accelerator is read from the caption itself every time: the toolkit sets its own only when
// the text changes, so a caption given twice would otherwise lose it. The toolkit's own is dropped
// for one that clicks once per press, never once per repeat of a held key.
void BitBtn::setCaption(const QString& caption)
{
    setText(caption);
    setShortcut(QKeySequence());
    if (m_accelerator != 0)
        releaseShortcut(m_accelerator);
    m_acceleratorKeys = QKeySequence::mnemonic(caption);
    m_accelerator = m_acceleratorKeys.isEmpty() ? 0 : grabShortcut(m_acceleratorKeys);
    if (m_accelerator != 0)
        setShortcutAutoRepeat(m_accelerator, false);
}

// The toolkit's own answer to an accelerator is an animated click: the button is held down by a
// timer and ignores the accelerator while that timer runs, and the click handler runs from inside
// the timer. Every press of the accelerator clicks the button once, right after the key press.
bool BitBtn::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        event->accept();
        clickByAccelerator();
        return true;
    }
    return Control<QToolButton>::event(event);
}

void BitBtn::clickByAccelerator()
{
    if (!isEnabled())
        return;
    Application::whenNotWaiting(this, [this] {
        if (isEnabled() && isVisible())
            click();
    });
}

// A focused button is pressed by Enter as well as by the space bar.
void BitBtn::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    if (clickByLetter(*event)) {
        event->accept();
        return;
    }
    Control<QToolButton>::keyPressEvent(event);
}

// A button takes no text, so in a window whose buttons answer a question the letter alone does what
// Alt and the letter do: a clerk answers "S" or "N".
bool BitBtn::clickByLetter(const QKeyEvent& event)
{
    const auto* form = qobject_cast<const Form*>(window());
    const QString typed = event.text();
    if (!form || !form->letterAccelerators() || typed.size() != 1 || !typed[0].isLetter() ||
        (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QKeySequence wanted = QKeySequence::mnemonic(u'&' + typed);
    for (BitBtn* button : window()->findChildren<BitBtn*>()) {
        if (button->isVisible() && button->isEnabled() && button->accelerator() == wanted) {
            button->clickByAccelerator();
            return true;
        }
    }
    return false;
}

// The style draws no focus on this kind of button; without a frame the keyboard's place is unseen.
void BitBtn::paintEvent(QPaintEvent* event)
{
    Control<QToolButton>::paintEvent(event);
    if (!hasFocus())
        return;
    const QColor face = palette().color(QPalette::Button);
    QPainter painter(this);
    painter.setPen(QPen(legibleOn(palette().color(QPalette::Highlight), face, 3.0), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
}

// Taking the focus can run a window of its own before the press reaches the button (leaving a code
// box opens its search list), and that window gets the release: the press is then over already, and
// the button must not stay down waiting for it.
void BitBtn::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->timestamp() < LastRelease::time()) {
        event->accept();
        return;
    }
    Control<QToolButton>::mousePressEvent(event);
}

#include "BitBtn.moc"
