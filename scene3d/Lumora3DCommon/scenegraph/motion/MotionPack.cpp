/*
 * Turns a motion text into a tree of packs. ReadFromText wraps the text in a line source, from
 * which ReadBody pulls normalised lines: an opening brace makes a child through Create and
 * recurses on the same source, an equals sign hands key and value to the pack's virtual SetValue,
 * and a closing brace ends the body. SetValue takes numbers off the front of the value, so the
 * order of its calls is the order of the fields. A pack owns its children. Filled records stay
 * apart from the announced length until GetRecords joins them.
 */
#include "scene3d/Lumora3DCommon/scenegraph/motion/MotionPack.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

namespace {

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kAxes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// The text of one number: up to the first comma when a comma stands after
// the first character, else all that is left.
std::string TakeField(std::u16string& strValue)
{
    // "12,5" gives "12" and leaves "5". In ",5" the comma stands first, so the whole rest is
    // taken: it reads as 0, and the fields after it find an empty value.
    const size_t nComma = strValue.find(u',');
    std::u16string field;
    if (nComma != std::u16string::npos && nComma > 0) {
        field = strValue.substr(0, nComma);
        strValue.erase(0, nComma + 1);
    } else {
        field.swap(strValue);
        strValue.clear();
    }
    std::string narrow;
    narrow.reserve(field.size());
    // Characters outside ASCII become a question mark, where number reading stops, so full-width
    // digits don't count as digits.
    for (char16_t c : field) narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// Lines of a string separated by "\n"; the line that leaves nothing
// behind it is not handed out.
class CTextLines : public CMotionLineSource {
public:
    explicit CTextLines(std::u16string_view text) : m_text(text) {}
    bool Next(std::u16string& strLine) override
    {
        for (;;) {
            const size_t nEnd = m_text.find(u'\n');
            // Of two lines that both end in a line break, only the first is handed out, since
            // nothing follows the second.
            if (nEnd == std::u16string_view::npos || nEnd + 1 >= m_text.size()) return false;
            strLine = NormaliseMotionLine(m_text.substr(0, nEnd));
            m_text.remove_prefix(nEnd + 1);
            if (!strLine.empty()) return true;
        }
    }

private:
    std::u16string_view m_text;
};

} // namespace

std::u16string NormaliseMotionLine(std::u16string_view line)
{
    std::u16string out;
    out.reserve(line.size());
    for (char16_t c : line) {
        if (c == u'#') break;
        // A carriage return stays in the line. Number reading stops at it, and ReadBody finds a
        // brace or equals sign that stands before it.
        if (c != u' ' && c != u'\t') out += c;
    }
    return out;
}

FilePackBase::FilePackBase(std::u16string_view name) : m_strName(name) {}

FilePackBase::~FilePackBase()
{
    // Goes over all slots and not just the counted ones, as ReadBody stores a child before it
    // counts it. Empty slots are null, and deleting null does nothing.
    for (FilePackBase* p : m_pChildren) delete p;
}

int32_t FilePackBase::GetVersion() { return m_nVersion; }
void FilePackBase::SetVersion(int32_t nVersion) { m_nVersion = nVersion; }

FilePackBase* FilePackBase::GetItem(int32_t nIndex)
{
    if (nIndex < 0 || nIndex >= kMaxChildren) return nullptr;
    return m_pChildren[nIndex];
}

int32_t FilePackBase::TakeInt(std::u16string& strValue)
{
    const std::string field = TakeField(strValue);
    const char* p = field.c_str();
    bool bNegative = false;
    if (*p == '+' || *p == '-') bNegative = *p++ == '-';
    // Digits as far as they go, saturating where atoi would overflow.
    int64_t n = 0;
    // The cap at one above INT32_MAX keeps n * 10 inside 64 bits however many digits follow, and
    // still lets -2147483648 through. Without the minus sign the clamp below turns that figure
    // into 2147483647.
    for (; *p >= '0' && *p <= '9'; ++p) n = std::min<int64_t>(n * 10 + (*p - '0'), int64_t(INT32_MAX) + 1);
    n = bNegative ? -n : n;
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

float FilePackBase::TakeFloat(std::u16string& strValue)
{
    const std::string field = TakeField(strValue);
    const char* p = field.c_str();
    const char* pEnd = p + field.size();
    bool bNegative = false;
    // from_chars accepts no plus sign, so the sign is taken here. It does accept a minus, so
    // without the next test "+-5" would read as -5.
    if (p < pEnd && (*p == '+' || *p == '-')) bNegative = *p++ == '-';
    if (p < pEnd && (*p == '+' || *p == '-')) return 0.0f;
    float f = 0.0f;
    const auto result = std::from_chars(p, pEnd, f, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves f unchanged when the number doesn't fit a float. As a double, "1e-50"
        // can be read, and the cast rounds it to 0.
        double d = 0.0;
        std::from_chars(p, pEnd, d, std::chars_format::general);
        f = static_cast<float>(d);
    } else if (result.ec != std::errc()) {
        f = 0.0f;
    }
    return bNegative ? -f : f;
}

bool FilePackBase::TakeLength(std::u16string& strValue, int32_t& nLength)
{
    const int32_t n = TakeInt(strValue);
    if (n > kMaxRecords) return false;
    nLength = n < 0 ? 0 : n;
    return true;
}

int FilePackBase::SetValue(const char16_t* pszValue, const char16_t* pszKey)
{
    // A key this pack doesn't know is accepted and ignored; only a length above the limit fails
    // the block.
    if (std::u16string_view(pszKey) != u"length") return 1;
    std::u16string value(pszValue);
    return TakeLength(value, m_nLength) ? 1 : 0;
}

// Returns 1 only when the closing line is reached; running out of lines, a refused value or a
// broken limit gives 0, and what was read until then stays in the pack. The outermost body has
// depth 0 and the deepest allowed one 63, which bounds the recursion.
int FilePackBase::ReadBody(CMotionLineSource& source, bool bChildFailsParent, int nDepth)
{
    std::u16string line;
    while (source.Next(line)) {
        if (line[0] == u'}') return 1;
        const size_t nBrace = line.find(u'{');
        if (nBrace != std::u16string::npos) {
            if (m_nChildCount >= kMaxChildren || nDepth + 1 >= kMaxDepth) return 0;
            FilePackBase* pChild = Create(std::u16string_view(line).substr(0, nBrace));
            if (!pChild) return 0;
            delete m_pChildren[m_nChildCount];
            // The child joins the tree before its body is read, so it has an owner however the
            // reading ends. Its version is set first because its own children take theirs from it.
            m_pChildren[m_nChildCount] = pChild;
            pChild->SetVersion(m_nVersion);
            const int nChild = pChild->ReadBody(source, bChildFailsParent, nDepth + 1);
            ++m_nChildCount;
            if (!nChild && bChildFailsParent) return 0;
            continue;
        }
        const size_t nEquals = line.find(u'=');
        if (nEquals != std::u16string::npos) {
            const std::u16string key = line.substr(0, nEquals);
            if (!SetValue(line.c_str() + nEquals + 1, key.c_str())) return 0;
        }
    }
    return 0;
}

int FilePackBase::ReadFromText(const char16_t* pszText)
{
    if (!pszText) return 0;
    CTextLines lines(pszText);
    return ReadBody(lines, false);
}

_MotObject_Plain::_MotObject_Plain(std::u16string_view name) : FilePackBase(name)
{
    std::memcpy(m_poseMatrix, kIdentity, sizeof(m_poseMatrix));
    std::memcpy(m_rotateAxis, kAxes, sizeof(m_rotateAxis));
}

int _MotObject_Plain::SetValue(const char16_t* pszValue, const char16_t* pszKey)
{
    const std::u16string_view key(pszKey);
    std::u16string value(pszValue);
    float* pTarget = nullptr;
    int nCount = 3;
    if (key == u"pose_matrix") pTarget = m_poseMatrix, nCount = 16;
    else if (key == u"rotate_axis") pTarget = m_rotateAxis[0];
    else if (key == u"rotate_axis2") pTarget = m_rotateAxis[1];
    else if (key == u"rotate_axis3") pTarget = m_rotateAxis[2];
    else if (key == u"rotate_center") pTarget = m_rotateCenter;
    else if (key == u"enable_center_mposz") {
        m_bEnableCenterMposZ = TakeInt(value);
        return 1;
    } else {
        return FilePackBase::SetValue(pszValue, pszKey);
    }
    // An emptied value reads as 0, so a short list is filled up with zeros: "1,2" for
    // rotate_center gives 1, 2, 0.
    for (int i = 0; i < nCount; ++i) pTarget[i] = TakeFloat(value);
    return 1;
}

int32_t _MotObject_Plain::GetObjectKind() { return Lm3dPackKind(m_strName); }

int32_t _MotObject_Plain::GetObjectCount()
{
    int32_t n = 0;
    for (int32_t i = 0; i < m_nChildCount; ++i)
        if (m_pChildren[i] && m_pChildren[i]->GetName().starts_with(u"Object")) ++n;
    return n;
}

FilePackBase* _MotObject_Plain::GetObject(int32_t n)
{
    // n-- runs only for children that pass the name test, so n counts objects and not children.
    // With PostureMotion, Object_Mesh and Object_Group as children, n = 1 returns Object_Group.
    for (int32_t i = 0; i < m_nChildCount; ++i)
        if (m_pChildren[i] && m_pChildren[i]->GetName().starts_with(u"Object") && n-- == 0) return m_pChildren[i];
    return nullptr;
}

int _MotMesh::SetValue(const char16_t* pszValue, const char16_t* pszKey)
{
    // The base method isn't called, so a length line has no effect here and no key fails the
    // block.
    if (std::u16string_view(pszKey) == u"abs") {
        std::u16string value(pszValue);
        m_bAbs = TakeInt(value);
    }
    return 1;
}

int _MotFrameGroupArray::SetValue(const char16_t* pszValue, const char16_t* pszKey)
{
    const std::u16string_view key(pszKey);
    std::u16string value(pszValue);
    try {
        if (key == u"length") {
            if (!TakeLength(value, m_nLength)) return 0;
            // Every length starts the takes afresh, so the filled records
            // never outnumber the length.
            m_records.clear();
        } else if (key == u"frame_group") {
            // A take beyond the announced length raises it: after a length of 2, the third
            // frame_group line makes it 3. The records thus never outnumber m_nLength.
            if (static_cast<int32_t>(m_records.size()) >= m_nLength) {
                if (m_nLength >= kMaxRecords) return 0;
                ++m_nLength;
            }
            LM3D_TAKE_RECORD take {};
            take.inTime = TakeInt(value);
            take.outTime = TakeInt(value);
            take.actionType = TakeInt(value);
            take.actionParam = TakeInt(value);
            take.actionCount = TakeInt(value);
            m_records.push_back(take);
        } else if (key == u"live_in_out") {
            m_nLiveIn = TakeInt(value);
            m_nLiveOut = TakeInt(value);
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

std::vector<LM3D_TAKE_RECORD> _MotFrameGroupArray::GetRecords() const
{
    std::vector<LM3D_TAKE_RECORD> records(m_records.begin(), m_records.end());
    // This can only lengthen the copy, as SetValue keeps the filled records within the length. A
    // length of 5 with two takes read gives those two and three zero records.
    records.resize(static_cast<size_t>(m_nLength), LM3D_TAKE_RECORD {});
    return records;
}

int _MotKeyFrameArray::SetValue(const char16_t* pszValue, const char16_t* pszKey)
{
    const std::u16string_view key(pszKey);
    std::u16string value(pszValue);
    try {
        if (key == u"length") {
            // Unlike the takes, a length above 0 stays, and key lines raise it too. A length line
            // that follows a key is therefore ignored, and the keys already read are kept.
            if (m_nLength != 0) return 1;
            if (!TakeLength(value, m_nLength)) return 0;
            m_records.clear();
        } else if (key == u"key_frame") {
            if (static_cast<int32_t>(m_records.size()) >= m_nLength) {
                if (m_nLength >= kMaxRecords) return 0;
                ++m_nLength;
            }
            LM3D_KEY_RECORD k {};
            k.time = TakeInt(value);
            k.value = TakeFloat(value);
            k.prevSpline[0] = TakeFloat(value);
            k.prevSpline[1] = TakeFloat(value);
            k.nextSpline[0] = TakeFloat(value);
            k.nextSpline[1] = TakeFloat(value);
            m_records.push_back(k);
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

std::vector<LM3D_KEY_RECORD> _MotKeyFrameArray::GetRecords() const
{
    std::vector<LM3D_KEY_RECORD> records(m_records.begin(), m_records.end());
    records.resize(static_cast<size_t>(m_nLength), LM3D_KEY_RECORD {});
    return records;
}

// Names must match exactly. An unknown name gets a plain pack, so its block is still read and its
// children kept. Null comes back only when memory runs out; otherwise the caller owns the new
// pack.
FilePackBase* FilePackBase::Create(std::u16string_view name)
{
    const auto make = [&]() -> FilePackBase* {
        if (name == u"Object_Plain") return new _MotObject_Plain(name);
        if (name == u"Object_Group") return new _MotObject_Group(name);
        if (name == u"Object_Group_MLine") return new _MotObject_MLine(name);
        if (name == u"Object_Group_Layer") return new _MotObject_Layer(name);
        if (name == u"Object_Mesh") return new _MotObject_Mesh(name);
        if (name == u"Object_Mesh_Moji") return new _MotObject_Moji(name);
        if (name == u"Object_Mesh_Figure") return new _MotObject_Figure(name);
        if (name == u"Object_2DEffect" || name == u"Vyr3D_2DEffect") return new _MotObject_2DEffect(name);
        if (name == u"PostureMotion") return new _MotPostureMotion(name);
        if (name == u"RotateMotion") return new _MotRotateMotion(name);
        if (name == u"SizeMotion") return new _MotSizeMotion(name);
        if (name == u"DiffuseMotion") return new _MotDiffuseMotion(name);
        if (name == u"AmbientMotion") return new _MotAmbientMotion(name);
        if (name == u"SpecularMotion") return new _MotSpecularMotion(name);
        if (name == u"ShininessMotion") return new _MotShininessMotion(name);
        if (name == u"EmissionMotion") return new _MotEmissionMotion(name);
        if (name == u"2DEffectMotion") return new _Mot2DEffectMotion(name);
        if (name == u"Children") return new _MotChildren(name);
        if (name == u"Mesh" || name == u"Mesh_Front" || name == u"Mesh_Back" || name == u"Mesh_Side"
            || name == u"Mesh_BebelF" || name == u"Mesh_BebelB")
            return new _MotMesh(name);
        if (name == u"FrameGroupArray") return new _MotFrameGroupArray(name);
        if (name == u"KeyFrameArray") return new _MotKeyFrameArray(name);
        return new FilePackBase(name);
    };
    try {
        return make();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int32_t Lm3dPackKind(std::u16string_view name)
{
    if (name == u"Object_Group_Layer") return 1;
    if (name == u"Object_Group" || name == u"Object_Group_MLine") return 2;
    if (name == u"Object_Mesh") return 3;
    if (name == u"Object_Mesh_Moji") return 4;
    if (name == u"Object_Mesh_Figure") return 5;
    if (name == u"Object_2DEffect") return 6;
    return 0;
}

// Object types carry a "Plain" part that pack names lack: Object_Mesh in a pack and
// Object_Plain_Mesh on an object both give 3. The numbers must stay in step with Lm3dPackKind, or
// packs and objects of the same kind no longer compare equal.
int32_t Lm3dObjectKind(std::u16string_view type)
{
    if (type == u"Object_Plain_Group_Layer") return 1;
    if (type == u"Object_Plain_Group" || type == u"Object_Plain_Group_GColor" || type == u"Object_Plain_Group_GColor_MLine")
        return 2;
    if (type == u"Object_Plain_Mesh") return 3;
    if (type == u"Object_Plain_Mesh_Moji") return 4;
    if (type == u"Object_Plain_Mesh_Figure") return 5;
    if (type == u"Object_Plain_2DEffect") return 6;
    return 0;
}
