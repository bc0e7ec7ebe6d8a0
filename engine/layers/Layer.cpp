/*
 * Keeps a layer's drawing objects in four owning lists and composes its images from them. An
 * object is addressed by a number, the base of its list plus its position. Edits raise an invalid
 * flag per kind of object, or grow a stale box, and the image methods redraw when a flag, a moved
 * view or a buffer of the wrong size calls for it, then lower the flags. GetLayerFb2 is the main
 * path: it stacks back animes, objects and front animes, or has a 3D layer drawn through the
 * scene. Cut lists, searches, roll steps in tenths of a pixel and 3D coordinate scaling make up
 * the rest.
 */
#include "engine/layers/Layer.h"

#include <cmath>
#include <stdexcept>

#include "engine/objects/CptDrawAnime.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawObject.h"
#include "engine/objects/CptDrawText.h"
#include "platform/Clock.h"
#include "system/base/VyrLog.h"

namespace {

// The bases lie kRangeSize apart, so the four number ranges meet without overlapping: 1000 to
// 2999, 3000 to 4999, 5000 to 6999 and 7000 to 8999. Number 5003 is m_aObjects[3].
constexpr int kSlideInBase = 1000;
constexpr int kAnimeBase = 3000;
constexpr int kObjectBase = 5000;
constexpr int kSlideOutBase = 7000;
constexpr int kRangeSize = 2000;

constexpr int kTypeText = 1;
constexpr int kTypeGroup = 10;
constexpr int kTypeAnime = 12;

// Reading outside the list throws, with the caller's name as the message, while StoreAt grows the
// list instead.
template <typename T>
const T& At(const std::vector<T>& v, int i, const char* what)
{
    if (i < 0 || i >= int(v.size())) throw std::invalid_argument(what);
    return v[size_t(i)];
}

// Writing past the end fills the gap with zeros: storing at 3 in a list of one value makes it four
// long, with positions 1 and 2 reading 0. A negative position throws.
template <typename T>
void StoreAt(std::vector<T>& v, int i, T value, const char* what)
{
    if (i < 0) throw std::invalid_argument(what);
    if (i >= int(v.size())) v.resize(size_t(i) + 1);
    v[size_t(i)] = value;
}

// Sizes the buffer to w x h (zero-filled when it is made anew) and clears it.
void PrepareFb(CKWFrameBuffer& fb, int w, int h)
{
    // IsBuffer() is true for a frame that holds no pixels, so it asks for a new buffer here, and
    // SizeIs rejects such a frame.
    if (fb.IsBuffer() || int(fb.GetWidth()) != w || int(fb.GetHeight()) != h) {
        fb.DeleteFrameBuffer();
        fb.CreateFrameBuffer(w, h, 1);
    } else {
        fb.Clear();
    }
}

bool SizeIs(const CKWFrameBuffer& fb, int w, int h)
{
    return !fb.IsBuffer() && int(fb.GetWidth()) == w && int(fb.GetHeight()) == h;
}

CCptDrawAnime* AsAnime(CCptDrawObject* p)
{
    return CCptDrawObject::GetType(p) == kTypeAnime ? dynamic_cast<CCptDrawAnime*>(p) : nullptr;
}

CCptDrawGroup* AsGroup(CCptDrawObject* p)
{
    return CCptDrawObject::GetType(p) == kTypeGroup ? dynamic_cast<CCptDrawGroup*>(p) : nullptr;
}

// True when the rectangle lies wholly beyond one side; a partly visible one is not off. The canvas
// corners are last pixels, so on a canvas 1920 wide (right 1919) a left edge of 1919 is still on
// and 1920 is off.
bool IsOffCanvas(const RECT& r, const RECT& canvas)
{
    return r.right < 0 || r.bottom < 0 || r.left > canvas.right || r.top > canvas.bottom;
}

// A part image covers the effective size; doubled (mag 1) it keeps the
// pieces centred by drawing them half a size in.
struct PartSize {
    int w, h;
    LONG offX, offY;
};

// At 1920 x 1080, mag 1 gives a 3840 x 2160 image with offsets 960 and 540. Any other mag keeps
// the plain size with no offset.
PartSize PartSizeOf(double dWidth, double dHeight, int nMag)
{
    const int w = int(dWidth), h = int(dHeight);
    if (nMag != 1) return {w, h, 0, 0};
    return {2 * w, 2 * h, w / 2, h / 2};
}

bool IsNative3DWidth(double d)
{
    return d == 1920.0 || d == 3840.0 || d == 7680.0;
}

}  // namespace

int CLayer::s_nStartWaitMode2 = 0;
CString CLayer::s_tempName;

CLayer::CLayer() = default;

CLayer::CLayer(double dWidth, double dHeight, HWND hWnd, const char16_t* pszTitle, double dBaseWidth,
               double dBaseHeight)
    : m_strTitle(pszTitle), m_dWidth(dWidth), m_dHeight(dHeight), m_dBaseWidth(dBaseWidth),
      m_dBaseHeight(dBaseHeight), m_hWnd(hWnd)
{
}

CLayer::~CLayer()
{
    DestroyObjects();
}

// The layer owns what its lists point to. The lists are emptied after the deletes, so the
// destructor finds nothing left to free if this has already run.
void CLayer::DestroyObjects()
{
    for (auto* list : {&m_aObjects, &m_aSlideIn, &m_aSlideOut, &m_aAnime}) {
        for (CCptDrawObject* p : *list) delete p;
        list->clear();
    }
}

