#include "system/output/QtHostClient.h"

#include "platform/WinPath.h"
#include "raster/MovieDecoder.h"
#include "system/videowriters/QtHostProtocol.h"

// The host serves what the decoder reads: a larger limit on either side
// would answer sizes the other refuses.
static_assert(qthost::kMaxSide == CMovieDecoder::kMaxSide && qthost::kMaxPixels == CMovieDecoder::kMaxPixels);

CQtHostClient::CQtHostClient() : m_pDecoder(std::make_unique<CMovieDecoder>()) {}

CQtHostClient::~CQtHostClient() = default;

int CQtHostClient::OpenRead(const CString& strPath)
{
    Close();
    if (strPath.IsEmpty() || !m_pDecoder->Open(kw::LocalPath(strPath).c_str())) return 0;
    m_nWidth = m_pDecoder->GetWidth();
    m_nHeight = m_pDecoder->GetHeight();
    m_nValue3 = m_pDecoder->GetFrameCount();
    if (m_nWidth <= 0 || m_nHeight <= 0) {
        Close();
        return 0;
    }
    m_bOpen = true;
    return 1;
}

const BYTE* CQtHostClient::GetFrame(int nFrame)
{
    if (!m_bOpen || nFrame < 0) return nullptr;
    m_frame.resize(size_t(m_nWidth) * size_t(m_nHeight) * 4);
    return m_pDecoder->DecodeFrame(nFrame, m_frame.data()) ? m_frame.data() : nullptr;
}

int CQtHostClient::Close()
{
    const bool bWasOpen = m_bOpen;
    m_pDecoder->Close();
    m_bOpen = false;
    m_nWidth = m_nHeight = m_nValue3 = 0;
    m_frame.clear();
    m_frame.shrink_to_fit();
    return bWasOpen ? 1 : 0;
}
