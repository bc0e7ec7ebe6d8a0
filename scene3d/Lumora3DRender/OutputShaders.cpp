// The output programs' texts and their build rule.

#include "scene3d/Lumora3DRender/OutputShaders.h"

#include <string>
#include <vector>

#include "platform/DebugOutput.h"
#include "scene3d/Lumora3DCommon/scenegraph/rendering/GlContext.h"

namespace {

// The matrix of texture unit 0 applies, so a caller can crop or flip by loading a matrix.
const char* const kVertexTextureMatrix = R"(#version 120
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
)";

// A matrix left on texture unit 0 has no effect here, unlike in the other vertex texts.
const char* const kVertexPassThrough = R"(#version 120
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
)";

// Both coordinate sets start from gl_MultiTexCoord0 and each takes its own unit's matrix, so unit
// 1's matrix matters as well.
const char* const kVertexInterlace = R"(#version 120
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_TextureMatrix[1] * gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
)";

// The fragment text linked with this needs 130 for uint and shifts. It reads both textures at unit
// 0's coordinates.
const char* const kVertexConversion = R"(#version 130
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
)";

// Turns premultiplied colour back to straight colour: (0.25, 0.1, 0) at alpha 0.5 becomes (0.5,
// 0.2, 0), and alpha stays. Alpha 0 skips the division; the cap at 1 catches colours larger than
// their alpha.
const char* const kFragmentComposite = R"(#version 120
uniform sampler2D texture0;
void main()
{
    vec4 c = texture2DProj(texture0, gl_TexCoord[0]);
    if (c.a > 0.0) {
        c.rgb = c.rgb / c.a;
        c.r = c.r < 1.0 ? c.r : 1.0;
        c.g = c.g < 1.0 ? c.g : 1.0;
        c.b = c.b < 1.0 ? c.b : 1.0;
    }
    gl_FragColor = c;
}
)";

// A cvk of 0 or less copies the pixel, a positive one divides colour by alpha, and 2 also squeezes
// the result: white becomes 235/255 and black 16/255. The squeeze is outside the alpha test, so
// fully transparent pixels are lifted too.
const char* const kFragmentCvk = R"(#version 120
uniform sampler2D texture0;
uniform int cvk;
void main()
{
    vec4 c = texture2DProj(texture0, gl_TexCoord[0]);
    if (cvk > 0) {
        if (c.a > 0.0) {
            c.rgb = c.rgb / c.a;
            c.r = c.r < 1.0 ? c.r : 1.0;
            c.g = c.g < 1.0 ? c.g : 1.0;
            c.b = c.b < 1.0 ? c.b : 1.0;
        }
        if (cvk == 2) c.rgb = c.rgb * (235.0 - 16.0) / 255.0 + 16.0 / 255.0;
    }
    gl_FragColor = c;
}
)";

const char* const kFragmentInterlace = R"(#version 120
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform int interlace;
uniform int cvk;
uniform int height;
void main()
{
    vec4 c;
    if (interlace != 0) {
        int iy = int(gl_TexCoord[0].t * float(height));
        if (iy - (iy / 2) * 2 == 0) c = texture2DProj(texture1, gl_TexCoord[1]);
        else c = texture2DProj(texture0, gl_TexCoord[0]);
    } else {
        c = texture2DProj(texture0, gl_TexCoord[0]);
    }
    if (cvk != 0 && c.a > 0.0) {
        c.rgb = c.rgb / c.a;
        c.r = c.r < 1.0 ? c.r : 1.0;
        c.g = c.g < 1.0 ? c.g : 1.0;
        c.b = c.b < 1.0 ? c.b : 1.0;
    }
    gl_FragColor = c;
}
)";

// Values are limited to their range while still floats: uint() of a
// negative float is undefined in GLSL. The key luma's weights are one
// constant (folded by the compiler to exactly 1).
const char* const kFragmentConversion = R"(#version 130
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform int interlace;
uniform float width;
uniform float height;
uniform int cvk_flag;
uniform int mat709to2020_flag;
uniform int scaling_flag;
uniform int ycrcb_flag;
uniform int ycrcb10bit_flag;
uniform int hlg_flag;
uniform float scaling_gain;
uniform float A;
uniform float B;
uniform float C;
uniform float R;
uniform int lighting_flag;
uniform int light_kind;
uniform int x_or_y;
uniform float point;
uniform float light_center_size;
uniform float light_rim_size;
uniform vec4 light_color;
uniform float tilt;
uniform float height_st;
uniform float height_ed;

