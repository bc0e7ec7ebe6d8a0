// The 3D lines of a layer and of an object, and the 3D object's lines:
// what the writers produce, what they read back as, and what older files
// and other canvases read as.

#include "engine/drawfile/QvoFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDraw3D.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/tests/QvoFileTestSupport.h"
#include "platform/MemFile.h"

using qvotest::CLineFile;
using qvotest::Lines;

namespace {

// A reader whose header revision and legacy switch a test sets, as the
// header and the engine's settings would.
class CReader : public CQvoFile {
public:
    // The header revision is set directly, so a test can call the loaders without reading a header
    // first. The default of 9000 lies above every revision the tests use as a boundary (3 and
    // 6000), so a reader made without arguments applies none of the conversions for old files. The
    // UTF-8 flag matches the byte strings the tests feed in.
    explicit CReader(int32_t nRevision = 9000, int32_t nLegacy = 1)
    {
        m_nHeaderRevision = nRevision;
        SetIsEnableLegacySupport(nLegacy);
        SetUTF8Flag(1);
    }
};

// A reader of a file of format nFileMode into a document of nDocMode.
void Change(CQvoFile& qvo, int32_t nDocMode, int32_t nFileMode, int32_t nChangeMode = 4)
{
    // Modes seen below: 0 is 720 x 486, 2 is 1920 x 1080 and 4 is 3840 x 2160. Change mode 4, the
    // default, stretches the file to the document, while 2 keeps its shape and adds side bars. A
    // reader that never goes through here does no such change.
    qvo.SetVideoMode(nDocMode);
    qvo.SetChangeMode(nChangeMode);
    qvo.SetChangeSize(nFileMode);
}

// Written lines come back as UTF-16, but CLineFile takes bytes, so each round trip passes through
// this conversion. It matters for the Japanese key-frame tag, which has to survive it.
std::vector<std::string> Utf8(const std::vector<std::u16string>& lines)
{
    std::vector<std::string> text;
    for (const auto& l : lines) text.push_back(CString(l).ToUtf8());
    return text;
}

std::vector<std::u16string> SaveLayerLines(CQvoFile& qvo, CLayer* pLayer)
{
    CMemFile file;
    qvo.SaveLayer(&file, pLayer, nullptr);
    return Lines(file);
}

std::unique_ptr<CLayer> ReadLayer(CQvoFile& qvo, std::vector<std::string> lines)
{
    // The loaders take the first line of a record as a string and the rest from the file, which is
    // how CLineFile hands out the text.
    CLineFile lf(std::move(lines));
    // Stays null if the loader creates nothing, so callers can assert on the result. The returned
    // pointer takes ownership of the layer.
    CLayer* pLayer = nullptr;
    qvo.LoadLayer(lf.m_strLine, &lf.m_file, &pLayer, nullptr, 0);
    return std::unique_ptr<CLayer>(pLayer);
}

// A layer record holding the given setting lines.
std::unique_ptr<CLayer> ReadLayerWith(CQvoFile& qvo, std::vector<std::string> settings)
{
    // The settings go between the opening LAYER line and the LAYER,9 line that closes the record.
    // A setting line placed after the closing one would not belong to this layer.
    std::vector<std::string> lines = {"LAYER,0,0,0,0,0,0,0,0,1920,1080,0,0,0,0,0,0,0,2,\"3D\",0,"};
    lines.insert(lines.end(), settings.begin(), settings.end());
    lines.push_back("LAYER,9");
    return ReadLayer(qvo, lines);
}

std::unique_ptr<CLayer> New3DLayer()
{
    // Layer mode 2 is what makes the writer emit the 3D lines; with mode 0 the same settings are
    // kept but not written.
    auto p = std::make_unique<CLayer>(1920, 1080, nullptr, u"3D", 1920, 1080);
    p->SetLayerMode(2);
    return p;
}

// The object record's lines without indentation, ITEM_BASE left out.
std::vector<std::u16string> RecordLines(CQvoFile& qvo, CCptDrawObject* pObject)
{
    CMemFile file;
    qvo.SaveItem(&file, pObject, 0, 1, u"", nullptr);
    std::vector<std::u16string> out;
    for (std::u16string line : Lines(file)) {
        // A line with nothing but tabs becomes empty instead of being dropped. The empty line that
        // ends a record therefore stays in the result, and tests that index from the end have to
        // count it.
        line.erase(0, line.find_first_not_of(u'\t') == std::u16string::npos ? line.size()
                                                                              : line.find_first_not_of(u'\t'));
        // Searching backwards from position 0 can only match at the start of the line, so text
        // further along that happens to contain ITEM_BASE is not filtered out.
        if (line.rfind(u"ITEM_BASE,", 0) != 0) out.push_back(line);
    }
    return out;
}

// The record's lines read back as an object.
std::unique_ptr<CCptDrawObject> LoadRecord(CQvoFile& qvo, std::vector<std::string> lines, CString* pRest = nullptr)
{
    // LoadItem advances m_strLine as it reads, so afterwards it holds the first line that was not
    // part of the record. That is what pRest returns.
    CLineFile lf(std::move(lines));
    CCptDrawObject* p = nullptr;
    qvo.LoadItem(lf.m_strLine, &lf.m_file, &p);
    if (pRest) *pRest = lf.m_strLine;
    return std::unique_ptr<CCptDrawObject>(p);
}

// Writer and reader are separate so that a file made on one canvas can be read on another. The
// NEXT line added behind the record shows where reading stopped: if the loader left a line of the
// record unread, or took one too many, the remaining line would not be NEXT.
std::unique_ptr<CCptDrawObject> RoundTrip(CQvoFile& writer, CQvoFile& reader, CCptDrawObject* pObject)
{
    CMemFile file;
    writer.SaveItem(&file, pObject, 0, 1, u"", nullptr);
    auto lines = Utf8(Lines(file));
    lines.push_back("NEXT");
    CString strRest;
    auto back = LoadRecord(reader, lines, &strRest);
    EXPECT_EQ(strRest, u"NEXT");
    return back;
}

// An ITEM_BASE line of the given kind.
std::string BaseLine(int32_t nType)
{
    // Positions count from 1 with the tag itself as the first, so the loop starts at 4, after tag,
    // kind and an empty quoted field. Positions 23 and 30 are quoted strings, position 11 is 16,
    // and all others are 0. Kind 0 gives a plain record for the 3D lines to follow; kind 16 gives
    // a CCptDraw3D.
    std::string s = "ITEM_BASE," + std::to_string(nType) + ",\"\"";
    for (int i = 4; i <= 48; ++i) s += (i == 23 || i == 30) ? ",\"\"" : (i == 11 ? ",16" : ",0");
    return s + ",";
}

} // namespace

