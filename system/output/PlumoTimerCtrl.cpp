#include "system/output/PlumoTimerCtrl.h"

#include <cstring>

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/SafeWrite.h"
#include "platform/ShellFiles.h"
#include "platform/ThreadName.h"
#include "raster/ImgFile.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecords.h"
#include "system/base/VyrFiles.h"
#include "system/output/CounterCtrl.h"
#include "system/output/Plumo3DCommon.h"
#include "system/output/Plumo3DSceneCtrl.h"

namespace ovrin::plumo {

namespace {

// Part names in file order: the ten digits, then the day, hour, minute and
// second units.
constexpr const char16_t* kPartNames[14] = {u"0", u"1", u"2", u"3", u"4", u"5", u"6",
                                            u"7", u"8", u"9", u"D", u"H", u"M", u"S"};
// The record's display flag of each unit, in the order above.
constexpr int kUnitFlag[4] = {3, 7, 11, 15};

// The spacing of a record and the part pictures come from the caption's
// files: a picture larger than the output the timer is shown on is refused
// before four frames of it are allocated.
bool SizeOk(const CMakePlumoTimerFB& maker, uint32_t nMaxW, uint32_t nMaxH)
{
    unsigned long w = 0, h = 0;
    maker.CalcFrameBufferSize(w, h);
    return w <= nMaxW && h <= nMaxH;
}

// The size a part file's Targa header claims, read before the picture is:
// false when there is no header to read, so the load itself fails.
bool ClaimedSize(const CString& strPath, uint32_t& nWidth, uint32_t& nHeight)
{
    CFile file;
    if (!file.Open(strPath.GetString(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return false;
    BYTE header[18] = {};
    UINT nRead = 0;
    try {
        nRead = file.Read(header, sizeof header);
    } catch (CFileException* e) {
        e->Delete();
    }
    if (nRead != sizeof header) return false;
    nWidth = uint32_t(header[12] | (header[13] << 8));
    nHeight = uint32_t(header[14] | (header[15] << 8));
    return true;
}

CString PartPath(const CString& strFolder, int64_t nSlot, int nPart)
{
    CString s;
    s.Format(u"%s\\%d_%s.tga", strFolder.GetString(), int(nSlot), kPartNames[nPart]);
    return s;
}

bool RemoveIfThere(const CString& strPath)
{
    CFileStatus status;
    if (!CFile::GetStatus(strPath.GetString(), status)) return true;
    try {
        CFile::Remove(strPath.GetString());
    } catch (CFileException* e) {
        e->Delete();
        return false;
    }
    return true;
}

} // namespace

// ---- CTimerObject ------------------------------------------------------------------

bool CTimerObject::SaveParts(const CString& strFolder, int64_t nSlot)
{
    CKWFrameBuffer* const apPart[14] = {&m_aNumber[0], &m_aNumber[1], &m_aNumber[2], &m_aNumber[3], &m_aNumber[4],
                                        &m_aNumber[5], &m_aNumber[6], &m_aNumber[7], &m_aNumber[8], &m_aNumber[9],
                                        &m_DayUnit,    &m_HourUnit,   &m_MinuteUnit, &m_SecondUnit};
    for (int k = 0; k < 14; ++k) {
        const CString strPath = PartPath(strFolder, nSlot, k);
        if (apPart[k]->IsBuffer()) {
            if (!RemoveIfThere(strPath)) return false;
            continue;
        }
        CImgFile img;
        if (img.SaveImage(apPart[k], strPath.GetString()) != 0) return false;
    }
    return true;
}

bool CTimerObject::LoadParts(const CString& strFolder, int64_t nSlot)
{
    CKWFrameBuffer* const apUnit[4] = {&m_DayUnit, &m_HourUnit, &m_MinuteUnit, &m_SecondUnit};
    auto load = [&](int nPart, CKWFrameBuffer* pFb) {
        const CString strPath = PartPath(strFolder, nSlot, nPart);
        uint32_t w = 0, h = 0;
        if (ClaimedSize(strPath, w, h) && (w > m_nFrameLimitW || h > m_nFrameLimitH)) {
            AddLogErrorFormat(0, u"LoadParts(%s) = %u x %u larger than the output %u x %u", strPath, unsigned(w),
                              unsigned(h), unsigned(m_nFrameLimitW), unsigned(m_nFrameLimitH));
            return false;
        }
        return CImgFile::LoadImg(strPath.GetString(), pFb, nullptr) == 0;
    };
    bool bOk = true;
    for (int k = 0; k < 10 && bOk; ++k) bOk = load(k, &m_aNumber[k]);
    for (int u = 0; u < 4 && bOk; ++u)
        if (m_Data.aDisp[kUnitFlag[u]] == 1) bOk = load(10 + u, apUnit[u]);
    if (!bOk) return false;
    // The parts fit one by one; laid out as the record says, they must fit
    // together too, or no frame of them could be made.
    CMakePlumoTimerFB maker;
    CopyParamMakePlumoTimerFB(&maker);
    if (SizeOk(maker, m_nFrameLimitW, m_nFrameLimitH)) return true;
    unsigned long w = 0, h = 0;
    maker.CalcFrameBufferSize(w, h);
    AddLogErrorFormat(0, u"LoadParts(%d) = %u x %u larger than the output %u x %u", int(nSlot), unsigned(w),
                      unsigned(h), unsigned(m_nFrameLimitW), unsigned(m_nFrameLimitH));
    for (CKWFrameBuffer& fb : m_aNumber) fb.DeleteFrameBuffer();
    for (CKWFrameBuffer* p : apUnit) p->DeleteFrameBuffer();
    return false;
}

bool CTimerObject::Standby(CPlumo3D_Common* pCommon)
{
    if (pCommon == nullptr) return false;
    const std::u16string strName = GetObjectName(static_cast<unsigned>(m_Data.nNumber));
    const unsigned nId = pCommon->GetObjectByName(strName.c_str(), 0);
    return nId != 0 && SwitchTexture(pCommon, nId);
}

bool CTimerObject::SwitchTexture(CPlumo3D_Common* pCommon, unsigned nId)
{
    if (pCommon == nullptr) return false;
    CMakePlumoTimerFB maker;
    CopyParamMakePlumoTimerFB(&maker);
    unsigned long w = 0, h = 0;
    maker.CalcFrameBufferSize(w, h);
    if (!SizeOk(maker, m_nFrameLimitW, m_nFrameLimitH)) {
        AddLogErrorFormat(0, u"SwitchTexture(%u) = %u x %u too large", nId, unsigned(w), unsigned(h));
        return false;
    }
    void* apPixels[4] = {};
    for (int k = 0; k < 4; ++k) {
        m_aFrame[k].DeleteFrameBuffer();
        if (w != 0 && h != 0) m_aFrame[k].CreateFrameBuffer(LONG(w), LONG(h), 1);
        apPixels[k] = m_aFrame[k].IsBuffer() ? nullptr : m_aFrame[k].GetBufferByte();
    }
    VYR3D_TEXTURE_HEADER header;
    std::memset(&header, 0, sizeof header);
    header.nBits = 32;
    header.nCount = 4;
    header.nWidth = int32_t(w);
    header.nHeight = int32_t(h);
    header.fTexRect[2] = header.fTexRect[3] = 1.0f;
    header.nFilter = 0;
    header.fOpacity = 1.0f;
    header.nBlend = 1;
    header.nDataKind = 5;
    const uint32_t nSecondKind = 2;
    std::memcpy(header.reserved1, &nSecondKind, sizeof nSecondKind);
    const uint32_t nControl = uint32_t(m_Data.nNumber);
    std::memcpy(header.reserved2 + 4, &nControl, sizeof nControl);
    return pCommon->SetTexture(nId, &header, apPixels, MemReleaseMode_Copy) != 0;
}

void CTimerObject::Step(CPlumo3D_SceneCtrl* pSceneCtrl, uint64_t qwValue)
{
    const int nNext = Redraw(qwValue);
    if (nNext >= 0 && pSceneCtrl != nullptr) pSceneCtrl->SetCtrlTextureFrame(uint32_t(m_Data.nNumber), nNext);
}

int CTimerObject::Redraw(uint64_t qwValue)
{
    CMakePlumoTimerFB maker;
    CopyParamMakePlumoTimerFB(&maker);
    if (!SizeOk(maker, m_nFrameLimitW, m_nFrameLimitH)) return -1;
    const TIMER_INFO_INT info = maker.TimeToInfo(qwValue);
    const int nNext = (m_nCurrentFrame + 1) % 4;
    if (qwValue >= m_Data.qwPeriodStart && m_Data.qwPeriodEnd != 0) {
        if (m_nShown == 2 && info == m_LastInfo) return -1;
        maker.MakeImage(info, &m_aFrame[nNext]);
        m_nShown = 2;
        m_LastInfo = info;
    } else {
        if (m_nShown == 1) return -1;
        m_aFrame[nNext].Clear();
        m_nShown = 1;
    }
    m_nCurrentFrame = nNext;
    return nNext;
}

void CTimerObject::CopyParamMakePlumoTimerFB(CMakePlumoTimerFB* pMaker)
{
    pMaker->SetAllign(m_Data.nAlign);
    pMaker->SetSpace(m_Data.nSpace);
    pMaker->SetPeriod(m_Data.qwPeriodStart, m_Data.qwPeriodEnd);
    bool aDisp[kTimerPositions], aZero[kTimerPositions];
    for (int k = 0; k < kTimerPositions; ++k) {
        aDisp[k] = m_Data.aDisp[kTimerReadingToRecord[k]] != 0;
        aZero[k] = m_Data.aZero[kTimerReadingToRecord[k]] != 0;
    }
    pMaker->SetDisp(aDisp);
    pMaker->SetZero(aZero);
    pMaker->SetImageParts(&m_aNumber[0], &m_aNumber[1], &m_aNumber[2], &m_aNumber[3], &m_aNumber[4], &m_aNumber[5],
                          &m_aNumber[6], &m_aNumber[7], &m_aNumber[8], &m_aNumber[9], &m_DayUnit, &m_HourUnit,
                          &m_MinuteUnit, &m_SecondUnit);
}

// ---- CTimerCtrl --------------------------------------------------------------------

CTimerCtrl::CTimerCtrl() : CLogWrite(u"CTimerCtrl", kLogCaptionObject) {}

CTimerCtrl::~CTimerCtrl() { Stop(); }

void CTimerCtrl::SetFrameLimit(uint32_t nWidth, uint32_t nHeight)
{
    for (CTimerObject& t : m_aTimer) t.SetFrameLimit(nWidth, nHeight);
}

void CTimerCtrl::DataClear()
{
    AddFuncLog(u"DataClear()");
    for (CTimerObject& t : m_aTimer) t.Clear();
    AddFuncEndLog(true, u"DataClear() = END");
}

CString CTimerCtrl::PartsFolder(const CString& strPath)
{
    const std::u16string s(strPath.GetString());
    const size_t nSep = s.find_last_of(u"\\/:");
    const std::u16string strFolder = (nSep == std::u16string::npos ? std::u16string() : s.substr(0, nSep + 1)) +
                                     u"TimerParts";
    // The parts are named by slot: the layers of one caption, each with
    // its timer file "LayNN.TMR" in the caption's folder, keep theirs in a
    // folder of their own, where slot 0 of one never overwrites another's.
    const std::u16string strName = nSep == std::u16string::npos ? s : s.substr(nSep + 1);
    const size_t nDot = strName.rfind(u'.');
    const std::u16string strStem = nDot == std::u16string::npos ? strName : strName.substr(0, nDot);
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    const bool bLayer = strStem.size() == 5 && lower(strStem[0]) == u'l' && lower(strStem[1]) == u'a' &&
                        lower(strStem[2]) == u'y' && strStem[3] >= u'0' && strStem[3] <= u'9' && strStem[4] >= u'0' &&
                        strStem[4] <= u'9';
    if (!bLayer) return CString(strFolder);
    const char16_t cSep = nSep == std::u16string::npos || s[nSep] == u':' ? u'\\' : s[nSep];
    return CString(strFolder + cSep + strStem);
}

bool CTimerCtrl::SaveTMR(const CString& strPath)
{
    AddFuncLogFormat(u"SaveTmr(%s)", strPath);
    const CString strFolder = PartsFolder(strPath);
    kw::ShellCreateFolder(strFolder);
    CAPTO_TIMER_DATA image;
    std::memset(&image, 0, sizeof image);
    for (int i = 0; i < kTimers; ++i) {
        if (!m_aTimer[i].IsEnable()) continue;
        if (!m_aTimer[i].SaveParts(strFolder, i)) {
            // This line gives the integer text, "FALSE"; the end of a whole
            // save or load gives the text of a bool.
            AddFuncEndLogFormat(false, u"SaveTmr(%s) = %s", strPath, GetBooleanText(0));
            return false;
        }
        m_aTimer[i].GetData(&image.aTimer[i]);
    }
    const bool bOk = SaveTMRFile(strPath, &image);
    AddFuncEndLogFormat(bOk, u"SaveTmr(%s) = %s", strPath, GetBooleanText(bOk));
    return bOk;
}

bool CTimerCtrl::LoadTMR(const CString& strPath)
{
    AddFuncLogFormat(u"LoadTmr(%s)", strPath);
    DataClear();
    CAPTO_TIMER_DATA image;
    std::memset(&image, 0, sizeof image);
    bool bOk = LoadTMRFile(strPath, &image);
    if (bOk) {
        const CString strFolder = PartsFolder(strPath);
        for (int i = 0; i < kTimers && bOk; ++i) {
            if (image.aTimer[i].nNumber == 0) continue;
            m_aTimer[i].SetData(&image.aTimer[i]);
            bOk = m_aTimer[i].LoadParts(strFolder, i);
        }
    }
    AddFuncEndLogFormat(bOk, u"LoadTmr(%s) = %s", strPath, GetBooleanText(bOk));
    return bOk;
}

bool CTimerCtrl::SaveTMRFile(const CString& strPath, const CAPTO_TIMER_DATA* pData)
{
    // Readers see the old file or the new one whole, never a part.
    kw::CTempBeside temp;
    if (kw::CreateTempBeside(strPath, temp) != CFileException::none) return false;
    if (CVyrFiles::FileWrite(&temp.m_file, pData, sizeof *pData) == 0) return false;
    return kw::CommitTempFile(temp) == CFileException::none;
}

bool CTimerCtrl::LoadTMRFile(const CString& strPath, CAPTO_TIMER_DATA* pData)
{
    CFile file;
    if (!CVyrFiles::FileOpenR(&file, strPath.GetString())) return false;
    // A record holds only plain numbers, so any 1840 bytes are a timer set;
    // a shorter file is refused and anything after the first 1840 ignored.
    const UINT nRead = CVyrFiles::FileRead(&file, pData, sizeof *pData);
    CVyrFiles::FileClose(&file);
    return nRead == sizeof *pData;
}

bool CTimerCtrl::Standby(CPlumo3D_Common* pCommon)
{
    for (CTimerObject& t : m_aTimer)
        if (t.IsEnable() && !t.Standby(pCommon)) return false;
    return true;
}

bool CTimerCtrl::Play(CPlumo3D_SceneCtrl* pSceneCtrl)
{
    return Play(pSceneCtrl, FrameShow());
}

bool CTimerCtrl::Play(FrameShow fnShow)
{
    return Play(nullptr, std::move(fnShow));
}

bool CTimerCtrl::Play(CPlumo3D_SceneCtrl* pSceneCtrl, FrameShow fnShow)
{
    if (!HasEnabled()) return true;
    // A second Play must not leave a first thread drawing beside a new one.
    Stop();
    m_pSceneCtrl = pSceneCtrl;
    m_fnShow = std::move(fnShow);
    Step(pSceneCtrl);
    m_bRunning = true;
    m_thread = std::thread(&CTimerCtrl::ThreadStep, this);
    return true;
}

bool CTimerCtrl::HasEnabled() const
{
    for (const CTimerObject& t : m_aTimer)
        if (t.IsEnable()) return true;
    return false;
}

void CTimerCtrl::StepWith(const uint64_t* pValues, const FrameShow& fnShow)
{
    for (CTimerObject& t : m_aTimer) {
        if (!t.IsEnable()) continue;
        const int32_t n = t.GetData()->nCounter;
        const int nFrame = t.Redraw(n >= 0 && n < CCounterCtrl::kCounters ? pValues[n] : 0);
        if (nFrame >= 0 && fnShow) fnShow(uint32_t(t.GetData()->nNumber), nFrame);
    }
}

bool CTimerCtrl::Stop()
{
    m_bRunning = false;
    // The thread ends within one step and one sleep; only after it has the
    // owner may clear or free the frames it draws into.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
    return true;
}

void CTimerCtrl::Step(CPlumo3D_SceneCtrl* pSceneCtrl)
{
    uint64_t aValue[CCounterCtrl::kCounters] = {};
    if (m_pCounter != nullptr) {
        // One clock reading for all ten, so their values share one moment.
        const uint64_t qwNow = m_pCounter->GetSystemTime();
        for (int i = 0; i < CCounterCtrl::kCounters; ++i) aValue[i] = m_pCounter->GetNowTime(i, qwNow);
    }
    if (!pSceneCtrl && m_fnShow) {
        StepWith(aValue, m_fnShow);
        return;
    }
    for (CTimerObject& t : m_aTimer) {
        if (!t.IsEnable()) continue;
        const int32_t n = t.GetData()->nCounter;
        t.Step(pSceneCtrl, n >= 0 && n < CCounterCtrl::kCounters ? aValue[n] : 0);
    }
}

unsigned CTimerCtrl::ThreadStep(CTimerCtrl* pThis)
{
    KwNameThisThread("kw-timer-step");
    while (pThis->m_bRunning.load()) {
        // One failed redraw must not stop the timers on air.
        try {
            pThis->Step(pThis->m_pSceneCtrl);
        } catch (...) {
            pThis->AddLogError(0, u"Step() failed");
        }
        Sleep(10);
    }
    return 0;
}

} // namespace ovrin::plumo
