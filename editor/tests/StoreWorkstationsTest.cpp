// Several workstations filling one playlist page at once, each as the
// editor does it: find and reserve a free address, then save a caption
// there through the scene writer's temporary folder.

#include "editor/scenestore/KWFileDBAccess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/CashCollection.h"
#include "engine/scenestore/QvsFile.h"
#include "engine/tests/LayerDocFixture.h"
#include "platform/ShellFiles.h"
#include "system/base/VyrFiles.h"
#include "system/base/VyrRecords.h"

namespace {

// Used once by the parent to create the page file; the workstations themselves open it with the
// search flags below.
constexpr UINT kPageWriteFlags = CFile::modeReadWrite | CFile::shareExclusive | CFile::typeBinary;
constexpr UINT kPageSearchFlags = CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary;
// Must stay below 10: the final check reads the station number from the first character of the
// title.
constexpr int kWorkstations = 4;
constexpr int kSavesEach = 40;
// Comes back as the first field of the block's ITEM_BASE line, where the final check looks for it.
constexpr LONG kStationBlockType = 13;

// One workstation: reserves and saves kSavesEach captions titled
// "<w>-<i>", writing "<address> <title>" per caption, or "error ...".
std::string Workstation(int nStation, const CString& strTemp)
{
    // On a failure the lines gathered so far are returned with the error line after them, and the
    // station saves nothing more.
    std::string strOut;
    for (int i = 0; i < kSavesEach; ++i) {
        CKWFileDBAccess db;
        // The page is opened anew for each caption and closed before the save, so a station holds
        // it only while it searches.
        if (!db.OpenFile(u"D:\\store\\ItemData\\ItemData_000.dat", kPageSearchFlags, FALSE, 0))
            return strOut + "error open " + db.GetErrorText().ToUtf8() + "\n";
        // An address is an area letter and three digits. "A012" would be saved as the area number
        // of 'A' and item 12; any other length means that nothing was reserved.
        const CString strName = db.FindFreeAddress(u"D:\\store", 0, TRUE, 200);
        db.CloseFile();
        if (strName.GetLength() != 4) return strOut + "error reserve " + db.GetErrorText().ToUtf8() + "\n";
        const std::string strTitle = std::to_string(nStation) + "-" + std::to_string(i);
        CLayerCtrl doc;
        doc.Create(720, 486, nullptr, 1);
        doc.SetTitle(CString(strTitle));
        // Title and position both encode station and save: station 2, save 7 gives "2-7" at x 30,
        // y 45. The parent can so work out the expected block from the title alone.
        doc.GetLayer(0)->AddObject(Block(kStationBlockType, 10 + 10 * nStation, 10 + 5 * i, 40, 20));
        CQvsFile qvs;
        qvs.m_pLayerCtrl = &doc;
        qvs.m_strTempFolder = strTemp;
        if (qvs.SaveDat(u"D:\\store\\", CVyrFiles::QvsAreaCharToNo(strName[0]), std::stoi(strName.Mid(1).ToUtf8()),
                        nullptr, nullptr) != 1)
            return strOut + "error save " + strName.ToUtf8() + "\n";
        strOut += strName.ToUtf8() + " " + strTitle + "\n";
    }
    return strOut;
}

class StoreWorkstations : public kwtest::CStoreFilesTest {
protected:
    void SetUp() override
    {
        kwtest::CStoreFilesTest::SetUp();
        m_pCash = CDrawInfo::GetCashCollection();
        m_strOldCash = m_pCash->GetCashFolder();
        // The base SetUp must have run, as this folder lies inside its temporary one.
        ASSERT_EQ(m_pCash->SetCashFolder(CString(m_strTemp + "/cash")), 1);
    }
    void TearDown() override
    {
        // Done before the base class deletes the temporary folder the cash folder lies in.
        if (!m_strOldCash.IsEmpty()) m_pCash->SetCashFolder(m_strOldCash);
        kwtest::CStoreFilesTest::TearDown();
    }
    CCashCollection* m_pCash = nullptr;
    CString m_strOldCash;
};

// Four processes of one user (one temporary "Save" folder name) × 40 saves
// on one page: 160 addresses, each holding the caption saved there.
TEST_F(StoreWorkstations, FourWorkstationsFillOnePage)
{
    {
        // The inner scope destroys db before the forks, so no child inherits this exclusive
        // handle.
        CKWFileDBAccess db;
        ASSERT_TRUE(db.OpenFile(u"D:\\store\\ItemData\\ItemData_000.dat", kPageWriteFlags, TRUE, 0));
    }
    const CString strTemp = kw::RoamingAppDataFolder() + u"\\OVRIN\\CptBoard\\Save";
    // Nothing is ever written to this pipe. The children wait in read() until the last write end
    // is closed, which the parent does after the final fork; each child must close its own copy,
    // or none would wake.
    int fdGo[2];
    ASSERT_EQ(::pipe(fdGo), 0);
    std::vector<std::pair<pid_t, int>> children;
    for (int w = 0; w < kWorkstations; ++w) {
        int fdOut[2];
        ASSERT_EQ(::pipe(fdOut), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fdGo[1]);
            ::close(fdOut[0]);
            char c;
            (void)!::read(fdGo[0], &c, 1);   // all start together
            // The child reports only through its pipe and leaves by _exit, so it never reaches the
            // fixture's TearDown, which would delete the folder the others still use.
            const std::string s = Workstation(w, strTemp);
            (void)!::write(fdOut[1], s.data(), s.size());
            ::_exit(0);
        }
        ::close(fdOut[1]);
        children.push_back({pid, fdOut[0]});
    }
    ::close(fdGo[0]);
    ::close(fdGo[1]);

