// The frames of a caption: which part a frame of a clip belongs to, the
// channel's motion stepped to it and its capture, the frames passed on
// the way kept for the next requests, and the still pictures of the
// static part, cached by caption and size.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/Format.h"
#include "render/MainRender.h"
#include "render/QvoObject.h"
#include "render/VyrRenderLog.h"
#include "scene3d/Lumora3DRender/Lumora3DRender.h"

namespace {

unsigned long long Ptr(const void* p) { return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)); }

// Widened to size_t before multiplying, so the byte count is not computed in int; a pixel takes 4
// bytes.
size_t Bytes(int w, int h) { return size_t(w) * size_t(h) * 4; }

// A picture of rw x rh, rows nRowStart, nRowStart + nRowStep, ... of the
// source, centred into the w x h buffer; what it leaves uncovered is
// cleared.
void Place(const DWORD* pSource, int nSourceWidth, int rw, int rh, int nRowStart, int nRowStep, DWORD* pBuffer,
           int w, int h)
{
    // The whole source at exactly the buffer's size leaves nothing to crop or clear, so one copy
    // does.
    if (rw == w && rh == h && nRowStep == 1 && nRowStart == 0 && nSourceWidth == w) {
        std::memcpy(pBuffer, pSource, Bytes(w, h));
        return;
    }
    // A positive difference is a margin in the buffer, a negative one a crop of the source. With w
    // 1920, rw 1440 gives dx 240 and margins of 240 on both sides; rw 2560 gives dx -320, so each
    // row starts at source pixel 320 and 1920 pixels are copied.
    const int dx = (w - rw) / 2, dy = (h - rh) / 2;
    const int cw = std::min(w, rw), ch = std::min(h, rh);
    const int sx = dx < 0 ? -dx : 0, bx = dx > 0 ? dx : 0;
    const int sy = dy < 0 ? -dy : 0, by = dy > 0 ? dy : 0;
    for (int y = 0; y < h; ++y) {
        DWORD* pRow = pBuffer + size_t(y) * size_t(w);
        if (y < by || y >= by + ch) {
            std::memset(pRow, 0, size_t(w) * 4);
            continue;
        }
        // The crop sy counts rows of the placed picture, so it is multiplied by the step too.
        // Start 1 and step 2 without a crop read source rows 1, 3, 5 and so on.
        const DWORD* pFrom = pSource + size_t(nRowStart + (sy + y - by) * nRowStep) * size_t(nSourceWidth) + size_t(sx);
        std::memcpy(pRow + bx, pFrom, size_t(cw) * 4);
        if (bx > 0) std::memset(pRow, 0, size_t(bx) * 4);
        const int nRight = w - cw - bx;
        if (nRight > 0) std::memset(pRow + bx + cw, 0, size_t(nRight) * 4);
    }
}

// The scale as the trace's "%d" shows it: its whole part, saturated.
int LoggedScale(double d)
{
    // NaN fails comparison with itself. It and values beyond int are handled before the cast,
    // which would be undefined for them.
    if (!(d == d)) return 0;
    return d >= 2147483647.0 ? INT_MAX : d <= -2147483648.0 ? INT_MIN : static_cast<int>(d);
}

// A nonzero IsBuffer is taken here as having no pixels to read, so a true result means the buffer
// can be copied at w x h.
bool HasSize(const CKWFrameBuffer& fb, int w, int h)
{
    return !fb.IsBuffer() && fb.GetWidth() == DWORD(w) && fb.GetHeight() == DWORD(h);
}

} // namespace

