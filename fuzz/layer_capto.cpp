// A layer caption's folder as its per-layer scene object reads and plays
// it: the layer file "CptEvLay.lay", two layers' event records and their
// pictures. The first byte sets how far the clock moves at each read, the
// owner's next-image option and whether the motions start, and picks the
// order of steps and takes; then up to five pieces, each a
// 16-bit little-endian length and its bytes: the layer file, the event
// records of Lay00 and Lay01 and their pictures. A loaded caption is played
// and driven by steps and takes while its clock moves on, so every layer
// number and step code of the file reaches the tables. No scene objects
// are connected.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/Clock.h"
#include "system/base/VyrFiles.h"
#include "system/output/OutputCapto.h"

namespace {

void Write(const std::string& name, const std::vector<uint8_t>& bytes)
{
    kwfuzz::WriteInput(name, bytes.data(), bytes.size());
}

// Local time moves on by the step the input picks at each read.
class CStepClock final : public IKwClock {
public:
    void GetLocalTime(SYSTEMTIME* pTime) override
    {
        m_nMs += m_nStep;
        uint64_t s = m_nMs / 1000;
        const bool bNextDay = s >= 86400;
        if (bNextDay) s -= 86400;
        *pTime = SYSTEMTIME{2024, WORD(bNextDay ? 2 : 1), 0, WORD(bNextDay ? 1 : 31), WORD(s / 3600 % 24),
                            WORD(s / 60 % 60), WORD(s % 60), WORD(m_nMs % 1000)};
    }
    DWORD GetTickCount() override { return DWORD(m_nMs); }
    int64_t QueryPerformanceCounter() override { return int64_t(m_nMs); }
    int64_t QueryPerformanceFrequency() override { return 1000; }
    void Sleep(DWORD) override {}

    uint64_t m_nMs = 0;
    uint64_t m_nStep = 100;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cb)
{
    if (cb < 1) return 0;
    const int nFlags = pData[0];
    ++pData, --cb;

    static const std::string s_folder = kwfuzz::Folder();
    std::filesystem::remove_all(s_folder);
    std::filesystem::create_directories(s_folder);
    std::vector<uint8_t> layers, event0, event1, picture0, picture1;
    kwfuzz::NextPiece(pData, cb, layers);
    kwfuzz::NextPiece(pData, cb, event0);
    kwfuzz::NextPiece(pData, cb, event1);
    kwfuzz::NextPiece(pData, cb, picture0);
    kwfuzz::NextPiece(pData, cb, picture1);
    Write("CptEvLay.lay", layers);
    Write("Lay00.DAT", event0);
    Write("Lay01.DAT", event1);
    Write("Lay00-HD.tga", picture0);
    Write("Lay01-HD.tga", picture1);

    static CStepClock s_clock;
    KwSetClock(&s_clock);
    s_clock.m_nMs = (23 * 3600 + 59 * 60 + 58) * 1000ull;  // midnight comes
    s_clock.m_nStep = 1 + (nFlags & 0x0F) * 150;
    CVyrFiles::SetRetry(1, 0);
    static COutputCapto* s_pCapto = [] {
        auto* p = new COutputCapto;
        p->m_nOutputWidth = 16;
        p->m_nOutputHeight = 8;
        return p;
    }();
    s_pCapto->m_strFolder = CString((s_folder + "/").c_str());
    s_pCapto->m_event.SizeCode = 2;
    s_pCapto->m_bNextDrawnCarry = (nFlags & 0x10) != 0;
    s_pCapto->m_nTake = 3;
    COutputLayerCapto& layer = s_pCapto->m_layer;
    layer.Clear();
    if (layer.Load() == ovrin::plumo::SUCCESS) {
        CKWFrameBuffer previous(16, 8, 1);
        layer.Play((nFlags & 0x20) != 0, &previous);
        // Steps and takes in an order of the input's choosing.
        uint32_t nPick = uint32_t(nFlags) * 2654435761u;
        for (int i = 0; i < 200; ++i) {
            nPick = nPick * 214013 + 2531011;
            if ((nPick >> 16) % 4 == 0)
                layer.Take(i);
            else
                layer.Step();
        }
    }
    layer.Clear();
    KwSetClock(nullptr);
    return 0;
}
