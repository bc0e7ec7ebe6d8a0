// The caption output object's scene building: every 2D caption made into a
// scene of plain 2D-effect objects through the scene object. A builder
// needs the scene object; without one it answers
// ERROR_OUTCTRL_INTERNAL_ERROR. The record values used here were checked
// and adapted by the record loaders; what the picture files hold (sizes,
// piece and picture counts) is checked here before anything is allocated
// for it.

#include "system/output/OutputCapto.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/CodePage.h"
#include "platform/NumberPattern.h"
#include "system/base/VyrFiles.h"
#include "system/output/OutputTextureMemory.h"
#include "system/output/Plumo3DCommon.h"

using namespace ovrin::plumo;

namespace {

// Turns a caption's files or a caller's picture into layered objects in three steps. A Load method
// reads records and pictures, a scene method opens the scene, picks the layer and closes the scene
// again, and an object method adds an object and gives it its texture, effect and timing. The
// caption itself goes on layer 1, with animations on layers 0 and 2. Pixels reach the library
// copied, borrowed or given away, and that choice decides who has to free them. Errors travel up
// as result codes, and a scene that was opened is closed on failure too.
constexpr const char16_t* kObjectType = u"Object_Plain_2DEffect";
// Effect settings are stored per take; the objects built here have just this one, so each setter
// must name the same take or its value would belong to another.
constexpr auto kFirstTake = static_cast<VYR3D_2DEffect_Take>(0);

// The library's 2D-effect types this file hands over.
enum : int {
    kCutIn = 1,
    k3DDveIn = 9,
    k3DDveOut = 10,
    kPluginEffect = 11,
    // The two page curl codes are not handed to Set2DEffectInfo by MakeEffectFullImageObject: it
    // trades them for kPluginEffect plus a plugin type and direction.
    kPageCurlIn = 1001,
    kPageCurlOut = 1002,
    kScrollEffect = 256,
    kTextureEffect = 512,
};
// The event's effect kinds.
enum : int { kKindCut = 1, kKindSlide = 6, kKind2DDve = 7 };
// Compared with an anime record's ReadMode, not with a layer number: this value sends the
// animation to the front layer, and every other value sends it to the back one.
constexpr int kFrontLayer = 2;

// The two fields of the texture header's first reserved block that the
// roll sets: the remainders of the last piece.
constexpr size_t kTexLw = offsetof(VYR3D_TEXTURE_HEADER, reserved1) + 8;
constexpr size_t kTexLh = offsetof(VYR3D_TEXTURE_HEADER, reserved1) + 12;

// A single picture, neither faded nor blended.
VYR3D_TEXTURE_HEADER PictureHeader(int nCount, int nWidth, int nHeight)
{
    VYR3D_TEXTURE_HEADER h = KwOutputTextureHeader(nCount, nWidth, nHeight);
    h.fOpacity = 0.0f;
    h.nBlend = 0;
    return h;
}

// A sequence of pictures the library steps through.
VYR3D_TEXTURE_HEADER SequenceHeader(int nCount, int nWidth, int nHeight, int nLoop, int nStep)
{
    VYR3D_TEXTURE_HEADER h = KwOutputTextureHeader(nCount, nWidth, nHeight);
    h.nLoopCount = nLoop;
    // For animations the step is the record's wait plus one; the roll passes 0 because its effect
    // speed moves it instead.
    h.nStep = nStep;
    // Kind 3 goes with texture data that is an array of picture pointers, as AllocTextureBuff
    // makes it. The movie's header uses kind 1, where the data is a file path.
    h.nDataKind = 3;
    return h;
}

// Copy is needed for pixels that die before the scene does, such as a local frame buffer; those
// callers pass true. Borrow leaves the pixels with their owner, who must keep them in place while
// the object uses them.
MemReleaseMode KeepMode(bool bKeep)
{
    return bKeep ? MemReleaseMode_Copy : MemReleaseMode_Borrow;
}

// Converts a duration in frames into the library's speed, taking 1920 as the full way: 60 frames
// give 32, 30 frames give 64. A count of zero or less gives 0 instead of dividing by zero.
float Speed(int nFrames)
{
    return nFrames > 0 ? 1920.0f / static_cast<float>(nFrames) : 0.0f;
}

bool SameSize(const CKWFrameBuffer& fb, int w, int h)
{
    // IsBuffer() is tested the other way round from what its name suggests: throughout this code a
    // picture's size and pixels are used only after it has answered false.
    return !fb.IsBuffer() && fb.GetWidth() == static_cast<DWORD>(w) && fb.GetHeight() == static_cast<DWORD>(h);
}

// The part of a roll's file name that tells the picture format. Formats 2 and 3 share one suffix,
// so both find the same files; an unknown format leaves a bare hyphen.
const char16_t* FormatSuffix(int nFormat)
{
    switch (nFormat) {
    case 1: return u"-SD";
    case 2:
    case 3: return u"-HD";
    case 4: return u"-4K";
    case 5: return u"-8K";
    default: return u"-";
    }
}

// Compared as text, so a double-byte character's second byte is never
// taken for a letter.
std::u16string FoldedPattern(const char* pszField, size_t nField)
{
    std::u16string s = kw::Cp932FieldToUtf16(pszField, nField);
    // Only A to Z are folded, which is enough for two spellings such as "Logo%03d.TGA" and
    // "LOGO%03d.tga" to match. Full-width and accented letters stay as they are and must agree
    // exactly.
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return s;
}

// The slides of an entrance on the layer; in mode 2 what no slide covers
// stands from the start as a still.
int64_t AddInSlides(COutputCapto& capto, unsigned int nLayer, const VYR_EVENT_INFO* pEvent, CKWFrameBuffer* pPicture,
                    const VYR_SLIDE_INFO* pSlides, int nCount)
{
    // Without mode 2 there is no still, so parts of the picture that no slide covers do not appear
    // at all.
    const bool bRest = pEvent->InEffect.Dir == 2;
    CKWFrameBuffer rest;
    // Starts as the whole picture; MakeAllSlideObjects then clears the target area of each slide
    // it makes. With no picture it stays empty, and the still below answers an error.
    if (bRest && pPicture != nullptr) rest = *pPicture;
    // The scene is built whatever the slides answer.
    capto.MakeAllSlideObjects(nLayer, pPicture, bRest ? &rest : nullptr, pSlides, nCount, true);
    // Must follow the slides, because only then are their areas cleared from rest. If a slide
    // failed, its area and those of the later slides are still in rest and so show from the start.
    // The still is passed with keep set, since rest is destroyed when this function returns.
    return bRest ? capto.MakeStillFullImageObject(nLayer, &rest, true) : SUCCESS;
}

// Joins the parts as they are: the folder must already end in a separator, and the extension
// brings its own dot.
CString CaptionFile(const CString& strFolder, const CString& strName, const char16_t* pszExtension)
{
    CString strPath;
    strPath.Format(u"%s%s%s", strFolder.GetString(), strName.GetString(), pszExtension);
    return strPath;
}

} // namespace

// ---- Loaders per type -----------------------------------------------------

int64_t COutputCapto::LoadScrollCapto()
{
    VYR_SCROLL_INFO record{};
    const CString strPath = CaptionFile(m_strFolder, m_strName, u".SCD");
    const int64_t nResult = LoadScrollInfo(strPath.GetString(), &record);
    if (nResult != SUCCESS) return nResult;
    return MakeScrollScene(&record, m_strName.GetString(), &m_fbCapto);
}

