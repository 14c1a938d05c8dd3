#include "ComboBox.h"

namespace {

// A letter without its accent, in capitals: "é" and "E" pick the same item.
QChar plainCapital(QChar letter)
{
    return QString(letter).normalized(QString::NormalizationForm_D).front().toUpper();
}

// Whether a word of `text` starts with `letter`; words are split at anything but letters and digits,
// so both "Dt" and "Emissão" are words of "Dt.Emissão".
bool hasWordStartingWith(const QString& text, QChar letter)
{
    bool wordStart = true;
    for (const QChar c : text) {
        const bool inWord = c.isLetterOrNumber();
        if (inWord && wordStart && plainCapital(c) == letter)
            return true;
        wordStart = !inWord;
    }
    return false;
}

}  // namespace

// The style is fixed at creation: a box made editable and then not keeps the focus on its text box,
// which goes away only later.
ComboBox::ComboBox(QWidget* parent, Style style) : Control<QComboBox>(parent)
{
    if (style == Style::DropDown) {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
    }
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        if (OnChange)
            Application::guard([&] { OnChange(this); });
    });
}

int ComboBox::itemIndex() const
{
    const QString typed = currentText();
    if (currentIndex() >= 0 && itemText(currentIndex()) == typed)
        return currentIndex();
    return findText(typed, Qt::MatchFixedString);
}

void ComboBox::keyPressPassed(QKeyEvent* event)
{
    if (pickByLetter(*event)) {
        event->accept();
        return;
    }
    Control<QComboBox>::keyPressPassed(event);
}

// The next item after the current one, round the list: the same letter again goes on to the next
// item that has it. A letter no item has changes nothing.
bool ComboBox::pickByLetter(const QKeyEvent& event)
{
    const QString typed = event.text();
    if (isEditable() || typed.size() != 1 || !typed.front().isLetterOrNumber() ||
        (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const QChar wanted = plainCapital(typed.front());
    const int from = currentIndex() < 0 ? count() - 1 : currentIndex();
    for (int step = 1; step <= count(); ++step) {
        const int index = (from + step) % count();
        if (hasWordStartingWith(itemText(index), wanted)) {
            setCurrentIndex(index);
            break;
        }
    }
    return true;
}
