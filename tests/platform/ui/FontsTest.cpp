#include "Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

struct DesignFace {
    const char* family;
    int pointSize;
    bool bold;
    const char* shown;
};

std::ostream& operator<<(std::ostream& out, const DesignFace& face)
{
    return out << face.family << ' ' << face.pointSize << (face.bold ? " bold" : "");
}

// The windows ask for faces a Debian desktop does not have; each shows as the installed equivalent
// chosen for it (start-up maps them, as the test program's start does), never as a fallback of
// fontconfig's choosing.
class DesignFontTest : public ::testing::TestWithParam<DesignFace> {};

TEST_P(DesignFontTest, ShowsAsItsInstalledEquivalent)
{
    const DesignFace& face = GetParam();
    ASSERT_FALSE(QFontDatabase::hasFamily(QString::fromLatin1(face.family)))
        << "the design face itself is installed here: nothing is substituted";
    ASSERT_TRUE(QFontDatabase::hasFamily(QString::fromLatin1(face.shown)))
        << face.shown << " is missing: scripts/deps installs it";
    const QFont font = designFont(QString::fromLatin1(face.family), face.pointSize, face.bold);
    const QFontInfo shown(font);
    EXPECT_EQ(shown.family().toStdString(), face.shown);
    EXPECT_EQ(shown.pointSize(), face.pointSize);
    EXPECT_EQ(shown.bold(), face.bold);
}

INSTANTIATE_TEST_SUITE_P(WindowFaces, DesignFontTest,
                         ::testing::Values(DesignFace{"Segoe UI", 9, false, "Liberation Sans"},
                                           DesignFace{"Segoe UI", 8, false, "Liberation Sans"},
                                           DesignFace{"Tahoma", 8, true, "DejaVu Sans"},
                                           DesignFace{"MS Sans Serif", 8, false, "Liberation Sans"}));

}  // namespace
