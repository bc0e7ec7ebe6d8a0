#pragma once
// A controller scene with one wrapper per image, character and object,
// and free-standing image wrappers for images loaded from files. Each
// operation forwards to the shared controller (qglGetQglRender); without
// one, counts are 0 and look-ups null. The item arrays are made once at
// construction: a wrapper walks at most its own array even when the
// controller's counts have grown since.
//
// Text copies into caller buffers happen only when the text fits with its
// terminator; otherwise the buffer gets an empty string and the copy
// fails.

#include <vector>

#include "scene3d/QGLSys4_6_64/render/QglVirtualRender.h"

class qglSceneWrapperR;
class qglObjectWrapperR;

class qglGLImageWrapper {
public:
    virtual int GetName(char16_t* pBuffer, int nSize) = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual int GetOffsetX() = 0;
    virtual int GetOffsetY() = 0;
    virtual int IsSubImage() = 0;
    virtual int GetFileName(char16_t* pBuffer, int nSize) = 0;
    virtual uint32_t GetTexture() = 0;
    virtual int CopyFrom(qglGLImageWrapper* pOther) = 0;
    virtual int TransferSubImage(const void* pPixels, int x, int y, int nWidth, int nHeight) = 0;
    virtual ~qglGLImageWrapper() = default;
};

class qglGLImageWrapperR : public qglGLImageWrapper {
public:
    // pOwner null and index -1 for an image loaded from a file.
    qglGLImageWrapperR(qglSceneWrapperR* pOwner, QGL_IMAGE_ENTRY* pImage, int nIndex);
    int GetName(char16_t* pBuffer, int nSize) override;
    int GetWidth() override;
    int GetHeight() override;
    int GetOffsetX() override;
    int GetOffsetY() override;
    int IsSubImage() override;
    int GetFileName(char16_t* pBuffer, int nSize) override;
    uint32_t GetTexture() override;
    int CopyFrom(qglGLImageWrapper* pOther) override;
    int TransferSubImage(const void* pPixels, int x, int y, int nWidth, int nHeight) override;

    QGL_IMAGE_ENTRY* GetHandle() const { return m_pImage; }

private:
    qglSceneWrapperR* m_pOwner;
    QGL_IMAGE_ENTRY* m_pImage;
    int m_nIndex;
};

class qglCharWrapper {
public:
    virtual int GetName(char16_t* pBuffer, int nSize) = 0;
    virtual int GetString(char16_t* pBuffer, int nSize) = 0;
    virtual int GetItemCount() = 0;
    virtual int GetItemName(int nNumber, char16_t* pBuffer, int nSize) = 0;
    virtual int ReplaceChar(qglCharWrapper* pOther) = 0;
    virtual qglObjectWrapperR* GetObject() = 0;
    virtual int SetCharPosOnGridN(const char16_t* pszName, int nValue, float x, float y, float fWidth,
                                  float fHeight) = 0;
    virtual int SetCharPosOnGrid(int nNumber, int nValue, float x, float y, float fWidth, float fHeight) = 0;
    virtual ~qglCharWrapper() = default;
};

class qglCharWrapperR : public qglCharWrapper {
public:
    qglCharWrapperR(qglSceneWrapperR* pOwner, CqglVirtualCharacter* pChar, int nIndex);
    int GetName(char16_t* pBuffer, int nSize) override;
    int GetString(char16_t* pBuffer, int nSize) override;
    int GetItemCount() override;
    int GetItemName(int nNumber, char16_t* pBuffer, int nSize) override;
    int ReplaceChar(qglCharWrapper* pOther) override;
    qglObjectWrapperR* GetObject() override;
    int SetCharPosOnGridN(const char16_t* pszName, int nValue, float x, float y, float fWidth,
                          float fHeight) override;
    int SetCharPosOnGrid(int nNumber, int nValue, float x, float y, float fWidth, float fHeight) override;

    CqglVirtualCharacter* GetHandle() const { return m_pChar; }

private:
    qglSceneWrapperR* m_pOwner;
    CqglVirtualCharacter* m_pChar;
    int m_nIndex;
};