int CLayer::Create(double dWidth, double dHeight, const char16_t* pszTitle, double dBaseWidth, double dBaseHeight)
{
    m_dWidth = dWidth;
    m_dHeight = dHeight;
    m_strTitle = pszTitle;
    m_dBaseWidth = dBaseWidth;
    m_dBaseHeight = dBaseHeight;
    return 1;
}

double CLayer::AddWidth(double d)
{
    m_dWidth += d;
    return m_dWidth;
}

double CLayer::AddHeight(double d)
{
    m_dHeight += d;
    return m_dHeight;
}

// Type 0 keeps the last direction; any other type sets it to one less, so type 3 gives direction
// 2. The roll arithmetic below treats direction 0 as horizontal and the rest as vertical.
void CLayer::SetRollType(int n)
{
    m_nRollType = n;
    if (n != 0) m_nRollDir = n - 1;
}

// ---------------------------------------------------------------------------
// Cuts, takes, sounds and extended-3D frames.

UINT CLayer::GetCutObjectIndex(int i) const { return At(m_aCutObjectIndex, i, "CLayer::GetCutObjectIndex"); }
UINT CLayer::GetCutObjectStart(int i) const { return At(m_aCutObjectStart, i, "CLayer::GetCutObjectStart"); }
UINT CLayer::GetCutObjectEnd(int i) const { return At(m_aCutObjectEnd, i, "CLayer::GetCutObjectEnd"); }
UINT CLayer::GetCutObjectTake(int i) const { return At(m_aCutObjectTake, i, "CLayer::GetCutObjectTake"); }
void CLayer::SetCutObjectIndex(int i, UINT n) { StoreAt(m_aCutObjectIndex, i, n, "CLayer::SetCutObjectIndex"); }
void CLayer::SetCutObjectStart(int i, UINT n) { StoreAt(m_aCutObjectStart, i, n, "CLayer::SetCutObjectStart"); }
void CLayer::SetCutObjectEnd(int i, UINT n) { StoreAt(m_aCutObjectEnd, i, n, "CLayer::SetCutObjectEnd"); }
void CLayer::SetCutObjectTake(int i, UINT n) { StoreAt(m_aCutObjectTake, i, n, "CLayer::SetCutObjectTake"); }

// The four lists are parallel: the same position in each describes one cut, so they must be
// appended to and cleared together.
void CLayer::AddCutObject(UINT nNumber, UINT nStart, UINT nEnd, UINT nTake)
{
    m_aCutObjectIndex.push_back(nNumber);
    m_aCutObjectStart.push_back(nStart);
    m_aCutObjectEnd.push_back(nEnd);
    m_aCutObjectTake.push_back(nTake);
}

void CLayer::RemoveCutObjectAll()
{
    m_aCutObjectIndex.clear();
    m_aCutObjectStart.clear();
    m_aCutObjectEnd.clear();
    m_aCutObjectTake.clear();
}

UINT CLayer::GetCutTakeType(int i) const { return At(m_aCutTakeType, i, "CLayer::GetCutTakeType"); }
UINT CLayer::GetCutTakeTime(int i) const { return At(m_aCutTakeTime, i, "CLayer::GetCutTakeTime"); }
void CLayer::SetCutTakeType(int i, UINT n) { StoreAt(m_aCutTakeType, i, n, "CLayer::SetCutTakeType"); }
void CLayer::SetCutTakeTime(int i, UINT n) { StoreAt(m_aCutTakeTime, i, n, "CLayer::SetCutTakeTime"); }

void CLayer::AddCutTake(UINT nType, UINT nTime)
{
    m_aCutTakeType.push_back(nType);
    m_aCutTakeTime.push_back(nTime);
}

void CLayer::RemoveCutTakeAll()
{
    m_aCutTakeType.clear();
    m_aCutTakeTime.clear();
}

// Returns the object a cut refers to, or null when the cut cannot be used. Only numbers of
// m_aObjects qualify (5000 to 6999); slides and animes are refused.
CCptDrawObject* CLayer::GetCutObject(int i)
{
    if (i < 0 || i >= GetCutObjectCount()) return nullptr;
    // The four lists are public through their setters and may differ in
    // length; a missing value reads as 0.
    auto value = [i](const std::vector<UINT>& v) { return i < int(v.size()) ? v[size_t(i)] : 0u; };
    const int nNumber = int(m_aCutObjectIndex[size_t(i)]);
    if (nNumber < kObjectBase || nNumber >= kObjectBase + kRangeSize) return nullptr;
    CCptDrawObject* pObject = GetObjectW(nNumber);
    if (!pObject) return nullptr;
    // End -1 (stored unsigned) runs to the text's end.
    const int nStart = int(value(m_aCutObjectStart));
    const int nEnd = int(value(m_aCutObjectEnd));
    const bool bText = pObject->GetType() == kTypeText;
    // A range of 0 to 0 means the whole object, which is valid for anything but a text. A text
    // needs a real range, such as 2 to 5 or 2 to -1, and an object that is not a text must not
    // have one.
    if (nStart == 0 && nEnd == 0) return bText ? nullptr : pObject;
    if (!bText || nStart < 0 || (nEnd != -1 && nStart >= nEnd)) return nullptr;
    auto* pText = dynamic_cast<CCptDrawText*>(pObject);
    // A cut may outlive an edit that shortened its text: a range ending at 8 is refused once the
    // text has 6 characters.
    if (!pText || pText->GetLength() < nEnd) return nullptr;
    return pObject;
}

