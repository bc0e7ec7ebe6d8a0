/*
 * Checks that a virtual board machine described by an INI text looks the same through two routes:
 * the system configuration's card and connector enumerators, and the flex engine creator's card
 * list. Two helpers walk these routes and return plain values for the tests to compare. The other
 * tests pin the default card's connectors, the refusal of records with unset sizes, a one-time
 * injected fault and the texts of error codes. The helpers read records at fixed byte offsets, so
 * they depend on that layout.
 */
#include <cstring>
#include <vector>

#include "board/tests/VirtualBoardFixture.h"

namespace {

struct CCardSeen {
    std::string strSerial, strName;
    uint32_t nType, nInputs, nOutputs, nAes;
};

// Walks the machine as the board library's discovery does.
std::vector<CCardSeen> Enumerate()
{
    // EXPECT is used here because a fatal ASSERT returns without a value, which does not compile
    // in a function that returns a vector.
    std::vector<CCardSeen> cards;
    TMvSmartPtr<IMvSystemConfiguration> pSystem;
    EXPECT_EQ(MvCreateInstance(EMvClassId::SystemConfiguration, &pSystem), MV_NOERROR);
    TMvSmartPtr<IMvSystemConfigurationCardEnumerator> pEnum;
    EXPECT_EQ(pSystem->CreateCardEnumerator(&pEnum), MV_NOERROR);
    TMvSmartPtr<IMvCardConfiguration> pCard;
    while (pEnum->Next(&pCard) == MV_NOERROR) {
        SMvCardInfo info {};
        // The caller states the sizes before the call: 224 for the whole record, and those of two
        // nested records, 16 at byte 140 and 52 at byte 160. With the outer size alone the call is
        // refused, as CardRecordsOfAnotherLayoutAreRefused checks.
        info.size = 224;
        reinterpret_cast<uint32_t*>(&info)[140 / 4] = 16;
        reinterpret_cast<uint32_t*>(&info)[160 / 4] = 52;
        EXPECT_EQ(pCard->GetCardInformation(&info), MV_NOERROR);
        const char* pBytes = reinterpret_cast<const char*>(&info);
        // Serial and name are zero-ended texts at bytes 36 and 68. The numbers start at 0; the
        // type is copied in next and the rest are counted below.
        CCardSeen seen {pBytes + 36, pBytes + 68, 0, 0, 0, 0};
        std::memcpy(&seen.nType, pBytes + 212, 4);
        TMvSmartPtr<IMvSdiVideoInputConnectorsEnumerator> pInputs;
        TMvSmartPtr<IMvSdiVideoOutputConnectorsEnumerator> pOutputs;
        TMvSmartPtr<IMvAesEbuAudioOutputPairConnectorsEnumerator> pAes;
        EXPECT_EQ(pCard->GetSdiVideoInputConnectorsEnumerator(&pInputs), MV_NOERROR);
        EXPECT_EQ(pCard->GetSdiVideoOutputConnectorsEnumerator(&pOutputs), MV_NOERROR);
        EXPECT_EQ(pCard->GetAesEbuAudioOutputPairConnectorsEnumerator(&pAes), MV_NOERROR);
        TMvSmartPtr<IMvSdiVideoInputConnector> pIn;
        while (pInputs->Next(&pIn) == MV_NOERROR) ++seen.nInputs;
        TMvSmartPtr<IMvSdiVideoOutputConnector> pOut;
        while (pOutputs->Next(&pOut) == MV_NOERROR) ++seen.nOutputs;
        TMvSmartPtr<IMvAesEbuAudioOutputPairConnector> pPair;
        while (pAes->Next(&pPair) == MV_NOERROR) ++seen.nAes;
        cards.push_back(seen);
    }
    return cards;
}

// The cards as the engine creator lists them: type codes.
std::vector<uint32_t> FlexCardTypes()
{
    std::vector<uint32_t> types;
    TMvSmartPtr<IMvFlexEngineCreator> pCreator;
    EXPECT_EQ(MvCreateInstance(EMvClassId::FlexEngineCreator, &pCreator), MV_NOERROR);
    TMvSmartPtr<IMvFlexCardEnumerator> pEnum;
    EXPECT_EQ(MvQueryInterface(pCreator.p(), &pEnum), MV_NOERROR);
    pEnum->Reset();
    // A zeroed raw buffer serves as the description. Its size must stand at byte 0 before the
    // first Next, since a size of 0 is refused; the type is read back from byte 8.
    uint8_t record[544] = {};
    const uint32_t nSize = 544;
    std::memcpy(record, &nSize, 4);
    while (pEnum->Next(reinterpret_cast<SMvFlexCardDescription*>(record)) == MV_NOERROR) {
        uint32_t nType;
        std::memcpy(&nType, record + 8, 4);
        types.push_back(nType);
    }
    return types;
}

} // namespace