vec4 lighting(sampler2D tex, vec4 c)
{
    float s = light_center_size + light_rim_size;
    float h = s / 2.0;
    float k = 0.0;
    if (light_kind == 0) {
        float p = (1.0 + 2.0 * s + abs(tilt)) * point - s;
        if (tilt < 0.0) p += tilt;
        float q = light_rim_size > 0.0 ? h / light_rim_size : 100000.0;
        float u = x_or_y == 0 ? c.s + tilt * c.t : c.t + tilt * c.s;
        k = q * (s / 2.0 - abs(p - u)) / (s / 2.0);
    } else if (light_kind == 1) {
        float p = (1.0 + 2.0 * s) * point - s;
        float o = height_st + (height_ed - height_st) * p;
        vec2 centre = x_or_y == 0 ? vec2(p, o) : vec2(o, p);
        float d = distance(centre, c.st);
        if (light_rim_size > 0.0)
            k = min(1.0, -d / light_rim_size + (light_center_size / 2.0 + light_rim_size) / light_rim_size);
        else if (d <= light_center_size / 2.0)
            k = 1.0;
    } else if (light_kind == 2) {
        k = point < 0.5 ? 2.0 * point : 1.0 - 2.0 * (point - 0.5);
    }
    vec4 col = texture2DProj(tex, c);
    vec4 result = col;
    if (col.a > 0.0 && k > 0.0) {
        result = col * (1.0 - k * light_color.a) + light_color * k;
        result.a = col.a;
    }
    return result * gl_Color;
}

float hlg(float x)
{
    return x > 1.0 / 12.0 ? A * log(12.0 * x - B) + C : sqrt(3.0 * x);
}

vec4 getPixel(vec4 c)
{
    bool second = false;
    if (interlace != 0) {
        int ih = int(c.t * height);
        second = !(height == 0.0 || ih % 2 == 0);
    }
    vec4 col;
    if (lighting_flag != 0) col = second ? lighting(texture1, c) : lighting(texture0, c);
    else col = second ? texture2DProj(texture1, c) : texture2DProj(texture0, c);
    if (cvk_flag != 0 && col.a > 0.0) {
        col.rgb = col.rgb / col.a;
        if (hlg_flag == 0) {
            col.r = col.r < 1.0 ? col.r : 1.0;
            col.g = col.g < 1.0 ? col.g : 1.0;
            col.b = col.b < 1.0 ? col.b : 1.0;
        }
    }
    if (mat709to2020_flag != 0) {
        col.rgb = vec3(0.6274 * col.r + 0.3293 * col.g + 0.0433 * col.b,
                       0.0691 * col.r + 0.9195 * col.g + 0.0114 * col.b,
                       0.0164 * col.r + 0.0880 * col.g + 0.8956 * col.b);
    }
    if (hlg_flag != 0) {
        if (scaling_flag != 0) col.rgb *= scaling_gain;
        col.rgb = vec3(hlg(col.r), hlg(col.g), hlg(col.b));
    }
    return col;
}

float lumaOf(vec4 c) { return 0.2627 * c.r + 0.6780 * c.g + 0.0593 * c.b; }
float keyLumaOf(vec4 c) { return (0.2627 + 0.6780 + 0.0593) * c.a; }
float cbOf(vec4 c) { return (c.b - lumaOf(c)) / 1.8814; }
float crOf(vec4 c) { return (c.r - lumaOf(c)) / 1.4746; }
// The small lift keeps exact levels exact: in single precision the luma
// weights of white sum to 0.99999994, and truncation gave 939 for 940.
uint clamp10(float x) { return uint(clamp(x + 1.0 / 1024.0, 0.0, 1023.0)); }
uint clamp16(float x) { return uint(clamp(x + 1.0 / 64.0, 0.0, 65535.0)); }
uint y10(vec4 c, bool key) { return clamp10(876.0 * (key ? keyLumaOf(c) : lumaOf(c)) + 64.0); }
uint cb10(vec4 c, bool key) { return key ? 512u : clamp10(896.0 * cbOf(c) + 512.0); }
uint cr10(vec4 c, bool key) { return key ? 512u : clamp10(896.0 * crOf(c) + 512.0); }
uint y16(vec4 c, bool key)
{
    return key ? clamp16(65535.0 * keyLumaOf(c)) : clamp16(56064.0 * lumaOf(c) + 4096.0);
}