const CString& CLayer::Get3DSoundPath(int i) const
{
    if (i < 0 || i >= SOUND_MAX) throw std::invalid_argument("CLayer::Get3DSoundPath");
    return m_str3DSoundPath[i];
}

void CLayer::Set3DSoundPath(int i, const char16_t* psz)
{
    if (i < 0 || i >= SOUND_MAX) throw std::invalid_argument("CLayer::Set3DSoundPath");
    m_str3DSoundPath[i] = psz;
}

int CLayer::Get3DSoundDelay(int i) const
{
    if (i < 0 || i >= SOUND_MAX) throw std::invalid_argument("CLayer::Get3DSoundDelay");
    return m_n3DSoundDelay[i];
}

void CLayer::Set3DSoundDelay(int i, int n)
{
    if (i < 0 || i >= SOUND_MAX) throw std::invalid_argument("CLayer::Set3DSoundDelay");
    m_n3DSoundDelay[i] = n;
}

VYR3D_LIGHT_INFO CLayer::DefaultLightInfo()
{
    // The braces zero the whole record first, so a field not assigned below reads as 0 instead of
    // garbage.
    VYR3D_LIGHT_INFO info{};
    info.LightType = 0;
    for (int i = 0; i < 4; ++i) info.Diffuse[i] = info.Ambient[i] = info.Specular[i] = 1.0f;
    for (float& f : info.Position) f = 1.0f;
    info.ConstantAttenuation = 1.0f;
    info.LinearAttenuation = 0;
    info.QuadraticAttenuation = 0;
    info.SpotDirection[0] = 0;
    info.SpotDirection[1] = 0;
    info.SpotDirection[2] = -1.0f;
    info.SpotExponent = 0;
    info.SpotCutoff = 180.0f;
    return info;
}

// The reference points into the vector, so it must not be held across a change that can reallocate
// the frames.
CLayer::EX3D_FRAME& CLayer::GetEx3D_Frame_Data(int i)
{
    if (i < 0 || i >= int(m_aEx3D_Frame.size())) throw std::invalid_argument("CLayer::GetEx3D_Frame_Data");
    return m_aEx3D_Frame[size_t(i)];
}

// ---------------------------------------------------------------------------
// Objects.

int CLayer::AddObject(CCptDrawObject* pObject)
{
    // Only a 3D layer keeps an object's 3D settings; anywhere else they
    // would surface again when the layer is later switched to 3D.
    if (m_nLayerMode != 2) pObject->Initialize3D();
    return AddObject2(pObject);
}

// Appends without touching the object's 3D settings, unlike AddObject. The first object gets
// number 5000; as the number is a position, inserting or deleting an earlier object shifts it.
int CLayer::AddObject2(CCptDrawObject* pObject)
{
    InvalidateObject();
    m_aObjects.push_back(pObject);
    return kObjectBase + int(m_aObjects.size()) - 1;
}

// An index equal to the size appends. Objects from nIndex on move up by one, and with them their
// numbers.
void CLayer::InsertObject(int nIndex, CCptDrawObject* pObject)
{
    if (nIndex < 0 || nIndex > int(m_aObjects.size())) throw std::invalid_argument("CLayer::InsertObject");
    InvalidateObject();
    m_aObjects.insert(m_aObjects.begin() + nIndex, pObject);
}

// Effect type 6 goes with a list of slides, so adding one switches the layer to it and resets the
// old effect's pattern, direction and speed. With bKeepEffect set, or type 6 already chosen, the
// settings stay as they are. DeleteObject leaves type 6 again when the last slide goes.
int CLayer::AddInSlide(CCptDrawObject* pObject, int bKeepEffect)
{
    InvalidateSlide();
    if (!bKeepEffect && m_nInEffectType != 6) {
        m_nInEffectType = 6;
        m_nInEffectPattern = m_nInEffectDir = m_nInEffectSpeed = 0;
    }
    m_aSlideIn.push_back(pObject);
    return kSlideInBase + int(m_aSlideIn.size()) - 1;
}

int CLayer::AddOutSlide(CCptDrawObject* pObject, int bKeepEffect)
{
    InvalidateSlide();
    if (!bKeepEffect && m_nOutEffectType != 6) {
        m_nOutEffectType = 6;
        m_nOutEffectPattern = m_nOutEffectDir = m_nOutEffectSpeed = 0;
    }
    m_aSlideOut.push_back(pObject);
    return kSlideOutBase + int(m_aSlideOut.size()) - 1;
}

int CLayer::AddAnime(CCptDrawObject* pObject)
{
    InvalidateAnime();
    m_aAnime.push_back(pObject);
    return kAnimeBase + int(m_aAnime.size()) - 1;
}

// Null answers both a number outside the four ranges and one past the end of its list, so a stale
// number can be looked up without an exception.
CCptDrawObject* CLayer::GetObjectW(int nNumber) const
{
    const std::vector<CCptDrawObject*>* pList = nullptr;
    int nBase = 0;
    if (nNumber >= kSlideInBase && nNumber < kSlideInBase + kRangeSize) {
        pList = &m_aSlideIn, nBase = kSlideInBase;
    } else if (nNumber >= kAnimeBase && nNumber < kAnimeBase + kRangeSize) {
        pList = &m_aAnime, nBase = kAnimeBase;
    } else if (nNumber >= kObjectBase && nNumber < kObjectBase + kRangeSize) {
        pList = &m_aObjects, nBase = kObjectBase;
    } else if (nNumber >= kSlideOutBase && nNumber < kSlideOutBase + kRangeSize) {
        pList = &m_aSlideOut, nBase = kSlideOutBase;
    } else {
        return nullptr;
    }
    const int i = nNumber - nBase;
    return i < int(pList->size()) ? (*pList)[size_t(i)] : nullptr;
}

