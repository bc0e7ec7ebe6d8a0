// The scene script keywords of scene settings, cameras, lights, objects,
// characters, images and display attributes, run on scripts written to a
// temporary folder and checked on the scene they fill and the log.
#include "scene3d/QGLSys4_6_64/script/QglScriptReader.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/KwGLTestContext.h"
#include "scene3d/QGLSys4_6_64/plugins/QglPlugins.h"
#include "scene3d/QGLSys4_6_64/render/QglImage.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglAttribute.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"
#include "scene3d/tests/QglTestSupport.h"
#include "scene3d/tests/ZilTestSupport.h"

namespace {

namespace fs = std::filesystem;

const std::string kBadArgs = "引数リストが不正に与えられています。\n";
const std::string kUndefined = "定義されていないシンボルが現れました。\n";
const std::string kNoTarget = "コマンドを実行する対象が定義されていません。\n";
const std::string kRedefined = "シンボルを再定義しました。\n";
const std::string kUnknown = "未定義のシンボルが現れました。\n";
const std::string kNoFile = "ファイルが見つかりません。\n";
const std::string kIgnored = "このバージョンではサポートしないトークンは無視されます。\n";
constexpr int kFailed = static_cast<int>(0x80000000u);

// Gives each test a GL context, a controller and, through Run, a scene and a reader on one script
// file. Tests check the scene through its finder methods and compare m_debugger, which holds what
// the last Run logged. Pointers taken from a scene are good only until the next Run, which
// replaces it.
class QglScriptKeywordsTest : public qgltest::CQglRootFixture {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test asks for textures
    // without a context.
    void SetUp() override { ASSERT_TRUE(m_gl.IsValid()); }
    ~QglScriptKeywordsTest() override
    {
        // The reader holds pointers to the scene and the file, so it goes first and the file is
        // closed last. The GL context is a member and outlives this body, so the scene goes while
        // the context still exists.
        m_reader.reset();
        m_scene.reset();
        if (m_pFile) std::fclose(m_pFile);
    }

    // Reads the script into a fresh scene the way loading does: each
    // keyword carried out until one fails. The first failure's code, or 0.
    int Run(const std::string& strText, const char* pszSubScene = nullptr)
    {
        m_reader.reset();
        m_scene = std::make_unique<CqglScene>(&m_ctrl, GL_BGRA);
        // The sub-scene has to exist before the script runs, since DefaultCharacter looks it up by
        // name. Without a name the member is left alone, so read it only after a Run that passed
        // one.
        if (pszSubScene) m_pSubScene = m_scene->CreateSubScene(pszSubScene);
        if (m_pFile) std::fclose(m_pFile);
        const std::string strPath = (Root() / "scene.qgl").string();
        // The stream is a temporary, flushed and closed at the end of this statement, before fopen
        // reads the file. Binary mode keeps bytes and line ends as the test wrote them.
        std::ofstream(strPath, std::ios::binary) << strText;
        m_pFile = std::fopen(strPath.c_str(), "rb");
        m_reader = std::make_unique<CqglScriptReader>(m_scene.get(), &m_ctrl);
        m_reader->Attach(m_pFile, strPath.c_str());
        m_debugger.clear();
        char token[CqglScriptReader::kTokenSize];
        for (;;) {
            int nKind = m_reader->NextToken(token);
            if (nKind == -9) return 0;
            // A token that is no keyword ends the run here with 0x80000003, and this path itself
            // logs nothing.
            if (nKind < QGL_TOK_KEYWORD) return static_cast<int>(0x80000003u);
            // ExecuteKeyword takes the statement's arguments from the same reader, so the next
            // NextToken starts at the following statement. A statement passed over with a warning
            // returns 0 and keeps the loop going.
            if (int r = m_reader->ExecuteKeyword(nKind)) return r;
        }
    }

    CqglObject* Node(const char* pszName) { return static_cast<CqglObject*>(m_scene->FindObject(pszName)); }

