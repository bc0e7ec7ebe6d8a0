// The 3D lines of a layer (LAYER_3D, LAYER_LIGHT, LAYER_SOUND, LAYER_3DEX,
// LAYER_3DEX_DATA) and of an object (ITEM_3D, ITEM_3D_TRANS,
// ITEM_3D_FILTER).
//
// Readers take any line: missing fields read as 0 or the default named, a
// sound slot outside 1..100 is passed over, every key-frame line appends
// one frame (so the list grows only with the lines present), and motion
// data is decoded from the digits the line holds, never from a count.

#include "engine/drawfile/QvoFile.h"
#include "engine/drawfile/QvoFileLines.h"

#include <cstddef>
#include <cstring>

#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/scenestore/Csv.h"
#include "platform/Format.h"

using kw::qvo::Indented;

namespace {

// The light record is its type and 23 reals, written and read in member
// order.
constexpr int kLightReals = 23;
// Both light functions copy the 23 floats as one block that starts at Diffuse, so the record must
// be 4 bytes of type followed by 92 bytes of reals with no padding. A member added, removed or
// moved across that border stops the build here instead of shifting values in saved lines.
static_assert(offsetof(VYR3D_LIGHT_INFO, Diffuse) == sizeof(int32_t));
static_assert(sizeof(VYR3D_LIGHT_INFO) == sizeof(int32_t) + kLightReals * sizeof(float));

// Each call takes the next field of the line, so the order of calls is the order of the columns.
// Two calls must not stand as arguments of one function call, where C++ leaves their order open.
int32_t Int(CCsv& csv) { return CQvoFile::CnvInt(csv.GetWord(), 0); }
// Same rule as Int: one call, one column, and 0 when the field gives no number.
double Dbl(CCsv& csv) { return CQvoFile::CnvDbl(csv.GetWord(), 0); }

// The transition fields are 64-bit but stored as "%d": their low 32 bits,
// which read back sign-extended.
int32_t Low32(LONGLONG n) { return static_cast<int32_t>(n); }

// Thresholds on the header revision compare unsigned.
bool IsBefore(int32_t nRevision, uint32_t nThreshold) { return static_cast<uint32_t>(nRevision) < nThreshold; }

// Directions of files older than revision 3, by transition type. Each row
// lists the types it covers, then what directions 1 to 4 become (a value
// of kKeep keeps the direction) and what any other direction becomes.
constexpr LONGLONG kKeep = 0x7FFFFFFF;
// One row of the direction tables below; OldDirection applies the first row that names the type.
struct CDirRule {
    // A row covers up to four types. Unused places hold -1, which the lookup ignores, so a type of
    // -1 read from a file matches no row.
    int32_t aTypes[4];
    // Indexed with the direction less 1.
    LONGLONG aDir[4];       // directions 1, 2, 3, 4
    LONGLONG nOther;
    bool bZeroKept;         // direction 0 kept (type 1000)
};

// For the way in. With type 1002, direction 1 stays 1, 3 becomes 4, 4 becomes 3, and 0 or 9
// becomes -1. No type stands in two rows, so the order of the rows is free.
constexpr CDirRule s_inDirRules[] = {
    {{3, 5, 12, 22}, {kKeep, kKeep, kKeep, kKeep}, 2, false},
    {{24, -1, -1, -1}, {kKeep, kKeep, kKeep, kKeep}, 2, false},
    {{7, 14, -1, -1}, {kKeep, kKeep, kKeep, kKeep}, 0, false},
    {{20, -1, -1, -1}, {-1, -1, kKeep, kKeep}, -1, false},
    {{26, 28, -1, -1}, {2, kKeep, 4, kKeep}, 2, false},
    {{1000, -1, -1, -1}, {-1, -1, -1, -1}, -1, true},
    {{1001, -1, -1, -1}, {2, 1, 4, 3}, -1, false},
    {{1002, 1006, 1007, 1009}, {kKeep, kKeep, 4, 3}, -1, false},
    {{1011, -1, -1, -1}, {14, 13, 11, 12}, -1, false},
};

// For the way out. It differs from the table above in the type numbers of the first five rows and
// in the fallback of the first row, which is 1 here and 2 there. The rows from 1000 up are the
// same in both.
constexpr CDirRule s_outDirRules[] = {
    {{4, 6, 13, 25}, {kKeep, kKeep, kKeep, kKeep}, 1, false},
    {{23, -1, -1, -1}, {kKeep, kKeep, kKeep, kKeep}, 2, false},
    {{8, 15, -1, -1}, {kKeep, kKeep, kKeep, kKeep}, 0, false},
    {{21, -1, -1, -1}, {-1, -1, kKeep, kKeep}, -1, false},
    {{27, 29, -1, -1}, {2, kKeep, 4, kKeep}, 2, false},
    {{1000, -1, -1, -1}, {-1, -1, -1, -1}, -1, true},
    {{1001, -1, -1, -1}, {2, 1, 4, 3}, -1, false},
    {{1002, 1006, 1007, 1009}, {kKeep, kKeep, 4, 3}, -1, false},
    {{1011, -1, -1, -1}, {14, 13, 11, 12}, -1, false},
};

// Maps one direction through a table. N is deduced from the array, so a row can be added without
// touching a count.
template <size_t N>
LONGLONG OldDirection(const CDirRule (&rules)[N], LONGLONG nType, LONGLONG nDir)
{
    for (const CDirRule& rule : rules) {
        bool bMatch = false;
        for (int32_t t : rule.aTypes) bMatch = bMatch || (t >= 0 && t == nType);
        if (!bMatch) continue;
        // Must come before the fallback: for type 1000 a direction of 0 survives, while every
        // other value becomes -1.
        if (nDir == 0 && rule.bZeroKept) return 0;
        if (nDir >= 1 && nDir <= 4) {
            // Only 1 to 4 reach the array, which keeps the index inside it whatever number the
            // file held.
            const LONGLONG n = rule.aDir[nDir - 1];
            return n == kKeep ? nDir : n;
        }
        // Reached by 0, by negative numbers and by anything above 4.
        return rule.nOther;
    }
    // A type that no row lists loses its direction, even one from 1 to 4.
    return 0;
}

} // namespace