// The picture comes before the record, and the first step that fails ends the load with its own
// result, before any scene is opened.
int64_t COutputCapto::LoadZoomCapto()
{
    int64_t nResult = LoadCaptoImage(&m_fbCapto);
    if (nResult != SUCCESS) return nResult;
    VYR_ZOOM_INFO record{};
    const CString strPath = CaptionFile(m_strFolder, m_strName, u".ZOOM");
    nResult = LoadZoomInfo(strPath.GetString(), &record);
    if (nResult != SUCCESS) return nResult;
    return MakeZommScene(&record, &m_fbCapto);
}

int64_t COutputCapto::LoadAnimeCapto()
{
    int64_t nResult = LoadCaptoImage(&m_fbCapto);
    if (nResult == SUCCESS) nResult = LoadAnimeImage(&m_fbAnime);
    if (nResult != SUCCESS) return nResult;
    // Set only once both pictures are loaded, so a failed load never leaves it pointing at an
    // incomplete m_fbAnime.
    m_pNextImageBase = &m_fbAnime;
    // Room for the largest number of records the loader may fill, taken from the heap to keep the
    // array off the stack. It can go at the end of this method because the builder takes what it
    // needs while it runs.
    auto records = std::make_unique<VYR_ANIME_INFO[]>(kRecordsMax);
    int nRecords = 0;
    const CString strPath = CaptionFile(m_strFolder, m_strName, u".AND");
    nResult = LoadAnimeInfo(strPath.GetString(), records.get(), nRecords);
    // The slides are needed before the scene is built: when the entrance is of the slide kind,
    // MakeAnimeScene makes the caption from m_inSlides instead of from one still.
    if (nResult == SUCCESS) nResult = LoadSlideInfo();
    if (nResult != SUCCESS) return nResult;
    return MakeAnimeScene(&m_event, &m_fbCapto, m_inSlides, m_nInSlides, records.get(), nRecords);
}

int64_t COutputCapto::LoadMovieCapto()
{
    // MakeMovieScene does not take this picture, yet a caption whose picture cannot be loaded
    // fails here and its movie is never looked at.
    int64_t nResult = LoadCaptoImage(&m_fbCapto);
    if (nResult != SUCCESS) return nResult;
    VYR_MOVIE_INFO_W record{};
    const CString strPath = CaptionFile(m_strFolder, m_strName, u".LIK");
    nResult = LoadMovieInfo(strPath.GetString(), &record);
    if (nResult != SUCCESS) return nResult;
    return MakeMovieScene(&record);
}

// ---- Captions from what the caller made ----------------------------------

int64_t COutputCapto::LoadDirect(const VYR_EVENT_INFO* pEvent, CKWFrameBuffer* pPicture, void* pSceneRoot)
{
    AddFuncLogFormat(u"LoadDirect(%p,%p,%p)", pEvent, pPicture, pSceneRoot);
    // With no event given, the one already in m_event stays and decides the caption type and the
    // effect below.
    if (pEvent != nullptr) m_event = *pEvent;
    m_nCaptoType = static_cast<CaptoType>(GetCaptoType(&m_event));
    // The picture is copied into the frame that m_fbCapto already has, at the top left corner; if
    // either side has no pixels, m_fbCapto is left as it was.
    if (pPicture != nullptr && !pPicture->IsBuffer() && !m_fbCapto.IsBuffer())
        m_fbCapto.FbCopy(pPicture, 0, 0, static_cast<LONG>(pPicture->GetWidth()),
                         static_cast<LONG>(pPicture->GetHeight()), 0, 0, 0);
    int64_t nResult = SUCCESS;
    if (pSceneRoot != nullptr) {
        if (m_pCommon == nullptr) {
            nResult = ERROR_OUTCTRL_INTERNAL_ERROR;
        } else {
            // The old scene is taken out before the caller's is attached, so the two are never in
            // the scene object together. No object is built on this path; the caller's scene is
            // used as it comes.
            m_pCommon->Remove3DScene();
            m_pCommon->AttachCurrentScene(pSceneRoot);
        }
    } else {
        // Whatever type the event gave, a caption made from just a picture is an image. This also
        // means that the effect kind alone decides about motion further down.
        m_nCaptoType = CaptoType::Image;
        // A change transition gets a plain still here, like a cut; m_bChangeTransition is what
        // tells it apart later. The still borrows the pixels of m_fbCapto, so that buffer must
        // stay untouched while the scene is in use.
        if (m_event.InEffect.Type == kKindCut || IsChangeTransitionEffect(&m_event.InEffect, true))
            nResult = MakeStillImageScene(&m_fbCapto, false);
        else
            nResult = MakeEffectImageScene(&m_event, &m_fbCapto);
    }
    // Only an image that comes in by a cut counts as standing still. A slide kind sets m_bMotion,
    // and so does a caller's scene whose type is not Image, even if its effect is a cut.
    if (m_nCaptoType != CaptoType::Image || m_event.InEffect.Type != kKindCut) {
        m_bMotion = true;
        m_bChangeTransition = IsChangeTransitionEffect(&m_event.InEffect, true);
    } else {
        m_bMotion = false;
        m_bStillCut = true;
    }
    MakeNextImage();
    // The flags above are set on failure as well; m_bLoaded is the one that tells whether there is
    // a scene to show.
    if (nResult == SUCCESS) {
        PrepareScene(false);
        m_bLoaded = true;
    }
    return AddReturnLogFormat(nResult, u"LoadDirect(%p,%p,%p)", pEvent, pPicture, pSceneRoot);
}

int64_t COutputCapto::LoadFrameBuffer(CKWFrameBuffer* pPicture)
{
    AddFuncLogFormat(u"LoadFrameBuffer(%p)", pPicture);
    // Has to come first: the flags, the event kind and the type set below describe the new picture
    // and must not be cleared again.
    DataClear();
    m_bNextDrawn = true;
    m_bFramePicture = true;
    m_event.InEffect.Type = kKindCut;
    m_nCaptoType = CaptoType::Image;
    if (pPicture != nullptr && !pPicture->IsBuffer())
        m_fbCapto.FbCopy(pPicture, 0, 0, static_cast<LONG>(pPicture->GetWidth()),
                         static_cast<LONG>(pPicture->GetHeight()), 0, 0, 0);
    // Uses the object's own copy of the picture, borrowed by the scene, so the caller may drop its
    // frame after this call. Without pixels in m_fbCapto the builder answers an error and
    // m_bLoaded is not set here.
    const int64_t nResult = MakeStillImageScene(&m_fbCapto, false);
    if (nResult == SUCCESS) {
        PrepareScene(true);
        m_bLoaded = true;
    }
    return AddReturnLogFormat(nResult, u"LoadFrameBuffer(%p)", pPicture);
}

// ---- Scenes -----------------------------------------------------------------