// Removes the object from its list and frees it, so pointers to it die here and later objects of
// that list move down one number. A number in no range deletes nothing but still marks the layer
// changed and returns 1.
int CLayer::DeleteObject(int nNumber)
{
    auto removeAt = [](std::vector<CCptDrawObject*>& list, int i) {
        // Thrown before the list or a flag is touched, so a failed delete leaves the layer as it
        // was.
        if (i >= int(list.size())) throw std::invalid_argument("CLayer::DeleteObject");
        CCptDrawObject* p = list[size_t(i)];
        list.erase(list.begin() + i);
        return p;
    };
    CCptDrawObject* pRemoved = nullptr;
    if (nNumber >= kObjectBase && nNumber < kObjectBase + kRangeSize) {
        pRemoved = removeAt(m_aObjects, nNumber - kObjectBase);
        m_nObjectInvalid = 1;
    } else if (nNumber >= kAnimeBase && nNumber < kAnimeBase + kRangeSize) {
        pRemoved = removeAt(m_aAnime, nNumber - kAnimeBase);
        m_nAnimeInvalid = 1;
    } else if (nNumber >= kSlideInBase && nNumber < kSlideInBase + kRangeSize) {
        pRemoved = removeAt(m_aSlideIn, nNumber - kSlideInBase);
        m_nSlideInvalid = 1;
        // Type 6 has nothing to show without slides, so the entry effect falls back to type 1; the
        // exit effect below falls back to type 0.
        if (m_aSlideIn.empty() && m_nInEffectType == 6) {
            m_nInEffectType = 1;
            m_nInEffectPattern = m_nInEffectDir = m_nInEffectSpeed = 0;
        }
    } else if (nNumber >= kSlideOutBase && nNumber < kSlideOutBase + kRangeSize) {
        pRemoved = removeAt(m_aSlideOut, nNumber - kSlideOutBase);
        m_nSlideInvalid = 1;
        if (m_aSlideOut.empty() && m_nOutEffectType == 6) {
            m_nOutEffectType = 0;
            m_nOutEffectPattern = m_nOutEffectDir = m_nOutEffectSpeed = 0;
        }
    }
    delete pRemoved;
    m_nInvalidate = 1;
    return 1;
}

// Works from the inside out: the members of an inner group are created before that group, and the
// caller creates pGroup itself after this returns.
void CLayer::RefreshAllObjects_Group(CCptDrawGroup* pGroup)
{
    for (CCptDrawObject* pMember : pGroup->GetGroupArray()) {
        if (CCptDrawGroup* pInner = AsGroup(pMember)) RefreshAllObjects_Group(pInner);
        pMember->Create();
    }
}

void CLayer::RefreshAllObjects()
{
    for (auto* list : {&m_aObjects, &m_aAnime, &m_aSlideIn, &m_aSlideOut}) {
        for (CCptDrawObject* p : *list) {
            if (CCptDrawGroup* pGroup = AsGroup(p)) RefreshAllObjects_Group(pGroup);
            p->Create();
        }
    }
    InvalidateAll();
    // Freed buffers fail the size tests, so the next request allocates and draws anew.
    for (CKWFrameBuffer* pFb : {&m_LayerFb, &m_AnimeFrontFb, &m_AnimeBackFb, &m_ObjectsFb, &m_SlideFb})
        pFb->DeleteFrameBuffer();
}

// Records a changed area in canvas coordinates instead of invalidating all objects. Once
// m_nObjectInvalid is up the box is pointless, since everything is redrawn anyway.
void CLayer::InvalidateObjectBox(const CRect& rc)
{
    m_nInvalidate = 1;
    if (m_nObjectInvalid) return;
    // One box covers all changes so far: edits at two opposite corners make it span the whole
    // canvas.
    m_rcObjectStale.UnionRect(&m_rcObjectStale, &rc);
}

void CLayer::InvalidateAll()
{
    m_nObjectInvalid = m_nAnimeInvalid = m_nSlideInvalid = 1;
    m_nInvalidate = 1;
}

// ---------------------------------------------------------------------------
// Images.

