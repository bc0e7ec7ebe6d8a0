// The cut-out editing model: the record's fill and store, the sort, the
// 600-entry table, the import and the rectangle at a frame.

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "windows3d/CptDrawCtrl/CroppingEdit.h"
#include "windows3d/tests/CroppingTestSupport.h"

namespace {

std::vector<int32_t> Frames(const CCroppingEdit& edit)
{
    std::vector<int32_t> frames;
    for (const CROPPING_POINT& p : edit.m_points)
        if (p.used) frames.push_back(p.frame);
    return frames;
}

// With KW_EX3D_SEED_DIR set, the records of the tests become the fuzz
// target's seeds (fuzz/corpus/ex3d_record), cut after their last non-zero
// byte: a short file reads zero-filled.
void WriteSeed(const char* pszName, const void* pData, size_t cb)
{
    const char* pszDir = std::getenv("KW_EX3D_SEED_DIR");
    if (pszDir == nullptr) return;
    const auto* p = static_cast<const unsigned char*>(pData);
    while (cb > 257 && p[cb - 1] == 0) --cb;
    std::ofstream out(std::filesystem::path(pszDir) / pszName, std::ios::binary);
    out.write(static_cast<const char*>(pData), static_cast<std::streamsize>(cb));
}

TEST(CroppingEdit, StoringALoadedRecordGivesItBackByteForByte)
{
    // 150 points: one page full and half of the next, with tags and flags.
    std::vector<int32_t> frames(150);
    std::iota(frames.begin(), frames.end(), 0);
    auto pInfo = MakeCroppingRecord(200, 12, 3, frames);
    pInfo->SpeedMode = 1;
    pInfo->Speed = 77;
    pInfo->IsLock = 1;
    pInfo->IsSmooth = 1;
    pInfo->Track[0].Entry[5].Take = 1;
    pInfo->Track[1].Entry[7].Skip = 1;
    const char16_t szTag[] = u"タグ名";
    std::memcpy(pInfo->Track[1].Name[9], szTag, sizeof(szTag));

    auto pEdit = std::make_unique<CCroppingEdit>();
    pEdit->FillFromRecord(*pInfo);
    EXPECT_EQ(pEdit->UsedCount(), 150);
    EXPECT_EQ(pEdit->m_points[109].tag, CString(u"タグ名"));
    auto pBack = std::make_unique<VYR_EX3D_INFO>(*pInfo);
    std::memset(pBack->Track, 0x77, sizeof(pBack->Track));   // the pages are cleared before the store
    pEdit->StoreToRecord(*pBack);
    EXPECT_EQ(std::memcmp(pBack.get(), pInfo.get(), sizeof(VYR_EX3D_INFO)), 0);
    WriteSeed("two-pages", pInfo.get(), sizeof(VYR_EX3D_INFO));
    WriteSeed("header-and-one-point", pInfo.get(), 256 + 64);
}

TEST(CroppingEdit, TheSortPutsPointsInFrameOrderAndALatePointExtendsTheEnd)
{
    // Two pages, each read to its first empty slot: the slot after a gap is
    // not read.
    auto pInfo = MakeCroppingRecord(30, 5, 0, {20, 45, 10});
    pInfo->Track[0].Entry[4] = pInfo->Track[0].Entry[0];   // after the empty slot 3
    pInfo->Track[1].Entry[0] = pInfo->Track[0].Entry[1];
    pInfo->Track[1].Entry[0].Time = 2;
    auto pEdit = std::make_unique<CCroppingEdit>();
    pEdit->FillFromRecord(*pInfo);
    EXPECT_EQ(Frames(*pEdit), (std::vector<int32_t>{2, 10, 20, 45}));
    EXPECT_EQ(pEdit->m_nStopWait, 15);
    EXPECT_EQ(pEdit->m_nTotalFrame, 50);
    EXPECT_EQ(pEdit->EndFrame(), 45);
    WriteSeed("unsorted-with-gap", pInfo.get(), sizeof(VYR_EX3D_INFO));
}

TEST(CroppingEdit, A600thPointIsAddedAndA601stChangesNothing)
{
    auto pEdit = std::make_unique<CCroppingEdit>();
    pEdit->m_nMotionFrame = 1000;
    pEdit->m_nTargetWidth = 200;
    pEdit->m_nTargetHeight = 100;
    pEdit->RecomputeTotal();
    for (int n = 1; n < 600; ++n) {
        pEdit->m_nCurrentFrame = n;
        ASSERT_EQ(pEdit->SetPoint(0, 0, {n, n, 200, 100, 0.0f}) & CCroppingEdit::kPointAdded,
                  CCroppingEdit::kPointAdded);
    }
    EXPECT_EQ(pEdit->UsedCount(), 600);   // entry 0 made at frame 0 with the first
    EXPECT_EQ(pEdit->m_points[0].frame, 0);
    EXPECT_EQ(pEdit->m_points[0].width, 200);
    pEdit->m_nCurrentFrame = 700;
    EXPECT_EQ(pEdit->SetPoint(0, 0, {1, 1, 200, 100, 0.0f}), CCroppingEdit::kPointFull);
    EXPECT_EQ(pEdit->UsedCount(), 600);
    EXPECT_EQ(pEdit->FindPoint(700), -1);
    // The point at a frame changes in place; -1 keeps its flags.
    pEdit->m_nCurrentFrame = 5;
    EXPECT_EQ(pEdit->SetPoint(1, -1, {5, 5, 200, 100, 0.0f}), CCroppingEdit::kPointFlag);
    EXPECT_EQ(pEdit->SetPoint(-1, -1, {6, 5, 200, 100, 0.0f}), CCroppingEdit::kPointGeometry);
    EXPECT_EQ(pEdit->m_points[5].stop, 1);
    EXPECT_EQ(pEdit->SetPoint(-1, -1, {6, 5, 200, 100, 0.0f}), CCroppingEdit::kPointNone);
}

TEST(CroppingEdit, AnImportTakesTheFileTimingOverTheSceneBaseFrames)
{
    const struct { const char* what; int32_t total, wait; int32_t wantExtra; } cases[] = {
        {"total beyond wait and base", 100, 10, 60},
        {"total below wait and base", 20, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pEdit = std::make_unique<CCroppingEdit>();
        pEdit->m_nMotionFrame = 30;
        auto pInfo = MakeCroppingRecord(999, c.wait, 0, {4, 8});
        pInfo->TotalFrame = c.total;
        pInfo->Track[0].Entry[0].Use = 0;   // slot 0 unused: entry 0 stays empty
        pInfo->IsLock = 1;
        pEdit->ImportRecord(*pInfo);
        EXPECT_EQ(pEdit->m_nMotionFrame, 30);
        EXPECT_EQ(pEdit->m_nStartWait, c.wait);
        EXPECT_EQ(pEdit->m_nStopWait, c.wantExtra);
        EXPECT_EQ(pEdit->m_nTotalFrame, c.wait + 30 + c.wantExtra);
        EXPECT_EQ(pEdit->m_nLock, 1);
        EXPECT_FALSE(pEdit->m_points[0].used);
        EXPECT_TRUE(pEdit->m_points[1].used);
        EXPECT_EQ(pEdit->m_points[1].frame, 8);
    }
}

TEST(CroppingEdit, TheRectangleIsInterpolatedBetweenPositionedPoints)
{
    auto pEdit = std::make_unique<CCroppingEdit>();
    pEdit->m_nMotionFrame = 30;
    pEdit->m_nTargetWidth = 200;
    pEdit->m_nTargetHeight = 100;
    pEdit->RecomputeTotal();
    const auto put = [&](int n, int32_t frame, int32_t x, float angle, int32_t skip) {
        CROPPING_POINT& p = pEdit->m_points[n];
        p.used = 1;
        p.frame = frame;
        p.x = x;
        p.y = -x;
        p.width = 2 * x;
        p.height = x;
        p.angle = angle;
        p.skip = skip;
    };
    put(0, 0, 100, 0.0f, 0);
    put(1, 10, 200, 10.0f, 0);
    const struct { const char* what; bool bSkipBetween; int32_t f; int32_t x; float angle; } cases[] = {
        {"halfway", false, 5, 150, 5.0f},
        {"at 3, cut to a whole number", false, 3, 130, 3.0f},
        {"a skip point between does not bend it", true, 3, 130, 3.0f},
        {"on the point", false, 10, 200, 10.0f},
        {"beyond the last point it holds", false, 25, 200, 10.0f},
        {"before the start, clamped to 0", false, -4, 100, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.bSkipBetween) {
            put(2, 10, 200, 10.0f, 0);
            put(1, 5, 9999, 99.0f, 1);
        } else {
            put(1, 10, 200, 10.0f, 0);
            pEdit->m_points[2] = CROPPING_POINT{};
        }
        const CCroppingRect r = pEdit->RectAt(c.f);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, -c.x);
        EXPECT_EQ(r.width, 2 * c.x);
        EXPECT_EQ(r.height, c.x);
        EXPECT_FLOAT_EQ(r.angle, c.angle);
    }
    // Without points: the target's default size at the origin.
    pEdit->ClearPoints();
    EXPECT_EQ(pEdit->RectAt(3), (CCroppingRect{0, 0, 200, 100, 0.0f}));
}

TEST(CroppingEdit, FramesOfAHostileRecordStayInRange)
{
    auto pInfo = MakeCroppingRecord(INT_MAX, INT_MAX, INT_MAX, {INT_MIN, -1, INT_MAX, INT_MAX});
    pInfo->Track[0].Entry[2].X = INT_MIN;
    pInfo->Track[0].Entry[3].X = INT_MAX;
    auto pEdit = std::make_unique<CCroppingEdit>();
    pEdit->FillFromRecord(*pInfo);
    EXPECT_EQ(pEdit->m_nTotalFrame, INT_MAX);
    EXPECT_EQ(pEdit->EndFrame(), INT_MAX);
    const CCroppingRect r = pEdit->RectAt(INT_MAX - 1);   // between x -10 and INT_MIN
    EXPECT_LE(r.x, -10);
    WriteSeed("hostile-frames", pInfo.get(), 256 + 4 * 64);

    // An imported table keeps the file's order: two points on one frame
    // after the shown one span nothing, and the first holds.
    auto pSame = MakeCroppingRecord(30, 0, 0, {10, 10});
    pSame->Track[0].Entry[1].X = 555;
    pEdit->ImportRecord(*pSame);
    EXPECT_EQ(pEdit->RectAt(5).x, 100);
    WriteSeed("same-frame", pSame.get(), 256 + 2 * 64);
}

} // namespace