    std::map<std::string, std::string> titleOf;   // address → title
    for (const auto& [pid, fd] : children) {
        std::string s;
        char buffer[4096];
        // Reads until the child's write end is closed. This comes before waitpid so that a child
        // can't hang on a full pipe.
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) s.append(buffer, static_cast<size_t>(n));
        ::close(fd);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        // Each line is a four-character address, a space and the title, hence the cuts at 4 and 5.
        // A failed emplace means that two saves got the same address.
        for (size_t nStart = 0, nEnd; (nEnd = s.find('\n', nStart)) != std::string::npos; nStart = nEnd + 1) {
            const std::string strLine = s.substr(nStart, nEnd - nStart);
            ASSERT_NE(strLine.rfind("error", 0), 0u) << strLine;
            const std::string strName = strLine.substr(0, 4);
            EXPECT_TRUE(titleOf.emplace(strName, strLine.substr(5)).second) << strName << " given twice";
        }
    }
    EXPECT_EQ(titleOf.size(), size_t(kWorkstations * kSavesEach));
    for (const auto& [strName, strTitle] : titleOf) {
        VYR_EVENT_INFO_W r;
        std::memset(&r, 0, sizeof r);
        // Address "A012" has its files in A/012/ below the store folder, named A012.dat and
        // A012.qvo.
        const std::string strFolder = Local(strName.substr(0, 1) + "/" + strName.substr(1) + "/");
        ASSERT_EQ(CVyrFiles::LoadEventInfo(CString(strFolder + strName + ".dat").GetString(), &r), 1) << strName;
        EXPECT_EQ(VyrFieldText(r.Title, 40).ToUtf8(), strTitle) << strName;
        // The last three decimal digits of Addr are the item number.
        EXPECT_EQ(r.Addr % 1000, std::stoi(strName.substr(1)));
        // The draw file holds the same caption's block.
        EXPECT_NE(ReadAll(strFolder + strName + ".qvo").find(
                      "ITEM_BASE,13,\"\"," + std::to_string(10 + 10 * (strTitle[0] - '0')) + "," +
                      std::to_string(10 + 5 * std::stoi(strTitle.substr(2))) + ","),
                  std::string::npos)
            << strName << " " << strTitle;
    }
    // Every save's temporary folder went with it.
    std::error_code ec;
    // The folder may be missing or empty; both mean that no save left anything behind.
    const std::filesystem::path roaming(m_strTemp + "/AppData/Roaming/OVRIN/CptBoard");
    EXPECT_TRUE(!std::filesystem::exists(roaming, ec) || std::filesystem::is_empty(roaming, ec));
}

} // namespace
