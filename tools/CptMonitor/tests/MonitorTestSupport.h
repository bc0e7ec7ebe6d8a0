/*
 * Tests hand a record to Send or SendFrom, which pass it straight to the core's OnCopyData, and
 * then read the effect in m_output.calls, m_lines and the downloader log. Event and CaptionRecord
 * build the bytes of such a record. The first use of Core() builds the core, so whatever it should
 * find while being set up must be in place before the first send. Reset drops core and output
 * between table rows, and the next use builds the core anew.
 */
#pragma once
// A monitor core over the recording output with a private program folder,
// profile store and named objects; the editor's records as the editor
// lays them out; the log lines the core writes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/frame/MonitorRecords.h"
#include "platform/CodePage.h"
#include "platform/NamedSegment.h"
#include "platform/tests/FilesTestSupport.h"
#include "platform/tests/IpcTestSupport.h"
#include "system/base/VyrLog.h"
#include "tools/CptMonitor/CptMonitorCore.h"

namespace monitortest {

// The fields of a caption's event record the monitor reads.
struct Caption {
    const char* pszFile = "A001.TGA";
    int nTakeMode = 0;
    int nInEffect = 0;
    int nOutEffect = 0;
    int nInSteps = 0;
    int nOutSteps = 0;
    int nSound = 0;
};

inline VYR_EVENT_INFO Event(const Caption& c)
{
    VYR_EVENT_INFO event{};
    // A name as long as the field or longer fills it with no terminating zero; a shorter one is
    // followed by the zeros of event{}.
    std::memcpy(event.FileName, c.pszFile, std::min(std::strlen(c.pszFile), sizeof event.FileName));
    event.DirectPlay = c.nTakeMode;
    event.InEffect.Type = c.nInEffect;
    event.OutEffect.Type = c.nOutEffect;
    event.TakeCount = c.nInSteps;
    event.OutTakeCount = c.nOutSteps;
    event.GlobalAudioNo = c.nSound;
    return event;
}

inline std::vector<uint8_t> CaptionRecord(const Caption& c, const char16_t* pszPath, const char16_t* pszTitle)
{
    MONITOR_DRAW_PREVIEW_RECORD record{};
    const VYR_EVENT_INFO event = Event(c);
    std::memcpy(record.EventInfo, &event, sizeof event);
    KwCopyMonitorText(record.szPath, pszPath);
    KwCopyMonitorText(record.szTitle, pszTitle);
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    // The whole record is sent, so its size is the same however short the path and title are.
    return std::vector<uint8_t>(p, p + sizeof record);
}

class CMonitorTest : public CTempRootTest {
protected:
    void SetUp() override
    {
        kwtest::UseTestRuntimeFolder();
        // Must come before the paths below, which start from the base's m_strRoot.
        CTempRootTest::SetUp();
        // Named objects of this test program only: others run beside it.
        SaveEnv(kw::kObjectNamespaceVariable, "cptmonitor-" + std::to_string(::getpid()));
        // The closing slash matters: WriteFile appends the bare file name to this.
        m_strFolder = m_strRoot + "/program/";
        std::filesystem::create_directories(m_strFolder);
        m_strDownloaderLog = m_strRoot + "/downloader.log";
        SaveEnv("KW_FAKE_DOWNLOADER_LOG", m_strDownloaderLog);
        m_hEditor = KwCreateMessageTarget(u"Editor", u"Editor", [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        CVyrLog::SetHookFuncInfo(&CMonitorTest::Hook, this);
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it goes first; lines logged while the core
        // is destroyed are not collected.
        CVyrLog::SetHookFuncInfo(nullptr, nullptr);
        m_pCore.reset();
        // Messages still queued on this thread are dispatched while the editor window exists, and
        // do not run into the next test.
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        if (m_hEditor != nullptr) DestroyWindow(m_hEditor);
        CTempRootTest::TearDown();
    }

    // The core as the dialog has it after its initialisation; the calls of
    // the set-up are forgotten.
    CCptMonitorCore& Core()
    {
        if (m_pCore == nullptr) {
            m_pCore = std::make_unique<CCptMonitorCore>(m_output, CString(m_strFolder.c_str()));
            m_pCore->CreateFrameMemory();
            m_pCore->ReadSettings();
            // Merely a non-null handle, used for all four windows; a test that needs a real view
            // must do its own set-up.
            const HWND h = reinterpret_cast<HWND>(1);
            m_pCore->SetUpOutput(h, h, h, h);
            // On a first send this runs before OnCopyData, so the calls that record causes are
            // kept.
            m_output.calls.clear();
        }
        return *m_pCore;
    }
    // A fresh core and output for the next row of a table.
    void Reset()
    {
        // The core was built over m_output, so it goes before that is replaced. Log lines, files
        // and the downloader log stay from row to row.
        m_pCore.reset();
        // A connect result chosen by the test outlives the reset, so the next core meets the same
        // one.
        const int64_t nConnect = m_output.nConnectResult;
        m_output = CRecordingMonitorOutput{};
        m_output.nConnectResult = nConnect;
    }

    void SendFrom(HWND hSender, uint32_t nKind, const void* pData, size_t cb)
    {
        COPYDATASTRUCT cds{nKind, static_cast<DWORD>(cb), const_cast<void*>(pData)};
        Core().OnCopyData(hSender, cds);
    }
    void SendFrom(HWND hSender, uint32_t nKind, const std::vector<uint8_t>& bytes)
    {
        // An empty vector's data() may or may not be null; this makes an empty record always null
        // with size 0.
        SendFrom(hSender, nKind, bytes.empty() ? nullptr : bytes.data(), bytes.size());
    }
    void Send(uint32_t nKind, const void* pData, size_t cb) { SendFrom(m_hEditor, nKind, pData, cb); }
    void Send(uint32_t nKind, const std::vector<uint8_t>& bytes) { SendFrom(m_hEditor, nKind, bytes); }

    // Calls equal to the line, or starting with it.
    int Count(const std::string& strLine, bool bPrefix = false) const
    {
        // With bPrefix, "Draw 0" also counts "Draw 0, 1920x1080"; without it, only the identical
        // line.
        return static_cast<int>(std::count_if(m_output.calls.begin(), m_output.calls.end(), [&](const std::string& s) {
            return bPrefix ? s.starts_with(strLine) : s == strLine;
        }));
    }
    void WriteFile(const std::string& strName, const std::string& strText)
    {
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return; an existing one is replaced.
        std::ofstream(m_strFolder + strName, std::ios::binary) << strText;
    }
    std::string DownloaderLog() const
    {
        // A log that was never written reads as an empty string.
        std::ifstream in(m_strDownloaderLog);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Declared before m_pCore, so it is destroyed after the core that uses it.
    CRecordingMonitorOutput m_output;
    std::unique_ptr<CCptMonitorCore> m_pCore;
    std::string m_strFolder;
    std::string m_strDownloaderLog;
    HWND m_hEditor = nullptr;
    // "level type source flush message" of each line.
    std::vector<std::string> m_lines;

private:
    static int64_t Hook(void* pValue, SYSTEMTIME, int level, int type, const char16_t* pszSource,
                        const char16_t* pszMessage, int flush)
    {
        auto* pTest = static_cast<CMonitorTest*>(pValue);
        // A null source leaves two spaces in a row: level 1, type 2, flush 0 and message "text"
        // give "1 2  0 text".
        pTest->m_lines.push_back(std::to_string(level) + " " + std::to_string(type) + " " +
                                 kw::Utf16ToUtf8(pszSource ? pszSource : u"") + " " + std::to_string(flush) + " " +
                                 kw::Utf16ToUtf8(pszMessage ? pszMessage : u""));
        return 0;
    }
};

} // namespace monitortest