// ---- Layer lines ----

TEST(QvoFile3D, LayerWithoutSoundsOrFramesWritesThreeLines)
{
    auto pLayer = New3DLayer();
    // Nearly every setting gets its own value, so two fields swapped in the writer or the reader
    // show up. The fractions are exact in binary and fit in six decimals, which is why the values
    // read back can be compared for equality.
    pLayer->Set3DScenePersCenterX(960.5f);
    pLayer->Set3DScenePersCenterY(-12.25f);
    pLayer->Set3DSceneCameraZDistanceMode(1);
    pLayer->Set3DSceneCameraZDistanceValue(1500);
    pLayer->Set3DScenePersMode(2);
    pLayer->Set3DStandbyFrame(3);
    pLayer->Set3DSceneCapFrame(4);
    pLayer->Set3DSortMode(5);
    pLayer->Set3DPreLoad(6);
    pLayer->Set3DBackCopy(7);
    pLayer->Set3DPreRender(8);
    VYR3D_LIGHT_INFO light = CLayer::DefaultLightInfo();
    light.LightType = 2;
    light.Specular[1] = 0.5f;
    light.SpotCutoff = 45.25f;
    pLayer->Set3DSceneLightInfo(light);
    pLayer->SetEx3D_Speed(12);
    pLayer->SetEx3D_IsLock(1);

    CReader qvo;
    const auto lines = SaveLayerLines(qvo, pLayer.get());
    // Two lines precede the 3D ones and two follow them, which fixes the indices used below. Each
    // sound or key frame adds one line to the seven.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2], u"\tLAYER_3D,960.500000,-12.250000,1,1500.000000,2,3,4,5,6,7,8,");
    EXPECT_EQ(lines[3].substr(0, 16), u"\tLAYER_LIGHT,2,1");
    // Position 25 is empty while position 24 holds the spot cutoff, so the cutoff is the last
    // value on the light line.
    EXPECT_EQ(CQvoFile::CSV_Read(CString(lines[3]), 25), u"");
    EXPECT_EQ(CQvoFile::CSV_Read(CString(lines[3]), 24), u"45.250000");
    // The speed is the second value, the number of key frames the sixth and the lock the last.
    EXPECT_EQ(lines[4], u"\tLAYER_3DEX,0,12,0,0,0,0,1,");
    EXPECT_EQ(lines[5].substr(0, 11), u"\tIN-EFFECT,");

    auto back = ReadLayer(qvo, Utf8(lines));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetLayerMode(), 2);
    EXPECT_EQ(back->Get3DScenePersCenterX(), 960.5f);
    EXPECT_EQ(back->Get3DScenePersCenterY(), -12.25f);
    EXPECT_EQ(back->Get3DSceneCapFrame(), 4);
    EXPECT_EQ(back->Get3DPreRender(), 8);
    const VYR3D_LIGHT_INFO lightBack = back->Get3DSceneLightInfo();
    EXPECT_EQ(lightBack.LightType, 2);
    EXPECT_EQ(lightBack.Specular[1], 0.5f);
    EXPECT_EQ(lightBack.SpotCutoff, 45.25f);
    EXPECT_EQ(back->GetEx3D_Speed(), 12);
    EXPECT_EQ(back->GetEx3D_IsLock(), 1);
    // Writing the layer again and comparing whole lines also covers the settings that are not
    // checked one by one above.
    EXPECT_EQ(SaveLayerLines(qvo, back.get()), lines);

    // Only 3D layers carry the lines; without 3D support a 3D layer is
    // read as a plain one that keeps its settings.
    back->SetLayerMode(0);
    // Four lines are the seven from before less LAYER_3D, LAYER_LIGHT and LAYER_3DEX.
    EXPECT_EQ(SaveLayerLines(qvo, back.get()).size(), 4u);
    CReader plain;
    plain.SetIsEnable3DSupport(0);
    auto flat = ReadLayer(plain, Utf8(lines));
    EXPECT_EQ(flat->GetLayerMode(), 0);
    EXPECT_EQ(flat->Get3DSortMode(), 5);
    EXPECT_EQ(flat->Get3DSceneLightInfo().SpotCutoff, 45.25f);
}

