// The output-control logging base: which lines an object writes at each
// level, their level, type and text, that a silent object formats nothing,
// and the texts of result codes and enumerations.

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <vector>

#include "system/base/VyrLog.h"
#include "system/output/LogWrite.h"
#include "system/output/OutputCtrl.h"

using namespace ovrin::plumo;

namespace {

// One call of the log hook without its time, which no test could predict. The texts are held as
// CString, so a line can be compared after the hook has returned.
struct CLine {
    int level;
    int type;
    CString source;
    CString message;
    int flush;
};

// Takes the lines written while it lives, so none reaches a file.
class CLines {
public:
    CLines() { CVyrLog::SetHookFuncInfo(&Hook, this); }
    // Clears the hook instead of putting an earlier one back, so two CLines must not overlap: the
    // end of the inner one would stop the outer one's capture. The tests therefore give each its
    // own block or loop pass.
    ~CLines() { CVyrLog::SetHookFuncInfo(nullptr, nullptr); }
    std::vector<CLine> m_lines;

private:
    // Static so that it fits a plain function pointer; the object comes back through p, which is
    // the this pointer given to SetHookFuncInfo.
    static int64_t Hook(void* p, SYSTEMTIME, int level, int type, const char16_t* s, const char16_t* m, int flush)
    {
        static_cast<CLines*>(p)->m_lines.push_back({level, type, CString(s), CString(m), flush});
        return 1;
    }
};

// The using-declarations make the base's logging functions callable from the tests. Lines must
// carry the source name "CProbe" until SetLogName changes it, and the default thresholds are the
// output controls' own.
class CProbe : public CLogWrite {
public:
    explicit CProbe(const LOG_THRESHOLDS& t = kLogOutputCtrl) : CLogWrite(u"CProbe", t) {}
    using CLogWrite::AddFuncEndLog;
    using CLogWrite::AddFuncEndLogFormat;
    using CLogWrite::AddFuncLog;
    using CLogWrite::AddFuncLogFormat;
    using CLogWrite::AddGetFuncEndLog;
    using CLogWrite::AddGetFuncEndLogFormat;
    using CLogWrite::AddLog;
    using CLogWrite::AddLogError;
    using CLogWrite::AddLogErrorFormat;
    using CLogWrite::AddLogFormat;
    using CLogWrite::AddLogInfo;
    using CLogWrite::AddLogInfoFormat;
    using CLogWrite::AddLogWarning;
    using CLogWrite::AddLogWarningFormat;
    using CLogWrite::AddReturnLog;
    using CLogWrite::AddReturnLogFormat;
    using CLogWrite::GetBooleanText;
    using CLogWrite::GetReturnCodeText;
    using CLogWrite::SetLogName;
};

// A format argument that counts how often it is turned into text.
struct CCountedText {
    // Mutable because the conversion is const: the tests hold the argument as a const object and
    // still need the count.
    mutable int nConversions = 0;
    operator const char16_t*() const
    {
        ++nConversions;
        return u"x";
    }
};

// Above the highest level tried, 4, so the check nLevel < nFrom holds at each level and the case
// expects no line at all.
constexpr int kNever = 99;

} // namespace

