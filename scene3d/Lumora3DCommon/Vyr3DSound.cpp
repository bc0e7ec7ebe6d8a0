/*
 * Implements a sound object with a table of takes, each holding a path, a delay and a length in
 * frames. Changes to the table rebuild the take list, which lays the takes end to end in time.
 * ReloadSounds prepares the files on the audio control and stores an entry for each take;
 * UpdateSoundPlay then compares the current frame with the takes and starts, pauses or stops those
 * entries. A path set later therefore plays only after another reload, which MakeMesh and
 * ResetTake perform. The free functions at the top connect the class to the scene code through
 * registered callbacks.
 */
#include "scene3d/Lumora3DCommon/Vyr3DSound.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/WinPath.h"
#include "scene3d/Lumora3DCommon/ChunkCtrl.h"
#include "scene3d/Lumora3DCommon/GlErrorList.h"
#include "scene3d/Lumora3DCommon/MShare.h"
#include "scene3d/Lumora3DCommon/VyrAudioCtrlPC.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DSceneRender.h"
#include "scene3d/Lumora3DCommon/scenegraph/tree/ObjectFactory.h"

using kw::lumora3d::CVyrAudioCtrlPC;

namespace {

// Frames of a sound of nMs milliseconds: whole frames at 60 a second and
// one more, so that even a sound that cannot be read takes a frame.
float FramesOf(int nMs) { return float(int64_t(nMs) * 60 / 1000 + 1); }

bool FileExists(const char16_t* pszPath)
{
    // A path that cannot be turned into a local one counts as missing, and so does a file that
    // exists but cannot be read.
    const std::string strLocal = kw::LocalPath(CString(pszPath));
    return !strLocal.empty() && ::access(strLocal.c_str(), R_OK) == 0;
}

CVyr3DObject* MakeSound(int32_t nID) { return new (std::nothrow) CVyr3D_Sound(nID); }

// The player travels as a void pointer, so it is turned into its base class first.
// ReleaseOwnPlayer and AudioInUse cast back to that same base; going straight from void to the
// derived class could give a wrong address.
void* MakeOwnPlayer() { return static_cast<CVyrAudioCtrl*>(new (std::nothrow) CVyrAudioCtrlPC()); }

void ReleaseOwnPlayer(void* pAudio)
{
    delete static_cast<CVyrAudioCtrlPC*>(static_cast<CVyrAudioCtrl*>(pAudio));
}

int UpdateSound(CVyr3DObject* pSound, int bPlay)
{
    auto* p = dynamic_cast<CVyr3D_Sound*>(pSound);
    return p ? p->UpdateSoundPlay(bPlay) : 0;
}

int CopySoundPaths(CVyr3DObject* pDestination, CVyr3DObject* pSource, int nFlags)
{
    auto* pTo = dynamic_cast<CVyr3D_Sound*>(pDestination);
    auto* pFrom = dynamic_cast<CVyr3D_Sound*>(pSource);
    return pTo && pFrom ? pTo->CopySounds(pFrom, nFlags) : 0;
}

} // namespace

void Lm3dRegisterSoundObject()
{
    SetExternalObjectMaker(u"Object_Plain_Sound", MakeSound);
    SetSceneAudioMaker(MakeOwnPlayer, ReleaseOwnPlayer);
    SetSoundUpdater(UpdateSound);
    SetSoundPathCopier(CopySoundPaths);
}

CVyr3D_Sound::CVyr3D_Sound(int32_t nID) : CVyr3DObject(nID)
{
    SetTypeName(u"Object_Plain_Sound");
    SetName(u"サウンド");
    std::memset(m_takes, 0, sizeof m_takes);
    // An entry of -1 means that no sound is prepared for the take, since 0 is a valid entry.
    std::fill(std::begin(m_anEntry), std::end(m_anEntry), -1);
    ClearStarted();
}

CVyr3D_Sound::~CVyr3D_Sound() = default;

CVyrAudioCtrl* CVyr3D_Sound::AudioInUse() { return static_cast<CVyrAudioCtrl*>(GetAudioCtrl()); }

void CVyr3D_Sound::ClearStarted() { std::fill(std::begin(m_abStarted), std::end(m_abStarted), 0); }

// ---- own data ----