class VirtualMachine : public CVirtualBoardTest {};

TEST_F(VirtualMachine, MachineFilesEnumerate)
{
    // Several rows lie just past a limit: 2 + 31 makes 33 connectors, one position is given for
    // two inputs, and output 10 is named where the default ten run from 0 to 9. A card without a
    // Type line is expected as 44, hence 44 and 41 for two cards.
    const struct {
        const char* what;
        const char* file;   // nullptr: no file; "none": KW_VBOARD=none
        std::vector<std::string> serials;
        std::vector<uint32_t> types;
    } cases[] = {
        {"no file: the default card", nullptr, {"VB0001"}, {44}},
        {"none", "none", {}, {}},
        {"no card", "[Machine]\nCardCount=0\n", {}, {}},
        {"one card", "[Machine]\nCardCount=1\n[Card0]\nSerial=S1\nType=40\nName=Xmio3/ A\n", {"S1"}, {40}},
        {"two cards", "[Machine]\nCardCount=2\n[Card0]\nSerial=A\n[Card1]\nSerial=B\nType=41\n", {"A", "B"}, {44, 41}},
        {"three cards: broken", "[Machine]\nCardCount=3\n", {}, {}},
        {"count not a number", "[Machine]\nCardCount=two\n", {}, {}},
        {"33 connectors", "[Card0]\nSdiInputs=2\nSdiOutputs=31\n", {}, {}},
        {"position list too short", "[Card0]\nSdiInputs=2\nInputPositions=1\n", {}, {}},
        {"companion out of range", "[Card0]\nOutputCompanions=0-10\n", {}, {}},
        {"unknown input source", "[Card0]\nInputSources=bars,noise\n", {}, {}},
        {"genlock mode of five numbers", "[Card0]\nGenlockResolution=1920,1080,10,2,5\n", {}, {}},
        {"genlock mode without a width", "[Card0]\nGenlockResolution=0,1080,10,2,5,1\n", {}, {}},
        {"17 AES/EBU input pairs", "[Card0]\nAesEbuInputPairs=17\n", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.file) VbLoadMachine((m_folder / "nothing.ini").string());
        else if (std::string(c.file) == "none") {
            // Set only around this load, so that later rows and tests do not see the variable.
            setenv("KW_VBOARD", "none", 1);
            VbLoadMachine("");
            unsetenv("KW_VBOARD");
        }
        else UseMachineFile(c.file);
        std::vector<std::string> serials;
        for (const auto& card : Enumerate()) serials.push_back(card.strSerial);
        EXPECT_EQ(serials, c.serials);
        // A refused file must leave the creator's list empty too, not only the configuration's.
        EXPECT_EQ(FlexCardTypes(), c.types);
    }
}