// For a 1920 x 1080 source at scale 1, height 540 gives 960 for a whole picture and 1920 for a
// single field, whose rows come from a picture twice as tall. A caption width of 720 puts 540 in
// place of the source height.
int CMainRender::RenderWidthOf(double dScale, int nWidth, int nHeight, int nFieldSelect, int nCaptionWidth,
                               int nSourceWidth, int nSourceHeight)
{
    // Written as a negation so that NaN, like zero and negative scales, takes the buffer width.
    if (!(dScale > 0)) return nWidth;
    const double H = nFieldSelect != 0 ? 2.0 * nHeight : double(nHeight);
    const double D = nCaptionWidth == 720 ? 540.0 : double(nSourceHeight);
    // Refused before the division below; a source without height has no aspect.
    if (!(D > 0)) return -1;
    const double dWidth = double(nSourceWidth) * dScale * H / D;
    // A host's scale may ask for any width; one no picture can have is
    // refused rather than allocated.
    if (!(dWidth >= 1.0) || dWidth > double(kMaxSide)) return -1;
    return static_cast<int>(dWidth);
}

// The key goes with the pixels, so CaptureBuffer cannot match a request against a buffer that is
// gone.
void CMainRender::FreeCaptureBuffer()
{
    delete m_pCapture;
    m_pCapture = nullptr;
    m_pCaptureOwner = nullptr;
    m_nCaptureWidth = m_nCaptureHeight = 0;
    m_nCaptureStep = -1;
}

// Marks the slots free by step -1 but keeps their pixel buffers, which GetImage fills again as
// long as the size stays the same.
void CMainRender::FreeSlots(int c)
{
    for (int s = 0; s < kSlots; ++s) {
        m_nSlotStep[c][s] = -1;
        m_dSlotScale[c][s] = 0;
        m_nSlotFieldOrder[c][s] = -1;
    }
}

// Returns the one shared capture, drawn again only when its key differs. The pointer belongs to
// m_pCapture: a later call may overwrite or delete what it points to, so callers use it at once.
DWORD* CMainRender::CaptureBuffer(CQvoObject* pQvo, int nWidth, int nHeight, int nMode)
{
    // The step is read from the current channel, so StepRender has to come before this call.
    const int nStep = m_nMotionStep[m_nCurrent];
    if (m_pCapture != nullptr && m_pCaptureOwner == pQvo && m_nCaptureWidth == nWidth &&
        m_nCaptureHeight == nHeight && m_nCaptureStep == nStep)
        return m_pCapture->GetBufferDWord();
    // At an unchanged size the old buffer is drawn over in place.
    if (m_pCapture == nullptr || m_nCaptureWidth != nWidth || m_nCaptureHeight != nHeight) {
        delete m_pCapture;
        m_pCapture = new CKWFrameBuffer(nWidth, nHeight, 1);
    }
    ++m_nCaptures;
    m_pRender->DoCapture(m_pCapture->GetBufferDWord(), nWidth, nHeight, -1, 1, nMode);
    m_pCaptureOwner = pQvo;
    m_nCaptureWidth = nWidth;
    m_nCaptureHeight = nHeight;
    m_nCaptureStep = nStep;
    return m_pCapture->GetBufferDWord();
}