    // Members are destroyed in reverse order, so the context and the controller, whose address the
    // scene and reader are given, are declared before them.
    CKwGLTestContext m_gl {8, 8};
    CqglRendCtrl m_ctrl;
    std::unique_ptr<CqglScene> m_scene;
    std::unique_ptr<CqglScriptReader> m_reader;
    FILE* m_pFile = nullptr;
    CqglVirtualScene* m_pSubScene = nullptr;
};

TEST_F(QglScriptKeywordsTest, FailingStatementsReportTheirLabelAndCode)
{
    // Each entry is a script, the code Run must return and the full log. A list that is too short
    // is refused by the statement alone and gives one line, as Position {1,2} does. One that is
    // too long is refused first at the surplus comma and then by the statement, so Position
    // {1,2,3,4} gives two. A statement that does not fit the current block reports that it has no
    // target, as Scale does in a camera block.
    const struct {
        const char* pszScript;
        int nResult;
        std::string strLog;
    } cases[] = {
        {"$Camera cam\nScale {1,2,3}", kFailed, "(2) Scale {}:" + kNoTarget},
        {"$Object o Position {1,2}", kFailed, "(1) Position {}:" + kBadArgs},
        {"$Object o Position {1,2,3,4}", kFailed, "(1) ,:" + kBadArgs + "(1) Position {}:" + kBadArgs},
        {"$Object o Target {nobody}", kFailed, "(1) nobody:" + kUnknown},
        {"$Image img Offset {1,2,3}", kFailed, "(1) Offset {}:" + kBadArgs},
        {"$Object o DefaultCharacter {x}", kFailed, "(1) DefaultCharacter {}:" + kNoTarget},
        {"$Object o Caption hello", kFailed, "(1) caption :" + kNoTarget},
        {"fogmode {fast}", kFailed, "(1) fast:" + kUndefined},
        {"$Object o $Light o", kFailed, "(1) o:" + kRedefined},
        {"$Object a-b", kFailed, "(1) a-b:" + std::string("ﾄｰｸﾝがｼﾝﾀｯｸｽｴﾗｰを返しました。\n")},
        {"$Camera c ProjectionAngle {30}", static_cast<int>(0x80000003u), ""},
        {"$Light l Zoom {2}", kFailed, "(1) zoom {}:" + kNoTarget},
        {"$Camera c SourceFile x.tga", kFailed, "(1) SourceFile:" + kNoTarget},
        {"$DispAttr a UVScale {1,1,1}", kFailed, "(1) uvscale {}:" + kNoTarget},
        {"$DispAttr a TextureMap {nothing, 1}", kFailed, "(1) nothing:" + kUnknown},
        {"$CurrentCamera {nothing}", kFailed, "(1) nothing:" + kUnknown},
        {"BillBoard {nothing}", kFailed, "(1) nothing:" + kUnknown},
        {"ENDframe {1,2}", kFailed, "(1) ,:" + kBadArgs + "(1) ENDframe:" + kBadArgs},
        {"$Light l Type {AREA}", kFailed, "(1) AREA:" + std::string("ﾄｰｸﾝがｼﾝﾀｯｸｽｴﾗｰを返しました。\n")},
        // Warnings: the statement is passed over and reading goes on.
        {"$Object o OffsetMatrix {1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1} Orientation {1}", 0,
         "(1) OffsetMatrix {}:" + kIgnored + "(1) Orientation {}:" + kIgnored},
        {"$DispAttr a BumpMap {i, 1} TEXTUREFORMAT {3}", 0,
         "(1) bumpmap {}:" + kIgnored + "(1) TextureFormat {}:" + kIgnored},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.pszScript), c.nResult) << c.pszScript;
        EXPECT_EQ(m_debugger, c.strLog) << c.pszScript;
    }
}

