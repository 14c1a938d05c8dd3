#include "UnMens.h"

#include "Application.h"
#include "ModalWatcher.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace {

// The colour classes the pictures are drawn in; a pixel of the window's own background is Background.
enum class Tone { Background, White, Dark, Grey, Blue, Yellow, Red, Green, Other };

std::ostream& operator<<(std::ostream& out, Tone tone)
{
    const char* names[] = {"Background", "White", "Dark", "Grey", "Blue", "Yellow", "Red", "Green", "Other"};
    return out << names[static_cast<int>(tone)];
}

Tone toneOf(QColor pixel, QColor background)
{
    const int r = pixel.red(), g = pixel.green(), b = pixel.blue();
    const int high = std::max({r, g, b}), low = std::min({r, g, b});
    if (std::abs(r - background.red()) < 8 && std::abs(g - background.green()) < 8 &&
        std::abs(b - background.blue()) < 8)
        return Tone::Background;
    if (low > 245)
        return Tone::White;
    if (high < 80)
        return Tone::Dark;
    if (high - low < 30)
        return Tone::Grey;
    if (r > 200 && g > 150 && b < 120)
        return Tone::Yellow;
    if (r > 150 && g < 90 && b < 90)
        return Tone::Red;
    if (g > 120 && r < 90 && b < 110)
        return Tone::Green;
    if (b > 140 && r < 90 && g < 150)
        return Tone::Blue;
    return Tone::Other;
}

