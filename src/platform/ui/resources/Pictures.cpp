#include "Pictures.h"

#include "Exception.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <map>

// The resources live in a static library: nothing would pull them into the program otherwise.
static void loadPictureResources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(pictures);
        return true;
    }();
    (void)loaded;
}

namespace {

// Glyphs are 16, pictures 32 and the window icon up to 48 pixels; each also at twice the size.
constexpr int kSizes[] = {16, 24, 32, 48, 64, 96};

const char* fileName(Picture picture)
{
    switch (picture) {
        case Picture::Information:
            return "information";
        case Picture::Warning:
            return "warning";
        case Picture::Error:
            return "error";
        case Picture::Question:
            return "question";
        case Picture::Exclusion:
            return "exclusion";
        case Picture::Saving:
            return "saving";
        case Picture::Note:
            return "note";
        case Picture::Tick:
            return "tick";
        case Picture::Cross:
            return "cross";
        case Picture::Search:
            return "search";
        case Picture::NewOrder:
            return "order";
        case Picture::Preview:
            return "preview";
        case Picture::Program:
            return "program";
    }
    throw Exception(QStringLiteral("Figura desconhecida: %1").arg(static_cast<int>(picture)));
}

QPixmap rendered(QSvgRenderer& renderer, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    return QPixmap::fromImage(image);
}

}  // namespace

QString Pictures::resourcePath(Picture picture)
{
    return QStringLiteral(":/quelvar/pictures/%1.svg").arg(QLatin1String(fileName(picture)));
}

// Drawn once per run: a message window shows several pictures, and every message makes one anew.
QIcon Pictures::icon(Picture picture)
{
    static std::map<Picture, QIcon> drawn;
    if (const auto found = drawn.find(picture); found != drawn.end())
        return found->second;
    loadPictureResources();
    QSvgRenderer renderer(resourcePath(picture));
    if (!renderer.isValid())
        throw Exception(QStringLiteral("Figura ausente dos recursos do programa: %1").arg(resourcePath(picture)));
    QIcon icon;
    for (int size : kSizes)
        icon.addPixmap(rendered(renderer, size));
    drawn.emplace(picture, icon);
    return icon;
}