TEST_F(QglScriptKeywordsTest, CamerasLightsAndNodeProperties)
{
    ASSERT_EQ(Run("$Camera cam\nPosition {1, 2, 3}\nProjectionDistance {5}\nZoom {2}\n"
                  "$Light Lamp\nColor {255, 51, 0}\nIntensity {0.5}\nCutoff {30}\nType {spot}\n"
                  "$Splite sp\nRotation {0, 90, 0}\n"
                  "$Object box\nPosition {1,1,1}\nPosition {4,5,6}\nScale {2,2,2}\nPivot {1,0,0}\nTarget {Lamp}\n"
                  "$CurrentCamera {cam}\n"),
              0)
        << m_debugger;
    auto* pCamera = static_cast<CqglCamera*>(m_scene->FindCamera("cam"));
    ASSERT_NE(pCamera, nullptr);
    EXPECT_FLOAT_EQ(pCamera->m_fViewAngle, 45.0f);
    EXPECT_FLOAT_EQ(pCamera->m_fNear, 5.0f);
    EXPECT_FLOAT_EQ(pCamera->m_fZoom, 2.0f);
    EXPECT_FLOAT_EQ(pCamera->m_pNode->m_position[2], 3.0f);
    EXPECT_EQ(m_scene->m_pCurrentCamera, pCamera);

    auto* pLight = static_cast<CqglLight*>(m_scene->FindLight("Lamp"));
    ASSERT_NE(pLight, nullptr);
    // Colours are given from 0 to 255 and stored as fractions: 51 / 255 is 0.2. The fourth
    // component is 1 although Color gave only three.
    EXPECT_FLOAT_EQ(pLight->m_color[1], 0.2f);
    EXPECT_FLOAT_EQ(pLight->m_color[3], 1.0f);
    EXPECT_FLOAT_EQ(pLight->m_fIntensity, 0.5f);
    EXPECT_FLOAT_EQ(pLight->m_fCutoff, 30.0f);
    EXPECT_EQ(pLight->m_nType, QGL_LIGHT_SPOT);
    EXPECT_EQ(pLight->m_colorTrack.GetKeyCount(), 0);
    // "$Splite" left the light block current.
    EXPECT_FLOAT_EQ(pLight->m_pNode->m_rotation[1], 90.0f);
    EXPECT_EQ(m_debugger, "(10) sp:" + kIgnored);

    CqglObject* pBox = Node("box");
    ASSERT_NE(pBox, nullptr);
    // An object's target is a node, so naming a light resolves to the light's node and not to the
    // light.
    EXPECT_EQ(pBox->m_pTarget, pLight->m_pNode);
    // One frame-0 key, holding the last value set.
    ASSERT_EQ(pBox->m_positionTrack.GetKeyCount(), 1);
    const QGL_KEY& key = pBox->m_positionTrack.GetKeys()[0];
    EXPECT_EQ(key.nFrame, 0);
    EXPECT_EQ(key.nValues, 4);
    EXPECT_EQ(std::vector<float>(key.values, key.values + 4), (std::vector<float> {4, 5, 6, 1}));
    EXPECT_EQ(pBox->m_scaleTrack.GetKeyCount(), 1);
    EXPECT_FLOAT_EQ(pBox->m_pivot[0], 1.0f);
    EXPECT_EQ(pBox->m_pivot[3], 1.0f);
    // "Target" clears what a following "KeyFrame" would key.
    EXPECT_EQ(m_reader->lastKeyed, QGL_KEYED_NONE);
}

