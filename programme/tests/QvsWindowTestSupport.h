#pragma once
// Helpers of the programme selection windows' tests: a row's point in a
// list, the pop-up menu a handler shows, and message boxes answered in turn.

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/MessageBox.h"
#include "programme/controls/KWListCtrl.h"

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

} // namespace qvstest
