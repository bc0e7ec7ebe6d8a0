// The scene script keywords of scene settings, cameras, lights, objects,
// characters, effects, images and display attributes.
#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scene3d/QGLSys4_6_64/plugins/QglPlugins.h"
#include "scene3d/QGLSys4_6_64/render/QglImage.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglAnimGroup.h"
#include "scene3d/QGLSys4_6_64/scene/QglAttribute.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"
#include "scene3d/QGLSys4_6_64/script/QglScriptReader.h"

namespace {

// Longest text taken for one argument; the buffers add one byte for the terminator.
constexpr int kWidth = 64;
// Returned for nearly every failure here, whatever code was passed to ReportError; a failed image
// creation is one exception.
constexpr int kFailed = static_cast<int>(QGL_SCRIPT_SYNTAX);

// Sets the key at frame 0 of the track: made (key parameters 0) when the
// track has none there, its values replaced otherwise.
void SetFrameZeroKey(CqglKeyTrack& track, const float* pValues, int nValues)
{
    // An existing key at frame 0 is overwritten in place and keeps its other parameters. nValues
    // must fit the key's values array.
    QGL_KEY* pKeys = track.MutableKeys();
    for (int i = 0; i < track.GetKeyCount(); ++i)
        if (pKeys[i].nFrame == 0) {
            pKeys[i].nValues = nValues;
            std::memcpy(pKeys[i].values, pValues, sizeof(float) * static_cast<size_t>(nValues));
            return;
        }
    // Zeroing the key also sets its frame to 0, which is why nFrame is not assigned.
    QGL_KEY key = {};
    key.nValues = nValues;
    std::memcpy(key.values, pValues, sizeof(float) * static_cast<size_t>(nValues));
    // The result serves as the index of the new key. A negative one means nothing was added, and 0
    // means the key is already first, so neither needs a move.
    int n = track.AppendKey(key);
    if (n <= 0) return;
    // Frame 0 comes before every later key.
    pKeys = track.MutableKeys();
    // The new key is saved before the shift, because the memmove writes over slot n. With n at 2,
    // frames 10, 20, 0 become 0, 10, 20.
    QGL_KEY made = pKeys[n];
    std::memmove(pKeys + 1, pKeys, sizeof(QGL_KEY) * static_cast<size_t>(n));
    pKeys[0] = made;
}

// Turns three read values into the four-float form used for vectors and colours, with 1 as the
// fourth.
void SetVector(float* pDst, const float* pSrc)
{
    pDst[0] = pSrc[0];
    pDst[1] = pSrc[1];
    pDst[2] = pSrc[2];
    pDst[3] = 1.0f;
}

// The text cut to the field (names are at most 63 bytes by then).
template <size_t N>
void CopyCut(char (&dst)[N], const char* pszSrc)
{
    size_t n = strnlen(pszSrc, N - 1);
    std::memcpy(dst, pszSrc, n);
    dst[n] = '\0';
}

}  // namespace

// Reads exactly nCount numbers and divides each by fDivide; colour keywords pass 255, so 128
// becomes about 0.502. Any other number of arguments is reported under pszLabel and returns -1,
// leaving pValues untouched. Callers turn the -1 into kFailed.
int CqglScriptReader::ReadValues(float* pValues, int nCount, const char* pszLabel, float fDivide)
{
    // Sixteen rows set the upper limit for nCount, which OffsetMatrix uses in full.
    char values[16][kWidth + 1];
    if (ReadArgs(&values[0][0], nCount, kWidth) != nCount) {
        ReportError(pszLabel, QGL_SCRIPT_BAD_ARGS);
        return -1;
    }
    for (int i = 0; i < nCount; ++i) pValues[i] = static_cast<float>(QglAtof(values[i]) / fDivide);
    return 0;
}

// Reads a single argument as text. pszName needs room for kWidth + 1 bytes, and the name is not
// tested with IsValidName.
int CqglScriptReader::ReadName(char* pszName, const char* pszLabel)
{
    if (ReadArgs(pszName, 1, kWidth) != 1) {
        ReportError(pszLabel, QGL_SCRIPT_BAD_ARGS);
        return -1;
    }
    return 0;
}

// Reads the name after a block keyword and enters it in the symbol table. Every block keyword
// calls it before creating anything, so a bad or repeated name makes no scene object. Returns 0 or
// kFailed, with the error already reported.
int CqglScriptReader::ReadBlockName(int nKeyword, bool bValidName, char* pszName)
{
    int nKind = NextToken(pszName);
    // Images pass false for bValidName, so any word will do as an image name; the other blocks
    // also require IsValidName.
    if (nKind != QGL_TOK_WORD || (bValidName && !IsValidName(pszName))) {
        ReportError(nKind == -9 ? "" : pszName, QGL_SCRIPT_SYNTAX);
        return kFailed;
    }
    // The block keyword is not passed on, so names of all block kinds share one table and a light
    // cannot reuse the name of a camera. The entry remains even if making the scene object fails
    // afterwards.
    int r = DefineSymbol(pszName, 0, "");
    if (r == -3) {
        ReportError(pszName, QGL_SCRIPT_TOO_LONG);
        return kFailed;
    }
    if (r == -2) {
        ReportError(pszName, QGL_SCRIPT_MEMORY);
        return kFailed;
    }
    // Results other than -3 and -2 are all reported as a redefinition.
    if (r != 0) {
        ReportError(pszName, QGL_SCRIPT_REDEFINED);
        return kFailed;
    }
    (void)nKeyword;
    return 0;
}

