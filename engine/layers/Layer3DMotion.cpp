// Motions between the draw objects' records and the scene, scene files
// read back, the cut-mode scene with its generated visibility motions, and
// the front image plane.
#include "engine/layers/Layer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/layers/Layer3DMaterial.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/TextCharsVisible.h"
#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"
#include "scene3d/Lumora3DMotionEditorR/Lumora3DMotionEditorR.h"
#include "platform/MessageTarget.h"

#include <unistd.h>

namespace {

// The temporary motion file of one transfer, removed when it ends.
class CMotionFile {
public:
    explicit CMotionFile(CString strPath) : m_strPath(std::move(strPath)), m_strLocal(kw::Utf16ToUtf8(m_strPath.GetString())) {}
    ~CMotionFile()
    {
        if (!m_strLocal.empty()) unlink(m_strLocal.c_str());
    }
    CMotionFile(const CMotionFile&) = delete;
    CMotionFile& operator=(const CMotionFile&) = delete;
    bool IsValid() const { return !m_strLocal.empty(); }
    const char16_t* Path() const { return m_strPath.GetString(); }
    // The whole file as a new[] buffer; null when it is empty or unreadable.
    BYTE* ReadAll(LONGLONG& nLen) const
    {
        nLen = 0;
        FILE* f = std::fopen(m_strLocal.c_str(), "rb");
        if (!f) return nullptr;
        BYTE* p = nullptr;
        if (std::fseek(f, 0, SEEK_END) == 0) {
            const long n = std::ftell(f);
            if (n > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
                p = new BYTE[static_cast<size_t>(n)];
                if (std::fread(p, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n)) {
                    delete[] p;
                    p = nullptr;
                } else {
                    nLen = n;
                }
            }
        }
        std::fclose(f);
        return p;
    }
    bool Write(const BYTE* p, LONGLONG nLen) const
    {
        FILE* f = std::fopen(m_strLocal.c_str(), "wb");
        if (!f) return false;
        const bool bOk = std::fwrite(p, 1, static_cast<size_t>(nLen), f) == static_cast<size_t>(nLen);
        return std::fclose(f) == 0 && bOk;
    }

private:
    CString m_strPath;
    std::string m_strLocal;
};

struct LoderHolder {
    CLumora3DMotionLoder* p = CreateLumora3DMotionLoder();
    ~LoderHolder() { ReleaseLumora3DMotionLoder(p); }
};

bool IsText(CCptDrawObject* p) { return p && p->GetType() == 1; }

void AppendF(std::string& s, const char* pszFormat, int n)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, pszFormat, n);
    s += buf;
}

} // namespace

// -------------------------------------------------- scene to the record

void CLayer::GetSetMotion(CLumora3DCommon* pScene, int nId, CCptDrawObject* pObject)
{
    if (!pScene || !pObject) return;
    CMotionFile file(GetTestMotionFilePath());
    if (!file.IsValid() || !pScene->PutMotionText(nId, 0, 0, file.Path())) return;
    LONGLONG nLen = 0;
    BYTE* p = file.ReadAll(nLen);
    if (!p) return;
    pObject->Set3DMotion(p, nLen);
    const LONG nType = pObject->GetType();
    if (!pObject->Get3DTexture()) return;
    switch (nType) {
    case 11: case 12: case 15: case 16: case 17: case 18: case 97: case 98: return;
    default: break;
    }
    if (nType == 1 && !pObject->Get3DTextLine()) return;
    GetSetMotionTexture(pScene, nId, pObject);
}

void CLayer::GetSetMotionChild(CLumora3DCommon* pScene, int nChild, CCptDrawObject* pObject)
{
    if (!pScene || !pObject || nChild == 0) return;
    CMotionFile file(GetTestMotionFilePath());
    if (!file.IsValid() || !pScene->PutMotionText(nChild, 0, 0, file.Path())) return;
    LONGLONG nLen = 0;
    BYTE* p = file.ReadAll(nLen);
    if (!p) return;
    pObject->Set3DChildMotion(p, nLen);
    if (pObject->Get3DTexture()) GetSetMotionTexture(pScene, nChild, pObject);
}