int64_t COutputCapto::MakeStillImageScene(CKWFrameBuffer* pPicture, bool bKeep)
{
    if (m_pCommon == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    // The pattern of all the scene builders: arguments are checked before the scene is opened, the
    // layer is asked for after that, and EndMakeScene() runs whatever the object builder answered.
    // A return between the two calls would leave the scene open.
    StartMakeScene();
    const int64_t nResult = MakeStillFullImageObject(m_pCommon->GetLayer(1), pPicture, bKeep);
    EndMakeScene();
    return nResult;
}

int64_t COutputCapto::MakeImageScene(const VYR_EVENT_INFO* pEvent, bool bIsLoad, CKWFrameBuffer* pPicture,
                                     const VYR_SLIDE_INFO* pSlides, int nCount)
{
    if (pEvent == nullptr) return ERROR_OUTCTRL_INVALID_VALUE;
    const int nKind = pEvent->InEffect.Type;
    // On loading, a change transition is built as a still, because the change itself is not an
    // effect of this one picture. When not loading, the same event falls through to the slide or
    // effect builder.
    if (nKind == kKindCut || (bIsLoad && IsChangeTransitionEffect(&pEvent->InEffect, true)))
        return MakeStillImageScene(pPicture, m_bTemp);
    if (nKind == kKindSlide) return MakeSlideIamgeScene(pEvent, pPicture, pSlides, nCount);
    return MakeEffectImageScene(pEvent, pPicture);
}

int64_t COutputCapto::MakeSlideIamgeScene(const VYR_EVENT_INFO* pEvent, CKWFrameBuffer* pPicture,
                                          const VYR_SLIDE_INFO* pSlides, int nCount)
{
    if (m_pCommon == nullptr || pEvent == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    StartMakeScene();
    // The slide list is not checked here: with an empty list AddInSlides makes no slide, and only
    // mode 2 still gives a picture, the whole one as a still.
    const int64_t nResult = AddInSlides(*this, m_pCommon->GetLayer(1), pEvent, pPicture, pSlides, nCount);
    EndMakeScene();
    return nResult;
}

int64_t COutputCapto::MakeEffectImageScene(const VYR_EVENT_INFO* pEvent, CKWFrameBuffer* pPicture)
{
    if (m_pCommon == nullptr || pEvent == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    StartMakeScene();
    const unsigned int nLayer = m_pCommon->GetLayer(1);
    // Both branches pass m_bTemp as the keep flag, so it decides whether the library copies the
    // pixels or borrows them from pPicture. The null argument means that no outgoing picture takes
    // part.
    const int64_t nResult =
        pEvent->InEffect.Type == kKind2DDve
            ? Make2DDveFullImageObject(nLayer, &pEvent->InEffect, true, pPicture, m_bTemp)
            : MakeEffectFullImageObject(nLayer, &pEvent->InEffect, pPicture, nullptr, m_bTemp, m_bTemp);
    EndMakeScene();
    return nResult;
}

int64_t COutputCapto::MakeOutEffectImageScene(const VYR_EVENT_EFFECT* pEffect, CKWFrameBuffer* pPicture,
                                              const VYR_SLIDE_INFO* pSlides, int nCount, bool bKeep)
{
    if (m_pCommon == nullptr || pEffect == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    StartMakeScene();
    int64_t nResult = SUCCESS;
    if (pEffect->Type == kKind2DDve) {
        // The same call as for an entrance, with false for the direction, so the matrices are
        // identical and only the effect type changes.
        nResult = Make2DDveFullImageObject(m_pCommon->GetLayer(1), pEffect, false, pPicture, bKeep);
    } else if (pEffect->Type == kKindSlide) {
        // What no slide carries away stays visible. Unlike an entrance, this does not depend on a
        // mode: a leaving caption always gets the still of its remainder.
        CKWFrameBuffer rest;
        if (pPicture != nullptr) rest = *pPicture;
        StartMakeScene();
        const unsigned int nLayer = m_pCommon->GetLayer(1);
        MakeAllSlideObjects(nLayer, pPicture, &rest, pSlides, nCount, false);
        // The still is made after the slides have cleared their areas from rest, and it is copied
        // because rest ends with this block.
        nResult = MakeStillFullImageObject(nLayer, &rest, true);
    } else {
        // The picture goes in as the outgoing one, with no incoming partner, so just the "OUT"
        // object is made.
        nResult = MakeEffectFullImageObject(m_pCommon->GetLayer(1), pEffect, nullptr, pPicture, false, bKeep);
    }
    EndMakeScene();
    return nResult;
}

int64_t COutputCapto::MakeScrollScene(const VYR_SCROLL_INFO* pRecord, const char16_t* pszName,
                                      CKWFrameBuffer* pPicture)
{
    if (m_pCommon == nullptr || pRecord == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    StartMakeScene();
    const unsigned int nLayer = m_pCommon->GetLayer(1);
    // A split count above zero means the roll lies in that many numbered files, each one piece
    // long; otherwise it is a single long picture that is cut into pieces here.
    const int64_t nResult = pRecord->RollSplitCount > 0 ? MakeDivScrollObject(nLayer, pRecord, pszName, pPicture)
                                                        : MakeOneScrollObject(nLayer, pRecord, pszName, pPicture);
    // The current and the base speed start out equal, and only for a roll that was really built,
    // so a failed one leaves the previous values.
    if (nResult == SUCCESS) m_nScrollSpeed = m_nBaseScrollSpeed = pRecord->RollStep;
    EndMakeScene();
    return nResult;
}

int64_t COutputCapto::MakeZommScene(const VYR_ZOOM_INFO* pRecord, CKWFrameBuffer* pPicture)
{
    if (m_pCommon == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    StartMakeScene();
    // The record is passed on unchecked; CalcZoomMatrix works on it first, and a null result from
    // it stops the object before it is added.
    const int64_t nResult = MakeZoomObject(m_pCommon->GetLayer(1), pRecord, pPicture, m_bTemp);
    EndMakeScene();
    return nResult;
}

int64_t COutputCapto::MakeAnimeScene(const VYR_EVENT_INFO* pEvent, CKWFrameBuffer* pPicture,
                                     const VYR_SLIDE_INFO* pSlides, int nCount, const VYR_ANIME_INFO* pRecords,
                                     int nRecords)
{
    if (m_pCommon == nullptr || pEvent == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    StartMakeScene();
    const unsigned int nLayer = m_pCommon->GetLayer(1);
    int64_t nResult = SUCCESS;
    // Only the caption on layer 1 depends on the entrance kind; the animations are made the same
    // way in both cases.
    if (pEvent->InEffect.Type == kKindSlide) {
        nResult = AddInSlides(*this, nLayer, pEvent, pPicture, pSlides, nCount);
    } else {
        nResult = MakeStillFullImageObject(nLayer, pPicture, m_bTemp);
    }
    // The animations go on the layers to either side of the caption, 0 as the back and 2 as the
    // front. An empty record list is an error, so this scene needs at least one animation.
    if (nResult == SUCCESS)
        nResult = MakeAllAnimeObjects(m_pCommon->GetLayer(0), m_pCommon->GetLayer(2), pRecords, nRecords,
                                      m_repeatObjects);
    EndMakeScene();
    return nResult;
}

int64_t COutputCapto::MakeMovieScene(const VYR_MOVIE_INFO_W* pRecord)
{
    // Asked before anything else, so a setup without movie support gets its own result code and
    // not the general internal error.
    if (!m_bMovieSupport) return AddReturnLogFormat(ERROR_OUTCTRL_NOT_SUPPORTED, u"MakeMovieScene()");
    if (m_pCommon == nullptr || pRecord == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    StartMakeScene();
    const int64_t nResult = MakeMovieObject(m_pCommon->GetLayer(1), pRecord, m_repeatObjects);
    if (nResult == SUCCESS) {
        // A sound file next to the movie with the same base name is played along. It is optional:
        // if it does not exist, no sound path is set and the scene still succeeds.
        std::u16string strSound(pRecord->MoviePath, std::char_traits<char16_t>::length(pRecord->MoviePath));
        const size_t nDot = strSound.find_last_of(u'.');
        const size_t nSep = strSound.find_last_of(u"\\/");
        // Only a dot in the last path part counts as the start of an extension. "clips\intro.avi"
        // becomes "clips\intro.wav", while "clips.v2\intro" keeps its folder name and becomes
        // "clips.v2\intro.wav".
        if (nDot != std::u16string::npos && (nSep == std::u16string::npos || nDot > nSep)) strSound.resize(nDot);
        strSound += u".wav";
        if (CVyrFiles::FileStat(strSound.c_str())) m_pCommon->SetSoundPath(0, strSound.c_str());
    }
    EndMakeScene();
    return nResult;
}

// ---- Objects ------------------------------------------------------------------

int64_t COutputCapto::MakeStillFullImageObject(unsigned int nLayer, CKWFrameBuffer* pPicture, bool bKeep)
{
    if (m_pCommon == nullptr || pPicture == nullptr || pPicture->IsBuffer()) return ERROR_OUTCTRL_INTERNAL_ERROR;
    const unsigned int nId = m_pCommon->AddObject(nLayer, kObjectType, u"");
    // An id of 0 is AddObject's refusal. It must be caught before the setters, which all address
    // the object by its id.
    if (nId == 0) return ERROR_OUTCTRL_INTERNAL_ERROR;
    const VYR3D_TEXTURE_HEADER h = PictureHeader(1, static_cast<int>(pPicture->GetWidth()),
                                                 static_cast<int>(pPicture->GetHeight()));
    m_pCommon->SetTexture(nId, &h, pPicture->GetBufferByte(), KeepMode(bKeep));
    return SUCCESS;
}

int64_t COutputCapto::MakeSlideObject(unsigned int nLayer, CKWFrameBuffer* pPicture, const VYR_SLIDE_INFO* pSlide,
                                      int nTakeNo, bool bIsIn)
{
    // A slide without area is refused as a bad value, apart from the internal errors below, since
    // it comes from the slide list and not from the state of this object.
    if (pSlide == nullptr || pSlide->SrcWidth <= 0 || pSlide->SrcHeight <= 0) return ERROR_OUTCTRL_INVALID_VALUE;
    if (m_pCommon == nullptr || pPicture == nullptr || pPicture->IsBuffer()) return ERROR_OUTCTRL_INTERNAL_ERROR;
    const int D = pSlide->SpeedDelay;
    int nDelay = pSlide->StartDelay;
    int nFrames = D;
    const VYR3D_2DEffect_Direction nDir = ConvertSlideDir(pSlide->SlideMode, pSlide->Dir);
    VYR3D_2DEffect_Type nType;
    if (bIsIn) {
        nType = ConvertSlideTypeIn(pSlide->SlideMode);
        // Mode 12 splits the time between leaving and entering. With StartDelay 10 and SpeedDelay
        // 15, the way out runs 7 frames from 10 and the way in runs 8 frames from 17. Rounding one
        // half down and the other up makes them add up to 15 exactly.
        if (pSlide->SlideMode == 12) {
            nDelay += D / 2;
            nFrames = (D + 1) / 2;
        }
    } else {
        nType = ConvertSlideTypeOut(pSlide->SlideMode);
        if (pSlide->SlideMode == 12) nFrames = D / 2;
        // In this mode the way out waits a full SpeedDelay longer: with StartDelay 10 and
        // SpeedDelay 15 it starts at 25.
        if (pSlide->SlideMode == 13) nDelay += D;
    }
    // No time to move. A leaving slide then needs no object and simply is not there, while an
    // entering one must still appear, so it becomes a cut of one frame. In mode 12 with SpeedDelay
    // 1, the way out has 0 frames and the way in has 1.
    if (nFrames <= 0) {
        if (!bIsIn) return SUCCESS;
        nType = static_cast<VYR3D_2DEffect_Type>(kCutIn);
        nFrames = 1;
    }
    const int w = pSlide->SrcWidth, h = pSlide->SrcHeight;
    // The size comes from the slide file: no slide is larger than the
    // picture it is cut from.
    if (DWORD(w) > pPicture->GetWidth() || DWORD(h) > pPicture->GetHeight()) return ERROR_OUTCTRL_INVALID_VALUE;
    // A vector frees itself on each return below. The size is bounded by the picture, but the
    // memory may still run out, and that must come back as a result code instead of an exception.
    std::vector<DWORD> cut;
    try {
        cut.assign(size_t(w) * size_t(h), 0);
    } catch (const std::bad_alloc&) {
        return ERROR_OUTCTRL_OUTOFMEMORY;
    }
    CopyFbArea(pPicture, pSlide->SrcX, pSlide->SrcY, w, h, reinterpret_cast<unsigned char*>(cut.data()));
    const unsigned int nId = m_pCommon->AddObject(nLayer, kObjectType, u"SLIDE");
    if (nId == 0) return ERROR_OUTCTRL_INTERNAL_ERROR;
    const VYR3D_TEXTURE_HEADER hdr = PictureHeader(1, w, h);
    // The cut piece is a local and is gone on return, so the library has to take its own copy.
    m_pCommon->SetTexture(nId, &hdr, cut.data(), MemReleaseMode_Copy);
    m_pCommon->Set2DEffectInfo(nId, nType, nDir, kFirstTake);
    m_pCommon->Set2DEffectSpeed(nId, Speed(nFrames), kFirstTake);
    m_pCommon->Set2DEffectFirstDelay(nId, nDelay, kFirstTake);
    // Position from the target, size from the source: a slide is moved but never scaled.
    Set2DEffectBoundingBox(nId, pSlide->DstX, pSlide->DstY, w, h);
    m_pCommon->SetGoTakeNoMode(nId, nTakeNo, kFirstTake);
    return SUCCESS;
}

// Makes the slides in list order and stops at the first failure; objects already added stay in the
// scene. The area of a slide is cleared from pRest only after it succeeded, which includes leaving
// slides that needed no object.
int64_t COutputCapto::MakeAllSlideObjects(unsigned int nLayer, CKWFrameBuffer* pPicture, CKWFrameBuffer* pRest,
                                          const VYR_SLIDE_INFO* pSlides, int nCount, bool bIsIn)
{
    if (pSlides == nullptr || nCount <= 0) return ERROR_OUTCTRL_INTERNAL_ERROR;
    int64_t nResult = SUCCESS;
    int nTakeNo = 0;
    for (int i = 0; i < nCount; ++i) {
        const VYR_SLIDE_INFO& slide = pSlides[i];
        nResult = MakeSlideObject(nLayer, pPicture, &slide, nTakeNo, bIsIn);
        if (nResult != SUCCESS) break;
        if (pRest != nullptr) ClearFbArea(pRest, slide.DstX, slide.DstY, slide.SrcWidth, slide.SrcHeight);
        // A slide with ExternalCtrl 1 closes its group: it still has the current number, and the
        // slides after it wait for the next one. The values 0, 1, 0 give the numbers 0, 0, 1.
        if (slide.ExternalCtrl == 1) ++nTakeNo;
    }
    return nResult;
}

// Owns ppPieces from the moment it is called: on each path the pieces are either taken by the
// library or freed here. Callers must not touch or free them afterwards, whatever the result.
int64_t COutputCapto::MakeScrollObject(unsigned int nLayer, const VYR_SCROLL_INFO* pRecord, unsigned char** ppPieces,
                                       int nPieceCount, int x, int y, int w, int h, int nTotalW, int nTotalH)
{
    if (m_pCommon == nullptr || pRecord == nullptr || ppPieces == nullptr || w <= 0 || h <= 0) {
        // Also reached with a null ppPieces, which FreeTextureBuff accepts.
        FreeTextureBuff(ppPieces, nPieceCount);
        return ERROR_OUTCTRL_INTERNAL_ERROR;
    }
    const unsigned int nId = m_pCommon->AddObject(nLayer, kObjectType, u"SCROLL");
    if (nId == 0) {
        FreeTextureBuff(ppPieces, nPieceCount);
        return ERROR_OUTCTRL_INTERNAL_ERROR;
    }
    VYR3D_TEXTURE_HEADER hdr = SequenceHeader(nPieceCount, w, h, 1, 0);
    // How much of the last piece is really roll. A roll 5000 wide in pieces of 1920 leaves 1160;
    // an exact multiple leaves 0. The values are copied bytewise because they lie inside a
    // reserved block with no fields of their own.
    const int32_t nLw = nTotalW % w, nLh = nTotalH % h;
    std::memcpy(reinterpret_cast<unsigned char*>(&hdr) + kTexLw, &nLw, sizeof nLw);
    std::memcpy(reinterpret_cast<unsigned char*>(&hdr) + kTexLh, &nLh, sizeof nLh);
    // A library that refused the pieces did not take them.
    if (m_pCommon->SetTexture(nId, &hdr, ppPieces, MemReleaseMode_Free) == 0) FreeTextureBuff(ppPieces, nPieceCount);
    const bool bVertical = pRecord->RollDir != 0;
    m_pCommon->Set2DEffectInfo(nId, static_cast<VYR3D_2DEffect_Type>(kScrollEffect),
                               static_cast<VYR3D_2DEffect_Direction>(bVertical ? 1 : 3), kFirstTake);
    // RollStep is in tenths and is brought to a frame 1920 wide: a step of 20 on pieces 3840 wide
    // gives 1.0, the same as a step of 10 on 1920.
    float fSpeed = static_cast<float>(pRecord->RollStep) * 1920.0f / static_cast<float>(w) / 10.0f;
    // The same step has to cover a frame's height instead of its width, so the speed is raised by
    // 16:9: 1.0 becomes about 1.78.
    if (bVertical) fSpeed *= 1920.0f / 1080.0f;
    m_pCommon->Set2DEffectSpeed(nId, fSpeed, kFirstTake);
    m_pCommon->Set2DEffectFirstDelay(nId, pRecord->RollWait, kFirstTake);
    Set2DEffectBoundingBox(nId, x, y, w, h);
    return SUCCESS;
}

int64_t COutputCapto::MakeOneScrollObject(unsigned int nLayer, const VYR_SCROLL_INFO* pRecord, const char16_t* pszName,
                                          CKWFrameBuffer* pPicture)
{
    if (pRecord == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    const int nFrom = CaptionFormat(), nTo = m_nOutputFormat;
    const LONG sw = static_cast<LONG>(GetFrameWidth(nFrom)), sh = static_cast<LONG>(GetFrameHeight(nFrom));
    LONG x, y, w, h;
    // Gives the place and size of the caption's frame inside the output frame. The width and
    // height are also the size of a piece, so they must be positive before they are divided by
    // below.
    GetConvertInfo(GetConvertFormat(nFrom, nTo), sw, sh, m_nOutputWidth, m_nOutputHeight, x, y, w, h);
    if (w <= 0 || h <= 0) return ERROR_OUTCTRL_INTERNAL_ERROR;
    const bool bVertical = pRecord->RollDir != 0;
    const CString strPath = MakeScrollImagePath(m_strFolder.GetString(), pszName, nFrom, bVertical);
    CKWFrameBuffer roll;
    int64_t nResult = LoadImageFile(strPath.GetString(), &roll);
    if (nResult != SUCCESS) return nResult;
    if (nFrom != nTo) {
        // Scaled by the placement's ratios, so the roll keeps its length in
        // proportion to the frame.
        const int64_t nW = int64_t{roll.GetWidth()} * w / sw, nH = int64_t{roll.GetHeight()} * h / sh;
        // Worked out in 64 bits because the product can pass 32: a roll a million lines long times
        // 2160 already does. A result that is empty or too long for the buffer's size type is
        // refused.
        if (nW <= 0 || nH <= 0 || nW > INT32_MAX || nH > INT32_MAX) return ERROR_OUTCTRL_INTERNAL_ERROR;
        if (roll.SizeChange(&roll, static_cast<LONG>(nW), static_cast<LONG>(nH)) != 0)
            return ERROR_OUTCTRL_INTERNAL_ERROR;
    }
    const int nRollW = static_cast<int>(roll.GetWidth()), nRollH = static_cast<int>(roll.GetHeight());
    // Gives the caller the view at the start of the roll: a fresh frame of output size with the
    // roll's first w by h pixels at the caption's place.
    if (pPicture != nullptr) {
        pPicture->DeleteFrameBuffer();
        pPicture->CreateFrameBuffer(m_nOutputWidth, m_nOutputHeight, 1);
        pPicture->FbCopy(&roll, 0, 0, w, h, x, y, 0);
    }
    const int nLength = bVertical ? nRollH : nRollW, nPiece = bVertical ? h : w;
    // Rounded up so that the remainder gets a piece too: a length of 5000 in pieces of 1920 gives
    // (5000 + 1919) / 1920 = 3.
    const int nPieces = (nLength + nPiece - 1) / nPiece;
    // Start mode 1 puts one zeroed piece in front, so the roll comes in from outside the view. All
    // roll pieces then move up by one index; in the example above the array has 4 entries.
    const int nBlank = pRecord->RollStartMode == 1 ? 1 : 0;
    const size_t nBytes = size_t(w) * size_t(h) * 4;
    unsigned char** ppPieces = AllocTextureBuff(nPieces + nBlank, nBytes);
    if (ppPieces == nullptr) return ERROR_OUTCTRL_OUTOFMEMORY;
    if (nBlank) std::memset(ppPieces[0], 0, nBytes);
    for (int j = 0; j < nPieces; ++j) {
        unsigned char* pOut = ppPieces[j + nBlank];
        // The last piece may reach past the roll.
        if (j == nPieces - 1) std::memset(pOut, 0, nBytes);
        // Pieces follow each other along the rolling direction only. In the example above, piece 2
        // starts at 3840 and finds 1160 columns; the rest of it stays zero.
        CopyFbArea(&roll, bVertical ? 0 : j * w, bVertical ? j * h : 0, w, h, pOut);
    }
    // Hands the pieces over together with the duty to free them, so there is no clean-up here even
    // if this call fails.
    nResult = MakeScrollObject(nLayer, pRecord, ppPieces, nPieces + nBlank, x, y, w, h, nRollW, nRollH);
    return nResult;
}

int64_t COutputCapto::MakeDivScrollObject(unsigned int nLayer, const VYR_SCROLL_INFO* pRecord, const char16_t* pszName,
                                          CKWFrameBuffer* pPicture)
{
    if (pRecord == nullptr || pRecord->RollSplitCount <= 0) return ERROR_OUTCTRL_INTERNAL_ERROR;
    const int nFrom = CaptionFormat(), nTo = m_nOutputFormat;
    const LONG sw = static_cast<LONG>(GetFrameWidth(nFrom)), sh = static_cast<LONG>(GetFrameHeight(nFrom));
    LONG x, y, w, h;
    GetConvertInfo(GetConvertFormat(nFrom, nTo), sw, sh, m_nOutputWidth, m_nOutputHeight, x, y, w, h);
    if (w <= 0 || h <= 0) return ERROR_OUTCTRL_INTERNAL_ERROR;
    const bool bVertical = pRecord->RollDir != 0;
    const int nPieces = pRecord->RollSplitCount;
    // The count comes from the record: only pieces that exist get memory.
    for (int i = 0; i < nPieces; ++i) {
        const CString strPath = MakeDivScrollImagePath(m_strFolder.GetString(), pszName, nFrom, bVertical, i);
        if (!CVyrFiles::FileStat(strPath.GetString())) return ERROR_OUTCTRL_FILE_NOT_FOUND;
    }
    const int nBlank = pRecord->RollStartMode == 1 ? 1 : 0;
    const size_t nBytes = size_t(w) * size_t(h) * 4;
    // From here until the call to MakeScrollObject the pieces belong to this method, and each
    // early return has to free the whole array, including the pieces not yet filled.
    unsigned char** ppPieces = AllocTextureBuff(nPieces + nBlank, nBytes);
    if (ppPieces == nullptr) return ERROR_OUTCTRL_OUTOFMEMORY;
    if (nBlank) std::memset(ppPieces[0], 0, nBytes);
    for (int i = 0; i < nPieces; ++i) {
        const CString strPath = MakeDivScrollImagePath(m_strFolder.GetString(), pszName, nFrom, bVertical, i);
        CKWFrameBuffer piece;
        const int64_t nResult = LoadImageFile(strPath.GetString(), &piece);
        if (nResult != SUCCESS) {
            FreeTextureBuff(ppPieces, nPieces + nBlank);
            return nResult;
        }
        // A piece of another size (another format's, or a stray one) is
        // fitted to the piece size.
        if (!SameSize(piece, w, h) && piece.SizeChange(&piece, w, h) != 0) {
            FreeTextureBuff(ppPieces, nPieces + nBlank);
            return ERROR_OUTCTRL_INTERNAL_ERROR;
        }
        if (i == 0 && pPicture != nullptr && !pPicture->IsBuffer()) pPicture->FbCopy(&piece, 0, 0, w, h, x, y, 0);
        // Copies exactly nBytes, which is right only because the piece has been brought to w by h
        // above.
        std::memcpy(ppPieces[i + nBlank], piece.GetBufferByte(), nBytes);
    }
    // The pieces change hands here; the totals come from the record, since no single picture holds
    // the whole roll.
    return MakeScrollObject(nLayer, pRecord, ppPieces, nPieces + nBlank, x, y, w, h, pRecord->RollWidth,
                            pRecord->RollHeight);
}

int64_t COutputCapto::MakeZoomObject(unsigned int nLayer, const VYR_ZOOM_INFO* pRecord, CKWFrameBuffer* pPicture,
                                     bool bKeep)
{
    if (m_pCommon == nullptr || pPicture == nullptr || pPicture->IsBuffer()) return ERROR_OUTCTRL_INTERNAL_ERROR;
    // Made before the object is added, so a record that gives no matrices leaves no half-finished
    // object in the scene.
    std::unique_ptr<float[]> matrices = CalcZoomMatrix(pRecord, m_nOutputWidth);
    if (!matrices) return ERROR_OUTCTRL_INTERNAL_ERROR;
    const unsigned int nId = m_pCommon->AddObject(nLayer, kObjectType, u"ZOOM");
    if (nId == 0) return ERROR_OUTCTRL_INTERNAL_ERROR;
    const VYR3D_TEXTURE_HEADER h = PictureHeader(1, static_cast<int>(pPicture->GetWidth()),
                                                 static_cast<int>(pPicture->GetHeight()));
    m_pCommon->SetTexture(nId, &h, pPicture->GetBufferByte(), KeepMode(bKeep));
    m_pCommon->Set2DEffect_3DDVEMatriArray(nId, matrices.get(), pRecord->ZoomSpeed, kFirstTake);
    m_pCommon->Set2DEffectInfo(nId, static_cast<VYR3D_2DEffect_Type>(k3DDveIn),
                               static_cast<VYR3D_2DEffect_Direction>(0), kFirstTake);
    return SUCCESS;
}

COutputCapto::REUSE_ANIME_BUFF* COutputCapto::CheckReuseAnimeBuff(const VYR_ANIME_INFO* pRecord,
                                                                  std::vector<REUSE_ANIME_BUFF>& reuse)
{
    if (pRecord == nullptr) return nullptr;
    // Two records share pictures when the pattern, the first number and the count agree. Position,
    // loop count and waits are not compared, because they are set per object and may differ
    // between users of the same pictures.
    const std::u16string strPattern = FoldedPattern(pRecord->FilePath, sizeof(pRecord->FilePath));
    for (REUSE_ANIME_BUFF& entry : reuse)
        if (entry.nFirst == pRecord->StartNo && entry.nCount == pRecord->SceneCnt &&
            FoldedPattern(entry.szPattern, sizeof(entry.szPattern)) == strPattern)
            return &entry;
    return nullptr;
}

// Loads the pictures of one record and files them in the list. On success *ppOut points into the
// vector and stays valid only while the vector does not grow past its reserved room; on failure it
// is null and the list is unchanged.
int64_t COutputCapto::CreateReuseAnimeBuff(const VYR_ANIME_INFO* pRecord, std::vector<REUSE_ANIME_BUFF>& reuse,
                                           REUSE_ANIME_BUFF** ppOut)
{
    if (ppOut != nullptr) *ppOut = nullptr;
    if (pRecord == nullptr || ppOut == nullptr || pRecord->SceneCnt <= 0) return ERROR_OUTCTRL_INVALID_VALUE;
    const int nCount = pRecord->SceneCnt;
    const CString strPattern(kw::Cp932FieldToUtf16(pRecord->FilePath, sizeof(pRecord->FilePath)).c_str());
    const auto pathOf = [&](int k) {
        // StartNo 5 with SceneCnt 3 gives the files numbered 5, 6 and 7. The sum is made in 64
        // bits so that a start near the 32-bit limit does not overflow a signed int.
        return KwFormatNumberPattern(strPattern, static_cast<int32_t>(int64_t{pRecord->StartNo} + k));
    };
    // The count comes from the record: only pictures that exist get memory.
    for (int k = 0; k < nCount; ++k)
        if (!CVyrFiles::FileStat(pathOf(k).GetString())) return ERROR_OUTCTRL_FILE_NOT_FOUND;
    CKWFrameBuffer picture;
    // The first picture sets the size for the whole sequence, so it is loaded before the buffers
    // are allocated.
    int64_t nResult = LoadImageFile(pathOf(0).GetString(), &picture);
    if (nResult != SUCCESS) return nResult;
    const int w = static_cast<int>(picture.GetWidth()), h = static_cast<int>(picture.GetHeight());
    const size_t nBytes = size_t(w) * size_t(h) * 4;
    unsigned char** ppBuffers = AllocTextureBuff(nCount, nBytes);
    if (ppBuffers == nullptr) return ERROR_OUTCTRL_OUTOFMEMORY;
    std::memcpy(ppBuffers[0], picture.GetBufferByte(), nBytes);
    for (int k = 1; k < nCount; ++k) {
        nResult = LoadImageFile(pathOf(k).GetString(), &picture);
        // One header describes all pictures with a single width and height, and the copy below
        // takes nBytes from each, so a picture of another size cannot be accepted.
        if (nResult == SUCCESS && !SameSize(picture, w, h)) nResult = ERROR_OUTCTRL_INVALID_FILE;
        if (nResult != SUCCESS) {
            FreeTextureBuff(ppBuffers, nCount);
            return nResult;
        }
        std::memcpy(ppBuffers[k], picture.GetBufferByte(), nBytes);
    }
    REUSE_ANIME_BUFF entry{};
    // Copies at most one byte less than the field holds; the entry was zeroed, so the text stays
    // terminated.
    std::memcpy(entry.szPattern, pRecord->FilePath, std::min(sizeof(entry.szPattern) - 1, sizeof(pRecord->FilePath)));
    entry.nFirst = pRecord->StartNo;
    entry.nCount = nCount;
    entry.nWidth = w;
    entry.nHeight = h;
    entry.ppBuffers = ppBuffers;
    reuse.push_back(entry);
    *ppOut = &reuse.back();
    return SUCCESS;
}

int64_t COutputCapto::MakeAnimeObject(unsigned int nLayer, const VYR_ANIME_INFO* pRecord,
                                      std::vector<REUSE_ANIME_BUFF>& reuse, std::vector<UINT>& repeat)
{
    if (m_pCommon == nullptr || pRecord == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    REUSE_ANIME_BUFF* pEntry = CheckReuseAnimeBuff(pRecord, reuse);
    // Remembered for the hand-over: only the object that caused the loading may give the buffers
    // away, and only then may they be freed here on failure.
    const bool bShared = pEntry != nullptr;
    if (!bShared) {
        const int64_t nResult = CreateReuseAnimeBuff(pRecord, reuse, &pEntry);
        if (nResult != SUCCESS) return nResult;
    }
    const unsigned int nId = m_pCommon->AddObject(nLayer, kObjectType, u"ANIME");
    if (nId == 0) {
        // Nobody took the new pictures: later records load their own.
        if (!bShared) {
            FreeTextureBuff(pEntry->ppBuffers, pEntry->nCount);
            reuse.pop_back();
        }
        return ERROR_OUTCTRL_INTERNAL_ERROR;
    }
    // A wait of 0 means a new picture on each step, so the step is the wait plus one: 0 gives 1, 4
    // gives 5. The sum is capped so that the largest wait does not turn negative.
    const int nStep = static_cast<int>(std::min<int64_t>(int64_t{pRecord->AnimeWait} + 1, INT32_MAX));
    const VYR3D_TEXTURE_HEADER hdr =
        SequenceHeader(pEntry->nCount, pEntry->nWidth, pEntry->nHeight, pRecord->LoopCnt, nStep);
    // The first user gives the buffers to the library to free, and later users only borrow them.
    // Giving them away twice would free them twice.
    const MemReleaseMode nMode = bShared ? MemReleaseMode_Borrow : MemReleaseMode_Free;
    // A library that refused new pictures did not take them.
    if (m_pCommon->SetTexture(nId, &hdr, pEntry->ppBuffers, nMode) == 0 && !bShared) {
        FreeTextureBuff(pEntry->ppBuffers, pEntry->nCount);
        // The entry just made is the last one, so this removes the right one, and a later record
        // cannot find freed pictures. pEntry must not be used after this point.
        reuse.pop_back();
    }
    m_pCommon->Set2DEffectInfo(nId, static_cast<VYR3D_2DEffect_Type>(kTextureEffect),
                               static_cast<VYR3D_2DEffect_Direction>(0), kFirstTake);
    m_pCommon->Set2DEffectFirstDelay(nId, pRecord->StartWait, kFirstTake);
    // The size shown comes from the record and need not be that of the pictures.
    Set2DEffectBoundingBox(nId, pRecord->AnimeX, pRecord->AnimeY, pRecord->AnimeWidth, pRecord->AnimeHeight);
    // Both values must be 0 for the object's id to be put on the repeat list.
    if (pRecord->EndMode == 0 && pRecord->LoopCnt == 0) repeat.push_back(nId);
    return SUCCESS;
}

// The list of shared pictures lives for one call only, so pictures are shared among the records of
// one caption and not between captions. The buffers are not freed at the end because the library
// has them by then.
int64_t COutputCapto::MakeAllAnimeObjects(unsigned int nBackLayer, unsigned int nFrontLayer,
                                          const VYR_ANIME_INFO* pRecords, int nRecords, std::vector<UINT>& repeat)
{
    if (pRecords == nullptr || nRecords <= 0) return ERROR_OUTCTRL_INTERNAL_ERROR;
    std::vector<REUSE_ANIME_BUFF> reuse;
    // The entries point into the list: it must not move while it fills.
    reuse.reserve(size_t(nRecords));
    int64_t nResult = SUCCESS;
    for (int i = 0; i < nRecords; ++i) {
        const VYR_ANIME_INFO& record = pRecords[i];
        nResult = MakeAnimeObject(record.ReadMode == kFrontLayer ? nFrontLayer : nBackLayer, &record, reuse, repeat);
        // Objects made before the failure stay in the scene; the caller gets the result and still
        // closes the scene.
        if (nResult != SUCCESS) break;
    }
    return nResult;
}

int64_t COutputCapto::MakeMovieObject(unsigned int nLayer, const VYR_MOVIE_INFO_W* pRecord, std::vector<UINT>& repeat)
{
    if (m_pCommon == nullptr || pRecord == nullptr) return ERROR_OUTCTRL_INTERNAL_ERROR;
    const unsigned int nId = m_pCommon->AddObject(nLayer, kObjectType, u"MOVIE");
    if (nId == 0) return ERROR_OUTCTRL_INTERNAL_ERROR;
    // Built by hand from zero, since the size of the movie is not known here: the texture
    // rectangle covers the full 0 to 1 range instead.
    VYR3D_TEXTURE_HEADER hdr{};
    hdr.fTexRect[2] = hdr.fTexRect[3] = 1.0f;
    hdr.nLoopCount = pRecord->MovieLoopCnt;
    hdr.nDataKind = 1;
    char16_t szPath[261];
    std::memcpy(szPath, pRecord->MoviePath, sizeof szPath);
    // The last element is overwritten so that the path ends inside the array even when the
    // record's field is full.
    szPath[260] = 0;
    // The texture data is the path itself, as kind 1 says. It lies on the stack, so it has to be
    // copied.
    m_pCommon->SetTexture(nId, &hdr, szPath, MemReleaseMode_Copy);
    m_pCommon->Set2DEffectInfo(nId, static_cast<VYR3D_2DEffect_Type>(kTextureEffect),
                               static_cast<VYR3D_2DEffect_Direction>(0), kFirstTake);
    if (pRecord->MovieEndMode == 0) repeat.push_back(nId);
    return SUCCESS;
}

int64_t COutputCapto::Make2DDveFullImageObject(unsigned int nLayer, const VYR_EVENT_EFFECT* pEffect, bool bIsIn,
                                               CKWFrameBuffer* pPicture, bool bKeep)
{
    if (m_pCommon == nullptr || pEffect == nullptr || pPicture == nullptr || pPicture->IsBuffer())
        return ERROR_OUTCTRL_INTERNAL_ERROR;
    // The effect's speed sets the length of the matrix array, so the same value must go to the
    // library with it below.
    std::unique_ptr<float[]> matrices = Calc2DDveMatrix(pEffect->Pattern, pEffect->Speed);
    if (!matrices) return ERROR_OUTCTRL_INTERNAL_ERROR;
    const unsigned int nId = m_pCommon->AddObject(nLayer, kObjectType, u"2DDVE");
    if (nId == 0) return ERROR_OUTCTRL_INTERNAL_ERROR;
    const VYR3D_TEXTURE_HEADER h = PictureHeader(1, static_cast<int>(pPicture->GetWidth()),
                                                 static_cast<int>(pPicture->GetHeight()));
    m_pCommon->SetTexture(nId, &h, pPicture->GetBufferByte(), KeepMode(bKeep));
    m_pCommon->Set2DEffect_3DDVEMatriArray(nId, matrices.get(), pEffect->Speed, kFirstTake);
    m_pCommon->Set2DEffectInfo(nId, static_cast<VYR3D_2DEffect_Type>(bIsIn ? k3DDveIn : k3DDveOut),
                               static_cast<VYR3D_2DEffect_Direction>(0), kFirstTake);
    return SUCCESS;
}

// Makes one object for each picture that has pixels, both from the same converted effect, so that
// an outgoing and an incoming picture run together. One of the two may be missing, but not both.
int64_t COutputCapto::MakeEffectFullImageObject(unsigned int nLayer, const VYR_EVENT_EFFECT* pEffect,
                                                CKWFrameBuffer* pInPicture, CKWFrameBuffer* pOutPicture, bool bKeepIn,
                                                bool bKeepOut)
{
    const bool bIn = pInPicture != nullptr && !pInPicture->IsBuffer();
    const bool bOut = pOutPicture != nullptr && !pOutPicture->IsBuffer();
    if (m_pCommon == nullptr || (!bIn && !bOut)) return ERROR_OUTCTRL_INTERNAL_ERROR;
    int nOrder = 0, nInType = 0, nInDir = 0, nInDelay = 0, nInFrames = 0;
    int nOutType = 0, nOutDir = 0, nOutDelay = 0, nOutFrames = 0;
    if (!ConvertInEffectInfo(pEffect, nOrder, nInType, nInDir, nInDelay, nInFrames, nOutType, nOutDir, nOutDelay,
                             nOutFrames, true))
        return ERROR_OUTCTRL_INTERNAL_ERROR;
    // Returns false only if the object could not be added, so nothing has been set up for it in
    // that case.
    const auto add = [&](const char16_t* pszName, CKWFrameBuffer* pPicture, bool bKeep, int nType, int nDir,
                         int nDelay, int nFrames) {
        const unsigned int nId = m_pCommon->AddObject(nLayer, kObjectType, pszName);
        if (nId == 0) return false;
        const VYR3D_TEXTURE_HEADER h = PictureHeader(1, static_cast<int>(pPicture->GetWidth()),
                                                     static_cast<int>(pPicture->GetHeight()));
        m_pCommon->SetTexture(nId, &h, pPicture->GetBufferByte(), KeepMode(bKeep));
        // Page curls come from a plugin: the general type goes in first, then the plugin's own
        // type and direction. Speed and delay apply to both branches and so follow after them.
        if (nType == kPageCurlIn || nType == kPageCurlOut) {
            m_pCommon->Set2DEffectInfo(nId, static_cast<VYR3D_2DEffect_Type>(kPluginEffect),
                                       static_cast<VYR3D_2DEffect_Direction>(0), kFirstTake);
            m_pCommon->Set2DEffect_Plugin(nId, ConvertTrangition_Plugin_Type(nType),
                                          ConvertTrangition_Plugin_Dir(nType, nDir), kFirstTake);
        } else {
            m_pCommon->Set2DEffectInfo(nId, static_cast<VYR3D_2DEffect_Type>(nType),
                                       static_cast<VYR3D_2DEffect_Direction>(nDir), kFirstTake);
        }
        m_pCommon->Set2DEffectSpeed(nId, Speed(nFrames), kFirstTake);
        m_pCommon->Set2DEffectFirstDelay(nId, nDelay, kFirstTake);
        return true;
    };
    // A missing picture counts as done; otherwise an effect with only one side would be reported
    // as a failure.
    const auto addIn = [&] { return !bIn || add(u"IN", pInPicture, bKeepIn, nInType, nInDir, nInDelay, nInFrames); };
    const auto addOut = [&] {
        return !bOut || add(u"OUT", pOutPicture, bKeepOut, nOutType, nOutDir, nOutDelay, nOutFrames);
    };
    // Both objects are on the same layer, so the order in which they are added is part of the
    // effect: order 1 adds the outgoing one first. If the first fails, the second is not tried.
    const bool bMade = nOrder == 1 ? addOut() && addIn() : addIn() && addOut();
    return bMade ? SUCCESS : ERROR_OUTCTRL_INTERNAL_ERROR;
}

// ---- Utilities ----------------------------------------------------------------

unsigned char** COutputCapto::AllocTextureBuff(int nCount, size_t nSize)
{
    if (nCount <= 0 || nSize == 0) return nullptr;
    auto** ppBuffers = static_cast<unsigned char**>(Lumora3DCommonMalloc(sizeof(unsigned char*) * size_t(nCount)));
    if (ppBuffers == nullptr) return nullptr;
    for (int i = 0; i < nCount; ++i) {
        ppBuffers[i] = static_cast<unsigned char*>(Lumora3DCommonMalloc(nSize));
        if (ppBuffers[i] == nullptr) {
            // Only the first i buffers exist at this point; the entries after them are
            // uninitialised and must not be freed.
            FreeTextureBuff(ppBuffers, i);
            return nullptr;
        }
    }
    return ppBuffers;
}

// The counterpart of AllocTextureBuff, for arrays the library did not take. The count must be the
// one allocated, including a blank first piece.
void COutputCapto::FreeTextureBuff(unsigned char** ppBuffers, int nCount)
{
    if (ppBuffers == nullptr) return;
    for (int i = 0; i < nCount; ++i) Lumora3DCommonFree(ppBuffers[i]);
    Lumora3DCommonFree(ppBuffers);
}

// Format 2 and a vertical roll named NEWS give "NEWS-HDVR.TGA" behind the folder; a horizontal one
// has HR instead. No separator is added after the folder, and null parts count as empty.
CString COutputCapto::MakeScrollImagePath(const char16_t* pszFolder, const char16_t* pszName, int nFormat,
                                          bool bVertical)
{
    CString strPath;
    strPath.Format(u"%s%s%s%s.TGA", pszFolder ? pszFolder : u"", pszName ? pszName : u"", FormatSuffix(nFormat),
                   bVertical ? u"VR" : u"HR");
    return strPath;
}

// As for the single roll, with the piece number from 0 at the end: format 4, vertical, piece 3 of
// NEWS gives "NEWS-4KVR03.TGA". Numbers below 10 get a leading zero, and from 100 on the name
// grows by a digit.
CString COutputCapto::MakeDivScrollImagePath(const char16_t* pszFolder, const char16_t* pszName, int nFormat,
                                             bool bVertical, int nIndex)
{
    CString strPath;
    strPath.Format(u"%s%s%s%s%02d.TGA", pszFolder ? pszFolder : u"", pszName ? pszName : u"", FormatSuffix(nFormat),
                   bVertical ? u"VR" : u"HR", nIndex);
    return strPath;
}

// Short form that fills in this caption's own folder and name.
CString COutputCapto::ParseCompPath(int nStore, int nCode) const
{
    return ParseCompPath(nullptr, m_strFolder.GetString(), m_strName.GetString(), nStore, nCode);
}
