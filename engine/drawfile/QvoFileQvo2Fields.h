#pragma once
// The fields of one QVO2 line, split once and read by position. Any
// position may be asked for: a negative one, or one past the fields the
// line holds, reads as an empty text (number 0), so a record's counts and
// positions never reach outside the line.

#include <cstdint>
#include <vector>

#include "engine/drawfile/QvoFile.h"
#include "engine/objects/DrawInfo.h"
#include "engine/scenestore/Csv.h"
#include "platform/CString.h"

namespace kw::qvo {

class CQvo2Fields {
public:
    explicit CQvo2Fields(const CString& strLine)
    {
        CCsv csv(strLine);
        do {
            m_fields.push_back(csv.GetWord());
        } while (csv.GetLength() > 0);
    }
    // Field n, the tag being 0.
    const CString& Text(int64_t n) const
    {
        return n >= 0 && n < Count() ? m_fields[static_cast<size_t>(n)] : m_strEmpty;
    }
    int32_t Int(int64_t n) const { return CQvoFile::CnvInt(Text(n), 0); }
    uint32_t Hex(int64_t n) const { return CQvoFile::CnvHex(Text(n), 0); }
    double Dbl(int64_t n) const { return CQvoFile::CnvDbl(Text(n), 0); }
    int64_t Count() const { return static_cast<int64_t>(m_fields.size()); }

private:
    std::vector<CString> m_fields;
    CString m_strEmpty;
};

// The anti-aliasing scale of a factor 1, 4, 8 or 16; any other factor
// leaves the scale the object has.
inline void SetAntiFactor(CDrawInfo* pInfo, int32_t nFactor)
{
    switch (nFactor) {
    case 1: pInfo->SetAntiScale(0); break;
    case 4: pInfo->SetAntiScale(1); break;
    case 8: pInfo->SetAntiScale(2); break;
    case 16: pInfo->SetAntiScale(3); break;
    default: break;
    }
}

// A colour 0xKKRRGGBB into a brush's colour point.
inline void PutColor(_KWK_COLOR_STOP& c, uint32_t n)
{
    c.a = BYTE(n >> 24);
    c.r = BYTE(n >> 16);
    c.g = BYTE(n >> 8);
    c.b = BYTE(n);
}

} // namespace kw::qvo
