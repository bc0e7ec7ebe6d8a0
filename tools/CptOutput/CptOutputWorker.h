#pragma once
// The work of the output dialog without its windows: the engine on the file
// device, the caption's event record, the worker that drives the engine's
// Next, on-air and Out stages through a counting pass and a writing pass
// (and a key pass for MXF), the progress the dialog's 100 ms timer shows,
// and the progress record another program reads.
//
// Threads: the worker alone writes state, current and total frames; the
// window thread alone writes the cancel flag. All four are atomics, since
// each side reads them while the other runs. The result is taken from the
// worker only after it has been joined.

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"
#include "system/base/VyrRecords.h"
#include "system/playout/KwVideo.h"
#include "tools/CptOutput/CptOutputSettings.h"

// The engine's path of the output file and, for MXF, of its key file (empty
// otherwise). Stills get a pattern whose "%0Nd" the file device fills with
// the frame number; only that last field is expanded, so a "%" in the
// folder or the name stays text.
struct CCptOutputPaths {
    CString strFile;
    CString strKey;
};
CCptOutputPaths MakeOutputPaths(const CString& strFolder, const CString& strName, int nDigit, const CString& strExt,
                                int nNameRule);

// The engine's file option word: channels by fileMode, rate by formatMode,
// aspect by sizeAspect.
int64_t OutputOptionWord(int nFileMode, int nFormatMode, int nSizeAspect);
// The file mode the engine is given: an AVI without one takes mode 3.
int FileModeOf(const CCptOutputSettings& s);
// The option word of an MXF's key file: the key channel alone.
int64_t KeyPassOption(int64_t nOption);

// The output's base size by the event record's caption format: 0 to 3 full
// HD, 4 4K, 5 8K. Any other format takes full HD too, so a size in percent
// still gives a picture.
CSize OutputBaseSize(int nSizeCode);

// The engine's format code for an output size: 8 (8K), 7 (4K) or 2 (1080i).
int OutputFormatCode(int nWidth, int nHeight);

// The progress record "<folder>\<name>pph.dat": one 256-byte line, opened
// without truncation and with writes denied to others, three tries 300 ms
// apart while another program holds it. The three numbers another program
// keeps in the line stay. false when nothing was written.
bool WriteProgressRecord(const CString& strPath, int nCurrent, int nTotal);

class CCptOutputWorker {
public:
    enum EState { stateNone = 0, stateInit = 1, stateLoad = 2, stateCount = 3, stateWrite = 4, stateEnd = 5,
                  stateDone = 6 };

    explicit CCptOutputWorker(const CCptOutputSettings& settings);
    ~CCptOutputWorker();
    CCptOutputWorker(const CCptOutputWorker&) = delete;
    CCptOutputWorker& operator=(const CCptOutputWorker&) = delete;

    // The dialog's preparation: the engine's log level, the event record,
    // the output size and format, the connection with the dialog's windows.
    // 0, or 2 when the event record cannot be read.
    int Prepare(HWND hDialog, HWND hCountText, HWND hStageText);
    // Starts the worker; 0, or 1 when it cannot be started.
    int Start();

    // What one tick of the dialog's timer shows.
    struct TICK {
        bool bStageChanged = false;
        CString strStage;        // when bStageChanged
        bool bCount = false;
        CString strCount;
        bool bBar = false;
        int nRange = 0, nPos = 0;
        bool bEnded = false;     // the worker ended: the dialog closes
    };
    // The timer's work: the texts, the bar, the progress record and, once
    // the worker has ended, its result and the engine's disconnection.
    TICK Tick();

    // The operator confirmed cancelling.
    void Cancel() { m_bCancel = true; }
    // The worker procedure: the result code (0 success, 2 to 6).
    int OutputThread();

    int GetResult() const { return m_nResult; }
    int GetTotal() const { return m_nTotal; }
    // Why Prepare refused the settings' kind and format; empty otherwise.
    const CString& GetRefusal() const { return m_strRefusal; }
    int GetCurrent() const { return m_nCurrent; }
    int GetState() const { return m_nState; }
    CKwVideo& GetVideo() { return *m_pVideo; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetFormatCode() const { return m_nFormatCode; }
    CString GetProgressRecordPath() const;

    // The time the worker spent in a state (stateInit to stateDone), for
    // measuring; read once the worker has ended.
    int64_t GetStageNanoseconds(int nState) const
    {
        return nState >= 0 && nState < kStates ? m_nStageNs[nState] : 0;
    }

    // The worker's poll, 10 ms on the process clock.
    static constexpr DWORD kPollMs = 10;

private:
    // The stages from the image clear to the end of the Out play; -1 when
    // they ended well, else the result to return.
    int PlayStages(int nOffset, bool bKeyPass);
    void SetOutputFile(const CString& strPath, int64_t nOption);
    void Run();
    // m_nState, with the time of the state left added to its total.
    void EnterState(int nState);
    void EndStageTime();

    CCptOutputSettings m_s;
    VYR_EVENT_INFO_W m_event{};
    std::unique_ptr<CKwVideo> m_pVideo;
    CCptOutputPaths m_paths;   // the worker's own
    int m_nWidth = 0, m_nHeight = 0, m_nFormatCode = 2;
    bool m_bPixel = false;
    int m_nResult = 0;
    CString m_strRefusal;
    int m_nShownState = -1;
    std::atomic<int> m_nState = stateNone;
    std::atomic<int> m_nCurrent = 0;
    std::atomic<int> m_nTotal = 0;
    std::atomic<bool> m_bCancel = false;
    std::atomic<bool> m_bEnded = false;
    std::atomic<int> m_nThreadResult = 0;
    static constexpr int kStates = stateDone + 1;
    int64_t m_nStageNs[kStates] = {};   // the worker's alone
    int m_nTimedState = stateNone;
    int64_t m_nStageStart = 0;
    std::thread m_thread;   // last: what it uses exists before it runs
};
