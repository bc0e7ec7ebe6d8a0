/*
 * Builds a roll caption on disk and plays it through an engine connected to the file device.
 * MakeSample writes the records and the picture; PlaySample reads the event record back, loads the
 * caption and runs PlayPass twice on the same engine, with a write flag of FALSE and then TRUE.
 * Progress is found by polling: a step is requested, then its status is read in a loop that also
 * answers takes. A failure stops the steps after it and comes back as false or -1, with its text
 * in strError.
 */
#include "samples/kwplayout/PlayoutSample.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/CString.h"
#include "platform/CodePage.h"
#include "raster/KWFrameBuffer.h"
#include "raster/KWTargaImage.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrFiles.h"
#include "system/output/soft/KwSoftRender.h"
#include "system/playout/KwVideo.h"

namespace kwplayout {

namespace {

using V = CKwVideo;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kRollLength = 2 * kWidth;   // two screens of ticker
constexpr int kBandTop = 880, kBandBottom = 1010;

std::u16string U16(const std::string& s) { return kw::Utf8ToUtf16(s); }

// A ticker band along the bottom: a translucent strip with a rule above
// and "words" of varying length, transparent elsewhere.
void DrawRoll(CKWFrameBuffer& fb)
{
    // Zero clears the alpha too, so whatever the fills below leave alone stays transparent.
    fb.ClearCol(0);
    DWORD* p = fb.GetBufferDWord();
    // Fills a half-open rectangle: x1 and y1 are not painted. There is no clipping, and the row
    // stride is kRollLength, so the buffer must be exactly that wide and callers must keep their
    // corners inside it.
    const auto fill = [&](int x0, int y0, int x1, int y1, DWORD dw) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) p[size_t(y) * kRollLength + size_t(x)] = dw;
    };
    fill(0, kBandTop, kRollLength, kBandBottom, 0xC0102050);
    fill(0, kBandTop - 6, kRollLength, kBandTop, 0xFFFFFFFF);
    int x = 120;
    // Widths run from 60 to 199 and repeat on each run, as nothing here is random. From x = 120
    // the first three words are 60, 97 and 134 wide and start at 120, 210 and 337; after the third
    // comes the wide gap of 90, so the fourth starts at 561. The std::min cuts the last word off
    // at 3720.
    for (int i = 0; x < kRollLength - 120; ++i) {
        const int nWord = 60 + (i * 37) % 140;
        const DWORD dw = i % 5 == 4 ? 0xFFFF6040 : 0xFFF0D040;
        fill(x, kBandTop + 35, std::min(x + nWord, kRollLength - 120), kBandBottom - 35, dw);
        x += nWord + (i % 3 == 2 ? 90 : 30);
    }
}

// The engine answers its statuses only when asked: polled as the
// numbered-image output program polls them, every 10 ms.
void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

// One pass: set-up, play with its takes answered, out play.
bool PlayPass(V& video, int bWrite, std::string& strError)
{
    // The comma expression stores the text and then yields false, so one return does both.
    if (video.StartOutputFile(bWrite) != SUCCESS_KWVIDEO) return strError = "StartOutputFile refused", false;
    video.OAImageClear();
    if (video.OAEffectSet() != SUCCESS_KWVIDEO) return strError = "OAEffectSet refused", false;
    V::OAStatus nOA;
    while ((nOA = video.OACheckStatus()) == V::statusOAEffSetting) Pause();
    if (nOA != V::statusOAEffSet) return strError = "the in effect was not set up", false;
    if (video.OAPlay(1) != SUCCESS_KWVIDEO) return strError = "OAPlay refused", false;
    // Only statusOAWait ends this loop well. A take has to be answered for the play to go on, play
    // and action just mean waiting, and any other status is a failure whose number goes into the
    // text.
    while ((nOA = video.OACheckStatus()) != V::statusOAWait) {
        if (nOA == V::statusOATake) video.OATake(V::takeOK);
        else if (nOA != V::statusOAPlay && nOA != V::statusOAAction)
            return strError = "the on-air play ended with " + std::to_string(int(nOA)), false;
        Pause();
    }
    if (video.OAOutSet() != SUCCESS_KWVIDEO || video.OutPlay() != SUCCESS_KWVIDEO)
        return strError = "the Out stage refused", false;
    V::OutStatus nOut;
    // Takes of the Out stage are answered through OATake as well. The loop leaves on the first
    // other status, and only statusOutEnd counts as success.
    while ((nOut = video.OutCheckStatus()) == V::statusOutPlay || nOut == V::statusOutTake) {
        if (nOut == V::statusOutTake) video.OATake(V::takeOK);
        Pause();
    }
    if (nOut != V::statusOutEnd) return strError = "the Out stage ended with " + std::to_string(int(nOut)), false;
    return true;
}

} // namespace