CKWFrameBuffer* CLayer::GetLayerFb2(CLumora3DCommon* pScene, CKWFrameBuffer* pVideoDummy, int nPosX, int nPosY,
                                    int bForce, int nMag)
{
    // A hidden layer yields null unless the caller forces the image.
    if (!bForce && !m_nShow) return nullptr;
    int w = int(m_dBaseWidth), h = int(m_dBaseHeight);
    if (nMag == 1) w *= 2, h *= 2;
    // The image shows the objects shifted by the view position, so a move makes all of them stale,
    // even though no object changed.
    if (nPosX != m_nLastLayerPosX || nPosY != m_nLastLayerPosY) {
        m_nObjectInvalid = 1;
        m_nInvalidate = 1;
        m_nLastLayerPosX = nPosX;
        m_nLastLayerPosY = nPosY;
    }
    // A cached image serves only a request of its own size (mag may change
    // without the layer being told).
    if (!m_nInvalidate && SizeIs(m_LayerFb, w, h)) return &m_LayerFb;
    if (!SizeIs(m_LayerFb, w, h)) {
        m_LayerFb.DeleteFrameBuffer();
        // A 2D layer's image is cleared below (by the objects' drawing or
        // for want of one) before anything reads it; clearing it here too
        // cost a save a pass over a whole frame.
        m_LayerFb.CreateFrameBuffer(w, h, m_nLayerMode == 2 ? 1 : 0);
        m_nObjectInvalid = 1;  // the objects drawn into it are gone
    }

    if (m_nLayerMode == 2) {
        // In a 3D layer an anime change is passed on as an object change before the scene is
        // drawn; both flags are down once the image is finished.
        if (m_nAnimeInvalid) {
            m_nAnimeInvalid = 0;
            m_nObjectInvalid = 1;
        }
        if (!pScene)
            m_LayerFb.Clear();  // without a scene a 3D layer shows nothing
        else if (nMag)
            Get3DObjectsFbMag(pScene, pVideoDummy, &m_LayerFb);
        else
            Get3DObjectsFb(pScene, pVideoDummy, &m_LayerFb);
        // The scene went straight into m_LayerFb, so a separate object image is not kept;
        // GetObjectsFb builds it again when asked.
        m_ObjectsFb.DeleteFrameBuffer();
        m_nObjectInvalid = 0;
        m_rcObjectStale.SetRectEmpty();
        m_nInvalidate = 0;
        return &m_LayerFb;
    }

    CKWFrameBuffer* pFront = nullptr;
    CKWFrameBuffer* pBack = nullptr;
    if (m_nCompositeAnime) {
        // The front image leaves the anime flag for the back image to clear.
        pFront = GetAnimeFrontFb(nMag);
        pBack = GetAnimeBackFb(nMag);
    }
    // Animes with both modes 0 belong to neither part image and are drawn straight onto the
    // finished stack below.
    std::vector<CCptDrawAnime*> direct;
    for (CCptDrawObject* p : m_aAnime) {
        CCptDrawAnime* pAnime = AsAnime(p);
        if (pAnime && pAnime->GetReadMode() == 0 && pAnime->GetCompsMode() == 0) direct.push_back(pAnime);
    }

    // With no anime to stack, the objects can be drawn straight into m_LayerFb, which saves a
    // second buffer and a copy.
    if (!pFront && !pBack && direct.empty()) {
        CKWFrameBuffer* pResult = nullptr;
        // While m_nAnimeInvalid is up the drawing is forced, because m_LayerFb may still hold
        // anime pixels from an earlier stacking that the object flags know nothing of.
        if (m_nCompositeObject)
            pResult = GetObjectsFb2(pScene, pVideoDummy, nPosX, nPosY, &m_LayerFb, m_nAnimeInvalid, nMag);
        // Null is returned this time, but the next unchanged request returns m_LayerFb itself, so
        // old pixels must not stay in it.
        if (!pResult) m_LayerFb.Clear();
        m_ObjectsFb.DeleteFrameBuffer();
        m_nAnimeInvalid = 0;
        m_nObjectInvalid = 0;
        m_rcObjectStale.SetRectEmpty();
        m_nInvalidate = 0;
        return pResult;
    }

    CKWFrameBuffer* pObjects = nullptr;
    // Here the objects need their own buffer, as m_LayerFb is cleared for stacking. It also lets
    // them be reused when only an anime changed.
    if (m_nCompositeObject) pObjects = GetObjectsFb2(pScene, pVideoDummy, nPosX, nPosY, &m_ObjectsFb, 0, nMag);
    m_LayerFb.Clear();
    // The first part present is copied with mode 0 and those after it with mode 1. A null part
    // does not use up mode 0: without a back image, the objects are the first.
    LONG nMode = 0;
    for (CKWFrameBuffer* pPart : {pBack, pObjects, pFront}) {
        if (!pPart) continue;
        m_LayerFb.FbCopy(pPart, 0, 0, w, h, 0, 0, nMode);
        nMode = 1;
    }
    // Drawn last, so they land over all three parts. Copy mode 0 stays set on the object
    // afterwards.
    for (CCptDrawAnime* pAnime : direct) {
        pAnime->SetCopyMode(0);
        pAnime->Draw(&m_LayerFb, 0, 0);
    }
    // Just the layer's flag is lowered here; GetObjectsFb2 and GetAnimePartFb lower their own when
    // they draw.
    m_nInvalidate = 0;
    return &m_LayerFb;
}

CKWFrameBuffer* CLayer::GetAnimeFrontFb(int nMag)
{
    return GetAnimePartFb(nMag, true);
}

CKWFrameBuffer* CLayer::GetAnimeBackFb(int nMag)
{
    return GetAnimePartFb(nMag, false);
}

// Builds the front or back anime image of a layer of mode 0, in list order. Both images depend on
// the one flag m_nAnimeInvalid, so when both are wanted the front must be asked for first.
CKWFrameBuffer* CLayer::GetAnimePartFb(int nMag, bool bFront)
{
    if (!m_nCompositeAnime || m_aAnime.empty() || m_nLayerMode != 0) return nullptr;
    std::vector<CCptDrawAnime*> pieces;
    for (CCptDrawObject* p : m_aAnime) {
        CCptDrawAnime* pAnime = AsAnime(p);
        if (!pAnime) continue;
        const bool bIsFront = pAnime->GetReadMode() == 1 || pAnime->GetCompsMode() == 1;
        if (bFront ? bIsFront : pAnime->GetReadMode() == 2) pieces.push_back(pAnime);
    }
    CKWFrameBuffer& fb = bFront ? m_AnimeFrontFb : m_AnimeBackFb;
    const PartSize size = PartSizeOf(GetWidth(), GetHeight(), nMag);
    const int w = size.w, h = size.h;
    const LONG nOffX = size.offX, nOffY = size.offY;
    // With the flag down, an image of the right size is reused as long as it has pieces, and a
    // front without pieces needs no work at all.
    if (!m_nAnimeInvalid) {
        if (!pieces.empty() && SizeIs(fb, w, h)) return &fb;
        if (bFront && pieces.empty()) return nullptr;
    }

    fb.Clear();
    // The buffer is sized at the first piece, so a part with no pieces never allocates a frame.
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i == 0 && !SizeIs(fb, w, h)) {
            fb.DeleteFrameBuffer();
            fb.CreateFrameBuffer(w, h, 1);
        }
        pieces[i]->Draw(&fb, nOffX, nOffY);
    }
    // Lowering the flag for the front as well would make the back request that follows return its
    // old image.
    if (!bFront) m_nAnimeInvalid = 0;
    return pieces.empty() ? nullptr : &fb;
}