// ---- Layer lines ----

void CQvoFile::SaveLayer3D(CFile* pFile, CLayer* pLayer)
{
    // LoadLayer3DScene takes these columns by position, so a column added or moved here must be
    // added or moved there too. Values go out as they stand in the layer; conversion to another
    // canvas happens only on reading.
    WriteLine(CString(KwFormat(u"\t%s,%f,%f,%d,%f,%d,%d,%d,%d,%d,%d,%d,", u"LAYER_3D",
                               double(pLayer->Get3DScenePersCenterX()), double(pLayer->Get3DScenePersCenterY()),
                               int32_t(pLayer->Get3DSceneCameraZDistanceMode()),
                               double(pLayer->Get3DSceneCameraZDistanceValue()), int32_t(pLayer->Get3DScenePersMode()),
                               int32_t(pLayer->Get3DStandbyFrame()), int32_t(pLayer->Get3DSceneCapFrame()),
                               int32_t(pLayer->Get3DSortMode()), int32_t(pLayer->Get3DPreLoad()),
                               int32_t(pLayer->Get3DBackCopy()), int32_t(pLayer->Get3DPreRender()))),
              pFile);

    const VYR3D_LIGHT_INFO light = pLayer->Get3DSceneLightInfo();
    CString strLight(KwFormat(u"\t%s,%d,", u"LAYER_LIGHT", int32_t(light.LightType)));
    float aReals[kLightReals];
    // Takes everything from Diffuse to the end of the record as plain floats. The static_asserts
    // above keep this read within the record.
    std::memcpy(aReals, &light.Diffuse, sizeof aReals);
    for (int i = 0; i < kLightReals; ++i) strLight += CString(KwFormat(u"%f,", double(aReals[i])));
    WriteLine(strLight, pFile);

    // The path goes through the quoting, so a comma or a quote in it
    // comes back; the reader takes quoted and bare fields alike.
    for (int i = 0; i < CLayer::SOUND_MAX; ++i) {
        // Slots are 0-based in the layer and 1-based in the line. Empty ones are left out, so the
        // number has to be written: a path at index 4 alone gives a single line numbered 5.
        const CString& strPath = pLayer->Get3DSoundPath(i);
        if (strPath.IsEmpty()) continue;
        WriteLine(CString(KwFormat(u"\t%s,%d,%s,%d,", u"LAYER_SOUND", int32_t(i + 1), SetString(strPath).GetString(),
                                   int32_t(pLayer->Get3DSoundDelay(i)))),
                  pFile);
    }

    // The sixth value, the frame size, holds its column only; LoadLayer3DEx skips it and lets the
    // data lines fix the length. This line has to precede the data lines, because reading it
    // empties the frame list.
    WriteLine(CString(KwFormat(u"\t%s,%d,%d,%d,%d,%d,%d,%d,", u"LAYER_3DEX", int32_t(pLayer->GetEx3D_SpeedMode()),
                               int32_t(pLayer->GetEx3D_Speed()), int32_t(pLayer->GetEx3D_StartWait()),
                               int32_t(pLayer->GetEx3D_StopWait()), int32_t(pLayer->GetEx3D_IsSmooth()),
                               int32_t(pLayer->GetEx3D_Frame_Size()), int32_t(pLayer->GetEx3D_IsLock()))),
              pFile);
    int32_t nNumber = 0;
    for (const CLayer::EX3D_FRAME& frame : pLayer->GetEx3D_Frame()) {
        // The number counts from 1 and is skipped on reading, so the order of the lines alone
        // carries the order of the frames. The rotation keeps four decimals: 12.34567 comes back
        // as 12.3457.
        WriteLine(CString(KwFormat(u"\t%s,%d,%d,%d,%d,%d,%d,%d,%0.4f,%s,%d,", u"LAYER_3DEX_DATA", ++nNumber,
                                   int32_t(frame.pos), int32_t(frame.x), int32_t(frame.y), int32_t(frame.w),
                                   int32_t(frame.h), int32_t(frame.take), double(frame.rotate),
                                   SetString(frame.tag).GetString(), int32_t(frame.skip))),
                  pFile);
    }
}

