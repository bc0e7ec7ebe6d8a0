// The board output's slides, full fades and board effect images.
#include <cstring>

#include "platform/Clock.h"
#include "system/output/KwOutputInterfaceVac.h"

// Copies the picture into a plane owned by m_stagePlanes, kept apart for the on-air and the out
// side. The caller gets a bare pointer that holds until ReleaseStagePlanes is called for the same
// side; it must not delete it. A missing or empty picture gives null and adds nothing.
CKwfbCs* CKwOutputInterfaceVac::StagePlane(int bOA, CKWFrameBuffer* pImage)
{
    if (!pImage || !pImage->GetBufferByte()) return nullptr;
    auto pPlane = std::make_unique<CKwfbCs>(LONG(pImage->GetWidth()), LONG(pImage->GetHeight()));
    pPlane->FbCopy(pImage, 0, 0, LONG(pImage->GetWidth()), LONG(pImage->GetHeight()), 0, 0, 0);
    m_stagePlanes[bOA ? 1 : 0].push_back(std::move(pPlane));
    return m_stagePlanes[bOA ? 1 : 0].back().get();
}

int CKwOutputInterfaceVac::SetSlide(VYR_EVENT_EFFECT_W* pSlide, int bOA, CKWFrameBuffer* pImage, RECT rc)
{
    if (!GetVac() || !pSlide) return 0;
    const int nType = pSlide->Type, nFrames = pSlide->Speed, nOption = pSlide->Dir;
    if (nType == 1) return InstantPut(m_nLineIndex, pImage);
    const int L = m_nLineIndex;
    if (nType == 2 || nType == 3 || nType == 5) {
        // Type 2 becomes 1 or 2 by its option, 3 stays 3 and 5 becomes 4; the out side uses the
        // negative number, so type 5 going out is -4. Patterns 1 to 4 become directions 0 to 3,
        // and other patterns count as 0.
        int nSlideType = nType == 2 ? (nOption == 0 ? 1 : 2) : nType == 3 ? 3 : 4;
        if (!bOA) nSlideType = -nSlideType;
        const int nCode = pSlide->Pattern;
        const int nDirection = nCode >= 1 && nCode <= 4 ? nCode - 1 : 0;
        CKWFrameBuffer* pSource = pImage ? pImage : &m_fbOAImage;
        CKwfbCs* pPlane = StagePlane(bOA, pSource);
        int x = 0, y = 0, w = int(pSource->GetWidth()), h = int(pSource->GetHeight());
        // An empty rectangle means the whole picture. Otherwise the same rectangle is given as
        // source and target position, so the slide ends where the picture belongs.
        if (rc.right - rc.left > 0 && rc.bottom - rc.top > 0) {
            x = rc.left, y = rc.top, w = rc.right - rc.left, h = rc.bottom - rc.top;
        }
        SetSlideAll(L, 0, nullptr, L, 0, nullptr, 1, L, 0, pPlane, 0, SlideNo(bOA), nSlideType, nDirection, nFrames,
                    0, 0, x, y, w, h, x, y, 0, 0);
        return 1;
    }
    if (nType == 4) {
        if (!bOA) {
            FullFadeSet(L, 0, 0, uint32_t(nFrames), 0);
            return 1;
        }
        // The fade brings plane 1 in over the on-air plane 0.
        CKWFrameBuffer* pSource = pImage ? pImage : &m_fbOAImage;
        int32_t codes[4] = {0, 0, 0, 0};
        // The codes are read first and only entries 1 and 2 replaced, so the other two keep what
        // the board has.
        GetComposeLayer(L, codes);
        codes[1] = 2;
        codes[2] = 1;
        CopyGfbOut(L, 1, pSource, 0, 0, int32_t(pSource->GetWidth()), int32_t(pSource->GetHeight()), 0, 0, 0);
        FullFadeSet(L, 0, 0, uint32_t(nFrames), 0);
        if (nOption == 0) {
            FullFadeSet(L, 1, 1, uint32_t(nFrames), 0);
            LogBoardCounters();
            Scrub(L, 0);
        }
        // Set after plane 1 has its picture and the fades are in place; sooner, the old content of
        // plane 1 could show for a moment.
        SetComposeLayer(L, codes);
        Sleep(34);
        return 1;
    }
    return 1;
}

