#include "Fonts.h"

#include <QStringList>

void substituteDesignFonts()
{
    const QString liberationSans = QStringLiteral("Liberation Sans");
    const QString dejaVuSans = QStringLiteral("DejaVu Sans");
    // The main window's face: Liberation Sans has Arial's widths, which are those of the design face
    // at the sizes the window uses, so captions fit the controls they were measured for.
    QFont::insertSubstitutions(QStringLiteral("Segoe UI"), {liberationSans, dejaVuSans});
    // The title bar's face is a narrow sibling of a wide, large-eyed face; DejaVu Sans comes from the
    // same school of screen faces (open forms, large x-height) and stays legible at 8 points in bold.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {dejaVuSans, liberationSans});
    // The message text and the search windows: an old bitmap face with Arial's proportions.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {liberationSans, dejaVuSans});
}