// The layer readers share one pattern: skip the tag, take the fields in column order, then refill
// strLine with the following line and return what ReadLine gives. The refill comes last, after all
// fields are taken.
int32_t CQvoFile::LoadLayer3DScene(CString& strLine, CFile* pFile, CLayer* pLayer)
{
    CCsv csv(strLine);
    csv.GetWord();
    // Each axis keeps to its own rule: the centre Y never follows X.
    const double x = Dbl(csv);
    const double y = Dbl(csv);
    // Scaling plus offset moves the centre as a point. With a 720x486 file widened to 1920x1080 by
    // kind 3, the factor is 2 and the offset 240, so x = 360 becomes 960, again the middle.
    pLayer->Set3DScenePersCenterX(static_cast<float>(ChangeSizeX(x) + AddPointX()));
    pLayer->Set3DScenePersCenterY(static_cast<float>(ChangeSizeY(y) + AddPointY()));
    pLayer->Set3DSceneCameraZDistanceMode(Int(csv));
    pLayer->Set3DSceneCameraZDistanceValue(static_cast<float>(Dbl(csv)));
    pLayer->Set3DScenePersMode(Int(csv));
    pLayer->Set3DStandbyFrame(Int(csv));
    int32_t nCapFrame = Int(csv);
    // Below revision 6000 a positive frame number is raised by one, so 5 becomes 6, while 0 and
    // negative numbers stay as they are. As the comparison is unsigned, a negative revision counts
    // as a late one.
    if (nCapFrame > 0 && IsBefore(m_nHeaderRevision, 6000)) ++nCapFrame;
    pLayer->Set3DSceneCapFrame(nCapFrame);
    pLayer->Set3DSortMode(Int(csv));
    // Read even when its value is about to be replaced; otherwise the two fields behind it would
    // shift. Without legacy support the layer gets 2 whatever the line says.
    const int32_t nPreLoad = Int(csv);
    pLayer->Set3DPreLoad(m_nIsEnableLegacySupport == 0 ? 2 : nPreLoad);
    pLayer->Set3DBackCopy(Int(csv));
    pLayer->Set3DPreRender(Int(csv));
    return ReadLine(strLine, pFile);
}

int32_t CQvoFile::LoadLayer3DLight(CString& strLine, CFile* pFile, CLayer* pLayer)
{
    CCsv csv(strLine);
    csv.GetWord();
    VYR3D_LIGHT_INFO light{};
    light.LightType = Int(csv);
    float aReals[kLightReals];
    // The loop runs through all 23 reals even on a short line; those missing become 0.
    for (float& f : aReals) f = static_cast<float>(Dbl(csv));
    std::memcpy(&light.Diffuse, aReals, sizeof aReals);
    pLayer->Set3DSceneLightInfo(light);
    return ReadLine(strLine, pFile);
}

