// The scene script keywords of animation keys and their parameters, the
// node hierarchy and animation groups, and the load loop that carries a
// whole script into a scene.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <sys/stat.h>

#include "scene3d/QGLSys4_6_64/render/QglLog.h"
#include "scene3d/QGLSys4_6_64/sdk/QglPluginSdk.h"
#include "scene3d/QGLSys4_6_64/render/QglRendCtrl.h"
#include "scene3d/QGLSys4_6_64/scene/QglAnimGroup.h"
#include "scene3d/QGLSys4_6_64/scene/QglAttribute.h"
#include "scene3d/QGLSys4_6_64/scene/QglKeyTrack.h"
#include "scene3d/QGLSys4_6_64/scene/QglNodes.h"
#include "scene3d/QGLSys4_6_64/scene/QglScene.h"
#include "scene3d/QGLSys4_6_64/script/QglScriptReader.h"

namespace {

// Longest argument text kept, in characters; buffers filled through ReadArgs at this width have at
// least kWidth + 1 bytes so that the terminator fits.
constexpr int kWidth = 64;
// Nonzero result for a statement that has already reported its own, more exact error. The load
// loops test for nonzero, so returning it ends the load.
constexpr int kFailed = static_cast<int>(QGL_SCRIPT_SYNTAX);
// Child statements are refused at this depth, so the parent stack is used at indexes 0 to 255.
constexpr int kMaxHierarchyDepth = 256;

// A frame argument: its integer part times the frame scale, cut.
int32_t FrameOf(const char* pszValue, float fScale)
{
    // The fraction is dropped before scaling, so "12.9" at scale 2.0 gives 24 and not 25. A scale
    // below 1 can bring two script frames together: 4 and 5 at scale 0.5 both become frame 2.
    return QglCutToInt(std::trunc(QglAtof(pszValue)) * static_cast<double>(fScale));
}

// Copies text into a fixed array, cutting it to N - 1 bytes and always ending it with a zero. The
// size comes from the array type, so a plain pointer does not compile as the destination. Source
// and destination must not overlap, because memcpy does the copy.
template <size_t N>
void CopyCut(char (&dst)[N], const char* pszSrc)
{
    size_t n = strnlen(pszSrc, N - 1);
    std::memcpy(dst, pszSrc, n);
    dst[n] = '\0';
}

// Linear search by exact frame number. It returns the first match, or null when no key has that
// frame. The pointer leads into the track's own key array, so it should not be kept across an
// append to that track.
QGL_KEY* FirstKeyAt(CqglKeyTrack& track, int32_t nFrame)
{
    QGL_KEY* pKeys = track.MutableKeys();
    for (int i = 0; i < track.GetKeyCount(); ++i)
        if (pKeys[i].nFrame == nFrame) return &pKeys[i];
    return nullptr;
}

}  // namespace

// Finds the most recent key again from its track and frame number instead of trusting a stored
// pointer, since appending keys may move the array. It also refreshes lastKey. The result is null
// until a keyframe statement has succeeded, and again after an append has failed.
QGL_KEY* CqglScriptReader::LastKey()
{
    lastKey = lastKeyTrack ? FirstKeyAt(*lastKeyTrack, lastKeyFrame) : nullptr;
    return lastKey;
}