int CVyr3D_Sound::WriteOwnData(CChunkCtrl* pStream)
{
    CVyr3DObject::WriteOwnData(pStream);
    const uint64_t nBlock = BeginOwnData(pStream);
    // The table is written as raw bytes, so the layout of LM3D_SOUND_TAKE is part of the file
    // format; changing its members would break reading existing files.
    pStream->Write(m_takes, kTableBytes);
    EndOwnData(pStream, nBlock);
    return 1;
}

int CVyr3D_Sound::ReadOwnData(CChunkCtrl* pStream, uint64_t& nRemaining, int nVersion)
{
    if (!CVyr3DObject::ReadOwnData(pStream, nRemaining, nVersion)) return 0;
    // Files before version 4 carry no take table.
    std::memset(m_takes, 0, sizeof m_takes);
    if (nVersion < 4) return 1;
    COwnDataBlock block(pStream, nRemaining, nVersion);
    bool bOk = !block.Failed();
    // A block too short for the whole table is not an error: the table stays cleared and the call
    // still answers 1. A read that fails part way clears it again, so no half-filled take
    // survives.
    if (bOk && block.Left() >= kTableBytes) {
        bOk = block.Read(m_takes, kTableBytes);
        if (!bOk) std::memset(m_takes, 0, sizeof m_takes);
    }
    // A path of the file always ends inside its field.
    for (LM3D_SOUND_TAKE& take : m_takes) take.szPath[kPathUnits - 1] = u'\0';
    block.Finish(nRemaining);
    return bOk ? 1 : 0;
}

void CVyr3D_Sound::DumpOwnInfo(CString& strOut, const CString& strIndent)
{
    CVyr3DObject::DumpOwnInfo(strOut, strIndent);
    for (int t = 0; t < kTakes; ++t)
        if (m_takes[t].szPath[0] != u'\0')
            strOut.AppendFormat(u"%sno:%03d, Path:%s\n", strIndent.GetString(), t, m_takes[t].szPath);
}

// ---- life cycle ----

int CVyr3D_Sound::MakeMesh(HDC, int, MakeMeshContext*) { return ReloadSounds(); }

int CVyr3D_Sound::DestroyMesh()
{
    Lm3dTraceBoard().Printf(u"start CVyr3D_Sound::DestroyMesh Name:%s, ID:%d", GetName(), GetID());
    RecordGlError();
    // Clears only the object's own player, whereas ReloadSounds works on whichever audio control
    // is in use.
    const int nResult = ClearSounds();
    Lm3dTraceBoard().Printf(u"end CVyr3D_Sound::DestroyMesh Name:%s, ID:%d", GetName(), GetID());
    return nResult;
}

void CVyr3D_Sound::ResetTake(int bRecurse)
{
    CVyr3DObject::ResetTake(bRecurse);
    ReloadSounds();
}

void CVyr3D_Sound::SetPlayState(int nState, int bRecurse)
{
    CVyr3DObject::SetPlayState(nState, bRecurse);
    // State 1 starts afresh, so takes can be started again; state 0 silences the channel. Other
    // states go only to the base class.
    if (nState == 1) {
        ClearStarted();
        m_fPreviousFrame = 0.0f;
        m_nStillCount = 0;
    } else if (nState == 0) {
        CVyrAudioCtrl* pAudio = AudioInUse();
        if (pAudio && pAudio->GetPlayingIndex(m_nChannel) >= 0) pAudio->Stop(m_nChannel);
    }
}

int32_t CVyr3D_Sound::GetLastKeyTime(int, int, int)
{
    double fSum = 0.0;
    // Adds the delay and length of every take, empty ones included, so unused takes with a length
    // also push the last time out. The three arguments are ignored.
    for (const LM3D_SOUND_TAKE& take : m_takes) fSum += double(take.fDelay) + double(take.fLength);
    return Lm3dTruncTime(fSum);
}

// ---- takes ----

void CVyr3D_Sound::SetChannel(int nChannel) { m_nChannel = nChannel; }

int CVyr3D_Sound::GetChannel() { return m_nChannel; }