int32_t CQvoFile::LoadLayer3DSound(CString& strLine, CFile* pFile, CLayer* pLayer)
{
    CCsv csv(strLine);
    csv.GetWord();
    const int32_t nSlot = Int(csv);
    // Slot 1 goes to index 0 and slot 100 to index 99. For any other number the path and delay are
    // left unread, and the reader still moves on to the next line.
    if (nSlot >= 1 && nSlot <= CLayer::SOUND_MAX) {
        // The path goes into a variable of its own so that it is taken before the delay, as the
        // columns demand.
        const CString strPath = csv.GetWord();
        pLayer->Set3DSoundPath(nSlot - 1, strPath);
        pLayer->Set3DSoundDelay(nSlot - 1, Int(csv));
    }
    return ReadLine(strLine, pFile);
}

int32_t CQvoFile::LoadLayer3DEx(CString& strLine, CFile* pFile, CLayer* pLayer)
{
    CCsv csv(strLine);
    csv.GetWord();
    pLayer->SetEx3D_SpeedMode(Int(csv));
    pLayer->SetEx3D_Speed(Int(csv));
    pLayer->SetEx3D_StartWait(Int(csv));
    pLayer->SetEx3D_StopWait(Int(csv));
    pLayer->SetEx3D_IsSmooth(Int(csv));
    csv.GetWord();   // the frame count: the data lines that follow decide it
    pLayer->SetEx3D_IsLock(Int(csv));
    // Starts the list afresh, so frames already in the layer do not mix with those of the file. A
    // second line of this kind drops the frames appended since the first.
    pLayer->GetEx3D_Frame().clear();
    return ReadLine(strLine, pFile);
}

// Adds one frame to the list that LoadLayer3DEx emptied. The fields must be taken in the order
// SaveLayer3D writes them.
int32_t CQvoFile::LoadLayer3DExData(CString& strLine, CFile* pFile, CLayer* pLayer)
{
    CCsv csv(strLine);
    csv.GetWord();
    csv.GetWord();   // the frame number: frames are appended in file order
    CLayer::EX3D_FRAME frame;
    frame.pos = Int(csv);
    frame.x = Int(csv);
    frame.y = Int(csv);
    frame.w = Int(csv);
    frame.h = Int(csv);
    // The marker flag stands before the real, the other way round from
    // the record.
    frame.take = Int(csv);
    frame.rotate = static_cast<float>(Dbl(csv));
    frame.tag = csv.GetWord();
    frame.skip = Int(csv);
    pLayer->GetEx3D_Frame().push_back(frame);
    return ReadLine(strLine, pFile);
}

// ---- Object lines ----

void CQvoFile::Save3DInfo(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    CDrawInfo* p = pObject;
    CCsv csv(u"ITEM_3D");
    csv.SetWordNum(p->Get3DID());
    csv.SetWordNum(int32_t(p->Get3DTexture()));
    csv.SetWordNum(p->Get3DThick());
    csv.SetWordNum(p->Get3DBebel());
    csv.SetWordNum(int32_t(p->Get3DBebelEdge()));
    csv.SetWordNum(p->Get3DPosZ());
    csv.SetWordNum(p->Get3DRotateX());
    csv.SetWordNum(p->Get3DRotateY());
    // Holds a column that the reader skips; the 0 that ends the list below does the same.
    csv.SetWordNum(0.0);
    for (int32_t n : {int32_t(p->Get3DMaterialType()), int32_t(p->Get3DChildDelay()), int32_t(p->Get3DTextLine()),
                      int32_t(p->Get3DTextRandom()), 0})
        csv.SetWordNum(n);
    // The path is stored relative and made absolute again by the reader.
    csv.SetWordCsv(SetString(AbsoluteToRelativePath(p->Get3DMotionFile())));
    // Motion data is written as text without a length column, since the reader gets the byte count
    // from decoding the text.
    csv.SetWordCsv(BinaryToString(p->Get3DMotion(), static_cast<uint64_t>(p->Get3DMotionLen())));
    csv.SetWordCsv(BinaryToString(p->Get3DChildMotion(), static_cast<uint64_t>(p->Get3DChildMotionLen())));
    csv.SetWordNum(int32_t(p->Get3DBlurKind()));
    csv.SetWordNum(p->Get3DBlurBlend());
    csv.SetWordNum(int32_t(p->Get3DBlurFrame()));
    csv.SetWordNum(int32_t(p->Get3DNearest()));
    csv.SetWordCsv(CString());
    WriteLine(Indented(pszIndent) + static_cast<CString&>(csv), pFile);
}

