// The 3D scene control of CKwOutputInterface: which numbered scene is
// current, the rebuild after a change, the motion state the play loops
// poll, the read-back of the rendered picture, scene files and the timer
// layer.
//
// A scene file is read whole before the library sees it: it must exist,
// open and have a length that one read gives in full; anything else reads
// nothing and the library is not called. The names of the files a loaded
// scene refers to come from the library, each read within its 260-unit
// buffer whatever the buffer holds.

#include "system/output/KwOutputInterface.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/MemFile.h"
#include "platform/WinPath.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"
#include "system/base/Render3DService.h"
#include "system/base/VyrFiles.h"

namespace {

// The whole file in memory (a std::malloc block, as CMemFile's own); null
// when it is missing, empty or cannot be read whole.
BYTE* ReadWhole(const char16_t* pszPath, UINT& nLength)
{
    nLength = 0;
    if (!pszPath || !CVyrFiles::FileStat(pszPath)) return nullptr;
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, pszPath)) return nullptr;
    const ULONGLONG nSize = file.GetLength();
    BYTE* p = nullptr;
    if (nSize > 0 && nSize <= std::numeric_limits<UINT>::max()) {
        p = static_cast<BYTE*>(std::malloc(size_t(nSize)));
        if (p && CVyrFiles::FileRead(&file, p, UINT(nSize)) != UINT(nSize)) {
            std::free(p);
            p = nullptr;
        }
    }
    CVyrFiles::FileClose(&file);
    if (p) nLength = UINT(nSize);
    return p;
}

// A memory file over the bytes, growing by 1024, and the bytes freed after.
class CSceneImage {
public:
    explicit CSceneImage(const char16_t* pszPath) : m_p(ReadWhole(pszPath, m_nLength))
    {
        if (m_p) m_file.Attach(m_p, m_nLength);
    }
    ~CSceneImage()
    {
        m_file.Detach();
        std::free(m_p);
    }
    bool Read() const { return m_p != nullptr; }
    CMemFile* File() { return &m_file; }

private:
    UINT m_nLength = 0;
    BYTE* m_p;
    CMemFile m_file{1024};
};

} // namespace

void CKwOutputInterface::SelectScene(int nScene) { SwapCurrentScene(nScene); }

void CKwOutputInterface::SelectOrMakeScene(int nScene)
{
    SwapCurrentScene(nScene);
    if (!GetCurrentSceneHandle()) MakeNewScene();
}

void CKwOutputInterface::RebuildCurrentScene()
{
    Lock3DRender();
    Pause3DMotion(-1);
    Sleep(16);
    MakeMesh3DScene();
    Switch3DScene(TRUE);
    Play3DMotion(-1);
    Unlock3DRender();
    Sleep(10);
}

int CKwOutputInterface::Get3DMotionStatus(int nGroup)
{
    if (!m_p3DRender) return -1;
    Lock3DRender();
    int nStatus = 1;
    if (IsMotionSet(nGroup) == 0) nStatus = 0;
    else if (IsLastTake(nGroup) != 0) nStatus = IsMotionDone(nGroup) != 0 ? 3 : 2;
    Unlock3DRender();
    return nStatus;
}

int CKwOutputInterface::Get3DMotionStatus2(int nGroup)
{
    Lock3DRender();
    int nStatus = 2;
    if (IsLastTakeAll(nGroup) == 0) nStatus = 1;
    else if (IsTakeWaiting(nGroup) != 0) nStatus = 2;
    else if (IsMotionDone(nGroup) != 0) nStatus = 3;
    Unlock3DRender();
    return nStatus;
}

int CKwOutputInterface::Take3DMotionLocked(int nGroup)
{
    if (!m_p3DRender) return 0;
    Lock3DRender();
    const int nAnswer = Take3DMotion(nGroup);
    Unlock3DRender();
    return nAnswer;
}

int CKwOutputInterface::IsLastTakeLocked(int nGroup)
{
    if (!m_p3DRender) return 0;
    Lock3DRender();
    const int nAnswer = IsLastTake(nGroup);
    Unlock3DRender();
    return nAnswer;
}

int CKwOutputInterface::IsMotionSetLocked(int nGroup)
{
    if (!m_p3DRender) return 0;
    Lock3DRender();
    const int nAnswer = IsMotionSet(nGroup);
    Unlock3DRender();
    return nAnswer;
}

