/*
 * Turns a small ini file into checked card descriptions and builds one set of live objects per
 * card from them. Reading is all or nothing: each section is parsed and validated in turn, the
 * first bad value is kept as a text, and any such text empties the whole card list. Lists that the
 * file leaves out are completed only after the checks, because their contents depend on the
 * connector counts. The resulting machine is held in one mutex-guarded pointer, created on first
 * use and replaceable later.
 */
#include "outside/vboard/VirtualMachine.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

#include "platform/CString.h"
#include "platform/DebugOutput.h"
#include "platform/ProfileIni.h"
#include "platform/WinPath.h"
#include "outside/vboard/VbGenlock.h"
#include "outside/vboard/VirtualClock.h"

namespace {

constexpr uint32_t kMaxCards = 2;
// Serves three checks: the inputs, the outputs and their sum per card; it also caps the length of
// a number list.
constexpr uint32_t kMaxConnectors = 32;
constexpr uint32_t kMaxPairs = 16;

// Comma-separated unsigned numbers; false for anything else.
bool ParseNumbers(const std::string& strList, std::vector<uint32_t>& values)
{
    // An empty text is a valid empty list, so callers that need values must check the size
    // themselves.
    values.clear();
    if (strList.empty()) return true;
    size_t nPos = 0;
    // The comparison includes the end position, so a trailing comma yields one more, empty field
    // and the list is refused: "1,2," fails where "1,2" gives 1 and 2.
    while (nPos <= strList.size()) {
        const size_t nEnd = std::min(strList.find(',', nPos), strList.size());
        const std::string strField = strList.substr(nPos, nEnd - nPos);
        // Nine characters at most keep the value below 10^9, so it fits 32 bits without an
        // overflow check.
        if (strField.empty() || strField.size() > 9 || strField.find_first_not_of("0123456789 ") != std::string::npos)
            return false;
        values.push_back(static_cast<uint32_t>(std::strtoul(strField.c_str(), nullptr, 10)));
        if (values.size() > kMaxConnectors) return false;
        nPos = nEnd + 1;
    }
    return true;
}

// "a-b,c-d": companions of connector indices below nCount.
bool ParseCompanions(const std::string& strList, uint32_t nCount, std::vector<int>& companions)
{
    // Every connector starts without a companion, and an empty text leaves it so.
    companions.assign(nCount, -1);
    if (strList.empty()) return true;
    size_t nPos = 0;
    while (nPos <= strList.size()) {
        const size_t nEnd = std::min(strList.find(',', nPos), strList.size());
        const std::string strPair = strList.substr(nPos, nEnd - nPos);
        const size_t nDash = strPair.find('-');
        std::vector<uint32_t> a, b;
        if (nDash == std::string::npos || !ParseNumbers(strPair.substr(0, nDash), a)
            || !ParseNumbers(strPair.substr(nDash + 1), b) || a.size() != 1 || b.size() != 1)
            return false;
        // Testing for -1 lets a connector appear in one pair only: "0-1,1-2" fails at the second
        // pair because 1 is already taken.
        if (a[0] >= nCount || b[0] >= nCount || a[0] == b[0] || companions[a[0]] != -1 || companions[b[0]] != -1)
            return false;
        // Stored in both directions: with four connectors "0-2,1-3" gives 2, 3, 0, 1.
        companions[a[0]] = static_cast<int>(b[0]);
        companions[b[0]] = static_cast<int>(a[0]);
        nPos = nEnd + 1;
    }
    return true;
}

std::string Value(const kw::CProfileText& file, const char* pszSection, const char* pszKey, const char* pszDefault)
{
    // The temporary strings live until the end of the full expression, so the pointers taken from
    // them stay valid throughout the call.
    return file.GetString(CString(pszSection).GetString(), CString(pszKey).GetString(),
                          CString(pszDefault).GetString(), SIZE_MAX)
        .ToUtf8();
}

// Accepts exactly one number from 0 to nMax; an empty text or a list fails, and nValue is then
// left untouched.
bool ParseCount(const std::string& str, uint32_t nMax, uint32_t& nValue)
{
    std::vector<uint32_t> values;
    if (!ParseNumbers(str, values) || values.size() != 1 || values[0] > nMax) return false;
    nValue = values[0];
    return true;
}

// Fills the lists a card spec leaves out, in connector order.
void FillDefaults(CVbCardSpec& card, bool bDefaultCompanions)
{
    if (card.inputPositions.empty())
        for (uint32_t i = 0; i < card.nSdiInputs; ++i) card.inputPositions.push_back(i + 1);
    // Output positions continue after the inputs, counted from 1: 2 inputs and 10 outputs give 1
    // to 2 and 3 to 12.
    if (card.outputPositions.empty())
        for (uint32_t i = 0; i < card.nSdiOutputs; ++i) card.outputPositions.push_back(card.nSdiInputs + i + 1);
    if (bDefaultCompanions) {
        card.inputCompanions.assign(card.nSdiInputs, -1);
        card.outputCompanions.assign(card.nSdiOutputs, -1);
        if (card.nSdiInputs >= 2) { card.inputCompanions[0] = 1; card.inputCompanions[1] = 0; }
        // Pairs output 0 with 2 and 1 with 3 as far as they exist; with three outputs only 0 and 2
        // are paired, as index 3 fails the bound.
        for (uint32_t i = 0; i < 2 && i + 2 < card.nSdiOutputs; ++i) {
            card.outputCompanions[i] = static_cast<int>(i + 2);
            card.outputCompanions[i + 2] = static_cast<int>(i);
        }
    }
    // A shorter list is completed, not replaced: the choice goes by connector index, so input 0
    // gets bars and every later one black.
    if (card.inputSources.size() < card.nSdiInputs) {
        static const char* const s_sources[] = {"bars", "black"};
        for (size_t i = card.inputSources.size(); i < card.nSdiInputs; ++i)
            card.inputSources.push_back(s_sources[std::min<size_t>(i, 1)]);
    }
}

bool ReadCard(const kw::CProfileText& file, uint32_t nIndex, CVbCardSpec& card, std::string& strError)
{
    const std::string strSection = "Card" + std::to_string(nIndex);
    const char* s = strSection.c_str();
    const CVbCardSpec def;
    card.strSerial = Value(file, s, "Serial", def.strSerial.c_str()).substr(0, 31);
    card.strName = Value(file, s, "Name", def.strName.c_str()).substr(0, 71);
    // The default passes through the same parser as a value from the file, and a failure records
    // the section and key for the log line.
    auto count = [&](const char* pszKey, uint32_t nDefault, uint32_t nMax, uint32_t& nValue) {
        if (ParseCount(Value(file, s, pszKey, std::to_string(nDefault).c_str()), nMax, nValue)) return true;
        strError = strSection + "." + pszKey;
        return false;
    };
    // The chain stops at the first bad key, so that is the one reported.
    if (!count("Type", def.nType, 0xFFFF, card.nType) || !count("SdiInputs", def.nSdiInputs, kMaxConnectors, card.nSdiInputs)
        || !count("SdiOutputs", def.nSdiOutputs, kMaxConnectors, card.nSdiOutputs)
        || !count("AesEbuPairs", def.nAesEbuPairs, kMaxPairs, card.nAesEbuPairs)
        || !count("AesEbuInputPairs", def.nAesEbuInputPairs, kMaxPairs, card.nAesEbuInputPairs)
        || !count("EmbeddedPairs", def.nEmbeddedPairs, kMaxPairs, card.nEmbeddedPairs))
        return false;
    // Both counts are already at most 32 here, so the sum cannot wrap.
    if (card.nSdiInputs + card.nSdiOutputs > kMaxConnectors) { strError = strSection + ": more than 32 connectors"; return false; }
    // An empty list passes and is filled in at the end; a given one must name every input.
    if (!ParseNumbers(Value(file, s, "InputPositions", ""), card.inputPositions)
        || (!card.inputPositions.empty() && card.inputPositions.size() != card.nSdiInputs)) {
        strError = strSection + ".InputPositions";
        return false;
    }
    if (!ParseNumbers(Value(file, s, "OutputPositions", ""), card.outputPositions)
        || (!card.outputPositions.empty() && card.outputPositions.size() != card.nSdiOutputs)) {
        strError = strSection + ".OutputPositions";
        return false;
    }
    // The marker default tells a missing key from an empty one. Both keys missing selects the
    // default pairs; an empty value, or one key missing while the other is given, means no
    // companions on that side.
    const std::string strInCompanions = Value(file, s, "InputCompanions", "\x01");
    const std::string strOutCompanions = Value(file, s, "OutputCompanions", "\x01");
    const bool bDefaultCompanions = strInCompanions == "\x01" && strOutCompanions == "\x01";
    if (!bDefaultCompanions) {
        if (!ParseCompanions(strInCompanions == "\x01" ? "" : strInCompanions, card.nSdiInputs, card.inputCompanions)) {
            strError = strSection + ".InputCompanions";
            return false;
        }
        if (!ParseCompanions(strOutCompanions == "\x01" ? "" : strOutCompanions, card.nSdiOutputs,
                             card.outputCompanions)) {
            strError = strSection + ".OutputCompanions";
            return false;
        }
    }
    const std::string strSources = Value(file, s, "InputSources", "");
    card.inputSources.clear();
    for (size_t nPos = 0; !strSources.empty() && nPos <= strSources.size();) {
        const size_t nEnd = std::min(strSources.find(',', nPos), strSources.size());
        const std::string strSource = strSources.substr(nPos, nEnd - nPos);
        // The size test runs before the append, so more sources than inputs are refused while
        // fewer are accepted. Since commas separate entries, a still image's path cannot contain
        // one.
        if ((strSource != "bars" && strSource != "black" && strSource.rfind("still:", 0) != 0)
            || card.inputSources.size() >= card.nSdiInputs) {
            strError = strSection + ".InputSources";
            return false;
        }
        card.inputSources.push_back(strSource);
        nPos = nEnd + 1;
    }
    const std::string strGenlock = Value(file, s, "Genlock", "locked");
    if (strGenlock != "locked" && strGenlock != "unlocked") { strError = strSection + ".Genlock"; return false; }
    card.bGenlockLocked = strGenlock == "locked";
    std::vector<uint32_t> mode;
    const std::string strMode = Value(file, s, "GenlockResolution", "");
    // Without the key the card keeps the mode its spec was constructed with.
    if (!strMode.empty()) {
        if (!ParseNumbers(strMode, mode) || mode.size() != 6 || mode[0] == 0 || mode[1] == 0 || mode[0] > 8192
            || mode[1] > 8192) {
            strError = strSection + ".GenlockResolution";
            return false;
        }
        card.genlockResolution = {sizeof(SMvResolutionInfo), mode[0], mode[1], mode[2], mode[3], mode[4], mode[5]};
    }
    // Must come after the counts and lists are read, since it sizes the missing lists by those
    // counts.
    FillDefaults(card, bDefaultCompanions);
    return true;
}

std::mutex s_machineMutex;
std::unique_ptr<CVirtualMachine> s_pMachine;

} // namespace