// Handles a keyframe statement in three stages: choose the track from the open block and the last
// keyed property, read the frame and its values, then overwrite or append the key. The track and
// frame are remembered at the end so that the easing, spline and interpolation keywords that
// follow know which key they change.
int CqglScriptReader::KeyFrame()
{
    // Stays null when the block fits but its current item is missing. The inner breaks rely on
    // this: they leave the switch and let the shared test below it report the missing target.
    CqglKeyTrack* pTrack = nullptr;
    int nValues = 3;
    bool bKnownBlock = true;
    bool bSecondValue = false;   // specular power: the first value is not used
    // The three UV properties have one track per map, so their track is picked later, once
    // currentMap has been checked.
    bool bMapTrack = false;
    switch (blockKind) {
    case QGL_BLOCK_CAMERA:
        if (lastKeyed == QGL_KEYED_POSITION || lastKeyed == QGL_KEYED_ROTATION) {
            if (!currentCamera) break;
            CqglObject* p = currentCamera->m_pNode;
            pTrack = lastKeyed == QGL_KEYED_POSITION ? &p->m_positionTrack : &p->m_rotationTrack;
        } else {
            return 0;
        }
        break;
    case QGL_BLOCK_OBJECT:
        if (lastKeyed == QGL_KEYED_POSITION || lastKeyed == QGL_KEYED_ROTATION || lastKeyed == QGL_KEYED_SCALE) {
            if (!currentNode) break;
            pTrack = lastKeyed == QGL_KEYED_POSITION   ? &currentNode->m_positionTrack
                     : lastKeyed == QGL_KEYED_ROTATION ? &currentNode->m_rotationTrack
                                                       : &currentNode->m_scaleTrack;
        } else {
            return 0;
        }
        break;
    case QGL_BLOCK_LIGHT:
        if (lastKeyed == QGL_KEYED_POSITION || lastKeyed == QGL_KEYED_ROTATION || lastKeyed == QGL_KEYED_COLOR ||
            lastKeyed == QGL_KEYED_INTENSITY || lastKeyed == QGL_KEYED_CUTOFF) {
            if (!currentLight) break;
            CqglObject* p = currentLight->m_pNode;
            pTrack = lastKeyed == QGL_KEYED_POSITION    ? &p->m_positionTrack
                     : lastKeyed == QGL_KEYED_ROTATION  ? &p->m_rotationTrack
                     : lastKeyed == QGL_KEYED_COLOR     ? &currentLight->m_colorTrack
                     : lastKeyed == QGL_KEYED_INTENSITY ? &currentLight->m_intensityTrack
                                                        : &currentLight->m_cutoffTrack;
            if (lastKeyed == QGL_KEYED_INTENSITY || lastKeyed == QGL_KEYED_CUTOFF) nValues = 1;
        } else {
            return 0;
        }
        break;
    case QGL_BLOCK_DISPATTR: {
        CqglAttribute* a = currentDispAttr;
        switch (lastKeyed) {
        case QGL_KEYED_AMBIENT: pTrack = a ? &a->m_ambientTrack : nullptr; break;
        case QGL_KEYED_DIFFUSE: pTrack = a ? &a->m_diffuseTrack : nullptr; break;
        case QGL_KEYED_SPECULAR: pTrack = a ? &a->m_specularTrack : nullptr; break;
        case QGL_KEYED_SPECULARPOWER:
            pTrack = a ? &a->m_shininessTrack : nullptr;
            // Two values are read but one is stored. For "10 5 40" at scale 1 the key lands on
            // frame 10 with the value 40, taken from values[2].
            nValues = 2;
            bSecondValue = true;
            break;
        case QGL_KEYED_OPACITY:
            pTrack = a ? &a->m_opacityTrack : nullptr;
            nValues = 1;
            break;
        case QGL_KEYED_UVOFFSET:
        case QGL_KEYED_UVROTATION:
        case QGL_KEYED_UVSCALE: bMapTrack = true; break;
        default: return 0;
        }
        break;
    }
    default: bKnownBlock = false; break;
    }
    // A UV property leaves pTrack null on purpose, so it is tested through bMapTrack and needs
    // just a current attribute at this point.
    if (!bKnownBlock || (!pTrack && !bMapTrack) || (bMapTrack && !currentDispAttr)) {
        ReportError("keyframe {}", QGL_SCRIPT_NO_TARGET);
        return kFailed;
    }

    // Four rows hold the largest case, a frame and three values. ReadArgs gets the block as one
    // flat pointer, so the row length here has to agree with the kWidth passed to it.
    char values[4][kWidth + 1];
    if (ReadArgs(&values[0][0], nValues + 1, kWidth) != nValues + 1) {
        ReportError("keyframe {}", QGL_SCRIPT_BAD_ARGS);
        return kFailed;
    }
    if (bMapTrack) {
        // currentMap indexes the per-map track arrays, so it must be 0 to 3 before any of them is
        // addressed.
        if (currentMap < 0 || currentMap > 3) {
            ReportError("keyframe(:maptype)", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        CqglAttribute* a = currentDispAttr;
        pTrack = lastKeyed == QGL_KEYED_UVOFFSET     ? &a->m_uvOffsetTracks[currentMap]
                 : lastKeyed == QGL_KEYED_UVROTATION ? &a->m_uvRotationTracks[currentMap]
                                                     : &a->m_uvScaleTracks[currentMap];
    }

    // Zero filling matters twice: the value slots that are not read stay 0, and a new key starts
    // with zeroed easing and spline parameters.
    QGL_KEY key = {};
    key.nFrame = FrameOf(values[0], frameScale);
    key.nValues = bSecondValue ? 1 : nValues;
    for (int i = 0; i < key.nValues; ++i)
        key.values[i] = static_cast<float>(QglAtof(values[1 + i + (bSecondValue ? 1 : 0)]));

    // A repeated frame replaces the values in place and keeps the interpolation, easing and spline
    // parameters the key already has. A track filled through this method therefore holds at most
    // one key per frame.
    if (QGL_KEY* pOld = FirstKeyAt(*pTrack, key.nFrame)) {
        pOld->nValues = key.nValues;
        std::memcpy(pOld->values, key.values, sizeof key.values);
    } else if (pTrack->AppendKey(key) < 0) {
        // Forgetting the track and refreshing lastKey at once keeps later parameter keywords from
        // changing an older key by mistake.
        lastKeyTrack = nullptr;
        LastKey();
        ReportError("keyframe {}", QGL_SCRIPT_MEMORY);
        return static_cast<int>(QGL_SCRIPT_MEMORY);
    }
    // Track and frame are stored as a pair, because LastKey needs both to find the key again.
    lastKeyTrack = pTrack;
    lastKeyFrame = key.nFrame;
    LastKey();
    return 0;
}

// Reads one node name and looks it up in the scene. On success *ppEntry points into the scene's
// node list and the result is 0; an unknown name leaves it null. At the end of input the error
// carries an empty text, as there is no token to quote.
int CqglScriptReader::ReadHierarchyName(QGL_NODE_ENTRY** ppEntry)
{
    char name[kTokenSize];
    int nKind = NextToken(name);
    if (nKind != QGL_TOK_WORD || !IsValidName(name)) {
        ReportError(nKind == QGL_TOK_EOF ? "" : name, QGL_SCRIPT_SYNTAX);
        return kFailed;
    }
    *ppEntry = scene->FindNodeEntry(name);
    if (!*ppEntry) {
        ReportError(name, QGL_SCRIPT_UNKNOWN_NAME);
        return kFailed;
    }
    return 0;
}

// The hierarchy state holds raw pointers into the scene's node array, which can be at another
// address by the next statement. When the base has changed, each pointer is turned into an index
// against the old base and rebuilt on the new one, so entry 5 stays entry 5. It must run before
// hierarchyNode or the stack is used.
void CqglScriptReader::FollowNodeList()
{
    const auto base = reinterpret_cast<uintptr_t>(scene->m_pObjects);
    if (hierarchyBase && base != hierarchyBase) {
        // The old array may already be gone, so the distance is worked out on plain integers and
        // the old address is never read. Null pointers stay null.
        auto follow = [&](QGL_NODE_ENTRY*& p) {
            if (p) p = scene->m_pObjects + (reinterpret_cast<uintptr_t>(p) - hierarchyBase) / sizeof(QGL_NODE_ENTRY);
        };
        follow(hierarchyNode);
        // Just the levels below the current depth are live; slots above it are written again
        // before they are read. At depth -1 the loop does nothing.
        for (int i = 0; i < hierarchyDepth && i < kMaxHierarchyDepth; ++i) follow(hierarchyStack[i]);
    }
    hierarchyBase = base;
}

// Runs one keyword through a chain of switches: key parameters, hierarchy, animation groups, then
// sections. A keyword that one switch does not know falls through its default to the next, and one
// that none of them knows yields QGL_SCRIPT_UNDEFINED. Zero means the statement was carried out.
int CqglScriptReader::ExecuteAnimationKeyword(int nKeyword)
{
    char name[kTokenSize];
    float v[1];

    switch (nKeyword) {
    case QGL_KW_KEYFRAME: return KeyFrame();
    case QGL_KW_INTERPOLATIONTYPE:
    case QGL_KW_EASEFROM:
    case QGL_KW_EASETO:
    case QGL_KW_TENSION:
    case QGL_KW_CONTINUITY:
    case QGL_KW_BIAS: {
        const char* pszLabel = nKeyword == QGL_KW_INTERPOLATIONTYPE ? "InterpolationType {}"
                               : nKeyword == QGL_KW_EASEFROM        ? "easefrom {}"
                               : nKeyword == QGL_KW_EASETO          ? "easeto {}"
                               : nKeyword == QGL_KW_TENSION         ? "tension {}"
                               : nKeyword == QGL_KW_CONTINUITY      ? "continuity {}"
                                                                    : "bias {}";
        // Before any key there is nothing to change.
        QGL_KEY* pKey = LastKey();
        if (!pKey) {
            ReportError(pszLabel, QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        if (nKeyword == QGL_KW_INTERPOLATIONTYPE) {
            if (ReadName(name, pszLabel)) return kFailed;
            if (QglEqualNoCase(name, "Spline")) pKey->nInterpolation = QGL_INTERP_SPLINE;
            else if (QglEqualNoCase(name, "Linear")) pKey->nInterpolation = QGL_INTERP_LINEAR;
            else if (QglEqualNoCase(name, "None")) pKey->nInterpolation = QGL_INTERP_NONE;
            else {
                ReportError(name, QGL_SCRIPT_UNKNOWN_NAME);
                return kFailed;
            }
            return 0;
        }
        // The value is read before the field is chosen, so a bad argument leaves the key as it
        // was.
        if (ReadValues(v, 1, pszLabel)) return kFailed;
        (nKeyword == QGL_KW_EASEFROM     ? pKey->fEaseFrom
         : nKeyword == QGL_KW_EASETO     ? pKey->fEaseTo
         : nKeyword == QGL_KW_TENSION    ? pKey->fTension
         : nKeyword == QGL_KW_CONTINUITY ? pKey->fContinuity
                                         : pKey->fBias) = v[0];
        return 0;
    }
    default: break;
    }

    // The hierarchy.
    switch (nKeyword) {
    // Starts a new tree by dropping the root and the position in it. Links already stored in the
    // node entries are not cleared here.
    case QGL_KW_HIERARCHY:
        blockKind = QGL_BLOCK_HIERARCHY;
        scene->m_pRoot = nullptr;
        hierarchyDepth = 0;
        hierarchyNode = nullptr;
        return 0;
    case QGL_KW_ROOT:
    case QGL_KW_CHILD:
    case QGL_KW_SIBLING:
    case QGL_KW_UP: {
        const char* pszLabel = nKeyword == QGL_KW_ROOT    ? "root "
                               : nKeyword == QGL_KW_CHILD ? "|-> "
                               : nKeyword == QGL_KW_SIBLING ? "| "
                                                            : "\\";
        // Outside a hierarchy block the statement is reported and still
        // carried out, as stored scripts rely on.
        if (blockKind != QGL_BLOCK_HIERARCHY) ReportError(pszLabel, QGL_SCRIPT_NO_TARGET);
        // Must come before the current node or the stack is used below, since nodes may have been
        // added after the previous hierarchy statement.
        FollowNodeList();
        if (nKeyword == QGL_KW_UP) {
            // Depth -1 is the lowest level allowed. Right after a root statement the depth is 0,
            // so one step up is accepted and a second one is an error.
            if (hierarchyDepth <= -1) {
                ReportError("\\ ", QGL_SCRIPT_BAD_HIERARCHY);
                return kFailed;
            }
            --hierarchyDepth;
            // The level below 0 keeps the current node as its parent.
            if (hierarchyDepth >= 0) hierarchyNode = hierarchyStack[hierarchyDepth];
            return 0;
        }
        // After "root A", "child B", "child C" the stack is A, B and the depth is 2. A step up
        // makes B current at depth 1, and "sibling D" then takes A, stack entry 0, as its parent
        // and is linked after B.
        QGL_NODE_ENTRY* pEntry = nullptr;
        if (ReadHierarchyName(&pEntry)) return kFailed;
        if (nKeyword == QGL_KW_ROOT) {
            scene->m_pRoot = pEntry;
            hierarchyNode = pEntry;
            return 0;
        }
        if (!hierarchyNode) {
            ReportError(nKeyword == QGL_KW_CHILD ? "|-> " : "| ", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        if (nKeyword == QGL_KW_CHILD) {
            if (hierarchyDepth >= kMaxHierarchyDepth) {
                ReportError("|-> ", QGL_SCRIPT_BAD_HIERARCHY);
                return kFailed;
            }
            // The link is overwritten, not extended, so a second child statement on the same node
            // replaces its first child. Further children are chained to the first with sibling
            // statements.
            hierarchyNode->pFirstChild = pEntry;
            pEntry->pParent = hierarchyNode;
            // At depth -1 there is no slot to write. The parent link is still set from
            // hierarchyNode, and the depth returns to 0.
            if (hierarchyDepth >= 0) hierarchyStack[hierarchyDepth] = hierarchyNode;
            ++hierarchyDepth;
            hierarchyNode = pEntry;
            return 0;
        }
        // hierarchyStack[hierarchyDepth - 1] is the parent shared by this level. At depth 0 or
        // below there is none, so pParent keeps its old value.
        if (hierarchyDepth > 0) pEntry->pParent = hierarchyStack[hierarchyDepth - 1];
        hierarchyNode->pNextSibling = pEntry;
        hierarchyNode = pEntry;
        return 0;
    }
    default: break;
    }

    // Animation groups.
    switch (nKeyword) {
    case QGL_KW_ANIMATIONGROUPS:
        blockKind = QGL_BLOCK_ANIMATION_GROUP;
        // Forgets the keyed property of the block before, so it cannot carry over into this one.
        lastKeyed = QGL_KEYED_NONE;
        return 0;
    case QGL_KW_GROUPNAME: {
        if (ReadArgs(name, 1, kWidth) != 1) {
            ReportError("groupname {}", QGL_SCRIPT_SYNTAX);
            return kFailed;
        }
        // The name is claimed in the symbol table before the group is created, so a duplicate
        // stops here and no second group is made. Results other than -3 and -2 are reported as a
        // redefinition.
        int r = DefineSymbol(name, 0, "");
        if (r != 0) {
            ReportError(name, r == -3 ? QGL_SCRIPT_TOO_LONG : r == -2 ? QGL_SCRIPT_MEMORY : QGL_SCRIPT_REDEFINED);
            return kFailed;
        }
        blockKind = QGL_BLOCK_ANIMATION_GROUP;
        lastKeyed = QGL_KEYED_NONE;
        CqglAG* p = scene->NewAnimationGroup(name);
        if (!p) {
            ReportError(name, QGL_SCRIPT_MEMORY);
            return kFailed;
        }
        currentGroup = p;
        return 0;
    }
    case QGL_KW_CHANNEL: {
        if (blockKind != QGL_BLOCK_ANIMATION_GROUP || !currentGroup) {
            ReportError("Channel {}", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        if (ReadName(name, "Channel {}")) return kFailed;
        // Objects are searched first, then cameras, then lights, so an object wins when names
        // coincide. Cameras and lights are animated through their nodes, which is why a channel
        // always ends up with a node.
        CqglVirtualObject* pNode = scene->FindObject(name);
        if (!pNode)
            if (CqglVirtualCamera* p = scene->FindCamera(name)) pNode = p->GetNode();
        if (!pNode)
            if (CqglVirtualLight* p = scene->FindLight(name)) pNode = p->GetNode();
        // The cast gives null both when nothing was found and when the node is of another class,
        // so one test covers both.
        CqglObject* pObject = dynamic_cast<CqglObject*>(pNode);
        if (!pObject) {
            ReportError(name, QGL_SCRIPT_UNKNOWN_NAME);
            return kFailed;
        }
        QGL_AG_CHANNEL* pChannel = currentGroup->AppendChannel();
        if (!pChannel) {
            ReportError(name, QGL_SCRIPT_MEMORY);
            return static_cast<int>(QGL_SCRIPT_MEMORY);
        }
        pChannel->pNode = pObject;
        // The frame and action statements that follow apply to this channel until another channel
        // statement succeeds.
        currentChannel = pChannel;
        return 0;
    }
    case QGL_KW_STARTFRAME:
    case QGL_KW_ENDFRAME:
    case QGL_KW_ACTION:
    case QGL_KW_TARGETFRAME: {
        const char* pszLabel = nKeyword == QGL_KW_STARTFRAME ? "startframe {}"
                               : nKeyword == QGL_KW_ENDFRAME ? keywordText
                               : nKeyword == QGL_KW_ACTION   ? "action {}"
                                                             : "TargetFrame {}";
        if (blockKind != QGL_BLOCK_ANIMATION_GROUP || !currentChannel) {
            ReportError(pszLabel, QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        char values[2][kWidth + 1];
        // A target frame needs a group name and a frame; the other three keywords take one
        // argument.
        const int nCount = nKeyword == QGL_KW_TARGETFRAME ? 2 : 1;
        if (ReadArgs(&values[0][0], nCount, kWidth) != nCount) {
            ReportError(pszLabel, QGL_SCRIPT_BAD_ARGS);
            return kFailed;
        }
        // Channel frames use the scale held by the scene, whereas keyframe statements use the
        // reader's own frameScale.
        const float fScale = scene->m_fFrameScale;
        if (nKeyword == QGL_KW_STARTFRAME) currentChannel->nStart = FrameOf(values[0], fScale);
        if (nKeyword == QGL_KW_ENDFRAME) currentChannel->nEnd = FrameOf(values[0], fScale);
        if (nKeyword == QGL_KW_TARGETFRAME) {
            // The group is kept by name for now, since it may be defined further down the script.
            // FinishScene turns the name into a pointer.
            CopyCut(currentChannel->szTargetGroup, values[0]);
            currentChannel->nTarget = FrameOf(values[1], fScale);
        }
        if (nKeyword == QGL_KW_ACTION) {
            // The position in this table is stored as nAction, so the order must match the action
            // codes that FinishScene and other users compare against. "Jump", for instance, is
            // stored as 2.
            static const char* const s_actions[] = {"Keep", "Loop", "Jump", "LoopTo"};
            for (int i = 0; i < 4; ++i)
                if (QglEqualNoCase(values[0], s_actions[i])) {
                    currentChannel->nAction = i;
                    return 0;
                }
            ReportError(values[0], QGL_SCRIPT_BAD_ARGS);
            return kFailed;
        }
        return 0;
    }
    case QGL_KW_CAPTION: {
        if (!currentGroup) {
            ReportError("caption ", QGL_SCRIPT_NO_TARGET);
            return kFailed;
        }
        // A token of any kind except the end of input will do as a caption, even one that is also
        // a keyword. It is cut to the size of the group's field.
        if (NextToken(name) == QGL_TOK_EOF) {
            ReportError("caption ", QGL_SCRIPT_SYNTAX);
            return kFailed;
        }
        CopyCut(currentGroup->m_szCaption, name);
        return 0;
    }
    default: break;
    }
    switch (nKeyword) {
    case QGL_KW_SUBSCENE: return SubScene();
    // Outside a section it has nothing to end.
    case QGL_KW_ENDSUBSCENE: return 0;
    case QGL_KW_EXTENSION: return Extension();
    default: break;
    }
    // A lone "EndExtension" is no statement.
    return static_cast<int>(QGL_SCRIPT_UNDEFINED);
}

// Settles what could not be settled while reading: jump targets, the state arrays of characters,
// and the input plane. It runs after the last statement, when all groups and nodes of the script
// exist, and is not reached when a load fails.
void CqglScriptReader::FinishScene()
{
    for (int j = 0; j < scene->m_nAnimationGroups; ++j) {
        const QGL_NAMED_ENTRY& entry = scene->m_pAnimationGroups[j];
        // External groups are left as they are; their channels are not resolved again here.
        if (entry.bExternal) continue;
        auto* pGroup = static_cast<CqglAG*>(entry.pItem);
        for (int i = 0; i < pGroup->m_nChannels; ++i) {
            QGL_AG_CHANNEL& ch = pGroup->m_pChannels[i];
            ch.pJump = scene->FindAnimationGroup(ch.szTargetGroup);
            // A missing target is logged for the jump action alone and does not fail the load.
            // With other actions pJump simply stays null.
            if (!ch.pJump && ch.nAction == QGL_ACTION_JUMP) {
                char line[400];  // the text is code page 932, as every log line
                std::snprintf(line, sizeof line,
                              "** " "\x83\x41\x83\x6a\x83\x81\x81\x5b\x83\x56\x83\x87\x83\x93\x83\x4f\x83\x8b\x81\x5b\x83\x76\x82\xcc\x83\x8a\x83\x93\x83\x4e\x90\xe6\x82\xaa\x92\xe8\x8b\x60\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81\x42" "(listNo %d: symbol %s)\n", j,
                              ch.szTargetGroup);
                LogMessage(controller, line);
            }
        }
    }
    for (int i = 0; i < scene->m_nCharacters; ++i) {
        QGL_CHARACTER_ENTRY& entry = scene->m_pCharacters[i];
        auto* pCharacter = dynamic_cast<CqglCharacter*>(entry.pCharacter);
        auto* pSub = pCharacter ? dynamic_cast<CqglScene*>(pCharacter->GetSubScene()) : nullptr;
        if (!pSub) continue;
        // Both state arrays are sized by the node count of the character's sub-scene. Characters
        // without a sub-scene of the expected class are passed over.
        CqglScene::RebuildStateArray(&entry.statesA, pSub->m_nObjects);
        CqglScene::RebuildStateArray(&entry.statesB, pSub->m_nObjects);
    }
    scene->SetInputPlane(inputPlaneCenter[0], inputPlaneCenter[1], inputPlaneCenter[2], inputPlaneXAxis[0],
                         inputPlaneXAxis[1], inputPlaneXAxis[2], inputPlaneYAxis[0], inputPlaneYAxis[1],
                         inputPlaneYAxis[2], inputPlaneXRange, inputPlaneYRange);
}

// Loads a whole script into the scene and returns 0, or -1 if the file cannot be opened or a
// statement fails. Nothing is rolled back on failure: the scene keeps what the earlier statements
// added, and its frame range, scale and caption are reset even if the file does not exist.
int CqglScriptReader::LoadScript(CqglRendCtrl* pCtrl, CqglScene* pScene, const char* pszPath)
{
    scene = pScene;
    controller = pCtrl;
    lineNumber = 0;
    scene->m_nStartFrame = 0;
    scene->m_nEndFrame = 0;
    scene->m_fFrameScale = 1.0f;
    scene->m_szCaption[0] = '\0';
    std::string strHead = std::string("loading QGL script --") + pszPath + "\n";
    LogMessage(controller, strHead.c_str());

    // Only a regular file is a script: a folder opens for reading here and
    // would read as an empty scene, and a pipe would hold the load.
    struct stat st {};
    if (::stat(pszPath, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    FILE* pFile = std::fopen(pszPath, "r");
    if (!pFile) return -1;
    Attach(pFile, pszPath);

    char token[kTokenSize];
    for (;;) {
        const int nKind = NextToken(token);
        if (nKind == QGL_TOK_EOF) {
            // An unclosed "#if" or comment dropped the end of the script;
            // the load stands, as stored scripts rely on, but it is shown.
            if (conditionalDepth > 0 || commentDepth > 0)
                LogMessage(controller, "** script ended inside #if or comment\n");
            break;
        }
        // Token kinds from QGL_TOK_KEYWORD upwards are keywords. The kinds below it, apart from
        // words and the end of input, cannot begin a statement.
        if (nKind != QGL_TOK_WORD && nKind < QGL_TOK_KEYWORD) {
            // A stray token ends the reading; what came before stands.
            ReportError(token, QGL_SCRIPT_SYNTAX);
            char line[64];
            std::snprintf(line, sizeof line, "** script reading ended at line %d\n", lineNumber);
            LogMessage(controller, line);
            break;
        }
        // A plain word here is an unknown statement name and fails the load, unlike a stray token,
        // which ends the reading but still counts as success.
        const int e = nKind == QGL_TOK_WORD ? static_cast<int>(QGL_SCRIPT_UNDEFINED) : ExecuteKeyword(nKind);
        if (e != 0) {
            ReportError(token, static_cast<uint32_t>(e));
            std::fclose(pFile);
            // Cleared along with the close so that the reader does not keep a handle to a closed
            // file.
            file = nullptr;
            LogMessage(controller, "Script error! Please see error log file");
            return -1;
        }
    }
    LogMessage(controller, "--- Script Load completed ---\n");
    FinishScene();
    std::fclose(pFile);
    file = nullptr;
    return 0;
}

// Creates a child scene and has a second reader load the section up to its end keyword from the
// same open file. The parent then carries on behind it.
int CqglScriptReader::SubScene()
{
    char name[kWidth + 1];
    if (ReadArgs(name, 1, kWidth) != 1) {
        ReportError("SubScene {}", QGL_SCRIPT_BAD_ARGS);
        return kFailed;
    }
    auto* pList = static_cast<QGL_READER_SUBSCENE*>(
        std::realloc(subScenes, sizeof(QGL_READER_SUBSCENE) * (size_t(subSceneCount) + 1)));
    CqglScene* pChild = nullptr;
    if (pList) {
        // Taken over as soon as realloc succeeds, because the old block may be gone by then even
        // if a later step fails. If realloc itself fails, the old list stays valid and subScenes
        // is untouched.
        subScenes = pList;
        pChild = dynamic_cast<CqglScene*>(scene->CreateSubScene(name));
    }
    CqglScriptReader* pSub = pChild ? new (std::nothrow) CqglScriptReader(pChild, controller) : nullptr;
    if (!pSub) {
        ReportError("SubScene {}", QGL_SCRIPT_MEMORY);
        return static_cast<int>(QGL_SCRIPT_MEMORY);
    }
    // The count goes up once the list, the scene and the reader all exist, so a failed allocation
    // leaves no half-filled entry. The entry is made before the load and remains if that load
    // fails.
    QGL_READER_SUBSCENE& entry = subScenes[subSceneCount++];
    CopyCut(entry.szName, name);
    entry.pScene = pChild;
    const int r = pSub->LoadSubScene(pChild, this);
    delete pSub;
    if (r < 0) {
        ReportError("SubScene {}", QGL_SCRIPT_SUBSCENE_FAILED);
        return static_cast<int>(QGL_SCRIPT_SUBSCENE_FAILED);
    }
    lineNumber = r;
    return 0;
}

// Reads one section with the parent's open file and returns the line number reached, or -1 on
// error. The paths and the line count are copied from the parent, so messages refer to the real
// place in the script.
int CqglScriptReader::LoadSubScene(CqglScene* pChild, CqglScriptReader* pParent)
{
    scene = pChild;
    file = pParent->file;
    controller = pParent->controller;
    lineNumber = pParent->lineNumber;
    CopyCut(scriptPath, pParent->scriptPath);
    CopyCut(scriptFolder, pParent->scriptFolder);
    scene->m_nStartFrame = 0;
    scene->m_nEndFrame = 0;
    scene->m_fFrameScale = 1.0f;
    scene->m_szCaption[0] = '\0';
    LogMessage(controller, "SubScene loading -----\n");
    lineBuffer[0] = '\0';

    char token[kTokenSize];
    for (;;) {
        const int nKind = NextToken(token);
        int e = 0;
        // Unlike in LoadScript, the end of input is an error here, because the section must be
        // closed by its own keyword.
        if (nKind == QGL_TOK_EOF) {
            ReportError("(EOF)", QGL_SCRIPT_NO_END_SUBSCENE);
            e = -1;
        } else if (nKind == QGL_KW_SUBSCENE) {
            ReportError(token, QGL_SCRIPT_NESTED_SUBSCENE);
            e = -1;
        } else if (nKind == QGL_KW_ENDSUBSCENE) {
            break;
        } else if (nKind != QGL_TOK_WORD && nKind < QGL_TOK_KEYWORD) {
            ReportError(token, QGL_SCRIPT_SYNTAX);
            char line[64];
            std::snprintf(line, sizeof line, "** script reading ended at line %d\n", lineNumber);
            LogMessage(controller, line);
            break;
        } else {
            e = nKind == QGL_TOK_WORD ? static_cast<int>(QGL_SCRIPT_UNDEFINED) : ExecuteKeyword(nKind);
            if (e) ReportError(token, static_cast<uint32_t>(e));
        }
        if (e) {
            // A message box from the loading (rendering) thread would stop
            // the output; the log carries the line instead.
            LogMessage(controller, "Script error! Please see error log file");
            // The file belongs to the parent, which still reads from it and closes it. The pointer
            // is dropped on both ways out, before this reader is deleted.
            file = nullptr;
            return -1;
        }
    }
    LogMessage(controller, "--- SubScene Load completed ---\n");
    FinishScene();
    file = nullptr;
    return lineNumber;
}

// Hands a block of the script to the shader plugin named by its GUID. The block is skipped first
// to find where it ends, then the plugin is told where it begins, and finally reading resumes
// after the end keyword.
int CqglScriptReader::Extension()
{
    char value[kWidth + 1];
    uint8_t guid[16];
    const int n = ReadArgs(value, 1, kWidth);
    if (n < 0 || (n == 1 && ParseGuid(value, guid) != 0)) {
        ReportError("Extension {}", QGL_SCRIPT_BAD_ARGS);
        return kFailed;
    }
    if (n == 0) {
        // No GUID to look for.
        ReportError("Extension {}", QGL_SCRIPT_BAD_ARGS);
        return kFailed;
    }
    QGL_EXTENSION_INFO info = {};
    info.pControl = controller ? static_cast<void*>(&controller->m_defControl) : nullptr;
    info.pScene = scene;
    info.fFrameScale = frameScale;
    CopyCut(info.szScriptPath, scriptPath);
    // Taken after the GUID has been read and before the body is skipped, so it marks where the
    // body starts. The plugin gets this offset and the script path, not the open file.
    info.nBodyOffset = static_cast<int32_t>(std::ftell(file));

    char token[kTokenSize];
    char last[kTokenSize] = "";
    for (;;) {
        // Raw reading passes over the body without running any of its words as scene keywords.
        if (ReadRawToken(token) == QGL_TOK_EOF) {
            std::string strMessage = std::string("**Not found ") + last + " extension";
            if (controller) controller->SetMessage(strMessage.c_str());
            ReportError("Extension {}", QGL_SCRIPT_NO_END_EXTENSION);
            return kFailed;
        }
        if (token[0]) std::snprintf(last, sizeof last, "%s", token);
        if (QglEqualNoCase(token, "EndExtension")) break;
    }
    const long nAfter = std::ftell(file);
    CqglShaderPlugin* pPlugin = controller ? controller->FindShaderPlugin(guid) : nullptr;
    if (!pPlugin) {
        std::string strMessage = std::string("**Not found ") + last + " extension";
        if (controller) controller->SetMessage(strMessage.c_str());
        ReportError("Extension {}", QGL_SCRIPT_NO_EXTENSION);
        return kFailed;
    }
    if (pPlugin->Extend(&info) != 0) {
        ReportError("Extension {}", QGL_SCRIPT_EXTENSION_FAILED);
        return static_cast<int>(QGL_SCRIPT_ABORTED);
    }
    // Registered after Extend has succeeded, so a plugin that refuses the block is not added as a
    // listener by this statement.
    scene->RegisterListener(pPlugin);
    // Puts the file back just behind the end keyword, wherever the position stands after the
    // plugin has run.
    std::fseek(file, nAfter, SEEK_SET);
    return 0;
}