// Draws the objects unshifted at the layer's effective size, while GetObjectsFb2 draws the
// base-sized window at the view position.
CKWFrameBuffer* CLayer::GetObjectsFb(CLumora3DCommon* pScene, CKWFrameBuffer* pVideoDummy)
{
    if (!m_nCompositeObject) return nullptr;
    if (m_nLayerMode != 2 && m_aObjects.empty()) return nullptr;
    if (!m_nObjectInvalid && m_rcObjectStale.IsRectEmpty() && SizeIs(m_ObjectsFb, int(GetWidth()), int(GetHeight())))
        return &m_ObjectsFb;
    PrepareFb(m_ObjectsFb, int(GetWidth()), int(GetHeight()));
    if (m_nLayerMode == 2) {
        if (pScene) Get3DObjectsFb(pScene, pVideoDummy, &m_ObjectsFb);
    } else {
        for (CCptDrawObject* p : m_aObjects) p->Draw(&m_ObjectsFb, 0, 0);
    }
    m_nObjectInvalid = 0;
    m_rcObjectStale.SetRectEmpty();
    return &m_ObjectsFb;
}

// Draws into pTarget, or into m_ObjectsFb when none is given. A forced call always draws
// everything and leaves the flags, the stale box and the remembered position to the caller.
CKWFrameBuffer* CLayer::GetObjectsFb2(CLumora3DCommon* pScene, CKWFrameBuffer* pVideoDummy, int nPosX, int nPosY,
                                      CKWFrameBuffer* pTarget, int bForce, int nMag)
{
    if (m_nLayerMode != 2 && m_aObjects.empty()) return nullptr;
    if (!pTarget) pTarget = &m_ObjectsFb;
    if (!bForce) {
        if (nPosX != m_nLastObjectsPosX || nPosY != m_nLastObjectsPosY) {
            m_nObjectInvalid = 1;
            m_nLastObjectsPosX = nPosX;
            m_nLastObjectsPosY = nPosY;
        }
    }
    int w = int(m_dBaseWidth), h = int(m_dBaseHeight);
    if (nMag == 1) w *= 2, h *= 2;
    const bool bCurrent = !bForce && !m_nObjectInvalid && SizeIs(*pTarget, w, h);
    if (bCurrent && m_rcObjectStale.IsRectEmpty()) return pTarget;
    // The view's image of an ordinary layer, stale within one box: the
    // objects are drawn again there alone, each pixel as a whole drawing
    // would give it.
    if (bCurrent && pTarget == &m_LayerFb && nMag == 0 && m_nLayerMode != 2) {
        // With the view at (400, 200), a stale box from (500, 300) to (600, 340) becomes (100,
        // 100) to (200, 140) in the image. The temporary frame is 100 x 40 and objects are shifted
        // by (-500, -300), so canvas point (510, 310) lands at (10, 10) in it and at (110, 110) in
        // the image.
        CRect rc = m_rcObjectStale;
        rc.OffsetRect(-nPosX, -nPosY);
        const CRect rcImage(0, 0, w, h);
        rc &= rcImage;
        // Emptied even when the box lies outside the view: scrolling there later changes the
        // position, which redraws everything.
        m_rcObjectStale.SetRectEmpty();
        if (rc.IsRectEmpty()) return pTarget;
        CKWFrameBuffer box(rc.Width(), rc.Height(), 1);
        for (CCptDrawObject* p : m_aObjects) p->Draw(&box, -nPosX - rc.left, -nPosY - rc.top);
        // Mode 0 lets the box's empty pixels replace old ones too; otherwise an object that moved
        // away would leave its picture behind.
        pTarget->FbCopy(&box, 0, 0, rc.Width(), rc.Height(), rc.left, rc.top, 0);
        return pTarget;
    }
    PrepareFb(*pTarget, w, h);
    if (m_nLayerMode == 2) {
        if (pScene) Get3DObjectsFb(pScene, pVideoDummy, pTarget);
    } else {
        for (CCptDrawObject* p : m_aObjects) p->Draw(pTarget, -nPosX, -nPosY);
    }
    if (!bForce) {
        m_nObjectInvalid = 0;
        m_rcObjectStale.SetRectEmpty();
    }
    return pTarget;
}

// Draws the whole layer into the caller's buffer without consulting or lowering the invalid flags
// here, so the view's cached state is not marked as current by it.
CKWFrameBuffer* CLayer::GetObjectsFbFull(CLumora3DCommon* pScene, CKWFrameBuffer* pVideoDummy,
                                         CKWFrameBuffer* pTarget)
{
    if (!pTarget) return nullptr;
    PrepareFb(*pTarget, int(GetWidth()), int(GetHeight()));
    if (m_nLayerMode == 2) {
        if (pScene) Get3DObjectsFb(pScene, pVideoDummy, pTarget);
    } else {
        for (CCptDrawObject* p : m_aObjects) p->Draw(pTarget, 0, 0);
    }
    return pTarget;
}