// Finds the node that Position, Rotation, Scale and target act on in the open block. Characters
// open an object block with currentNode set to their own node, so they need no case here. Null
// means the block has no node, and callers report that as a missing target.
CqglObject* CqglScriptReader::PropertyNode()
{
    switch (blockKind) {
    case QGL_BLOCK_CAMERA: return currentCamera ? currentCamera->m_pNode : nullptr;
    case QGL_BLOCK_OBJECT: return currentNode;
    case QGL_BLOCK_LIGHT: return currentLight ? currentLight->m_pNode : nullptr;
    default: return nullptr;
    }
}

// Builds the path of an image file, returning 0, or -1 when it does not fit in cbPath bytes. The
// text may have been cut in that case and must not be used.
int CqglScriptReader::ResolvePath(const char* pszToken, char* pszPath, size_t cbPath)
{
    int n;
    // A path from "." named the process's current folder, which was the
    // plug-in folder; this process's own current folder is not asked.
    if (pszToken[0] == '.') n = std::snprintf(pszPath, cbPath, "%s/%s", QglPluginFolder().c_str(), pszToken);
    else n = std::snprintf(pszPath, cbPath, "%s%s", scriptFolder, pszToken);
    // snprintf returns the full length needed, so a result equal to cbPath already means that the
    // last byte was lost to the terminator.
    return n < 0 || static_cast<size_t>(n) >= cbPath ? -1 : 0;
}