// Thresholds 2, 3, 1, 1 (the output controls'): each function at each
// level 0 to 4, written from nFrom on. Level 0 is a new object that was
// never given a level.
TEST(LogWrite, GatesEveryFunctionByItsThreshold)
{
    // nFrom is the lowest object level that writes the line; nLevel and nType are what the line
    // itself must carry. A successful exit waits for the info threshold 3, while a failed one
    // becomes an error line from level 1 on. Getter exits use the entry threshold 2 for both
    // outcomes, though a failure is still marked level 2. AddReturnLog and AddReturnLogFormat
    // differ on success: 3 for the plain one, 2 for the formatted one. AddLog lowers level 5 to 2,
    // AddLogFormat keeps 5, and both drop negative levels.
    const struct {
        const char* what;
        std::function<void(const CProbe&)> call;
        int nFrom, nLevel, nType;
        const char16_t* text;
    } cases[] = {
        {"entry", [](const CProbe& p) { p.AddFuncLog(u"Clear()"); }, 2, 0, 0, u"Clear()"},
        {"entry format", [](const CProbe& p) { p.AddFuncLogFormat(u"Play(%d)", 3); }, 2, 0, 0, u"Play(3)"},
        {"entry with an enumeration and a CString",
         [](const CProbe& p) { p.AddFuncLogFormat(u"ChangeBackground(%d, %s)", BackgroundType::Gray, CString(u"s")); },
         2, 0, 0, u"ChangeBackground(3, s)"},
        {"exit ok", [](const CProbe& p) { p.AddFuncEndLog(true, u"Disconnect() = END"); }, 3, 0, 0,
         u"Disconnect() = END"},
        {"exit failed", [](const CProbe& p) { p.AddFuncEndLog(false, u"Disconnect() = END"); }, 1, 2, 0,
         u"Disconnect() = END"},
        {"exit format ok", [](const CProbe& p) { p.AddFuncEndLogFormat(true, u"Draw(%d) = END", 0); }, 3, 0, 0,
         u"Draw(0) = END"},
        {"exit format failed", [](const CProbe& p) { p.AddFuncEndLogFormat(false, u"Draw(%d) = END", 0); }, 1, 2, 0,
         u"Draw(0) = END"},
        {"getter exit ok", [](const CProbe& p) { p.AddGetFuncEndLog(true, u"IsConnected() = true"); }, 2, 0, 0,
         u"IsConnected() = true"},
        {"getter exit failed", [](const CProbe& p) { p.AddGetFuncEndLog(false, u"IsConnected() = false"); }, 2, 2, 0,
         u"IsConnected() = false"},
        {"getter exit format ok", [](const CProbe& p) { p.AddGetFuncEndLogFormat(true, u"Get() = %d", 7); }, 2, 0, 0,
         u"Get() = 7"},
        {"getter exit format failed", [](const CProbe& p) { p.AddGetFuncEndLogFormat(false, u"Get() = %d", 7); }, 2, 2,
         0, u"Get() = 7"},
        {"return 0", [](const CProbe& p) { p.AddReturnLog(SUCCESS, u"Clear()"); }, 3, 0, 0, u"Clear() = 0:SUCCESS"},
        {"return failure", [](const CProbe& p) { p.AddReturnLog(ERROR_OUTCTRL_CANCEL, u"Clear()"); }, 1, 2, 0,
         u"Clear() = 65551:ERROR_OUTCTRL_CANCEL"},
        {"return format 0", [](const CProbe& p) { p.AddReturnLogFormat(SUCCESS, u"Take(%d)", -1); }, 2, 0, 0,
         u"Take(-1) = 0:SUCCESS"},
        {"return format failure",
         [](const CProbe& p) { p.AddReturnLogFormat(ERROR_OUTCTRL_INVALID_STATUS, u"Take(%d)", -1); }, 1, 2, 0,
         u"Take(-1) = 65546:ERROR_OUTCTRL_INVALID_STATUS"},
        {"info", [](const CProbe& p) { p.AddLogInfo(5, u"i"); }, 3, 0, 5, u"i"},
        {"info format",
         [](const CProbe& p) {
             p.AddLogInfoFormat(0, u"PlayStatus %s -> %s", CLogWrite::GetPlayStatusText(PlayStatus::Clear),
                                CLogWrite::GetPlayStatusText(PlayStatus::Effect));
         },
         3, 0, 0, u"PlayStatus PlayStatus::Clear -> PlayStatus::Effect"},
        {"warning", [](const CProbe& p) { p.AddLogWarning(6, u"w"); }, 1, 1, 6, u"w"},
        {"warning format", [](const CProbe& p) { p.AddLogWarningFormat(6, u"w%d", 1); }, 1, 1, 6, u"w1"},
        {"error", [](const CProbe& p) { p.AddLogError(7, u"e"); }, 1, 2, 7, u"e"},
        {"error format", [](const CProbe& p) { p.AddLogErrorFormat(7, u"e%s", u"!"); }, 1, 2, 7, u"e!"},
        {"by level 5", [](const CProbe& p) { p.AddLog(5, 3, u"a"); }, 1, 2, 3, u"a"},
        {"by level 2", [](const CProbe& p) { p.AddLog(2, 3, u"a"); }, 1, 2, 3, u"a"},
        {"by level 1", [](const CProbe& p) { p.AddLog(1, 3, u"a"); }, 1, 1, 3, u"a"},
        {"by level 0", [](const CProbe& p) { p.AddLog(0, 3, u"a"); }, 3, 0, 3, u"a"},
        {"by level -1", [](const CProbe& p) { p.AddLog(-1, 3, u"a"); }, kNever, 0, 0, u""},
        {"format by level 5 keeps it", [](const CProbe& p) { p.AddLogFormat(5, 4, u"f%d", 5); }, 1, 5, 4, u"f5"},
        {"format by level 1", [](const CProbe& p) { p.AddLogFormat(1, 4, u"f%d", 1); }, 1, 1, 4, u"f1"},
        {"format by level 0", [](const CProbe& p) { p.AddLogFormat(0, 4, u"f%d", 0); }, 3, 0, 4, u"f0"},
        {"format by level -1", [](const CProbe& p) { p.AddLogFormat(-1, 4, u"f%d", -1); }, kNever, 0, 0, u""},
    };
    for (int nLevel = 0; nLevel <= 4; ++nLevel) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at level " << nLevel);
            CProbe probe;
            // Only level 4 asks for flushing, so both values of the flag are covered: its lines
            // must carry flush 1, those of lower levels 0.
            if (nLevel > 0) probe.SetLog(nLevel, nLevel == 4);
            // Hooked after the probe is set up, so only what the case itself writes is counted,
            // and removed at the end of each pass.
            CLines lines;
            c.call(probe);
            // For "exit ok", with nFrom 3, levels 0 to 2 must give no line and levels 3 and 4
            // exactly one.
            if (nLevel < c.nFrom) {
                EXPECT_TRUE(lines.m_lines.empty());
                continue;
            }
            // ASSERT rather than EXPECT, because the next line reads element 0. A failure here
            // ends the whole test, not just this case.
            ASSERT_EQ(lines.m_lines.size(), 1u);
            const CLine& l = lines.m_lines[0];
            EXPECT_EQ(l.level, c.nLevel);
            EXPECT_EQ(l.type, c.nType);
            EXPECT_EQ(l.source, u"CProbe");
            EXPECT_EQ(l.message.ToUtf8(), CString(c.text).ToUtf8());
            EXPECT_EQ(l.flush, nLevel == 4 ? 1 : 0);
        }
    }
}