// Expects the channel already stepped to the picture's first field. It takes one of three ways:
// one capture, two captures with their rows interleaved, or one field's rows out of a capture of
// double height.
int CMainRender::GetImageCapture(CQvoObject* pQvo, int nPart, DWORD* pBuffer, int nWidth, int nHeight,
                                 int nRenderWidth, int nRenderHeight, int nFieldOrder, int nFieldSelect,
                                 int nNextStep)
{
    IKwClock& clock = KwClock();
    const int64_t t0 = clock.QueryPerformanceCounter();
    const int nMode = pQvo->m_nCaptureMode != 0 ? 2 : 1;
    const bool bAtSize = nWidth == nRenderWidth && nHeight == nRenderHeight;
    const bool bFieldCaption = pQvo->m_nFieldMode != 0;
    // One motion step is enough without a field order, or when a caption without field motion is
    // asked for the whole picture.
    if (nFieldOrder == 0 || (!bFieldCaption && nFieldSelect == 0)) {
        if (bAtSize) {
            // At the render size the capture goes straight into the caller's buffer, and the kept
            // capture is dropped.
            FreeCaptureBuffer();
            ++m_nCaptures;
            m_pRender->DoCapture(pBuffer, nWidth, nHeight, -1, 1, nMode);
        } else {
            Place(CaptureBuffer(pQvo, nRenderWidth, nRenderHeight, nMode), nRenderWidth, nRenderWidth, nRenderHeight,
                  0, 1, pBuffer, nWidth, nHeight);
        }
    } else if (nFieldSelect == 0) {
        // The second field is one motion step later; its rows are laid over
        // the first field's picture by the field order.
        DWORD* pFirst = nullptr;
        // Either way pFirst has nRenderWidth pixels a row, which the row copy below relies on.
        if (bAtSize) {
            FreeCaptureBuffer();
            ++m_nCaptures;
            m_pRender->DoCapture(pBuffer, nWidth, nHeight, -1, 1, nMode);
            pFirst = pBuffer;
        } else {
            pFirst = CaptureBuffer(pQvo, nRenderWidth, nRenderHeight, nMode);
        }
        // Moves the channel on, so the first field must have been captured before this.
        StepRender(pQvo, nPart, nNextStep);
        // A buffer of its own: CaptureBuffer would draw the second step over the first field,
        // which is still needed.
        CKWFrameBuffer second(nRenderWidth, nRenderHeight, 1);
        ++m_nCaptures;
        m_pRender->DoCapture(second.GetBufferDWord(), nRenderWidth, nRenderHeight, -1, 1, nMode);
        // With field order 1 the later step fills rows 1, 3, 5; with any other order that gets
        // here, rows 0, 2, 4.
        const int r = nFieldOrder == 1 ? 1 : 0;
        for (int y = r; y < nRenderHeight; y += 2)
            std::memcpy(pFirst + size_t(y) * size_t(nRenderWidth), second.GetBufferDWord() + size_t(y) * size_t(nRenderWidth),
                        size_t(nRenderWidth) * 4);
        if (!bAtSize) {
            // The buffer now holds two steps: no later request at one step
            // may take it for its own.
            m_nCaptureStep = -1;
            Place(pFirst, nRenderWidth, nRenderWidth, nRenderHeight, 0, 1, pBuffer, nWidth, nHeight);
        }
    } else {
        // Agrees with the interleaving above: field 2 is the odd rows and is the later one under
        // order 1; otherwise field 1, the even rows, is later. Only a caption with field motion is
        // stepped for it.
        const int nLater = nFieldOrder == 1 ? 2 : 1;
        if (bFieldCaption && nFieldSelect == nLater) StepRender(pQvo, nPart, nNextStep);
        // Captured at twice the height so that every second row gives nRenderHeight rows. Both
        // fields lie in this picture, so a request for the other field at the same step can reuse
        // it.
        const DWORD* pPicture = CaptureBuffer(pQvo, nRenderWidth, 2 * nRenderHeight, nMode);
        Place(pPicture, nRenderWidth, nRenderWidth, nRenderHeight, nFieldSelect == 2 ? 1 : 0, 2, pBuffer, nWidth,
              nHeight);
    }
    // Multiplied before the division to keep whole milliseconds; a frequency of 0 logs 0.
    const int64_t nFrequency = clock.QueryPerformanceFrequency();
    const int nElapsed = nFrequency > 0 ? int((clock.QueryPerformanceCounter() - t0) * 1000 / nFrequency) : 0;
    OutputDebugStringW(KwFormat(u"GetImageCapture inout=%d w=%d h=%d w2=%d h2=%d fo=%d f=%d fs=%d %dms\n", nPart,
                                nWidth, nHeight, nRenderWidth, nRenderHeight, nFieldOrder,
                                m_nMotionStep[m_nCurrent], nFieldSelect, nElapsed)
                           .c_str());
    return 0;
}