CKWFrameBuffer* CLayer::GetSlideFb(int nMag)
{
    // These tests return early when no slide could be drawn, for example when only exit slides are
    // shown and there are none. With both kinds switched off and both lists filled, the result is
    // a cleared frame, not null.
    if (!m_nCompositeSlideIn && m_aSlideOut.empty()) return nullptr;
    if (!m_nCompositeSlideOut && m_aSlideIn.empty()) return nullptr;
    if (m_nCompositeSlideOut && m_aSlideIn.empty() && m_aSlideOut.empty()) return nullptr;
    const PartSize size = PartSizeOf(GetWidth(), GetHeight(), nMag);
    const int w = size.w, h = size.h;
    const LONG nOffX = size.offX, nOffY = size.offY;
    if (!m_nSlideInvalid && SizeIs(m_SlideFb, w, h)) return &m_SlideFb;
    PrepareFb(m_SlideFb, w, h);
    if (m_nCompositeSlideIn)
        for (CCptDrawObject* p : m_aSlideIn) p->Draw(&m_SlideFb, nOffX, nOffY);
    // Exit slides share the buffer and the flag with entry slides and are drawn over them.
    if (m_nCompositeSlideOut)
        for (CCptDrawObject* p : m_aSlideOut) p->Draw(&m_SlideFb, nOffX, nOffY);
    m_nSlideInvalid = 0;
    return &m_SlideFb;
}

// Refreshes m_LayerFb from a scene whose objects have changed, so that the next GetLayerFb2 can
// return it without drawing. It does nothing unless the layer is 3D, shown and marked as changed.
void CLayer::UpdateLayer3DFrameBuffer(CLumora3DCommon* pScene, std::vector<CCptDrawObject*>& objects)
{
    if (m_nLayerMode != 2 || !m_nShow || !m_nInvalidate || !pScene) return;
    const DWORD dwStart = GetTickCount();
    // On failure the flags stay up, so the layer still counts as changed and a later call tries
    // again.
    if (!Update3DObject(pScene, objects)) return;
    Update3DPers(pScene);
    const int w = int(m_dBaseWidth), h = int(m_dBaseHeight);
    // The size of the image already held decides the capture: for a 1920 x 1080 base, a 3840 x
    // 2160 buffer is refreshed doubled, so a magnified view keeps its size.
    if (SizeIs(m_LayerFb, 2 * w, 2 * h))
        Capture3DSceneMag(&m_LayerFb, pScene, UINT(2 * w), UINT(2 * h), m_n3DSceneCapFrame);
    else
        Capture3DScene(&m_LayerFb, pScene, UINT(w), UINT(h), m_n3DSceneCapFrame);
    m_nInvalidate = m_nAnimeInvalid = m_nObjectInvalid = m_nSlideInvalid = 0;
    CString strMsg;
    strMsg.Format(u"UpdateLayer3DFrameBuffer = %dms", int(GetTickCount() - dwStart));
    CVyrLog::AddGlobalLog(0, 0, u"CLayer", strMsg, 1);
}

void CLayer::ReleaseFB()
{
    for (CKWFrameBuffer* pFb : {&m_LayerFb, &m_AnimeFrontFb, &m_AnimeBackFb, &m_ObjectsFb, &m_SlideFb})
        pFb->DeleteFrameBuffer();
    // A position of -1 differs from any view at 0 or beyond, so the next request there counts as
    // moved and redraws.
    m_nLastLayerPosX = m_nLastLayerPosY = -1;
    m_nLastObjectsPosX = m_nLastObjectsPosY = -1;
}

// ---------------------------------------------------------------------------
// Searches and tests.

CCptDrawGroup* CLayer::SearchCutoutTarget()
{
    // Depth first in list order: a group is tested before its members, so an outer target wins
    // over one nested in it. Slides and animes are not searched.
    for (CCptDrawObject* p : m_aObjects) {
        CCptDrawGroup* pGroup = AsGroup(p);
        if (!pGroup) continue;
        if (pGroup->GetCutoutTarget()) return pGroup;
        if (CCptDrawGroup* pFound = SearchCutoutTarget_Group(pGroup)) return pFound;
    }
    return nullptr;
}

CCptDrawGroup* CLayer::SearchCutoutTarget_Group(CCptDrawGroup* pGroup)
{
    for (CCptDrawObject* pMember : pGroup->GetGroupArray()) {
        CCptDrawGroup* pInner = AsGroup(pMember);
        if (!pInner) continue;
        if (pInner->GetCutoutTarget()) return pInner;
        if (CCptDrawGroup* pFound = SearchCutoutTarget_Group(pInner)) return pFound;
    }
    return nullptr;
}

// Tells whether at least one object lies wholly off the canvas. A group is judged by its members,
// not by its own rectangle, so an empty group never counts.
int CLayer::IsOutObject()
{
    const RECT rcCanvas = {0, 0, LONG(GetWidth() - 1), LONG(GetHeight() - 1)};
    for (auto* list : {&m_aObjects, &m_aAnime, &m_aSlideIn, &m_aSlideOut}) {
        for (CCptDrawObject* p : *list) {
            if (CCptDrawGroup* pGroup = AsGroup(p)) {
                if (IsOutObject_Group(pGroup, rcCanvas)) return 1;
            } else if (IsOffCanvas(p->GetRect(), rcCanvas)) {
                return 1;
            }
        }
    }
    return 0;
}

