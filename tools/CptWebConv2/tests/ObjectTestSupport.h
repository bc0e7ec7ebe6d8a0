#pragma once
// What the object-command tests share: a command structure built field by
// field, and channel 1 of a server whose roots are a folder of the test's
// own, with every command group registered as the program does.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/layers/Layer.h"
#include "engine/layers/LayerCtrl.h"
#include "tools/CptWebConv2/CommandHandlers.h"
#include "tools/CptWebConv2/ServerChannels.h"
#include "tools/CptWebConv2/tests/ServerTestSupport.h"

namespace cptwebconv2test {

// A structure of cb bytes with the tag at nTagAt.
class CFields {
public:
    CFields(size_t cb, const char16_t* pszTag, size_t nTagAt = 0) : m_st(cb) { Text(nTagAt, pszTag); }
    CFields& Int(size_t at, int64_t v)
    {
        const int32_t n = int32_t(v);
        std::memcpy(m_st.data() + at, &n, 4);
        return *this;
    }
    CFields& Text(size_t at, const std::u16string& s)
    {
        std::memcpy(m_st.data() + at, s.data(), 2 * std::min<size_t>(s.size(), 261));
        return *this;
    }
    const std::vector<uint8_t>& Get() const { return m_st; }

private:
    std::vector<uint8_t> m_st;
};

class CObjectCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() /
                 ("cptwebconv2-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_root);
        CCptWebConv2Settings settings;
        settings.roots = {m_root.string()};
        m_journal.SetWindowReady(true);
        m_server = std::make_unique<CCptWebConv2Channels>(m_journal, settings);
        RegisterCommandHandlers(*m_server);
        m_server->Engine(1).OpenNew();
        m_pLayer = m_server->Engine(1).GetLayerCtrl()->GetLayer(0);
        ASSERT_NE(m_pLayer, nullptr);
    }
    void TearDown() override
    {
        m_server.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    // Checks the packet as a channel does and runs it on channel 1's engine.
    int Run(int nCommand, const std::vector<uint8_t>& st)
    {
        const std::vector<uint8_t> p = Packet(1, nCommand, st);
        CCheckedPacket checked;
        CheckCommandPacket(p.data(), p.size(), checked);
        EXPECT_EQ(checked.nResult, 0);
        return m_server->RunHandler(1, 1, nCommand, checked);
    }
    int Run(int nCommand, const CFields& fields) { return Run(nCommand, fields.Get()); }
    std::vector<std::string> Lines()
    {
        m_journal.Drain(m_lines, 1 << 30);
        std::vector<std::string> lines;
        lines.swap(m_lines.lines);
        return lines;
    }
    CLayerCtrl* Ctrl() { return m_server->Engine(1).GetLayerCtrl(); }

    std::filesystem::path m_root;
    CCptWebConv2Journal m_journal;
    CLines m_lines;
    std::unique_ptr<CCptWebConv2Channels> m_server;
    CLayer* m_pLayer = nullptr;
};

} // namespace cptwebconv2test