// An operation at level 1: its entry line is gated off, its failed exit
// still comes as an error line, and the code comes back either way.
TEST(LogWrite, ReturnFunctionsHandBackTheCode)
{
    CProbe probe;
    {
        CLines lines;
        // The probe has no level yet, so even failures write nothing, but the caller must still
        // get its code back.
        EXPECT_EQ(probe.AddReturnLog(ERROR_OUTCTRL_INVALID_VALUE, u"Connect()"), ERROR_OUTCTRL_INVALID_VALUE);
        EXPECT_EQ(probe.AddReturnLogFormat(ERROR_OUTCTRL_INVALID_VALUE, u"Connect(%p)", nullptr),
                  ERROR_OUTCTRL_INVALID_VALUE);
        EXPECT_EQ(probe.AddReturnLog(SUCCESS, u"Connect()"), SUCCESS);
        EXPECT_TRUE(lines.m_lines.empty());
    }
    probe.SetLog(1, false);
    CLines lines;
    probe.AddFuncLog(u"Connect()");
    EXPECT_EQ(probe.AddReturnLog(ERROR_OUTCTRL_INVALID_VALUE, u"Connect()"), ERROR_OUTCTRL_INVALID_VALUE);
    EXPECT_EQ(probe.AddReturnLogFormat(ERROR_OUTCTRL_INVALID_VALUE, u"Connect(%p)", nullptr),
              ERROR_OUTCTRL_INVALID_VALUE);
    // Codes beyond 32 bits print their low half but are no code of ours.
    EXPECT_EQ(probe.AddReturnLog(0x100010007LL, u"Connect()"), 0x100010007LL);
    EXPECT_EQ(probe.AddReturnLog(-1, u"Connect()"), -1);
    // Six calls follow SetLog(1), but only the failures write: two invalid values, the wide code
    // and -1. The entry line needs level 2.
    ASSERT_EQ(lines.m_lines.size(), 4u);
    EXPECT_EQ(lines.m_lines[0].message, u"Connect() = 65543:ERROR_OUTCTRL_INVALID_VALUE");
    EXPECT_EQ(lines.m_lines[0].level, 2);
    EXPECT_EQ(lines.m_lines[0].type, 0);
    // A null %p prints as sixteen zeros, without a 0x prefix.
    EXPECT_EQ(lines.m_lines[1].message, u"Connect(0000000000000000) = 65543:ERROR_OUTCTRL_INVALID_VALUE");
    // 0x100010007 has the low half 0x10007, which is 65543, the number of
    // ERROR_OUTCTRL_INVALID_VALUE. The name is looked up by the full 64-bit value, so it stays
    // UNKNOWN although the printed number matches.
    EXPECT_EQ(lines.m_lines[2].message, u"Connect() = 65543:UNKNOWN");
    EXPECT_EQ(lines.m_lines[3].message, u"Connect() = -1:UNKNOWN");
}

