#pragma once
// The four default objects that new text, picture, figure and group
// objects start from, kept in the draw-information file as a palette of
// draw-file items. The engine reads them through the command object's
// default pointers; this object owns them.

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CCptDrawObject;
class CFile;
class CQvoFile;

class CDefaultDrawInfo {
public:
    CDefaultDrawInfo();
    CDefaultDrawInfo(const CDefaultDrawInfo&) = delete;
    CDefaultDrawInfo& operator=(const CDefaultDrawInfo&) = delete;
    virtual ~CDefaultDrawInfo();

    // Remembers the path and reads the file; FALSE when it cannot be read
    // (the objects stay as they were) or holds an item the reader refuses
    // (the items before it are kept). The support switches and the
    // font-size convention are those the draw-file reader takes.
    BOOL Load(const CString& strPath, int nCreateFontSizeHeight, int nEnable3D, int nEnableMovie,
              int nEnableXR7700, int nEnableLegacy);
    // Writes the whole file at the remembered path, replacing the old one
    // at once; FALSE without a path or when it cannot be written.
    BOOL SaveDefaults();

    const CString& GetPath() const { return m_strPath; }
    CCptDrawObject* GetDefaultText() const { return m_pDefaultText; }
    CCptDrawObject* GetDefaultPicture() const { return m_pDefaultPicture; }
    CCptDrawObject* GetDefaultFigure() const { return m_pDefaultFigure; }
    CCptDrawObject* GetDefaultGroup() const { return m_pDefaultGroup; }
    // Each takes the object over and deletes the one it replaces.
    void SetDefaultText(CCptDrawObject* pObject) { Replace(m_pDefaultText, pObject); }
    void SetDefaultPicture(CCptDrawObject* pObject) { Replace(m_pDefaultPicture, pObject); }
    void SetDefaultFigure(CCptDrawObject* pObject) { Replace(m_pDefaultFigure, pObject); }
    void SetDefaultGroup(CCptDrawObject* pObject) { Replace(m_pDefaultGroup, pObject); }

private:
    static void Replace(CCptDrawObject*& pSlot, CCptDrawObject* pObject);
    // The palette items from the reader's position to the end of the file.
    void ReadItems(CQvoFile& qvo, CFile& file);

    CString m_strPath;
    CCptDrawObject* m_pDefaultText = nullptr;
    CCptDrawObject* m_pDefaultPicture = nullptr;
    CCptDrawObject* m_pDefaultFigure = nullptr;
    CCptDrawObject* m_pDefaultGroup = nullptr;
};
