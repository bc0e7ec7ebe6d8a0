#pragma once
// The screen of a display test's step, kept as a picture in the test's own
// folder under the output folder, so that a failure shows what was on the
// screen when it happened. The screens are grabbed as the steps pass and
// written once the test has failed: a passing test's pictures would cost
// it their encoding and nobody looks at them.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/tests/display/XSession.h"

// The screens of the running test's steps, written when it ends failed.
class CDisplayShotWriter : public ::testing::EmptyTestEventListener {
public:
    static CDisplayShotWriter& The()
    {
        // The listeners own what is appended to them.
        static CDisplayShotWriter* s_pWriter = [] {
            auto* p = new CDisplayShotWriter;
            ::testing::UnitTest::GetInstance()->listeners().Append(p);
            return p;
        }();
        return *s_pWriter;
    }
    void Keep(const std::string& strPath, QImage image) { m_shots.emplace_back(strPath, std::move(image)); }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        if (info.result() != nullptr && info.result()->Failed())
            for (const auto& [strPath, image] : m_shots) {
                std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
                image.save(QString::fromStdString(strPath));
            }
        m_shots.clear();
    }

private:
    std::vector<std::pair<std::string, QImage>> m_shots;
};

// The text to add to a failure: where the picture goes.
inline std::string SaveDisplayShot(CXSession& x, const char* pszOutputDir, const std::string& strStep)
{
    const auto* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder =
        std::filesystem::path(pszOutputDir) / (std::string(pInfo->test_suite_name()) + "." + pInfo->name());
    const std::string strPath = (folder / (strStep + ".png")).string();
    CDisplayShotWriter::The().Keep(strPath, x.Grab());
    return "screen at this step: " + strPath;
}

// A program's main window: the client of the process that is nobody's
// transient and whose title holds the frame's title.
inline std::optional<CXWindow> FindMainWindow(CXSession& x, int nPid, const char* pszFrameTitle)
{
    for (const CXWindow& w : x.Clients())
        if (w.pid == nPid && w.transientFor == 0 && w.title.find(pszFrameTitle) != std::string::npos) return w;
    return std::nullopt;
}

// Another window of the main window's process: a question or a file dialog.
inline std::optional<CXWindow> FindOtherWindow(CXSession& x, const std::optional<CXWindow>& main)
{
    if (!main) return std::nullopt;
    for (const CXWindow& w : x.Clients())
        if (w.pid == main->pid && w.id != main->id) return w;
    return std::nullopt;
}

// A path typed into the main window's file dialog: returns once the
// dialog has handled the keys and what its name completion, which lists
// folders on a thread of its own, posted back, so that the Return meets
// the completion a quiet machine shows.
inline bool TypeIntoFileDialog(CXSession& x, const std::optional<CXWindow>& main, const std::string& strPath)
{
    x.Type(strPath);
    const std::optional<CXWindow> dialog = FindOtherWindow(x, main);
    return dialog && x.Settle(dialog->id) && x.Settle(dialog->id);
}

// Return in the main window's file dialog until it closes: its name
// completion lists folders on a thread of its own, and a list it shows
// late takes a Return. On a busy machine the list can come back after each
// Return it took, so a press made while it showed is not one of the
// dialog's three; the presses are bounded all the same. Each press is
// judged once the dialog has handled it and had time to close.
inline bool ReturnUntilFileDialogCloses(CXSession& x, const std::optional<CXWindow>& main)
{
    for (int nTry = 0, nPress = 0; nTry < 3 && nPress < 10; ++nPress) {
        const std::optional<CXWindow> dialog = FindOtherWindow(x, main);
        if (!dialog) return true;
        const bool bCompletion = x.PopupShown();
        x.Key("Return");
        if (!x.Settle(dialog->id) || !x.Viewable(dialog->id)) return true;
        // The dialog can answer the settle before it has taken the Return
        // and closes a moment later: a second Return then lands on the
        // window below (the editor's canvas). Another goes only while the
        // dialog stays up.
        if (x.WaitFor([&] { return !x.Viewable(dialog->id); }, bCompletion ? 1000 : 3000)) return true;
        if (!bCompletion) ++nTry;
    }
    return false;
}

// Clicks into an edit of the dark look until it has the focus (its face
// turns light then), at most three times; whether it did.
inline bool ClickIntoLightEdit(CXSession& x, const QRect& rcEdit)
{
    const auto light = [&] {
        const QRgb c = x.Grab().pixel(rcEdit.right() - 3, rcEdit.center().y());
        return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
    };
    for (int nTry = 0; nTry < 3; ++nTry) {
        x.Click(rcEdit.center().x(), rcEdit.center().y());
        if (x.WaitFor(light, 3000)) return true;
    }
    return false;
}
