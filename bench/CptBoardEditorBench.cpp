// The caption document's undo machinery:
//  - AddUndo on a caption of 10, 100 and 1000 rectangles: the whole caption
//    written into a memory snapshot, with the list full (50 entries), so
//    the oldest is dropped every time; goal: 100 objects under 10 ms;
//  - AddUndo while the image cache is over its limit, with five open
//    documents of 50 snapshots of 100 objects each: every snapshot of every
//    document is read for the images it uses. One image used by the
//    documents' histories keeps the cache over the limit, so each
//    iteration sweeps.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "editor/app/CptDrawApp.h"
#include "editor/document/CptDrawDoc.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/CptDrawBox.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "platform/CodePage.h"
#include "platform/FontSetup.h"

namespace {

void AddRects(CCptDrawDoc& doc, int nObjects)
{
    CLayer* pLayer = doc.GetLayerCtrl()->GetLayer(0);
    for (int i = 0; i < nObjects; ++i) {
        auto* pRect = new CCptDrawRect();
        pRect->SetLeft(i % 40 * 40), pRect->SetTop(i / 40 * 20);
        pRect->SetRight(i % 40 * 40 + 16), pRect->SetBottom(i / 40 * 20 + 16);
        pLayer->AddObject2(pRect);
    }
}

void BM_AddUndo(benchmark::State& state)
{
    static const bool s_bFonts = KwFontSetup(KW_SOURCE_DATA_DIR);
    benchmark::DoNotOptimize(s_bFonts);
    CCptDrawDoc doc;
    AddRects(doc, static_cast<int>(state.range(0)));
    for (int i = 0; i < 50; ++i) doc.AddUndo(IDS_UNDO_ACTION);
    for (auto _ : state) doc.AddUndo(IDS_UNDO_ACTION);
    state.counters["snapshot_bytes"] = static_cast<double>(doc.m_pSnapshot->GetLength());
    state.counters["goal_ms_at_100"] = 10;
}
BENCHMARK(BM_AddUndo)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_AddUndoWithSweep(benchmark::State& state)
{
    static const bool s_bFonts = KwFontSetup(KW_SOURCE_DATA_DIR);
    benchmark::DoNotOptimize(s_bFonts);
    // A private program folder whose engine settings set a 1 MiB cache limit.
    char tmpl[] = "/tmp/kwdocbench.XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string strRoot = tmpl;
    ::setenv("KW_PROGRAM_DIR", strRoot.c_str(), 1);
    ::setenv("KW_ROOT", strRoot.c_str(), 1);
    std::ofstream(strRoot + "/CptDraw2.ini", std::ios::binary)
        << "\xFF\xFE" << kw::Utf16UnitsToLeBytes(u"[Initial]\r\nImageCashListCheckSize=1\r\n");
    {
        CCptDrawApp settings;
        settings.m_CptDrawIni.Initial();
        CWinAppEx app(u"bench");
        auto* pTemplate = new CMultiDocTemplate(129, [] { return new CCptDrawDoc; }, nullptr, nullptr);
        app.AddDocTemplate(pTemplate);

        std::vector<CCptDrawDoc*> docs;
        for (int d = 0; d < 5; ++d) {
            docs.push_back(static_cast<CCptDrawDoc*>(pTemplate->OpenDocumentFile(nullptr)));
            AddRects(*docs.back(), 100);
        }
        CCashCollection& cache = *CDrawInfo::GetCashCollection();
        std::filesystem::create_directories(strRoot + "/cache");
        cache.SetCashFolder(CString((strRoot + "/cache").c_str()));
        CKWFrameBuffer fb(640, 480, 1);
        uint32_t nSeed = 1;
        for (int i = 0; i < 640 * 480; ++i) fb.GetBufferDWord()[i] = nSeed = nSeed * 214013 + 2531011;
        const CString strId = cache.AppendImage(&fb, u"used");
        const std::string strUse = "QVO4\r\nITEM_FILL,1,0,0," + strId.ToUtf8() + "\r\n";
        for (CCptDrawDoc* pDoc : docs) {
            // The first entry names the image, as a picture fill's line does.
            auto pFile = std::make_unique<CMemFile>(8192);
            pFile->Write(strUse.data(), static_cast<UINT>(strUse.size()));
            pDoc->m_undoFiles.insert(pDoc->m_undoFiles.begin(), std::move(pFile));
            pDoc->m_undoLabels.insert(pDoc->m_undoLabels.begin(), u"used");
            pDoc->m_undoLabelIds.insert(pDoc->m_undoLabelIds.begin(), IDS_UNDO_ACTION);
            while (pDoc->m_undoFiles.size() < 49) pDoc->AddUndo(IDS_UNDO_ACTION);
        }
        CCptDrawDoc* pLast = docs.back();
        // The document that changes drops its oldest entry each time; the
        // other four keep theirs, so the image stays in use.
        for (auto _ : state) pLast->AddUndo(IDS_UNDO_ACTION);
        if (cache.Search(strId) < 0) state.SkipWithError("the used image left the cache");
        app.m_pDocManager->CloseAllDocuments();
    }
    std::filesystem::remove_all(strRoot);
}
BENCHMARK(BM_AddUndoWithSweep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
