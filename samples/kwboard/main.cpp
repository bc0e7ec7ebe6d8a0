// kwboard onair <picture> <out prefix>: puts a picture on air through the
// board facade on the virtual machine, as the front does: Initialize(0),
// Setup(1, 0), the picture copied into plane 0 of the on-air channel,
// Play, and 30 frames. The clock stays manual and this program drives the
// board's ticks, so no frame is late however busy the machine. Writes the OA
// output's newest frame as <prefix>-fill.png (the fill over a
// checkerboard) and <prefix>-key.png (its key as grey), and prints the
// cards and connector roles that discovery gave.

#include <cstdio>
#include <string>

#include "board/core/KwMio.h"
#include "board/core/MioSession.h"
#include "board/core/MioTpInputOutput.h"
#include "raster/ImgFile.h"
#include "raster/KWFrameBuffer.h"
#include "outside/vboard/VbConnectors.h"
#include "outside/vboard/VirtualClock.h"
#include "outside/vboard/VirtualMachine.h"

namespace {

constexpr int kFrames = 30;

void PrintRoles(CKwMio& mio)
{
    for (uint32_t n = 0; n < mio.GetBoardCount(); ++n) {
        uint32_t nIn = 0, nOut = 0;
        mio.GetConnectorCount(n, nIn, nOut);
        std::printf("card %u: serial %s, model %d, %u inputs, %u outputs\n", n, mio.m_strSerials[n].ToUtf8().c_str(),
                    mio.m_nCardModels[n], nIn, nOut);
    }
    for (int b = 0; b < 2; ++b) {
        const CMioBase* pBoard = mio.m_pBoards[b];
        if (!pBoard) continue;
        std::printf("board %d:", b);
        for (const INPUT_PORT_ST& in : pBoard->m_inputPorts)
            std::printf(" input %d%s%s", in.connector, in.uhd ? " 4K" : "", in.keyInput ? " key" : "");
        std::printf("\n");
        for (const OUTPUT_PORT_ST& out : pBoard->m_outputPorts)
            std::printf("board %d %s: fill %d key %d, 4K fill %d key %d, %zu more\n", b, out.primary ? "OA" : "NEXT",
                        out.fill, out.key, out.uhdFill, out.uhdKey, out.more.size() + out.uhdMore.size());
    }
}

bool NewestFrame(CMioSession* pSession, int32_t nBit, CVbOutputFrame* pFrame)
{
    IMvSdiVideoOutputConnector* pConnector = nullptr;
    if (!pSession->m_pInputOutput || nBit == 0
        || FAILED(pSession->m_pInputOutput->GetSdiOutputConnectorByBit(static_cast<uint32_t>(nBit), &pConnector)))
        return false;
    auto* pRing = dynamic_cast<CVbOutputConnector*>(pConnector);
    return pRing && SUCCEEDED(pRing->GetLatestOutputFrame(pFrame)) && pFrame->pPicture;
}

// The fill laid over a grey checkerboard by its key, and the key as grey.
bool WritePictures(const CVbPicture& picture, const std::string& strPrefix)
{
    const LONG nWidth = static_cast<LONG>(picture.nWidth), nHeight = static_cast<LONG>(picture.nHeight);
    CKWFrameBuffer fill(nWidth, nHeight, 1), key(nWidth, nHeight, 1);
    if (!fill.GetBufferByte() || !key.GetBufferByte()) return false;
    auto* pFill = reinterpret_cast<uint32_t*>(fill.GetBufferByte());
    auto* pKey = reinterpret_cast<uint32_t*>(key.GetBufferByte());
    for (uint32_t y = 0; y < picture.nHeight; ++y) {
        const uint32_t* pRow = picture.Row(y);
        for (uint32_t x = 0; x < picture.nWidth; ++x) {
            const uint32_t p = pRow[x], a = p >> 24;
            const uint32_t nBack = ((x / 32 + y / 32) % 2) ? 0xC0 : 0x80;
            uint32_t out = 0xFF000000u;
            for (int s = 0; s < 24; s += 8) {
                const uint32_t c = (p >> s) & 0xFF;
                out |= ((c * a + nBack * (255 - a) + 127) / 255) << s;
            }
            const size_t i = static_cast<size_t>(y) * picture.nWidth + x;
            pFill[i] = out;
            pKey[i] = 0xFF000000u | a << 16 | a << 8 | a;
        }
    }
    CImgFile file;
    return file.SaveImage(&fill, CString((strPrefix + "-fill.png").c_str()).GetString()) == 0
           && file.SaveImage(&key, CString((strPrefix + "-key.png").c_str()).GetString()) == 0;
}

int OnAir(const std::string& strPicture, const std::string& strPrefix)
{
    CKWFrameBuffer picture;
    if (CImgFile::LoadImg(CString(strPicture.c_str()).GetString(), &picture, nullptr) != 0) {
        std::fprintf(stderr, "kwboard: cannot read %s\n", strPicture.c_str());
        return 1;
    }
    CKwMio mio;
    if (!mio.Initialize(0)) {
        std::fprintf(stderr, "kwboard: no board on the virtual machine\n");
        return 1;
    }
    PrintRoles(mio);
    CMioBase* pBoard = mio.m_pBoards[0];
    if (!pBoard) {
        std::fprintf(stderr, "kwboard: no logical board 0\n");
        return 1;
    }
    for (CMioBase* p : mio.m_pBoards)
        if (p) p->m_bSessionThreads = false;
    if (!mio.Setup(1, 0, u"kwboard")) {
        std::fprintf(stderr, "kwboard: set-up failed: %s\n", CString(mio.GetLastError()).ToUtf8().c_str());
        return 1;
    }
    const LONG nWidth = static_cast<LONG>(picture.GetWidth()), nHeight = static_cast<LONG>(picture.GetHeight());
    if (!mio.CopyGfbOut(0, 0, &picture, 0, 0, nWidth, nHeight, 0, 0, 0) || !mio.Play(0, 0)) {
        std::fprintf(stderr, "kwboard: %s\n", CString(mio.GetLastError()).ToUtf8().c_str());
        return 1;
    }
    CMioSession* pSession = pBoard->GetSession(0);
    CVirtualClock* pClock = VbMachine().Clock(0);
    for (int n = 0; n < kFrames; ++n) {
        pSession->CopyStep();
        pClock->StepUnits(2);
    }
    // The frames still in the mixer's hands go out.
    pClock->StepUnits(4);
    CVbOutputFrame frame;
    if (pBoard->m_outputPorts.empty() || !NewestFrame(pSession, pBoard->m_outputPorts[0].fill, &frame)) {
        std::fprintf(stderr, "kwboard: nothing in the OA ring\n");
        return 1;
    }
    if (!WritePictures(*frame.pPicture, strPrefix)) {
        std::fprintf(stderr, "kwboard: cannot write %s-fill.png\n", strPrefix.c_str());
        return 1;
    }
    std::printf("OA frame of unit %llu: %ux%u\n", static_cast<unsigned long long>(frame.nUnit),
                frame.pPicture->nWidth, frame.pPicture->nHeight);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || std::string(argv[1]) != "onair") {
        std::fprintf(stderr, "usage: kwboard onair <picture> <out prefix>\n");
        return 2;
    }
    return OnAir(argv[2], argv[3]);
}