void CVyr3D_Sound::SetSoundPath(int nTake, const char16_t* pszPath)
{
    if (!InTakes(nTake)) return;
    LM3D_SOUND_TAKE& take = m_takes[nTake];
    // The whole field is zeroed before the copy, and the copy stops one unit short, so the path is
    // always terminated and no rest of a longer old path reaches the file. A null path empties the
    // take.
    std::memset(take.szPath, 0, sizeof take.szPath);
    if (pszPath)
        for (int i = 0; i < kPathUnits - 1 && pszPath[i] != u'\0'; ++i) take.szPath[i] = pszPath[i];
    // Measured on a player of its own, so the one playing is not disturbed.
    int nMs = 0;
    {
        CVyrAudioCtrlPC measure;
        const int nEntry = measure.Standby(m_nChannel, take.szPath);
        if (m_nChannel == 0 && nEntry >= 0) nMs = measure.GetLength(0, nEntry);
        measure.ClearAll(m_nChannel);
    }
    // 1500 ms gives 1500 * 60 / 1000 + 1 = 91 frames; a sound that could not be measured has 0 ms
    // and gives 1.
    take.fLength = FramesOf(nMs);
    RebuildSoundTakes();
}

int CVyr3D_Sound::GetSoundPath(int nTake, char16_t* pszBuffer, int nSize)
{
    if (!pszBuffer || nSize <= 0) return 0;
    // Emptied before the take number is tested, so a refused take still leaves a valid empty
    // string. nSize counts the terminator: 8 allows 7 units of path.
    pszBuffer[0] = u'\0';
    if (!InTakes(nTake)) return 0;
    const char16_t* psz = m_takes[nTake].szPath;
    int i = 0;
    for (; i < nSize - 1 && psz[i] != u'\0'; ++i) pszBuffer[i] = psz[i];
    pszBuffer[i] = u'\0';
    return 1;
}

void CVyr3D_Sound::SetSoundDelay(int nTake, float fDelay)
{
    if (!InTakes(nTake)) return;
    m_takes[nTake].fDelay = fDelay;
    RebuildSoundTakes();
}

float CVyr3D_Sound::GetSoundDelay(int nTake) { return InTakes(nTake) ? m_takes[nTake].fDelay : 0.0f; }

float CVyr3D_Sound::GetSoundLength(int nTake) { return InTakes(nTake) ? m_takes[nTake].fLength : 0.0f; }

int CVyr3D_Sound::IsExistSound(int nTake) { return InTakes(nTake) && m_takes[nTake].szPath[0] != u'\0' ? 1 : 0; }

// Copies paths only; delays stay as they are. Without bOverwrite, takes that already have a path
// are kept. With it, an empty source path empties the take here.
int CVyr3D_Sound::CopySounds(CVyr3D_Sound* pOther, int bOverwrite)
{
    if (!pOther) return 1;
    for (int t = 0; t < kTakes; ++t) {
        if (!bOverwrite && m_takes[t].szPath[0] != u'\0') continue;
        // Nothing onto nothing leaves the take as it was: an empty take
        // measured again would grow by a frame and move every later take.
        if (m_takes[t].szPath[0] == u'\0' && pOther->m_takes[t].szPath[0] == u'\0') continue;
        SetSoundPath(t, pOther->m_takes[t].szPath);
    }
    return 1;
}

int CVyr3D_Sound::ReloadSounds()
{
    CVyrAudioCtrl* pAudio = AudioInUse();
    // The channel is emptied before any file is prepared again, so entries from an earlier load do
    // not pile up, and the old numbers are replaced by -1 below.
    if (pAudio) pAudio->ClearAll(m_nChannel);
    for (int t = 0; t < kTakes; ++t) {
        m_anEntry[t] = -1;
        m_abStarted[t] = 0;
        LM3D_SOUND_TAKE& take = m_takes[t];
        // A file gone missing keeps its take's length, and so does every
        // take while the scene has no audio control to measure on.
        if (!pAudio || take.szPath[0] == u'\0' || !FileExists(take.szPath)) continue;
        m_anEntry[t] = pAudio->Standby(m_nChannel, take.szPath);
        // A file that is present but cannot be prepared gets a length of one frame, unlike a
        // missing file, which keeps its old length.
        take.fLength = FramesOf(m_anEntry[t] >= 0 ? pAudio->GetLength(m_nChannel, m_anEntry[t]) : 0);
    }
    RebuildSoundTakes();
    return 1;
}

int CVyr3D_Sound::ClearSounds()
{
    if (auto* pOwn = static_cast<CVyrAudioCtrl*>(GetOwnAudioCtrl())) pOwn->ClearAll(m_nChannel);
    return 1;
}