// Slots count from 0 in the layer and from 1 in the file, so slot 99 is written as 100 and slot 1
// as 2. The later slot is set first, to show that the output follows slot order and not the order
// of the calls. A path is quoted, and a quote inside it is doubled.
TEST(QvoFile3D, SoundSlotsInOrderAndOutOfRangeIgnored)
{
    auto pLayer = New3DLayer();
    pLayer->Set3DSoundPath(99, u"D:\\Sound\\end.wav");
    pLayer->Set3DSoundDelay(99, 15);
    pLayer->Set3DSoundPath(1, u"D:\\Sound\\a,\"b\".wav");
    pLayer->Set3DSoundDelay(1, -3);
    CReader qvo;
    const auto lines = SaveLayerLines(qvo, pLayer.get());
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[4], u"\tLAYER_SOUND,2,\"D:\\Sound\\a,\"\"b\"\".wav\",-3,");
    EXPECT_EQ(lines[5], u"\tLAYER_SOUND,100,\"D:\\Sound\\end.wav\",15,");

    auto back = ReadLayer(qvo, Utf8(lines));
    EXPECT_EQ(back->Get3DSoundPath(1), u"D:\\Sound\\a,\"b\".wav");
    EXPECT_EQ(back->Get3DSoundDelay(1), -3);
    EXPECT_EQ(back->Get3DSoundPath(99), u"D:\\Sound\\end.wav");
    EXPECT_EQ(back->Get3DSoundDelay(99), 15);
    EXPECT_EQ(back->Get3DSoundPath(0), u"");

    // Bare paths of older writers read too; slots 0 and 101 have no place.
    auto other = ReadLayerWith(qvo, {"LAYER_SOUND,3,D:\\s.wav,4,", "LAYER_SOUND,101,D:\\x.wav,1,",
                                     "LAYER_SOUND,0,D:\\y.wav,1,", "LAYER_SOUND,-5,D:\\z.wav,1,"});
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Get3DSoundPath(2), u"D:\\s.wav");
    EXPECT_EQ(other->Get3DSoundDelay(2), 4);
    // Looking at every slot but the filled one shows that the rejected lines were not clamped or
    // wrapped into some other slot.
    for (int i = 0; i < CLayer::SOUND_MAX; ++i) {
        if (i == 2) continue;
        EXPECT_EQ(other->Get3DSoundPath(i), u"") << i;
    }
}

TEST(QvoFile3D, SceneLineCaptureFrameAndPreLoad)
{
    // Revisions 5999 and 6000 stand on either side of the boundary. Below it, with legacy support
    // on, a positive capture frame goes up by one, so 5 becomes 6, while 0 and -1 stay as they
    // are. With legacy support off, a preload of 3 is read as 2.
    const struct { const char* what; int32_t nRevision, nLegacy; const char* capture; int32_t nCapture, nPreLoad; } cases[] = {
        {"old file raises the frame", 5999, 1, "5", 6, 3},
        {"old file keeps frame 0", 5999, 1, "0", 0, 3},
        {"old file keeps a negative frame", 1, 1, "-1", -1, 3},
        {"current file", 6000, 1, "5", 5, 3},
        {"without legacy support", 9000, 0, "5", 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CReader qvo(c.nRevision, c.nLegacy);
        // The capture frame is the seventh value of LAYER_3D and the preload the ninth, here fixed
        // at 3.
        auto p = ReadLayerWith(qvo, {std::string("LAYER_3D,0,0,0,0,0,0,") + c.capture + ",0,3,0,0,"});
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Get3DSceneCapFrame(), c.nCapture);
        EXPECT_EQ(p->Get3DPreLoad(), c.nPreLoad);
    }
}