TEST_F(QglScriptKeywordsTest, DisplayAttributesAndTheirMaps)
{
    // UVOffset names no map and acts on the one set last, here the texture map, so moving it below
    // ReflectionMap would change what the checks see.
    ASSERT_EQ(Run("$Image img\n$Image env\n"
                  "$DispAttr mat\nDiffuse {255, 0, 51}\nSpecularPower {0.5, 20}\nOpacity {0.25}\n"
                  "PolygonMode {polygon}\nShading {smooth}\nDoubleSided {on}\nShading {glossy}\n"
                  "TextureMap {img, 1}\nUVOffset {0.5, 0, 0}\nReflectionMap {env, 0.75}\n"
                  "$Camera cam\nUVScale {2, 3, 4}\n"
                  "vrmaskattribute {mat}\n"),
              0)
        << m_debugger;
    auto* a = static_cast<CqglAttribute*>(m_scene->FindAttribute("mat"));
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->m_diffuse[2], 0.2f);
    EXPECT_EQ(a->m_diffuseTrack.GetKeyCount(), 1);
    EXPECT_FLOAT_EQ(a->m_fSpecularLevel, 0.5f);
    // SpecularPower takes two numbers, the level and then the shininess; the shininess is also
    // stored as a key.
    EXPECT_FLOAT_EQ(a->m_fShininess, 20.0f);
    ASSERT_EQ(a->m_shininessTrack.GetKeyCount(), 1);
    EXPECT_FLOAT_EQ(a->m_shininessTrack.GetKeys()[0].values[0], 20.0f);
    EXPECT_FLOAT_EQ(a->m_fOpacity, 0.25f);
    EXPECT_EQ(a->m_nPolygonMode, QGL_POLYGON_FILL);
    EXPECT_EQ(a->m_nShading, QGL_SHADING_SMOOTH) << "an unknown word leaves the shading";
    EXPECT_EQ(a->m_nDoubleSided, 256);
    EXPECT_EQ(a->m_maps[QGL_MAP_TEXTURE], m_scene->FindImage("img"));
    EXPECT_FLOAT_EQ(a->m_uvOffset[QGL_MAP_TEXTURE][0], 0.5f);
    EXPECT_EQ(a->m_maps[QGL_MAP_REFLECTION], m_scene->FindImage("env"));
    EXPECT_FLOAT_EQ(a->m_mapValues[QGL_MAP_REFLECTION], 0.75f);
    // "UVScale" after "ReflectionMap" acts on the reflection map, even
    // from the camera block that came between.
    EXPECT_EQ(std::vector<float>(a->m_uvScale[QGL_MAP_REFLECTION], a->m_uvScale[QGL_MAP_REFLECTION] + 4),
              (std::vector<float> {2, 3, 4, 1}));
    EXPECT_FLOAT_EQ(a->m_uvScale[QGL_MAP_TEXTURE][0], 1.0f);
    EXPECT_EQ(a->m_uvScaleTracks[QGL_MAP_REFLECTION].GetKeyCount(), 1);
    EXPECT_EQ(m_reader->lastKeyed, QGL_KEYED_NONE);
    ASSERT_NE(m_scene->FindAttributeEntry("mat"), nullptr);
    EXPECT_EQ(m_scene->FindAttributeEntry("mat")->bMask, 1);
}

TEST_F(QglScriptKeywordsTest, CharactersAndSceneSettings)
{
    m_scene.reset();
    ASSERT_EQ(Run("$Character ch\nCaption \"two words\"\n"
                  "SceneCaption Title\nSceneAmbient {255, 255, 0}\nClearColor {0, 0, 255, 255}\n"
                  "FrameScale {2}\nStartFrame {1.9}\nEndFrame {10}\n"
                  "fogmode {EXP2}\nfogcolor {255, 0, 0, 255}\nfogparam {1, 100, 0.5}\n"
                  "frontvideolayerch {3}\nbackvideolayerch {4x}\n"
                  "InputPlaneCenter {1, 2, 3}\nInputPlaneXRange {7}\n"
                  "$Object o\nBillBoard {ch}\n"),
              0)
        << m_debugger;
    auto* pCharacter = static_cast<CqglCharacter*>(m_scene->FindCharacter("ch"));
    ASSERT_NE(pCharacter, nullptr);
    EXPECT_STREQ(pCharacter->m_szCaption, "two words");
    EXPECT_STREQ(m_scene->m_szCaption, "Title");
    EXPECT_FLOAT_EQ(m_scene->m_ambient[1], 1.0f);
    EXPECT_FLOAT_EQ(m_scene->m_ambient[2], 0.0f);
    EXPECT_FLOAT_EQ(m_scene->m_clearColor[2], 1.0f);
    EXPECT_FLOAT_EQ(m_reader->frameScale, 2.0f);
    // 1.9 is cut to 1 and then doubled to 2; scaling first would give 3.8 and so 3.
    EXPECT_EQ(m_scene->m_nStartFrame, 2) << "the integer part times the frame scale";
    EXPECT_EQ(m_scene->m_nEndFrame, 20);
    EXPECT_EQ(m_scene->m_nFogMode, 3);
    EXPECT_FLOAT_EQ(m_scene->m_fogColor[0], 1.0f);
    EXPECT_FLOAT_EQ(m_scene->m_fFogEnd, 100.0f);
    EXPECT_FLOAT_EQ(m_scene->m_fFogDensity, 0.5f);
    EXPECT_EQ(m_scene->m_nFrontVideoLayer, 3);
    // "4x" reads as 4: what follows the number is ignored without an error.
    EXPECT_EQ(m_scene->m_nBackVideoLayer, 4);
    EXPECT_FLOAT_EQ(m_reader->inputPlaneCenter[2], 3.0f);
    EXPECT_FLOAT_EQ(m_reader->inputPlaneXRange, 7.0f);
    EXPECT_FLOAT_EQ(m_reader->inputPlaneYRange, 1.0f);
    EXPECT_FLOAT_EQ(m_reader->inputPlaneXAxis[0], 1.0f);
    ASSERT_NE(m_scene->FindNodeEntry("ch"), nullptr);
    // BillBoard marks the entry of the node it names, so "ch" is marked although the object "o" is
    // current.
    EXPECT_EQ(m_scene->FindNodeEntry("ch")->bBillboard, 1);
    EXPECT_EQ(m_reader->currentCharacter, nullptr) << "\"$Object\" ends the character";
}