// Carries both transitions and a full copy of the filter settings, which Save3DFilter writes too,
// in another order and with other colour notation. The four zeros between the transitions and the
// one after them are columns that Load3DTrans skips.
void CQvoFile::Save3DTrans(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    CDrawInfo* p = pObject;
    CCsv csv(u"ITEM_3D_TRANS");
    for (LONGLONG n : {p->Get3DTrangition_In_Type(), p->Get3DTrangition_In_Dir(), p->Get3DTrangition_In_Speed(),
                       p->Get3DTrangition_In_Delay(), p->Get3DTrangition_In_Take(), p->Get3DTrangition_In_Fade(),
                       LONGLONG(0), LONGLONG(0), LONGLONG(0), LONGLONG(0), p->Get3DTrangition_Out_Type(),
                       p->Get3DTrangition_Out_Dir(), p->Get3DTrangition_Out_Speed(), p->Get3DTrangition_Out_Delay(),
                       p->Get3DTrangition_Out_Take(), p->Get3DTrangition_Out_Fade(), LONGLONG(0)})
        csv.SetWordNum(Low32(n));
    for (int32_t n : {int32_t(p->Get3DExtraTime()), int32_t(p->Get3DExtraDelay()), int32_t(p->Get3DMask()),
                      int32_t(p->Get3DTexMovieStartCut()), int32_t(p->Get3DTexMovieStartWait()),
                      int32_t(p->Get3DTexMovieLoop()), int32_t(p->Get3DTexMovieLoopUnit())})
        csv.SetWordNum(n);
    for (LONGLONG n : {p->Get3DFilter_Type(), p->Get3DFilter_Dir(), p->Get3DFilter_Speed(),
                       p->Get3DFilter_FirstDelay(), p->Get3DFilter_LoopDelay()})
        csv.SetWordNum(Low32(n));
    for (float f : {p->Get3DFilter_Opt1(), p->Get3DFilter_Opt2(), p->Get3DFilter_Opt3(), p->Get3DFilter_Opt4(),
                    p->Get3DFilter_Opt5()})
        csv.SetWordNum(f);
    // Here the colours carry a 0x prefix, while ITEM_3D_FILTER writes the bare eight digits; both
    // are read through CnvHex.
    csv.SetWordCsv(CString(KwFormat(u"0x%08X", p->Get3DFilter_Color1())));
    csv.SetWordCsv(CString(KwFormat(u"0x%08X", p->Get3DFilter_Color2())));
    // The loop count stands behind the colours in this line, but sixth, ahead of the options, in
    // ITEM_3D_FILTER. The two readers differ in the same way.
    csv.SetWordNum(Low32(p->Get3DFilter_LoopCount()));
    csv.SetWordCsv(CString());
    WriteLine(Indented(pszIndent) + static_cast<CString&>(csv), pFile);
}

void CQvoFile::Save3DFilter(CFile* pFile, CCptDrawObject* pObject, const char16_t* pszIndent)
{
    CDrawInfo* p = pObject;
    CCsv csv(u"ITEM_3D_FILTER");
    for (LONGLONG n : {p->Get3DFilter_Type(), p->Get3DFilter_Dir(), p->Get3DFilter_Speed(),
                       p->Get3DFilter_FirstDelay(), p->Get3DFilter_LoopDelay(), p->Get3DFilter_LoopCount()})
        csv.SetWordNum(Low32(n));
    for (float f : {p->Get3DFilter_Opt1(), p->Get3DFilter_Opt2(), p->Get3DFilter_Opt3(), p->Get3DFilter_Opt4(),
                    p->Get3DFilter_Opt5()})
        csv.SetWordNum(f);
    csv.SetWordCsv(CString(KwFormat(u"%08X", p->Get3DFilter_Color1())));
    csv.SetWordCsv(CString(KwFormat(u"%08X", p->Get3DFilter_Color2())));
    csv.SetWordCsv(CString());
    WriteLine(Indented(pszIndent) + static_cast<CString&>(csv), pFile);
}