TEST_F(VirtualMachine, DefaultCardAndItsConnectors)
{
    const auto cards = Enumerate();
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].strName, "XMIO5/X2 Virtual");
    EXPECT_EQ(cards[0].nType, 44u);
    EXPECT_EQ(cards[0].nInputs, 2u);
    EXPECT_EQ(cards[0].nOutputs, 10u);
    EXPECT_EQ(cards[0].nAes, 2u);

    TMvSmartPtr<IMvSystemConfiguration> pSystem;
    ASSERT_EQ(MvCreateInstance(EMvClassId::SystemConfiguration, &pSystem), MV_NOERROR);
    TMvSmartPtr<IMvSystemConfigurationCardEnumerator> pEnum;
    pSystem->CreateCardEnumerator(&pEnum);
    TMvSmartPtr<IMvCardConfiguration> pCard;
    ASSERT_EQ(pEnum->Next(&pCard), MV_NOERROR);
    // Outputs A..D: A and C, B and D are companions; inputs 1 and 2.
    TMvSmartPtr<IMvSdiVideoOutputConnectorsEnumerator> pOutputs;
    pCard->GetSdiVideoOutputConnectorsEnumerator(&pOutputs);
    std::vector<TMvSmartPtr<IMvSdiVideoOutputConnector>> outputs;
    TMvSmartPtr<IMvSdiVideoOutputConnector> pOut;
    while (pOutputs->Next(&pOut) == MV_NOERROR) outputs.push_back(pOut);
    // Entry i is the index of output i's companion, -1 for none: outputs 0 and 2 name each other,
    // as do 1 and 3, and output 4 must answer MV_E_NOT_FOUND.
    const int companions[] = {2, 3, 0, 1, -1};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        TMvSmartPtr<IMvSdiVideoOutputConnector> pCompanion;
        const HRESULT hr = outputs[i]->GetCompanion(&pCompanion);
        if (companions[i] < 0) {
            EXPECT_EQ(hr, MV_E_NOT_FOUND);
        } else {
            // Compares addresses: the companion must be the very object the enumerator gave, not a
            // second one for the same connector.
            EXPECT_EQ(pCompanion.p(), outputs[companions[i]].p());
        }
        uint32_t nPosition = 0, nPairs = 0;
        outputs[i]->GetPositionNumber(&nPosition);
        outputs[i]->GetEmbeddedAudioPairCount(&nPairs);
        // With two inputs ahead, output 0 sits at position 3 and output 4 at position 7.
        EXPECT_EQ(nPosition, 3u + i);   // after the two inputs
        EXPECT_EQ(nPairs, 4u);
    }
    TMvSmartPtr<IMvSdiVideoInputConnectorsEnumerator> pInputs;
    pCard->GetSdiVideoInputConnectorsEnumerator(&pInputs);
    TMvSmartPtr<IMvSdiVideoInputConnector> pIn1, pIn2, pCompanion;
    pInputs->Next(&pIn1);
    pInputs->Next(&pIn2);
    ASSERT_EQ(pIn1->GetCompanion(&pCompanion), MV_NOERROR);
    EXPECT_EQ(pCompanion.p(), pIn2.p());
}

TEST_F(VirtualMachine, CardRecordsOfAnotherLayoutAreRefused)
{
    TMvSmartPtr<IMvSystemConfiguration> pSystem;
    MvCreateInstance(EMvClassId::SystemConfiguration, &pSystem);
    TMvSmartPtr<IMvSystemConfigurationCardEnumerator> pEnum;
    pSystem->CreateCardEnumerator(&pEnum);
    TMvSmartPtr<IMvCardConfiguration> pCard;
    ASSERT_EQ(pEnum->Next(&pCard), MV_NOERROR);
    SMvCardInfo info {};
    info.size = 224;   // inner sizes missing
    EXPECT_EQ(pCard->GetCardInformation(&info), MV_E_INVALID_PARAMETER);

    TMvSmartPtr<IMvFlexEngineCreator> pCreator;
    MvCreateInstance(EMvClassId::FlexEngineCreator, &pCreator);
    TMvSmartPtr<IMvFlexCardEnumerator> pCards;
    MvQueryInterface(pCreator.p(), &pCards);
    SMvFlexCardDescription desc {};
    // The size is still 0, so this call is refused. The next one succeeds on a one-card machine,
    // so the refusal did not use up the card.
    EXPECT_EQ(pCards->Next(&desc), MV_E_INVALID_PARAMETER);
    desc.size = sizeof desc;
    ASSERT_EQ(pCards->Next(&desc), MV_NOERROR);
    TMvSmartPtr<IMvFlexEngine> pEngine;
    ASSERT_EQ(pCreator->CreateFlexEngine(desc, &pEngine), MV_NOERROR);
    // Makes one engine creation fail with this code. pEngine still holds the engine made above, so
    // the null check shows that a failed call does not leave the old engine in place.
    VbInjectFault("engine.create", 1, MV_E_OUT_OF_MEMORY);
    EXPECT_EQ(pCreator->CreateFlexEngine(desc, &pEngine), MV_E_OUT_OF_MEMORY);
    EXPECT_EQ(pEngine.p(), nullptr);
    EXPECT_EQ(pCreator->CreateFlexEngine(desc, &pEngine), MV_NOERROR);   // one call only
}

TEST(VirtualBoardErrors, NamesForLogLines)
{
    EXPECT_STREQ(GetErrorName(MV_E_FAIL), "MV_E_FAIL");
    EXPECT_STREQ(GetErrorName(static_cast<HRESULT>(0x80000102u)), "MV_E_TIME_OUT");
    EXPECT_STREQ(GetErrorName(static_cast<HRESULT>(0x89991234u)), "0x89991234");
    // EXPECT_EQ on two char pointers compares addresses: the same unknown code must give the same
    // string on both calls.
    EXPECT_EQ(GetErrorName(static_cast<HRESULT>(0x89991234u)), GetErrorName(static_cast<HRESULT>(0x89991234u)));
}
