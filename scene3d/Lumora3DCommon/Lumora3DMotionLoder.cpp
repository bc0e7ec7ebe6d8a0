#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"

#include <cstdio>
#include <string>

#include "platform/CodePage.h"

namespace {

// Until the motion parser is built here the loader keeps the text as it
// is, so the scene receives the motion unchanged.
class CMotionTextLoder final : public CLumora3DMotionLoder {
public:
    int LoadFile(const void* pData, size_t nLength) override
    {
        m_pack.text.clear();
        if (!pData || !nLength) return 0;
        const auto* p = static_cast<const unsigned char*>(pData);
        m_pack.text.assign(p, p + nLength);
        return 1;
    }
    int LoadFile(const char16_t* pszPath) override
    {
        m_pack.text.clear();
        if (!pszPath) return 0;
        FILE* f = std::fopen(kw::Utf16ToUtf8(pszPath).c_str(), "rb");
        if (!f) return 0;
        unsigned char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) m_pack.text.insert(m_pack.text.end(), buf, buf + n);
        std::fclose(f);
        return m_pack.text.empty() ? 0 : 1;
    }
    CLumora3DMotionPack* GetMotionPack() override { return &m_pack; }

private:
    CLumora3DMotionPack m_pack;
};

} // namespace

extern "C" CLumora3DMotionLoder* CreateLumora3DMotionLoder()
{
    return new CMotionTextLoder;
}

extern "C" void ReleaseLumora3DMotionLoder(CLumora3DMotionLoder* pLoder)
{
    delete pLoder;
}