vec4 word(uint v)
{
    return vec4(float((v >> 16) & 255u), float((v >> 8) & 255u), float(v & 255u), float((v >> 24) & 255u)) / 255.0;
}

void main()
{
    vec4 c = gl_TexCoord[0];
    if (ycrcb_flag == 0 || ycrcb10bit_flag < 1 || ycrcb10bit_flag > 3) {
        gl_FragColor = getPixel(c);
        return;
    }
    uint v = 0u;
    if (ycrcb10bit_flag == 1) {
        vec4 col = getPixel(c);
        uint iy = clamp10(876.0 * lumaOf(col) + 64.0);
        uint ia = uint(clamp(col.a, 0.0, 1.0) * 1023.0);
        int ix = int(c.s * width);
        if (ix % 2 == 0) {
            v = (ia << 20) | (clamp10(896.0 * cbOf(col) + 512.0) << 10) | iy;
        } else {
            vec4 l = c;
            l.s -= 1.0 / width;
            v = (ia << 20) | (clamp10(896.0 * crOf(getPixel(l)) + 512.0) << 10) | iy;
        }
        gl_FragColor = word(v);
        return;
    }
    vec4 h = c;
    h.t *= 2.0;
    bool key = h.t < 1.0;
    if (!key) h.t -= 1.0;
    if (ycrcb10bit_flag == 2) {
        int ix = int(c.s * width);
        if (ix <= (int(width) + 47) / 48 * 128 / 4) {
            int base = (ix / 4) * 4;
            int n = ix - base;
            float s0 = (float(base * 6 / 4) + 0.5) / width;
            float d = 1.0 / width;
            vec4 p[6];
            for (int k = 0; k < 6; ++k) p[k] = getPixel(vec4(s0 + float(k) * d, h.t, h.p, h.q));
            if (n == 0) v = (cr10(p[0], key) << 20) | (y10(p[0], key) << 10) | cb10(p[0], key);
            else if (n == 1) v = (y10(p[2], key) << 20) | (cb10(p[2], key) << 10) | y10(p[1], key);
            else if (n == 2) v = (cb10(p[4], key) << 20) | (y10(p[3], key) << 10) | cr10(p[2], key);
            else v = (y10(p[5], key) << 20) | (cr10(p[4], key) << 10) | y10(p[4], key);
        }
        gl_FragColor = word(v);
        return;
    }
    int w = int(width);
    int ix = int(h.s * width);
    int iy = int(h.t * height);
    int byte = (ix + iy * w) * 4;
    if (iy >= int(height) / 2) {
        byte -= int(width * height) * 4 / 2;
        int x0 = (byte / 2) % w;
        int y0 = (byte / 2) / w;
        vec4 p1 = getPixel(vec4((float(x0) + 0.5) / width, (float(y0) + 0.5) / height, 0.0, 1.0));
        vec4 p2 = getPixel(vec4((float(x0 + 1) + 0.5) / width, (float(y0) + 0.5) / height, 0.0, 1.0));
        v = (y16(p1, key) << 16) | y16(p2, key);
    } else if (!key) {
        int x0 = (byte / 2) % w;
        int y0 = (byte / 2) / w;
        vec4 p1 = getPixel(vec4((float(x0) + 0.5) / width, float(y0) / height, 0.0, 1.0));
        v = (clamp16(57344.0 * crOf(p1) + 32768.0) << 16) | clamp16(57344.0 * cbOf(p1) + 32768.0);
    }
    gl_FragColor = word(v);
}
)";

bool CompileInto(GLuint nShader, const char* pszSource, const char16_t* pszHeader)
{
    auto& gl = Lm3dGl();
    // With null lengths GL reads up to the terminating zero. It copies the text, so
    // BuildConversionProgramFor() can pass a local string.
    gl.glShaderSource(nShader, 1, &pszSource, nullptr);
    gl.glCompileShader(nShader);
    GLint nStatus = 0, nLength = 0;
    gl.glGetShaderiv(nShader, GL_COMPILE_STATUS, &nStatus);
    gl.glGetShaderiv(nShader, GL_INFO_LOG_LENGTH, &nLength);
    OutputDebugStringW(pszHeader);
    // The reported length counts the terminating zero, so 1 means no text.
    if (nLength > 1) {
        std::vector<char> log(size_t(nLength) + 1, 0);
        gl.glGetShaderInfoLog(nShader, nLength, nullptr, log.data());
        OutputDebugStringA(log.data());
    }
    return nStatus == GL_TRUE;
}

