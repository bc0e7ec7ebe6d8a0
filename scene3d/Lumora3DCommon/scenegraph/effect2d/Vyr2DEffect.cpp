/*
 * Draws a textured picture with up to two timed transitions and a light filter, and saves, loads
 * and times them. The settings live in two records, while playback works on m_active, a copy of
 * one of them that SelectActive chooses by take and progress. AdvanceEffect moves a position from
 * minus the delay towards 1920, and the end tests compare that position, the frame counter and the
 * picture source. Setters write the records and then make the first one active again, because a
 * change does not reach the copy by itself. GL objects are made in MakeMesh and released in
 * DestroyMesh, both of which need the context current. WriteOwnData and ReadOwnData must keep the
 * same field order.
 */
#include "scene3d/Lumora3DCommon/scenegraph/effect2d/Vyr2DEffect.h"

#include <GL/glext.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/Log.h"
#include "scene3d/Lumora3DCommon/MShare.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/TextureFit.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/DrawContext.h"

namespace {

// The position at which a transition is complete. At a speed of 64 per frame that takes 1920 / 64
// = 30 frames. For kind 256 every further 1920 stands for one more source frame.
constexpr float kWhole = 1920.0f;
constexpr const char16_t* kLineType = u"Object_Plain_Group_GColor_MLine";
// No transition of a file takes longer than this many frames to add up;
// a speed motion that never gets there ends the count.
constexpr int32_t kMaxCountedFrames = 1 << 20;

// Kinds with nothing to play: they count as done at once, hold no take back and add no delay to
// the length.
bool IsPlainKind(int nKind) { return nKind == 0 || nKind == 30; }

// Delays, takes, counters and positions come from files: their sums are
// taken in 64 bits and saturated, and float positions are converted only
// within the int range (NaN as 0).
int32_t Sat32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
int64_t FloatToInt64(float f)
{
    // NaN is the one value unequal to itself. It has to be caught first, since clamp would hand it
    // on and the cast would be undefined.
    if (!(f == f)) return 0;
    // The bounds lie just inside the 64-bit range of about 9.22e18, so infinities can be converted
    // as well.
    const double d = std::clamp<double>(f, -9.0e18, 9.0e18);
    return static_cast<int64_t>(d);
}
int32_t FloatToInt32(float f) { return Sat32(FloatToInt64(f)); }
// A position starts below zero and gains 1 per frame until it reaches 0. A delay of 10 starts at
// -10 and so waits ten frames, whatever the speed.
float NegDelay(int32_t nDelay) { return -static_cast<float>(nDelay); }
// Kinds that keep a take from being the last while their go take still lies ahead.
bool HoldsTake(int nKind) { return !IsPlainKind(nKind) && nKind != 256 && nKind != 512; }

// Where "sub" first occurs in the name of 128 units, or -1.
int FirstIndex(const char16_t* psz, std::u16string_view sub)
{
    // The length is found by running to the zero, so the name must be terminated. CopyName and
    // ReadOwnData both see to that.
    const std::u16string_view text(psz, std::char_traits<char16_t>::length(psz));
    const size_t n = text.find(sub);
    return n == std::u16string_view::npos ? -1 : static_cast<int>(n);
}

int NameLength(const char16_t* psz)
{
    int n = 0;
    while (n < Lm3d2DEffectRecord::kNameUnits && psz[n]) ++n;
    return n;
}

void CopyName(char16_t* pDest, const char16_t* pSource)
{
    // At most 127 units are copied and the rest is zeroed. The buffers are saved whole, so no
    // remains of an older, longer name may stay behind the text.
    int i = 0;
    for (; i < Lm3d2DEffectRecord::kNameUnits - 1 && pSource[i]; ++i) pDest[i] = pSource[i];
    for (; i < Lm3d2DEffectRecord::kNameUnits; ++i) pDest[i] = u'\0';
}

// Motion texts are ASCII with CR LF line ends, as the base writes them.
void PutText(CFile* pFile, const CString& strText)
{
    std::string bytes;
    for (int i = 0; i < strText.GetLength(); ++i) {
        // A unit outside ASCII becomes one question mark, so a character stored as a surrogate
        // pair gives two.
        const char16_t c = strText.GetString()[i];
        if (c == u'\n') bytes += "\r\n";
        else bytes += static_cast<char>(c < 0x80 ? c : u'?');
    }
    pFile->Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

// The first four "KeyFrameArray" children of a pack item into the four
// channels of a motion, each emptied first.
int LoadChannels(CMotion& motion, FilePackBase* pNode)
{
    int32_t nChannel = 0;
    for (int32_t k = 0; k < pNode->GetChildCount() && nChannel < 4; ++k) {
        auto* pKeys = dynamic_cast<_MotKeyFrameArray*>(pNode->GetItem(k));
        // A child of another type or name uses up no channel number. Channels for which the pack
        // holds no array keep the keys they had.
        if (!pKeys || pKeys->GetName() != u"KeyFrameArray") continue;
        CKeyFrameArray* pChannel = motion.GetChannel(nChannel++);
        while (pChannel->GetKeyCount() > 0)
            if (!pChannel->DeleteKey(0)) return 0;
        const std::vector<LM3D_KEY_RECORD> keys = pKeys->GetRecords();
        // An empty array is valid and leaves its channel without keys.
        if (!keys.empty() && !pChannel->AppendKeys(keys.data(), static_cast<int32_t>(keys.size()), 0)) return 0;
    }
    return 1;
}

void EmptyChannels(CMotion& motion)
{
    for (int i = 0; i < 4; ++i) {
        CKeyFrameArray* p = motion.GetChannel(i);
        // Key 0 is deleted until none is left. The break keeps a refused deletion from looping for
        // ever.
        while (p && p->GetKeyCount() > 0)
            if (!p->DeleteKey(0)) break;
    }
}

// Own-data writers and readers of one record's matrices and names.
void WriteMatrices(CChunkCtrl* pStream, const Lm3d2DEffectRecord& r)
{
    // The count written is 0 when no floats are held, whatever nDveCount says, so the reader is
    // not promised data that does not follow. Three matrices take 4 + 3 * 64 = 196 bytes.
    const int32_t nCount = r.dve.empty() ? 0 : r.nDveCount;
    pStream->Write(&nCount, 4);
    if (nCount > 0) pStream->Write(r.dve.data(), static_cast<UINT>(static_cast<size_t>(nCount) * 64));
}

// A count is taken only when its matrices are in the block; the bytes
// are counted before anything is allocated.
bool ReadMatrices(COwnDataBlock& block, Lm3d2DEffectRecord& r)
{
    // With no room for a count the record keeps its matrices and the read still succeeds.
    if (block.Left() < 4) return true;
    int32_t nCount = 0;
    if (!block.Read(nCount)) return false;
    r.dve.clear();
    r.nDveCount = 0;
    if (nCount == 0) return true;
    // The product is taken in 64 bits. A count of 67108864 needs 4294967296 bytes, which would
    // wrap to 0 in 32 bits and pass the test.
    if (nCount < 0 || static_cast<uint64_t>(nCount) * 64 > block.Left()) return false;
    try {
        r.dve.resize(static_cast<size_t>(nCount) * 16);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!block.Read(r.dve.data(), static_cast<uint32_t>(static_cast<uint64_t>(nCount) * 64))) {
        r.dve.clear();
        return false;
    }
    // The count is set last, so a failure on the way leaves count 0 with an empty vector and the
    // two still agree.
    r.nDveCount = nCount;
    return true;
}

// A field is read while its size is left; a field cut short fails.
template <class T> bool ReadField(COwnDataBlock& block, T& value, bool& bMore)
{
    if (!bMore) return true;
    if (block.Left() < sizeof(T)) {
        // Running out of bytes is not an error here. The flag is shared by a whole chain of reads,
        // so all later fields are skipped too and keep the values they had.
        bMore = false;
        return true;
    }
    return block.Read(value);
}

bool ReadBytes(COwnDataBlock& block, void* p, uint32_t n, bool& bMore)
{
    // The same rule for raw bytes, all or nothing: with 5 bytes left, a request for 8 reads none.
    if (!bMore) return true;
    if (block.Left() < n) {
        bMore = false;
        return true;
    }
    return block.Read(p, n);
}

} // namespace

// ---- burst masks ----

Lm3dBurstBitmap Lm3dLoadBurstBitmap(int nResource)
{
    Lm3dBurstBitmap bitmap;
    if (nResource != 2000 && nResource != 2001) return bitmap;
    bitmap.nWidth = bitmap.nHeight = 512;
    bitmap.nBits = nResource == 2000 ? 24 : 4;
    // Rows are padded to whole 4-byte units. At 512 pixels, 24 bits give 1536 bytes and 4 bits
    // give 256, both already multiples of 4.
    bitmap.nStride = (bitmap.nWidth * bitmap.nBits / 8 + 3) / 4 * 4;
    bitmap.bits.assign(static_cast<size_t>(bitmap.nStride) * bitmap.nHeight, 0);
    const double kPi = 3.14159265358979323846;
    for (int row = 0; row < bitmap.nHeight; ++row) {
        const double y = row + 0.5 - bitmap.nHeight / 2.0;  // rows are stored bottom first
        uint8_t* pRow = bitmap.bits.data() + static_cast<size_t>(row) * bitmap.nStride;
        for (int x = 0; x < bitmap.nWidth; ++x) {
            // Distances are taken to pixel centres: column 255 lies at -0.5 and column 256 at 0.5.
            // The pattern is thus symmetrical and no pixel sits exactly on the centre.
            const double dx = x + 0.5 - bitmap.nWidth / 2.0;
            if (nResource == 2000) {
                // 24 rays: bright over the first half of every 15 degrees.
                double a = std::atan2(y, dx) * 180.0 / kPi;
                // atan2 answers from -180 to 180. Negative angles are moved up because fmod keeps
                // the sign, and a negative remainder would count as bright throughout.
                if (a < 0) a += 360.0;
                // At 20 degrees the remainder is 5 and the pixel is bright; at 24 degrees it is 9
                // and the pixel is dark.
                const uint8_t v = std::fmod(a, 15.0) < 7.5 ? 255 : 0;
                pRow[x * 3] = pRow[x * 3 + 1] = pRow[x * 3 + 2] = v;
            } else {
                // Rings 32 pixels apart: bright over the inner 16 of each.
                const double r = std::sqrt(dx * dx + y * y);
                // A radius of 40 leaves 8 and is bright; a radius of 50 leaves 18 and is dark.
                const uint8_t v = std::fmod(r, 32.0) < 16.0 ? 15 : 0;
                uint8_t& b = pRow[x / 2];
                // Two pixels share a byte, the even column in the high half. The other half is
                // masked and kept, as it may already hold its neighbour.
                b = x % 2 == 0 ? static_cast<uint8_t>((b & 0x0F) | (v << 4)) : static_cast<uint8_t>((b & 0xF0) | v);
            }
        }
    }
    return bitmap;
}

std::vector<uint8_t> Lm3dBurstMaskPixels(const Lm3dBurstBitmap& bitmap)
{
    std::vector<uint8_t> pixels;
    if (bitmap.nWidth <= 0 || bitmap.nHeight <= 0) return pixels;
    // Colour is white everywhere; only the alpha byte carries the mask.
    pixels.assign(static_cast<size_t>(bitmap.nWidth) * bitmap.nHeight * 4, 255);
    for (int row = 0; row < bitmap.nHeight; ++row) {
        const uint8_t* pRow = bitmap.bits.data() + static_cast<size_t>(row) * bitmap.nStride;
        for (int x = 0; x < bitmap.nWidth; ++x) {
            // A 4-bit pixel is judged by the byte that holds it.
            const uint8_t v = bitmap.nBits == 4 ? pRow[x / 2] : pRow[x * bitmap.nBits / 8];
            // The left pixel of a 4-bit pair decides for both: 0xF0 is 240 and gives 255 twice,
            // 0x0F is 15 and gives 0 twice.
            pixels[(static_cast<size_t>(row) * bitmap.nWidth + x) * 4 + 3] = v > 128 ? 255 : 0;
        }
    }
    return pixels;
}

// Counts upward from number 0 and stops at the first gap or at 100. Files numbered 0, 1, 2 and 4
// give 3.
int Lm3dCountNumberedFiles(const char16_t* pszPattern)
{
    if (!pszPattern) return 0;
    int n = 0;
    for (; n < 100; ++n) {
        char16_t szName[CEditorObject::kFileUnits];
        if (!FormatNumberedName(pszPattern, n, szName)) break;
        // A path that cannot be examined counts as missing and ends the count; nothing is thrown.
        std::error_code ec;
        if (!std::filesystem::exists(kw::Utf16ToUtf8(szName), ec)) break;
    }
    return n;
}

// ---- construction ----

CVyr2DEffect::CVyr2DEffect(int32_t nID) : CVyr3DDrawObject(nID), m_texture(this)
{
    SetTypeName(u"Object_Plain_2DEffect");
    SetName(u"２Ｄエフェクトオブジェクト");
    m_first.nEffectType = 1;
    m_second.nGoTake = -1;
    m_effectMotion.SetName(u"エフェクトモーション");
    m_effectMotion.SetOwnerLink(this);
    // The effect motion is linked to the object itself, the colour motion to its motion
    // collection. Both are linked by address, and the destructor has to take each out of the same
    // list.
    AddNode(&m_effectMotion);
    m_colourMotion.SetName(u"カラー");
    m_colourMotion.SetOwnerLink(this);
    m_motionCollection.AddNode(&m_colourMotion);
    Lm3dDbgLog().Printf(u"CVyr2DEffect::CVyr2DEffect()");
}

CVyr2DEffect::~CVyr2DEffect()
{
    Lm3dDbgLog().Printf(u"CVyr2DEffect::~CVyr2DEffect()");
    m_motionCollection.RemoveNode(&m_colourMotion);
    if (!m_texIDs.empty() || !m_texture.m_textures.empty()) {
        Lm3dDbgLog().Printf(u"##ERROR##  CVyr2DEffect::~CVyr2DEffect() mTexIDs not null");
        for (size_t i = 0; i < m_texIDs.size(); ++i)
            Lm3dDbgLog().Printf(u"##ERROR##  CVyr2DEffect::~CVyr2DEffect() mTexIDs[%d]:%d", static_cast<int>(i),
                                static_cast<int>(m_texIDs[i].nTexture));
        for (size_t i = 0; i < m_texture.m_textures.size(); ++i)
            Lm3dDbgLog().Printf(u"##ERROR##  CVyr2DEffect::~CVyr2DEffect() mTexIDs[%d]:%d", static_cast<int>(i),
                                static_cast<int>(m_texture.m_textures[i]));
        // No GL context can be assumed here: the names are left alone.
        m_texIDs.clear();
        m_texture.m_textures.clear();
    }
    RemoveNode(&m_effectMotion);
}

// ---- records ----

Lm3d2DEffectRecord* CVyr2DEffect::Record(int nWhich)
{
    return nWhich == 0 ? &m_first : nWhich == 1 ? &m_second : nullptr;
}

// Record 0 or 1 is changed alone; any other number changes both, so SetSpeed(64, 2) sets the speed
// of both records. Getters have no such rule and answer a fixed default for other numbers.
template <class F> void CVyr2DEffect::ForRecords(int nWhich, F&& fn)
{
    if (Lm3d2DEffectRecord* p = Record(nWhich)) {
        fn(*p);
        return;
    }
    fn(m_first);
    fn(m_second);
}

void CVyr2DEffect::AfterRecordSet(int a, int b)
{
    // m_active is a copy, so an edited record takes effect only once it is selected again. Mode 0
    // selects the first record, whichever one was edited, and sets the frame counter to 0.
    SpreadEffectDelays(a, b);
    SelectActive(0);
}

int CVyr2DEffect::GetEffectNum() { return GetPluginEffectNum(); }
void CVyr2DEffect::GetEffectTitle(char16_t* p, int n, int e) { GetPluginEffectTitle(p, n, e); }
void CVyr2DEffect::GetEffectName(char16_t* p, int n, int e) { GetPluginEffectName(p, n, e); }
int CVyr2DEffect::GetEffectTypeNum(int e) { return GetPluginEffectTypeNum(e); }
void CVyr2DEffect::GetEffectTypeTitle(char16_t* p, int n, int e, int t) { GetPluginEffectTypeTitle(p, n, e, t); }
void CVyr2DEffect::GetEffectTypeName(char16_t* p, int n, int e, int t) { GetPluginEffectTypeName(p, n, e, t); }

void CVyr2DEffect::SetColourOwner(CExtendTimeInterface* pOwner) { m_colourMotion.SetOwnerLink(pOwner); }

void CVyr2DEffect::SelectEffect(int nWhich, int bNotifyLine)
{
    // Any other number keeps the active copy, but the take is still set from it below.
    if (nWhich == 0) m_active = m_first;
    else if (nWhich == 1) m_active = m_second;
    // Moves the object to the take on which the chosen effect starts.
    m_nCurrentTake = m_active.nGoTake;
    if (!bNotifyLine) return;
    if (auto* pLine = dynamic_cast<ILm3dEffectLine*>(FindAncestorByType(kLineType, 0))) pLine->SelectLineEffect(nWhich);
}

void CVyr2DEffect::SetSpeed(float fSpeed, int nWhich)
{
    ForRecords(nWhich, [&](Lm3d2DEffectRecord& r) { r.fSpeed = fSpeed; });
    AfterRecordSet(static_cast<int>(fSpeed), nWhich);
}

float CVyr2DEffect::GetSpeed(int nWhich)
{
    const Lm3d2DEffectRecord* p = Record(nWhich);
    return p ? p->fSpeed : 0.0f;
}

void CVyr2DEffect::SetFirstDelay(int32_t nDelay, int nWhich)
{
    ForRecords(nWhich, [&](Lm3d2DEffectRecord& r) { r.nFirstDelay = nDelay; });
    AfterRecordSet(nDelay, nWhich);
}

int32_t CVyr2DEffect::GetFirstDelay(int nWhich)
{
    const Lm3d2DEffectRecord* p = Record(nWhich);
    // The answer for a missing record is -1, which a stored delay could also be.
    return p ? p->nFirstDelay : -1;
}

void CVyr2DEffect::SetContinuityMode(int32_t nMode) { m_nContinuity = nMode; }
int32_t CVyr2DEffect::GetContinuityMode() { return m_nContinuity; }

void CVyr2DEffect::SetGoTakeNo(int32_t nTake, int nWhich)
{
    ForRecords(nWhich, [&](Lm3d2DEffectRecord& r) { r.nGoTake = nTake; });
    AfterRecordSet(nTake, nWhich);
}

int32_t CVyr2DEffect::GetGoTakeNo(int nWhich)
{
    const Lm3d2DEffectRecord* p = Record(nWhich);
    return p ? p->nGoTake : -1;
}

void CVyr2DEffect::SetEffectType(int32_t nKind, int nWhich)
{
    ForRecords(nWhich, [&](Lm3d2DEffectRecord& r) { r.nEffectType = nKind; });
    AfterRecordSet(nKind, nWhich);
}

int32_t CVyr2DEffect::GetEffectType(int nWhich)
{
    const Lm3d2DEffectRecord* p = Record(nWhich);
    return p ? p->nEffectType : 0;
}

void CVyr2DEffect::SetDirection(int32_t nDirection, int nWhich)
{
    ForRecords(nWhich, [&](Lm3d2DEffectRecord& r) { r.nDirection = nDirection; });
    AfterRecordSet(nDirection, nWhich);
}

int32_t CVyr2DEffect::GetDirection(int nWhich)
{
    const Lm3d2DEffectRecord* p = Record(nWhich);
    return p ? p->nDirection : 0;
}

void CVyr2DEffect::SetBoundingBox(float x1, float y1, float x2, float y2)
{
    m_box[0] = x1;
    m_box[1] = y1;
    m_box[2] = x2;
    m_box[3] = y2;
}

void CVyr2DEffect::SetTexCoord(const float* p8)
{
    // Eight floats are copied; null keeps the present coordinates.
    if (p8) std::memcpy(m_texCoord, p8, sizeof m_texCoord);
}

int CVyr2DEffect::SetDveMatrices(const float* pMatrices, int32_t nCount, int nWhich)
{
    if (nCount <= 0 || !pMatrices) {
        ForRecords(nWhich, [](Lm3d2DEffectRecord& r) {
            // Swapping with an empty vector frees the memory, which clear() would keep reserved.
            std::vector<float>().swap(r.dve);
            r.nDveCount = 0;
        });
        return 1;
    }
    // The input is copied before a record is touched. Running out of memory here changes nothing,
    // and pMatrices may even point into a record's own storage.
    std::vector<float> copy;
    try {
        copy.assign(pMatrices, pMatrices + static_cast<size_t>(nCount) * 16);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    try {
        ForRecords(nWhich, [&](Lm3d2DEffectRecord& r) {
            r.dve = copy;
            r.nDveCount = nCount;
        });
    } catch (const std::bad_alloc&) {
        return 0;
    }
    AfterRecordSet(nCount, nWhich);
    return 1;
}

int32_t CVyr2DEffect::GetDveMatrixCount(int nWhich)
{
    const Lm3d2DEffectRecord* p = Record(nWhich);
    return p ? p->nDveCount : 0;
}

int CVyr2DEffect::GetDveMatrices(float* pOut, int nWhich)
{
    const Lm3d2DEffectRecord* p = Record(nWhich);
    if (!p) return 0;
    // The buffer must hold 16 floats per matrix, so 3 matrices need 48 floats or 192 bytes; ask
    // GetDveMatrixCount first. A null buffer only tells whether the record exists.
    if (pOut && !p->dve.empty()) std::memcpy(pOut, p->dve.data(), p->dve.size() * sizeof(float));
    return 1;
}

void CVyr2DEffect::SetSoftWipeWidth(float fWidth, int nWhich)
{
    ForRecords(nWhich, [&](Lm3d2DEffectRecord& r) { r.fSoftWipeWidth = fWidth; });
    AfterRecordSet(static_cast<int>(fWidth), nWhich);
}

float CVyr2DEffect::GetSoftWipeWidth(int nWhich)
{
    const Lm3d2DEffectRecord* p = Record(nWhich);
    return p ? p->fSoftWipeWidth : 0.0f;
}

int CVyr2DEffect::SetPlugin(const char16_t* pszEffect, const char16_t* pszType, int nWhich)
{
    // Only record 0 or 1 is accepted here; there is no setting of both. A null name keeps the one
    // already stored.
    Lm3d2DEffectRecord* p = Record(nWhich);
    if (!p) return 0;
    if (pszEffect) CopyName(p->szPlugin, pszEffect);
    if (pszType) CopyName(p->szPluginType, pszType);
    AfterRecordSet(0, nWhich);
    // The answer reads m_plugin as the reselection left it, and that selection made the first
    // record active.
    return m_plugin.nPlugin >= 0 ? 1 : 0;
}

int CVyr2DEffect::GetPlugin(char16_t* pszEffect, char16_t* pszType, int nWhich)
{
    const Lm3d2DEffectRecord* p = Record(nWhich);
    if (!p) return 0;
    // The whole 256 bytes are copied however short the name is, so each buffer needs 128 units.
    if (pszEffect) std::memcpy(pszEffect, p->szPlugin, sizeof p->szPlugin);
    if (pszType) std::memcpy(pszType, p->szPluginType, sizeof p->szPluginType);
    return 1;
}

int CVyr2DEffect::IsOutRecord(const Lm3d2DEffectRecord& r, const PluginEffectRef& ref)
{
    // For built-in kinds the number alone tells the way out; a plug-in kind is judged by its
    // variant name.
    switch (r.nEffectType) {
    case 2: case 4: case 6: case 8: case 10: case 13: case 15: case 17: case 19: case 21: case 23: case 25:
    case 27: case 29: case 32:
        return 1;
    case 11: {
        if (ref.nEffect < 0) return 0;
        const int n = FirstIndex(r.szPluginType, u"OUT");
        // The first "OUT" must also be the end of the name. In "FadeOUT" it is found at 4 and the
        // length is 7, so 7 - 3 = 4 matches; in "OUTER" it is found at 0 while 5 - 3 = 2, so it
        // does not.
        return n >= 0 && n == NameLength(r.szPluginType) - 3 ? 1 : 0;
    }
    default:
        return 0;
    }
}

int CVyr2DEffect::IsOut(int nWhich) { return IsOutRecord(nWhich == 0 ? m_first : m_second, m_plugin); }

void CVyr2DEffect::SetInOut(int bOut, int nWhich)
{
    ForRecords(nWhich, [&](Lm3d2DEffectRecord& r) {
        // A plug-in kind has its way in its variant name, so changing the number would turn it
        // into a different effect.
        if (r.nEffectType == 11) return;
        const int bIsOut = IsOutRecord(r, m_plugin);
        if (bIsOut == (bOut ? 1 : 0)) return;
        // The two ways of one effect are neighbours, in first and then out: turning 7 to out gives
        // 8, turning 8 back gives 7.
        r.nEffectType = Sat32(static_cast<int64_t>(r.nEffectType) + (bIsOut ? -1 : 1));
    });
    AfterRecordSet(bOut, nWhich);
}

// Exchanges the active copy only. Take, positions, frame counter and resolved plug-in stay, unlike
// with SelectActive.
void CVyr2DEffect::ActivateEffect(int nWhich) { m_active = nWhich == 0 ? m_first : m_second; }

int CVyr2DEffect::IsIn(int nWhich)
{
    // Any number other than 0 or 1 asks about the active copy, as GetLastKeyTime does with 2.
    const Lm3d2DEffectRecord& r = nWhich == 0 ? m_first : nWhich == 1 ? m_second : m_active;
    const int k = r.nEffectType;
    if (k == 11) {
        const int n = FirstIndex(r.szPluginType, u"IN");
        return n >= 0 && n == NameLength(r.szPluginType) - 2 ? 1 : 0;
    }
    if (k == 31) return 1;
    if (k == 32) return 0;
    // Kind 11 shifts the pairing by one: below it the odd kinds lead in (7 in, 8 out), above it
    // the even ones do (12 in, 13 out). Kinds 31 and 32 break the rule and are dealt with first.
    if (k < 11) return k % 2 == 1 ? 1 : 0;
    return k % 2 == 0 ? 1 : 0;
}

void CVyr2DEffect::SetFilterType(int32_t nType, int32_t nDirection)
{
    m_filter.nFilterType = nType;
    m_filter.nDirection = nDirection;
    // Filter changes are spread but nothing is reselected, so the running transition keeps its
    // position. The other filter setters do the same.
    SpreadEffectDelays(nType, nDirection);
}

void CVyr2DEffect::GetFilterType(int32_t* pType, int32_t* pDirection)
{
    if (pType) *pType = m_filter.nFilterType;
    if (pDirection) *pDirection = m_filter.nDirection;
}

void CVyr2DEffect::SetFilterParameter(int32_t nLength, int32_t nStart, int32_t nInterval, int32_t nRepeat)
{
    m_filter.nLength = nLength;
    m_filter.nStart = nStart;
    m_filter.nInterval = nInterval;
    m_filter.nRepeat = nRepeat;
    SpreadEffectDelays(nLength, nStart);
}

void CVyr2DEffect::GetFilterParameter(int32_t* pLength, int32_t* pStart, int32_t* pInterval, int32_t* pRepeat)
{
    if (pLength) *pLength = m_filter.nLength;
    if (pStart) *pStart = m_filter.nStart;
    if (pInterval) *pInterval = m_filter.nInterval;
    if (pRepeat) *pRepeat = m_filter.nRepeat;
}

void CVyr2DEffect::SetFilterLighting(float fCentre, float fRim, const float* pColour4, float fTilt,
                                     float fHeightStart, float fHeightEnd)
{
    m_filter.fCentreSize = fCentre;
    m_filter.fRimSize = fRim;
    // Null keeps the present colour.
    if (pColour4) std::memcpy(m_filter.afColour, pColour4, sizeof m_filter.afColour);
    m_filter.fTilt = fTilt;
    m_filter.fHeightStart = fHeightStart;
    m_filter.fHeightEnd = fHeightEnd;
    SpreadEffectDelays(static_cast<int>(fCentre), static_cast<int>(fRim));
}

void CVyr2DEffect::GetFilterLighting(float* pCentre, float* pRim, float* pColour4, float* pTilt,
                                     float* pHeightStart, float* pHeightEnd)
{
    if (pCentre) *pCentre = m_filter.fCentreSize;
    if (pRim) *pRim = m_filter.fRimSize;
    if (pColour4) std::memcpy(pColour4, m_filter.afColour, sizeof m_filter.afColour);
    if (pTilt) *pTilt = m_filter.fTilt;
    if (pHeightStart) *pHeightStart = m_filter.fHeightStart;
    if (pHeightEnd) *pHeightEnd = m_filter.fHeightEnd;
}

// Both positions are set, since either may be the one in use; see PositionRef.
void CVyr2DEffect::ResetPosition() { m_fPosition = m_fAltPosition = NegDelay(m_active.nFirstDelay); }

int32_t CVyr2DEffect::GetTextureWidth() { return m_texture.m_info.nWidth; }
int32_t CVyr2DEffect::GetTextureHeight() { return m_texture.m_info.nHeight; }

void CVyr2DEffect::CopyEffectsFrom(CVyr2DEffect* pOther, int32_t nTakeOffset)
{
    if (pOther) {
        m_nContinuity = pOther->m_nContinuity;
        m_first = pOther->m_first;
        m_second = pOther->m_second;
        // Assigning a vector may keep the old storage, so a record without matrices gives it back
        // here.
        for (Lm3d2DEffectRecord* p : {&m_first, &m_second})
            if (p->nDveCount == 0) std::vector<float>().swap(p->dve);
        m_plugin = pOther->m_plugin;
        m_filter = pOther->m_filter;
    }
    Lm3d2DEffectRecord* apRecords[2] = {&m_first, &m_second};
    for (int i = 0; i < 2; ++i) {
        // A plain kind has no start to move, so the offset goes to the filter as extra delay for
        // that record. Another kind starts later instead: go take 1 with offset 2 becomes 3. This
        // has to follow the copy of m_filter, which would overwrite the delay.
        if (IsPlainKind(apRecords[i]->nEffectType)) m_filter.anExtraDelay[i] = nTakeOffset;
        else apRecords[i]->nGoTake = Sat32(static_cast<int64_t>(apRecords[i]->nGoTake) + nTakeOffset);
    }
    // Replays from frame 0 to the current time, so active record and position fit the new takes.
    AdvanceEffect(0, m_fCurrentTime, 1.0f);
}

// ---- timing ----

float& CVyr2DEffect::PositionRef()
{
    // Under an absolute scene clock the alternate position is used. A reference is returned so
    // that the same code can read and write whichever applies.
    return GetSceneClock(this).bAbsolute ? m_fAltPosition : m_fPosition;
}

float CVyr2DEffect::StepAt(float t)
{
    // The position of kinds 9 and 10 counts matrices, one per frame, so speed does not apply.
    if (m_active.nEffectType == 9 || m_active.nEffectType == 10) return 1.0f;
    // The speed motion's first channel rules, with the record's speed as the fallback value.
    return m_effectMotion.GetChannelValueOr(t, 0, m_active.fSpeed, 0);
}

void CVyr2DEffect::MakeFirstActive()
{
    m_active = m_first;
    // The chain offset goes into the copy only. Adding it to the record would make the delay grow
    // with every selection.
    m_active.nFirstDelay = Sat32(int64_t {GetChainOffset()} + m_first.nFirstDelay);
    m_nFrameCounter = 0;
    m_nSelector = 0;
    AfterActivated();
}

void CVyr2DEffect::MakeSecondActive()
{
    // Kind 0 in the second record means there is no second effect.
    if (m_second.nEffectType == 0) return;
    m_active = m_second;
    // The frame counter is not reset, so the picture runs on from the first effect into the
    // second.
    m_nSelector = 1;
    AfterActivated();
}

void CVyr2DEffect::AfterActivated()
{
    // An effect that belongs to another take is copied but not started: position and plug-in stay
    // as they are.
    if (m_active.nGoTake != m_nCurrentTake) return;
    m_fPosition = m_fAltPosition = NegDelay(m_active.nFirstDelay);
    // Cleared first, so that a record without names does not go on using the previous effect's
    // plug-in.
    m_plugin = PluginEffectRef {};
    if (m_active.szPlugin[0] && m_active.szPluginType[0])
        m_plugin = ResolvePluginEffect(m_active.szPlugin, m_active.szPluginType);
}

void CVyr2DEffect::SelectActive(int nMode)
{
    switch (nMode) {
    case 0:
        MakeFirstActive();
        break;
    case 2:
        if (m_first.nGoTake == m_nCurrentTake) MakeFirstActive();
        else if (m_nCurrentTake == m_second.nGoTake && m_first.nGoTake < m_second.nGoTake) MakeSecondActive();
        break;
    case 3:
        // For two effects on the same take, the second follows as soon as the first is done. The
        // selector test keeps it from being started again on every frame.
        if (m_first.nGoTake == m_nCurrentTake && m_second.nGoTake == m_nCurrentTake && m_nSelector != 1 &&
            IsEffectDone(0))
            MakeSecondActive();
        break;
    case 4:
        if (m_first.nGoTake == m_nCurrentTake) MakeFirstActive();
        else if (m_nCurrentTake == m_second.nGoTake) MakeSecondActive();
        break;
    default:
        break;
    }
}

void CVyr2DEffect::AdvanceEffect(int bStep, float t, float fFactor)
{
    const Lumora3DSceneClock clock = GetSceneClock(this);
    const int nKind = m_active.nEffectType;
    const TextureSourceInfo& info = m_texture.m_info;
    // The alternate counter serves an absolute clock and an object that stands outside any scene.
    const bool bAlternate = clock.bAbsolute || !FindAncestorByType(u"Object_Plain_Scene", 0);
    int32_t n = bAlternate ? m_nAltFrameCounter : m_nFrameCounter;
    // Kinds without the 0x100 bit start their picture after the delay: with a delay of 10, counter
    // 12 shows frame 2 and counter 4 still shows frame 0.
    if (!(info.nDataKind & 0x100)) n = std::max(0, Sat32(int64_t {n} - m_active.nFirstDelay));
    float& fPosition = PositionRef();
    if (bStep) {
        // The frame is chosen before the counter moves on, so a step shows the picture of the
        // state it starts from.
        CStreamingTextureBuffer::ShowFrame(
            &m_texture.m_stream, info.SelectFrame(n, m_nLoopInUse, clock.nOffset, clock.fScale, clock.bAbsolute));
        if (m_nCurrentTake < m_active.nGoTake) {
            // Before its go take the effect is held at its start, so the delay begins to run only
            // on that take.
            fPosition = NegDelay(m_active.nFirstDelay);
        } else if (fPosition < 0.0f) {
            fPosition += 1.0f;
        } else {
            const float fStep = StepAt(m_fCurrentTime);
            // Remembered while paused too, because FilterFrame turns positions back into frames
            // with it.
            m_fLastStep = fStep;
            // The chain scale stretches the effect: a step of 64 at scale 2 moves 32. The caller's
            // factor counts for kind 256 only.
            if (m_nPlayState == 1) fPosition += fStep / GetChainScale() * (nKind == 256 ? fFactor : 1.0f);
        }
        SelectActive(3);
    } else {
        SelectActive(4);
        float& fPos = PositionRef();
        fPos = NegDelay(m_active.nFirstDelay);
        // The position is added up frame by frame because the speed may vary and the second effect
        // may start on the way. With delay 10, speed 64 and time 40, ten passes wait and thirty
        // add 64, which ends at 1920.
        for (int32_t i = 0; static_cast<float>(i) < m_fCurrentTime && i < kMaxCountedFrames; ++i) {
            if (fPos < 0.0f) fPos += 1.0f;
            else fPos += StepAt(static_cast<float>(i));
            // Has to run inside the loop: once the second effect takes over, the remaining frames
            // must count for it.
            SelectActive(3);
        }
    }
    const int32_t nTime = FloatToInt32(t);
    // Read again, since the selection above may have changed the active record.
    const int nNowKind = m_active.nEffectType;
    if (nNowKind == 256) {
        // Whole multiples of 1920 are the source frame: position 4800 is 2.5 and gives frame 2.
        m_nFrameCounter = FloatToInt32(std::max(0.0f, PositionRef() / kWhole));
        return;
    }
    const bool bDve = nNowKind == 9 || nNowKind == 10;
    // With a continuity mode set, the picture is not tied to the effect's time here, except for
    // kind 512. A frozen source keeps its frame in any case.
    if (!bDve && ((m_nContinuity != 0 && nNowKind != 512) || info.Frozen())) return;
    if (bDve && info.Frozen()) return;
    // A negative time means that none was given, and a step then counts one frame once the first
    // go take is reached. A real time sets the counter directly; kinds 9 and 10 count from the end
    // of the delay, so time 25 with delay 10 gives 15.
    if (bStep && t < 0.0f && m_nCurrentTake >= m_first.nGoTake) m_nFrameCounter = Sat32(int64_t {m_nFrameCounter} + 1);
    else if (t >= 0.0f) m_nFrameCounter = bDve ? Sat32(int64_t {nTime} - m_active.nFirstDelay) : nTime;
    if (info.nDataKind == kTexKindFile && GetFrameMode() == 0 && clock.fScale == 1.0f)
        m_nFrameCounter = m_nFrameCounter / 2 * 2;
}

void CVyr2DEffect::AdvanceEffectAlternate(float t)
{
    // Only the alternate position and counter are rebuilt. m_fPosition, m_nFrameCounter and the
    // active record are left as they are.
    m_fAltPosition = 0.0f;
    for (int32_t i = 0; static_cast<float>(i) < t && i < kMaxCountedFrames; ++i) {
        if (m_fAltPosition < 0.0f) m_fAltPosition += 1.0f;
        else m_fAltPosition += StepAt(static_cast<float>(i));
    }
    const int nKind = m_active.nEffectType;
    const TextureSourceInfo& info = m_texture.m_info;
    if (nKind == 256) {
        m_nAltFrameCounter = FloatToInt32(std::max(0.0f, PositionRef() / kWhole));
        return;
    }
    const bool bExcepted = nKind == 9 || nKind == 10 || nKind == 512;
    if ((m_nContinuity != 0 && !bExcepted) || info.Frozen()) return;
    if (t >= 0.0f) {
        int32_t n = FloatToInt32(t);
        // For a file the counter is rounded down to even frames, so 7 becomes 6.
        if (info.nDataKind == kTexKindFile && GetFrameMode() == 0) n = n / 2 * 2;
        m_nAltFrameCounter = n;
    }
}

// The part of the picture that is shown along the wipe's direction: 540 visible lines of 1080 give
// 0.5. A value of 1 also serves other directions and sizes that are not known.
float CVyr2DEffect::WipeBorderFraction()
{
    const TextureSourceInfo& info = m_texture.m_info;
    const int d = m_active.nDirection;
    int32_t nShown = 0, nWhole = 0;
    if (d == 3 || d == 4) {
        nShown = GetTexShowWidth(info);
        nWhole = info.nWidth;
    } else if (d == 1 || d == 2) {
        nShown = GetTexShowHeight(info);
        nWhole = info.nHeight;
    } else {
        return 1.0f;
    }
    if (nShown < 1 || nWhole <= 0) return 1.0f;
    return static_cast<float>(nShown) / static_cast<float>(nWhole);
}

int CVyr2DEffect::SourceFinished(int32_t nFrame, int bSceneClock)
{
    // Without the scene clock a default clock is used, so the scene's offset and scale play no
    // part in the answer.
    const Lumora3DSceneClock clock = bSceneClock ? GetSceneClock(this) : Lumora3DSceneClock {};
    return m_texture.m_info.IsFinished(nFrame, m_nLoopInUse, clock.nOffset, clock.fScale, clock.bAbsolute);
}

int32_t CVyr2DEffect::FilterFrame()
{
    const int nKind = m_active.nEffectType;
    // For most kinds the filter starts counting only when the transition is complete, hence the
    // 1920 taken off. Kinds 0, 1 and 30 have no transition to wait for.
    const float s = (nKind == 0 || nKind == 1 || nKind == 30) ? 0.0f : kWhole;
    const float e = std::max(0.0f, PositionRef() - s);
    // Position units per frame, at least 1, so a stopped effect does not divide by zero.
    const float fPerFrame = std::max(1.0f, m_fLastStep / GetChainScale());
    const int nSel = m_nSelector == 1 ? 1 : 0;
    const int64_t h = std::min<int64_t>(FloatToInt64(e / fPerFrame), INT32_MAX) - m_filter.anExtraDelay[nSel] -
                      m_filter.nStart;
    // Before its start the filter stays at frame 0. Position 3200 with a step of 64 gives (3200 -
    // 1920) / 64 = 20; a start of 5 and no extra delay leave 15.
    return static_cast<int32_t>(std::clamp<int64_t>(h, 0, INT32_MAX));
}

int CVyr2DEffect::IsEffectDone(int bStrict)
{
    // An effect whose go take is still ahead holds nothing up on this take.
    if (m_nCurrentTake < m_active.nGoTake) return 1;
    const float fPos = PositionRef();
    int bDone = 0;
    switch (m_active.nEffectType) {
    case 1: case 2: bDone = fPos > 0.0f; break;
    // The position counts matrices here, so the end is the matrix count and not 1920.
    case 9: case 10: bDone = FloatToInt64(fPos) >= m_active.nDveCount; break;
    case 0: case 30: bDone = 1; break;
    case 512:
        // Only the strict question waits for the source to play out. The frame asked about is at
        // least 1, also during the delay: counter 12 with delay 10 asks about frame 3.
        bDone = bStrict ? SourceFinished(std::max(1, Sat32(int64_t {m_nFrameCounter} - m_active.nFirstDelay + 1)), 1) : 1;
        break;
    case 256: {
        const float p = fPos / kWhole;
        // This question also updates the frame counter for kind 256, so calling it is not free of
        // effects.
        m_nFrameCounter = FloatToInt32(std::max(0.0f, p));
        // Done when the next source frame is past the end, or when the one after it is and the
        // present frame has moved on by the visible part.
        bDone = SourceFinished(Sat32(int64_t {m_nFrameCounter} + 1), 1) ||
                (SourceFinished(Sat32(int64_t {m_nFrameCounter} + 2), 1) && p - std::floor(p) >= WipeBorderFraction());
        break;
    }
    default: bDone = fPos / kWhole >= 1.0f; break;
    }
    // An effect on its way out ignores the filter. In the other cases the filter alone decides
    // below, and bDone is no longer looked at.
    if (IsOutRecord(m_active, m_plugin) || m_filter.nFilterType == 0) return bDone;
    // A repeat count of 0 runs without end, so the strict question is never answered with yes.
    if (bStrict && m_filter.nRepeat == 0) return 0;
    const int32_t h = FilterFrame();
    // At least 1, as it is a divisor. Length 20 and interval 10 give a period of 30: at filter
    // frame 65 two periods are over, enough for a strict repeat of 2, while the loose question is
    // content from frame 30 on.
    const int32_t nPeriod = std::max(1, Sat32(int64_t {m_filter.nLength} + m_filter.nInterval));
    return bStrict ? (h / nPeriod >= m_filter.nRepeat) : (h / nPeriod != 0);
}

int CVyr2DEffect::CheckEnd(int bRecurse)
{
    // An effect waiting for a later take keeps the object from ending, whichever record is active.
    for (const Lm3d2DEffectRecord* p : {&m_first, &m_second})
        if (HoldsTake(p->nEffectType) && m_nCurrentTake < p->nGoTake) return 0;
    const int nKind = m_active.nEffectType;
    int bBase = CVyr3DDrawObject::CheckEnd(bRecurse);
    // Without takes, kind 256 is judged by its own progress alone.
    if (nKind == 256 && m_takeList.GetTakeCount() == 0) bBase = 1;
    const float fPos = PositionRef();
    int bOwn = 0;
    switch (nKind) {
    case 1: case 2: bOwn = fPos / kWhole > 0.0f; break;
    case 9: case 10: bOwn = FloatToInt64(fPos) >= m_active.nDveCount; break;
    case 256: {
        const float p = fPos / kWhole;
        // The same test as in IsEffectDone, but with the frame in a local, so asking for the end
        // does not move the counter.
        const int64_t nFrame = FloatToInt32(std::max(0.0f, p));
        bOwn = SourceFinished(Sat32(nFrame + 1), 1) ||
               (SourceFinished(Sat32(nFrame + 2), 1) && p - std::floor(p) >= WipeBorderFraction());
        break;
    }
    case 0: case 30: case 512: bOwn = 1; break;
    default: bOwn = fPos / kWhole >= 1.0f; break;
    }
    int bEnd = bBase && bOwn;
    // In this mode the effect repeats over the source's frames, so the source has to be finished
    // too. An effect on its way out looks one frame further ahead.
    if (bEnd && m_nContinuity == 1 && nKind != 256 && nKind != 512) {
        const int32_t n = std::max(0, Sat32(int64_t {m_nFrameCounter} - m_active.nFirstDelay));
        bEnd = SourceFinished(Sat32(int64_t {n} + (IsOutRecord(m_active, m_plugin) ? 2 : 1)), 1);
    }
    // While the first effect is selected and the second has the same go take, the second is still
    // due and the end is withheld.
    if (bEnd && m_nSelector == 0) bEnd = m_first.nGoTake != m_second.nGoTake;
    return bEnd;
}

int CVyr2DEffect::CheckTakeEnd(int bRecurse, int bWaitMode)
{
    int bBase = CVyr3DDrawObject::CheckTakeEnd(bRecurse, bWaitMode);
    if (m_active.nEffectType == 256 && m_takeList.GetTakeCount() == 0) bBase = 1;
    return bBase && IsEffectDone(bWaitMode);
}

int CVyr2DEffect::IsMediaFinished(int bRecurse)
{
    int32_t n = Sat32(int64_t {m_nFrameCounter} - m_active.nFirstDelay);
    if (n < 0) n = 1;
    return SourceFinished(Sat32(int64_t {n} + 1), 1) && CVyr3DDrawObject::IsMediaFinished(bRecurse);
}

int CVyr2DEffect::IsLastTake(int bRecurse)
{
    int b = CVyr3DDrawObject::IsLastTake(bRecurse);
    // A pending go take means at least one more take, even if the base sees none.
    for (const Lm3d2DEffectRecord* p : {&m_first, &m_second})
        if (HoldsTake(p->nEffectType) && m_nCurrentTake < p->nGoTake) b = 0;
    return b;
}

int CVyr2DEffect::IsLooping(int bRecurse)
{
    // Several frames and a loop count of 0 or less play without end; a single still picture is not
    // a loop.
    if (m_texture.m_info.nCount >= 2 && m_nLoopInUse <= 0) return 1;
    return CVyr3DDrawObject::IsLooping(bRecurse);
}

void CVyr2DEffect::NextTake(int bRecurse)
{
    CVyr3DDrawObject::NextTake(bRecurse);
    // Follows the base call because the selection compares go takes with the current take.
    SelectActive(2);
    if (m_nContinuity != 1) return;
    const int32_t n = Sat32(int64_t {std::max(0, Sat32(int64_t {m_nFrameCounter} - m_active.nFirstDelay))} +
                            (IsOutRecord(m_active, m_plugin) ? 2 : 1));
    // When the source has no frame left, the effect stays where it ended.
    if (SourceFinished(n, 0)) return;
    // An effect that began on an earlier take goes on to the next source frame. The positions then
    // return to the start, so the transition runs again over it.
    if (m_active.nGoTake < m_nCurrentTake) m_nFrameCounter = Sat32(int64_t {m_nFrameCounter} + 1);
    m_fPosition = m_fAltPosition = NegDelay(m_active.nFirstDelay);
}

void CVyr2DEffect::SelectTake(int32_t nTake, int bRecurse)
{
    CVyr3DDrawObject::SelectTake(nTake, bRecurse);
    SelectActive(2);
    if (m_nContinuity != 1) return;
    const int32_t n = Sat32(int64_t {std::max(0, Sat32(int64_t {m_nFrameCounter} - m_active.nFirstDelay))} +
                            (IsOutRecord(m_active, m_plugin) ? 2 : 1));
    // The same steps as in NextTake, except that the source is asked with the scene's clock.
    if (SourceFinished(n, 1)) return;
    if (m_active.nGoTake < m_nCurrentTake) m_nFrameCounter = Sat32(int64_t {m_nFrameCounter} + 1);
    m_fPosition = m_fAltPosition = NegDelay(m_active.nFirstDelay);
}

void CVyr2DEffect::ResetTake(int bRecurse)
{
    CVyr3DDrawObject::ResetTake(bRecurse);
    SelectActive(0);
}

void CVyr2DEffect::AdvanceFrames(int bRecurse, int32_t nCount, int bClamp, int nParameter)
{
    if (m_nPlayState == 1)
        for (int32_t i = 0; i < nCount; ++i) AdvanceEffect(1, -1.0f, static_cast<float>(nParameter > 0 ? nParameter : 1));
    CVyr3DDrawObject::AdvanceFrames(bRecurse, nCount, bClamp, nParameter);
}

void CVyr2DEffect::SetTime(float t, int bRecurse)
{
    CVyr3DDrawObject::SetTime(t, bRecurse);
    // The replay runs up to m_fCurrentTime and not up to t, so the base call must come first.
    AdvanceEffect(0, t, 1.0f);
}

void CVyr2DEffect::SetTimeNoStore(float t, int bRecurse)
{
    CVyr3DDrawObject::SetTimeNoStore(t, bRecurse);
    // This replay runs up to the t passed in, so it does not depend on the stored time.
    AdvanceEffectAlternate(t);
}

int32_t CVyr2DEffect::FramesToReach(float fTarget, float fDefault)
{
    if (fTarget <= 0.0f) return 0;
    float fSum = 0.0f;
    for (int32_t i = 0; i < kMaxCountedFrames; ++i) {
        const float fStep = m_effectMotion.GetChannelValueOr(static_cast<float>(i), 0, fDefault, 0);
        // Without keys the step is the same on every frame, so one that is not positive will never
        // arrive. With keys a pause may be followed by movement, and the count goes on.
        if (fStep <= 0.0f && m_effectMotion.GetChannel(0)->GetKeyCount() == 0) return 0;
        fSum += fStep;
        // Returns a number of frames, not an index: 1920 at 64 gives 30. At 100 the sum is 1900
        // after 19 frames and 2000 after 20, so 20 is returned.
        if (fSum >= fTarget) return i + 1;
    }
    return 0;
}

int32_t CVyr2DEffect::GetLastKeyTime(int bRecurse, int nIgnored, int bToGlobal)
{
    const int32_t nBase = CVyr3DDrawObject::GetLastKeyTime(bRecurse, nIgnored, bToGlobal);
    const int32_t nColour = m_colourMotion.GetLastKeyTime(bToGlobal);
    // In global time only the keys count; the effect's own length is left out.
    if (bToGlobal) return std::max(nBase, nColour);
    // The second effect sets the length if it does not start before the first and has something to
    // play.
    const bool bSecond = m_second.nGoTake >= m_first.nGoTake && !IsPlainKind(m_second.nEffectType);
    const Lm3d2DEffectRecord& r = bSecond ? m_second : m_first;
    const Lumora3DSceneClock clock = GetSceneClock(this);
    const TextureSourceInfo& info = m_texture.m_info;
    const int nKind = r.nEffectType;
    int64_t nLength = 0;
    if (nKind == 512) {
        const int nPlay = TextureSourceInfo::GetPlayLength(&info, m_nLoopInUse, clock.nOffset, clock.fScale,
                                                           clock.bAbsolute);
        // The last frame of a source with n frames has the index n - 1.
        nLength = nPlay < 1 ? 0 : nPlay - 1;
    } else if (nKind == 256) {
        // Here s is the number of frames that one source frame stays on the way. With s = 30, a
        // play length of 5 and half the picture visible, the length is (3 + 0.5) * 30 = 105.
        const int32_t s = r.fSpeed > 0.0f || m_effectMotion.GetChannel(0)->GetKeyCount() ? FramesToReach(kWhole, r.fSpeed) : 0;
        const int nPlay = TextureSourceInfo::GetPlayLength(&info, info.nLoopCount, 0, 1.0f, 0);
        const float v = nPlay >= 2 ? static_cast<float>(nPlay - 2) : -1.0f;
        nLength = FloatToInt64((v + WipeBorderFraction()) * static_cast<float>(s));
    } else if (m_nContinuity == 0 || m_nContinuity == 1) {
        if (nKind == 1 || nKind == 2) nLength = 1;
        else if (IsPlainKind(nKind)) nLength = 0;
        else if (nKind == 9 || nKind == 10) nLength = r.nDveCount;
        else
            nLength = FloatToInt64(static_cast<float>(FramesToReach(kWhole - static_cast<float>(clock.nOffset), r.fSpeed)) /
                                   (clock.fScale != 0.0f ? clock.fScale : 1.0f));
        // In this mode the effect runs once for each source frame after the first: 30 frames over
        // a play length of 5 give 30 * 4 = 120.
        if (m_nContinuity == 1) {
            const int nPlay = TextureSourceInfo::GetPlayLength(&info, m_nLoopInUse, clock.nOffset, clock.fScale,
                                                               clock.bAbsolute);
            nLength = nPlay < 2 ? 0 : nLength * (nPlay - 1);
        }
    }
    // Limited here and once more after the additions, so neither the sums nor the final conversion
    // can leave their range.
    nLength = std::clamp<int64_t>(nLength, INT32_MIN, INT32_MAX);
    if (!IsPlainKind(nKind)) nLength += r.nFirstDelay;
    // For an active effect that leads in, one run of the filter with its delays is part of the
    // length.
    if (IsIn(2) && m_filter.nFilterType != 0)
        nLength += static_cast<int64_t>(m_filter.anExtraDelay[m_nSelector == 1 ? 1 : 0]) + m_filter.nStart +
                   m_filter.nInterval + m_filter.nLength;
    nLength = std::clamp<int64_t>(nLength, INT32_MIN, INT32_MAX);
    return std::max({static_cast<int32_t>(nLength), nBase, nColour});
}

int32_t CVyr2DEffect::GetFirstKeyTime(int bRecurse, int bToGlobal, int bNoneAsMinusOne)
{
    const int32_t nBase = CVyr3DDrawObject::GetFirstKeyTime(bRecurse, bToGlobal, bNoneAsMinusOne);
    if (!m_colourMotion.HasKeys()) return nBase;
    const int32_t nColour = m_colourMotion.GetFirstKeyTime(bToGlobal);
    // A negative base time means that the base has no keys, so it must not win the comparison
    // below.
    if (nBase < 0) return nColour;
    return std::min(nBase, nColour);
}

int CVyr2DEffect::HasKeys(int bRecurse)
{
    return CVyr3DDrawObject::HasKeys(bRecurse) || m_colourMotion.HasKeys() ? 1 : 0;
}

// ---- other overrides ----

int32_t CVyr2DEffect::GetMaxTakeCount(int bRecurse)
{
    // An object whose effect starts on take 4 needs at least 4 takes, even if no motion reaches
    // that far.
    int32_t n = std::max({CVyr3DDrawObject::GetMaxTakeCount(bRecurse), m_first.nGoTake, m_second.nGoTake});
    for (CVyr3DObject* pChild : m_children) n = std::max(n, pChild->GetMaxTakeCount(bRecurse));
    return n;
}

void CVyr2DEffect::GetBounds(float* pMin3, float* pMax3, int bFlag, int bIsGroup, int bEnableCenter)
{
    CVyr3DDrawObject::GetBounds(pMin3, pMax3, bFlag, bIsGroup, bEnableCenter);
    // The base call has filled both arrays by now. Each corner is tested against minimum and
    // maximum, so the box may be given with its corners in either order.
    const float corners[2][3] = {{m_box[0], m_box[1], 0.0f}, {m_box[2], m_box[3], 0.0f}};
    for (const auto& c : corners)
        for (int i = 0; i < 3; ++i) {
            pMin3[i] = std::min(pMin3[i], c[i]);
            pMax3[i] = std::max(pMax3[i], c[i]);
        }
}

void CVyr2DEffect::SetDetailLevel(int nLevel)
{
    // Fewer than three slots are never kept, whatever level is asked for.
    m_nCacheSlots = std::max(3, nLevel);
    CVyr3DDrawObject::SetDetailLevel(nLevel);
}

void CVyr2DEffect::SetSingleTextureMode(int bOn)
{
    if (m_texture.m_info.SingleTexture() < 2) m_texture.SetSingleTextureMode(bOn ? 1 : 0);
    CVyr3DDrawObject::SetSingleTextureMode(bOn);
}

int CVyr2DEffect::SetTakeFrame(int32_t nKey, int32_t nFrame)
{
    const int32_t nFrozen = GetTexFrozen(m_texture.m_info);
    // The frame is meant for one key; a frozen value of -1 accepts any.
    if (nFrozen == nKey || nFrozen == -1) m_nFrameCounter = nFrame;
    return CVyr3DDrawObject::SetTakeFrame(nKey, nFrame);
}

int CVyr2DEffect::AnyChildAtGoTake(int32_t nTake)
{
    const int nKind = m_texture.m_info.nDataKind;
    // For kinds with the 0x100 bit the low byte is the number asked for, so 0x103 answers to 3.
    // Such an object answers for itself and its children are not asked.
    if (nKind & 0x100)
        return nTake == (nKind & 0xFF) && m_nCurrentTake >= m_first.nGoTake && m_nFrameCounter >= m_first.nFirstDelay
                   ? 1
                   : 0;
    for (CVyr3DObject* pChild : m_children)
        if (const int n = pChild->AnyChildAtGoTake(nTake)) return n;
    return 0;
}

void CVyr2DEffect::SetValueAll(int32_t a, int32_t b)
{
    int32_t& nKind = m_texture.m_info.nDataKind;
    if (nKind & 0x100) {
        // A positive a sets bit 0x80, 0 clears it and a negative a leaves it alone. b then moves
        // the number itself: 0x103 with b = 2 becomes 0x105.
        if (a > 0) nKind |= 0x80;
        else if (a == 0) nKind &= ~0x80;
        nKind = Sat32(int64_t {nKind} + b);
    }
    for (CVyr3DObject* pChild : m_children) pChild->SetValueAll(a, b);
}

int32_t CVyr2DEffect::GetMaxValueAll()
{
    const int nKind = m_texture.m_info.nDataKind;
    int32_t n = (nKind & 0x100) ? (nKind & 0xFF) : 0;
    for (CVyr3DObject* pChild : m_children) n = std::max(n, pChild->GetMaxValueAll());
    return n;
}

int CVyr2DEffect::FindMediaMatch(int a, int b)
{
    // The file-name answer belongs to the list kinds; the children answer
    // otherwise.
    if (m_texture.m_info.nDataKind == 0x100 + b) {
        const Lumora3DSceneClock clock = GetSceneClock(this);
        const int nFrame = m_texture.m_info.SelectFrame(a, m_texture.m_info.nLoopCount, clock.nOffset, clock.fScale,
                                                        clock.bAbsolute);
        // The answer is the frame index plus one, so that 0 can mean no match.
        if (nFrame >= 0 && nFrame < m_nFramesAsSet) return nFrame + 1;
    }
    for (CVyr3DObject* pChild : m_children)
        if (const int n = pChild->FindMediaMatch(a, b)) return n;
    return 0;
}

int CVyr2DEffect::CollectTextureSources(TextureSourceInfo* pRecords, void** pPointers, int32_t* pIndex)
{
    if ((m_texture.m_info.nDataKind & 0x100) && pRecords && pPointers && pIndex && *pIndex >= 0) {
        // The arrays are filled from the back: *pIndex starts at the last slot and goes down by
        // one per entry, and at -1 nothing more is written. The data pointer is handed out as it
        // is, without a copy of the data.
        pRecords[*pIndex] = m_texture.m_info;
        pPointers[*pIndex] = m_texture.m_pData;
        --*pIndex;
    }
    for (CVyr3DObject* pChild : m_children)
        if (!pChild->CollectTextureSources(pRecords, pPointers, pIndex)) return 0;
    return 1;
}

int CVyr2DEffect::FinishCurrentLoop(int nArg)
{
    const TextureSourceInfo& info = m_texture.m_info;
    if (info.nCount > 0) {
        // Ends the looping after the pass now running. With 10 frames and counter 25 that is pass
        // 3: an endless loop and a limit of 5 both become 3, while a limit of 2 stays.
        const int32_t nPass = Sat32(int64_t {std::max(0, m_nFrameCounter) / info.nCount} + 1);
        m_nLoopInUse = m_nLoopInUse > 0 ? std::min(m_nLoopInUse, nPass) : nPass;
    }
    return CVyr3DDrawObject::FinishCurrentLoop(nArg);
}

int32_t CVyr2DEffect::CountPrimitives(int)
{
    if (m_active.nEffectType == 11) return PluginEffectPolyCount(m_plugin);
    return m_active.nEffectType == 256 ? 2 : 1;
}

int CVyr2DEffect::EvaluatePose()
{
    const int nResult = CVyr3DDrawObject::EvaluatePose();
    float c[4];
    // A channel without a value counts as 1, which leaves the colour unchanged.
    for (int i = 0; i < 4; ++i) c[i] = m_colourMotion.GetChannelValueOr(m_fCurrentTime, i, 1.0f, 0);
    // What the parent passes down: multipliers when it says so, else
    // offsets (0 none).
    int32_t bMultiply = 0;
    float parent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GetInheritedColourFlags(&bMultiply);
    GetInheritedColour(parent);
    if (bMultiply) {
        for (int i = 0; i < 4; ++i) c[i] *= parent[i];
    } else {
        ApplyColourOffset(c, parent);
    }
    // Kept as the distance from 1, so 0 means no change and 0.75 is stored as -0.25. MakeDispParam
    // passes these on as the tint.
    for (int i = 0; i < 4; ++i) m_colourOffset[i] = c[i] - 1.0f;
    return nResult;
}

int CVyr2DEffect::SetWaitFirst(int32_t nWait)
{
    // If the effect motion refuses the wait, the base is not called at all and the result is 0.
    int nResult = m_effectMotion.SetWaitFirst(nWait) && CVyr3DDrawObject::SetWaitFirst(nWait) ? 1 : 0;
    // The colour motion's end in global time.
    const int32_t t0 = static_cast<CExtendTimeInterface&>(m_colourMotion).GetEndTime(1);
    // The wait is stored only if the colour motion, moved by it, still ends no earlier than the
    // last wait: end 50 and wait 10 reach 60, enough for a last wait of 40.
    if (t0 >= 0 && t0 + nWait >= m_nLastWaitFrame) m_nLastWaitFrame = nWait;
    else nResult = 0;
    return nResult;
}

int CVyr2DEffect::AdjustExtendTime(float fFactor, int bRecurse, int bAll)
{
    // Both motions of this class get the same change as the base, or effect and colour would drift
    // away from the movement. The next three methods follow the same pattern.
    m_effectMotion.ScaleKeyTimes(fFactor);
    m_colourMotion.ScaleKeyTimes(fFactor);
    return CVyr3DDrawObject::AdjustExtendTime(fFactor, bRecurse, bAll);
}

int CVyr2DEffect::AdjustWaitFirst(int32_t nFrames, int bRecurse, int bAll, int bConvert)
{
    m_effectMotion.ShiftKeyTimes(nFrames, bConvert);
    m_colourMotion.ShiftKeyTimes(nFrames, bConvert);
    return CVyr3DDrawObject::AdjustWaitFirst(nFrames, bRecurse, bAll, bConvert);
}

int32_t CVyr2DEffect::ApplyTimeMapping(int32_t nEvenOnly)
{
    m_effectMotion.ApplyTimeMapping(nEvenOnly);
    m_colourMotion.ApplyTimeMapping(nEvenOnly);
    return CVyr3DDrawObject::ApplyTimeMapping(nEvenOnly);
}

int32_t CVyr2DEffect::MoveStartToWait()
{
    m_effectMotion.MoveStartToWait();
    m_colourMotion.MoveStartToWait();
    return CVyr3DDrawObject::MoveStartToWait();
}

int CVyr2DEffect::CopyFrom(CVyr3DObject* pSource, int bRecurse, int bTakes)
{
    const int nResult = CVyr3DDrawObject::CopyFrom(pSource, bRecurse, bTakes);
    // A source of another class has no colour motion; the present one is then kept.
    if (auto* pOther = dynamic_cast<CVyr2DEffect*>(pSource)) m_colourMotion.CopyFrom(&pOther->m_colourMotion);
    return nResult;
}

int CVyr2DEffect::InitMotion(int bRecurse)
{
    const int nResult = CVyr3DDrawObject::InitMotion(bRecurse);
    EmptyChannels(m_effectMotion);
    EmptyChannels(m_colourMotion);
    return nResult;
}

int CVyr2DEffect::AttachMotion(FilePackBase* pPack, int bRecurse)
{
    int nResult = CVyr3DDrawObject::AttachMotion(pPack, bRecurse);
    if (!nResult || !pPack) return nResult;
    for (int32_t i = 0; i < pPack->GetChildCount() && nResult; ++i) {
        FilePackBase* pItem = pPack->GetItem(i);
        if (!pItem) continue;
        if (pItem->GetName() == u"Motion_2DEffect") {
            nResult = LoadChannels(m_effectMotion, pItem);
        } else if (pItem->GetName() == u"Mesh_Front") {
            // The colour keys lie inside the mesh item, as children that ApplyExtraPackNode
            // recognises by name.
            for (int32_t k = 0; k < pItem->GetChildCount() && nResult; ++k)
                nResult = ApplyExtraPackNode(pItem->GetItem(k));
            // Has to come after the keys are loaded, because it converts those very values. A mesh
            // marked as absolute keeps them as read.
            if (auto* pMesh = dynamic_cast<_MotMesh*>(pItem); pMesh && !pMesh->m_bAbs)
                m_colourMotion.ToRelativeValues();
        }
    }
    // A line above is told also when loading failed part of the way, since some keys may have
    // changed already.
    if (auto* pLine = dynamic_cast<CVyr3DObject*>(FindAncestorByType(kLineType, 0))) pLine->SpreadLineMotion(0, 0);
    return nResult;
}

int CVyr2DEffect::ApplyExtraPackNode(FilePackBase* pNode)
{
    if (pNode && pNode->GetName() == u"DiffuseMotion") return LoadChannels(m_colourMotion, pNode);
    // An unknown node is not an error: any other answer would end the loop in AttachMotion.
    return 1;
}

int CVyr2DEffect::WriteMotionText(CFile* pFile, const CString& strIndent)
{
    const int nResult = CVyr3DDrawObject::WriteMotionText(pFile, strIndent);
    CString strText;
    // The section name is the one AttachMotion looks for when motion is read back.
    strText.Format(u"%sMotion_2DEffect{\n", strIndent.GetString());
    CString strInner = strIndent;
    strInner += u"\t";
    m_effectMotion.WriteText(strText, strInner, 0, 0);
    CString strClose;
    strClose.Format(u"%s}\n", strIndent.GetString());
    strText += strClose;
    PutText(pFile, strText);
    return nResult;
}

int CVyr2DEffect::WriteExtraMotionSection(CFile* pFile, const CString& strIndent)
{
    CString strText;
    m_colourMotion.WriteText(strText, strIndent, 0, 0);
    PutText(pFile, strText);
    return 1;
}

void CVyr2DEffect::DumpOwnInfo(CString& strOut, const CString& strIndent)
{
    CVyr3DDrawObject::DumpOwnInfo(strOut, strIndent);
    const TextureSourceInfo& info = m_texture.m_info;
    const char16_t* psz = strIndent.GetString();
    CString s;
    s.Format(u"%smTextureHeader.dataType   :%d\n", psz, info.nDataKind);
    strOut += s;
    s.Format(u"%smTextureHeader.textureNum :%d\n", psz, info.nCount);
    strOut += s;
    s.Format(u"%smTextureHeader.width      :%d\n", psz, info.nWidth);
    strOut += s;
    s.Format(u"%smTextureHeader.height     :%d\n", psz, info.nHeight);
    strOut += s;
    s.Format(u"%smFilter.filterType        :%d\n", psz, m_filter.nFilterType);
    strOut += s;
    s.Format(u"%smFirst.effectType         :%d\n", psz, m_first.nEffectType);
    strOut += s;
    s.Format(u"%smSecond.effectType        :%d\n", psz, m_second.nEffectType);
    strOut += s;
}

void CVyr2DEffect::RebuildFileList()
{
    CVyr3DDrawObject::RebuildFileList();
    const TextureSourceInfo& info = m_texture.m_info;
    if (!m_texture.m_pData) return;
    const int nKind = info.nDataKind;
    // The data holds names for these kinds only: one for a single file or one per frame. For other
    // kinds it must not be read as text.
    const int nNames = nKind == kTexKindFile ? 1 : (nKind == kTexKindPattern || nKind == kTexKindFileList) ? info.nCount : 0;
    for (int i = 0; i < nNames; ++i) {
        char16_t szName[kFileUnits];
        if (m_texture.GetFileName(i, szName)) AddFile(szName);
    }
}

// ---- texture source ----

int CVyr2DEffect::SetTexture(const TextureSourceInfo* pInfo, void* pData, int nOwnership)
{
    if (!pInfo) return 0;
    TextureSourceInfo info = *pInfo;
    if (info.nDataKind & kTexKindNameBit) {
        // A name list of 260 units per frame, whatever the width said.
        const int64_t nBytes = static_cast<int64_t>(std::max(0, info.nCount)) * 520;
        if (nBytes > INT32_MAX) return 0;
        info.nWidth = static_cast<int32_t>(nBytes);
    }
    if (!m_texture.SetSource(&info, pData, nOwnership)) return 0;
    // Kept apart because the count in m_info can change while the source is in use. DestroyMesh
    // and WriteOwnData put this one back.
    m_nFramesAsSet = m_texture.m_info.nCount;
    m_nFrameCounter = m_nAltFrameCounter = 0;
    m_nLoopInUse = m_texture.m_info.nLoopCount;
    return 1;
}

void CVyr2DEffect::GetTextureInfo(TextureSourceInfo* pOut)
{
    if (pOut) *pOut = m_texture.m_info;
}

int CVyr2DEffect::StreamTextures(int nArg) { return LoadFrame(nArg); }

// ---- mesh life cycle ----

int CVyr2DEffect::MakeMesh(HDC hDC, int nMode, MakeMeshContext* pContext)
{
    Lm3dTraceBoard().Printf(u"start CVyr2DEffect::MakeMesh Name:%s, ID:%d", GetName(), GetID());
    Lm3dDbgLog().Printf(u"CVyr2DEffect::MakeMesh() NAME : [%s]----------------------", GetName());
    const int32_t nRenderContext = pContext ? pContext->nRenderContext : 0;
    const TextureSourceInfo& info = m_texture.m_info;
    m_nTwoTextureMode = 0;
    // Needs a render context and a kind above 255. Mode 2 stands for a single entry, mode 1 for
    // two or more.
    if (nRenderContext && info.nDataKind > 255) m_nTwoTextureMode = info.nCount < 2 ? 2 : 1;
    // The masks are made for kinds 18 and 19 in either record, or whenever the mode is not 0.
    if (nMode != 0 || m_first.nEffectType == 18 || m_first.nEffectType == 19 || m_second.nEffectType == 18 ||
        m_second.nEffectType == 19)
        MakeBurstTextures();
    // The caller's program is only borrowed. Our own is made once and kept in m_nOwnProgram, the
    // only one that DestroyMesh deletes.
    if (pContext && pContext->nCutOutProgram) {
        m_nProgram = pContext->nCutOutProgram;
    } else {
        if (!m_nOwnProgram) m_nOwnProgram = CreateLightFilterProgram();
        m_nProgram = m_nOwnProgram;
    }
    RecordGlError();
    if (info.nDataKind == kTexKindPattern && m_texture.m_pData)
        m_nPatternCount = Lm3dCountNumberedFiles(static_cast<const char16_t*>(m_texture.m_pData));
    int nResult = 1;
    const int nKind = info.nDataKind;
    if (nKind == kTexKindFrames || nKind == kTexKindFramePointers || nKind == kTexKindCallerFrames) {
        // A negative budget is passed on as 0, since the cast to unsigned would make it huge.
        nResult = makeGlTexture(pContext ? static_cast<uint64_t>(std::max<int64_t>(0, pContext->nTextureBudget)) : 0);
        m_nPictureWidth = info.nWidth;
        m_nPictureHeight = info.nHeight;
    } else {
        // The movie control, the stream start and one far step.
        m_texture.MakeTextures();
        if (m_nTwoTextureMode == 2) {
            // Two frames of one movie: the AVI reader for an AVI file. The
            // name is the first entry, within the bytes held.
            const auto* psz = static_cast<const char16_t*>(m_texture.m_pData);
            const uint64_t nUnits = std::min<uint64_t>(m_texture.DataBytes() / 2, kTexNameUnits);
            size_t n = 0;
            while (psz && n < nUnits && psz[n]) ++n;
            const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
            // The test for four units comes first: it keeps the indices from going below zero and
            // is false for a null name, whose length stays 0. "CLIP.AVI" passes, as letter case is
            // ignored.
            const bool bAvi = n >= 4 && psz[n - 4] == u'.' && lower(psz[n - 3]) == u'a' && lower(psz[n - 2]) == u'v' &&
                              lower(psz[n - 1]) == u'i';
            m_texture.m_pMovie = m_texture.m_apMovies[bAvi ? kMovieTexGVHQ : kMovieTexQT];
        }
        if (nKind == kTexKindFile || nKind == kTexKindPattern || nKind == kTexKindFileList ||
            m_nTwoTextureMode == 2) {
            // The size is known only once the stream has been started by MakeTextures above.
            m_nPictureWidth = m_texture.m_stream.m_nWidth;
            m_nPictureHeight = m_texture.m_stream.m_nHeight;
        }
    }
    // Set even if the textures failed, so that DestroyMesh still frees whatever was made.
    m_bMeshOnce = 1;
    SelectActive(0);
    Lm3dTraceBoard().Printf(u"end CVyr2DEffect::MakeMesh Name:%s, ID:%d", GetName(), GetID());
    CVyr3DDrawObject::MakeMesh(hDC, nMode, pContext);
    return nResult;
}

void CVyr2DEffect::MakeBurstTextures()
{
    glEnable(GL_TEXTURE_2D);
    const int anResources[2] = {2000, 2001};
    for (int i = 0; i < 2; ++i) {
        // Names from an earlier call are used again, so repeated calls do not pile up textures.
        if (!m_anBurst[i]) glGenTextures(1, &m_anBurst[i]);
        glBindTexture(GL_TEXTURE_2D, m_anBurst[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const Lm3dBurstBitmap bitmap = Lm3dLoadBurstBitmap(anResources[i]);
        const std::vector<uint8_t> pixels = Lm3dBurstMaskPixels(bitmap);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // The pixels are rows of 4 bytes each, which fits the alignment of 4. Their colour is
        // white, so the order of the channels makes no difference.
        TexImage2DFit(GL_TEXTURE_2D, 0, GL_RGBA, bitmap.nWidth, bitmap.nHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                      pixels.data());
    }
}

void CVyr2DEffect::FreeCache() { m_texture.ReleaseTextures(); }

int CVyr2DEffect::DestroyMesh()
{
    Lm3dTraceBoard().Printf(u"start CVyr2DEffect::DestroyMesh Name:%s, ID:%d", GetName(), GetID());
    // Runs once per MakeMesh; a second call skips the GL part but still reaches the base.
    if (m_bMeshOnce) {
        m_bMeshOnce = 0;
        Lm3dDbgLog().Printf(u"CVyr2DEffect::DestroyMesh() NAME : [%s]----------------------", GetName());
        m_nLoopInUse = m_texture.m_info.nLoopCount;
        m_nFrameCounter = m_nAltFrameCounter = 0;
        FreeGlTextures();
        if (m_anBurst[0] || m_anBurst[1]) {
            for (GLuint& n : m_anBurst)
                if (n) glDeleteTextures(1, &n);
            m_anBurst[0] = m_anBurst[1] = 0;
        }
        // The delete function is looked up at run time and may be null.
        if (m_nOwnProgram && Lm3dGl().glDeleteProgram) Lm3dGl().glDeleteProgram(m_nOwnProgram);
        m_nOwnProgram = m_nProgram = 0;
    }
    const int nResult = CVyr3DDrawObject::DestroyMesh();
    // Restores the count that was set, so a later MakeMesh starts from the full source.
    m_texture.m_info.nCount = m_nFramesAsSet;
    Lm3dTraceBoard().Printf(u"end CVyr2DEffect::DestroyMesh Name:%s, ID:%d", GetName(), GetID());
    return nResult;
}

// ---- drawing ----

EFFECT_DISP_PARAM CVyr2DEffect::MakeDispParam(float fProgress, int nPass, const DrawContext* pContext)
{
    EFFECT_DISP_PARAM param;
    // Clears the members not set below as well, so a plug-in finds no leftover values.
    std::memset(&param, 0, sizeof param);
    // The index is local to the plug-in, not global, and both numbers are -1 while nothing is
    // resolved.
    param.effect = m_plugin.nEffect;
    param.type = m_plugin.nType;
    param.progress = fProgress;
    param.enable = nPass;
    param.x1 = m_box[0];
    param.y1 = m_box[1];
    param.x2 = m_box[2];
    param.y2 = m_box[3];
    param.texStartU = m_texture.m_info.fTexRect[0];
    param.texStartV = m_texture.m_info.fTexRect[1];
    param.texScaleU = m_texture.m_info.fTexRect[2];
    param.texScaleV = m_texture.m_info.fTexRect[3];
    param.tintR = m_colourOffset[0];
    param.tintG = m_colourOffset[1];
    param.tintB = m_colourOffset[2];
    param.tintA = m_colourOffset[3];
    param.context1 = pContext ? pContext->pFramebuffers : nullptr;
    param.context2 = pContext ? pContext->pPrograms : nullptr;
    param.singleSided = m_bTwoSided;
    return param;
}

// ---- own data ----

int CVyr2DEffect::WriteOwnData(CChunkCtrl* pStream)
{
    CVyr3DDrawObject::WriteOwnData(pStream);
    // Everything up to EndOwnData forms one block. New fields belong at its end, since a reader
    // takes the fields by position.
    const uint64_t nBlock = BeginOwnData(pStream);
    // The count as set is stored, not one that changed during playback.
    m_texture.m_info.nCount = m_nFramesAsSet;
    const auto put = [pStream](const void* p, size_t n) { pStream->Write(p, static_cast<UINT>(n)); };
    put(&m_first.nEffectType, 4);
    put(&m_first.nDirection, 4);
    put(&m_box[0], 8);
    put(&m_box[2], 8);
    put(&m_first.fSpeed, 4);
    m_texture.Save(pStream);
    put(&m_first.nFirstDelay, 4);
    WriteMatrices(pStream, m_first);
    put(m_first.szPlugin, 256);
    put(m_first.szPluginType, 256);
    put(&m_nContinuity, 4);
    put(&m_first.nGoTake, 4);
    put(&m_second.nEffectType, 4);
    put(&m_second.nDirection, 4);
    put(&m_second.fSpeed, 4);
    put(&m_second.nFirstDelay, 4);
    put(&m_second.nGoTake, 4);
    WriteMatrices(pStream, m_second);
    put(m_second.szPlugin, 256);
    put(m_second.szPluginType, 256);
    put(&m_first.fSoftWipeWidth, 4);
    put(&m_second.fSoftWipeWidth, 4);
    // The filter is stored as raw memory, so its layout is part of the file format. Moving a
    // member needs a new version and a branch in ReadOwnData.
    put(&m_filter, sizeof m_filter);
    put(&m_nStencil, 4);
    put(&m_bTwoSided, 4);
    put(m_texCoord, sizeof m_texCoord);
    EndOwnData(pStream, nBlock);
    return 1;
}

int CVyr2DEffect::ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion)
{
    const VYR3D_TEXTURE_HEADER empty {};
    // The old source is dropped before anything is read, so a failed read does not leave the
    // previous picture in place.
    m_texture.SetSource(&empty, nullptr, MemReleaseMode_Copy);
    const int nBase = CVyr3DDrawObject::ReadOwnData(pStream, nRemaining, nVersion);
    COwnDataBlock block(pStream, nRemaining, nVersion);
    bool bOk = nBase && !block.Failed();
    // One flag runs through all reads below. Once a field no longer fits, the remaining ones are
    // skipped and keep their values, while bOk stays true.
    bool bMore = bOk;
    Lm3d2DEffectRecord& a = m_first;
    Lm3d2DEffectRecord& b = m_second;
    bOk = bOk && ReadField(block, a.nEffectType, bMore) && ReadField(block, a.nDirection, bMore) &&
          ReadBytes(block, &m_box[0], 8, bMore) && ReadBytes(block, &m_box[2], 8, bMore) &&
          ReadField(block, a.fSpeed, bMore);
    if (bOk && bMore && block.Left() >= 4) {
        // The channel's reader checks every size against the bytes the
        // block has left before it allocates, and keeps at most the 188
        // bytes of a larger stored source.
        const uint64_t nStart = pStream->GetPosition();
        const uint64_t nUsed = m_texture.Load(pStream, block.Left());
        // The source was read straight from the stream, so the block is told how far the stream
        // moved; otherwise its count of bytes left would be wrong. A load that used nothing is a
        // failure.
        bOk = block.Took(pStream->GetPosition() - nStart) && nUsed > 0;
    } else {
        bMore = false;
    }
    bOk = bOk && ReadField(block, a.nFirstDelay, bMore);
    bOk = bOk && (!bMore || ReadMatrices(block, a));
    bOk = bOk && ReadBytes(block, a.szPlugin, 256, bMore) && ReadBytes(block, a.szPluginType, 256, bMore) &&
          ReadField(block, m_nContinuity, bMore) && ReadField(block, a.nGoTake, bMore);
    // Older versions hold the first record only; the second then keeps what it had.
    if (nVersion >= 4) {
        bOk = bOk && ReadField(block, b.nEffectType, bMore) && ReadField(block, b.nDirection, bMore) &&
              ReadField(block, b.fSpeed, bMore) && ReadField(block, b.nFirstDelay, bMore) &&
              ReadField(block, b.nGoTake, bMore);
        bOk = bOk && (!bMore || ReadMatrices(block, b));
        bOk = bOk && ReadBytes(block, b.szPlugin, 256, bMore) && ReadBytes(block, b.szPluginType, 256, bMore) &&
              ReadField(block, a.fSoftWipeWidth, bMore) && ReadField(block, b.fSoftWipeWidth, bMore);
        if (nVersion >= 7) {
            bOk = bOk && ReadBytes(block, &m_filter, sizeof m_filter, bMore);
        } else {
            // Versions 4 to 6 stored the filter in two pieces: 20 bytes at its start and 128 bytes
            // from fCentreSize on. The members in between are not in the file and stay as they
            // are.
            bOk = bOk && ReadBytes(block, &m_filter, 20, bMore) &&
                  ReadBytes(block, reinterpret_cast<uint8_t*>(&m_filter) + offsetof(Lm3dLightFilter, fCentreSize),
                            128, bMore);
        }
        bOk = bOk && ReadField(block, m_nStencil, bMore) && ReadField(block, m_bTwoSided, bMore) &&
              ReadBytes(block, m_texCoord, sizeof m_texCoord, bMore);
    }
    // Names are terminated whatever the file held.
    for (Lm3d2DEffectRecord* p : {&a, &b}) {
        p->szPlugin[Lm3d2DEffectRecord::kNameUnits - 1] = u'\0';
        p->szPluginType[Lm3d2DEffectRecord::kNameUnits - 1] = u'\0';
    }
    if (!bOk) block.Fail();
    // Reached on success and on failure alike, so the block is closed in both cases.
    block.Finish(nRemaining);
    m_nFramesAsSet = m_texture.m_info.nCount;
    m_nLoopInUse = m_texture.m_info.nLoopCount;
    // The active copy still dates from before the read; this replaces it with the record just
    // loaded.
    SelectActive(0);
    return bOk ? 1 : 0;
}

int CVyr2DEffect::ReadChildren(CChunkCtrl* pStream, const int64_t* pOffsets, int32_t nCount, uint64_t nRecordStart,
                               int nVersion)
{
    if (!CVyr3DDrawObject::ReadChildren(pStream, pOffsets, nCount, nRecordStart, nVersion)) return 0;
    for (int32_t i = 0; i < nCount; ++i) {
        // Offsets count from the start of the record. The base call has moved the stream, so each
        // child is looked up afresh.
        pStream->Seek(static_cast<int64_t>(nRecordStart + pOffsets[i]), CChunkCtrl::begin);
        CString strType;
        if (!ReadTypeName(pStream, strType)) return 0;
        // The effect motion is a member and not a created child, so its record is loaded into it
        // here; other types are passed over.
        if (strType.str() == u"motion_effect" && !m_effectMotion.LoadRecord(pStream, nVersion)) return 0;
    }
    return 1;
}
