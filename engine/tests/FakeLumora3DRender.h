/*
 * State sits in public members, so a test sets inputs and reads results directly, apart from the
 * renderer's private play counts. The renderer has no clock of its own: time moves only when a
 * step call adds fields, and the end checks and captures read the counts that result. Starting the
 * next take clears that take's count but keeps the count since the start, while a scene switch or
 * a motion reset zeroes both. The scene object is independent of this; the renderer just hands
 * back the scene pointer it was given.
 */
#pragma once
// A renderer and a scene object for the 3D caption tests of the scene
// store. The renderer plays a scene of takes given in frames: stepping
// moves a field count, a take ends when its fields have passed, and a
// capture fills the picture with the fields played since the start, so a
// movie made from it shows which field each frame holds. Both record their
// calls as text.

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/Lumora3DRecorder.h"
#include "system/base/Render3DService.h"

// The recording scene object with the root's timing, its take list, the
// motion keys and the files the scene uses.
class CSceneWithRoot : public CLumora3DRecorder {
public:
    // One accepted AddMotion call. nComponent holds that call's third argument, and key is a copy,
    // so the caller may reuse its struct.
    struct Key {
        int nId, nKind, nComponent;
        VYR3D_MOTION_KEY key;
    };
    std::vector<Key> keys;
    std::vector<int> takeList;
    std::vector<std::u16string> useFiles;
    float fTimeScale = 1.0f;
    int nFrameOffset = 0;
    std::vector<std::string> rootCalls;

    // A null key or a kind outside 0 to 2 answers 0 and leaves no entry in keys or rootCalls.
    int AddMotion(int nId, int nKind, int nTake, VYR3D_MOTION_KEY* pKey) override
    {
        if (!pKey || nKind < 0 || nKind > 2) return 0;
        keys.push_back({nId, nKind, nTake, *pKey});
        return 1;
    }
    void SetRootTimeScale(float f) override
    {
        // Logged before the check, so a refused value still shows in rootCalls while the old scale
        // stays. std::to_string gives six decimals: 1.5 reads "1.500000".
        rootCalls.push_back("SetRootTimeScale(" + std::to_string(f) + ")");
        if (f > 0) fTimeScale = f;
    }
    float GetRootTimeScale() override { return fTimeScale; }
    void SetRootFrameOffset(int n) override
    {
        rootCalls.push_back("SetRootFrameOffset(" + std::to_string(n) + ")");
        if (n >= 0) nFrameOffset = n;
    }
    int GetRootFrameOffset() override { return nFrameOffset; }
    int AddRootTake(int n) override
    {
        rootCalls.push_back("AddRootTake(" + std::to_string(n) + ")");
        // Keeps the list ascending: 20 added to {10, 30} gives {10, 20, 30}. Duplicates are kept.
        auto it = takeList.begin();
        while (it != takeList.end() && *it < n) ++it;
        takeList.insert(it, n);
        return 1;
    }
    int GetRootTakeCount() override { return int(takeList.size()); }
    void RemoveRootTakeAt(int i) override
    {
        // An index out of range is logged but removes nothing.
        rootCalls.push_back("RemoveRootTakeAt(" + std::to_string(i) + ")");
        if (i >= 0 && i < int(takeList.size())) takeList.erase(takeList.begin() + i);
    }
    int SearchUseFilePath() override { return 1; }
    int GetUseFilePathNum() override { return int(useFiles.size()); }
    int GetUseFilePath(char16_t (*pNames)[260]) override
    {
        for (size_t i = 0; i < useFiles.size(); ++i) {
            // 259 characters plus the terminator fill one row of 260. The caller must supply at
            // least GetUseFilePathNum() rows.
            const std::u16string s = useFiles[i].substr(0, 259);
            std::char_traits<char16_t>::copy(pNames[i], s.c_str(), s.size() + 1);
        }
        return int(useFiles.size());
    }
};

class CSteppedRender : public CLumora3DRender {
public:
    explicit CSteppedRender(CLumora3DCommon* pScene) : m_pScene(pScene) {}

    // The scene: frames per take, and whether its last take comes to rest.
    std::vector<int> takeFrames{300};
    int bStill = 1;
    std::vector<std::string> calls;
    // One slot per channel. Indexes are masked with 3, so channel 5 uses slot 1.
    int modeDraw[4] = {0, 0, 0, 0}, modeStep[4] = {0, 0, 0, 0};
    int nChannel = 0;
    int nCaptures = 0;

