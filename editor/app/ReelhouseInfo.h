#pragma once
// The movie-management link's two tests on files dropped on the main frame:
// whether the drop is a movie (one movie file, or one whole numbered image
// sequence) and whether a movie already lies under the movie-management
// program's root folder ("Reelhouse.ini" beside the program, [Setting]
// RootDir).

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CReelhouseInfo {
public:
    CReelhouseInfo() = default;
    virtual ~CReelhouseInfo() = default;

    // The root folder ending in a separator; "\" when none is set.
    CString GetRootDir() const;
    BOOL IsMovieDrop(const CStringArray& paths) const;
    BOOL IsReelhouseMovie(const CStringArray& paths) const;
};
