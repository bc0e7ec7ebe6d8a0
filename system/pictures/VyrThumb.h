#pragma once
// A thumbnail of one stored caption of the scene store at any size: the
// caption's stored still picture chosen by its kind, output format and the
// thumbnail width, scaled, with its key kept, laid over a colour or turned
// into a grey key picture. A composite caption shows its front part over
// its back part.

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CCptSystemEnv;
class CKWFrameBuffer;
struct VYR_EVENT_INFO;

class CVyrThumb {
public:
    CVyrThumb() = default;
    // A copy uses the same environment; it never owns it, so that only one
    // object releases it (the copy must not outlive an owning original).
    CVyrThumb(const CVyrThumb& src) : m_pSysEnv(src.m_pSysEnv) {}
    CVyrThumb& operator=(const CVyrThumb& src);
    virtual ~CVyrThumb();

    // Reads "CptSystem.Env" of the folder (the current folder for null)
    // into an environment of this object's own; false, with no environment,
    // when it cannot be read.
    bool LoadSysEnv(const char16_t* pszFolder);
    // Uses the caller's environment from now on.
    void SetSysEnv(CCptSystemEnv* pEnv);
    void UnloadSysEnv();

    // The thumbnail of the caption whose ".DAT" path is given (its record
    // is read when pEvent is null) at nWidth x nHeight. Key mode 0 lays the
    // picture over dwBackColor, 2 makes it the grey picture of its key, any
    // other keeps the key. False when a file needed is missing; pDst may
    // then be unchanged or already re-created.
    bool LoadThumbImage(const char16_t* pszPath, const VYR_EVENT_INFO* pEvent, LONG nWidth, LONG nHeight, int nKeyMode,
                        DWORD dwBackColor, CKWFrameBuffer* pDst);

protected:
    // Scales the source (its key treated by the mode) into the destination;
    // format 0 pictures keep their 4 : 3 shape between transparent bars.
    void ConvertImage(CKWFrameBuffer* pSrc, int nFormat, LONG nWidth, LONG nHeight, int nKeyMode, DWORD dwBackColor,
                      CKWFrameBuffer* pDst);
    bool LoadImageFile(const char16_t* pszPath, CKWFrameBuffer* pFb);
    // The still picture for a caption of that format at a thumbnail width.
    static CString MakeImagePath(const char16_t* pszPath, int nFormat, LONG nWidth);
    // Folder (ending in "\") and base name of the path.
    static void ParseFolderFname(const char16_t* pszPath, CString& strFolder, CString& strName);
    // The path without its extension.
    static CString ParseBasePath(const char16_t* pszPath);

private:
    friend struct CVyrThumbProbe;  // tests reach the path steps

    // The picture path of a caption of that kind and format.
    static CString ImagePathOfKind(const char16_t* pszPath, int nKind, int nFormat, LONG nWidth);
    bool LoadCompThumb(const char16_t* pszPath, LONG nWidth, LONG nHeight, int nKeyMode, DWORD dwBackColor,
                       CKWFrameBuffer* pDst);

    CCptSystemEnv* m_pSysEnv = nullptr;
    bool m_bOwnEnv = false;
};