// -------------------------------------------------- record to the scene

void CLayer::SetGetMotion(CLumora3DCommon* pScene, int nId, CCptDrawObject* pObject, int nTiming)
{
    if (!pScene || !pObject || !pObject->Get3DMotion() || pObject->Get3DMotionLen() <= 0) return;
    LoderHolder loder;
    if (!loder.p) return;
    if (loder.p->LoadFile(pObject->Get3DMotion(), static_cast<size_t>(pObject->Get3DMotionLen())))
        pScene->AttachMotion(nId, loder.p->GetMotionPack(), 1);
    if (!nTiming) return;
    const int nExtra = pObject->Get3DExtraTime();
    if (nExtra > 0) {
        const int nLength = pScene->GetMotionLength(nId, -1);
        if (nLength > 0) pScene->SetExtendTime(nId, static_cast<float>(nExtra) / static_cast<float>(nLength));
    }
    pScene->SetWaitFirst(nId, pObject->Get3DExtraDelay());
}

void CLayer::SetGetMotionChild(CLumora3DCommon* pScene, int nId, CCptDrawObject* pObject)
{
    if (!pScene || !pObject) return;
    LoderHolder loder;
    if (!loder.p) return;
    if (pObject->Get3DChildMotion() && pObject->Get3DChildMotionLen() > 0) {
        CMotionFile file(GetTestMotionFilePath());
        if (file.IsValid() && file.Write(pObject->Get3DChildMotion(), pObject->Get3DChildMotionLen()))
            loder.p->LoadFile(file.Path());
    }
    pScene->AttachMotion_MLine(nId, loder.p->GetMotionPack(), 1, pObject->Get3DChildDelay(), 0);
}

// -------------------------------------------------------- scene files

int CLayer::AttachMotionData(const char16_t* pszPath, CLumora3DCommon* pScene)
{
    if (!pScene || !pScene->Load3DScene(pszPath)) return 0;
    pScene->GetLayer(0);
    for (CCptDrawObject* p : GetObjectsArray()) {
        if (!p) continue;
        const int nId = static_cast<int>(p->Get3DID());
        GetSetMotion(pScene, nId, p);
        if (IsText(p) && !p->Get3DTexture()) GetSetMotionChild(pScene, pScene->GetChild(nId, 0), p);
        if (auto* pGroup = dynamic_cast<CCptDrawGroup*>(p))
            for (CCptDrawObject* m : pGroup->GetGroupArray())
                if (m) GetSetMotion(pScene, static_cast<int>(m->Get3DID()), m);
    }
    return 1;
}

// ------------------------------------------------------- motion editor

CLayer::MessagePump CLayer::s_pMessagePump = nullptr;

namespace {

void DrainThreadMessages()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// What waits for the running motion edits of this thread to return.
thread_local int t_nMotionEdits = 0;
thread_local std::vector<std::pair<void (*)(void*), void*>> t_afterMotionEdit;
thread_local bool t_bMotionEditChanged = false;

// Marks a motion edit as running for its lifetime; the last one to end
// runs what was put off, after the edit's own work is done.
struct CMotionEditScope {
    CMotionEditScope() { ++t_nMotionEdits; }
    ~CMotionEditScope()
    {
        if (--t_nMotionEdits > 0) return;
        while (!t_afterMotionEdit.empty()) {
            const auto next = t_afterMotionEdit.front();
            t_afterMotionEdit.erase(t_afterMotionEdit.begin());
            next.first(next.second);
        }
    }
    CMotionEditScope(const CMotionEditScope&) = delete;
    CMotionEditScope& operator=(const CMotionEditScope&) = delete;
};

} // namespace

bool CLayer::LastMotionEditChanged() { return t_bMotionEditChanged; }

void CLayer::RunAfterMotionEdit(void (*fn)(void*), void* p)
{
    if (!fn) return;
    if (t_nMotionEdits > 0)
        t_afterMotionEdit.emplace_back(fn, p);
    else
        fn(p);
}

