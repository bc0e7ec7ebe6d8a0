// The draw file:
//  - the sample caption (data/captions/sample.qvo) loaded and its save
//    picture composed at 1920 x 1080, against the goal of one frame period
//    (16.7 ms);
//  - save and load of a generated document of 50 layers x 200 objects
//    (rectangles, a 200-character text per layer, so 10000 characters, and
//    nested groups) in memory, in MB/s of file bytes. Loading runs in the
//    engine's eco mode, so the objects are read but not drawn: the figure
//    is the file work alone.

#include <string>

#include <benchmark/benchmark.h>

#include "bench/OneFrameCaption.h"
#include "engine/drawfile/QvoFile.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/CptDrawGroup.h"
#include "engine/objects/CptDrawText.h"
#include "engine/objects/DrawInfo.h"
#include "platform/FontSetup.h"
#include "platform/MemFile.h"
#include "raster/KWFrameBuffer.h"

namespace {

void BM_SampleLoadAndRender(benchmark::State& state)
{
    static const bool s_bFonts = KwFontSetup(KW_SOURCE_DATA_DIR);
    benchmark::DoNotOptimize(s_bFonts);
    const std::string strFolder = std::string(KW_SOURCE_DATA_DIR) + "/captions";
    const CString strPath((strFolder + "/sample.qvo").c_str());
    CQvoFile::SetConvFontSizeSelToHeight(1);
    CKWFrameBuffer frame;
    for (auto _ : state) {
        CQvoFile qvo;
        kwbench::PrepareReader(qvo, CString(strFolder.c_str()));
        CLayerCtrl doc;
        doc.Create(1920, 1080, nullptr, 0);
        if (qvo.Load(strPath, &doc, 1) != 1 || doc.MakeCompositeSaveFBuffer2(&frame, 1, 0, 0) != 1) {
            state.SkipWithError("the sample did not load");
            break;
        }
        benchmark::DoNotOptimize(frame.GetBufferDWord());
    }
    CQvoFile::SetConvFontSizeSelToHeight(0);
    state.counters["goal_ms"] = 16.7;
}

void MakeLarge(CLayerCtrl& doc)
{
    doc.Create(1920, 1080, nullptr, 1);
    for (int l = 1; l < 50; ++l) doc.AddLayer(u"");
    std::u16string text;
    for (int i = 0; i < 200; ++i) text += char16_t(i % 10 == 9 ? u'\n' : u'あ' + i % 40);
    for (int l = 0; l < 50; ++l) {
        CLayer* pLayer = doc.GetLayer(l);
        auto* pText = new CCptDrawText();
        pText->AddText(text.c_str());
        pLayer->AddObject2(pText);
        // A group holding a group, four rectangles deep in all.
        auto* pOuter = new CCptDrawGroup();
        auto* pInner = new CCptDrawGroup();
        for (int i = 0; i < 2; ++i) {
            auto* pA = new CCptDrawRect();
            pA->SetLeft(10 * i), pA->SetTop(10), pA->SetRight(10 * i + 20), pA->SetBottom(30);
            pInner->AddGroup(pA);
            auto* pB = new CCptDrawRect();
            pB->SetLeft(50 + 10 * i), pB->SetTop(10), pB->SetRight(70 + 10 * i), pB->SetBottom(30);
            pOuter->AddGroup(pB);
        }
        pOuter->AddGroup(pInner);
        pLayer->AddObject2(pOuter);
        for (int i = 2; i < 200; ++i) {
            auto* pRect = new CCptDrawRect();
            pRect->SetLeft(i % 40 * 40), pRect->SetTop(i / 40 * 40);
            pRect->SetRight(i % 40 * 40 + 16), pRect->SetBottom(i / 40 * 40 + 16);
            pLayer->AddObject2(pRect);
        }
    }
    doc.SetActiveLayer(0);
}

void BM_LargeSave(benchmark::State& state)
{
    static const bool s_bFonts = KwFontSetup(KW_SOURCE_DATA_DIR);
    benchmark::DoNotOptimize(s_bFonts);
    CLayerCtrl doc;
    MakeLarge(doc);
    CQvoFile qvo;
    qvo.SetUTF8Flag(1);
    int64_t nBytes = 0;
    for (auto _ : state) {
        CMemFile file;
        qvo.Save(&file, &doc);
        nBytes += int64_t(file.GetLength());
    }
    state.SetBytesProcessed(nBytes);
}

void BM_LargeLoad(benchmark::State& state)
{
    static const bool s_bFonts = KwFontSetup(KW_SOURCE_DATA_DIR);
    benchmark::DoNotOptimize(s_bFonts);
    CMemFile saved;
    {
        CLayerCtrl doc;
        MakeLarge(doc);
        CQvoFile qvo;
        qvo.SetUTF8Flag(1);
        qvo.Save(&saved, &doc);
    }
    int64_t nBytes = 0;
    CDrawInfo::SetEcoMode(1);
    for (auto _ : state) {
        saved.SeekToBegin();
        CQvoFile qvo;
        CLayerCtrl doc;
        int32_t nMode = 0;
        if (qvo.Load(&saved, &doc, 0, 1, 0, 0, nMode) != 1) {
            state.SkipWithError("the document did not load");
            break;
        }
        nBytes += int64_t(saved.GetLength());
    }
    CDrawInfo::SetEcoMode(0);
    state.SetBytesProcessed(nBytes);
}

} // namespace

BENCHMARK(BM_SampleLoadAndRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeLoad)->Unit(benchmark::kMillisecond);
