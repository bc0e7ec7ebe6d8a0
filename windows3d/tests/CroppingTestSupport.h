#pragma once
// Shared by the draw control library's tests: the application they run
// in, a recording scene in place of the 3D side, a dialog whose boxes the
// test answers, records made in the test, and real input events.

#include <QPoint>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/controls/CptDrawButton.h"
#include "editor/controls/CptDrawEdit.h"
#include "windows3d/CptDrawCtrl/CroppingScene.h"
#include "windows3d/CptDrawCtrl/CroppingSettingDialog.h"

class QWidget;

void EnsureCroppingApplication();

// Answers the dialog's scene questions and records each call by name.
class CRecordingCroppingScene : public ICroppingScene {
public:
    void CreateRenderer(CCroppingSettingDialog&) override { m_calls.push_back("CreateRenderer"); }
    void ReleaseRenderer(CCroppingSettingDialog&) override { m_calls.push_back("ReleaseRenderer"); }
    int LoadScene(CCroppingSettingDialog& dlg) override
    {
        m_calls.push_back("LoadScene");
        if (m_fnOnLoad) m_fnOnLoad(dlg);
        return m_nLoadResult;
    }
    uint32_t FindTarget(const CString& strName) override
    {
        m_strTargetAsked = strName;
        return m_nTargetID;
    }
    void RebuildMotion(CCroppingSettingDialog&, bool bTakes) override
    {
        m_calls.push_back(bTakes ? "RebuildMotion takes" : "RebuildMotion");
    }
    bool Capture(uint32_t* pPixels, int nWidth, int nHeight, int nField, uint32_t nBackground) override
    {
        m_nLastField = nField;
        m_nLastBackground = nBackground;
        for (int i = 0; i < nWidth * nHeight; ++i) pPixels[i] = m_nPicture;
        return true;
    }
    CString MaterialText(int32_t) override { return m_strMaterial; }
    void OnPreview(CCroppingSettingDialog&) override { m_calls.push_back("OnPreview"); }
    void OnTake(CCroppingSettingDialog&) override { m_calls.push_back("OnTake"); }
    void StopPreview(CCroppingSettingDialog& dlg) override
    {
        m_calls.push_back("StopPreview");
        dlg.m_bPreviewing = false;
    }
    void OnPrerenderMode(CCroppingSettingDialog&, bool) override { m_calls.push_back("OnPrerenderMode"); }
    bool SaveToFiles(CCroppingSettingDialog&) override { return m_calls.push_back("SaveToFiles"), m_bSaved; }

    int Count(const std::string& strCall) const;

    int m_nLoadResult = 1;
    bool m_bSaved = true;
    uint32_t m_nTargetID = 7;
    uint32_t m_nPicture = 0xFF2040C0;
    CString m_strMaterial = u"a.png\r\n";
    std::function<void(CCroppingSettingDialog&)> m_fnOnLoad;
    CString m_strTargetAsked;
    int m_nLastField = -1;
    uint32_t m_nLastBackground = 0;
    std::vector<std::string> m_calls;
};

// A dialog whose input boxes and questions the test answers: each box is
// kept as it was asked (its prompt, names, units, limits), then changed
// by the answer function, which gives the box's result.
class CAnsweredCroppingDialog : public CCroppingSettingDialog {
public:
    std::function<int(CKwTemplateDialog&)> m_fnBox;
    int m_nQuestionAnswer = IDCANCEL;
    std::vector<std::u16string> m_questions;
    int m_nBoxes = 0;
    std::vector<std::u16string> m_notices;

protected:
    int RunBox(CKwTemplateDialog& box) override
    {
        ++m_nBoxes;
        return m_fnBox ? m_fnBox(box) : IDCANCEL;
    }
    void ShowNotice(const CString& strText) override { m_notices.push_back(strText.str()); }
    int AskOkCancel(const CString& strText) override
    {
        m_questions.push_back(strText.str());
        return m_nQuestionAnswer;
    }
};

// A record with the timing and default size given and points at the
// frames (x = 10 × frame, y = frame, the default size, angle frame / 2),
// filled page by page in the order given.
std::unique_ptr<VYR_EX3D_INFO> MakeCroppingRecord(int32_t nBase, int32_t nStartWait, int32_t nExtra,
                                                  const std::vector<int32_t>& frames, int32_t nWidth = 200,
                                                  int32_t nHeight = 100);

// A folder of the test's own, removed afterwards.
class CCroppingFolder {
public:
    CCroppingFolder();
    ~CCroppingFolder();
    const std::filesystem::path& Path() const { return m_path; }
    CString Wide(const std::string& strName) const;
    void Write(const std::string& strName, const std::string& bytes) const;

private:
    std::filesystem::path m_path;
};

// Real events delivered to the widget at client points.
void SendPress(QWidget& w, QPoint at);
void SendMove(QWidget& w, QPoint at);
void SendRelease(QWidget& w, QPoint at);
void SendDoubleClick(QWidget& w, QPoint at);
void SendWheel(QWidget& w, QPoint at, int nDelta, bool bShift = false, bool bCtrl = false);
void SendKey(QWidget& w, int nKey);
// Focuses the field and types the text over its content.
void TypeInto(QWidget& field, const std::string& strText);

#include <gtest/gtest.h>

// The dialog over a record, made as OnInitDialog makes it, shown and
// active; the scene outlives it.
class CCroppingDialogFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Open(std::unique_ptr<VYR_EX3D_INFO> pInfo, int nMode = 1);
    CAnsweredCroppingDialog& Dlg() { return *m_pDlg; }
    // The client point of the marker's middle, n from 0.
    QPoint MarkerPoint(size_t n);
    QPoint HandlePoint();

    CRecordingCroppingScene m_scene;
    std::unique_ptr<VYR_EX3D_INFO> m_pInfo;
    std::unique_ptr<CAnsweredCroppingDialog> m_pDlg;
};
