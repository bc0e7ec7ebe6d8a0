#include "tools/CptWebConv2/ServerDialog.h"

#include <chrono>

#include "engine/command/CptDrawCommand.h"
#include "engine/objects/DrawInfo.h"
#include "system/base/VyrLog.h"
#include "system/playout/KwVideo.h"
#include "tools/CptWebConv2/CommandHandlers.h"
#include "tools/CptWebConv2/ServerApp.h"

namespace {

// The engine may keep the texts the record points at: they live as long
// as the program.
CCptDrawCommand::INITIALIZE_INFO s_info{};
CString s_strAppTitle;
CString s_strLogoSampleDir;

} // namespace

CCptWebConv2DlgCore::CCptWebConv2DlgCore(CCptWebConv2App& app, REGISTER_HANDLERS fnRegister)
    : m_app(app), m_fnRegister(fnRegister ? std::move(fnRegister) : REGISTER_HANDLERS(&RegisterCommandHandlers))
{
}

CCptWebConv2DlgCore::~CCptWebConv2DlgCore()
{
    // A dialog that never reached Destroy (a test's) still joins its threads.
    if (m_pIntake) m_pIntake->Stop();
    if (m_pChannels) m_pChannels->Stop();
    if (m_pVideo) m_pVideo->Disconnect();
}

void CCptWebConv2DlgCore::StartEngine()
{
    s_strAppTitle.Format(u"%s Ver.%s", m_app.GetInternalName().GetString(), m_app.GetFileVersion().GetString());
    CCptDrawCommand::SetupGlobal(s_info, s_strAppTitle.GetString(), u"CptWebConv2", &m_app.m_CptSystemEnv2,
                                 &m_app.m_CptSystemIni, &m_app.m_CptDrawEnv, &m_app.m_CptDrawIni, 2);
    const CCatalogueSettings& catalogue = m_app.m_catalogue;
    s_strLogoSampleDir = catalogue.strLogoSampleDir;
    s_info.bLogoIncludeEdge = catalogue.bIncludeEdge;
    s_info.nLogoWidth = catalogue.nOriginalWidth;
    s_info.nLogoHeight = catalogue.nOriginalHeight;
    s_info.pszLogoSampleDir = s_strLogoSampleDir.GetString();
    s_info.nRenderMaxChannel = 4;
    s_info.nSaveBandLimit = m_settings.nBandLimit;
    CCptDrawCommand::InitializeGlobal(&s_info);
    m_bEngineStarted = true;
}

bool CCptWebConv2DlgCore::InitDialog(IJournalList& list, bool bStartEngine)
{
    m_journal.SetWindowReady(true);
    m_settings = LoadCptWebConv2Settings(m_app.GetProgramFolder() + u"CPtWebConv2.ini");
    if (bStartEngine) StartEngine();
    m_pChannels = std::make_unique<CCptWebConv2Channels>(m_journal, m_settings);
    // Made before the channels run, so that a movie save never races its making.
    if (bStartEngine && !m_pVideo) m_pVideo = std::make_unique<CKwVideo>();
    m_pChannels->SetMovieHost(this);
    for (int i = 0; i < CPTWEBCONV2_ENGINES; ++i) {
        // The window thread's second engine answers to "10" and saves
        // where channel 10 does not.
        CString strName;
        strName.Format(u"%02d", i);
        m_pChannels->Engine(i).SetSaveTempFolderName(strName.GetString());
    }
    CDrawInfo::SetEcoMode(1);
    m_fnRegister(*m_pChannels);
    m_pRequests = std::make_unique<CCptWebConv2Requests>(*m_pChannels);
    const std::vector<int> failed = m_pChannels->Start();
    for (size_t i = 0; i < failed.size(); ++i) {
        ShowJournalLine(list, u"受信スレッドの生成に失敗");
        CVyrLog::AddGlobalLog(2, 0, u"", u"受信スレッドの生成に失敗", 1);
    }
    m_pIntake = std::make_unique<CCptWebConv2Intake>(*m_pChannels);
    m_pIntake->Listen();
    return failed.empty();
}