namespace {

// Takes one object's edited motions back; the text random only at the top
// level, group members keep theirs.
template <class Layer>
void TakeBackMotions(Layer& layer, CLumora3DCommon* pScene, CCptDrawObject* p, bool bTopLevel)
{
    const int nId = static_cast<int>(p->Get3DID());
    layer.GetSetMotionOf(pScene, nId, p);
    if (IsText(p)) {
        if (p->Get3DTexture() && p->Get3DTextLine()) {
            p->Set3DChildMotion(nullptr, 0);
            return;
        }
        layer.GetSetMotionChildOf(pScene, pScene->GetChild(nId, 0), p);
        if (bTopLevel) {
            int nRandom = 0;
            if (!pScene->GetRandomMotion_MLine(nId, &nRandom)) nRandom = 0;
            p->Set3DTextRandom(nRandom);
        }
        int nDelay1 = -1, nDelay2 = 0;
        pScene->GetMorionDelay_MLine(nId, &nDelay1, &nDelay2);
        if (nDelay1 >= 0 && nDelay1 <= 1000) p->Set3DChildDelay(nDelay1);
    } else if (auto* pGroup = dynamic_cast<CCptDrawGroup*>(p)) {
        layer.MSetGroupOf(pScene, pGroup);
    }
}

} // namespace

// The take-back walk reaches the private steps through these.
struct CLayer::MotionTakeBack {
    CLayer& layer;
    void GetSetMotionOf(CLumora3DCommon* s, int nId, CCptDrawObject* p) { layer.GetSetMotion(s, nId, p); }
    void GetSetMotionChildOf(CLumora3DCommon* s, int nId, CCptDrawObject* p) { layer.GetSetMotionChild(s, nId, p); }
    void MSetGroupOf(CLumora3DCommon* s, CCptDrawGroup* g) { layer.DoMotionEditer_MSet_Group(s, g); }
};

namespace {

// What the take-back writes into one record, held to tell what the operator
// changed. The scene does not hold the record's values as they stand: the
// builder sends stand-ins (an In type 0 goes as 30 or 1, an Out side of
// type 0 or a filter of type 0 is not sent at all and the editor shows the
// scene's defaults for it, speeds as frames per 1920, a stored motion goes
// through the library's loader), so mapping an untouched scene back would
// rewrite the record. What is taken back is only what the scene's answer
// after the run changed from its answer before it. A transition side and
// the filter each go as one: the operator set the side's fields together
// against what the editor showed, so a side with any field changed is
// taken whole as the scene plays it, and one with none keeps the record's.
struct CMotionRecordState {
    // aInts holds the In side, the Out side and the filter, six each.
    static constexpr size_t kSideFields = 6;
    enum Side { kIn, kOut, kFilter };

    bool bMotion = false;
    std::string strMotion;
    bool bChild = false;
    std::string strChild;
    std::array<LONGLONG, 18> aInts {};
    std::array<uint32_t, 5> aOpts {};   // the filter's floats' bits, so a NaN compares equal to itself
    uint32_t nColor = 0;                // the filter's
    int nRandom = 0;
    int nChildDelay = 0;

