#pragma once
// Motion packs: the tree a motion text is read into, one pack per block
// of the text, holding the block's name, its child blocks and the data of
// the blocks that carry some (pose and axes, takes, keys, the absolute-
// colour flag). A pack tree refers to no scene and may be applied to any
// number of object trees.
//
// Motion texts come from outside: every line is normalised (spaces and
// tabs removed, comments cut) before it is read, a block holds at most
// 256 children and blocks nest at most kMaxDepth deep, and a "length" is
// a count of records to expect, not an allocation: records are stored as
// lines fill them, and a length above kMaxRecords fails its block as an
// allocation failure would. Unfilled records read as zero.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scene3d/Lumora3DCommon/Lumora3DMotionLoder.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/FrameGroupArray.h"
#include "scene3d/Lumora3DCommon/scenegraph/motion/KeyFrameArray.h"

// One line after another of a motion text, already normalised; false at
// the end.
class CMotionLineSource {
public:
    virtual ~CMotionLineSource() = default;
    virtual bool Next(std::u16string& strLine) = 0;
};

// Removes every space and tab, then everything from the first "#".
std::u16string NormaliseMotionLine(std::u16string_view line);

class FilePackBase {
public:
    enum { kMaxChildren = 256, kMaxDepth = 64 };
    enum : int32_t { kMaxRecords = 1048576 };

    explicit FilePackBase(std::u16string_view name);
    FilePackBase(const FilePackBase&) = delete;
    FilePackBase& operator=(const FilePackBase&) = delete;

    virtual ~FilePackBase();
    virtual int32_t GetVersion();
    virtual void SetVersion(int32_t nVersion);
    virtual FilePackBase* GetItem(int32_t nIndex);
    // Block bodies from lines separated by "\n": a failing child does not
    // fail this block, and the line after which no text remains is not
    // read.
    virtual int ReadFromText(const char16_t* pszText);
    virtual int SetValue(const char16_t* pszValue, const char16_t* pszKey);

    // The body of this block from the source, up to its closing line.
    int ReadBody(CMotionLineSource& source, bool bChildFailsParent, int nDepth = 0);

    const std::u16string& GetName() const { return m_strName; }
    int32_t GetLength() const { return m_nLength; }
    int32_t GetChildCount() const { return m_nChildCount; }

    // The pack class for a block name.
    static FilePackBase* Create(std::u16string_view name);

    // The next number of a comma list, taken off the front of the value
    // as atoi and atof read it (no digits: 0).
    static int32_t TakeInt(std::u16string& strValue);
    static float TakeFloat(std::u16string& strValue);

protected:
    // A "length" value: negative counts as 0; false above kMaxRecords.
    static bool TakeLength(std::u16string& strValue, int32_t& nLength);

    std::u16string m_strName;
    int32_t m_nLength = 0;
    int32_t m_nChildCount = 0;
    FilePackBase* m_pChildren[kMaxChildren] = {};
    int32_t m_nVersion = 0;
};

// Packs of blocks that carry nothing but their children and a length.
#define LM3D_PLAIN_PACK(name)                                                                                  \
    class name : public FilePackBase {                                                                         \
    public:                                                                                                    \
        using FilePackBase::FilePackBase;                                                                      \
    }
LM3D_PLAIN_PACK(_MotChildren);
LM3D_PLAIN_PACK(_MotPostureMotion);
LM3D_PLAIN_PACK(_MotRotateMotion);
LM3D_PLAIN_PACK(_MotSizeMotion);
LM3D_PLAIN_PACK(_MotDiffuseMotion);
LM3D_PLAIN_PACK(_MotAmbientMotion);
LM3D_PLAIN_PACK(_MotSpecularMotion);
LM3D_PLAIN_PACK(_MotShininessMotion);
LM3D_PLAIN_PACK(_MotEmissionMotion);
LM3D_PLAIN_PACK(_Mot2DEffectMotion);
#undef LM3D_PLAIN_PACK

class _MotObject_Plain : public FilePackBase, public CLumora3DMotionPack {
public:
    explicit _MotObject_Plain(std::u16string_view name);
    int SetValue(const char16_t* pszValue, const char16_t* pszKey) override;

    int32_t GetObjectKind() override;
    int32_t GetObjectCount() override;
    FilePackBase* GetObject(int32_t n) override;

    float m_poseMatrix[16];
    float m_rotateAxis[3][3];
    float m_rotateCenter[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_bEnableCenterMposZ = 0;
};

class _MotObject_Group : public _MotObject_Plain {
public:
    using _MotObject_Plain::_MotObject_Plain;
};
class _MotObject_Mesh : public _MotObject_Plain {
public:
    using _MotObject_Plain::_MotObject_Plain;
};
class _MotObject_2DEffect : public _MotObject_Plain {
public:
    using _MotObject_Plain::_MotObject_Plain;
};
class _MotObject_MLine : public _MotObject_Group {
public:
    using _MotObject_Group::_MotObject_Group;
};
class _MotObject_Layer : public _MotObject_Group {
public:
    using _MotObject_Group::_MotObject_Group;
};
class _MotObject_Figure : public _MotObject_Mesh {
public:
    using _MotObject_Mesh::_MotObject_Mesh;
};
class _MotObject_Moji : public _MotObject_Mesh {
public:
    using _MotObject_Mesh::_MotObject_Mesh;
};

class _MotMesh : public FilePackBase {
public:
    using FilePackBase::FilePackBase;
    int SetValue(const char16_t* pszValue, const char16_t* pszKey) override;
    int32_t m_bAbs = 0;
};

class _MotFrameGroupArray : public FilePackBase {
public:
    using FilePackBase::FilePackBase;
    int SetValue(const char16_t* pszValue, const char16_t* pszKey) override;
    // The first GetLength() records, unfilled ones zero.
    std::vector<LM3D_TAKE_RECORD> GetRecords() const;
    int32_t GetFillCount() const { return static_cast<int32_t>(m_records.size()); }
    int32_t m_nLiveIn = 0;
    int32_t m_nLiveOut = 0;

private:
    std::vector<LM3D_TAKE_RECORD> m_records;    // the filled ones
};

class _MotKeyFrameArray : public FilePackBase {
public:
    using FilePackBase::FilePackBase;
    int SetValue(const char16_t* pszValue, const char16_t* pszKey) override;
    std::vector<LM3D_KEY_RECORD> GetRecords() const;
    int32_t GetFillCount() const { return static_cast<int32_t>(m_records.size()); }

private:
    std::vector<LM3D_KEY_RECORD> m_records;
};

// The kind of an object pack's name, and the same kinds by an object's
// exact type name: layer 1, group and line 2, mesh 3, character 4,
// figure 5, 2D effect 6, any other 0.
int32_t Lm3dPackKind(std::u16string_view packName);
int32_t Lm3dObjectKind(std::u16string_view typeName);
