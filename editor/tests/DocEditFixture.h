#pragma once
// The fixture of the document's edit-command tests: an application with the
// settings lines given, a caption document of one layer with a view that
// records its hints, the engine's journal lines, the snapshot label and the
// item state an update rule gives.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/app/CptDrawAppMain.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/document/DocEditSeams.h"
#include "editor/layers/MoveListDialog.h"
#include "editor/tools/ImageProcDialog.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "editor/tools/WylLogoMaskDialog.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/objects/CptDrawText.h"

class DocEdit : public CAppTest {
protected:
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        StartWith(u"EnableSelectUndo=1\r\n");
    }
    void TearDown() override
    {
        m_doc.reset();
        m_view.reset();
        m_app.reset();
        CImageProcDialog::SetDoModalHook(nullptr);
        CWylLogoMaskDialog::SetDoModalHook(nullptr);
        CMoveListDialog::SetDoModalHook(nullptr);
        CAppTest::TearDown();
    }
    // An application whose settings file holds the lines, and a document
    // with an empty caption of one layer.
    void StartWith(const std::u16string& strIni)
    {
        m_doc.reset();
        m_view.reset();
        m_app.reset();
        WriteIni(strIni);
        m_app = std::make_unique<CCptDrawAppMain>();
        m_app->m_CptDrawIni.Initial();
        NewCaption();
    }
    void NewCaption()
    {
        m_doc.reset();
        m_view = std::make_unique<CHintView>();
        m_doc = std::make_unique<CCptDrawDoc>();
        m_doc->AddView(m_view.get());
    }
    CCptDrawCommand& Engine() { return (*m_doc->GetCommand()); }
    // The selected text in text editing.
    void EditSelectedText()
    {
        auto* pText = static_cast<CCptDrawText*>(Ctrl().GetOneActiveObject());
        ASSERT_NE(pText, nullptr);
        if (pText->GetEdit() == 0) {
            ASSERT_EQ(Engine().SwitchActiveTextEdit(), 1);
        }
        ASSERT_NE(pText->GetEdit(), 0);
    }
    CLayerCtrl& Ctrl() { return *Engine().GetLayerCtrl(); }
    // A rectangle, made the single selection.
    CCptDrawObject* Rect(double x, double y, double w, double h)
    {
        EXPECT_EQ(Engine().AddNewRect({x, y}, {x + w, y + h}, 0), 1);
        return Ctrl().GetOneActiveObject();
    }
    // Three rectangles of different places and sizes, all selected.
    void ThreeSelected()
    {
        Rect(100, 100, 200, 50);
        Rect(500, 300, 80, 120);
        Rect(900, 600, 150, 150);
        Engine().SelectObjectAll();
    }
    // Forgets what the set-up did: log, hints, modified flag.
    void Mark()
    {
        m_log.clear();
        m_view->m_hints.clear();
        m_doc->SetModifiedFlag(FALSE);
        m_nUndoBefore = m_doc->m_undoLabels.size();
        m_strLabelBefore = m_doc->m_strSnapshotLabel;
    }
    void Run(UINT nID) { m_doc->OnCmdMsg(nID, CN_COMMAND, nullptr); }
    std::vector<std::u16string> Journal() const
    {
        std::vector<std::u16string> out;
        for (const auto& l : m_log)
            if (l.source == u"Command") out.push_back(l.message);
        return out;
    }
    std::u16string LastJournal() const
    {
        const auto j = Journal();
        return j.empty() ? std::u16string() : j.back();
    }
    std::u16string Label() const { return m_doc->m_strSnapshotLabel.str(); }
    // Whether a snapshot was taken since Mark.
    bool Snapshot() const
    {
        return m_doc->m_undoLabels.size() != m_nUndoBefore || m_doc->m_strSnapshotLabel != m_strLabelBefore;
    }
    // The item state the command's update rule gives: -1 no handler.
    int Enabled(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.m_bEnabled = 7;
        m_doc->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui);
        return ui.m_bEnabled == 7 ? -1 : ui.m_bEnabled;
    }

    std::unique_ptr<CCptDrawAppMain> m_app;
    std::unique_ptr<CHintView> m_view;
    std::unique_ptr<CCptDrawDoc> m_doc;
    size_t m_nUndoBefore = 0;
    CString m_strLabelBefore;
};

constexpr LPARAM kLayerSel = 32782, kSel = 32783, kEdited = 32784, kRoll = 32786, kLayers = 32787, kProps = 32788;

struct CRowCase {
    UINT nID;
    const char16_t* pszJournal;
    bool bModified;
    const char16_t* pszLabel;
    LPARAM lHint;
    int nUpdate;  // -1 no handler, 1 enabled
};

inline void ExpectRow(DocEdit& t, const CRowCase& c, const std::vector<std::u16string>& journal, bool bModified,
               const std::u16string& strLabel, const std::vector<LPARAM>& hints, int nUpdate)
{
    SCOPED_TRACE(testing::Message() << c.nID);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.back(), std::u16string(c.pszJournal));
    EXPECT_EQ(bModified, c.bModified);
    EXPECT_EQ(strLabel, std::u16string(c.pszLabel));
    EXPECT_EQ(hints, std::vector<LPARAM>{c.lHint});
    EXPECT_EQ(nUpdate, c.nUpdate);
    (void)t;
}