TEST(LogWrite, GatedOffCallsFormatNothing)
{
    const CCountedText text;
    // All six are success or info calls with thresholds 2 or 3, so an object at level 0 or 1 has
    // to reject each of them before it touches the argument.
    const auto callAll = [&](const CProbe& p) {
        p.AddFuncLogFormat(u"%s", text);
        p.AddFuncEndLogFormat(true, u"%s", text);
        p.AddGetFuncEndLogFormat(true, u"%s", text);
        p.AddReturnLogFormat(SUCCESS, u"%s", text);
        p.AddLogInfoFormat(0, u"%s", text);
        p.AddLogFormat(0, 0, u"%s", text);
    };
    CLines lines;
    CProbe fresh;
    callAll(fresh);
    CProbe warnings;
    // Level 1 lets warnings and errors through, which shows that an object that is not silent also
    // skips the formatting of lines it will not write.
    warnings.SetLog(1, false);
    callAll(warnings);
    EXPECT_EQ(text.nConversions, 0);
    EXPECT_TRUE(lines.m_lines.empty());

    CProbe all;
    all.SetLog(4, false);
    callAll(all);
    // Shows that the counter works, without which the zero above would prove nothing. Six
    // conversions for six calls also mean that no call formats its argument twice.
    EXPECT_EQ(text.nConversions, 6);
    EXPECT_EQ(lines.m_lines.size(), 6u);
}

TEST(LogWrite, CopyAndAssignmentCarryNameThresholdsAndSettings)
{
    // The wrapper thresholds differ from CProbe's default, so a copy that kept the default ones
    // can be told apart below.
    CProbe wrapper(kLogWrapper);
    wrapper.SetLogName(u"CPlumo3D_HWCtrl(2)");
    wrapper.SetLog(3, true);
    CProbe copy(wrapper);
    // Starts with the name "CProbe", the default thresholds and no level, so the assignment has to
    // replace each of them.
    CProbe assigned;
    assigned = wrapper;
    for (const CProbe* p : {&copy, &assigned}) {
        EXPECT_EQ(p->GetLogLevel(), 3);
        EXPECT_TRUE(p->GetLogFlash());
        CLines lines;
        // With the default thresholds, info would be 3 and this line would be written at level 3.
        // Two captured lines instead of one would therefore mean that the thresholds were not
        // carried over.
        p->AddFuncEndLog(true, u"ok");   // info threshold 4: not at level 3
        p->AddLogWarning(0, u"warn");    // warning threshold 3
        ASSERT_EQ(lines.m_lines.size(), 1u);
        EXPECT_EQ(lines.m_lines[0].source, u"CPlumo3D_HWCtrl(2)");
        EXPECT_EQ(lines.m_lines[0].flush, 1);
    }
}

TEST(LogWrite, CodeAndBooleanTexts)
{
    // 0x10000 and 0x10011 lie just outside the named codes 0x10001 to 0x10010. The low half of
    // 0x100010001 is 0x10001, so a lookup that cut the code to 32 bits would wrongly answer
    // UNIMPLEMENTED.
    const struct { int64_t nCode; const char16_t* text; } codes[] = {
        {0, u"SUCCESS"},
        {0x10001, u"UNIMPLEMENTED"},
        {0x1000A, u"ERROR_OUTCTRL_INVALID_STATUS"},
        {0x10010, u"ERROR_OUTCTRL_NOT_SUPPORTED"},
        {0x10011, u"UNKNOWN"},
        {0x10000, u"UNKNOWN"},
        {-1, u"UNKNOWN"},
        {0x100010001LL, u"UNKNOWN"},
    };
    for (const auto& c : codes) {
        SCOPED_TRACE(c.nCode);
        EXPECT_EQ(CString(CProbe::GetReturnCodeText(c.nCode)), c.text);
    }
    // The argument type picks the text: an int gives upper case, a bool lower case. For an int
    // only exactly 1 is TRUE, so 2 and -1 give FALSE, unlike the usual C rule that any non-zero
    // value is true.
    EXPECT_EQ(CString(CProbe::GetBooleanText(1)), u"TRUE");
    EXPECT_EQ(CString(CProbe::GetBooleanText(2)), u"FALSE");
    EXPECT_EQ(CString(CProbe::GetBooleanText(-1)), u"FALSE");
    EXPECT_EQ(CString(CProbe::GetBooleanText(true)), u"true");
    EXPECT_EQ(CString(CProbe::GetBooleanText(false)), u"false");
}