CVbCardSpec VbDefaultCard()
{
    CVbCardSpec card;
    FillDefaults(card, true);
    return card;
}

std::unique_ptr<CVirtualMachine> CVirtualMachine::FromFile(const std::string& strPath)
{
    if (strPath == "none") return std::make_unique<CVirtualMachine>(std::vector<CVbCardSpec> {});
    struct stat st {};
    // A missing file is not an error and gives the default card, unlike a file with a bad value,
    // which gives none.
    if (strPath.empty() || stat(strPath.c_str(), &st) != 0)
        return std::make_unique<CVirtualMachine>(std::vector<CVbCardSpec> {VbDefaultCard()});

    // Read once: every value of every card comes from the one reading.
    const kw::CProfileText file(CString(strPath.c_str()));
    std::vector<CVbCardSpec> cards;
    std::string strError;
    uint32_t nCards = 0;
    if (!ParseCount(Value(file, "Machine", "CardCount", "1"), kMaxCards, nCards)) strError = "Machine.CardCount";
    // Stops at the first failing card; a CardCount of 0 is valid and skips the loop.
    for (uint32_t i = 0; strError.empty() && i < nCards; ++i) {
        CVbCardSpec card;
        if (ReadCard(file, i, card, strError)) cards.push_back(std::move(card));
    }
    // One bad card also discards the good ones read before it, so card indices never shift against
    // the file's sections.
    if (!strError.empty()) {
        OutputDebugStringA(("vboard: machine file " + strPath + ": bad value " + strError + ", no card\n").c_str());
        cards.clear();
    }
    return std::make_unique<CVirtualMachine>(std::move(cards));
}

