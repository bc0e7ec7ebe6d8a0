#include "system/playout/KwVideoLayer.h"

#include <cstring>
#include <string>

#include "platform/Format.h"
#include "system/base/VyrLog.h"
#include "system/output/KwOutputInterface.h"
#include "system/playout/KwVideoBase.h"

CKwVideoLayer::CKwVideoLayer()
{
    std::memset(&m_layerList, 0, sizeof(m_layerList));
    std::memset(&m_event, 0, sizeof(m_event));
}

CKwVideoLayer::~CKwVideoLayer() = default;

void CKwVideoLayer::SetLogRefs(int& nLogLevel, int& nLogFlush)
{
    m_pnLogLevel = &nLogLevel;
    m_pnLogFlush = &nLogFlush;
}

void CKwVideoLayer::AddLogNumber(int nLineLevel, const char16_t* pszText, int nNumber,
                                 const char16_t* pszText2) const
{
    if (!m_pnLogLevel || *m_pnLogLevel < 3) return;
    const std::u16string str = KwFormat(u"%s%d%s", pszText ? pszText : u"", nNumber, pszText2 ? pszText2 : u"");
    CVyrLog::AddGlobalLog(nLineLevel, 0, u"CKwVideo", str.c_str(), m_pnLogFlush ? *m_pnLogFlush : 0);
}

void CKwVideoLayer::SetLayerInfo(int nIndex, const CPT_CG_LAYER__LAYER_INFO& info)
{
    if (nIndex < 0) return;
    if (size_t(nIndex) >= m_arLayerInfo.size()) m_arLayerInfo.resize(size_t(nIndex) + 1, CPT_CG_LAYER__LAYER_INFO{});
    m_arLayerInfo[size_t(nIndex)] = info;
}

const CKwVideoLayer::CPT_CG_LAYER__LAYER_INFO* CKwVideoLayer::GetLayerInfo(int nIndex) const
{
    return nIndex >= 0 && size_t(nIndex) < m_arLayerInfo.size() ? &m_arLayerInfo[size_t(nIndex)] : nullptr;
}

void CKwVideoLayer::SetLayerList(const VYR_LAYER_INFO* pInfo)
{
    if (pInfo) m_layerList = *pInfo;
    else std::memset(&m_layerList, 0, sizeof(m_layerList));
}

void CKwVideoLayer::SetEventInfo(const VYR_EVENT_INFO_W* pInfo)
{
    if (pInfo) m_event = *pInfo;
    else std::memset(&m_event, 0, sizeof(m_event));
}

void CKwVideoLayer::PreparePlanes()
{
    if (!m_pOutput) return;
    const int nWidth = m_pOutput->GetOutputWidth(), nHeight = m_pOutput->GetOutputHeight();
    for (CKWFrameBuffer& fb : m_fbPlane) {
        if (int(fb.GetWidth()) == nWidth && fb.GetHeight() != 0) {
            fb.Clear();
        } else {
            fb.DeleteFrameBuffer();
            fb.CreateFrameBuffer(nWidth, nHeight, 1);
        }
    }
}

void CKwVideoLayer::ClearLayerScenes()
{
    if (!m_pOutput || !m_pOutput->Get3DCommon()) return;
    m_pOutput->Lock3DRender();
    for (int n = 1; n <= GetLayerInfoCount(); ++n) {
        if (!m_pOutput->GetTempSceneHandle(20 + n)) continue;
        m_pOutput->SwapCurrentScene(20 + n);
        m_pOutput->Remove3DSceneCommon();
        m_pOutput->SwapCurrentScene(20 + n);
    }
    m_pOutput->Unlock3DRender();
}

int CKwVideoLayer::PrepareLayers()
{
    PreparePlanes();
    return 1;
}

int CKwVideoLayer::ClearLayers()
{
    ClearLayerScenes();
    return 1;
}

int CKwVideoLayer::PlayLayers(int& /*nStatus*/, int& /*nTake*/, int /*bTakeWait*/, int /*nLeadFrames*/,
                              int /*nTakeFrames*/)
{
    m_nPlayError = ERROR_KWVIDEO_NO_SUPPORT;
    return 1;
}

int CKwVideoLayerWnd::PrepareLayers()
{
    PreparePlanes();
    m_nCurrentScene[0] = m_nCurrentScene[1] = -1;
    return 1;
}
