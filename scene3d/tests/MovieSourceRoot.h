#pragma once

// A scene root whose tree holds the movie requests a test lists, always
// playing and at every take: the movie players' tests bind what it
// collects.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/scenegraph/scene/Vyr3DScene.h"

class CMovieSourceRoot : public CVyr3DScene {
public:
    CMovieSourceRoot() : CVyr3DScene(0, 0, nullptr) {}

    // One request: its header as collected and its table of 260-unit paths.
    void AddSource(int32_t nDataKind, const std::vector<std::string>& paths, int32_t nLoopCount, int32_t nStep,
                   int32_t nStartDelay)
    {
        MOVIE m;
        std::memset(static_cast<VYR3D_TEXTURE_HEADER*>(&m.info), 0, sizeof(VYR3D_TEXTURE_HEADER));
        m.info.nCount = static_cast<int32_t>(paths.size());
        m.info.nLoopCount = nLoopCount;
        m.info.nStep = nStep;
        m.info.nDataKind = nDataKind;
        m.info.nStartDelay = nStartDelay;
        m.table.assign(paths.size() * 260, u'\0');
        for (size_t k = 0; k < paths.size(); ++k) {
            const std::u16string w = kw::Utf8ToUtf16(paths[k]);
            std::copy(w.begin(), w.end(), m.table.begin() + static_cast<std::ptrdiff_t>(k * 260));
        }
        m_movies.push_back(std::move(m));
    }
    int CollectTextureSourcesAll(TextureSourceInfo* pRecords, void** pPointers, int32_t* pIndex) override
    {
        for (MOVIE& m : m_movies) {
            if (*pIndex < 0) return 0;
            pRecords[*pIndex] = m.info;
            pPointers[*pIndex] = m.table.data();
            --*pIndex;
        }
        return 1;
    }
    int IsPlaying() override { return 1; }
    int AnyChildAtGoTake(int32_t) override { return 1; }

private:
    struct MOVIE {
        TextureSourceInfo info;
        std::vector<char16_t> table;
    };
    std::vector<MOVIE> m_movies;
};
