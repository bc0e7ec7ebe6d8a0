// The controller scene's item wrappers. Names come from the controller as
// CP932 text and reach callers as wide text.

#include "scene3d/Lumora3DCommon/qglWrappers.h"

#include <GL/gl.h>

#include <mutex>
#include <string>

#include "platform/CodePage.h"
#include "scene3d/Lumora3DCommon/qglRender.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/LibraryText.h"
#include "scene3d/QGLSys4_6_64/render/QglVirtualScene.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"

namespace {

// Owns the narrow copy of a wide name for one controller call and frees it on scope exit. Copying
// is deleted because two holders would delete[] the same buffer.
struct AnsiText {
    explicit AnsiText(const char16_t* pszText) : p(AllocAnsiFromWide(pszText)) {}
    ~AnsiText() { delete[] p; }
    AnsiText(const AnsiText&) = delete;
    AnsiText& operator=(const AnsiText&) = delete;
    char* p;
};

// Hands the caller an owned lock by move, so the table stays locked until the caller's variable
// goes out of scope. Without a render wrapper the result holds no mutex, and its destructor then
// unlocks nothing.
std::unique_lock<CCriticalSection> TableLock()
{
    qglRenderWrapperR* pWrapper = qglGetRenderWrapper();
    return pWrapper ? std::unique_lock<CCriticalSection>(*pWrapper->GetLock()) : std::unique_lock<CCriticalSection>();
}

// The first wrapper of the array whose handle is pHandle, walking at most
// the array's own length and the controller's present count.
template <class W, class H> W* FindByHandle(const std::vector<W*>& items, int nCount, H* pHandle)
{
    // A failed controller look-up arrives here as null. It must end here, since the null test
    // inside the loop covers the wrapper pointer and not its handle, so a wrapper stored with a
    // null handle would match.
    if (!pHandle) return nullptr;
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge
    // size_t. With 5 wrappers a count of 3 searches the first 3, and a count of 8 searches all 5.
    size_t n = nCount > 0 ? std::min(items.size(), static_cast<size_t>(nCount)) : 0;
    for (size_t i = 0; i < n; ++i)
        if (items[i] && items[i]->GetHandle() == pHandle) return items[i];
    return nullptr;
}

// The bound is the array made at construction, not the controller's present count. An index below
// GetImageNum can therefore still give null when the controller has gained items since.
template <class W> W* At(const std::vector<W*>& items, int nIndex)
{
    return nIndex >= 0 && static_cast<size_t>(nIndex) < items.size() ? items[nIndex] : nullptr;
}

// Turns the copy's error code into the 1 for success, 0 for failure that the item wrappers return.
// GetTriggerName skips this step, so there 0 means success.
int CopiedFlag(char16_t* pBuffer, int nSize, const char* pszText)
{
    return QglCopyText(pBuffer, nSize, pszText) == 0 ? 1 : 0;
}

} // namespace

int QglCopyText(char16_t* pBuffer, int nSize, const char* pszText)
{
    if (!pBuffer || nSize <= 0) return 22;
    // Written before the remaining checks, so that both a null text and a text that is too long
    // leave the caller an empty string.
    pBuffer[0] = 0;
    if (!pszText) return 22;
    std::u16string text = kw::Cp932ToUtf16(pszText);
    // The size is compared after conversion, in UTF-16 units rather than CP932 bytes. "abc" needs
    // nSize 4: with 3 the test is 3 + 1 > 3 and the result is 34.
    if (text.size() + 1 > static_cast<size_t>(nSize)) return 34;
    std::copy(text.begin(), text.end(), pBuffer);
    // std::copy moves only the characters, so the terminator is added here. The size check above
    // has kept one unit free for it.
    pBuffer[text.size()] = 0;
    return 0;
}

// ---- scene

qglSceneWrapperR::qglSceneWrapperR(CqglScene* pScene) : m_pScene(pScene)
{
    CqglVirtualRender* r = qglGetQglRender();
    // The arrays then stay empty for the life of the wrapper, as nothing fills them later.
    if (!r || !pScene) return;
    // The counts are asked again after each entry, as the controller may
    // answer differently once an item has been reached.
    for (int i = 0; i < r->GetImageCount(pScene); ++i)
        m_images.push_back(new qglGLImageWrapperR(this, r->GetImageEntryAt(pScene, i), i));
    // The position is stored beside the handle because the item's GetName asks the controller by
    // scene and index, while its other operations pass the handle. Array position and controller
    // index must therefore stay equal.
    for (int i = 0; i < r->GetCharacterCount(pScene); ++i)
        m_chars.push_back(new qglCharWrapperR(this, r->GetCharacter(pScene, i), i));
    for (int i = 0; i < r->GetObjectCount(pScene); ++i)
        m_objects.push_back(new qglObjectWrapperR(this, r->GetObject(pScene, i), i));
    m_nFrame = 0;
}

