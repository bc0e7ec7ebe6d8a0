// The build's pictures: the skin files of the engine's table in the
// program folder, the strip of tree and list pictures in the library, and
// the engine's fonts.

#include "programme/data/QvsScSelectInit.h"

#include "programme/tests/QvsControlsTestSupport.h"
#include "programme/tests/QvsEngineFixture.h"

#include <QFont>
#include <QImage>

#include <filesystem>

namespace {

class QvsPictures : public qvstest::CEngineFolder {};

} // namespace

TEST_F(QvsPictures, BuildHoldsEverySkinOfTheEngineTable)
{
    qvstest::EnsureControlsApplication();
    CQvsScSelectInit engine;
    engine.Initialize(u"TestLog");
    ASSERT_EQ(engine.IsInitFailed(), 0);
    const CString strSkins = engine.GetHostFolder() + u"Skin\\Btn\\";
    for (int i = 0; i < CQvsScSelectInit::kSkinCount; ++i) {
        const CString strPath = engine.GetSkinPath(i);
        ASSERT_EQ(strPath.Left(strSkins.GetLength()), strSkins) << i;
        const std::string strName = strPath.Mid(strSkins.GetLength()).ToUtf8();
        const std::string strFile = std::string(KW_QVS_SKIN_DIR) + "/" + strName;
        QImage image;
        EXPECT_TRUE(image.load(QString::fromStdString(strFile))) << strName;
    }
    size_t nFiles = 0;
    for (const auto& e : std::filesystem::directory_iterator(KW_QVS_SKIN_DIR)) nFiles += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(nFiles, 35u);
}

TEST_F(QvsPictures, StripHasSixteenPicturesWithTheMaskClear)
{
    qvstest::EnsureControlsApplication();
    CQvsScSelectInit failed;
    EXPECT_EQ(failed.GetImageList(), nullptr);
    CQvsScSelectInit engine;
    engine.Initialize(u"TestLog");
    const CKwImageList* pList = engine.GetImageList();
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->images.size(), 16u);
    EXPECT_EQ(pList->nWidth, 18);
    for (const QImage& image : pList->images) EXPECT_EQ(image.size(), QSize(18, 18));
    EXPECT_EQ(qAlpha(pList->images[5].pixel(0, 0)), 0);     // the mask colour made clear
    EXPECT_EQ(qAlpha(pList->images[5].pixel(5, 10)), 255);  // the folder
    EXPECT_EQ(engine.GetImageList(), pList);

    EXPECT_EQ(engine.GetFont(0).family(), QStringLiteral("Meiryo UI"));
    EXPECT_EQ(engine.GetFont(0).pixelSize(), 12);   // 9 points at 96 dpi
    EXPECT_EQ(engine.GetFont(1).pixelSize(), 20);
}

TEST_F(QvsPictures, DragCursorsAreCompiledIn)
{
    qvstest::EnsureControlsApplication();
    // (id, a point that must be clear, a point that must be drawn)
    const struct { int nId; QPoint clear, drawn; } cursors[] = {
        {12022, QPoint(0, 0), QPoint(16, 5)},    // the circle's ring
        {12023, QPoint(31, 31), QPoint(3, 8)},   // the arrow's body
        {12024, QPoint(31, 0), QPoint(20, 25)},  // the folder it carries
    };
    for (const auto& c : cursors) {
        QImage image(QString(":/CURSOR/%1").arg(c.nId));
        ASSERT_FALSE(image.isNull()) << c.nId;
        EXPECT_EQ(image.size(), QSize(32, 32));
        EXPECT_EQ(qAlpha(image.pixel(c.clear)), 0) << c.nId;
        EXPECT_EQ(qAlpha(image.pixel(c.drawn)), 255) << c.nId;
    }
    EXPECT_NE(QImage(":/CURSOR/12023").pixel(20, 25), QImage(":/CURSOR/12024").pixel(20, 25));
}