TEST_F(QglScriptKeywordsTest, CurrentObjectsOutliveLaterBlocksOfOtherKinds)
{
    ASSERT_EQ(Run("$Character ch\n$Light l\nDefaultCharacter {Inner}\nCaption late\n", "inner"), kFailed);
    auto* pCharacter = static_cast<CqglCharacter*>(m_scene->FindCharacter("ch"));
    ASSERT_NE(pCharacter, nullptr);
    // Checked first, since two null pointers would also pass the comparison below.
    ASSERT_NE(m_pSubScene, nullptr);
    EXPECT_EQ(pCharacter->m_pSubScene, m_pSubScene) << "the character of the earlier block";
    // A caption wants the object block itself.
    EXPECT_EQ(m_debugger, "(4) caption :" + kNoTarget);
    EXPECT_EQ(Run("$Character ch\nDefaultCharacter {other}\n", "inner"), kFailed);
    EXPECT_EQ(m_debugger, "(2) other:" + kUnknown);
}

TEST_F(QglScriptKeywordsTest, ImagesLoadRelativeToTheScriptFolder)
{
    // Red is 10, green 20 and blue the column number, so neighbouring pixels differ and a swapped
    // channel order shows. Read back as BGRA, pixel 0 is 0, 20, 10, 255 and pixel 1 is 1, 20, 10,
    // 255. Both rows are alike, so the row order makes no difference to the check.
    ziltest::CImagePtr p(zilCreateImage(4, 2, ZIL_FORMAT_BGRA));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) zilSetPixel(p.get(), x, y, 10, 20, uint8_t(x), 255);
    fs::create_directories(Root() / "tex");
    ASSERT_GE(zilSaveToTARGA(p.get(), (Root() / "tex" / "wall.tga").string().c_str()), 0);

    ASSERT_EQ(Run("$Image wall\nSourceFile \"tex/wall.tga\"\nAlias {w2}\nOffset {1, 2}\n"), 0) << m_debugger;
    auto* pImage = static_cast<CqglImage*>(m_scene->FindImage("wall"));
    ASSERT_NE(pImage, nullptr);
    ASSERT_NE(pImage->m_nTexture, 0u);
    glBindTexture(GL_TEXTURE_2D, pImage->m_nTexture);
    std::vector<uint8_t> px(4 * 2 * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, px.data());
    EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 8), (std::vector<uint8_t> {0, 20, 10, 255, 1, 20, 10, 255}));
    // The script names the file relative to its own folder; the entry keeps the full path, joined
    // with a forward slash.
    EXPECT_EQ(std::string(m_scene->FindImageEntry("wall")->szSource), Root().string() + "/tex/wall.tga");
    // Alias adds a second entry that shares the image. The Offset after it lands on the alias
    // entry, and its two-number form leaves width and height 0.
    QGL_IMAGE_ENTRY* pAlias = m_scene->FindImageEntry("w2");
    ASSERT_NE(pAlias, nullptr);
    EXPECT_EQ(pAlias->pImage, pImage);
    EXPECT_EQ(pAlias->nOffsetX, 1);
    EXPECT_EQ(pAlias->nOffsetY, 2);
    EXPECT_EQ(pAlias->nOffsetWidth, 0);
    EXPECT_EQ(pAlias->nOffsetHeight, 0);

    EXPECT_EQ(Run("$Image gone\nSourceFile missing.tga\n"), kFailed);
    EXPECT_EQ(m_debugger, "(2) missing.tga:" + kNoFile);
    // The script log gives the name as written, while the controller's message gives the full
    // path.
    EXPECT_EQ(std::string(m_ctrl.GetMessage()), "**Cannot load image file " + Root().string() + "/missing.tga");

    // PlaceHolder gives the image a texture with no source file, and the four-number Offset also
    // sets a width and height.
    EXPECT_EQ(Run("$Image tall\nPlaceHolder {8, 4}\nOffset {0, 0, 8, 4}\n"), 0) << m_debugger;
    auto* pBlank = static_cast<CqglImage*>(m_scene->FindImage("tall"));
    ASSERT_NE(pBlank, nullptr);
    EXPECT_NE(pBlank->m_nTexture, 0u);
    EXPECT_EQ(m_scene->FindImageEntry("tall")->nOffsetWidth, 8);
}

