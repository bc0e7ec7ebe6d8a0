// A filter plug-in for the host's tests, built against the host's records.
// The test picks what it does on each run (TestFilterSetMode) and reads
// back the selectors it saw and the bytes the host delivered. Loading it
// writes the file $KW_TEST_FILTER_MARKER names, so a test sees whether the
// file was loaded at all.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "editor/psplugin/PsRecords.h"

namespace {

// kind '8BFM', name "Test Invert"; four-character codes little-endian.
__attribute__((used, section(".pipl"))) const unsigned char s_pipl[] = {
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
    'M', 'I', 'B', '8', 'd', 'n', 'i', 'k', 0, 0, 0, 0, 4, 0, 0, 0, 'M', 'F', 'B', '8',
    'M', 'I', 'B', '8', 'e', 'm', 'a', 'n', 0, 0, 0, 0, 12, 0, 0, 0,
    11, 'T', 'e', 's', 't', ' ', 'I', 'n', 'v', 'e', 'r', 't',
};

int s_nMode = 0;
ps::Rect s_inRect{};
ps::Fixed s_inputRate = 0x00010000;
int16_t s_nLo = 0, s_nHi = 0;
std::vector<int16_t> s_selectors;
std::vector<unsigned char> s_delivered;
int s_nAdvance = 0;

__attribute__((constructor)) void WriteLoadMarker()
{
    if (const char* psz = std::getenv("KW_TEST_FILTER_MARKER")) {
        if (std::FILE* f = std::fopen(psz, "w")) std::fclose(f);
    }
}

void EmptyRects(ps::FilterRecord* fr)
{
    fr->inRect = fr->outRect = fr->maskRect = ps::Rect{};
}

void Start(ps::FilterRecord* fr, intptr_t* pData, int16_t* pResult)
{
    const int16_t w = fr->imageSize.h, h = fr->imageSize.v;
    switch (s_nMode) {
    case 0:   // invert red, green and blue over the whole image
    case 1: { // an output of the top half only, filled with zeros
        const int16_t outH = s_nMode == 0 ? h : int16_t(h / 2);
        fr->inRect = {0, 0, h, w};
        fr->outRect = {0, 0, outH, w};
        fr->inLoPlane = fr->outLoPlane = 0;
        fr->inHiPlane = fr->outHiPlane = 2;
        if (fr->advanceState() != 0) { *pResult = 1; return; }
        const auto* in = static_cast<const unsigned char*>(fr->inData);
        auto* out = static_cast<unsigned char*>(fr->outData);
        for (int i = 0; i < 3 * w * outH; ++i) out[i] = s_nMode == 0 ? static_cast<unsigned char>(255 - in[i]) : 0;
        EmptyRects(fr);
        break;
    }
    case 3:   // keeps asking for input, then fails at continue
        fr->inRect = {0, 0, 1, 1};
        break;
    case 4: { // handles left behind, one as the parameters
        for (int i = 0; i < 5; ++i) fr->handleProcs->newProc(16);
        fr->parameters = fr->handleProcs->newProc(8);
        *pData = reinterpret_cast<intptr_t>(fr->handleProcs->newProc(4));
        EmptyRects(fr);
        break;
    }
    case 5: { // the input as the test asked for it
        fr->inRect = s_inRect;
        fr->inputRate = s_inputRate;
        fr->inLoPlane = s_nLo;
        fr->inHiPlane = s_nHi;
        s_nAdvance = fr->advanceState();
        if (s_nAdvance == 0 && fr->inData != nullptr) {
            const auto* in = static_cast<const unsigned char*>(fr->inData);
            s_delivered.assign(in, in + fr->inRowBytes * (s_inRect.bottom - s_inRect.top));
        }
        EmptyRects(fr);
        break;
    }
    default: EmptyRects(fr); break;
    }
}

} // namespace

extern "C" void TestFilterSetMode(int nMode) { s_nMode = nMode; }

extern "C" void TestFilterSetInput(int16_t top, int16_t left, int16_t bottom, int16_t right, int32_t nRate,
                                   int16_t nLo, int16_t nHi)
{
    s_inRect = {top, left, bottom, right};
    s_inputRate = nRate;
    s_nLo = nLo;
    s_nHi = nHi;
}

extern "C" const int16_t* TestFilterSelectors(int* pnCount)
{
    *pnCount = static_cast<int>(s_selectors.size());
    return s_selectors.data();
}

extern "C" const unsigned char* TestFilterDelivered(int* pnCount, int* pnAdvance)
{
    *pnCount = static_cast<int>(s_delivered.size());
    *pnAdvance = s_nAdvance;
    return s_delivered.data();
}

extern "C" void TestFilterReset()
{
    s_selectors.clear();
    s_delivered.clear();
    s_nAdvance = 0;
}

extern "C" void PluginMain(int16_t nSelector, ps::FilterRecord* fr, intptr_t* pData, int16_t* pResult)
{
    s_selectors.push_back(nSelector);
    switch (nSelector) {
    case ps::filterSelectorParameters:
        if (s_nMode == 2) {
            static const char kText[] = "bad parameters";
            (*fr->errorString)[0] = sizeof(kText) - 1;
            std::memcpy(*fr->errorString + 1, kText, sizeof(kText) - 1);
            *pResult = ps::errReportString;
        }
        break;
    case ps::filterSelectorStart: Start(fr, pData, pResult); break;
    case ps::filterSelectorContinue:
        if (s_nMode == 3) *pResult = 1;
        break;
    default: break;
    }
}
