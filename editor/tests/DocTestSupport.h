#pragma once
// Shared by the caption document's tests: a view that records the hints it
// is sent, the application with its message boxes answered and kept, a
// quiet host for the engine's own boxes, and a caption's draw-file bytes.

#include <QCoreApplication>

#include <string>
#include <vector>

#include "editor/app/CptDrawAppMain.h"
#include "editor/document/CptDrawDoc.h"
#include "platform/MemFile.h"
#include "platform/MessageTarget.h"
#include "platform/MessageBox.h"

class CHintView : public CView {
public:
    void OnInitialUpdate() override {}
    void OnUpdate(CView*, LPARAM lHint, CCmdTarget*) override { m_hints.push_back(lHint); }
    std::vector<LPARAM> m_hints;
};

class CTestApp : public CCptDrawAppMain {
public:
    int DoMessageBox(const char16_t* pszPrompt, UINT nType, UINT) override
    {
        m_boxes.push_back(pszPrompt);
        m_types.push_back(nType);
        return m_nAnswer;
    }
    std::vector<CString> m_boxes;
    std::vector<UINT> m_types;
    int m_nAnswer = IDOK;
};

class CQuietHost : public IKwMessageBoxHost {
public:
    int Show(const CString&, const CString&, UINT) override { return IDOK; }
};

inline std::string Bytes(CMemFile* pFile)
{
    const auto n = static_cast<UINT>(pFile->GetLength());
    std::string s(n, '\0');
    pFile->SeekToBegin();
    pFile->Read(s.data(), n);
    return s;
}

// The caption in draw-file form.
inline std::string CaptionText(CCptDrawDoc* pDoc)
{
    CMemFile file(8192);
    if (pDoc->GetCommand()->SaveFile(&file) == 0) return "(not saved)";
    return Bytes(&file);
}

// An application that ran start-up earlier in this process left the
// engine its default objects, which went with it.
inline void ForgetEngineDefaults()
{
    CCptDrawCommand::SetDefaultTxt(nullptr);
    CCptDrawCommand::SetDefaultPic(nullptr);
    CCptDrawCommand::SetDefaultFig(nullptr);
    CCptDrawCommand::SetDefaultGrp(nullptr);
}

// Queued calls and the messages posted to the frame's target.
inline void RunPosted()
{
    QCoreApplication::processEvents();
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}