int CKwOutputInterfaceVac::PlaySlide(VYR_EVENT_EFFECT_W* pSlide, int)
{
    if (!GetVac() || !pSlide) return 0;
    // Type 1 was put on air whole by SetSlide and has nothing to play.
    if (pSlide->Type >= 2 && pSlide->Type <= 5) {
        CKwOutputInterfaceVacBase::Play(m_nLineIndex, 0);
        Sleep(67);
    }
    return 1;
}

int CKwOutputInterfaceVac::CheckSlide(VYR_EVENT_EFFECT_W* pSlide, int bOA)
{
    if (!GetVac() || !pSlide) return 0;
    const int nType = pSlide->Type;
    // A slide is running only in mode 1, but a fade counts as running in every mode except 2, so a
    // fade that has not started yet is also reported as busy.
    if (nType == 2 || nType == 3 || nType == 5) return SlideGetPlayModeNo(m_nLineIndex, SlideNo(bOA)) == 1;
    if (nType == 4) return FullFadeGetPlayMode(m_nLineIndex) != 2;
    return 0;
}

int CKwOutputInterfaceVac::ClearSlide(VYR_EVENT_EFFECT_W* pSlide, int bOA, int)
{
    if (!GetVac() || !pSlide) return 0;
    const int L = m_nLineIndex, nType = pSlide->Type;
    if (nType == 2 || nType == 3 || nType == 5) {
        Stop(L);
        // Clearing comes before the release, since the slide was set with a pointer to the staged
        // plane. The fades below need no release: their picture was copied straight to plane 1.
        SlideClearNo(L, SlideNo(bOA));
        LogBoardCounters();
        Scrub(L, 0);
        Sleep(34);
        ReleaseStagePlanes(bOA);
    } else if (nType == 4 && !bOA) {
        Stop(L);
        ScreenClear(L, 0);
        FullFadeClearNo(L, 0);
        LogBoardCounters();
        Scrub(L, 0);
        Sleep(34);
    } else if (nType == 4) {
        SetComposeEntries(0, 2);
        Stop(L);
        Sleep(34);
        FullFadeClearNo(L, 0);
        FullFadeClearNo(L, 1);
        Scrub(L, GetPlayTime(L));
        Sleep(34);
        // The faded-in picture moves from plane 1 to plane 0, the compose entries go back to plane
        // 0, and only then is plane 1 cleared. Clearing it sooner would take the picture off air.
        ScreenCopy(L, 0, L, 1);
        Sleep(34);
        SetComposeEntries(1, 0);
        Scrub(L, 0);
        Sleep(34);
        ScreenClear(L, 1);
    }
    return 1;
}

int CKwOutputInterfaceVac::SetEffectImage(VYR_SLIDE_INFO* pSteps, int nCount, int nTakeGroup, int bOA,
                                          CKWFrameBuffer* pImage, CKWFrameBuffer* pKey)
{
    if (!GetVac() || !pSteps || nCount <= 0) return 0;
    // Kinds 10 to 14 go to the 3D scene. The play, check and clear calls repeat this test on the
    // same steps, so they must be handed the list that was set.
    if (HasItemKind10To14(pSteps, nCount)) return SetEffectImage3D(pSteps, nCount, nTakeGroup, bOA, pImage, pKey);
    const int L = m_nLineIndex, nNo = SlideNo(bOA);
    if (!bOA && !pImage) pImage = &m_fbOAImage;
    CKwfbCs* pSource = StagePlane(bOA, pImage);
    CKwfbCs* pKeyPlane = StagePlane(bOA, pKey);
    bool bAny = false;
    int nGroup = 0;
    for (int i = 0; i < nCount; ++i) {
        int32_t s[16];
        static_assert(sizeof s == sizeof(VYR_SLIDE_INFO));
        // The step is read as 16 plain numbers; the assertion above stops the build if the
        // structure changes size.
        std::memcpy(s, &pSteps[i], sizeof s);
        if (nGroup == nTakeGroup) {
            bool r = SetSlideAll(L, 0, nullptr, L, 0, pKeyPlane, 1, L, 0, pSource, 0, nNo, s[0], s[1], s[2], s[3],
                                 s[4], s[6], s[7], s[8], s[9], s[11], s[12], uint32_t(s[13]), s[14]);
            if (!r)
                r = SetSlideAll(L, 0, nullptr, L, 0, pKeyPlane, 1, L, 0, pSource, 0, nNo, 0, 0, s[8], 1, s[4], s[6],
                                s[7], s[8], s[9], s[11], s[12], uint32_t(s[13]), s[14]);
            bAny = bAny || r;
        }
        // A 1 in the last number closes a group, and the step that carries it still belongs to
        // that group. With marks 0, 1, 0, 1 and nTakeGroup 1 the third and fourth steps are taken.
        if (s[15] == 1) ++nGroup;
    }
    // Loaded but held back: PlayEffectImage enables the slide just before it starts the output.
    SlideEnable(L, nNo, false);
    return bAny ? 1 : 0;
}