// The item wrappers belong to the scene wrapper, so pointers handed out by the Find and Get
// methods end with it. The controller scene itself is not deleted here.
qglSceneWrapperR::~qglSceneWrapperR()
{
    for (auto* p : m_images) delete p;
    for (auto* p : m_chars) delete p;
    for (auto* p : m_objects) delete p;
}

int qglSceneWrapperR::GetName(char16_t* pBuffer, int nSize)
{
    CqglVirtualRender* r = qglGetQglRender();
    if (!r || !pBuffer || nSize <= 0) return 0;
    // The caption is first fetched as CP932 bytes into a buffer of nSize bytes, although nSize
    // counts wide characters in the caller's buffer. An nSize of 8 thus leaves room for at most 7
    // bytes of caption.
    std::string ansi(static_cast<size_t>(nSize), '\0');
    int nResult = r->GetSceneCaption(m_pScene, ansi.data(), nSize);
    // Forces an end within the buffer, so that c_str() stops there even when the controller filled
    // every byte.
    ansi.back() = '\0';
    QglCopyText(pBuffer, nSize, ansi.c_str());
    // This is the controller's own answer for the caption. The outcome of the wide copy is not
    // reported.
    return nResult;
}

// Asks the controller each time instead of using the array's length. FindImage takes this value as
// its second search limit.
int qglSceneWrapperR::GetImageNum()
{
    CqglVirtualRender* r = qglGetQglRender();
    return r && m_pScene ? r->GetImageCount(m_pScene) : 0;
}

// The controller resolves the name to a handle, and the handle is then matched to the existing
// wrapper. The caller gets the same object that GetImage returns, and null for an image that has
// no wrapper in the array.
qglGLImageWrapperR* qglSceneWrapperR::FindImage(const char16_t* pszName)
{
    CqglVirtualRender* r = qglGetQglRender();
    if (!r || !m_pScene) return nullptr;
    QGL_IMAGE_ENTRY* p;
    {
        // The inner block frees the converted name as soon as the controller has answered, before
        // the array is searched.
        AnsiText name(pszName);
        p = r->FindImageEntry(m_pScene, name.p);
    }
    return FindByHandle(m_images, GetImageNum(), p);
}

qglGLImageWrapperR* qglSceneWrapperR::GetImage(int nIndex) { return At(m_images, nIndex); }

int qglSceneWrapperR::GetCharNum()
{
    CqglVirtualRender* r = qglGetQglRender();
    return r && m_pScene ? r->GetCharacterCount(m_pScene) : 0;
}

qglCharWrapperR* qglSceneWrapperR::FindChar(const char16_t* pszName)
{
    CqglVirtualRender* r = qglGetQglRender();
    if (!r || !m_pScene) return nullptr;
    CqglVirtualCharacter* p;
    {
        AnsiText name(pszName);
        p = r->FindCharacter(m_pScene, name.p);
    }
    return FindByHandle(m_chars, GetCharNum(), p);
}

qglCharWrapperR* qglSceneWrapperR::GetChar(int nIndex) { return At(m_chars, nIndex); }

int qglSceneWrapperR::GetObjectNum()
{
    CqglVirtualRender* r = qglGetQglRender();
    return r && m_pScene ? r->GetObjectCount(m_pScene) : 0;
}

qglObjectWrapperR* qglSceneWrapperR::FindObject(const char16_t* pszName)
{
    CqglVirtualRender* r = qglGetQglRender();
    if (!r || !m_pScene) return nullptr;
    CqglVirtualObject* p;
    {
        AnsiText name(pszName);
        p = r->FindObject(m_pScene, name.p);
    }
    return FindByHandle(m_objects, GetObjectNum(), p);
}

// Lets a character wrapper turn its node handle into this scene's object wrapper. A null handle
// gives null.
qglObjectWrapperR* qglSceneWrapperR::FindObjectByHandle(CqglVirtualObject* pObject)
{
    return FindByHandle(m_objects, GetObjectNum(), pObject);
}

qglObjectWrapperR* qglSceneWrapperR::GetObject(int nIndex) { return At(m_objects, nIndex); }

int qglSceneWrapperR::GetTriggerNum()
{
    CqglVirtualRender* r = qglGetQglRender();
    return r && m_pScene ? r->GetAnimationGroupCount(m_pScene) : 0;
}