    static CMotionRecordState Of(const CCptDrawObject* p)
    {
        CMotionRecordState s;
        s.bMotion = p->Get3DMotion() != nullptr;
        if (s.bMotion && p->Get3DMotionLen() > 0)
            s.strMotion.assign(reinterpret_cast<const char*>(p->Get3DMotion()), static_cast<size_t>(p->Get3DMotionLen()));
        s.bChild = p->Get3DChildMotion() != nullptr;
        if (s.bChild && p->Get3DChildMotionLen() > 0)
            s.strChild.assign(reinterpret_cast<const char*>(p->Get3DChildMotion()),
                              static_cast<size_t>(p->Get3DChildMotionLen()));
        s.aInts = {p->Get3DTrangition_In_Type(),  p->Get3DTrangition_In_Dir(),   p->Get3DTrangition_In_Speed(),
                   p->Get3DTrangition_In_Delay(), p->Get3DTrangition_In_Take(),  p->Get3DTrangition_In_Fade(),
                   p->Get3DTrangition_Out_Type(), p->Get3DTrangition_Out_Dir(),  p->Get3DTrangition_Out_Speed(),
                   p->Get3DTrangition_Out_Delay(), p->Get3DTrangition_Out_Take(), p->Get3DTrangition_Out_Fade(),
                   p->Get3DFilter_Type(),         p->Get3DFilter_Dir(),          p->Get3DFilter_Speed(),
                   p->Get3DFilter_FirstDelay(),   p->Get3DFilter_LoopDelay(),    p->Get3DFilter_LoopCount()};
        const float aOpts[5] = {p->Get3DFilter_Opt1(), p->Get3DFilter_Opt2(), p->Get3DFilter_Opt3(),
                                p->Get3DFilter_Opt4(), p->Get3DFilter_Opt5()};
        static_assert(sizeof aOpts == sizeof s.aOpts);
        std::memcpy(s.aOpts.data(), aOpts, sizeof aOpts);
        s.nColor = p->Get3DFilter_Color1();
        s.nRandom = p->Get3DTextRandom();
        s.nChildDelay = p->Get3DChildDelay();
        return s;
    }

    bool SameSide(const CMotionRecordState& o, Side side) const
    {
        const auto first = aInts.begin() + side * kSideFields;
        if (!std::equal(first, first + kSideFields, o.aInts.begin() + side * kSideFields)) return false;
        return side != kFilter || (aOpts == o.aOpts && nColor == o.nColor);
    }

    // The side's fields of the other state in place of this one's.
    void TakeSide(const CMotionRecordState& o, Side side)
    {
        std::copy_n(o.aInts.begin() + side * kSideFields, kSideFields, aInts.begin() + side * kSideFields);
        if (side == kFilter) {
            aOpts = o.aOpts;
            nColor = o.nColor;
        }
    }

    bool operator==(const CMotionRecordState&) const = default;

    static BYTE* Copy(const std::string& s)
    {
        auto* p = new BYTE[std::max<size_t>(s.size(), 1)];
        std::memcpy(p, s.data(), s.size());
        return p;
    }

    // Writes every field of this state into the record.
    void Restore(CCptDrawObject* p) const
    {
        const CMotionRecordState now = Of(p);
        now.KeepUnchanged(p, now, *this);
    }

    // This is the record after the take-back; where it equals what the
    // take-back gave before the run, the record's own value comes back.
    void KeepUnchanged(CCptDrawObject* p, const CMotionRecordState& before, const CMotionRecordState& origin) const
    {
        if (bMotion == before.bMotion && strMotion == before.strMotion)
            p->Set3DMotion(origin.bMotion ? Copy(origin.strMotion) : nullptr,
                           origin.bMotion ? static_cast<LONGLONG>(origin.strMotion.size()) : 0);
        // A flat text line's child motion is dropped by the take-back; that
        // stands only when the operator edited the object.
        const bool bTouched = bMotion != before.bMotion || strMotion != before.strMotion || aInts != before.aInts
                              || aOpts != before.aOpts || nColor != before.nColor || nRandom != before.nRandom
                              || nChildDelay != before.nChildDelay;
        if (bChild == before.bChild && strChild == before.strChild && (bChild || !bTouched))
            p->Set3DChildMotion(origin.bChild ? Copy(origin.strChild) : nullptr,
                                origin.bChild ? static_cast<LONGLONG>(origin.strChild.size()) : 0);
        CMotionRecordState kept = *this;
        for (Side side : {kIn, kOut, kFilter})
            if (SameSide(before, side)) kept.TakeSide(origin, side);
        const std::array<LONGLONG, 18>& ints = kept.aInts;
        float f[5];
        std::memcpy(f, kept.aOpts.data(), sizeof f);
        p->Set3DTrangition_In_Type(ints[0]);
        p->Set3DTrangition_In_Dir(ints[1]);
        p->Set3DTrangition_In_Speed(ints[2]);
        p->Set3DTrangition_In_Delay(ints[3]);
        p->Set3DTrangition_In_Take(ints[4]);
        p->Set3DTrangition_In_Fade(ints[5]);
        p->Set3DTrangition_Out_Type(ints[6]);
        p->Set3DTrangition_Out_Dir(ints[7]);
        p->Set3DTrangition_Out_Speed(ints[8]);
        p->Set3DTrangition_Out_Delay(ints[9]);
        p->Set3DTrangition_Out_Take(ints[10]);
        p->Set3DTrangition_Out_Fade(ints[11]);
        p->Set3DFilter_Type(ints[12]);
        p->Set3DFilter_Dir(ints[13]);
        p->Set3DFilter_Speed(ints[14]);
        p->Set3DFilter_FirstDelay(ints[15]);
        p->Set3DFilter_LoopDelay(ints[16]);
        p->Set3DFilter_LoopCount(ints[17]);
        p->Set3DFilter_Opt1(f[0]);
        p->Set3DFilter_Opt2(f[1]);
        p->Set3DFilter_Opt3(f[2]);
        p->Set3DFilter_Opt4(f[3]);
        p->Set3DFilter_Opt5(f[4]);
        p->Set3DFilter_Color1(kept.nColor);
        p->Set3DTextRandom(nRandom == before.nRandom ? origin.nRandom : nRandom);
        p->Set3DChildDelay(nChildDelay == before.nChildDelay ? origin.nChildDelay : nChildDelay);
    }
};

// Every record the take-back reaches: anime pieces, objects and, through
// groups, their members.
void CollectRecords(CCptDrawObject* p, std::vector<CCptDrawObject*>& out)
{
    if (!p) return;
    out.push_back(p);
    if (auto* pGroup = dynamic_cast<CCptDrawGroup*>(p))
        for (CCptDrawObject* m : pGroup->GetGroupArray()) CollectRecords(m, out);
}

struct CTakeSounds {
    std::vector<CString> astrPath;
    std::vector<int> anDelay;
};

} // namespace