// Unlike the layer readers, the object readers do not use the file and return nothing, so going on
// to the next line is left to the caller.
void CQvoFile::Load3DInfo(CString& strLine, CFile*, CCptDrawObject* pObject)
{
    CDrawInfo* p = pObject;
    CCsv csv(strLine);
    csv.GetWord();
    p->Set3DID(static_cast<uint32_t>(Int(csv)));
    p->Set3DTexture(Int(csv));
    // Thickness and depth have no axis of their own on the canvas and follow the horizontal
    // factor: with a factor of 2, a thickness of 10 becomes 20. Depth is scaled as a size, without
    // the horizontal offset. The bevel is taken unscaled.
    p->Set3DThick(static_cast<float>(ChangeSizeX(Dbl(csv))));
    p->Set3DBebel(static_cast<float>(Dbl(csv)));
    p->Set3DBebelEdge(Int(csv));
    p->Set3DPosZ(static_cast<float>(ChangeSizeX(Dbl(csv))));
    p->Set3DRotateX(Dbl(csv));
    p->Set3DRotateY(Dbl(csv));
    csv.GetWord();
    p->Set3DMaterialType(Int(csv));
    p->Set3DChildDelay(Int(csv));
    p->Set3DTextLine(Int(csv));
    p->Set3DTextRandom(Int(csv));
    csv.GetWord();
    p->Set3DMotionFile(RelativeToAbsolutePath(csv.GetWord()));
    uint64_t nCount = 0;
    std::unique_ptr<BYTE[]> pMotion = StringToBinary(csv.GetWord(), nCount);
    // release() gives up the buffer, so from here on the unique_ptr no longer frees it. nCount
    // must be used before the next call, which overwrites it with the length of the child motion.
    p->Set3DMotion(pMotion.release(), static_cast<LONGLONG>(nCount));
    std::unique_ptr<BYTE[]> pChild = StringToBinary(csv.GetWord(), nCount);
    p->Set3DChildMotion(pChild.release(), static_cast<LONGLONG>(nCount));
    p->Set3DBlurKind(Int(csv));
    const float fBlend = static_cast<float>(Dbl(csv));
    // A blend of 0, which is also what a missing field gives, is replaced by the default; the
    // frame count below is treated alike, with 60.
    p->Set3DBlurBlend(fBlend == 0 ? CDrawInfo::GetDef3DBlurBlend() : fBlend);
    const int32_t nFrames = Int(csv);
    p->Set3DBlurFrame(nFrames == 0 ? 60 : nFrames);
    p->Set3DNearest(Int(csv));
}