int qglSceneWrapperR::GetTriggerName(int nNumber, char16_t* pBuffer, int nSize)
{
    CqglVirtualRender* r = qglGetQglRender();
    // Without a controller or scene the text is null, so the copy returns 22 and empties a usable
    // buffer.
    const char* psz = r && m_pScene ? r->GetAnimationGroupCaption(m_pScene, nNumber) : nullptr;
    return QglCopyText(pBuffer, nSize, psz);
}

// ---- image

qglGLImageWrapperR::qglGLImageWrapperR(qglSceneWrapperR* pOwner, QGL_IMAGE_ENTRY* pImage, int nIndex)
    : m_pOwner(pOwner), m_pImage(pImage), m_nIndex(nIndex)
{
}

int qglGLImageWrapperR::GetName(char16_t* pBuffer, int nSize)
{
    // An image loaded from a file has no scene to ask for its name.
    CqglVirtualRender* r = qglGetQglRender();
    if (!r || !m_pOwner) {
        // Copying a null text is done only to empty the caller's buffer.
        QglCopyText(pBuffer, nSize, nullptr);
        return 0;
    }
    // The entry is looked up afresh by scene and index; the stored m_pImage is not used for the
    // name.
    QGL_IMAGE_ENTRY* p = r->GetImageEntry(m_pOwner->GetQglScene(), m_nIndex);
    return CopiedFlag(pBuffer, nSize, p ? p->szName : nullptr);
}

// Generates the integer getters that differ only in the controller call. Each gives 0 without a
// controller.
#define QGL_IMAGE_INT(fn, call)                                                                                     \
    int qglGLImageWrapperR::fn()                                                                                    \
    {                                                                                                               \
        CqglVirtualRender* r = qglGetQglRender();                                                                   \
        return r ? r->call(m_pImage) : 0;                                                                           \
    }
QGL_IMAGE_INT(GetWidth, GetImageWidth)
QGL_IMAGE_INT(GetHeight, GetImageHeight)
QGL_IMAGE_INT(GetOffsetX, GetImageOffsetX)
QGL_IMAGE_INT(GetOffsetY, GetImageOffsetY)
QGL_IMAGE_INT(IsSubImage, IsImageAlias)
#undef QGL_IMAGE_INT

int qglGLImageWrapperR::GetFileName(char16_t* pBuffer, int nSize)
{
    CqglVirtualRender* r = qglGetQglRender();
    const char* psz = r ? static_cast<const char*>(r->GetImageEntryTail(m_pImage)) : nullptr;
    return CopiedFlag(pBuffer, nSize, psz);
}

uint32_t qglGLImageWrapperR::GetTexture()
{
    CqglVirtualRender* r = qglGetQglRender();
    return r ? r->GetImageTexture(m_pImage) : 0;
}