TEST(QvoFile3D, PerspectiveCentreRescaledPerAxis)
{
    // A 720 x 486 file in a 1920 x 1080 document, 4:3 kept with side bars:
    // X doubles and moves right by 240, Y grows by 1080 / 486.
    const struct { const char* x; const char* y; float fx, fy; } cases[] = {
        {"360", "243", 960, 540},
        {"0", "243", 240, 540},
        {"-100.5", "0", 39, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        CReader qvo;
        // Change mode 2 keeps the shape: 720 doubled is 1440, and half of the 480 left over is the
        // shift of 240. So -100.5 becomes -201 + 240 = 39. Y has no shift, so 0 stays 0 and 243
        // becomes 243 * 1080 / 486 = 540.
        Change(qvo, 2, 0, 2);
        auto p = ReadLayerWith(qvo, {std::string("LAYER_3D,") + c.x + "," + c.y + ",0,0,0,0,0,0,0,0,0,"});
        ASSERT_NE(p, nullptr);
        // The comparison allows for rounding, since 1080 / 486 has no exact binary value.
        EXPECT_FLOAT_EQ(p->Get3DScenePersCenterX(), c.fx);
        EXPECT_FLOAT_EQ(p->Get3DScenePersCenterY(), c.fy);
    }
}

TEST(QvoFile3D, KeyFramesStoredAsWrittenAndRefilled)
{
    auto pLayer = New3DLayer();
    CLayer::EX3D_FRAME a;
    // The tag mixes non-ASCII letters, a comma and quotes, so it fails to come back if the
    // encoding, the quoting or the doubling of quotes goes wrong.
    a.tag = u"開始,\"A\"";
    a.pos = 10, a.x = 100, a.y = -20, a.w = 640, a.h = 0, a.rotate = 12.34567f, a.take = 1, a.skip = 0;
    CLayer::EX3D_FRAME b;
    // The rotation is written with four decimals, so this tiny value becomes -0.0000 and keeps
    // only its sign, and 12.34567 above becomes 12.3457.
    b.pos = 90, b.skip = 1, b.rotate = -0.00004f;
    pLayer->GetEx3D_Frame() = {a, b};
    CReader qvo;
    const auto lines = SaveLayerLines(qvo, pLayer.get());
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[4], u"\tLAYER_3DEX,0,0,0,0,0,2,0,");
    // The frame number counts from 1, and rotation, tag and skip come last, in that order.
    EXPECT_EQ(lines[5], u"\tLAYER_3DEX_DATA,1,10,100,-20,640,0,1,12.3457,\"開始,\"\"A\"\"\",0,");
    EXPECT_EQ(lines[6], u"\tLAYER_3DEX_DATA,2,90,0,0,0,0,0,-0.0000,\"\",1,");

    // A different canvas changes none of them; a LAYER_3DEX line empties
    // what came before it.
    std::vector<std::string> text = Utf8(lines);
    // Index 4 is the LAYER_3DEX line, so the stray frame lands just in front of it. If that line
    // did not empty the list, three frames would come back instead of two.
    text.insert(text.begin() + 4, "LAYER_3DEX_DATA,1,999,0,0,0,0,0,0,\"lost\",0,");
    CReader changing;
    // A 1920 x 1080 file is read into a 720 x 486 document. If key frames were rescaled like the
    // perspective centre, x would no longer be 100.
    Change(changing, 0, 2);
    auto back = ReadLayer(changing, text);
    ASSERT_EQ(back->GetEx3D_Frame_Size(), 2);
    const CLayer::EX3D_FRAME& r = back->GetEx3D_Frame_Data(0);
    EXPECT_EQ(r.tag, a.tag);
    EXPECT_EQ(r.pos, 10);
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.y, -20);
    EXPECT_EQ(r.w, 640);
    EXPECT_EQ(r.take, 1);
    // The expected value is the one in the text, as the digits beyond the fourth decimal are lost
    // on writing.
    EXPECT_FLOAT_EQ(r.rotate, 12.3457f);
    EXPECT_EQ(back->GetEx3D_Frame_Data(1).skip, 1);
}

// ---- Object lines ----

TEST(QvoFile3D, ObjectWithout3DIdWritesNo3DLines)
{
    CCptDrawRect rect;
    rect.Set3DThick(25);   // not written: the id is 0
    CReader qvo;
    // The search text is also the start of ITEM_3D_TRANS and ITEM_3D_FILTER, so this rules out all
    // three kinds of line.
    for (const auto& line : RecordLines(qvo, &rect)) EXPECT_EQ(line.find(u"ITEM_3D"), std::u16string::npos);
    auto back = RoundTrip(qvo, qvo, &rect);
    ASSERT_NE(back, nullptr);
    // A new CDrawInfo supplies the defaults, so the check does not depend on their actual values.
    // The thickness has to come back as that default and not as 25.
    CDrawInfo fresh;
    EXPECT_EQ(back->Get3DID(), 0u);
    EXPECT_EQ(back->Get3DThick(), fresh.Get3DThick());
    EXPECT_EQ(back->Get3DTexture(), fresh.Get3DTexture());
    EXPECT_EQ(back->Get3DTextLine(), fresh.Get3DTextLine());
    EXPECT_EQ(back->Get3DBlurFrame(), fresh.Get3DBlurFrame());
    EXPECT_EQ(back->Get3DTrangition_Out_Take(), fresh.Get3DTrangition_Out_Take());
    EXPECT_EQ(back->Get3DFilter_Dir(), fresh.Get3DFilter_Dir());
    EXPECT_EQ(back->Get3DFilter_Color1(), fresh.Get3DFilter_Color1());
}

