// The engine's texts of its enumerations and option words, as they appear
// in its log lines.
#include "system/playout/KwVideo.h"

namespace {

struct SFieldText {
    uint64_t nValue;
    const char16_t* pszText;
};

template <size_t N>
const char16_t* Lookup(const SFieldText (&table)[N], uint64_t nValue, const char16_t* pszOther)
{
    for (const auto& e : table)
        if (e.nValue == nValue) return e.pszText;
    return pszOther;
}

const char16_t* OrEmpty(const char16_t* psz) { return psz ? psz : u""; }

constexpr SFieldText s_deviceTexts[] = {
    {0, u"deviceNon"},      {1, u"deviceBoard"},     {2, u"deviceWindow"},        {4, u"deviceFile"},
    {16, u"deviceBoard3D"}, {32, u"device3D"},       {33, u"device3D_HDMI"},      {34, u"device3D_TC200"},
    {1024, u"deviceMultiChannelSub"},
};
constexpr SFieldText s_backgroundTexts[] = {
    {0, u"modeLinear"}, {1, u"modeBlack"}, {2, u"modeColor"}, {3, u"modeImage"},
    {4, u"modeLine1"},  {5, u"modeLine2"}, {6, u"modeLine3"}, {7, u"modeLine4"},
};
constexpr SFieldText s_renderModeTexts[] = {{1, u"modeRenderSkip"}, {2, u"modeRenderAll"}};
constexpr SFieldText s_convertTexts[] = {
    {0, u"formatNonConvert"},   {0x1, u"formatSidePanel"},    {0x2, u"formatSidePanel_L"},
    {0x4, u"formatSidePanel_R"}, {0x8, u"formatUpDownCut"},   {0x10, u"formatAnamorphic"},
    {0x20, u"format149SP"},      {0x40, u"format139SP"},      {0x100, u"formatLetterBox"},
    {0x200, u"formatLetterBox_T"}, {0x400, u"formatLetterBox_B"}, {0x800, u"formatSidecut"},
    {0x1000, u"formatSqueeze"},  {0x2000, u"format149LB"},    {0x4000, u"format139LB"},
    {0xFF00, u"formatDownConvert"}, {0x10000, u"formatFit"},
};

constexpr SFieldText s_formatTexts[] = {
    {0, u"formatNon"},  {1, u"format1080p"}, {2, u"format1080i"}, {3, u"format720p"},
    {5, u"format480p"}, {6, u"format480i"},  {7, u"format4K"},    {8, u"format8K"},
};
// The closing parentheses without opening ones are the system's spelling.
constexpr SFieldText s_antiTexts[] = {
    {0x00, u"antiDefault(FSAA4)"}, {0x10, u"antiFSAA0)"}, {0x20, u"antiFSAA2)"},
    {0x30, u"antiFSAA2s)"},        {0x40, u"antiFSAA4)"}, {0x50, u"antiFSAA6)"},
    {0x60, u"antiFSAA8)"},         {0x70, u"antiFSAA8s)"}, {0x80, u"antiFSAA16)"},
};
constexpr SFieldText s_movieTexts[] = {
    {0x000, u"Movie Use"}, {0x100, u"Movie No Use"}, {0x200, u"Movie Matrox Use"}, {0x300, u"Movie GVHQ Use"},
};
constexpr SFieldText s_divScrollTexts[] = {{0x0000, u"Div Scroll Use"}, {0x4000, u"Div Scroll No Use"}};
constexpr SFieldText s_status3DTexts[] = {{0x00000, u"status3DAction"}, {0x10000, u"status3DPlay"}};
constexpr SFieldText s_key0Texts[] = {
    {0x000000, u"optKey0Mode0"}, {0x100000, u"optKey0Mode1"}, {0x200000, u"optKey0Mode2"}, {0x300000, u"optKey0Mode3"},
};
constexpr SFieldText s_nextTexts[] = {
    {0x2000000, u"optNextNoKey"}, {0x4000000, u"optNextNoMix"}, {0x6000000, u"optNextNoKey|optNextNoMix"},
};

constexpr SFieldText s_multiModeTexts[] = {{0, u"ompModeSingle"}, {1, u"ompModeMulti"}};
constexpr SFieldText s_multiLineTexts[] = {
    {0x00, u"ompLineA"}, {0x10, u"ompLineB"}, {0x20, u"ompLineC"}, {0x30, u"ompLineD"},
};
constexpr SFieldText s_multiLayerTexts[] = {
    {0x000, u"ompLayer1"}, {0x100, u"ompLayer2"}, {0x200, u"ompLayer3"}, {0x300, u"ompLayer4"},
};
constexpr SFieldText s_multiMaxLineTexts[] = {
    {0x1000, u"ompMaxLine1"}, {0x2000, u"ompMaxLine2"}, {0x3000, u"ompMaxLine3"}, {0x4000, u"ompMaxLine4"},
};
constexpr SFieldText s_multiMaxLayerTexts[] = {
    {0x10000, u"ompMaxLayer1"}, {0x20000, u"ompMaxLayer2"}, {0x30000, u"ompMaxLayer3"}, {0x40000, u"ompMaxLayer4"},
};

constexpr SFieldText s_fileChannelTexts[] = {{0, u"optionOutputRGG"}, {1, u"optionOutputK"}, {2, u"optionOutputRGBK"}};
constexpr SFieldText s_fileBackTexts[] = {{0x00, u"optionBackgroundOff"}, {0x10, u"optionBackgroundOn"}};
constexpr SFieldText s_fileFpsTexts[] = {
    {0x000, u"optionOutput30p"}, {0x100, u"optionOutput60p"}, {0x200, u"optionOutput30iT"}, {0x400, u"optionOutput30iB"},
};
constexpr SFieldText s_fileAspectTexts[] = {{0x0000, u"optionAspectFull"}, {0x1000, u"optionAspectSmart"}};
constexpr SFieldText s_fileQualityTexts[] = {
    {0x00000, u"optionQualityHigh"}, {0x10000, u"optionQualityMiddle"}, {0x20000, u"optionQualityLow"},
};

} // namespace

