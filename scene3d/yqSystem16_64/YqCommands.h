#pragma once
// The command codes of the 3D server's queue, a builder for their records,
// and the entry of a Trigger3Ex batch. Field offsets are those of each
// command's record; the header (code, marker, length) takes bytes 0 to 7.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

enum YQ_COMMAND : uint16_t {
    YQ_RESET_SCENE = 0x0011,
    YQ_LOAD_SCENE = 0x0012,
    YQ_LOAD_LOCALSCENE = 0x0013,
    YQ_SETCUR_SCENE = 0x0014,
    YQ_SCENE_DELETE = 0x0016,
    YQ_PLAY_STREAMING = 0x0020,
    YQ_STOP_STREAMING = 0x0021,
    YQ_OFFSCREEN_ENABLE = 0x0022,
    YQ_PAUSE = 0x0023,
    YQ_PLAY = 0x0024,
    YQ_TRIGGER = 0x0030,
    YQ_TRIGGER2PER = 0x0031,
    YQ_TRIGGER2 = 0x0032,
    YQ_TRIGGERRESET = 0x0033,
    YQ_SUBIMAGE = 0x0040,
    YQ_CHAROFFSET = 0x0041,
    YQ_ATTRCOLOFFSET = 0x0042,
    YQ_DRAWTEXT3D = 0x0050,
    YQ_GDISELECTPAGE = 0x0100,
    YQ_GDICLEAR = 0x0101,
    YQ_GDISETFONT = 0x0104,
    YQ_GDIDRAWTEXT = 0x0105,
    YQ_GDIDRAWTEXTEX = 0x0106,
    YQ_GDIDRAWTEXTEX2 = 0x0107,
    YQ_GDICOPY2SUBTEX = 0x0110,
    YQ_CHECKIMAGEPATH = 0x0111,
    YQ_LOAD_CALIBRATION = 0x0112,
    YQ_SET_CALIBRATION = 0x0113,
    YQ_VR2FIX = 0x0120,
    YQ_FIX2VR = 0x0121,
    YQ_VIDEOPLAY = 0x0130,
    YQ_SETCLIP = 0x0134,
    YQ_PLAYCLIP = 0x0135,
    YQ_TRIGGER2PEREX_I = 0x0140,
    YQ_TRIGGER2PEREX = 0x0141,
    YQ_TRIGGERSCALE = 0x0142,
    YQ_TRIGGERSCALE_I = 0x0143,
    YQ_TRIGGER2_EX_I = 0x0144,
    YQ_TRIGGER2_EX = 0x0145,
    YQ_AUXASSIGN = 0x0150,
    YQ_SETCURRENTCHBAG = 0x0155,
    YQ_PUSHBIND = 0x0157,
    YQ_POPBIND = 0x0158,
    YQ_ACTIVEINPUT = 0x0160,
    YQ_SYSCONTROL = 0x0200,
    YQ_DRAWTOIMAGE = 0x1001,
    YQ_SETANIMIMAGE = 0x1002,
    YQ_REQUESTNEXT = 0x1003,
    YQ_CHARTRIGGER = 0x1010,
    YQ_REPLACECHAR = 0x1011,
    YQ_SYSCHAROFFSET = 0x1020,
    YQ_SYSTRIGGER2PEREX_I = 0x1140,
    YQ_SYSTRIGGER2PEREX = 0x1141,
    YQ_SYSTRIGGERSCALE = 0x1142,
    YQ_SYSTRIGGERSCALE_I = 0x1143,
    YQ_SYSTRIGGERRESET = 0x1144,
    YQ_SYSTRIGGER3EX = 0x1145,
    YQ_SYSSETGRID = 0x1150,
    YQ_SYSSETCHARPOSONGRID = 0x1151,
    YQ_SYSSETCHARPOSONGRID_N = 0x1152,
    YQ_SYSSETBASECOLOROFFSET = 0x1160,
    YQ_SYSSETEMISSIONCOLOROFFSET = 0x1161,
    YQ_SYSDRAWTEXT3D = 0x1165,
    YQ_SYSVIOCOMMAND = 0x1170,
    YQ_SYSTI = 0x1171,
    YQ_SYSSTARTMR = 0x1175,
    YQ_SYSSTOPMR = 0x1176,
    YQ_SYSCREATEMR = 0x1177,
    YQ_SYSDELETEMR = 0x1178,
    YQ_BINDSCENE2OUTCH = 0x1179,
    YQ_ADDBINDSCENE2OUTCHEX = 0x117A,
    YQ_SYSTRGSTS = 0x1180,
    YQ_SYSCLIPSTS = 0x1181,
    YQ_SYSSETOBJLOCALOFFSET = 0x1190,
};

// One record being built: the header is written by the constructor, each
// field at its offset. Pointers and handles are 8-byte fields; texts are
// cut to their field width with the terminator inside it.
class CyqRecord {
public:
    static constexpr int kMaxLength = 2048 - 8;

    CyqRecord(uint16_t nCode, int32_t nLength)
    {
        m_nLength = std::clamp(nLength, 8, kMaxLength);
        std::memcpy(m_bytes, &nCode, 2);
        std::memcpy(m_bytes + 4, &m_nLength, 4);
    }
    template <class T> CyqRecord& Put(int nOffset, const T& value)
    {
        if (nOffset >= 8 && nOffset + static_cast<int>(sizeof(T)) <= m_nLength)
            std::memcpy(m_bytes + nOffset, &value, sizeof(T));
        return *this;
    }
    CyqRecord& PutPointer(int nOffset, const void* p) { return Put<uint64_t>(nOffset, reinterpret_cast<uintptr_t>(p)); }
    CyqRecord& PutText(int nOffset, int nWidth, const char* psz)
    {
        if (nOffset < 8 || nWidth <= 0 || nOffset + nWidth > m_nLength) return *this;
        std::memset(m_bytes + nOffset, 0, nWidth);
        if (psz) std::memcpy(m_bytes + nOffset, psz, std::min<size_t>(std::strlen(psz), nWidth - 1));
        return *this;
    }
    const void* Data() const { return m_bytes; }
    int32_t Length() const { return m_nLength; }

private:
    int32_t m_nLength;
    uint8_t m_bytes[2048] = {};
};

// One entry of a Trigger3Ex batch (the caller's array, 288 bytes each).
struct YQ_TRIGGER3EX_ENTRY {
    void* pScene;
    int32_t bByName;
    int32_t reserved12;
    union {
        char szName[256];
        int32_t nIndex;
    };
    float fFrom;
    float fTo;
    float fSpeed;
    int32_t bIssued;
};
static_assert(sizeof(YQ_TRIGGER3EX_ENTRY) == 288);
static_assert(offsetof(YQ_TRIGGER3EX_ENTRY, szName) == 16);
static_assert(offsetof(YQ_TRIGGER3EX_ENTRY, fFrom) == 272);
static_assert(offsetof(YQ_TRIGGER3EX_ENTRY, bIssued) == 284);