CVirtualMachine::CVirtualMachine(std::vector<CVbCardSpec> cards) : m_cards(std::move(cards))
{
    // The four lists grow together, so one index means the same card in each of them.
    for (size_t i = 0; i < m_cards.size(); ++i) {
        m_clocks.emplace_back(new CVirtualClock(static_cast<int>(i)));
        m_genlocks.emplace_back(new CVbGenlock(m_cards[i].bGenlockLocked, m_cards[i].genlockResolution));
        m_errors.emplace_back(new CVbCardErrors);
    }
}

CVirtualMachine::~CVirtualMachine()
{
    // Runs before the members are destroyed, so the genlocks and error notices still exist while
    // the clocks stop.
    for (auto& pClock : m_clocks) pClock->Stop();
}

std::string VbMachineFile()
{
    // A variable that is set but empty counts as not set.
    if (const char* psz = std::getenv("KW_VBOARD"); psz && *psz) return psz;
    return kw::KwRootFolder() + "/vboard.ini";
}

CVirtualMachine& VbMachine()
{
    // Held while the file is read, so that simultaneous first callers get the same machine. The
    // returned reference is good only until VbLoadMachine replaces that machine.
    std::lock_guard lock(s_machineMutex);
    if (!s_pMachine) s_pMachine = CVirtualMachine::FromFile(VbMachineFile());
    return *s_pMachine;
}

void VbLoadMachine(const std::string& strPath)
{
    // Built before the lock is taken, so reading the file does not hold up callers of VbMachine.
    auto pMachine = CVirtualMachine::FromFile(strPath.empty() ? VbMachineFile() : strPath);
    std::lock_guard lock(s_machineMutex);
    // Destroys the previous machine with the mutex held, so nothing its destructor runs or waits
    // for may call VbMachine.
    s_pMachine = std::move(pMachine);
}