TEST_F(QglScriptKeywordsTest, DotPathsNameThePluginFolderAndMipmapsFollowAutoMipmap)
{
    ziltest::CImagePtr p(zilCreateImage(4, 4, ZIL_FORMAT_BGRA));
    fs::create_directories(Root() / "plugins" / "tex");
    ASSERT_GE(zilSaveToTARGA(p.get(), (Root() / "plugins" / "tex" / "a.tga").string().c_str()), 0);
    // The plugin folder is global state, not part of a reader or scene, so it has to be cleared
    // again before the test ends.
    ASSERT_EQ(qglSetPluginFolder((Root() / "plugins").string().c_str()), 0);
    // A backslash is a delimiter, so Windows paths stand in quotes.
    const int nRun =
        Run("$Image a\nAutoMipmap\nSourceFile \".\\tex\\a.tga\"\n$Image b\nSourceFile \".\\tex\\a.tga\"\nAutoMipmap\n");
    // Cleared before the assertion: a failing ASSERT_EQ returns from the test and would leave the
    // folder set for later tests.
    qglSetPluginFolder(nullptr);
    ASSERT_EQ(nRun, 0) << m_debugger;
    GLint nLevels = 0;
    for (const char* pszName : {"a", "b"}) {
        auto* pImage = static_cast<CqglImage*>(m_scene->FindImage(pszName));
        ASSERT_NE(pImage, nullptr);
        ASSERT_NE(pImage->m_nTexture, 0u) << pszName;
        glBindTexture(GL_TEXTURE_2D, pImage->m_nTexture);
        GLint nWidth = 0;
        // Level 1 of a 4 by 4 texture is 2 wide if mipmaps were made; a level that was never
        // defined gives width 0.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &nWidth);
        nLevels += nWidth > 0;
        EXPECT_EQ(nWidth > 0, pszName[0] == 'a') << "\"AutoMipmap\" acts on the next \"SourceFile\" only";
    }
    EXPECT_EQ(nLevels, 1);
}

TEST_F(QglScriptKeywordsTest, ImageTheSceneCannotMakeFailsWithItsOwnCode)
{
    m_scene = std::make_unique<CqglScene>(&m_ctrl, GL_BGRA);
    // The switch is global and stays on for the whole Run; it goes off right after, before the
    // results are checked.
    QglFailSceneAllocationsForTest(1);
    const int nResult = Run("$Image i\n");
    QglFailSceneAllocationsForTest(0);
    // The image failure comes back as 0x80000018 rather than the general kFailed, so a caller can
    // tell the two apart.
    EXPECT_EQ(nResult, static_cast<int>(0x80000018u));
    EXPECT_EQ(m_debugger, "(1) val:イメージの作成に失敗しました。\n");
}

}  // namespace