// Chooses between the still path and the in or out part, gets the channel's scene ready, serves a
// kept picture if one fits, and otherwise steps and captures. The values stored at the end decide
// what the next call on this channel may reuse.
int CMainRender::GetImage(CQvoObject* pQvo, int nFrame, int nTotal, DWORD* pBuffer, int nWidth, int nHeight,
                          double dScale, int nFieldOrder, int nFieldSelect, int bKeepPassed)
{
    if (m_bTrace)
        WriteLogFormat(u"CMainRender::GetImage(0x%016llX,%d,%d,0x%016llX,%d,%d,%d,%d,%d,%d)", Ptr(pQvo), nFrame, nTotal,
                       Ptr(pBuffer), nWidth, nHeight, LoggedScale(dScale), nFieldOrder, nFieldSelect, bKeepPassed);
    const auto done = [&](int nResult) {
        if (m_bTrace)
            WriteLogFormat(u"CMainRender::GetImage(0x%016llX,%d,%d,0x%016llX,%d,%d)=%d", Ptr(pQvo), nFrame, nTotal,
                           Ptr(pBuffer), nWidth, nHeight, nResult);
        return nResult;
    };
    // The range of nFieldSelect matters beyond its meaning: GetImageStill uses it as an index into
    // three pictures.
    if (pQvo == nullptr || pBuffer == nullptr || nWidth <= 0 || nHeight <= 0 || nWidth > kMaxSide ||
        nHeight > kMaxSide || nFieldSelect < 0 || nFieldSelect > 2)
        return done(2);
    // Frames past the end are held at nTotal. 64 bits leave room for the doubling below.
    int64_t f = std::min(nFrame, nTotal);
    const int64_t nIn = pQvo->m_info.nInLength, nOut = pQvo->m_info.nOutLength;
    // Without an in- or out-effect the still is served and no renderer is made for it.
    if (nIn == 0 && nOut == 0) return done(GetImageStill(pQvo, pBuffer, nWidth, nHeight, dScale, nFieldSelect));
    if (m_bInit3D == 0) Initialize3D();
    if (m_pRender == nullptr) return done(GetImageStill(pQvo, pBuffer, nWidth, nHeight, dScale, nFieldSelect));
    const bool bFieldCaption = pQvo->m_nFieldMode != 0;
    int64_t T = nTotal;
    // A caption with field motion is counted in fields from here on, two to a frame.
    if (bFieldCaption) f *= 2, T *= 2;
    int nPart = 0;
    int64_t t = f;
    // With T 300 and nOut 30, frames up to 270 belong to part 0 and frame 271 is part 1 at t 1. A
    // clip too short for both effects stays in part 0 throughout, so its out-effect is not played.
    if (T < nIn + nOut || f <= T - nOut) {
        // Nothing moves without an in-effect, or once it has passed while m_n3DState is 0.
        bool bStill = nIn == 0 || (t > nIn && pQvo->m_n3DState == 0);
        if (pQvo->m_bCutObject != 0 &&
            std::all_of(std::begin(pQvo->m_nTakePos), std::end(pQvo->m_nTakePos), [](int n) { return n == -1; }))
            bStill = true;
        if (bStill) return done(GetImageStill(pQvo, pBuffer, nWidth, nHeight, dScale, nFieldSelect));
    } else {
        nPart = 1;
        t = f - (T - nOut);
    }
    // SwitchRender sets m_nCurrent, so c may be read only after it.
    SwitchRender(pQvo);
    const int c = m_nCurrent;
    bool bClamped = false;
    // For state 2 the in part stands still from nIn + 2: with nIn 30, frames 32, 33 and 200 are
    // all drawn as 32.
    if (pQvo->m_n3DState == 2 && nPart == 0 && t >= nIn + 2) {
        t = nIn + 2;
        bClamped = true;
        // The kept end picture fits only if this channel's last picture was that same frame with
        // the same caption, scale, fields and size.
        if (m_pOwner[c] == pQvo && m_nLastFrame[c] == nIn + 2 && m_dLastScale[c] == dScale &&
            m_nLastFieldOrder[c] == nFieldOrder && m_nLastFieldSelect[c] == nFieldSelect &&
            m_nLastWidth[c] == nWidth && m_nLastHeight[c] == nHeight && m_pStillEnd[c] != nullptr &&
            HasSize(*m_pStillEnd[c], nWidth, nHeight)) {
            std::memcpy(pBuffer, m_pStillEnd[c]->GetBufferDWord(), Bytes(nWidth, nHeight));
            return done(0);
        }
    }
    // The total counts only for an out part with m_n3DState 0; a changed clip length then calls
    // for another scene. ClearRender first puts the old scene away, so SetRender finds the channel
    // free.
    if (m_pOwner[c] != pQvo || m_nPart[c] != nPart || (nPart == 1 && pQvo->m_n3DState == 0 && T != m_nTotal[c])) {
        ClearRender();
        SetRender(pQvo, nPart, int(T));
    }
    const int nRenderWidth = RenderWidthOf(dScale, nWidth, nHeight, nFieldSelect, pQvo->m_info.nWidth,
                                           pQvo->m_info.nWidth, pQvo->m_info.nHeight);
    if (nRenderWidth <= 0) return done(2);

    const int nRate = pQvo->m_nEffectiveRate;
    // Steps are 1/60 s: at rate 30 frame 15 becomes step 30, at rate 24 frame 1 becomes step 2,
    // the fraction dropped. The out part is stepped by t itself.
    const bool bConvert = nPart == 0 && nRate > 0 && pQvo->m_bRateConverted == 0;
    const auto stepOf = [&](int64_t s) { return int(bConvert ? s * 60 / nRate : s); };

    // Kept frames are whole pictures that follow on from a last frame, so a single field or a
    // channel without a last frame drops them.
    if (bKeepPassed == 0 || nFieldSelect != 0 || m_nLastFrame[c] == -1) {
        FreeSlots(c);
    } else {
        // A kept frame is handed out once and its slot freed. The motion and the last frame stay
        // where they are, since the channel was not stepped.
        if (m_nSlotWidth[c] == nWidth && m_nSlotHeight[c] == nHeight)
            for (int s = 0; s < kSlots; ++s)
                if (m_nSlotStep[c][s] == t && m_dSlotScale[c][s] == dScale &&
                    m_nSlotFieldOrder[c][s] == nFieldOrder && m_pSlotBuffer[c][s] != nullptr) {
                    std::memcpy(pBuffer, m_pSlotBuffer[c][s]->GetBufferDWord(), Bytes(nWidth, nHeight));
                    m_nSlotStep[c][s] = -1;
                    m_dSlotScale[c][s] = 0;
                    m_nSlotFieldOrder[c][s] = -1;
                    return done(0);
                }
        const int64_t inc = bFieldCaption ? 2 : 1;
        const int64_t nLast = m_nLastFrame[c];
        // A short jump forward keeps the frames jumped over: from 10 to 13 these are 11 and 12.
        // The limit of 5 leaves at most 4 of them, as many as there are slots. A step back or a
        // longer jump keeps nothing.
        if (nLast + inc < t && t <= nLast + 5 * inc) {
            // The slots of a channel share one recorded size, so at another size their buffers
            // must go before any is filled.
            if (m_nSlotWidth[c] != nWidth || m_nSlotHeight[c] != nHeight) {
                for (int s = 0; s < kSlots; ++s) {
                    delete m_pSlotBuffer[c][s];
                    m_pSlotBuffer[c][s] = nullptr;
                }
                FreeSlots(c);
            }
            for (int64_t s = nLast + inc; s < t; s += inc) {
                int nFree = -1;
                for (int i = 0; i < kSlots && nFree < 0; ++i)
                    if (m_nSlotStep[c][i] == -1) nFree = i;
                // Slots still holding earlier frames are not overwritten; the remaining passed
                // frames are simply not kept.
                if (nFree < 0) break;
                // The passed frames are drawn in rising order and before frame t, so the motion
                // runs forward.
                StepRender(pQvo, nPart, stepOf(s));
                if (m_pSlotBuffer[c][nFree] == nullptr) m_pSlotBuffer[c][nFree] = new CKWFrameBuffer(nWidth, nHeight, 1);
                GetImageCapture(pQvo, nPart, m_pSlotBuffer[c][nFree]->GetBufferDWord(), nWidth, nHeight, nRenderWidth,
                                nHeight, nFieldOrder, 0, stepOf(s + 1));
                m_nSlotStep[c][nFree] = int(s);
                m_dSlotScale[c][nFree] = dScale;
                m_nSlotFieldOrder[c][nFree] = nFieldOrder;
            }
            m_nSlotWidth[c] = nWidth;
            m_nSlotHeight[c] = nHeight;
        }
    }

    const int nStep = stepOf(t);
    // Past the clamp both fields show the same step, so the standing picture does not flicker
    // between two.
    const int nNext = bClamped ? nStep : stepOf(t + 1);
    StepRender(pQvo, nPart, nStep);
    GetImageCapture(pQvo, nPart, pBuffer, nWidth, nHeight, nRenderWidth, nHeight, nFieldOrder, nFieldSelect, nNext);

    // The end picture belongs to the last frame recorded, which changes now; it is made again
    // below if this frame is the end frame.
    delete m_pStillEnd[c];
    m_pStillEnd[c] = nullptr;
    m_pOwner[c] = pQvo;
    m_nPart[c] = nPart;
    m_nLastFrame[c] = int(t);
    m_nTotal[c] = int(T);
    m_dLastScale[c] = dScale;
    m_nLastFieldOrder[c] = nFieldOrder;
    m_nLastFieldSelect[c] = nFieldSelect;
    m_nLastWidth[c] = nWidth;
    m_nLastHeight[c] = nHeight;
    if (pQvo->m_n3DState == 2 && nPart == 0 && t == nIn + 2) {
        m_pStillEnd[c] = new CKWFrameBuffer(nWidth, nHeight, 0);
        std::memcpy(m_pStillEnd[c]->GetBufferDWord(), pBuffer, Bytes(nWidth, nHeight));
    }
    return done(0);
}

