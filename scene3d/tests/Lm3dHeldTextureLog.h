#pragma once

// The destructor's complaint about texture names still held, shared by the
// objects that own a texture channel (the mesh part and the mesh object).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Lm3dTestSupport.h"
#include "scene3d/Lumora3DCommon/Log.h"

namespace lm3dtest {

template <class TOwner>
void ExpectHeldTextureNamesLogged(const std::string& strClass)
{
    CTempFolder folder("heldtexlog");
    Lm3dDbgLog().SetLogPath(folder.Wide().c_str(), u"Dbg");
    const auto logText = [&] {
        Lm3dDbgLog().Flush();
        std::string text;
        for (const auto& e : std::filesystem::directory_iterator(folder.Path())) text += ReadBytes(e.path());
        return text;
    };
    const std::string strDtor = strClass + "::~" + strClass;
    {
        TOwner released;
    }
    EXPECT_EQ(logText().find(strDtor), std::string::npos);
    {
        TOwner held;
        held.GetTextureChannel().m_textures = {5, 7};
    }
    const std::string text = logText();
    EXPECT_NE(text.find("##ERROR##  " + strDtor + "() mTexIDs not null"), std::string::npos);
    EXPECT_NE(text.find("##ERROR##  " + strDtor + "() mTexIDs[0]:5"), std::string::npos);
    EXPECT_NE(text.find("##ERROR##  " + strDtor + "() mTexIDs[1]:7"), std::string::npos);
    EXPECT_EQ(text.find("CTextureChannel::~CTextureChannel"), std::string::npos);
}

} // namespace lm3dtest