// The cast is unchecked, so pOther must be null or a qglGLImageWrapperR. A null source is passed
// on as a null handle, and the controller's result is returned.
int qglGLImageWrapperR::CopyFrom(qglGLImageWrapper* pOther)
{
    CqglVirtualRender* r = qglGetQglRender();
    if (!r) return -1;
    auto* pSource = static_cast<qglGLImageWrapperR*>(pOther);
    r->MakeCurrent();
    int nResult;
    {
        auto lock = TableLock();
        nResult = r->CopyImage(m_pImage, pSource ? pSource->GetHandle() : nullptr);
        // Unbinds the texture while the controller's context is still current and the table lock
        // is held, so later texture calls in that context do not land on this image.
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Must come after the last GL call, as it leaves the thread without a context. The early
    // return of -1 above does not reach it and leaves the caller's context current.
    KwGLMakeCurrent(nullptr, nullptr);
    return nResult;
}

// Follows the same sequence as CopyFrom: make current, lock, work, unbind, unlock, release the
// context. A caller drawing in its own context must make it current again.
int qglGLImageWrapperR::TransferSubImage(const void* pPixels, int x, int y, int nWidth, int nHeight)
{
    CqglVirtualRender* r = qglGetQglRender();
    if (!r) return -1;
    r->MakeCurrent();
    int nResult;
    {
        auto lock = TableLock();
        nResult = r->TransferSubTexture(m_pImage, pPixels, x, y, nWidth, nHeight);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    KwGLMakeCurrent(nullptr, nullptr);
    return nResult;
}

// ---- character

qglCharWrapperR::qglCharWrapperR(qglSceneWrapperR* pOwner, CqglVirtualCharacter* pChar, int nIndex)
    : m_pOwner(pOwner), m_pChar(pChar), m_nIndex(nIndex)
{
}

int qglCharWrapperR::GetName(char16_t* pBuffer, int nSize)
{
    CqglVirtualRender* r = qglGetQglRender();
    QGL_CHARACTER_ENTRY* p = r && m_pOwner ? r->GetCharacterEntry(m_pOwner->GetQglScene(), m_nIndex) : nullptr;
    return CopiedFlag(pBuffer, nSize, p ? p->szName : nullptr);
}

int qglCharWrapperR::GetString(char16_t* pBuffer, int nSize)
{
    CqglVirtualRender* r = qglGetQglRender();
    return CopiedFlag(pBuffer, nSize, r ? r->GetCharacterCaption(m_pChar) : nullptr);
}

int qglCharWrapperR::GetItemCount()
{
    CqglVirtualRender* r = qglGetQglRender();
    return r ? r->GetCharacterAnimationGroupCount(m_pChar) : 0;
}

int qglCharWrapperR::GetItemName(int nNumber, char16_t* pBuffer, int nSize)
{
    CqglVirtualRender* r = qglGetQglRender();
    return CopiedFlag(pBuffer, nSize, r ? r->GetCharacterAnimationGroupCaption(m_pChar, nNumber) : nullptr);
}

// Takes the table lock but, unlike CopyFrom, neither makes the controller's context current nor
// clears the thread's context. A null pOther reaches the controller as a null handle.
int qglCharWrapperR::ReplaceChar(qglCharWrapper* pOther)
{
    CqglVirtualRender* r = qglGetQglRender();
    if (!r) return -1;
    auto* pSource = static_cast<qglCharWrapperR*>(pOther);
    auto lock = TableLock();
    return r->AttachCharacterSubScene(m_pChar, pSource ? pSource->GetHandle() : nullptr);
}

qglObjectWrapperR* qglCharWrapperR::GetObject()
{
    CqglVirtualRender* r = qglGetQglRender();
    if (!r || !m_pOwner) return nullptr;
    // The result is null when the character has no node or when that node has no wrapper in the
    // owner's array.
    return m_pOwner->FindObjectByHandle(r->GetCharacterNode(m_pChar));
}

int qglCharWrapperR::SetCharPosOnGridN(const char16_t* pszName, int nValue, float x, float y, float fWidth,
                                       float fHeight)
{
    CqglVirtualRender* r = qglGetQglRender();
    if (!r) return -1;
    // The converted name is freed only after the return expression has been evaluated, so it stays
    // valid throughout the controller call.
    AnsiText name(pszName);
    return r->BlendCharacterFromScreenByName(m_pChar, name.p, nValue, x, y, fWidth, fHeight);
}

int qglCharWrapperR::SetCharPosOnGrid(int nNumber, int nValue, float x, float y, float fWidth, float fHeight)
{
    CqglVirtualRender* r = qglGetQglRender();
    return r ? r->BlendCharacterFromScreen(m_pChar, nNumber, nValue, x, y, fWidth, fHeight) : -1;
}

// ---- object

qglObjectWrapperR::qglObjectWrapperR(qglSceneWrapperR* pOwner, CqglVirtualObject* pObject, int nIndex)
    : m_pOwner(pOwner), m_pObject(pObject), m_nIndex(nIndex)
{
}

int qglObjectWrapperR::GetName(char16_t* pBuffer, int nSize)
{
    CqglVirtualRender* r = qglGetQglRender();
    QGL_NODE_ENTRY* p = r && m_pOwner ? r->GetObjectEntry(m_pOwner->GetQglScene(), m_nIndex) : nullptr;
    return CopiedFlag(pBuffer, nSize, p ? p->szName : nullptr);
}

// Without a controller the result is -1 and pMatrix is not written, so the caller must check the
// result before reading the matrix.
int qglObjectWrapperR::GetMatrix(float* pMatrix)
{
    CqglVirtualRender* r = qglGetQglRender();
    return r ? r->GetNodeMatrixInCurrent(m_pObject, pMatrix) : -1;
}

void qglObjectWrapperR::SetTransform(float tx, float ty, float tz, float rx, float ry, float rz, float sx, float sy,
                                     float sz)
{
    // There is no result to report: without a controller the transform is dropped and not kept for
    // later.
    if (CqglVirtualRender* r = qglGetQglRender()) r->SetObjectTransform(m_pObject, tx, ty, tz, rx, ry, rz, sx, sy, sz);
}

void qglObjectWrapperR::SetMatrix(const float* pMatrix)
{
    if (CqglVirtualRender* r = qglGetQglRender()) r->SetObjectOffsetMatrix(m_pObject, pMatrix);
}