// Works in three steps whose order matters: take all fields, translate the directions of old
// files, then scale the fades. The translation needs both the type and the direction in place.
void CQvoFile::Load3DTrans(CString& strLine, CFile*, CCptDrawObject* pObject)
{
    CDrawInfo* p = pObject;
    CCsv csv(strLine);
    csv.GetWord();
    p->Set3DTrangition_In_Type(Int(csv));
    p->Set3DTrangition_In_Dir(Int(csv));
    p->Set3DTrangition_In_Speed(Int(csv));
    p->Set3DTrangition_In_Delay(Int(csv));
    p->Set3DTrangition_In_Take(Int(csv));
    p->Set3DTrangition_In_Fade(Int(csv));
    // Passes over the four zero columns between the two transitions.
    for (int i = 0; i < 4; ++i) csv.GetWord();
    p->Set3DTrangition_Out_Type(Int(csv));
    p->Set3DTrangition_Out_Dir(Int(csv));
    p->Set3DTrangition_Out_Speed(Int(csv));
    p->Set3DTrangition_Out_Delay(Int(csv));
    p->Set3DTrangition_Out_Take(Int(csv));
    p->Set3DTrangition_Out_Fade(Int(csv));
    csv.GetWord();
    p->Set3DExtraTime(Int(csv));
    p->Set3DExtraDelay(Int(csv));
    p->Set3DMask(Int(csv));
    p->Set3DTexMovieStartCut(Int(csv));
    p->Set3DTexMovieStartWait(Int(csv));
    p->Set3DTexMovieLoop(Int(csv));
    p->Set3DTexMovieLoopUnit(Int(csv));
    // Older files end the line before the filter; its fields then take
    // the defaults of a new object.
    p->Set3DFilter_Type(CnvInt(csv.GetWord(), 0));
    p->Set3DFilter_Dir(CnvInt(csv.GetWord(), 0));
    // The fallbacks that are not 0 are the speed of 10, the first two options of 0.2 and 0.1, and
    // the two colours with all bits set.
    p->Set3DFilter_Speed(CnvInt(csv.GetWord(), 10));
    p->Set3DFilter_FirstDelay(CnvInt(csv.GetWord(), 0));
    p->Set3DFilter_LoopDelay(CnvInt(csv.GetWord(), 0));
    p->Set3DFilter_Opt1(static_cast<float>(CnvDbl(csv.GetWord(), 0.2)));
    p->Set3DFilter_Opt2(static_cast<float>(CnvDbl(csv.GetWord(), 0.1)));
    p->Set3DFilter_Opt3(static_cast<float>(CnvDbl(csv.GetWord(), 0)));
    p->Set3DFilter_Opt4(static_cast<float>(CnvDbl(csv.GetWord(), 0)));
    p->Set3DFilter_Opt5(static_cast<float>(CnvDbl(csv.GetWord(), 0)));
    p->Set3DFilter_Color1(CnvHex(csv.GetWord(), 0xFFFFFFFF));
    p->Set3DFilter_Color2(CnvHex(csv.GetWord(), 0xFFFFFFFF));
    p->Set3DFilter_LoopCount(CnvInt(csv.GetWord(), 0));

    // Uses the raw directions just stored. For instance, a way out of type 4 with direction 0 gets
    // 1, and one with direction 3 keeps it.
    if (IsBefore(m_nHeaderRevision, 3)) {
        p->Set3DTrangition_In_Dir(
            OldDirection(s_inDirRules, p->Get3DTrangition_In_Type(), p->Get3DTrangition_In_Dir()));
        p->Set3DTrangition_Out_Dir(
            OldDirection(s_outDirRules, p->Get3DTrangition_Out_Type(), p->Get3DTrangition_Out_Dir()));
        if (p->Get3DFilter_Dir() == 0) p->Set3DFilter_Dir(4);
    }
    // Fades scale as horizontal lengths. Low32 also picks the int32_t overload, which rounds; a
    // 64-bit argument would be ambiguous between that one and the double overload.
    p->Set3DTrangition_In_Fade(ChangeSizeX(Low32(p->Get3DTrangition_In_Fade())));
    p->Set3DTrangition_Out_Fade(ChangeSizeX(Low32(p->Get3DTrangition_Out_Fade())));
}

// Sets the same filter members as Load3DTrans, so whichever line is read later wins. Missing
// fields become 0 here, not the defaults used there: a line cut off before the speed gives 0
// instead of 10.
void CQvoFile::Load3DFilter(CString& strLine, CFile*, CCptDrawObject* pObject)
{
    CDrawInfo* p = pObject;
    CCsv csv(strLine);
    csv.GetWord();
    p->Set3DFilter_Type(Int(csv));
    p->Set3DFilter_Dir(Int(csv));
    p->Set3DFilter_Speed(Int(csv));
    p->Set3DFilter_FirstDelay(Int(csv));
    p->Set3DFilter_LoopDelay(Int(csv));
    p->Set3DFilter_LoopCount(Int(csv));
    p->Set3DFilter_Opt1(static_cast<float>(Dbl(csv)));
    p->Set3DFilter_Opt2(static_cast<float>(Dbl(csv)));
    p->Set3DFilter_Opt3(static_cast<float>(Dbl(csv)));
    p->Set3DFilter_Opt4(static_cast<float>(Dbl(csv)));
    p->Set3DFilter_Opt5(static_cast<float>(Dbl(csv)));
    p->Set3DFilter_Color1(CnvHex(csv.GetWord(), 0));
    p->Set3DFilter_Color2(CnvHex(csv.GetWord(), 0));
    // Repeated from Load3DTrans because the direction has just been overwritten with the value
    // from this line.
    if (IsBefore(m_nHeaderRevision, 3) && p->Get3DFilter_Dir() == 0) p->Set3DFilter_Dir(4);
}