// Looks for the caption's own entry, then a free one, then the one with the highest age. It does
// not set the owner: GetImageStill does that once a picture exists. An entry found by owner keeps
// its age, so ages tell when entries were taken.
int CMainRender::SwitchStill(CQvoObject* pQvo)
{
    if (m_bTrace) WriteLogFormat(u"CMainRender::SwitchStill(0x%016llX)", Ptr(pQvo));
    int nChosen = -1;
    for (int i = 0; i < kStills && pQvo != nullptr; ++i)
        if (m_pStillOwner[i] == pQvo) {
            nChosen = i;
            break;
        }
    if (nChosen < 0) {
        for (int i = 0; i < kStills; ++i)
            if (m_pStillOwner[i] == nullptr) {
                nChosen = i;
                break;
            }
        if (nChosen >= 0) {
            // Age 1 is the newest and 0 an entry not counted, which stays 0.
            for (int i = 0; i < kStills; ++i)
                if (i != nChosen && m_nStillAge[i] != 0) ++m_nStillAge[i];
            m_nStillAge[nChosen] = 1;
        } else {
            nChosen = 0;
            for (int i = 1; i < kStills; ++i)
                if (m_nStillAge[i] > m_nStillAge[nChosen]) nChosen = i;
            // Cleared before it changes hands, so the former caption's pictures cannot be served
            // to the new one.
            ClearStill(nChosen);
            for (int i = 0; i < kStills; ++i) ++m_nStillAge[i];
            m_nStillAge[nChosen] = 1;
        }
    }
    m_nCurrentStill = nChosen;
    if (m_bTrace) WriteLogFormat(u"CMainRender::SwitchStill(0x%016llX)=%d(%d)", Ptr(pQvo), 0, nChosen);
    return 0;
}