const char16_t* CKwVideo::GetTextOutputDevice(int nDevice)
{
    return nDevice < 0 ? u"other" : Lookup(s_deviceTexts, uint64_t(nDevice), u"other");
}

const char16_t* CKwVideo::GetTextBackgroundMode(int nMode)
{
    return nMode < 0 ? u"other" : Lookup(s_backgroundTexts, uint64_t(nMode), u"other");
}

const char16_t* CKwVideo::GetTextTDRenderMode(int nMode)
{
    return nMode < 0 ? u"other" : Lookup(s_renderModeTexts, uint64_t(nMode), u"other");
}

const char16_t* CKwVideo::GetTextConvertFormat(int nFormat)
{
    return nFormat < 0 ? u"other" : Lookup(s_convertTexts, uint64_t(nFormat), u"other");
}

const char16_t* CKwVideo::GetTextOutputOption_Format(DWORD dwOption)
{
    return Lookup(s_formatTexts, dwOption & 0xF, u"formatOther");
}

const char16_t* CKwVideo::GetTextOutputOption_Anti(DWORD dwOption)
{
    return Lookup(s_antiTexts, dwOption & 0xF0, nullptr);
}

const char16_t* CKwVideo::GetTextOutputOption_OptMovie(DWORD dwOption)
{
    return Lookup(s_movieTexts, dwOption & 0xF00, u"Movie other");
}

const char16_t* CKwVideo::GetTextOutputOption_Opt3D(DWORD dwOption)
{
    return (dwOption & 0x1000) ? u"3D No Use" : u"3D Use";
}

// Bit 0 is also the lowest format bit: every odd format reads fastest.
const char16_t* CKwVideo::GetTextOutputOption_OptSpeed(DWORD dwOption)
{
    if (dwOption & 0x1) return u"Fastest Speed";
    return (dwOption & 0x2000) ? u"Hight Speed" : u"Normal Speed";
}

const char16_t* CKwVideo::GetTextOutputOption_OptDivScr(DWORD dwOption)
{
    return Lookup(s_divScrollTexts, dwOption & 0xC000, u"Div Scroll other");
}

const char16_t* CKwVideo::GetTextOutputOption_Status3D(DWORD dwOption)
{
    return Lookup(s_status3DTexts, dwOption & 0xF0000, nullptr);
}

const char16_t* CKwVideo::GetTextOutputOption_OptKey0(DWORD dwOption)
{
    return Lookup(s_key0Texts, dwOption & 0xF00000, nullptr);
}