class qglObjectWrapper {
public:
    virtual int GetName(char16_t* pBuffer, int nSize) = 0;
    virtual int GetMatrix(float* pMatrix) = 0;
    virtual void SetTransform(float tx, float ty, float tz, float rx, float ry, float rz, float sx, float sy,
                              float sz) = 0;
    virtual void SetMatrix(const float* pMatrix) = 0;
    virtual ~qglObjectWrapper() = default;
};

class qglObjectWrapperR : public qglObjectWrapper {
public:
    qglObjectWrapperR(qglSceneWrapperR* pOwner, CqglVirtualObject* pObject, int nIndex);
    int GetName(char16_t* pBuffer, int nSize) override;
    int GetMatrix(float* pMatrix) override;
    void SetTransform(float tx, float ty, float tz, float rx, float ry, float rz, float sx, float sy,
                      float sz) override;
    void SetMatrix(const float* pMatrix) override;

    CqglVirtualObject* GetHandle() const { return m_pObject; }

private:
    qglSceneWrapperR* m_pOwner;
    CqglVirtualObject* m_pObject;
    int m_nIndex;
};

class qglSceneWrapper {
public:
    virtual int GetName(char16_t* pBuffer, int nSize) = 0;
    virtual int GetImageNum() = 0;
    virtual qglGLImageWrapperR* FindImage(const char16_t* pszName) = 0;
    virtual qglGLImageWrapperR* GetImage(int nIndex) = 0;
    virtual int GetCharNum() = 0;
    virtual qglCharWrapperR* FindChar(const char16_t* pszName) = 0;
    virtual qglCharWrapperR* GetChar(int nIndex) = 0;
    virtual int GetObjectNum() = 0;
    virtual qglObjectWrapperR* FindObject(const char16_t* pszName) = 0;
    virtual qglObjectWrapperR* GetObject(int nIndex) = 0;
    virtual int GetTriggerNum() = 0;
    virtual int GetTriggerName(int nNumber, char16_t* pBuffer, int nSize) = 0;
    virtual ~qglSceneWrapper() = default;
};

class qglSceneWrapperR : public qglSceneWrapper {
public:
    // Fills the item arrays from the controller's counts; the controller
    // scene stays the caller's (qglDeleteScene deletes it).
    explicit qglSceneWrapperR(CqglScene* pScene);
    qglSceneWrapperR(const qglSceneWrapperR&) = delete;
    qglSceneWrapperR& operator=(const qglSceneWrapperR&) = delete;

    int GetName(char16_t* pBuffer, int nSize) override;
    int GetImageNum() override;
    qglGLImageWrapperR* FindImage(const char16_t* pszName) override;
    // Null outside the array.
    qglGLImageWrapperR* GetImage(int nIndex) override;
    int GetCharNum() override;
    qglCharWrapperR* FindChar(const char16_t* pszName) override;
    qglCharWrapperR* GetChar(int nIndex) override;
    int GetObjectNum() override;
    qglObjectWrapperR* FindObject(const char16_t* pszName) override;
    qglObjectWrapperR* GetObject(int nIndex) override;
    int GetTriggerNum() override;
    // 0 when copied, else the copy's error code.
    int GetTriggerName(int nNumber, char16_t* pBuffer, int nSize) override;
    ~qglSceneWrapperR() override;

    CqglScene* GetQglScene() const { return m_pScene; }
    // The frame at which the table draws or advances the scene next.
    int GetFrame() const { return m_nFrame; }
    void StepFrame() { ++m_nFrame; }
    // The object wrapper whose handle this is; null when none.
    qglObjectWrapperR* FindObjectByHandle(CqglVirtualObject* pObject);

private:
    std::vector<qglGLImageWrapperR*> m_images;
    std::vector<qglCharWrapperR*> m_chars;
    std::vector<qglObjectWrapperR*> m_objects;
    CqglScene* m_pScene;
    int m_nFrame = 0;
};

// The secure wide copy of a controller text into a caller buffer: 0 when
// copied; 22 (null buffer or text, size 0 or less) or 34 (too small)
// otherwise, the buffer then holding an empty string when it has room.
int QglCopyText(char16_t* pBuffer, int nSize, const char* pszText);
