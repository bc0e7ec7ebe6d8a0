#pragma once
// A main frame made as the program makes it, on an application whose
// settings file holds the lines a test gives, with the program's menus and
// strings, and a caption window opened in it on demand. With the whole
// application object (TApp a CWinAppEx) the frame is its main window.

#include <QCoreApplication>
#include <QEvent>

#include <memory>
#include <string>
#include <type_traits>

#include "editor/app/AppMenus.h"
#include "editor/app/AppStrings.h"
#include "editor/document/CptDrawDoc.h"
#include "editor/frame/ChildFrame.h"
#include "editor/frame/MainFrame.h"
#include "editor/tests/AppTestSupport.h"
#include "editor/tests/KitTestSupport.h"

template <class TFrame = CMainFrame, class TApp = CCptDrawApp>
class CFrameTest : public CAppTest {
protected:
    void SetUp() override
    {
        CAppTest::SetUp();
        EnsureKitApplication();
        RegisterAppMenus();
        RegisterAppStrings();
    }
    void TearDown() override
    {
        CMFCToolBar::SetCustomizeMode(FALSE);
        DeliverPostedEvents();
        m_frame.reset();
        m_doc.reset();
        CAppTest::TearDown();
    }
    CCptDrawApp& StartWith(const std::u16string& strIni)
    {
        m_frame.reset();
        WriteIni(strIni);
        m_pApp.reset();
        m_pApp = std::make_unique<TApp>();
        StartApp(*m_pApp);
        return *m_pApp;
    }
    // A new frame on the application as it is.
    TFrame& NewFrame()
    {
        m_frame.reset();
        m_frame = std::make_unique<TFrame>();
        if constexpr (std::is_base_of_v<CWinAppEx, TApp>) static_cast<TApp&>(*m_pApp).m_pMainWnd = m_frame.get();
        EXPECT_TRUE(m_frame->LoadFrame(128));
        // What the program's first turn of its event loop does: deliver
        // what the new frame queued (Qt's polish, palette, layout and update
        // requests, the deletes the tool bars asked for, queued calls) and
        // drop the queue's spent entries. Tests run no loop: Qt only drops
        // spent entries in a full pass, so they pile up, and every widget
        // destroyed later searches them all for its own events.
        DeliverPostedEvents();
        return *m_frame;
    }
    // A caption window in the frame with an empty caption, shown by a view
    // of the class given (the canvas view, for one).
    template <class TView = CView>
    CCptDrawDoc& OpenCaption()
    {
        m_doc = std::make_unique<CCptDrawDoc>();
        auto* pChild = new CChildFrame;
        auto* pView = new TView;
        pView->setParent(pChild);
        m_doc->AddView(pView);
        pChild->SetActiveView(pView);
        m_frame->AddChild(pChild);
        pView->OnInitialUpdate();
        return *m_doc;
    }
    std::unique_ptr<TFrame> m_frame;
    std::unique_ptr<CCptDrawDoc> m_doc;
};