void CLayer::TakeBackMotionEdit(CLumora3DCommon* pScene)
{
    for (CCptDrawObject* p : GetAnimeArray())
        if (p) GetSetMotion(pScene, static_cast<int>(p->Get3DID()), p);
    MotionTakeBack back{*this};
    for (CCptDrawObject* p : GetObjectsArray())
        if (p) TakeBackMotions(back, pScene, p, true);
    for (int nTake = 0; nTake <= 98; ++nTake) {
        if (pScene->IsExistSound(nTake)) {
            char16_t szPath[261] = {};
            pScene->GetSoundPath(nTake, szPath, 260);
            Set3DSoundPath(nTake, szPath);
            Set3DSoundDelay(nTake, pScene->GetSoundDelay(nTake));
        } else {
            Set3DSoundPath(nTake, u"");
            Set3DSoundDelay(nTake, 0);
        }
    }
}

int CLayer::DoMotionEditer(CLumora3DCommon* pScene, CKWFrameBuffer* pBackground, const char16_t* pszCaption)
{
    if (!pScene) return 0;
    // Declared first, so it ends last: nothing of this layer is touched
    // after what it runs.
    CMotionEditScope scope;
    t_bMotionEditChanged = false;
    (s_pMessagePump ? s_pMessagePump : DrainThreadMessages)();
    Create3DScene(1, 0, pScene, pBackground);

    // What the take-back gives from the scene as built, before the
    // operator touches it; the records are put back as they were at once.
    std::vector<CCptDrawObject*> records;
    for (CCptDrawObject* p : GetAnimeArray())
        if (p) records.push_back(p);
    for (CCptDrawObject* p : GetObjectsArray()) CollectRecords(p, records);
    // A record reached twice is held once: its state before the run must be
    // read before it is put back.
    std::unordered_set<CCptDrawObject*> seen;
    records.erase(std::remove_if(records.begin(), records.end(), [&](CCptDrawObject* p) { return !seen.insert(p).second; }),
                  records.end());
    std::unordered_map<CCptDrawObject*, std::pair<CMotionRecordState, CMotionRecordState>> states;   // origin, before
    for (CCptDrawObject* p : records) states.try_emplace(p, CMotionRecordState::Of(p), CMotionRecordState());
    CTakeSounds originSounds, beforeSounds;
    for (int nTake = 0; nTake <= 98; ++nTake) {
        originSounds.astrPath.push_back(Get3DSoundPath(nTake));
        originSounds.anDelay.push_back(Get3DSoundDelay(nTake));
    }
    TakeBackMotionEdit(pScene);
    for (CCptDrawObject* p : records) {
        auto& state = states.at(p);
        state.second = CMotionRecordState::Of(p);
        state.first.Restore(p);
    }
    for (int nTake = 0; nTake <= 98; ++nTake) {
        beforeSounds.astrPath.push_back(Get3DSoundPath(nTake));
        beforeSounds.anDelay.push_back(Get3DSoundDelay(nTake));
        Set3DSoundPath(nTake, originSounds.astrPath[nTake].GetString());
        Set3DSoundDelay(nTake, originSounds.anDelay[nTake]);
    }

    SetSoundEnabled(0);
    const int nAnswer = DoModalMEditorCommonR(pScene, pszCaption);
    if (nAnswer == 1) {
        TakeBackMotionEdit(pScene);
        bool bChanged = false;
        for (CCptDrawObject* p : records) {
            const auto& state = states.at(p);
            CMotionRecordState::Of(p).KeepUnchanged(p, state.second, state.first);
            bChanged = bChanged || !(CMotionRecordState::Of(p) == state.first);
        }
        for (int nTake = 0; nTake <= 98; ++nTake) {
            if (Get3DSoundPath(nTake) == beforeSounds.astrPath[nTake])
                Set3DSoundPath(nTake, originSounds.astrPath[nTake].GetString());
            if (Get3DSoundDelay(nTake) == beforeSounds.anDelay[nTake])
                Set3DSoundDelay(nTake, originSounds.anDelay[nTake]);
            bChanged = bChanged || Get3DSoundPath(nTake) != originSounds.astrPath[nTake]
                       || Get3DSoundDelay(nTake) != originSounds.anDelay[nTake];
        }
        t_bMotionEditChanged = bChanged;
    }
    pScene->Remove3DScene();
    return nAnswer == 1 ? 1 : 0;
}

