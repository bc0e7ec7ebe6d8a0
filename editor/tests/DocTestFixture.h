#pragma once
// A caption document on the real engine inside a running application, for
// the tests of the document's commands: a recording view, the command and
// update-rule runners, and what changed since Mark.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/app/CptDrawAppMain.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/DocTestSupport.h"
#include "editor/tests/KitTestSupport.h"
#include "engine/command/CptDrawCommand.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"

class CDocCommandTest : public CAppTest {
protected:
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        WriteIni(u"");
        m_app = std::make_unique<CCptDrawAppMain>();
        m_app->m_CptDrawIni.Initial();
        m_app->m_CptSystemIni.Initial();
        NewCaption();
    }
    void TearDown() override
    {
        m_doc.reset();
        m_view.reset();
        m_app.reset();
        CAppTest::TearDown();
    }
    void NewCaption()
    {
        m_doc.reset();
        m_view = std::make_unique<CHintView>();
        m_doc = std::make_unique<CCptDrawDoc>();
        m_doc->AddView(m_view.get());
        // As a new caption starts: its first snapshot.
        m_doc->AddUndo(IDS_UNDO_NEW);
    }
    CCptDrawCommand& Engine() { return *m_doc->GetCommand(); }
    CLayerCtrl& Ctrl() { return *Engine().GetLayerCtrl(); }
    CLayer& Layer(int i = 0) { return *Ctrl().GetLayer(i); }
    CCptDrawObject* Rect(double x, double y, double w, double h)
    {
        EXPECT_EQ(Engine().AddNewRect({x, y}, {x + w, y + h}, 0), 1);
        return Ctrl().GetOneActiveObject();
    }
    void Mark()
    {
        m_log.clear();
        m_view->m_hints.clear();
        m_doc->SetModifiedFlag(FALSE);
        m_nUndoBefore = m_doc->m_undoLabels.size();
    }
    void Run(UINT nID) { m_doc->OnCmdMsg(nID, CN_COMMAND, nullptr); }
    // Whether a snapshot was taken since Mark.
    bool Snapshot() const { return m_doc->m_undoLabels.size() != m_nUndoBefore; }
    std::u16string Label() const { return m_doc->m_strSnapshotLabel.str(); }
    std::vector<std::u16string> Journal() const
    {
        std::vector<std::u16string> out;
        for (const auto& l : m_log)
            if (l.source == u"Command") out.push_back(l.message);
        return out;
    }
    // The item's state: -1 without a handler, else enabled (0 or 1) and the
    // check mark times 10.
    int Item(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.m_bEnabled = 7;
        m_doc->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui);
        return ui.m_bEnabled == 7 ? -1 : ui.m_bEnabled + 10 * ui.m_nCheck;
    }

    std::unique_ptr<CCptDrawAppMain> m_app;
    std::unique_ptr<CHintView> m_view;
    std::unique_ptr<CCptDrawDoc> m_doc;
    size_t m_nUndoBefore = 0;
};
