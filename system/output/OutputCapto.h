#pragma once
// The caption output object, as far as the picture services need it so
// far: the caption kind of an event, the frame size of an output format and
// the paths of a composite caption's two parts.

#include "platform/CString.h"

class CCptSystemEnv;
struct VYR_EVENT_INFO;

class COutputCapto {
public:
    // The kind by the extension of the event's file name (at most its 40
    // bytes), compared without regard to case: ".SCD" 1, ".ZOOM" 2, ".AND"
    // 3, ".LIK" 4, ".lm3d" 5, ".lay" 6, ".COMP" 8, any other 0 (still
    // picture). Recorder material is never told apart here.
    static int GetCaptoType(const VYR_EVENT_INFO* pEvent);
    // 0 720 x 486, 1 864 x 486, 2 1920 x 1080, 3 1280 x 720, 4 3840 x 2160,
    // 5 7680 x 4320, any other 720 x 720.
    static long GetFrameWidth(int nFormat);
    static long GetFrameHeight(int nFormat);

    // The ".DAT" path of a composite caption's part, from the caption's
    // folder (ending in "\") and base name, the part's scene-store number
    // and address code (area x 1000 + address); empty when the code names
    // no part or no store root is found. Without an environment the
    // program folder's is read for the store lookups.
    static CString ParseCompPath(const CCptSystemEnv* pEnv, const char16_t* pszFolder, const char16_t* pszName,
                                 int nStore, int nCode);
    // The ".DAT" path of the caption at the address code in the store at the
    // root (ending in "\"); empty when either names nothing.
    static CString MakeStorePartPath(const CString& strRoot, int nCode);
    // The store root (lower case, ending in "\") that holds the caption
    // itself, when the caption is a store address ("a\123\A123"); else
    // empty.
    static CString ParseCompLocalFolder(const char16_t* pszFolder, const char16_t* pszName);
    // The store root by number; without a number, the store whose caption
    // folder or whose own folder begins the caption's folder; else empty.
    static CString ParseCompGlobalFolder(const CCptSystemEnv* pEnv, const char16_t* pszFolder, int nStore);

    // Reads "CptSystem.Env" of the program's folder; the working folder is
    // left alone. 1 when read.
    static int LoadProgramSystemEnv(CCptSystemEnv& env);
};