void CLayer::DoMotionEditer_MSet_Group(CLumora3DCommon* pScene, CCptDrawGroup* pGroup)
{
    MotionTakeBack back{*this};
    for (CCptDrawObject* p : pGroup->GetGroupArray())
        if (p) TakeBackMotions(back, pScene, p, false);
}

// ---------------------------------------------------------- cut scenes

int CLayer::MakeCutMotion(int g, int a, int /*nUnused*/, int b, int f, BYTE** ppOut, int* pLen)
{
    static const char kShown[] = "key_frame = %d,  0.000000, 0.200000, 0.200000, 0.200000, 0.200000\r\n";
    static const char kHidden[] = "key_frame = %d, -1.000000, 0.200000, 0.200000, 0.200000, 0.200000\r\n";
    std::string s = "txt\r\nversion=1\r\nObject_Mesh_Figure{\r\nFrameGroupArray{\r\n";
    for (int i = 0; i < g; ++i) s += "frame_group =     0,     1, 0, 0, 0\r\n";
    char buf[96];
    std::snprintf(buf, sizeof buf, "frame_group = %d, %d, 0, 0, 0\r\n", 10000, b ? b + 10000 : a + 10000);
    s += buf;
    if (f) s += "frame_group = 20000, 20001, 0, 0, 0\r\n";
    s += "}\r\nMesh{\r\nDiffuseMotion{\r\nKeyFrameArray{\r\n}\r\nKeyFrameArray{\r\n}\r\nKeyFrameArray{\r\n}\r\n"
         "KeyFrameArray{\r\nkey_frame =     0, -1.000000, 0.200000, 0.200000, 0.200000, 0.200000\r\n";
    AppendF(s, kHidden, a + 9999);
    AppendF(s, kShown, a + 10000);
    if (f && b) {
        AppendF(s, kShown, b + 9999);
        AppendF(s, kHidden, b + 10000);
        AppendF(s, kHidden, 19998);
    }
    s += "key_frame = 19999,  0.000000, 0.200000, 0.200000, 0.200000, 0.200000\r\n"
         "key_frame = 20000, -1.000000, 0.200000, 0.200000, 0.200000, 0.200000\r\n}\r\n}\r\n}\r\n}\n";
    auto* p = new BYTE[s.size()];
    std::memcpy(p, s.data(), s.size());
    *ppOut = p;
    *pLen = static_cast<int>(s.size());
    return 1;
}