// Shows the message of the given kinds and grabs its window as the screen would show it.
QImage grabOf(TTipoMensagens kinds, const std::function<void(TFormMens&)>& look = {})
{
    QImage grab;
    ModalWatcher watcher([&](QWidget& window) {
        auto& form = dynamic_cast<TFormMens&>(window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        grab = form.grab().toImage();
        if (look)
            look(form);
        form.close();
    });
    Mensagem(QStringLiteral("Uma linha."), kinds);
    return grab;
}

class MessagePicturesTest : public ::testing::Test {
protected:
    // No icon theme to fall back on, as on a plain Debian install: what shows is the program's own.
    static void SetUpTestSuite()
    {
        QIcon::setThemeSearchPaths({});
        QIcon::setFallbackSearchPaths({});
        QIcon::setThemeName(QStringLiteral("nenhum"));
    }
};

struct Sample {
    int x, y;
    Tone tone;
};

TEST_F(MessagePicturesTest, EachKindShowsItsOwnDrawing)
{
    // A yellow note (not a blank page) with a grey paper clip over its top edge.
    const std::vector<Sample> clippedNote = {{20, 21, Tone::Yellow},
                                             {26, 20, Tone::Yellow},
                                             {10, 8, Tone::Grey},
                                             {10, 2, Tone::Grey},
                                             {27, 3, Tone::Background}};
    // Points of the 32 x 32 picture at (8, 8) (the floppy disk's at (8, 7)) and the tone each shows.
    const struct {
        const char* name;
        TTipoMensagens kinds;
        QPoint origin;
        std::vector<Sample> samples;
    } cases[] = {
        // A blue disc; the "i" has its stem where the question mark has none, and no hook.
        {"Informacao",
         Informacao,
         {8, 8},
         {{16, 3, Tone::Blue},
          {16, 14, Tone::White},
          {16, 21, Tone::White},
          {11, 12, Tone::Blue},
          {0, 0, Tone::Background}}},
        {"Confirmacao",
         Confirmacao,
         {8, 8},
         {{16, 3, Tone::Blue},
          {11, 12, Tone::White},
          {16, 14, Tone::Blue},
          {16, 25, Tone::White},
          {0, 0, Tone::Background}}},
        // A yellow triangle with a dark exclamation mark, transparent beside its apex.
        {"Advertencia",
         Advertencia,
         {8, 8},
         {{16, 6, Tone::Yellow},
          {6, 26, Tone::Yellow},
          {16, 15, Tone::Dark},
          {16, 24, Tone::Dark},
          {3, 5, Tone::Background}}},
        // A grey waste bin.
        {"Exclusao", Exclusao, {8, 8}, {{14, 20, Tone::Grey}, {16, 7, Tone::Grey}, {2, 20, Tone::Background}}},
        // A blue floppy disk with its white label and grey shutter.
        {"Gravacao", Gravacao, {8, 7}, {{5, 20, Tone::Blue}, {16, 21, Tone::White}, {12, 8, Tone::Grey}}},
        {"ResAC", ResAC, {8, 8}, clippedNote},
        {"ResAEC", ResAEC, {8, 8}, clippedNote},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QColor background;
        const QImage grab =
            grabOf(c.kinds, [&](TFormMens& form) { background = form.palette().color(QPalette::Window); });
        ASSERT_FALSE(grab.isNull());
        for (const Sample& s : c.samples) {
            const QPoint at = c.origin + QPoint(s.x, s.y);
            EXPECT_EQ(toneOf(grab.pixelColor(at * grab.devicePixelRatio()), background), s.tone)
                << "at " << s.x << ',' << s.y << " of the picture: " << grab.pixelColor(at).name().toStdString();
        }
    }
}

// The glyph of a button as its own image: the bounding box of the pixels of the given tone.
struct Glyph {
    QRect box;
    int count = 0;
};

Glyph glyphOf(const QImage& button, Tone tone, QColor background)
{
    Glyph glyph;
    for (int y = 0; y < button.height(); ++y)
        for (int x = 0; x < button.width(); ++x)
            if (toneOf(button.pixelColor(x, y), background) == tone) {
                glyph.box = glyph.box.united(QRect(x, y, 1, 1));
                ++glyph.count;
            }
    return glyph;
}

TEST_F(MessagePicturesTest, SimShowsAGreenTickAndNaoARedCross)
{
    QImage sim, nao;
    QColor background;
    grabOf(Confirmacao, [&](TFormMens& form) {
        background = form.bbSim->palette().color(QPalette::Button);
        sim = form.bbSim->grab().toImage();
        nao = form.bbNao->grab().toImage();
    });
    ASSERT_FALSE(sim.isNull());

    const Glyph tick = glyphOf(sim, Tone::Green, background);
    EXPECT_EQ(glyphOf(sim, Tone::Red, background).count, 0);
    // A stroke, not a ball: few pixels, and none in the top left quarter of its box.
    EXPECT_GE(tick.count, 12);
    EXPECT_LE(tick.count, 80);
    EXPECT_GE(tick.box.width(), 10);
    const QPoint tickCorner = tick.box.topLeft() + QPoint(tick.box.width() / 4, tick.box.height() / 4);
    EXPECT_NE(toneOf(sim.pixelColor(tickCorner), background), Tone::Green);

    const Glyph cross = glyphOf(nao, Tone::Red, background);
    EXPECT_EQ(glyphOf(nao, Tone::Green, background).count, 0);
    EXPECT_GE(cross.count, 12);
    EXPECT_LE(cross.count, 90);
    // Two crossing strokes: red in the middle and in the corners, not in the middle of the edges.
    const QRect& box = cross.box;
    EXPECT_EQ(toneOf(nao.pixelColor(box.center()), background), Tone::Red);
    EXPECT_EQ(toneOf(nao.pixelColor(box.topLeft() + QPoint(1, 1)), background), Tone::Red);
    EXPECT_EQ(toneOf(nao.pixelColor(box.bottomRight() - QPoint(1, 1)), background), Tone::Red);
    EXPECT_NE(toneOf(nao.pixelColor(box.center().x(), box.top() + 1), background), Tone::Red);
    EXPECT_NE(toneOf(nao.pixelColor(box.left() + 1, box.center().y()), background), Tone::Red);
}

// The framework's error box shows the program's red disc too, not a theme's picture.
TEST_F(MessagePicturesTest, TheErrorBoxShowsTheProgramsErrorPicture)
{
    QImage icon;
    QColor background;
    ModalWatcher watcher([&](QWidget& window) {
        auto* box = qobject_cast<QMessageBox*>(&window);
        ASSERT_NE(box, nullptr);
        background = box->palette().color(QPalette::Window);
        icon = box->iconPixmap().toImage();
        box->close();
    });
    Application::showErrorMessage(QStringLiteral("Falhou"));
    ASSERT_FALSE(icon.isNull());
    const QPoint middle(icon.width() / 2, icon.height() / 2);
    EXPECT_EQ(toneOf(icon.pixelColor(middle), background), Tone::White);
    EXPECT_EQ(toneOf(icon.pixelColor(icon.width() / 2, icon.height() / 8), background), Tone::Red);
    EXPECT_EQ(toneOf(icon.pixelColor(icon.width() / 4, icon.height() / 2), background), Tone::Red);
}

}  // namespace