// Needs a current GL context. Returns 0 on failure, which is never the name of a program. On
// success no program is left bound, so a caller with one in use has to bind it again.
unsigned Build(const char* pszVertex, const char* pszFragment, const char16_t* pszFragmentHeader,
               const char16_t* pszVertexHeader, bool bTwoSamplers)
{
    auto& gl = Lm3dGl();
    if (!gl.glCreateShader || !gl.glCreateProgram || !gl.glUseProgram || !gl.glGetUniformLocation) return 0;
    const GLuint nFragment = gl.glCreateShader(GL_FRAGMENT_SHADER);
    const GLuint nVertex = gl.glCreateShader(GL_VERTEX_SHADER);
    // Both results are stored before the test, so a broken fragment text does not hide the vertex
    // log.
    const bool bFragment = CompileInto(nFragment, pszFragment, pszFragmentHeader);
    const bool bVertex = CompileInto(nVertex, pszVertex, pszVertexHeader);
    GLuint nProgram = gl.glCreateProgram();
    gl.glAttachShader(nProgram, nVertex);
    gl.glAttachShader(nProgram, nFragment);
    gl.glLinkProgram(nProgram);
    GLint nLinked = 0;
    gl.glGetProgramiv(nProgram, GL_LINK_STATUS, &nLinked);
    // The linked program keeps its own executable. Detaching first lets the deletes free the
    // shaders now; attached ones would live as long as the program.
    gl.glDetachShader(nProgram, nVertex);
    gl.glDetachShader(nProgram, nFragment);
    gl.glDeleteShader(nVertex);
    gl.glDeleteShader(nFragment);
    if (!bFragment || !bVertex || nLinked != GL_TRUE) {
        gl.glDeleteProgram(nProgram);
        return 0;
    }
    gl.glUseProgram(nProgram);
    gl.glUniform1i(gl.glGetUniformLocation(nProgram, "texture0"), 0);
    if (bTwoSamplers) gl.glUniform1i(gl.glGetUniformLocation(nProgram, "texture1"), 1);
    gl.glUseProgram(0);
    return nProgram;
}

} // namespace

const char* CompositeFragmentSource() { return kFragmentComposite; }
const char* CvkFragmentSource() { return kFragmentCvk; }
const char* InterlaceFragmentSource() { return kFragmentInterlace; }
// main() writes getPixel() as it is unless ycrcb_flag is set and ycrcb10bit_flag is 1 to 3. Those
// modes build a 32-bit value, and word() puts its lowest byte in blue, then green, red and alpha.
// Mode 1 gives one word per pixel, with Cb on even pixels and the left neighbour's Cr on odd ones,
// so a pair shares its chroma. Modes 2 and 3 put the key where t is below 0.5 and the picture in
// the other half.
const char* ConversionFragmentSource() { return kFragmentConversion; }

unsigned BuildCompositeProgram()
{
    return Build(kVertexTextureMatrix, kFragmentComposite, u"\nBuildCompositeProgram() フラグメントシェーダーコンパイル\n",
                 u"BuildCompositeProgram() バーテックスシェーダーコンパイル\n", false);
}

unsigned BuildCvkProgram()
{
    const unsigned n = Build(kVertexPassThrough, kFragmentCvk, u"\nBuildCvkProgram() フラグメントシェーダーコンパイル\n",
                             u"BuildCvkProgram() バーテックスシェーダーコンパイル\n", false);
    if (n) {
        auto& gl = Lm3dGl();
        gl.glUseProgram(n);
        gl.glUniform1i(gl.glGetUniformLocation(n, "cvk"), 0);
        gl.glUseProgram(0);
    }
    return n;
}

unsigned _MIO_CompileShader()
{
    const unsigned n = Build(kVertexInterlace, kFragmentInterlace, u"\n_MIOフラグメントシェーダーコンパイル\n",
                             u"_MIOバーテックスシェーダーコンパイル\n", true);
    if (n) {
        auto& gl = Lm3dGl();
        gl.glUseProgram(n);
        // All zero means a plain copy of texture0. Height must be set before interlace is turned
        // on: at height 0 every row counts as row 0, and only texture1 would show.
        for (const char* psz : {"interlace", "cvk", "height"}) gl.glUniform1i(gl.glGetUniformLocation(n, psz), 0);
        gl.glUseProgram(0);
    }
    return n;
}