bool CCptWebConv2DlgCore::OnTimeoutWatch(int64_t nNow)
{
    if (!m_pChannels || m_bTimeOver) return false;
    const int nIndex = FindTimedOutChannel(m_pChannels->BusyFlags(), m_pChannels->LastActivity(),
                                           CPTWEBCONV2_CHANNELS, nNow, m_settings.nTimeout);
    if (nIndex < 0) return false;
    CString s;
    s.Format(u"スレッドタイムオーバー[ch=%d][%dmin]", nIndex + 1, m_settings.nTimeout);
    m_journal.Add(s);
    CVyrLog::AddGlobalLog(1, 1, u"Timer", s, 1);
    m_bTimeOver = true;
    return true;
}

intptr_t CCptWebConv2DlgCore::OnCopyData(HWND hSender, const COPYDATASTRUCT& data, bool& bEnd)
{
    return m_pRequests->OnCopyData(reinterpret_cast<uintptr_t>(hSender), uintptr_t(data.dwData), data.lpData,
                                   data.cbData, bEnd);
}

LRESULT CCptWebConv2DlgCore::OnTcpipReceive(WPARAM wParam, LPARAM lParam)
{
    m_tcpip.TcpipDataRecv(wParam, lParam);
    const int nKind = m_tcpip.m_RecvMail.nKind;
    return nKind >= 3000 && nKind <= 3060 && nKind % 10 == 0 ? lParam : 0;
}

LRESULT CCptWebConv2DlgCore::OnJournalLine(IJournalList& list, WPARAM wParam)
{
    if (wParam == 0) return 0;
    std::unique_ptr<char16_t[]> text(reinterpret_cast<char16_t*>(wParam));
    ShowJournalLine(list, CString(text.get()));
    return 0;
}

int64_t CCptWebConv2DlgCore::OnVideoConnect(WPARAM wParam, LPARAM lParam, HWND hStatus1, HWND hStatus2,
                                            HWND hStatus3)
{
    if (!m_pVideo) m_pVideo = std::make_unique<CKwVideo>();
    m_pVideo->Disconnect();
    if (wParam != 0) return 0;
    m_pVideo->SetLog(2, 1);
    return m_pVideo->Connect(CKwVideo::deviceFile, DWORD(lParam), 0, hStatus1, hStatus2, hStatus3, nullptr, nullptr,
                             nullptr);
}

int64_t CCptWebConv2DlgCore::ConnectVideo(int64_t nOption)
{
    if (!m_hVideoWindow) return ERROR_KWVIDEO_INTERNAL_ERROR;
    return int64_t(SendMessage(m_hVideoWindow, CPTWEBCONV2_MSG_VIDEO, 0, LPARAM(nOption)));
}

void CCptWebConv2DlgCore::DisconnectVideo()
{
    if (m_hVideoWindow) SendMessage(m_hVideoWindow, CPTWEBCONV2_MSG_VIDEO, 1, 0);
}

// Without a playout engine every stage answers as failed.
#define KW_VIDEO_OR(fail, call) \
    do {                         \
        if (!m_pVideo) return fail; \
        return m_pVideo->call;   \
    } while (0)