int CKwOutputInterface::CaptureRender(CKWFrameBuffer* pImage, int nMode)
{
    if (!m_p3DRender || !pImage) return 0;
    Lock3DRender();
    const int nAnswer =
        DoCapture(pImage->GetBufferDWord(), int(pImage->GetWidth()), int(pImage->GetHeight()), nMode, TRUE, 1);
    Unlock3DRender();
    return nAnswer;
}

int CKwOutputInterface::CaptureOutputImage() { return CaptureRender(&m_fbOutputImage, -1); }

int CKwOutputInterface::CaptureScene(CKWFrameBuffer* pImage, int nMode)
{
    if (!m_p3DRender || !m_p3DCommon || !pImage) return 0;
    return DoCaptureCommon(pImage->GetBufferDWord(), m_hWnd3, int(pImage->GetWidth()), int(pImage->GetHeight()),
                           FALSE, 0, nMode, 1, m_nAntiAliasing);
}

int CKwOutputInterface::Load3DScene(const char16_t* pszPath)
{
    if (!pszPath) pszPath = u"";
    AddLogTraceFormat(u" CLumora3DRender::Load3DScene(%s)", pszPath);
    int nAnswer = 0;
    CSceneImage image(pszPath);
    if (image.Read() && m_p3DRender) nAnswer = m_p3DRender->Load3DScene(image.File());
    if (nAnswer == 0 && HandsSceneFilesOn()) AddLogTraceFormat(u" CLumora3DRender::Load3DScene(%s) for the render library", pszPath);
    else if (nAnswer == 0) AddLogErrorFormat(u" CLumora3DRender::Load3DScene(%s) Error!", pszPath);
    return nAnswer;
}

int CKwOutputInterface::Preload3DScene(const char16_t* pszPath)
{
    if (!pszPath) pszPath = u"";
    AddLogTraceFormat(u" CLumora3DRender::Preload3DScene(%s)", pszPath);
    int nAnswer = 0;
    CSceneImage image(pszPath);
    if (image.Read() && m_p3DCommon) {
        nAnswer = m_p3DCommon->Load3DSceneFromMemFile(image.File());
        if (!SceneMoviesPresent()) {
            Remove3DSceneCommon();
            MakeNewScene();
            AddLogErrorFormat(u" CLumora3DRender::Preload3DScene(%s) Movie Not Found", pszPath);
        }
    }
    if (nAnswer == 0 && HandsSceneFilesOn()) AddLogTraceFormat(u" CLumora3DRender::Preload3DScene(%s) for the render library", pszPath);
    else if (nAnswer == 0) AddLogErrorFormat(u" CLumora3DRender::Preload3DScene(%s) Error!", pszPath);
    return nAnswer;
}

int CKwOutputInterface::SceneMoviesPresent()
{
    m_p3DCommon->SearchUseFilePath();
    const int nCount = m_p3DCommon->GetUseFilePathNum();
    if (nCount <= 0) return 1;
    std::unique_ptr<char16_t[][260]> names(new (std::nothrow) char16_t[size_t(nCount)][260]());
    if (!names) return 0;
    m_p3DCommon->GetUseFilePath(names.get());
    int bPresent = 1;
    for (int i = 0; i < nCount; ++i) {
        const char16_t* n = names[size_t(i)];
        const CString strName(std::u16string(n, std::find(n, n + 260, u'\0')));
        if (strName.IsEmpty() || CVyrFiles::FileStat(strName.GetString())) continue;
        // A bare name is looked for beside the scene by the library itself.
        CString strDrive, strDir;
        kw::SplitPath(strName, &strDrive, &strDir, nullptr, nullptr);
        if (!strDrive.IsEmpty() || !strDir.IsEmpty()) bPresent = 0;
    }
    return bPresent;
}

void CKwOutputInterface::SwitchTimerLayer(int nType)
{
    if (nType == 1) {
        DetachScene(99);
    } else if (nType == 2) {
        SwapCurrentScene(19);
        const int nGroup = DetachAttachScene(20, m_nTimerLayerMode != 0 ? 1 : 0, 99, 99, FALSE);
        if (nGroup != -1) {
            for (int nLayer = 0; nLayer < 256; ++nLayer)
                if (GetRenderLayerGroupNo(nLayer) == nGroup) SetLayerGroupNo(nLayer, 99);
            Play3DMotion(99);
        }
        SwapCurrentScene(19);
    }
}