std::vector<CLayer::CutTiming> CLayer::CalcCutTiming(const std::vector<UINT>& types, const std::vector<UINT>& times)
{
    const int n = static_cast<int>(std::min(types.size(), times.size()));
    std::vector<CutTiming> out;
    int g = 0, a = 0, b = 0, f = 0;
    for (int k = 0; k <= n; ++k) {
        if (k > 0) {
            if (types[k - 1] != 0) a += 6 * static_cast<int>(times[k - 1]);
            else ++g, a = 0;
        }
        if (k < n) {
            if (types[k] != 0) {
                b = a + 6 * static_cast<int>(times[k]);
                f = 0;
                for (int j = k; j < n; ++j)
                    if (types[j] == 0) f = 1;
            } else {
                b = 0;
                f = 1;
            }
        } else {
            f = 0;
        }
        out.push_back({g, a, b, f});
    }
    return out;
}

namespace {

struct CutEntry {
    CCptDrawObject* pObject;
    LONG nStart, nEnd;
    UINT nTake;
};

// What a cut scene changes on an object, to give it back afterwards.
struct SavedLook {
    CCptDrawObject* pObject;
    int bVisible;
    std::vector<int> chars;   // a text's character visibility
};

} // namespace

void CLayer::CreateCut3DScene(CLumora3DCommon* pScene)
{
    if (!pScene) return;
    std::vector<CutEntry> entries;
    for (int i = 0; i < GetCutObjectCount(); ++i) {
        CCptDrawObject* p = GetCutObject(i);
        if (p && p->GetVisible())
            entries.push_back({p, static_cast<LONG>(GetCutObjectStart(i)), static_cast<LONG>(GetCutObjectEnd(i)),
                               GetCutObjectTake(i)});
    }
    const std::vector<UINT> types(m_aCutTakeType), times(m_aCutTakeTime);

    // Every visibility changed here is given back at the end: the planes
    // hold copies of the pictures, and the document (saved right after a
    // cut scene is built) must not keep the hidden state.
    std::vector<SavedLook> saved;
    for (const CutEntry& e : entries) {
        bool bKnown = false;
        for (const SavedLook& s : saved) bKnown = bKnown || s.pObject == e.pObject;
        if (bKnown) continue;
        SavedLook look{e.pObject, e.pObject->GetVisible(), {}};
        if (auto* pText = dynamic_cast<CCptDrawText*>(e.pObject))
            for (int i = 0; i < pText->GetLength(); ++i) look.chars.push_back(pText->GetTextDrawInfo(i)->GetVisible());
        saved.push_back(std::move(look));
    }
    for (const SavedLook& s : saved) {
        s.pObject->SetVisible(0);
        if (auto* pText = dynamic_cast<CCptDrawText*>(s.pObject)) SetTextCharsVisible(pText, 0, pText->GetLength(), 0);
        s.pObject->Create();
    }

    pScene->Remove3DScene();
    pScene->MakeNewScene();
    const int nLayer = pScene->GetLayer(0);
    const std::vector<CutTiming> timing = CalcCutTiming(types, times);
    for (size_t k = 0; k < timing.size(); ++k) {
        for (const CutEntry& e : entries) {
            if (e.nTake != k) continue;
            e.pObject->SetVisible(1);
            if (auto* pText = dynamic_cast<CCptDrawText*>(e.pObject)) SetTextCharsVisible(pText, e.nStart, e.nEnd, 1);
            e.pObject->Create();
        }
        CKWFrameBuffer image;
        image.CreateFrameBuffer(static_cast<LONG>(GetBaseWidth()), static_cast<LONG>(GetBaseHeight()), 1);
        InvalidateObject();
        if (GetLayerMode() == 2 || !GetObjectsArray().empty()) {
            if (m_nLastObjectsPosX != 0 || m_nLastObjectsPosY != 0) m_nLastObjectsPosX = m_nLastObjectsPosY = 0;
            if (GetLayerMode() == 2) {
                // The layer's own rendering needs a scene of its own; the
                // scene being built here is never cleared for it.
                if (CLumora3DCommon* pOwn = CreateLumora3DCommon(Get3DSortMode() > 1 ? 1 : 0)) {
                    Create3DScene(0, 0, pOwn, nullptr);
                    Get3DObjectsFb(pOwn, nullptr, &image);
                    pOwn->Remove3DScene();
                    ReleaseLumora3DCommon(pOwn);
                }
            } else {
                for (CCptDrawObject* p : GetObjectsArray())
                    if (p) p->Draw(&image, 0, 0);
            }
        }
        SetObjectInvalid(0);
        const int w = static_cast<int>(image.GetWidth()), h = static_cast<int>(image.GetHeight());
        if (m_n3DTex_NtscFlag && !image.IsBuffer()) Filter_3DTex_Ntsc(image.GetBufferByte(), w * h);

        const int nPlane = pScene->AddObject(nLayer, u"Object_Plain_Mesh_Figure_Rect", u"");
        if (!nPlane) continue;
        VYR3D_OBJECT_BUILDINFO info = RectMeshInfo(0, 0);
        float param[3] = {static_cast<float>(Calc3DSizeX(w)), static_cast<float>(Calc3DSizeY(h)), 0.0f};
        pScene->SetBuild3DInfo(nPlane, &info, param);
        VYR3D_TEXTURE_HEADER header = kw3d::PictureHeader(w, h, 0);
        header.nBlend = 1;
        if (!image.IsBuffer()) pScene->SetTexture(nPlane, &header, image.GetBufferByte(), MemReleaseMode_Copy);
        BYTE* pText = nullptr;
        int nLen = 0;
        MakeCutMotion(timing[k].g, timing[k].a, 0, timing[k].b, timing[k].f, &pText, &nLen);
        {
            LoderHolder loder;
            if (loder.p && loder.p->LoadFile(pText, static_cast<size_t>(nLen)))
                pScene->AttachMotion(nPlane, loder.p->GetMotionPack(), 1);
        }
        delete[] pText;
    }

    for (const SavedLook& s : saved) {
        if (auto* pText = dynamic_cast<CCptDrawText*>(s.pObject))
            for (int i = 0; i < pText->GetLength() && i < static_cast<int>(s.chars.size()); ++i)
                if (pText->GetTextDrawInfo(i)->GetVisible() != s.chars[static_cast<size_t>(i)])
                    SetTextCharsVisible(pText, i, i + 1, s.chars[static_cast<size_t>(i)]);
        s.pObject->SetVisible(s.bVisible);
        s.pObject->Create();
    }
}

// ------------------------------------------------------ front image plane

void CLayer::AddFront3DImage(CLumora3DCommon* pScene, CKWFrameBuffer* pImage, int bNearest)
{
    if (!pScene || !pImage) return;
    const int nLayer = pScene->GetLayer(0);
    if (!nLayer) return;
    const int nId = pScene->AddObject(nLayer, u"Object_Plain_Mesh_Figure_Rect", u"OVRIN");
    const int w = static_cast<int>(pImage->GetWidth()), h = static_cast<int>(pImage->GetHeight());
    VYR3D_OBJECT_BUILDINFO info = RectMeshInfo(0, 0);
    float param[3] = {static_cast<float>(w), static_cast<float>(h), 0.0f};
    if (!pScene->SetBuild3DInfo(nId, &info, param)) return;
    VYR3D_TEXTURE_HEADER header = kw3d::PictureHeader(w, h, bNearest);
    header.nBlend = 1;
    if (pScene->SetTexture(nId, &header, pImage->GetBufferByte(), MemReleaseMode_Copy)) {
        pScene->SetObjectRotate(nId, 0, 0, 0);
        pScene->SetObjectPosZ(nId, 0);
    }
}