TEST(QvoFile3D, Item3DLinesRoundTrip)
{
    CCptDrawRect rect;
    // The top bit is set on purpose: the id is written as a signed number, -2147483647, and has to
    // come back as the same unsigned value.
    rect.Set3DID(0x80000001u);
    rect.Set3DTexture(2);
    rect.Set3DThick(12.5f);
    rect.Set3DBebel(1.25f);
    rect.Set3DBebelEdge(3);
    rect.Set3DPosZ(-40);
    rect.Set3DRotateX(15);
    rect.Set3DRotateY(-30.5);
    rect.Set3DMaterialType(4);
    rect.Set3DChildDelay(6);
    rect.Set3DTextLine(0);
    rect.Set3DTextRandom(1);
    rect.Set3DMotionFile(u"D:\\Motion\\m,1.vmo");
    // The buffers come from new[] and are not freed here; the object holds them from this call on.
    // The lengths go along separately because a motion may contain zero bytes, as the second one
    // does.
    rect.Set3DMotion(new BYTE[2]{0x01, 0xAB}, 2);
    rect.Set3DChildMotion(new BYTE[3]{0xFF, 0x00, 0x7E}, 3);
    rect.Set3DBlurKind(2);
    rect.Set3DBlurBlend(0.75f);
    rect.Set3DBlurFrame(30);
    rect.Set3DNearest(1);
    rect.Set3DTrangition_In_Type(1011);
    rect.Set3DTrangition_In_Dir(13);
    rect.Set3DTrangition_In_Fade(8);
    rect.Set3DTrangition_Out_Type(23);
    // 2147483648 + 5 is written as the signed 32-bit value -2147483643, and that is also what is
    // read back, not the number set here.
    rect.Set3DTrangition_Out_Delay((LONGLONG(1) << 31) + 5);   // only the low 32 bits are stored
    rect.Set3DExtraTime(100);
    rect.Set3DTexMovieLoopUnit(2);
    rect.Set3DFilter_Type(3);
    rect.Set3DFilter_LoopCount(7);
    rect.Set3DFilter_Opt3(0.5f);
    rect.Set3DFilter_Color2(0x80FF0000u);

    CReader qvo;
    const auto lines = RecordLines(qvo, &rect);
    // The indices below are taken from the end, so too short a record has to stop the test here,
    // before the unsigned subtraction could wrap.
    ASSERT_GE(lines.size(), 4u);
    const std::u16string& info = lines[lines.size() - 3];
    const std::u16string& trans = lines[lines.size() - 2];
    // Motion bytes are written as two hex digits each with nothing between them, so 0x01 0xAB
    // becomes 01AB.
    EXPECT_EQ(info, u"ITEM_3D,-2147483647,2,12.500000,1.250000,3,-40.000000,15.000000,-30.500000,0.000000,4,6,0,1,0,"
                    u"\"D:\\Motion\\m,1.vmo\",01AB,FF007E,2,0.750000,30,1,");
    // The filter settings stand at the end of this line, behind the transition values. Here the
    // colours carry a 0x prefix and the loop count comes last, unlike on an ITEM_3D_FILTER line.
    EXPECT_EQ(trans, u"ITEM_3D_TRANS,1011,13,10,0,0,8,0,0,0,0,23,0,10,-2147483643,1,0,0,100,0,0,0,0,0,2,"
                     u"3,4,10,0,0,0.200000,0.100000,0.500000,0.000000,0.000000,0xFFFFFFFF,0x80FF0000,7,");
    EXPECT_EQ(lines.back(), u"");

    auto back = RoundTrip(qvo, qvo, &rect);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Get3DID(), 0x80000001u);
    EXPECT_EQ(back->Get3DMotionFile(), u"D:\\Motion\\m,1.vmo");
    ASSERT_EQ(back->Get3DMotionLen(), 2);
    EXPECT_EQ(back->Get3DMotion()[0], 0x01);
    EXPECT_EQ(back->Get3DMotion()[1], 0xAB);
    ASSERT_EQ(back->Get3DChildMotionLen(), 3);
    EXPECT_EQ(back->Get3DChildMotion()[2], 0x7E);
    EXPECT_EQ(back->Get3DTrangition_Out_Delay(), -2147483643);
    EXPECT_EQ(back->Get3DTrangition_In_Dir(), 13);
    EXPECT_EQ(back->Get3DFilter_Color2(), 0x80FF0000u);
    EXPECT_EQ(back->Get3DFilter_Opt3(), 0.5f);
    EXPECT_EQ(back->Get3DFilter_LoopCount(), 7);
    EXPECT_EQ(RecordLines(qvo, back.get()), lines);

    // Empty motion fields free what the object held.
    CLineFile lf({"ITEM_3D,1,"});
    // The line ends after the id, so both motion fields are missing. The object must drop its old
    // buffers and set the lengths to 0 along with them.
    qvo.Load3DInfo(lf.m_strLine, &lf.m_file, back.get());
    EXPECT_EQ(back->Get3DMotion(), nullptr);
    EXPECT_EQ(back->Get3DMotionLen(), 0);
    EXPECT_EQ(back->Get3DChildMotionLen(), 0);
}

TEST(QvoFile3D, Item3DDefaultsAndRescaling)
{
    // The default blend is shared by the whole class, so it is saved here and put back in the last
    // line. The checks between are EXPECT and not ASSERT, which means a failure still reaches that
    // line and cannot affect later tests.
    const float fDefaultBlend = CDrawInfo::GetDef3DBlurBlend();
    CDrawInfo::SetDef3DBlurBlend(0.375f);
    CReader qvo;
    CCptDrawRect rect;
    // Blend and frame count are both 0 in this line. They are read as the class default, 0.375,
    // and as 60 frames.
    CLineFile zero({"ITEM_3D,7,1,10,0,0,20,0,0,0,0,0,0,0,0,\"\",,,1,0,0,0,"});
    qvo.Load3DInfo(zero.m_strLine, &zero.m_file, &rect);
    EXPECT_EQ(rect.Get3DBlurBlend(), 0.375f);
    EXPECT_EQ(rect.Get3DBlurFrame(), 60);
    EXPECT_EQ(rect.Get3DThick(), 10);

    // Thickness and depth follow the horizontal size; the fades too.
    CReader changing;
    // From 1920 to 3840 wide the factor is 2, so thickness 10 becomes 20 and depth 20 becomes 40.
    Change(changing, 4, 2);
    changing.Load3DInfo(zero.m_strLine, &zero.m_file, &rect);
    EXPECT_EQ(rect.Get3DThick(), 20);
    EXPECT_EQ(rect.Get3DPosZ(), 40);
    // The fade in is the sixth value and the fade out the sixteenth; 3 becomes 6, and -5 becomes
    // -10 with its sign kept.
    CLineFile trans({"ITEM_3D_TRANS,0,0,0,0,0,3,0,0,0,0,0,0,0,0,0,-5,"});
    changing.Load3DTrans(trans.m_strLine, &trans.m_file, &rect);
    EXPECT_EQ(rect.Get3DTrangition_In_Fade(), 6);
    EXPECT_EQ(rect.Get3DTrangition_Out_Fade(), -10);
    CDrawInfo::SetDef3DBlurBlend(fDefaultBlend);
}