    // Logged calls that start with the prefix, in call order. "Play" also matches
    // "Play3DMotion(0)"; "Play(" does not.
    std::vector<std::string> With(const std::string& strPrefix) const
    {
        std::vector<std::string> out;
        for (const auto& s : calls)
            if (s.compare(0, strPrefix.size(), strPrefix) == 0) out.push_back(s);
        return out;
    }
    // The value a capture after nFields fields writes into every pixel.
    static DWORD FieldPixel(int nFields) { return 0xFF000000u | DWORD(nFields); }

    int Init() override { return 1; }
    void SetMode_RequestDraw(int b) override
    {
        Log("SetMode_RequestDraw(%d)", b);
        modeDraw[nChannel] = b;
    }
    void SetMode_RequestStep(int b) override
    {
        Log("SetMode_RequestStep(%d)", b);
        modeStep[nChannel] = b;
    }
    int CheckMode_RequestDraw(int ch) override { return modeDraw[ch & 3]; }
    int CheckMode_RequestStep(int ch) override { return modeStep[ch & 3]; }
    int Load3DScene(const char16_t*) override { return 1; }
    int Remove3DScene(int n) override { Log("Remove3DScene(%d)", n); return 1; }
    int Play() override { Log("Play()"); return 1; }
    int Pause() override { Log("Pause()"); return 1; }
    int Play3DMotion(int n) override { Log("Play3DMotion(%d)", n); return 1; }
    int Pause3DMotion(int n) override { Log("Pause3DMotion(%d)", n); return 1; }
    void ResetSceneChange() override { Log("ResetSceneChange()"); }
    int Switch3DScene(int b) override
    {
        Log("Switch3DScene(%d)", b);
        Rewind();
        return 1;
    }
    int ReSet3DMotionAndTake() override
    {
        Log("ReSet3DMotionAndTake()");
        Rewind();
        return 1;
    }
    // Goes to the next take whatever n is, and may pass the last one; CheckEnd3DMotion allows for
    // that.
    int Take3DMotion(int n) override
    {
        Log("Take3DMotion(%d)", n);
        ++m_nTake;
        m_nTakeFields = 0;
        return 1;
    }
    int CheckEnd3DMotion(int) override
    {
        // Two fields make a frame, so a take of 300 frames ends at 600 fields. The first test must
        // stay first: it keeps the index in range past the last take or with no takes.
        return m_nTake >= int(takeFrames.size()) || m_nTakeFields >= 2 * takeFrames[size_t(m_nTake)];
    }
    // With takes {10, 20}, the end of take 0 does not end the scene; take 1 must also play its 40
    // fields.
    int CheckEnd3DSceneMotion(int) override { return CheckEnd3DMotion(-1) && CheckLastTake(-1); }
    int CheckLastTake(int) override { return m_nTake + 1 >= int(takeFrames.size()); }
    int CheckStillEnd3DMotion(int) override { return bStill; }
    // n is added as fields, not doubled, and the call is not logged.
    void StepMotionFrame(int n) override { Advance(n); }
    int DoRequestDraw(int n, int ms) override { return Log("DoRequestDraw(%d,%d)", n, ms), 0; }
    int DoRequestStep(int n, int ms) override
    {
        // Only a wait other than 10000 is logged, which keeps routine steps out of calls.
        if (ms != 10000) Log("DoRequestStep(%d,%d)", n, ms);
        Advance(n);
        return 0;
    }
    int DoCapture(void* p, int w, int h, int nGroup, int bSceneOnly, int nColour) override
    {
        ++nCaptures;
        // Logs only arguments that differ from -1, 1, 1; nCaptures counts every capture. After 7
        // fields each pixel is 0xFF000007.
        if (nGroup != -1 || bSceneOnly != 1 || nColour != 1) Log("DoCapture(%d,%d,%d)", nGroup, bSceneOnly, nColour);
        DWORD* px = static_cast<DWORD*>(p);
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i) px[i] = FieldPixel(m_nFields);
        return 1;
    }
    int ChangeCurrentTargetChannel(int n) override { nChannel = n & 3; return 1; }
    CLumora3DCommon* Get3DCommon() override { return m_pScene; }

private:
    // Clears the play position only; the log, the modes and nCaptures stay.
    void Rewind() { m_nFields = m_nTake = m_nTakeFields = 0; }
    void Advance(int n)
    {
        m_nFields += n;
        m_nTakeFields += n;
    }
    // The format attribute counts the implicit this as argument 1, hence 2 and 3. Text beyond 255
    // characters is cut.
    void Log(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)))
    {
        char sz[256];
        va_list args;
        va_start(args, pszFormat);
        std::vsnprintf(sz, sizeof sz, pszFormat, args);
        va_end(args);
        calls.emplace_back(sz);
    }
    CLumora3DCommon* m_pScene;
    int m_nFields = 0, m_nTake = 0, m_nTakeFields = 0;
};
