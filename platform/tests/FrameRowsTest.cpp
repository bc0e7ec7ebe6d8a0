#include "platform/FrameRows.h"

#include <gtest/gtest.h>

#include <thread>

// Rows are told for one frame, on the telling thread, while the scope
// lasts; an inner scope hides the outer one until it ends.
TEST(FrameRows, AreToldForTheirFrameOnTheirThreadWhileTheScopeLasts)
{
    const std::vector<std::pair<int, int>> spans(4, {1, 3});
    int frameA = 0, frameB = 0;
    EXPECT_EQ(KwFindFrameRows(&frameA), nullptr);
    {
        const CKwFrameRowsScope outer({&frameA, 16, 4, 7u, &spans});
        const CKwFrameRows* p = KwFindFrameRows(&frameA);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->nWord, 7u);
        EXPECT_EQ(p->pSpans, &spans);
        EXPECT_EQ(KwFindFrameRows(&frameB), nullptr);
        EXPECT_EQ(KwFindFrameRows(nullptr), nullptr);
        const CKwFrameRows* pOther = p;
        std::thread([&] { pOther = KwFindFrameRows(&frameA); }).join();
        EXPECT_EQ(pOther, nullptr) << "told on another thread";
        {
            const CKwFrameRowsScope inner({&frameB, 16, 4, 7u, &spans});
            EXPECT_EQ(KwFindFrameRows(&frameA), nullptr);
            EXPECT_NE(KwFindFrameRows(&frameB), nullptr);
        }
        EXPECT_NE(KwFindFrameRows(&frameA), nullptr);
        // Rows without spans tell nothing.
        const CKwFrameRowsScope empty({&frameB, 16, 4, 7u, nullptr});
        EXPECT_EQ(KwFindFrameRows(&frameB), nullptr);
    }
    EXPECT_EQ(KwFindFrameRows(&frameA), nullptr);
}