TEST(QvoFile3D, ShortTransLineTakesFilterDefaults)
{
    // The line stops right after the movie loop unit, its 24th value, without a closing comma, so
    // no filter field is present. The values differ from one another wherever they are not 0, so a
    // shifted position is noticed.
    const std::string line = "ITEM_3D_TRANS,1,2,3,4,5,6,0,0,0,0,7,8,9,10,11,12,0,13,14,15,16,17,18,19";
    // A missing direction counts as 0, and 0 turns into 4 in files of revision 2. Revision 3 is
    // the first that leaves it alone.
    const struct { int32_t nRevision; LONGLONG nDir; } cases[] = {{9000, 0}, {3, 0}, {2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nRevision);
        CReader qvo(c.nRevision);
        CCptDrawRect rect;
        // These differ from the defaults, so the checks below show that the loader overwrites the
        // old settings and does not just skip absent fields.
        rect.Set3DFilter_Speed(99);
        rect.Set3DFilter_Color1(0);
        CLineFile lf({line});
        qvo.Load3DTrans(lf.m_strLine, &lf.m_file, &rect);
        EXPECT_EQ(rect.Get3DTrangition_In_Speed(), 3);
        EXPECT_EQ(rect.Get3DTrangition_Out_Take(), 11);
        EXPECT_EQ(rect.Get3DTexMovieLoopUnit(), 19);
        EXPECT_EQ(rect.Get3DFilter_Type(), 0);
        EXPECT_EQ(rect.Get3DFilter_Dir(), c.nDir);
        EXPECT_EQ(rect.Get3DFilter_Speed(), 10);
        EXPECT_EQ(rect.Get3DFilter_FirstDelay(), 0);
        EXPECT_EQ(rect.Get3DFilter_Opt1(), 0.2f);
        EXPECT_EQ(rect.Get3DFilter_Opt2(), 0.1f);
        EXPECT_EQ(rect.Get3DFilter_Opt5(), 0);
        EXPECT_EQ(rect.Get3DFilter_Color1(), 0xFFFFFFFFu);
        EXPECT_EQ(rect.Get3DFilter_Color2(), 0xFFFFFFFFu);
        EXPECT_EQ(rect.Get3DFilter_LoopCount(), 0);
    }
}

TEST(QvoFile3D, DirectionsOfFilesBeforeRevision3)
{
    // The new direction depends on the type as well as on the old number: 3 becomes 11 for type
    // 1011, stays 3 for type 23 and becomes 0 for type 99. Some pairs give -1, such as 1011 with 0
    // or 20 with 2. The columns are type, old direction and expected direction, first for the way
    // in and then for the way out.
    const struct { LONGLONG nInType, nInDir, nIn, nOutType, nOutDir, nOut; } cases[] = {
        {1011, 3, 11, 23, 7, 2},
        {1011, 1, 14, 23, 3, 3},
        {1011, 0, -1, 4, 0, 1},
        {3, 4, 4, 8, 9, 0},
        {24, 0, 2, 21, 3, 3},
        {20, 2, -1, 21, 1, -1},
        {26, 1, 2, 29, 3, 4},
        {1000, 0, 0, 1000, 2, -1},
        {1001, 2, 1, 1001, 3, 4},
        {1009, 3, 4, 1006, 2, 2},
        {99, 3, 0, 99, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nInType << "/" << c.nInDir << " " << c.nOutType << "/" << c.nOutDir);
        // Type and direction are the first two values for the way in and values 11 and 12 for the
        // way out, hence the eight zeros between them.
        const std::string line = "ITEM_3D_TRANS," + std::to_string(c.nInType) + "," + std::to_string(c.nInDir) +
                                 ",0,0,0,0,0,0,0,0," + std::to_string(c.nOutType) + "," + std::to_string(c.nOutDir) + ",";
        // Revision 2 is the last whose directions are converted; the same line is read again below
        // at revision 3, where both must stay as written.
        CReader old(2);
        CCptDrawRect rect;
        CLineFile lf({line});
        old.Load3DTrans(lf.m_strLine, &lf.m_file, &rect);
        EXPECT_EQ(rect.Get3DTrangition_In_Dir(), c.nIn);
        EXPECT_EQ(rect.Get3DTrangition_Out_Dir(), c.nOut);
        // Files of revision 3 and later keep what they say.
        CReader current(3);
        CLineFile again({line});
        current.Load3DTrans(again.m_strLine, &again.m_file, &rect);
        EXPECT_EQ(rect.Get3DTrangition_In_Dir(), c.nInDir);
        EXPECT_EQ(rect.Get3DTrangition_Out_Dir(), c.nOutDir);
    }
}

