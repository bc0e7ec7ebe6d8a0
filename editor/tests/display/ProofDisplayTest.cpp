// The proofreading result dialog as an operator meets it: the first finding
// corrected with its alternative, then "再編集(コピー)" copies the second
// one's alternative and leaves a copy window where the dialog stood
// (ProofShow).

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

#include "editor/tests/display/HostOnDisplay.h"

namespace {

class ProofOnDisplay : public CHostOnDisplayTest {
protected:
    bool PlacedRects(CHostRects& rects)
    {
        if (!WaitForRects("dialog.txt", "copy", rects)) return false;
        QRect client;
        for (const CXWindow& w : m_x.Clients())
            if (w.title == "校閲") client = w.client;
        if (client.isNull()) return false;
        const QPoint shift = client.topLeft() - rects["window"].topLeft();
        for (auto& [name, rc] : rects) rc.translate(shift);
        return true;
    }
    int OpenFindings() const
    {
        std::ifstream in(File("state.txt"));
        int n = -1;
        in >> n;
        return n;
    }
};

TEST_F(ProofOnDisplay, CorrectThenReEditLeavesACopyWindowWithTheAlternative)
{
    ASSERT_TRUE(m_show.CreateProcess(CString(KW_PROOF_SHOW_PATH), {u"ProofShow", CString(m_strRoot.c_str())}));
    ASSERT_TRUE(m_x.WaitFor([&] { return IsActive("校閲"); })) << Shot("active");
    CHostRects dialog;
    ASSERT_TRUE(PlacedRects(dialog)) << Shot("dialog");
    ASSERT_TRUE(m_x.WaitFor([&] { return OpenFindings() == 2; })) << Shot("two");
    Shot("proof_opened");

    // A click the just-activated window lost is given again.
    const QRect correct = dialog["correct"];
    bool bCorrected = false;
    for (int nTry = 0; nTry < 3 && !bCorrected; ++nTry) {
        Reactivate("校閲");
        m_x.Click(correct.center().x(), correct.center().y());
        SettleShow();
        bCorrected = m_x.WaitFor([&] { return OpenFindings() == 1; }, 3000);
    }
    ASSERT_TRUE(bCorrected) << Shot("corrected");
    Shot("proof_corrected");

    const QRect copy = dialog["copy"];
    bool bCopied = false;
    for (int nTry = 0; nTry < 3 && !bCopied; ++nTry) {
        Reactivate("校閲");
        m_x.Click(copy.center().x(), copy.center().y());
        SettleShow();
        bCopied = m_x.WaitFor([&] { return Result().size() >= 6; }, 3000);
    }
    ASSERT_TRUE(bCopied) << Shot("copied");
    Shot("proof_copy_window");
    // IDCANCEL, one open, the caption corrected, the alternative copied,
    // the copy window in place, mode 0.
    EXPECT_EQ(Result(), (std::vector<int>{0, 1, 1, 1, 1, 0}));
}

} // namespace
