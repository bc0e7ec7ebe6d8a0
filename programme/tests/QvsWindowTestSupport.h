#pragma once
// Helpers of the programme selection windows' tests: a row's point in a
// list, the pop-up menu a handler shows, message boxes answered in turn,
// and the window opened through its engine with steps run on it.

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/MessageBox.h"
#include "programme/controls/KWListCtrl.h"
#include "programme/data/QvsScSelectInit.h"
#include "programme/windows/ProgrammeSelectWindow.h"

namespace qvstest {

// A point inside a row of a list, found as the list's own hit test sees it.
inline QPoint RowPoint(const CKWListCtrl& list, int nRow)
{
    for (int y = 0; y < list.height(); ++y)
        if (list.HitTest(CPoint(60, y)) == nRow) return QPoint(60, y + 5);
    ADD_FAILURE() << "row " << nRow << " is not shown";
    return QPoint();
}

// The pop-up menu that the next handler shows: its items (0 for a
// separator) are recorded, the command to choose is triggered, else the
// menu is closed. Nothing is recorded when no menu opens.
class CMenuWatch {
public:
    void Arm(UINT nChoose = 0)
    {
        m_items.clear();
        m_bShown = false;
        QTimer::singleShot(0, [this, nChoose] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (pMenu == nullptr) return;
            m_bShown = true;
            QAction* pChosen = nullptr;
            for (QAction* pAction : pMenu->actions()) {
                const UINT nID = pAction->isSeparator() ? 0 : pAction->data().toUInt();
                m_items.push_back({nID, pAction->text().toStdString()});
                if (nChoose != 0 && nID == nChoose) pChosen = pAction;
            }
            if (pChosen != nullptr) pChosen->trigger();
            pMenu->close();
        });
    }
    std::vector<UINT> Ids() const
    {
        std::vector<UINT> v;
        for (const auto& item : m_items) v.push_back(item.first);
        return v;
    }
    std::vector<std::pair<UINT, std::string>> m_items;
    bool m_bShown = false;
};

// Answers each box with the next answer (IDOK once they run out).
class CAnsweringBoxes : public IKwMessageBoxHost {
public:
    CAnsweringBoxes() { KwSetMessageBoxHost(this); }
    ~CAnsweringBoxes() override { KwSetMessageBoxHost(nullptr); }
    int Show(const CString& strText, const CString& strCaption, UINT nType) override
    {
        m_texts.push_back(strText);
        m_captions.push_back(strCaption);
        m_types.push_back(nType);
        if (m_answers.empty()) return IDOK;
        const int n = m_answers.front();
        m_answers.erase(m_answers.begin());
        return n;
    }
    std::vector<int> m_answers;
    std::vector<CString> m_texts, m_captions;
    std::vector<UINT> m_types;
};

// Lets the posted events of the widgets run.
inline void Settle()
{
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Opens the engine's selection window, runs the steps on it once it shows,
// then closes it when still open; the path the engine returned.
// *pbStillOpen tells whether the steps left it open.
inline CString OpenSelectWindow(CQvsScSelectInit& engine, const std::function<void(CProgrammeSelectWindow&)>& fnSteps,
                                bool* pbStillOpen = nullptr)
{
    const int nVariant = engine.GetProgManagementFlag();
    QTimer::singleShot(0, [&engine, nVariant, fnSteps, pbStillOpen] {
        auto* pWindow = dynamic_cast<CProgrammeSelectWindow*>(engine.GetOpenWindow(nVariant));
        ASSERT_NE(pWindow, nullptr);
        Settle();
        fnSteps(*pWindow);
        // An ended dialog is hidden at once; its loop returns later.
        const bool bOpen = pWindow->IsModalRunning() && pWindow->window()->isVisible();
        if (pbStillOpen != nullptr) *pbStillOpen = bOpen;
        if (bOpen) pWindow->window()->close();
    });
    return engine.ScSelectOpen();
}

// Clicks the programme list's row of that name.
inline void SelectProgrammeRow(CProgrammeSelectWindow& w, const CString& strName)
{
    CKWListCtrl& list = *w.m_pProgramList;
    for (size_t r = 0; r < list.m_arrItem.size(); ++r)
        if (list.GetItemText(static_cast<int64_t>(r), 1) == strName) {
            QTest::mouseClick(&list, Qt::LeftButton, {}, RowPoint(list, static_cast<int>(r)));
            return;
        }
    ADD_FAILURE() << "no row " << strName.ToUtf8();
}

} // namespace qvstest