TEST(QvoFile3D, FilterLineIsReadWherever3DLinesStand)
{
    CCptDrawRect rect;
    rect.Set3DFilter_Type(2);
    rect.Set3DFilter_Dir(0);
    rect.Set3DFilter_LoopCount(3);
    rect.Set3DFilter_Opt2(1.5f);
    rect.Set3DFilter_Color1(0x00123456u);
    CReader qvo;
    CMemFile file;
    // The filter line is written by a direct call, as the round trip above shows a record carrying
    // the same settings on its ITEM_3D_TRANS line.
    qvo.Save3DFilter(&file, &rect, u"");
    const auto lines = Lines(file);
    ASSERT_EQ(lines.size(), 1u);
    // The colours are eight hex digits without a prefix, and the loop count is the sixth value,
    // ahead of the options.
    EXPECT_EQ(lines[0], u"\tITEM_3D_FILTER,2,0,10,0,0,3,0.200000,1.500000,0.000000,0.000000,0.000000,00123456,FFFFFFFF,");

    const struct { int32_t nRevision; LONGLONG nDir; } cases[] = {{9000, 0}, {2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nRevision);
        CReader reader(c.nRevision);
        CString strRest;
        // The filter line follows ITEM_BASE directly, with no ITEM_3D line before it, and still
        // has its leading tab. Both must be accepted.
        auto back = LoadRecord(reader, {BaseLine(0), CString(lines[0]).ToUtf8(), "NEXT"}, &strRest);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(strRest, u"NEXT");
        EXPECT_EQ(back->Get3DFilter_Type(), 2);
        EXPECT_EQ(back->Get3DFilter_Dir(), c.nDir);
        EXPECT_EQ(back->Get3DFilter_LoopCount(), 3);
        EXPECT_EQ(back->Get3DFilter_Opt2(), 1.5f);
        EXPECT_EQ(back->Get3DFilter_Color1(), 0x00123456u);
        EXPECT_EQ(back->Get3DFilter_Color2(), 0xFFFFFFFFu);
    }
    // Missing colours read as 0.
    CLineFile bare({"ITEM_3D_FILTER,1,"});
    qvo.Load3DFilter(bare.m_strLine, &bare.m_file, &rect);
    // This differs from a short ITEM_3D_TRANS line, where missing filter fields give a speed of 10
    // and colours of 0xFFFFFFFF. The colour set at the top of the test is replaced by 0 as well.
    EXPECT_EQ(rect.Get3DFilter_Color1(), 0u);
    EXPECT_EQ(rect.Get3DFilter_Speed(), 0);
}

// ---- 3D objects ----