TEST(LogWrite, EnumerationTexts)
{
    // Values without a name are made by casting, and each type must answer with its own NotSupport
    // text. PlayStatus(-1) checks the lower bound, which a lookup by index could miss.
    // ConvertFormat is tried at 8, 100, 108 and 200, with named values checked in between.
    const struct { const char16_t* got; const char16_t* text; } cases[] = {
        {CLogWrite::GetPlayStatusText(PlayStatus::Error), u"PlayStatus::Error"},
        {CLogWrite::GetPlayStatusText(PlayStatus(7)), u"PlayStatus::NotSupport"},
        {CLogWrite::GetPlayStatusText(PlayStatus(-1)), u"PlayStatus::NotSupport"},
        {CLogWrite::GetStandbyStatusText(StandbyStatus::Processing), u"StandbyStatus::Processing"},
        {CLogWrite::GetStandbyStatusText(StandbyStatus(4)), u"StandbyStatus::NotSupport"},
        {CLogWrite::GetBackgroundTypeText(BackgroundType::Input4), u"BackgroundType::Input4"},
        {CLogWrite::GetBackgroundTypeText(BackgroundType(10)), u"BackgroundType::NotSupport"},
        {CLogWrite::GetInputLineText(InputLine::Fill4), u"InputLine::Fill4"},
        {CLogWrite::GetInputLineText(InputLine(5)), u"InputLine::NotSupport"},
        {CLogWrite::GetInputLineText(InputLine::FillKey1), u"InputLine::FillKey1"},
        {CLogWrite::GetOutputLineText(OutputLine::Line4), u"OutputLine::Line4"},
        {CLogWrite::GetOutputLineText(OutputLine(5)), u"OutputLine::NotSupport"},
        {CLogWrite::GetConvertFormatText(ConvertFormat::Lbx139SP), u"ConvertFormat::Lbx139SP"},
        {CLogWrite::GetConvertFormatText(ConvertFormat(8)), u"ConvertFormat::NotSupport"},
        {CLogWrite::GetConvertFormatText(ConvertFormat(100)), u"ConvertFormat::NotSupport"},
        {CLogWrite::GetConvertFormatText(ConvertFormat::LetterBox), u"ConvertFormat::LetterBox"},
        {CLogWrite::GetConvertFormatText(ConvertFormat(108)), u"ConvertFormat::NotSupport"},
        {CLogWrite::GetConvertFormatText(ConvertFormat(200)), u"ConvertFormat::NotSupport"},
        {CLogWrite::GetConvertFormatText(ConvertFormat::Fit), u"ConvertFormat::Fit"},
    };
    // Wrapped in CString so that the characters are compared; two bare char16_t pointers would
    // compare by address.
    for (const auto& c : cases) EXPECT_EQ(CString(c.got), c.text);
}

// Implementations are deleted through their CLogWrite base; the interface
// itself holds nothing and cannot be deleted through.
static_assert(std::is_abstract_v<IOutputCtrl> && !std::has_virtual_destructor_v<IOutputCtrl>);
// The size of one pointer leaves room for the virtual table pointer alone, so a data member added
// to the interface stops the build here.
static_assert(!std::is_destructible_v<IOutputCtrl> && sizeof(IOutputCtrl) == sizeof(void*));
// Without a virtual destructor, deleting an implementation through a CLogWrite pointer would be
// undefined behaviour.
static_assert(std::has_virtual_destructor_v<CLogWrite>);
static_assert(sizeof(PlayStatus) == 4 && sizeof(ConvertFormat) == 4 && sizeof(InputLine) == 4);