namespace {

// Has to match the declarations in kFragmentConversion character for character, line breaks
// included, because BuildConversionProgramFor() searches for it.
constexpr const char* kYcrcbUniforms = "uniform int ycrcb_flag;\nuniform int ycrcb10bit_flag;\n";

unsigned BuildConversionFrom(const char* pszFragment)
{
    const unsigned n = Build(kVertexConversion, pszFragment, u"\nInit_GLSL_Quenor4K() フラグメントシェーダーコンパイル\n",
                             u"Init_GLSL_Quenor4K() バーテックスシェーダーコンパイル\n", true);
    if (!n) return 0;
    auto& gl = Lm3dGl();
    gl.glUseProgram(n);
    // GL ignores a set at location -1, so a name the program lacks does no harm. The helper must
    // match the uniform's type, or GL raises an error and keeps the old value.
    auto i = [&](const char* psz, int v) { gl.glUniform1i(gl.glGetUniformLocation(n, psz), v); };
    auto f = [&](const char* psz, float v) { gl.glUniform1f(gl.glGetUniformLocation(n, psz), v); };
    // Row interleaving starts on, so texture1 needs a picture too. getPixel() takes odd rows from
    // texture1 and even rows from texture0, the reverse of kFragmentInterlace.
    i("interlace", 1);
    // The packing modes derive pixel and row numbers from these, so a target of another size needs
    // its own values. Mode 2 packs six pixels into four words: word 5 belongs to the group
    // starting at pixel 4 * 6 / 4 = 6 and holds luma of pixels 7 and 8 and Cb of pixel 8.
    f("width", 3840.0f);
    f("height", 2160.0f);
    // getPixel() applies its steps in a fixed order: division by alpha, colour matrix, then gain
    // and HLG curve. scaling_flag has no effect unless hlg_flag is set. In programs from
    // BuildConversionProgramFor() the two ycrcb names are constants without a location, so setting
    // them here does nothing.
    for (const char* psz : {"cvk_flag", "mat709to2020_flag", "scaling_flag", "ycrcb_flag", "ycrcb10bit_flag",
                            "hlg_flag", "lighting_flag", "light_kind", "x_or_y"})
        i(psz, 0);
    // The gain comes ahead of the HLG curve: 1.0 becomes 0.265, which the curve turns into about
    // 0.75.
    f("scaling_gain", 0.265f);
    // With these three the two parts of hlg() meet: at x = 1/12 both give 0.5, and x = 1 comes out
    // as 1. Changing one alone puts a step in the curve.
    f("A", 0.17883277f);
    f("B", 0.28466892f);
    f("C", 0.55991073f);
    f("R", 0.5f);
    // As point goes from 0 to 1 the light crosses the picture, starting and ending outside it for
    // kinds 0 and 1. For kind 0, with sizes adding up to 0.2 and tilt 0.1, its centre goes from
    // -0.2 to 1.3. Kind 2 lights the whole picture, brightest at 0.5.
    f("point", 0.0f);
    f("light_center_size", 0.0f);
    f("light_rim_size", 0.0f);
    // Alpha 0 makes the light purely additive: strength 0.5 adds 0.35 to each channel. At alpha 1
    // the picture fades as the light grows. The pixel's own alpha is put back afterwards.
    gl.glUniform4f(gl.glGetUniformLocation(n, "light_color"), 0.7f, 0.7f, 0.7f, 0.0f);
    f("tilt", 0.1f);
    f("height_st", 0.5f);
    f("height_ed", 0.5f);
    gl.glUseProgram(0);
    return n;
}

} // namespace

unsigned BuildConversionProgram() { return BuildConversionFrom(kFragmentConversion); }

// Fixes the mode in the text, so the GLSL compiler can drop the branches not taken. Arguments 1
// and 2 give ycrcb_flag = 1 and ycrcb10bit_flag = 2 as constants; another mode then needs another
// program.
unsigned BuildConversionProgramFor(int nYcrcb, int nYcrcb10Bit)
{
    std::string text = kFragmentConversion;
    const size_t nAt = text.find(kYcrcbUniforms);
    if (nAt == std::string::npos) return 0;
    text.replace(nAt, std::char_traits<char>::length(kYcrcbUniforms),
                 "const int ycrcb_flag = " + std::to_string(nYcrcb) + ";\nconst int ycrcb10bit_flag = "
                     + std::to_string(nYcrcb10Bit) + ";\n");
    return BuildConversionFrom(text.c_str());
}