int CKwOutputInterfaceVac::SetEffectImage3D(VYR_SLIDE_INFO* pSteps, int nCount, int nTakeGroup, int bOA,
                                            CKWFrameBuffer* pImage, CKWFrameBuffer* pKey)
{
    // The 3D scene is built from the whole list at once, so only group 0 does the work; other
    // groups return 0.
    if (nTakeGroup != 0 || !m_p3DRender) return 0;
    if (!bOA) {
        // The out stage places its items when the effect is played.
        GetGfbOut(m_nLineIndex, 0, &m_fbOutputImage);
        return 1;
    }
    Lock3DRender();
    SelectOrMakeScene(14);
    SetEffectImages(pSteps, nCount, pImage, pKey, 0);
    ShowBuiltScene(TRUE);
    Unlock3DRender();
    return 1;
}

int CKwOutputInterfaceVac::PlayEffectImage(VYR_SLIDE_INFO* pSteps, int nCount, int bOA)
{
    if (!GetVac()) return 0;
    if (pSteps && HasItemKind10To14(pSteps, nCount)) {
        if (!m_p3DRender) return 0;
        if (!bOA) {
            Lock3DRender();
            SelectOrMakeScene(15);
            // m_fbOutputImage holds the picture SetEffectImage3D read from plane 0, so that call
            // must come before this one.
            SetEffectImages(pSteps, nCount, &m_fbOAImage, &m_fbOutputImage, 0);
            ShowBuiltScene(TRUE);
            Unlock3DRender();
        }
        return Play3DScene(0);
    }
    SlideEnable(m_nLineIndex, SlideNo(bOA), true);
    CKwOutputInterfaceVacBase::Play(m_nLineIndex, 0);
    Sleep(30);
    return 1;
}

int CKwOutputInterfaceVac::CheckEffectImage(VYR_SLIDE_INFO* pSteps, int nCount, int)
{
    if (!GetVac()) return 0;
    if (pSteps && HasItemKind10To14(pSteps, nCount)) {
        const int nStatus = Get3DMotionStatus(-1);
        // Gives three answers where the slide path gives two: status 0 is 1 (running), 3 is 0
        // (ended) and anything else is 2. A caller that tests only for non-zero treats 2 as
        // running.
        return nStatus == 0 ? 1 : nStatus == 3 ? 0 : 2;
    }
    return SlideGetPlayMode(m_nLineIndex) == 1;
}

int CKwOutputInterfaceVac::ClearEffectImage(VYR_SLIDE_INFO* pSteps, int nCount, int bOA, int bKeep)
{
    if (!GetVac()) return 0;
    if (pSteps && HasItemKind10To14(pSteps, nCount)) {
        // bKeep matters on this path only; the slide path below clears in full whatever it says.
        const int nResult = Clear3DScene(u"EFFECT", bKeep);
        if (!bOA) ScreenClear(m_nLineIndex, 0);
        return nResult;
    }
    Stop(m_nLineIndex);
    SlideClearNo(m_nLineIndex, SlideNo(bOA));
    LogBoardCounters();
    Scrub(m_nLineIndex, 0);
    Sleep(34);
    ReleaseStagePlanes(bOA);
    return 1;
}