const char16_t* CKwVideo::GetTextOutputOption_OptNext(DWORD dwOption)
{
    return Lookup(s_nextTexts, dwOption & 0xF000000, u"");
}

CString CKwVideo::GetTextOutputOption(DWORD dwOption)
{
    CString str;
    str.Format(u"%s|%s|%s|%s|%s|%s|%s|%s|%s", OrEmpty(GetTextOutputOption_Format(dwOption)),
               OrEmpty(GetTextOutputOption_Anti(dwOption)), OrEmpty(GetTextOutputOption_OptMovie(dwOption)),
               OrEmpty(GetTextOutputOption_Opt3D(dwOption)), OrEmpty(GetTextOutputOption_OptSpeed(dwOption)),
               OrEmpty(GetTextOutputOption_OptDivScr(dwOption)), OrEmpty(GetTextOutputOption_Status3D(dwOption)),
               OrEmpty(GetTextOutputOption_OptKey0(dwOption)), OrEmpty(GetTextOutputOption_OptNext(dwOption)));
    return str;
}

const char16_t* CKwVideo::GetTextMultiOption_Mode(DWORD dwOption)
{
    return Lookup(s_multiModeTexts, dwOption & 0xF, u"ompMode other");
}

const char16_t* CKwVideo::GetTextMultiOption_Line(DWORD dwOption)
{
    return Lookup(s_multiLineTexts, dwOption & 0xF0, u"ompLine other");
}

const char16_t* CKwVideo::GetTextMultiOption_Layer(DWORD dwOption)
{
    return Lookup(s_multiLayerTexts, dwOption & 0xF00, u"ompLayer other");
}

const char16_t* CKwVideo::GetTextMultiOption_MaxLine(DWORD dwOption)
{
    return Lookup(s_multiMaxLineTexts, dwOption & 0xF000, u"ompMaxLine other");
}

const char16_t* CKwVideo::GetTextMultiOption_MaxLayer(DWORD dwOption)
{
    return Lookup(s_multiMaxLayerTexts, dwOption & 0xF0000, u"ompMaxLayer other");
}

CString CKwVideo::GetTextMultiOption(DWORD dwOption)
{
    if ((dwOption & 0xF) == 0) return CString(u"ompModeSingle");
    CString str;
    str.Format(u"%s|%s|%s|%s|%s", GetTextMultiOption_Mode(dwOption), GetTextMultiOption_Line(dwOption),
               GetTextMultiOption_Layer(dwOption), GetTextMultiOption_MaxLine(dwOption),
               GetTextMultiOption_MaxLayer(dwOption));
    return str;
}

const char16_t* CKwVideo::GetTextOutputFileOption_OutputCannel(int64_t nOption)
{
    return Lookup(s_fileChannelTexts, uint64_t(nOption) & 0xF, u"other");
}

const char16_t* CKwVideo::GetTextOutputFileOption_Background(int64_t nOption)
{
    return Lookup(s_fileBackTexts, uint64_t(nOption) & 0xF0, u"other");
}

const char16_t* CKwVideo::GetTextOutputFileOption_OutputFps(int64_t nOption)
{
    return Lookup(s_fileFpsTexts, uint64_t(nOption) & 0xF00, u"other");
}

const char16_t* CKwVideo::GetTextOutputFileOption_Aspect(int64_t nOption)
{
    return Lookup(s_fileAspectTexts, uint64_t(nOption) & 0xF000, u"other");
}

const char16_t* CKwVideo::GetTextOutputFileOption_Quality(int64_t nOption)
{
    return Lookup(s_fileQualityTexts, uint64_t(nOption) & 0xF0000, u"optionQualityOther");
}

CString CKwVideo::GetTextOutputFileOption(int64_t nOption)
{
    CString str;
    str.Format(u"%s|%s|%s|%s|%s", GetTextOutputFileOption_OutputCannel(nOption),
               GetTextOutputFileOption_Background(nOption), GetTextOutputFileOption_OutputFps(nOption),
               GetTextOutputFileOption_Aspect(nOption), GetTextOutputFileOption_Quality(nOption));
    return str;
}

CString CKwVideo::DecToString(int64_t n)
{
    CString str;
    str.Format(u"%lld", static_cast<long long>(n));
    return str;
}

CString CKwVideo::HexToString(uint64_t n)
{
    CString str;
    str.Format(u"0x%08llX", static_cast<unsigned long long>(n));
    return str;
}
