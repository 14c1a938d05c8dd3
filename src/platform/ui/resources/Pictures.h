#pragma once

#include <QIcon>
#include <QString>

// The pictures the program shows, drawn for it and built into it: a window looks the same whatever
// icon theme the desktop has (or none), and stays sharp at every scale factor.
enum class Picture {
    Information,  // a blue disc with an "i"
    Warning,      // a yellow triangle with an exclamation mark
    Error,        // a red disc with a white cross
    Question,     // a blue disc with a question mark
    Exclusion,    // a waste bin
    Saving,       // a floppy disk
    Note,         // a yellow note sheet with a paper clip
    Tick,         // a green tick (glyph)
    Cross,        // a red cross (glyph)
    Search,       // a magnifying glass over a list
    NewOrder,     // a sheet with a green plus (glyph)
    Preview,      // a sheet with a blue eye (glyph)
    Program,      // the program's own icon
};

namespace Pictures {

// The picture as an icon with a pixmap for every size the windows ask for, at 1x and 2x.
QIcon icon(Picture picture);
// Where the picture is stored in the program's resources.
QString resourcePath(Picture picture);

}  // namespace Pictures
