#pragma once
// A recording stand-in for the 3D scene interface. Every call is written to
// Calls() as text ("AddObject(2,Object_Plain_2DEffect,)") and answered by a
// small model that hands out ids: GetLayer gives one id per layer number,
// AddObject a fresh id per object, the rest succeed. Tests check the text
// for order and arguments, or set EXPECT_CALL/ON_CALL on the mock methods
// to change an answer.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/CString.h"
#include "scene3d/Lumora3DCommon/Lumora3DCommon.h"

class CFakeLumora3DCommon : public CLumora3DCommon {
public:
    CFakeLumora3DCommon()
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

    MOCK_METHOD(int, MakeNewScene, (), (override));
    MOCK_METHOD(int, GetLayer, (int nLayer), (override));
    MOCK_METHOD(int, AddObject, (int nParent, const char16_t* pszType, const char16_t* pszName), (override));
    MOCK_METHOD(int, SwapCurrentScene, (int nIndex), (override));
    MOCK_METHOD(int, Set2DEffectBoundingBox, (int nId, float fLeft, float fBottom, float fRight, float fTop),
                (override));

    const std::vector<std::string>& Calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    // The id the next new layer or object gets.
    int PeekNextId() const { return m_nNextId; }

protected:
    int Record(std::string call, int nResult)
    {
        m_calls.push_back(std::move(call));
        return nResult;
    }
    int NextId() { return m_nNextId++; }
    static std::string Utf8(const char16_t* psz) { return psz ? CString(psz).ToUtf8() : std::string("(null)"); }
    // Whole numbers print bare ("-960").
    static std::string Num(float f)
    {
        char sz[32];
        std::snprintf(sz, sizeof sz, "%g", double(f));
        return sz;
    }

private:
    std::vector<std::string> m_calls;
    std::map<int, int> m_layers;
    int m_nNextId = 1;
};