// Runs one keyword, reading its arguments from the script. The keyword passes through a chain of
// switches, one per subject, and each leaves it alone if it has no case for it; what remains goes
// to the geometry or animation keywords. Block keywords set blockKind and a current pointer, and
// the property keywords after them check both before writing. Returns 0 on success.
int CqglScriptReader::ExecuteKeyword(int nKeyword)
{
    // Holds a full token, since NextToken writes here as well as ReadName.
    char name[kTokenSize];
    float v[16];

    // In an animation-group block these keywords are the group's own.
    if (blockKind == QGL_BLOCK_ANIMATION_GROUP &&
        (nKeyword == QGL_KW_STARTFRAME || nKeyword == QGL_KW_ENDFRAME || nKeyword == QGL_KW_CAPTION))
        return ExecuteAnimationKeyword(nKeyword);

    // Block keywords.
    switch (nKeyword) {
    case QGL_KW_CAMERA: {
        if (ReadBlockName(nKeyword, true, name)) return kFailed;
        CqglCamera* p = scene->NewCamera(name);
        if (!p) {
            ReportError(name, QGL_SCRIPT_MEMORY);
            return kFailed;
        }
        // Starting values for a camera whose block does not set them; ProjectionDistance later
        // replaces m_fNear and zoom replaces m_fZoom.
        p->m_fViewAngle = 45.0f;
        p->m_fNear = 1.0f;
        p->m_fZoom = 1.0f;
        p->m_pNode->m_pTarget = nullptr;
        currentCamera = p;
        // From here Position, Rotation and target act on this camera's node through PropertyNode.
        blockKind = QGL_BLOCK_CAMERA;
        // Clears the record of the last keyed property, so one from the previous block does not
        // carry over.
        lastKeyed = QGL_KEYED_NONE;
        return 0;
    }
    case QGL_KW_IMAGE: {
        if (ReadBlockName(nKeyword, false, name)) return kFailed;
        blockKind = QGL_BLOCK_IMAGE;
        // AutoMipmap holds for one image only and has to be given again in each image block.
        autoMipmap = 0;
        CqglImage* p = scene->NewImage(name);
        if (!p) {
            ReportError("val", QGL_SCRIPT_IMAGE_FAILED);
            return static_cast<int>(QGL_SCRIPT_IMAGE_FAILED);
        }
        currentImage = p;
        // The two names start equal and part at the first alias: imageName stays the main name for
        // loading, currentAlias moves on and decides where Offset is stored.
        CopyCut(imageName, name);
        CopyCut(currentAlias, name);
        return 0;
    }
    case QGL_KW_DISPATTR: {
        if (ReadBlockName(nKeyword, true, name)) return kFailed;
        CqglAttribute* p = scene->NewAttribute(name);
        if (!p) {
            ReportError(name, QGL_SCRIPT_MEMORY);
            return kFailed;
        }
        // The colour, map and mode keywords write to this attribute until another one is opened.
        // It is separate from currentAttribute, which an object selects by name.
        currentDispAttr = p;
        blockKind = QGL_BLOCK_DISPATTR;
        lastKeyed = QGL_KEYED_NONE;
        return 0;
    }
    case QGL_KW_OBJECT: {
        if (ReadBlockName(nKeyword, true, name)) return kFailed;
        CqglObject* p = scene->NewObject(name);
        if (!p) {
            ReportError(name, QGL_SCRIPT_MEMORY);
            return kFailed;
        }
        currentNode = p;
        // A plain object is no character, so DefaultCharacter and caption are refused until a
        // character block is opened.
        currentCharacter = nullptr;
        blockKind = QGL_BLOCK_OBJECT;
        lastKeyed = QGL_KEYED_NONE;
        return 0;
    }
    case QGL_KW_CHARACTER: {
        if (ReadBlockName(nKeyword, true, name)) return kFailed;
        CqglCharacter* p = scene->NewCharacter(name);
        if (!p) {
            ReportError(name, QGL_SCRIPT_MEMORY);
            return kFailed;
        }
        currentCharacter = p;
        // A character shares the object block kind, and its own node becomes the current one, so
        // placement, attribute and surface keywords work on it unchanged.
        currentNode = p->m_pNode;
        blockKind = QGL_BLOCK_OBJECT;
        lastKeyed = QGL_KEYED_NONE;
        return 0;
    }
    case QGL_KW_LIGHT: {
        if (ReadBlockName(nKeyword, true, name)) return kFailed;
        CqglLight* p = scene->NewLight(name);
        if (!p) {
            ReportError(name, QGL_SCRIPT_MEMORY);
            return kFailed;
        }
        currentLight = p;
        blockKind = QGL_BLOCK_LIGHT;
        lastKeyed = QGL_KEYED_NONE;
        return 0;
    }
    case QGL_KW_EFFECT: {
        if (ReadBlockName(nKeyword, true, name)) return kFailed;
        // The effect is made by its "SourceFile", the scene's effects
        // being made from their file.
        CopyCut(effectName, name);
        // Until SourceFile succeeds there is no effect, and an attribute keyword in this block is
        // refused.
        currentEffect = nullptr;
        blockKind = QGL_BLOCK_EFFECT;
        return 0;
    }
    // The name is still read and defined, so the script stays in step and the name counts as
    // taken. No block is opened: blockKind keeps its former value.
    case QGL_KW_SPLITE:
        if (ReadBlockName(nKeyword, true, name)) return kFailed;
        ReportError(name, QGL_SCRIPT_IGNORED);
        return 0;
    default: break;
    }

    // Node properties.
    switch (nKeyword) {
    case QGL_KW_POSITION:
    case QGL_KW_ROTATION:
    case QGL_KW_SCALE: {
        const char* pszLabel = nKeyword == QGL_KW_POSITION   ? "Position {}"
                               : nKeyword == QGL_KW_ROTATION ? "Rotation {}"
                                                             : "Scale {}";
        // Recorded before the checks below, so even a refused keyword changes it.
        lastKeyed = nKeyword == QGL_KW_POSITION   ? QGL_KEYED_POSITION
                    : nKeyword == QGL_KW_ROTATION ? QGL_KEYED_ROTATION
                                                  : QGL_KEYED_SCALE;
        CqglObject* pNode = PropertyNode();
        // Scale applies to objects and characters only; cameras and lights have a node too, but
        // take just position and rotation.
        if (!pNode || (nKeyword == QGL_KW_SCALE && blockKind != QGL_BLOCK_OBJECT)) {
            ReportError(pszLabel, QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        if (ReadValues(v, 3, pszLabel)) return kFailed;
        float* pDst = nKeyword == QGL_KW_POSITION   ? pNode->m_position
                      : nKeyword == QGL_KW_ROTATION ? pNode->m_rotation
                                                    : pNode->m_scale;
        CqglKeyTrack& track = nKeyword == QGL_KW_POSITION   ? pNode->m_positionTrack
                              : nKeyword == QGL_KW_ROTATION ? pNode->m_rotationTrack
                                                            : pNode->m_scaleTrack;
        SetVector(pDst, v);
        // The track receives the same four floats as the node, so its key at frame 0 agrees with
        // the stored value: Position 1 2 3 gives 1, 2, 3, 1 in both.
        SetFrameZeroKey(track, pDst, 4);
        return 0;
    }
    case QGL_KW_PIVOT: {
        if (blockKind != QGL_BLOCK_OBJECT || !currentNode) {
            ReportError("pivot {}", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        if (ReadValues(v, 3, "pivot {}")) return kFailed;
        // The pivot has no track here; it is a fixed value of the node.
        SetVector(currentNode->m_pivot, v);
        return 0;
    }
    case QGL_KW_TARGET: {
        lastKeyed = QGL_KEYED_NONE;
        CqglObject* pNode = PropertyNode();
        if (!pNode) {
            ReportError("target {}", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        if (ReadName(name, "target {}")) return kFailed;
        // Names are looked up among objects, then cameras, lights and characters, and the first
        // match wins. The target must already be defined, as nothing is resolved later.
        CqglVirtualObject* pTarget = scene->FindObject(name);
        if (!pTarget)
            if (CqglVirtualCamera* p = scene->FindCamera(name)) pTarget = p->GetNode();
        if (!pTarget)
            if (CqglVirtualLight* p = scene->FindLight(name)) pTarget = p->GetNode();
        if (!pTarget)
            if (CqglVirtualCharacter* p = scene->FindCharacter(name)) pTarget = p->GetNode();
        // Null from a failed search and a node of another class both end as null here, and the
        // previous target is then kept.
        CqglObject* pObject = dynamic_cast<CqglObject*>(pTarget);
        if (!pObject) {
            ReportError(name, QGL_SCRIPT_UNKNOWN_NAME);
            return kFailed;
        }
        pNode->m_pTarget = pObject;
        return 0;
    }
    case QGL_KW_OFFSETMATRIX:
        // The sixteen values are read and dropped, which moves the reader past them; a wrong count
        // still fails the keyword.
        if (ReadValues(v, 16, "OffsetMatrix {}")) return kFailed;
        ReportError("OffsetMatrix {}", QGL_SCRIPT_IGNORED);
        return 0;
    case QGL_KW_ORIENTATION:
        // Read and ignored in the same way, with one value.
        if (ReadValues(v, 1, "Orientation {}")) return kFailed;
        ReportError("Orientation {}", QGL_SCRIPT_IGNORED);
        return 0;
    default: break;
    }

    // Cameras and lights.
    switch (nKeyword) {
    case QGL_KW_PROJECTIONDISTANCE:
    case QGL_KW_ZOOM: {
        const char* pszLabel = nKeyword == QGL_KW_ZOOM ? "zoom {}" : "ProjectionDistance {}";
        lastKeyed = QGL_KEYED_NONE;
        // lastKeyed is cleared before this check because neither value has a keyed property here.
        if (blockKind != QGL_BLOCK_CAMERA || !currentCamera) {
            ReportError(pszLabel, QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        // One value serves both keywords: zoom goes to m_fZoom, ProjectionDistance to m_fNear,
        // stored without a range check.
        if (ReadValues(v, 1, pszLabel)) return kFailed;
        (nKeyword == QGL_KW_ZOOM ? currentCamera->m_fZoom : currentCamera->m_fNear) = v[0];
        return 0;
    }
    // Answered as undefined without reading its argument or reporting an error here.
    case QGL_KW_PROJECTIONANGLE: return static_cast<int>(QGL_SCRIPT_UNDEFINED);
    case QGL_KW_COLOR:
    case QGL_KW_INTENSITY:
    case QGL_KW_CUTOFF:
    case QGL_KW_TYPE: {
        const char* pszLabel = nKeyword == QGL_KW_COLOR       ? "color {}"
                               : nKeyword == QGL_KW_INTENSITY ? "intensity {}"
                               : nKeyword == QGL_KW_CUTOFF    ? "cutoff {}"
                                                              : "type {}";
        // The three keywords with a keyed property record it; type leaves lastKeyed as it was.
        if (nKeyword == QGL_KW_COLOR) lastKeyed = QGL_KEYED_COLOR;
        if (nKeyword == QGL_KW_INTENSITY) lastKeyed = QGL_KEYED_INTENSITY;
        if (nKeyword == QGL_KW_CUTOFF) lastKeyed = QGL_KEYED_CUTOFF;
        if (blockKind != QGL_BLOCK_LIGHT || !currentLight) {
            ReportError(pszLabel, QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        if (nKeyword == QGL_KW_TYPE) {
            if (ReadName(name, pszLabel)) return kFailed;
            // The words match in any case; an unknown one fails and leaves the light's type
            // unchanged.
            if (QglEqualNoCase(name, "DIRECTIONAL")) currentLight->m_nType = QGL_LIGHT_DIRECTIONAL;
            else if (QglEqualNoCase(name, "SPOT")) currentLight->m_nType = QGL_LIGHT_SPOT;
            else if (QglEqualNoCase(name, "POINT")) currentLight->m_nType = QGL_LIGHT_POINT;
            else {
                ReportError(name, QGL_SCRIPT_SYNTAX);
                return kFailed;
            }
            return 0;
        }
        if (nKeyword == QGL_KW_COLOR) {
            // Script colours run from 0 to 255 and are stored from 0 to 1: 255 128 0 becomes 1,
            // about 0.502, 0. Values beyond 255 are not limited.
            if (ReadValues(v, 3, pszLabel, 255.0f)) return kFailed;
            SetVector(currentLight->m_color, v);
            return 0;
        }
        // Intensity and cutoff are taken as written, with no division.
        if (ReadValues(v, 1, pszLabel)) return kFailed;
        (nKeyword == QGL_KW_INTENSITY ? currentLight->m_fIntensity : currentLight->m_fCutoff) = v[0];
        return 0;
    }
    default: break;
    }

    // Objects, characters and effects.
    switch (nKeyword) {
    // The same word does two jobs. In an object or character it selects the attribute that later
    // surfaces and shapes are added to; in an effect block it attaches the effect to the named
    // attribute.
    case QGL_KW_ATTRIBUTE: {
        if (blockKind != QGL_BLOCK_OBJECT && blockKind != QGL_BLOCK_EFFECT) {
            ReportError("attribute {}", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        if (ReadName(name, "attribute {}")) return kFailed;
        CqglVirtualAttribute* p = scene->FindAttribute(name);
        if (!p) {
            ReportError(name, QGL_SCRIPT_UNKNOWN_NAME);
            return kFailed;
        }
        if (blockKind == QGL_BLOCK_OBJECT) {
            // If the attribute is of another class the cast gives null, and later surface and
            // Shape keywords report a missing target.
            currentAttribute = dynamic_cast<CqglAttribute*>(p);
        } else {
            if (!currentEffect) {
                ReportError("attribute {}", QGL_SCRIPT_NO_TARGET);
                return kFailed;
            }
            // Needs an effect already made, so SourceFile has to come before attribute in an
            // effect block.
            p->SetEffect(currentEffect);
        }
        return 0;
    }
    case QGL_KW_DEFAULTCHARACTER: {
        if (!currentCharacter) {
            ReportError("DefaultCharacter {}", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        if (ReadName(name, "DefaultCharacter {}")) return kFailed;
        // The sub-scene has to be known to the scene already; only its pointer is handed over.
        CqglVirtualScene* pSub = scene->FindSubScene(name);
        if (!pSub) {
            ReportError(name, QGL_SCRIPT_UNKNOWN_NAME);
            return kFailed;
        }
        currentCharacter->SetSubScene(pSub);
        return 0;
    }
    case QGL_KW_CAPTION: {
        if (blockKind != QGL_BLOCK_OBJECT || !currentCharacter) {
            ReportError("caption ", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        // Every token kind but -9 is accepted as caption text, not words alone.
        if (NextToken(name) == -9) {
            ReportError("caption ", QGL_SCRIPT_SYNTAX);
            return kFailed;
        }
        CopyCut(currentCharacter->m_szCaption, name);
        return 0;
    }
    default: break;
    }

    // Images.
    switch (nKeyword) {
    // The block decides what the file is: an image, a shape library or an effect. The name is read
    // first, so it is consumed even when the block takes no file.
    case QGL_KW_SOURCEFILE: {
        int nKind = NextToken(name);
        if (nKind != QGL_TOK_WORD) {
            ReportError(nKind == -9 ? "" : name, QGL_SCRIPT_REDEFINED);
            return kFailed;
        }
        char path[512];
        if (blockKind == QGL_BLOCK_IMAGE && currentImage) {
            if (ResolvePath(name, path, sizeof path) == 0) {
                const uint32_t nFormat = scene->m_nPixelFormat;
                // The flag is consulted at this moment, since loading happens at once; AutoMipmap
                // placed after SourceFile has no effect on this load.
                int r = autoMipmap ? LoadMipmappedImage(currentImage, nFormat, GL_TEXTURE_2D, path)
                                   : LoadImageByName(currentImage, nFormat, GL_TEXTURE_2D, path);
                if (r >= 0) {
                    // The source path is stored only after a successful load, under the main image
                    // name rather than an alias.
                    if (QGL_IMAGE_ENTRY* pEntry = scene->FindImageEntry(imageName))
                        CopyCut(pEntry->szSource, path);
                    return 0;
                }
            } else {
                // When no path could be built, the message below shows the name from the script
                // instead.
                CopyCut(path, name);
            }
            // The controller is optional; without it only the script error is reported.
            if (controller) {
                std::string strMessage = std::string("**Cannot load image file ") + path;
                controller->SetMessage(strMessage.c_str());
            }
            ReportError(name, QGL_SCRIPT_NO_FILE);
            return kFailed;
        }
        if (blockKind == QGL_BLOCK_SHAPE_LIBRARY && currentShapeLibrary) return ReadShapeLibraryFile(name);
        if (blockKind == QGL_BLOCK_EFFECT) {
            // A relative effect path named the process's current folder,
            // which was the plug-in folder.
            bool bRelative = !(name[0] == '\\' || name[0] == '/' || (name[0] && name[1] == ':'));
            int n = bRelative ? std::snprintf(path, sizeof path, "%s/%s", QglPluginFolder().c_str(), name)
                              : std::snprintf(path, sizeof path, "%.511s", name);
            // The effect is created only from a path that fits the buffer; a longer one ends as a
            // missing file. The name comes from the block keyword, saved in effectName.
            CqglEffect* p = n > 0 && static_cast<size_t>(n) < sizeof path ? scene->NewEffect(effectName, path) : nullptr;
            if (!p) {
                ReportError(name, QGL_SCRIPT_NO_FILE);
                return kFailed;
            }
            currentEffect = p;
            return 0;
        }
        ReportError("SourceFile", QGL_SCRIPT_NO_TARGET);
        return kFailed;
    }
    case QGL_KW_PLACEHOLDER: {
        if (blockKind != QGL_BLOCK_IMAGE || !currentImage) {
            ReportError("Placeholder", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        if (ReadValues(v, 2, "Placeholder {}")) return kFailed;
        // Gives the image a blank texture in the scene's pixel format, so it is usable without a
        // file. The two values are read as floats and cut to whole numbers.
        if (CreateBlankTexture(currentImage, scene->m_nPixelFormat, QglCutToInt(v[0]), QglCutToInt(v[1]),
                               GL_TEXTURE_2D, 0) < 0) {
            ReportError("Placeholder {}", QGL_SCRIPT_IMAGE_FAILED);
            return kFailed;
        }
        return 0;
    }
    case QGL_KW_AUTOMIPMAP:
        if (blockKind != QGL_BLOCK_IMAGE) {
            ReportError("AutoMipmap", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        // Sets the flag only; the load in SourceFile acts on it, so this keyword has to come
        // first.
        autoMipmap = 1;
        return 0;
    case QGL_KW_ALIAS: {
        if (blockKind != QGL_BLOCK_IMAGE) {
            ReportError("alias", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        if (ReadName(name, "alias {}")) return kFailed;
        // An alias takes a place in the same symbol table as the block names, so it cannot repeat
        // one of them.
        int r = DefineSymbol(name, 0, "");
        if (r != 0) {
            ReportError(name, r == -3 ? QGL_SCRIPT_TOO_LONG : r == -2 ? QGL_SCRIPT_MEMORY : QGL_SCRIPT_REDEFINED);
            return kFailed;
        }
        // Each alias is attached to the main image name, even when another alias was given just
        // before.
        if (scene->AddImageAlias(imageName, name) < 0) {
            ReportError(name, QGL_SCRIPT_MEMORY);
            return kFailed;
        }
        // Offset now applies to this alias. In a block with image A, Offset, alias B, Offset, the
        // first goes to A and the second to B.
        CopyCut(currentAlias, name);
        return 0;
    }
    case QGL_KW_OFFSET: {
        if (blockKind != QGL_BLOCK_IMAGE) {
            ReportError("Offset", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        char values[4][kWidth + 1];
        // Up to four values are read, and only two or four are valid: x and y, optionally followed
        // by width and height.
        int n = ReadArgs(&values[0][0], 4, kWidth);
        if (n != 2 && n != 4) {
            ReportError("Offset {}", QGL_SCRIPT_BAD_ARGS);
            return kFailed;
        }
        // Without an entry under this name the values are read and dropped, and the keyword still
        // succeeds.
        if (QGL_IMAGE_ENTRY* pEntry = scene->FindImageEntry(currentAlias)) {
            pEntry->nOffsetX = QglCutToInt(QglAtof(values[0]));
            pEntry->nOffsetY = QglCutToInt(QglAtof(values[1]));
            // With two values the size is set to 0 explicitly, so a size from an earlier Offset
            // does not linger.
            pEntry->nOffsetWidth = n == 4 ? QglCutToInt(QglAtof(values[2])) : 0;
            pEntry->nOffsetHeight = n == 4 ? QglCutToInt(QglAtof(values[3])) : 0;
        }
        return 0;
    }
    default: break;
    }

    // Display attributes.
    switch (nKeyword) {
    case QGL_KW_AMBIENT:
    case QGL_KW_DIFFUSE:
    case QGL_KW_SPECULAR: {
        // This label goes with a wrong number of values, pszBlock with a wrong block; for diffuse
        // and specular they differ in capitals.
        const char* pszCount = nKeyword == QGL_KW_AMBIENT   ? "ambient {}"
                               : nKeyword == QGL_KW_DIFFUSE ? "diffuse {}"
                                                            : "specular {}";
        const char* pszBlock = nKeyword == QGL_KW_AMBIENT   ? "ambient {}"
                               : nKeyword == QGL_KW_DIFFUSE ? "Diffuse {}"
                                                            : "Specular {}";
        lastKeyed = nKeyword == QGL_KW_AMBIENT   ? QGL_KEYED_AMBIENT
                    : nKeyword == QGL_KW_DIFFUSE ? QGL_KEYED_DIFFUSE
                                                 : QGL_KEYED_SPECULAR;
        if (blockKind != QGL_BLOCK_DISPATTR || !currentDispAttr) {
            ReportError(pszBlock, QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        if (ReadValues(v, 3, pszCount, 255.0f)) return kFailed;
        CqglAttribute* a = currentDispAttr;
        float* pDst = nKeyword == QGL_KW_AMBIENT ? a->m_ambient : nKeyword == QGL_KW_DIFFUSE ? a->m_diffuse : a->m_specular;
        CqglKeyTrack& track = nKeyword == QGL_KW_AMBIENT   ? a->m_ambientTrack
                              : nKeyword == QGL_KW_DIFFUSE ? a->m_diffuseTrack
                                                           : a->m_specularTrack;
        SetVector(pDst, v);
        // Keeps the track's key at frame 0 equal to the colour just set, including the fourth
        // component 1.
        SetFrameZeroKey(track, pDst, 4);
        return 0;
    }
    case QGL_KW_SPECULARPOWER:
        lastKeyed = QGL_KEYED_SPECULARPOWER;
        if (blockKind != QGL_BLOCK_DISPATTR || !currentDispAttr) {
            ReportError("SpecularPower {}", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        // Two values are required: the specular level, then the shininess.
        if (ReadValues(v, 2, "specularpower {}")) return kFailed;
        currentDispAttr->m_fSpecularLevel = v[0];
        currentDispAttr->m_fShininess = v[1];
        // Only the shininess is keyed, as a single value; the level has no track entry here.
        SetFrameZeroKey(currentDispAttr->m_shininessTrack, &v[1], 1);
        return 0;
    case QGL_KW_OPACITY:
        lastKeyed = QGL_KEYED_OPACITY;
        if (blockKind != QGL_BLOCK_DISPATTR || !currentDispAttr) {
            ReportError("opacity {}", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        if (ReadValues(v, 1, "opacity {}")) return kFailed;
        // Stored as given, with no scaling by 255 and no limit.
        currentDispAttr->m_fOpacity = v[0];
        SetFrameZeroKey(currentDispAttr->m_opacityTrack, v, 1);
        return 0;
    case QGL_KW_POLYGONMODE:
    case QGL_KW_SHADING:
    case QGL_KW_DOUBLESIDED: {
        const char* pszLabel = nKeyword == QGL_KW_POLYGONMODE ? "polygonmode {}"
                               : nKeyword == QGL_KW_SHADING   ? "shading {}"
                                                              : "doublesided {}";
        if (blockKind != QGL_BLOCK_DISPATTR || !currentDispAttr) {
            ReportError(pszLabel, QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        if (ReadName(name, pszLabel)) return kFailed;
        CqglAttribute* a = currentDispAttr;
        // One row ties a word to its keyword and to the value stored for it.
        struct Word {
            int nKeyword;
            const char* pszWord;
            int32_t nValue;
        };
        static const Word s_words[] = {
            {QGL_KW_POLYGONMODE, "Polygon", QGL_POLYGON_FILL}, {QGL_KW_POLYGONMODE, "Wire", QGL_POLYGON_WIRE},
            {QGL_KW_POLYGONMODE, "Dot", QGL_POLYGON_DOT},      {QGL_KW_SHADING, "Smooth", QGL_SHADING_SMOOTH},
            {QGL_KW_SHADING, "Constant", QGL_SHADING_CONSTANT}, {QGL_KW_SHADING, "Off", QGL_SHADING_OFF},
            {QGL_KW_DOUBLESIDED, "On", 256},                   {QGL_KW_DOUBLESIDED, "Off", 0},
        };
        // The keyword must match as well as the word, because Off occurs twice: for shading it
        // gives QGL_SHADING_OFF, for doublesided 0. A word not in the table matches no row, so the
        // member keeps its value and the keyword still returns 0.
        for (const Word& w : s_words) {
            if (w.nKeyword != nKeyword || !QglEqualNoCase(name, w.pszWord)) continue;
            (nKeyword == QGL_KW_POLYGONMODE ? a->m_nPolygonMode
             : nKeyword == QGL_KW_SHADING   ? a->m_nShading
                                            : a->m_nDoubleSided) = w.nValue;
        }
        return 0;
    }
    case QGL_KW_TEXTUREMAP:
    case QGL_KW_AMBIENTMAP:
    case QGL_KW_REFLECTIONMAP: {
        const char* pszLabel = nKeyword == QGL_KW_TEXTUREMAP   ? "texturemap {}"
                               : nKeyword == QGL_KW_AMBIENTMAP ? "ambientmap {}"
                                                               : "reflectionmap {}";
        if (blockKind != QGL_BLOCK_DISPATTR || !currentDispAttr) {
            ReportError(pszLabel, QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        char values[2][kWidth + 1];
        if (ReadArgs(&values[0][0], 2, kWidth) != 2) {
            ReportError(pszLabel, QGL_SCRIPT_BAD_ARGS);
            return kFailed;
        }
        // The image must be defined earlier in the script; an unknown name leaves the map slot as
        // it was.
        CqglVirtualImage* pImage = scene->FindImage(values[0]);
        if (!pImage) {
            ReportError(values[0], QGL_SCRIPT_UNKNOWN_NAME);
            return kFailed;
        }
        const int nMap = nKeyword == QGL_KW_TEXTUREMAP   ? QGL_MAP_TEXTURE
                         : nKeyword == QGL_KW_AMBIENTMAP ? QGL_MAP_AMBIENT
                                                         : QGL_MAP_REFLECTION;
        // Each map kind has its own slot, so the three keywords can be combined in one attribute,
        // while repeating one replaces its image and value.
        currentDispAttr->m_maps[nMap] = pImage;
        currentDispAttr->m_mapValues[nMap] = static_cast<float>(QglAtof(values[1]));
        // The uvoffset, uvrotation and uvscale keywords carry no map name of their own; they act
        // on the map set last.
        currentMap = nMap;
        return 0;
    }
    case QGL_KW_BUMPMAP:
        // Both arguments are checked for number and then dropped, so scripts with bump maps still
        // load.
        if (ReadValues(v, 2, "bumpmap {}")) return kFailed;
        ReportError("bumpmap {}", QGL_SCRIPT_IGNORED);
        return 0;
    case QGL_KW_TEXTUREFORMAT:
        if (ReadValues(v, 1, "TextureFormat {}")) return kFailed;
        ReportError("TextureFormat {}", QGL_SCRIPT_IGNORED);
        return 0;
    case QGL_KW_UVOFFSET:
    case QGL_KW_UVROTATION:
    case QGL_KW_UVSCALE: {
        const char* pszLabel = nKeyword == QGL_KW_UVOFFSET     ? "uvoffset {}"
                               : nKeyword == QGL_KW_UVROTATION ? "uvrotation {}"
                                                               : "uvscale {}";
        lastKeyed = nKeyword == QGL_KW_UVOFFSET     ? QGL_KEYED_UVOFFSET
                    : nKeyword == QGL_KW_UVROTATION ? QGL_KEYED_UVROTATION
                                                    : QGL_KEYED_UVSCALE;
        // A map keyword must have come first. This also protects the array accesses below, which
        // use currentMap as their index.
        if (!currentDispAttr || currentMap == QGL_MAP_NONE) {
            ReportError(pszLabel, QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        if (ReadValues(v, 3, pszLabel)) return kFailed;
        CqglAttribute* a = currentDispAttr;
        // The value and its track are taken from the same map slot, so animation of one map does
        // not touch another.
        float* pDst = nKeyword == QGL_KW_UVOFFSET     ? a->m_uvOffset[currentMap]
                      : nKeyword == QGL_KW_UVROTATION ? a->m_uvRotation[currentMap]
                                                      : a->m_uvScale[currentMap];
        CqglKeyTrack& track = nKeyword == QGL_KW_UVOFFSET     ? a->m_uvOffsetTracks[currentMap]
                              : nKeyword == QGL_KW_UVROTATION ? a->m_uvRotationTracks[currentMap]
                                                              : a->m_uvScaleTracks[currentMap];
        SetVector(pDst, v);
        SetFrameZeroKey(track, pDst, 4);
        return 0;
    }
    default: break;
    }

    // Scene-wide keywords.
    switch (nKeyword) {
    case QGL_KW_CURRENTCAMERA: {
        if (ReadName(name, "$currentcamera {}")) return kFailed;
        CqglVirtualCamera* p = scene->FindCamera(name);
        if (!p) {
            ReportError(name, QGL_SCRIPT_UNKNOWN_NAME);
            return kFailed;
        }
        // The camera must be defined before this keyword; on an unknown name the former current
        // camera stays.
        scene->m_pCurrentCamera = p;
        return 0;
    }
    case QGL_KW_SCENECAPTION:
        // Any token except -9 serves as the caption, which is then cut to the size of the scene's
        // field.
        if (NextToken(name) == -9) {
            ReportError("", QGL_SCRIPT_SYNTAX);
            return kFailed;
        }
        CopyCut(scene->m_szCaption, name);
        return 0;
    case QGL_KW_SCENEAMBIENT:
        if (ReadValues(v, 3, "SceneAmbient {}", 255.0f)) return kFailed;
        // The ambient light becomes a four-float colour with 1 in the fourth place, unlike
        // ClearColor, which reads all four values from the script.
        SetVector(scene->m_ambient, v);
        return 0;
    case QGL_KW_CLEARCOLOR:
        if (ReadValues(v, 4, "ClearColor {}", 255.0f)) return kFailed;
        scene->SetClearColor(v[0], v[1], v[2], v[3]);
        return 0;
    case QGL_KW_FRAMESCALE:
        if (ReadValues(v, 1, "framescale {}")) return kFailed;
        // The scale is kept in the scene and in the reader. It is applied as frame numbers are
        // read, so it must precede startframe and endframe; a later change does not rescale them.
        scene->m_fFrameScale = v[0];
        frameScale = v[0];
        return 0;
    case QGL_KW_STARTFRAME:
    case QGL_KW_ENDFRAME: {
        if (ReadValues(v, 1, nKeyword == QGL_KW_STARTFRAME ? "startframe {}" : keywordText)) return kFailed;
        // The fraction is dropped before scaling: 10.7 with a scale of 1.5 becomes 10 and then 15,
        // where scaling first would give 16.
        const int32_t n = QglCutToInt(std::trunc(static_cast<double>(v[0])) * static_cast<double>(scene->m_fFrameScale));
        (nKeyword == QGL_KW_STARTFRAME ? scene->m_nStartFrame : scene->m_nEndFrame) = n;
        return 0;
    }
    case QGL_KW_FOGMODE: {
        if (ReadName(name, "fogmode {}")) return kFailed;
        // The position in this table is the mode number passed to SetFogMode, so the order
        // matters: exp gives 2.
        static const char* const s_modes[] = {"none", "linear", "exp", "exp2"};
        for (int i = 0; i < 4; ++i)
            if (QglEqualNoCase(name, s_modes[i])) {
                scene->SetFogMode(i);
                return 0;
            }
        ReportError(name, QGL_SCRIPT_UNDEFINED);
        return kFailed;
    }
    case QGL_KW_FOGCOLOR:
        if (ReadValues(v, 4, "fogcolor {}", 255.0f)) return kFailed;
        scene->SetFogColor(v[0], v[1], v[2], v[3]);
        return 0;
    case QGL_KW_FOGPARAM:
        if (ReadValues(v, 3, "fogparam {}")) return kFailed;
        // The first two values are the fog range and the third the density; all three are required
        // whatever the fog mode is.
        scene->SetFogRange(v[0], v[1]);
        scene->SetFogDensity(v[2]);
        return 0;
    case QGL_KW_FRONTVIDEOLAYERCH:
    case QGL_KW_BACKVIDEOLAYERCH: {
        const char* pszLabel = nKeyword == QGL_KW_FRONTVIDEOLAYERCH ? "FrontVideoLaterCH {}" : "BackVideoLaterCH {}";
        if (ReadName(name, pszLabel)) return kFailed;
        // strtol stops at the first character that is no digit: 2abc gives 2, and a word without
        // digits gives 0, with no error reported.
        const int n = static_cast<int>(std::strtol(name, nullptr, 10));
        (nKeyword == QGL_KW_FRONTVIDEOLAYERCH ? scene->m_nFrontVideoLayer : scene->m_nBackVideoLayer) = n;
        return 0;
    }
    case QGL_KW_BILLBOARD:
    case QGL_KW_VRMASKATTRIBUTE:
    case QGL_KW_VRFFATTRIBUTE: {
        const char* pszLabel = nKeyword == QGL_KW_BILLBOARD         ? "billboard {}"
                               : nKeyword == QGL_KW_VRMASKATTRIBUTE ? "vrmaskattribute {}"
                                                                    : "vrffattribute {}";
        lastKeyed = QGL_KEYED_NONE;
        if (ReadName(name, pszLabel)) return kFailed;
        if (nKeyword == QGL_KW_BILLBOARD) {
            // The flag belongs to the scene's entry for the node, so the node must exist already.
            // Flags are only switched on here, never off.
            QGL_NODE_ENTRY* p = scene->FindNodeEntry(name);
            if (p) p->bBillboard = 1;
            if (p) return 0;
        } else {
            // The two attribute keywords share this path and differ only in the flag they set; a
            // name without an entry falls through to the error below.
            QGL_ATTRIBUTE_ENTRY* p = scene->FindAttributeEntry(name);
            if (p) (nKeyword == QGL_KW_VRMASKATTRIBUTE ? p->bMask : p->bFF) = 1;
            if (p) return 0;
        }
        ReportError(name, QGL_SCRIPT_UNKNOWN_NAME);
        return kFailed;
    }
    // These five keywords write straight into members of the reader, not the scene, and need no
    // open block. ReadValues returns -1 on failure, which is turned into kFailed, and the member
    // then keeps its old value.
    case QGL_KW_INPUTPLANECENTER: return ReadValues(inputPlaneCenter, 3, "InputPlaneCenter {}") ? kFailed : 0;
    case QGL_KW_INPUTPLANEXAXIS: return ReadValues(inputPlaneXAxis, 3, "InputPlaneXAxis {}") ? kFailed : 0;
    case QGL_KW_INPUTPLANEYAXIS: return ReadValues(inputPlaneYAxis, 3, "InputPlaneYAxis {}") ? kFailed : 0;
    case QGL_KW_INPUTPLANEXRANGE: return ReadValues(&inputPlaneXRange, 1, "InputPlaneXRange {}") ? kFailed : 0;
    case QGL_KW_INPUTPLANEYRANGE: return ReadValues(&inputPlaneYRange, 1, "InputPlaneYRange {}") ? kFailed : 0;
    default: break;
    }
    // Relies on the geometry keywords lying together in the enumeration, from QGL_KW_VERTICES to
    // QGL_KW_BOUNDBOX. One added outside that range would go to the animation keywords instead.
    if (nKeyword >= QGL_KW_VERTICES && nKeyword <= QGL_KW_BOUNDBOX) return ExecuteGeometryKeyword(nKeyword);
    // The last stop for anything not handled above; its result is passed on unchanged.
    return ExecuteAnimationKeyword(nKeyword);
}