TEST(QvoFile3D, ObjectKeepsItsWidthInPixels)
{
    CCptDraw3D model;
    model.SetModelFlag(1);
    model.SetModelPath(u"D:\\Base\\model\\car.fbx");
    model.SetBaseWidth(1920);
    model.SetBaseHeight(1080);
    model.SetCenterX(960);
    model.SetCenterY(540);
    model.Set3DPosZ(-100);
    model.SetScale(0.5);
    model.Set3DRotateX(10);
    model.Set3DRotateY(20);
    model.SetModelRotateZ(30);
    CReader qvo;
    // The path is written relative to this folder, so a reader needs the same base to get the full
    // path back.
    qvo.SetRelativePath(1, u"D:\\Base");
    const auto lines = RecordLines(qvo, &model);
    ASSERT_FALSE(lines.empty());
    // The scale is written three times, in positions 9 to 11, but only the first is read.
    EXPECT_EQ(lines[0], u"ITEM_EX,1,\".\\model\\car.fbx\",1920.0000,1080.0000,960.0000,540.0000,-100.0000,0.5000,0.5000,"
                        u"0.5000,10.0000,20.0000,30.0000,0,0");

    // Without a change the width on screen is kept: 1920 * 0.5 is 960 pixels, and on a 720 canvas
    // that takes a scale of 960 / 720. The scale follows the width alone, while centre and depth
    // stay put. With a change to 3840 the scale stays 0.5 and the base size, centre and depth
    // double. A change mode of -1 means that Change is not called.
    const struct { const char* what; int32_t nDocMode; int32_t nChangeMode; double dScale, dBaseW, dBaseH, dX, dZ; } cases[] = {
        {"same canvas", 2, -1, 0.5, 1920, 1080, 960, -100},
        {"smaller canvas, no change", 0, -1, 0.5 * 1920 / 720, 720, 486, 960, -100},
        {"a change to 3840 x 2160", 4, 4, 0.5, 3840, 2160, 1920, -200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CReader reader;
        reader.SetRelativePath(1, u"D:\\Base");
        reader.SetVideoMode(c.nDocMode);
        if (c.nChangeMode >= 0) Change(reader, c.nDocMode, 2, c.nChangeMode);
        auto back = RoundTrip(qvo, reader, &model);
        ASSERT_NE(back, nullptr);
        // The cast is not checked at run time. It relies on the record's kind having produced a
        // CCptDraw3D, as does each such cast below.
        auto* p = static_cast<CCptDraw3D*>(back.get());
        EXPECT_EQ(p->GetModelFlag(), 1);
        EXPECT_EQ(p->GetModelPath(), u"D:\\Base\\model\\car.fbx");
        EXPECT_DOUBLE_EQ(p->GetScale(), c.dScale);
        EXPECT_EQ(p->GetBaseWidth(), c.dBaseW);
        EXPECT_EQ(p->GetBaseHeight(), c.dBaseH);
        EXPECT_DOUBLE_EQ(p->GetCenterX(), c.dX);
        EXPECT_FLOAT_EQ(p->Get3DPosZ(), float(c.dZ));
        EXPECT_EQ(p->Get3DRotateY(), 20);
        EXPECT_EQ(p->GetModelRotateZ(), 30);
        EXPECT_TRUE(p->GetTextureNames().empty());
    }

    // Positions 10 and 11 are not read; a following ITEM_3D line sets
    // the depth again.
    CReader reader;
    CString strRest;
    auto back = LoadRecord(reader,
                           {BaseLine(16), "ITEM_EX,0,\"\",1920,1080,1,2,-7,0.25,99,abc,0,0,0,0,0",
                            "ITEM_3D,5,1,0,0,0,-9,0,0,0,0,0,0,0,0,\"\",,,0,0,0,0,", "NEXT"},
                           &strRest);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(strRest, u"NEXT");
    // The neighbouring 99 and the unreadable abc must have no influence on the scale.
    EXPECT_DOUBLE_EQ(static_cast<CCptDraw3D*>(back.get())->GetScale(), 0.25);
    // The depth of -7 from ITEM_EX is replaced by the -9 from the later ITEM_3D line, so the order
    // of the lines decides.
    EXPECT_EQ(back->Get3DPosZ(), -9);
    EXPECT_EQ(back->Get3DID(), 5u);
}

TEST(QvoFile3D, TextureLinesFillTheirEntries)
{
    CCptDraw3D model;
    model.SetBaseWidth(1920);
    model.SetBaseHeight(1080);
    // With this flag at 0 a reader ignores the count and keeps the list empty, even if texture
    // lines follow.
    model.SetTextureRead(1);
    model.GetTextureNames() = {u"body.png", u"wheel \"L\".png", u"glass.png"};
    // The lists run in parallel, one entry per texture in each. The last width has its top bit
    // set, so it is written as -2147483648 and has to come back unsigned.
    model.GetTextureWidths() = {512, 256, 0x80000000u};
    model.GetTextureHeights() = {512, 128, 64};
    model.GetTextureAssigns() = {100, 104, 3};
    CReader qvo;
    CMemFile file;
    qvo.SaveItem(&file, &model, 0, 1, u"", nullptr);
    const auto raw = Lines(file);
    ASSERT_GE(raw.size(), 5u);
    EXPECT_EQ(raw[1].substr(raw[1].size() - 4), u",1,3");
    EXPECT_EQ(raw[2], u"\t\t\t3D_TEXTURE,1,\"body.png\",512,512,100,");
    EXPECT_EQ(raw[3], u"\t\t\t3D_TEXTURE,2,\"wheel \"\"L\"\".png\",256,128,104,");
    EXPECT_EQ(raw[4], u"\t\t\t3D_TEXTURE,3,\"glass.png\",-2147483648,64,3,");

    auto back = RoundTrip(qvo, qvo, &model);
    ASSERT_NE(back, nullptr);
    auto* p = static_cast<CCptDraw3D*>(back.get());
    EXPECT_EQ(p->GetTextureRead(), 1);
    EXPECT_EQ(p->GetTextureNames(), model.GetTextureNames());
    EXPECT_EQ(p->GetTextureWidths(), model.GetTextureWidths());
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(p->GetTextureAssigns(), (std::vector<UINT>{100, 104, 3}));

    // Numbers outside the list and lines before the list is known have no
    // entry; a count larger than the file could describe is cut to it.
    const struct { const char* what; std::string flag, count; std::vector<std::string> textures; size_t nSize;
                   std::vector<UINT> sources; } cases[] = {
        {"out of range skipped", "1", "2", {"3D_TEXTURE,0,\"z\",1,1,9,", "3D_TEXTURE,3,\"z\",1,1,9,",
          "3D_TEXTURE,2,\"b\",1,1,104,", "3D_TEXTURE,-1,\"z\",1,1,9,"}, 2, {0, 104}},
        {"list not yet known", "0", "2", {"3D_TEXTURE,1,\"a\",1,1,104,"}, 0, {}},
        {"huge count", "1", "2000000000", {"3D_TEXTURE,1,\"a\",1,1,101,"}, 0, {}},
        {"negative count", "1", "-3", {"3D_TEXTURE,1,\"a\",1,1,101,"}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = {BaseLine(16), "ITEM_EX,0,\"\",1920,1080,0,0,0,1,1,1,0,0,0," + c.flag + "," + c.count};
        lines.insert(lines.end(), c.textures.begin(), c.textures.end());
        lines.push_back("NEXT");
        CString strRest;
        auto obj = LoadRecord(qvo, lines, &strRest);
        ASSERT_NE(obj, nullptr);
        // Texture lines without an entry are still consumed as part of the record; otherwise one
        // of them would be left here instead of NEXT.
        EXPECT_EQ(strRest, u"NEXT");
        auto* p3 = static_cast<CCptDraw3D*>(obj.get());
        // Comparing through std::string compares the text; two plain char pointers would only
        // compare addresses.
        if (c.what == std::string("huge count")) {
            // Cut to what the bytes after the line could hold, and the one
            // line there is filled.
            EXPECT_LT(p3->GetTextureNames().size(), 20u);
            ASSERT_GE(p3->GetTextureNames().size(), 1u);
            EXPECT_EQ(p3->GetTextureAssigns()[0], 101u);
            // The size and sources in this case's table row are not used, as the exact size after
            // the cut is left open and only bounds are checked.
            continue;
        }
        EXPECT_EQ(p3->GetTextureNames().size(), c.nSize);
        EXPECT_EQ(p3->GetTextureWidths().size(), c.nSize);
        // In the first case only number 2 has an entry, so the first source stays 0 and the second
        // is 104.
        EXPECT_EQ(p3->GetTextureAssigns(), c.sources);
    }
}