int CLayer::IsOutObject_Group(CCptDrawGroup* pGroup, RECT rcCanvas)
{
    for (CCptDrawObject* pMember : pGroup->GetGroupArray()) {
        if (CCptDrawGroup* pInner = AsGroup(pMember)) {
            if (IsOutObject_Group(pInner, rcCanvas)) return 1;
        } else if (IsOffCanvas(pMember->GetRect(), rcCanvas)) {
            return 1;
        }
    }
    return 0;
}

// Returns 1 as soon as one visible anime of nonzero size fits completely inside the base size. On
// a base 1920 wide, x 1900 with width 20 fits and width 21 does not.
int CLayer::IsEnableAnime()
{
    if (m_aAnime.empty()) return 0;
    const double bw = int(m_dBaseWidth), bh = int(m_dBaseHeight);
    for (CCptDrawObject* p : m_aAnime) {
        CCptDrawAnime* pAnime = AsAnime(p);
        if (!pAnime || !pAnime->GetVisible()) continue;
        const double x = pAnime->GetAnimeX(), y = pAnime->GetAnimeY();
        const double w = pAnime->GetAnimeWidth(), h = pAnime->GetAnimeHeight();
        if (w == 0 || h == 0) continue;
        if (x >= 0 && x < bw && y >= 0 && y < bh && x + w <= bw && y + h <= bh) return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Roll arithmetic.

void CLayer::ChangeScrollStepFromFrame(int nFrames)
{
    // Steps are tenths of a pixel per frame, so ten times the base size is one full screen per
    // frame: 10800 for 1080 lines. Without the start mode the limit is nine tenths of that, 9720.
    const int nFactor = m_nRollStartMode ? 10 : 9;
    if (m_nRollDir != 0)
        m_nRollStep = CalcScrollStepFromFrame(nFrames, m_nRollQuality == 1 ? 20 : 2, int(m_dBaseHeight) * nFactor,
                                              int(m_dHeight));
    else
        m_nRollStep = CalcScrollStepFromFrame(nFrames, m_nRollQuality == 1 ? 10 : 1, int(m_dBaseWidth) * nFactor,
                                              int(m_dWidth));
}

// Finds the step that rolls nLength pixels within nFrames, as a multiple of nUnit. Zero frames, or
// a unit, limit or length that is not positive, gives 0, which CalcScrollTotalFrame also answers
// with 0.
int CLayer::CalcScrollStepFromFrame(int nFrames, int nUnit, int nMaxStep, int nLength)
{
    if (nFrames == 0 || nUnit <= 0 || nMaxStep <= 0 || nLength <= 0) return 0;
    double d = double(nLength) / nFrames * 10;
    // Bounding first keeps the conversion defined; the result is the same.
    if (d > nMaxStep) d = nMaxStep;
    if (d < nUnit) d = nUnit;
    int nStep = int(d);
    // Rounded up, since a smaller step would overrun the frames: 5000 pixels in 700 frames is
    // 71.43, and 71 would take 705 frames where 72 takes 695.
    if (d > 0 && d != double(nStep)) ++nStep;
    nStep = std::min(std::max(nStep, nUnit), nMaxStep);
    // Raises the step to the next multiple of the unit and keeps one that already is: with unit
    // 20, 72 becomes 72 + 20 - 11 - 1 = 80, and 80 stays 80.
    if (nUnit >= 2) nStep = nStep + nUnit - ((nStep + nUnit - 1) % nUnit) - 1;
    return nStep;
}

int CLayer::CalcScrollTotalFrame()
{
    if (m_nRollStep <= 0) return 0;
    const bool bVertical = m_nRollDir != 0;
    const double dLength = bVertical ? m_dHeight : m_dWidth;
    const double dBase = bVertical ? m_dBaseHeight : m_dBaseWidth;
    // With the start mode set the full length is rolled, otherwise one screen less. For a length
    // of 5400, a base of 1080 and step 40 that is 1350 or 1080 frames; a partial last step counts
    // as a frame.
    const int nLength = m_nRollStartMode ? int(dLength) : int(dLength) - int(dBase);
    return int(std::ceil(double(nLength) / m_nRollStep * 10));
}

// ---------------------------------------------------------------------------
// 3D coordinates.

double CLayer::Calc3DPosX(double d) const
{
    // 3D positions are in a space 1920 wide: on a base 1280 wide, 640 becomes 960. The three
    // native widths pass through unscaled.
    return IsNative3DWidth(m_dBaseWidth) ? d : d * 1920 / m_dBaseWidth;
}

double CLayer::Calc3DPosY(double d) const
{
    // The width decides here as well, so both axes are either scaled or left alone. On a 1280 x
    // 720 base, 360 becomes 540.
    return IsNative3DWidth(m_dBaseWidth) ? d : d * 1080 / m_dBaseHeight;
}

double CLayer::Calc3DPosZ(double d) const
{
    // Depth has no base size of its own and follows the horizontal scale.
    return Calc3DPosX(d);
}

double CLayer::Calc3DSizeX(double d) const
{
    return Calc3DPosX(d);
}

double CLayer::Calc3DSizeY(double d) const
{
    return Calc3DPosY(d);
}

double CLayer::Calc3DSizeZ(double d) const
{
    return Calc3DPosX(d);
}

CString CLayer::Make3DObjNameStencil(CCptDrawObject* /*pObject*/) const
{
    // The name is the same whatever object is passed, so it cannot tell two objects apart.
    return u"クリッピングマスク";
}