void CVyr3D_Sound::RebuildSoundTakes()
{
    // Also ends when a deletion fails, since the count would then never reach 0.
    while (m_takeList.GetTakeCount() > 0 && m_takeList.DeleteTake(0)) {
    }
    // Takes after the last one with a path are left out. With no path at all nLast stays 0, so the
    // list still receives one take of zero length.
    int nLast = 0;
    for (int t = 0; t < kTakes; ++t)
        if (m_takes[t].szPath[0] != u'\0') nLast = t;
    int64_t s = 0;
    for (int t = 0; t <= nLast; ++t) {
        // A first take with delay 10 and length 91 runs from 0 to 101. An empty second take of
        // length 1 is entered as 101 to 101 but still moves the start on, so the third begins at
        // 102.
        const int64_t e = s + Lm3dTruncTime(double(m_takes[t].fDelay) + double(m_takes[t].fLength));
        LM3D_TAKE_RECORD entry {};
        entry.inTime = Lm3dTruncTime(double(s));
        entry.outTime = Lm3dTruncTime(double(m_takes[t].szPath[0] != u'\0' ? e : s));
        m_takeList.AddTake(entry, 0);
        s = e;
    }
}

int CVyr3D_Sound::UpdateSoundPlay(int bSoundOn)
{
    CVyrAudioCtrl* pAudio = AudioInUse();
    const int nCh = m_nChannel;
    if (m_nPlayState == 0) {
        // In state 0 the started marks are cleared as well, so that a later play can start the
        // takes again.
        ClearStarted();
        if (pAudio && pAudio->GetPlayingIndex(nCh) >= 0) pAudio->Stop(nCh);
        return 1;
    }
    const float f = m_fCurrentTime;
    if (pAudio) {
        float p = 0.0f;
        // From the sound's start to the frame, in whole milliseconds.
        const auto msAt = [&f, &p] { return uint32_t(std::clamp((f - p) / 60.0f * 1000.0f, 0.0f, 4.0e9f)); };
        for (int t = 0; t < kTakes; ++t) {
            const LM3D_SOUND_TAKE& take = m_takes[t];
            const int32_t nEntry = m_anEntry[t];
            if (nEntry < 0) {
                p += take.fLength + 1.0f;
                continue;
            }
            // From here p is the frame where the sound itself begins. With delay 10 and length 91
            // it sounds from frame 10 to just before 101, and the next take is counted from 102.
            p += take.fDelay;
            if (f > 0.0f && f >= p && f < p + take.fLength) {
                // The first start needs the take to be the current one. After that the started
                // mark alone lets it pause and resume.
                if (!m_abStarted[t] && t == m_nCurrentTake) {
                    // Playback begins at the place matching the frame: with f 40 and p 10, 30 / 60
                    // * 1000 = 500 ms into the sound. The clamp in msAt keeps the value inside the
                    // range of uint32_t.
                    pAudio->Play(nCh, nEntry, msAt());
                    m_abStarted[t] = 1;
                } else if (m_abStarted[t] && bSoundOn) {
                    // The counter is updated at the end of each call, so the pause comes on the
                    // call after four repeats of a frame. When the frame moves again, the sound
                    // resumes one call after the counter is reset.
                    if (m_nStillCount >= 4) {
                        // The frame stands still: pause.
                        if (pAudio->GetPlayingIndex(nCh) >= 0) pAudio->Stop(nCh);
                    } else if (pAudio->GetPlayingIndex(nCh) < 0) {
                        pAudio->Play(nCh, nEntry, msAt());
                    }
                }
            }
            // The channel is shared by all takes, so it is stopped only while it still plays this
            // take's entry; otherwise an ended take would cut off a later one.
            if (f > 0.0f && f >= p && f >= p + take.fLength && pAudio->GetPlayingIndex(nCh) == nEntry) pAudio->Stop(nCh);
            p += take.fLength + 1.0f;
        }
    }
    // Only calls with sound on count towards the pause; others leave the counter and the
    // remembered frame alone.
    if (bSoundOn) {
        if (f == m_fPreviousFrame) ++m_nStillCount;
        else m_nStillCount = 0;
        m_fPreviousFrame = f;
    }
    return 1;
}