// Serves the still itself if it already fits, then the cached picture, and otherwise makes the
// picture, caches it and copies it.
int CMainRender::GetImageStill(CQvoObject* pQvo, DWORD* pBuffer, int nWidth, int nHeight, double dScale,
                               int nFieldSelect)
{
    if (m_bTrace)
        WriteLogFormat(u"CMainRender::GetImageStill(0x%016llX,0x%016llX,%d,%d,%f,%d)", Ptr(pQvo), Ptr(pBuffer), nWidth,
                       nHeight, dScale, nFieldSelect);
    SwitchStill(pQvo);
    const int i = m_nCurrentStill;
    CKWFrameBuffer& still = pQvo->m_stillImage;
    const int nStillWidth = int(still.GetWidth()), nStillHeight = int(still.GetHeight());
    const int rw = RenderWidthOf(dScale, nWidth, nHeight, nFieldSelect, pQvo->m_info.nWidth, nStillWidth, nStillHeight);
    // A scale no picture can have is refused as the effect frames refuse it.
    if (rw < 0 && !still.IsBuffer()) return 2;
    // The still can be copied as it is, so a cached copy would only hold memory and the entry is
    // given up.
    if (HasSize(still, nWidth, nHeight) && rw == nWidth && nFieldSelect == 0) {
        std::memcpy(pBuffer, still.GetBufferDWord(), Bytes(nWidth, nHeight));
        ClearStill(i);
        return 0;
    }
    // One picture per field selection: 0 for the whole picture, 1 and 2 for the fields.
    CKWFrameBuffer& picture = m_stillFrames[i][nFieldSelect];
    if (m_pStillOwner[i] == pQvo && HasSize(picture, nWidth, nHeight) && m_dStillScale[i] == dScale) {
        std::memcpy(pBuffer, picture.GetBufferDWord(), Bytes(nWidth, nHeight));
        return 0;
    }
    // The entry keeps one scale for its three pictures: those made at
    // another scale go.
    if (m_dStillScale[i] != dScale)
        for (CKWFrameBuffer& fb : m_stillFrames[i]) fb.DeleteFrameBuffer();
    // Emptied first, so that a failure below shows as a picture without the wanted size.
    picture.DeleteFrameBuffer();
    if (!still.IsBuffer() && rw > 0) {
        // The whole picture at full width needs neither margins nor a choice of rows, so it is
        // resized straight into the entry.
        if (nFieldSelect == 0 && rw == nWidth) {
            still.SizeChange(&picture, nWidth, nHeight);
        } else {
            // A field of 540 rows is taken from the still at 1080 rows: field 1 gets rows 0, 2, 4,
            // field 2 rows 1, 3, 5.
            const int rh = nFieldSelect != 0 ? 2 * nHeight : nHeight;
            CKWFrameBuffer sized;
            const CKWFrameBuffer* pSource = &still;
            if (!HasSize(still, rw, rh)) {
                still.SizeChange(&sized, rw, rh);
                pSource = &sized;
            }
            // The resize reports nothing that is checked here, so the resulting size decides
            // whether there is a picture to place.
            if (HasSize(*pSource, rw, rh)) picture.CreateFrameBuffer(nWidth, nHeight, 1);
            if (HasSize(*pSource, rw, rh) && HasSize(picture, nWidth, nHeight))
                Place(pSource->GetBufferDWord(), rw, rw, nHeight, nFieldSelect == 2 ? 1 : 0, nFieldSelect != 0 ? 2 : 1,
                      picture.GetBufferDWord(), nWidth, nHeight);
            else
                picture.DeleteFrameBuffer();
        }
    }
    // Every way of failing above ends here, before the caller's buffer has been touched.
    if (!HasSize(picture, nWidth, nHeight)) {
        ClearStill(i);
        if (m_bTrace)
            WriteLogFormat(u"CMainRender::GetImageStill(0x%016llX,0x%016llX,%d,%d,%f,%d)=%d", Ptr(pQvo), Ptr(pBuffer),
                           nWidth, nHeight, dScale, nFieldSelect, 7);
        return 7;
    }
    std::memcpy(pBuffer, picture.GetBufferDWord(), Bytes(nWidth, nHeight));
    // Owned only now that the picture is complete; from here on SwitchStill finds the entry for
    // this caption.
    m_pStillOwner[i] = pQvo;
    m_dStillScale[i] = dScale;
    return 0;
}
