#include "engine/tests/FakeLumora3DCommon.h"

CFakeLumora3DCommon::CFakeLumora3DCommon()
{
    using ::testing::Invoke;
    ON_CALL(*this, MakeNewScene()).WillByDefault(Invoke([this] { return Record("MakeNewScene()", 1); }));
    ON_CALL(*this, GetLayer(::testing::_)).WillByDefault(Invoke([this](int n) {
        auto it = m_layers.find(n);
        int id = it != m_layers.end() ? it->second : (m_layers[n] = NextId());
        return Record("GetLayer(" + std::to_string(n) + ")", id);
    }));
    ON_CALL(*this, AddObject(::testing::_, ::testing::_, ::testing::_))
        .WillByDefault(Invoke([this](int nParent, const char16_t* pszType, const char16_t* pszName) {
            return Record("AddObject(" + std::to_string(nParent) + "," + Utf8(pszType) + "," + Utf8(pszName) + ")",
                          NextId());
        }));
    ON_CALL(*this, SwapCurrentScene(::testing::_)).WillByDefault(Invoke([this](int n) {
        return Record("SwapCurrentScene(" + std::to_string(n) + ")", 1);
    }));
    ON_CALL(*this, Set2DEffectBoundingBox(::testing::_, ::testing::_, ::testing::_, ::testing::_, ::testing::_))
        .WillByDefault(Invoke([this](int nId, float l, float b, float r, float t) {
            return Record("Set2DEffectBoundingBox(" + std::to_string(nId) + "," + Num(l) + "," + Num(b) + "," +
                              Num(r) + "," + Num(t) + ")",
                          1);
        }));
}

CFakeLumora3DCommon::~CFakeLumora3DCommon() = default;

CNiceFakeLumora3DCommon::CNiceFakeLumora3DCommon() = default;

CNiceFakeLumora3DCommon::~CNiceFakeLumora3DCommon()
{
    if (m_pDestroyed)
        *m_pDestroyed = true;
}

CErrorMessenger* CNiceFakeLumora3DCommon::GetErrorRecorder()
{
    return m_pErrorRecorder;
}