void CCptWebConv2DlgCore::SetLog(int nLevel, int bFlush)
{
    if (m_pVideo) m_pVideo->SetLog(nLevel, bFlush);
}
void CCptWebConv2DlgCore::SetOutputFile(const char16_t* pszPath, int64_t nOption, int64_t nStartNumber,
                                        int64_t nLeadIn, int64_t nHold, int64_t nTail, int64_t nTake, DWORD dwWidth,
                                        DWORD dwHeight)
{
    if (m_pVideo) m_pVideo->SetOutputFile(pszPath, nOption, nStartNumber, nLeadIn, nHold, nTail, nTake, dwWidth, dwHeight);
}
void CCptWebConv2DlgCore::SetOutputFile2(int64_t nQuality, int64_t nTrim, int64_t x, int64_t y, int64_t w, int64_t h,
                                         int64_t nWidth, int64_t nHeight)
{
    if (m_pVideo) m_pVideo->SetOutputFile2(nQuality, nTrim, x, y, w, h, nWidth, nHeight);
}
int64_t CCptWebConv2DlgCore::SetOutputFileTimeCode(int64_t nHours, int64_t nMinutes, int64_t nSeconds, int64_t nFrames)
{
    KW_VIDEO_OR(ERROR_KWVIDEO_INTERNAL_ERROR, SetOutputFileTimeCode(nHours, nMinutes, nSeconds, nFrames));
}
void CCptWebConv2DlgCore::SetNextLoadLoopCnt(int nCount)
{
    if (m_pVideo) m_pVideo->SetNextLoadLoopCnt(nCount);
}
int64_t CCptWebConv2DlgCore::CommandDebug(int64_t nCode, int* pValue)
{
    KW_VIDEO_OR(ERROR_KWVIDEO_INTERNAL_ERROR, CommandDebug(nCode, pValue, nullptr, nullptr));
}
int64_t CCptWebConv2DlgCore::StartOutputFile(int bWrite) { KW_VIDEO_OR(ERROR_KWVIDEO_INTERNAL_ERROR, StartOutputFile(bWrite)); }
int64_t CCptWebConv2DlgCore::EndOutputFile() { KW_VIDEO_OR(ERROR_KWVIDEO_INTERNAL_ERROR, EndOutputFile()); }
int64_t CCptWebConv2DlgCore::NextCancel() { KW_VIDEO_OR(ERROR_KWVIDEO_INTERNAL_ERROR, NextCancel()); }
int64_t CCptWebConv2DlgCore::NextClear() { KW_VIDEO_OR(ERROR_KWVIDEO_INTERNAL_ERROR, NextClear()); }
int64_t CCptWebConv2DlgCore::NextLoad(const VYR_EVENT_INFO_W* pInfo, const char16_t* pszPath)
{
    KW_VIDEO_OR(ERROR_KWVIDEO_INTERNAL_ERROR, NextLoad(pInfo, pszPath));
}
CKwVideoBase::NextStatus CCptWebConv2DlgCore::NextCheckStatus() { KW_VIDEO_OR(CKwVideoBase::statusLoadError, NextCheckStatus()); }
int64_t CCptWebConv2DlgCore::OASet() { KW_VIDEO_OR(ERROR_KWVIDEO_INTERNAL_ERROR, OASet()); }
int64_t CCptWebConv2DlgCore::OAImageClear() { KW_VIDEO_OR(ERROR_KWVIDEO_INTERNAL_ERROR, OAImageClear()); }
int64_t CCptWebConv2DlgCore::OAEffectSet() { KW_VIDEO_OR(ERROR_KWVIDEO_INTERNAL_ERROR, OAEffectSet()); }
CKwVideoBase::OAStatus CCptWebConv2DlgCore::OACheckStatus() { KW_VIDEO_OR(CKwVideoBase::statusOAError, OACheckStatus()); }
int64_t CCptWebConv2DlgCore::OAPlay(int nStartMode) { KW_VIDEO_OR(ERROR_KWVIDEO_INTERNAL_ERROR, OAPlay(nStartMode)); }
int64_t CCptWebConv2DlgCore::OATake(CKwVideoBase::TakeMode nTake) { KW_VIDEO_OR(ERROR_KWVIDEO_INTERNAL_ERROR, OATake(nTake)); }
int64_t CCptWebConv2DlgCore::OAClear() { KW_VIDEO_OR(ERROR_KWVIDEO_INTERNAL_ERROR, OAClear()); }
int64_t CCptWebConv2DlgCore::OAOutSet() { KW_VIDEO_OR(ERROR_KWVIDEO_INTERNAL_ERROR, OAOutSet()); }
int64_t CCptWebConv2DlgCore::OutPlay() { KW_VIDEO_OR(ERROR_KWVIDEO_INTERNAL_ERROR, OutPlay()); }
CKwVideoBase::OutStatus CCptWebConv2DlgCore::OutCheckStatus() { KW_VIDEO_OR(CKwVideoBase::statusOutError, OutCheckStatus()); }
int64_t CCptWebConv2DlgCore::OutClear() { KW_VIDEO_OR(ERROR_KWVIDEO_INTERNAL_ERROR, OutClear()); }

#undef KW_VIDEO_OR

bool CCptWebConv2DlgCore::Destroy(const std::function<void()>& fnServe)
{
    if (m_pIntake) m_pIntake->Stop();
    if (!m_pChannels) return true;
    using namespace std::chrono_literals;
    bool bAllJoined = true;
    for (int i = 0; i < CPTWEBCONV2_CHANNELS; ++i) {
        m_pChannels->RequestStop(i);
        const auto deadline = std::chrono::steady_clock::now() + 1s;
        while (!m_pChannels->JoinChannel(i, 20ms)) {
            if (m_bTimeOver && std::chrono::steady_clock::now() >= deadline) {
                bAllJoined = false;
                break;
            }
            if (fnServe) fnServe();
        }
    }
    return bAllJoined;
}