bool MakeSample(const std::string& strFolder, std::string& strError)
{
    VYR_EVENT_INFO_W event;
    std::memset(&event, 0, sizeof(event));
    const std::u16string strName = u"ROLL.SCD";
    // The copy writes eight characters and no terminator; the memset above supplies it.
    std::copy(strName.begin(), strName.end(), event.FileName);
    event.Use = 1;
    event.SizeCode = 2;
    event.InEffect.Type = 1;
    event.OutEffect.Type = 9;   // cleared at once after the roll
    if (CVyrFiles::SaveEventInfo(U16(strFolder + "/" + kEventFile).c_str(), &event) != 1)
        return strError = "cannot write the event record", false;

    VYR_SCROLL_INFO_W scroll;
    std::memset(&scroll, 0, sizeof(scroll));
    scroll.RollDir = 0;
    scroll.RollStep = 320;        // 32 pixels a field
    scroll.RollStartMode = 1;     // from off the screen
    // The size repeats that of the picture drawn below, so both take it from the same constants.
    scroll.RollWidth = kRollLength;
    scroll.RollHeight = kHeight;
    if (CVyrFiles::SaveScrollInfo(U16(strFolder + "/ROLL.SCD").c_str(), &scroll) != 1)
        return strError = "cannot write the roll record", false;

    CKWFrameBuffer fb(kRollLength, kHeight, 1);
    DrawRoll(fb);
    // SaveImage answers 0 for success, whereas the two record writers above answer 1.
    if (CKWTargaImage().SaveImage(U16(strFolder + "/ROLL-HDHR.TGA").c_str(), &fb, 1) != 0)
        return strError = "cannot write the roll picture", false;
    return true;
}

int64_t PlaySample(const std::string& strFolder, const std::string& strPattern, std::string& strError)
{
    VYR_EVENT_INFO_W event;
    const std::u16string strEvent = U16(strFolder + "/" + kEventFile);
    if (CVyrFiles::LoadEventInfo(strEvent.c_str(), &event) != 1) return strError = "cannot read the event record", -1;

    KwSetLumora3DRenderLibrary(nullptr, nullptr);
    CKwSoftRender::Register();
    // Stays -1 until both passes have succeeded, so each earlier failure gives the error answer
    // without setting it.
    int64_t nWritten = -1;
    {
        V video;
        if (video.Connect(V::deviceFile, 2, 0, reinterpret_cast<HWND>(intptr_t(1)), nullptr, nullptr, nullptr,
                          nullptr, nullptr) != SUCCESS_KWVIDEO) {
            strError = "the engine did not connect";
        } else {
            video.SetOutputFile(U16(strPattern).c_str(), 0, 0, 2, 0, 2, 0, kWidth, kHeight);
            video.SetOutputFileTimeCode(0, 0, 0, 0);
            video.SetNextLoadLoopCnt(1);
            video.NextCancel();
            video.NextClear();
            bool bOk = video.NextLoad(&event, strEvent.c_str()) == SUCCESS_KWVIDEO;
            if (bOk) {
                while (video.NextCheckStatus() == V::statusLoading) Pause();
                bOk = video.NextCheckStatus() == V::statusLoaded && video.OASet() == SUCCESS_KWVIDEO;
                if (!bOk) strError = "the caption did not load";
            } else {
                strError = "NextLoad refused";
            }
            // The && chain runs the writing pass only after the counting pass has succeeded.
            if (bOk && PlayPass(video, FALSE, strError) && PlayPass(video, TRUE, strError))
                nWritten = video.GetOutputFileCounter();
            // The output is ended after a failed pass too, but a closing error is reported only
            // when the passes went well, so it can't overwrite the text of the first failure.
            if (video.EndOutputFile() != SUCCESS_KWVIDEO && nWritten >= 0) {
                strError = "the output file did not close";
                nWritten = -1;
            }
            video.Disconnect();
        }
    }
    // Comes after the inner block, so the engine has already been destroyed when the renderer is
    // reset.
    KwSetSoftOutputRenderer(nullptr);
    return nWritten;
}

} // namespace kwplayout
