/*
 * Holds the GLSL source that composites up to four layers and packs the result for output, and
 * builds programs from it. One source serves each variant: the OUTPUT_ defines turn uniforms into
 * constants, and without them the same names stay uniforms set at run time. In the shader, main
 * picks the sample positions, getPixel blends the layers there from bottom to top, and the packing
 * code forms a 32-bit word whose lowest byte goes to blue and highest to alpha. Blending must be
 * off while word formats are drawn, since it would alter packed bits.
 */
#include "scene3d/Lumora3DRender2/Render2OutputGLSL.h"

#include "scene3d/Lumora3DRender2/Render2SceneChangeGLSL.h"

#include <string>

namespace {

// Both programs' vertex stage: the fixed-function transform, texture
// coordinate set 0 through texture matrix 0, the vertex colour.
const char kVertex[] = R"(#version 130
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
}
)";

// Every conversion to unsigned clamps first: GLSL leaves a negative float
// turned unsigned undefined, and a board word must never carry a wrapped
// value into its neighbour's bits.
const char kOutput[] = R"(#version 130
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform sampler2D texture2;
uniform sampler2D texture3;
uniform sampler2D texture4;
uniform sampler2D texture5;
uniform sampler2D texture6;
uniform sampler2D texture7;
uniform float width = 0.0;
uniform float height = 0.0;
#ifdef OUTPUT_PROGRESSIVE
const int interlace_flag = 0;
#else
uniform int interlace_flag = 0;
#endif
uniform int cvk_flag = 0;
#ifdef OUTPUT_LAYERS
const int tex_num = 2 * OUTPUT_LAYERS;
#else
uniform int tex_num = 2;
#endif
uniform int mat709to2020_flag = 0;
uniform int scaling_flag = 0;
#ifdef OUTPUT_FORMAT
const int ycrcb_flag = OUTPUT_FORMAT == 0 ? 0 : 1;
const int ycrcb10bit_flag = OUTPUT_FORMAT;
#else
uniform int ycrcb_flag = 0;
uniform int ycrcb10bit_flag = 0;
#endif
#ifdef OUTPUT_HLG
const int hlg_flag = OUTPUT_HLG;
#else
uniform int hlg_flag = 0;
#endif
#ifdef OUTPUT_KEY
const int Put_v210Key = OUTPUT_KEY;
#else
uniform int Put_v210Key = 0;
#endif
uniform float scaling_gain = 0.265;
uniform float A = 0.17883277;
uniform float B = 0.28466892;
uniform float C = 0.55991073;
uniform float R = 0.5;

// Texture 2i (bFirst) or 2i + 1 of layer i; the layer index is a
// constant once the layer loop is unrolled, so each layer costs two
// lookups rather than eight.
vec4 layerPixel(int i, bool bFirst, vec4 t)
{
    if (i == 0) {
        if (bFirst) return texture2DProj(texture0, t);
        return texture2DProj(texture1, t);
    }
    if (i == 1) {
        if (bFirst) return texture2DProj(texture2, t);
        return texture2DProj(texture3, t);
    }
    if (i == 2) {
        if (bFirst) return texture2DProj(texture4, t);
        return texture2DProj(texture5, t);
    }
    if (bFirst) return texture2DProj(texture6, t);
    return texture2DProj(texture7, t);
}

float hlg(float x)
{
    if (x > 1.0 / 12.0) return A * log(12.0 * x - B) + C;
    return sqrt(3.0 * x);
}

// Un-premultiplied colour: capped at 1 (cvk), except under HLG, where
// linear light may exceed 1 (cvk2); one division either way.
vec4 unpremultiply(vec4 c)
{
    if (c.a > 0.0) {
        c.rgb = c.rgb / c.a;
        if (hlg_flag == 0) c.rgb = min(c.rgb, vec3(1.0));
    }
    return c;
}

vec4 mat709to2020(vec4 c)
{
    return vec4(0.6274 * c.r + 0.3293 * c.g + 0.0433 * c.b,
                0.0691 * c.r + 0.9195 * c.g + 0.0114 * c.b,
                0.0164 * c.r + 0.0880 * c.g + 0.8956 * c.b,
                c.a);
}

vec4 getPixel(vec4 t)
{
    vec4 m = vec4(0.0);
    int nLayers = tex_num / 2;
    bool bFirst = false;
    if (interlace_flag != 0) {
        int row = int(t.y * height);
        bool even = row == 0 || row % 2 == 0;
        if (interlace_flag == 2) even = !even;
        bFirst = even;
    }
    for (int i = 0; i < 4; ++i) {
        if (i >= nLayers) break;
        vec4 col = layerPixel(i, bFirst, t);
        if (Put_v210Key == 0) {
            if (cvk_flag != 0) col = unpremultiply(col);
            m.rgb = col.rgb * col.a + m.rgb * (1.0 - col.a);
        }
        m.a = col.a + m.a * (1.0 - col.a);
    }
    if (Put_v210Key == 0) {
        if (cvk_flag != 0) m = unpremultiply(m);
        if (mat709to2020_flag != 0) m = mat709to2020(m);
        if (hlg_flag != 0) {
            if (scaling_flag != 0) m.rgb *= scaling_gain;
            m.r = hlg(m.r);
            m.g = hlg(m.g);
            m.b = hlg(m.b);
        }
    }
    return m;
}

float lumaY(vec4 p) { return 0.2627 * p.r + 0.6780 * p.g + 0.0593 * p.b; }
float chromaB(vec4 p) { return (p.b - lumaY(p)) / 1.8814; }
float chromaR(vec4 p) { return (p.r - lumaY(p)) / 1.4746; }

uint y10(float y) { return uint(clamp(876.0 * y + 64.0, 0.0, 1023.0)); }
uint c10(float c) { return uint(clamp(896.0 * c + 512.0, 0.0, 1023.0)); }
uint key10(float a) { return uint(clamp(a * 1023.0, 0.0, 1023.0)); }
uint keyV210(float a) { return uint(clamp(876.0 * a + 64.0, 0.0, 1023.0)); }
uint y16(float y) { return uint(clamp(56064.0 * y + 4096.0, 0.0, 65535.0)); }
uint c16(float c) { return uint(clamp(57344.0 * c + 32768.0, 0.0, 65535.0)); }
uint key16(float a) { return uint(clamp(65535.0 * a, 0.0, 65535.0)); }

uint v210Y(vec4 p) { return Put_v210Key != 0 ? keyV210(p.a) : y10(lumaY(p)); }
uint v210Cb(vec4 p) { return Put_v210Key != 0 ? 512u : c10(chromaB(p)); }
uint v210Cr(vec4 p) { return Put_v210Key != 0 ? 512u : c10(chromaR(p)); }

// Picture pixel p0 + k of a v210 group at its centre.
vec4 v210At(int p0, int k, vec4 t)
{
    return vec4((float(p0) + 0.5) / width + float(k) / width, t.y, t.z, t.w);
}

// Every format first says which (at most three) composited pixels its
// fragment needs, then packs them: the composition is written out once
// per pixel rather than once per word layout, which keeps the program
// small enough to compile quickly.
//
// Word formats: 1, 10-bit 4:2:2 with key (even pixels carry Cb, odd ones
// Cr of the pixel to their left); 2, v210 (four words hold six pixels;
// the key pass puts 876 x alpha + 64 in every Y and 512 in Cb, Cr); 3,
// PA16 (the 16-bit Y or key plane in the upper half of the rows, then the
// interleaved Cb, Cr plane, whose lookups lie beyond t = 1 and wrap onto
// the picture's rows).
void main()
{
    vec4 t = gl_TexCoord[0];
    int nFormat = ycrcb_flag == 0 ? -1 : ycrcb10bit_flag;
    vec4 c0 = t;
    vec4 c1 = t;
    vec4 c2 = t;
    int nSamples = 1;
    bool bZero = false;
    int x = int(t.x * width);
    int n = 0;
    bool bChroma = false;
    if (nFormat == 1) {
        if (x % 2 != 0) {
            c1 = t - vec4(1.0 / width, 0.0, 0.0, 0.0);
            nSamples = 2;
        }
    } else if (nFormat == 2) {
        int w = int(width);
        if (x > (w + 47) / 48 * 128 / 4) bZero = true;
        int base = (x / 4) * 4;
        n = x - base;
        int p0 = base * 6 / 4;
        if (n == 0) {
            c0 = v210At(p0, 0, t);
        } else if (n == 1) {
            c0 = v210At(p0, 1, t);
            c1 = v210At(p0, 2, t);
            nSamples = 2;
        } else if (n == 2) {
            c0 = v210At(p0, 2, t);
            c1 = v210At(p0, 3, t);
            c2 = v210At(p0, 4, t);
            nSamples = 3;
        } else {
            c0 = v210At(p0, 4, t);
            c1 = v210At(p0, 5, t);
            nSamples = 2;
        }
    } else if (nFormat == 3) {
        int w = int(width);
        int h = int(height);
        int y = int(t.y * height);
        int k = (x + y * w) * 4 / 2;
        int x0 = k % w;
        int y0 = k / w;
        float ty = (float(y0) + 0.5) / height;
        c0 = vec4((float(x0) + 0.5) / width, ty, t.z, t.w);
        if (y < h / 2) {
            c1 = vec4((float(x0 + 1) + 0.5) / width, ty, t.z, t.w);
            nSamples = 2;
        } else {
            bChroma = true;
            if (Put_v210Key != 0) bZero = true;
        }
    } else if (nFormat > 3) {
        bZero = true;
    }
    if (bZero) nSamples = 0;

    vec4 p0 = vec4(0.0);
    vec4 p1 = vec4(0.0);
    vec4 p2 = vec4(0.0);
    if (nSamples > 0) p0 = getPixel(c0);
    if (nSamples > 1) p1 = getPixel(c1);
    if (nSamples > 2) p2 = getPixel(c2);

    if (nFormat == -1) {
        gl_FragColor = p0;
        return;
    }
    if (nFormat == 0) {
        gl_FragColor = vec4((219.0 * lumaY(p0) + 16.0) / 255.0, (224.0 * chromaB(p0) + 128.0) / 255.0,
                            (224.0 * chromaR(p0) + 128.0) / 255.0, p0.a);
        return;
    }
    uint v = 0u;
    if (bZero) {
        v = 0u;
    } else if (nFormat == 1) {
        uint c = x % 2 == 0 ? c10(chromaB(p0)) : c10(chromaR(p1));
        v = key10(p0.a) << 20 | c << 10 | y10(lumaY(p0));
    } else if (nFormat == 2) {
        if (n == 0) v = v210Cr(p0) << 20 | v210Y(p0) << 10 | v210Cb(p0);
        else if (n == 1) v = v210Y(p1) << 20 | v210Cb(p1) << 10 | v210Y(p0);
        else if (n == 2) v = v210Cb(p2) << 20 | v210Y(p1) << 10 | v210Cr(p0);
        else v = v210Y(p1) << 20 | v210Cr(p0) << 10 | v210Y(p0);
    } else if (bChroma) {
        v = c16(chromaR(p0)) << 16 | c16(chromaB(p0));
    } else if (Put_v210Key != 0) {
        v = key16(p0.a) << 16 | key16(p1.a);
    } else {
        v = y16(lumaY(p0)) << 16 | y16(lumaY(p1));
    }
    gl_FragColor = vec4(float((v >> 16) & 0xFFu), float((v >> 8) & 0xFFu), float(v & 0xFFu), float(v >> 24)) / 255.0;
}
)";

// Picks rows from two field textures: with interlace on, even rows come from texture0 and odd ones
// from texture1; with it off, texture0 is used alone. This differs from the output shader, where
// progressive mode reads the second texture of each pair. With cvk set, the colour is divided by
// alpha and capped at 1, so 0.3 at alpha 0.5 becomes 0.6; zero alpha skips the division.
const char kInterlace[] = R"(#version 130
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform float height = 0.0;
uniform int interlace = 0;
uniform int cvk = 0;

void main()
{
    vec4 t = gl_TexCoord[0];
    vec4 c;
    if (interlace != 0) {
        int row = int(t.y * height);
        if (height == 0.0 || row % 2 == 0) c = texture2DProj(texture0, t);
        else c = texture2DProj(texture1, t);
    } else {
        c = texture2DProj(texture0, t);
    }
    if (cvk != 0 && c.a > 0.0) c.rgb = min(c.rgb / c.a, vec3(1.0));
    gl_FragColor = c;
}
)";

} // namespace

// With bOutput set, the source is built without defines, so format, key, layer count, HLG and
// interlace are all uniforms. Their defaults give one layer as plain RGBA. Width and height
// default to 0 and must be set before a word format is drawn, because sample positions are divided
// by them. As an example, v210 fragment x = 5 has base 4, n = 1 and p0 = 6, so it samples pixels 7
// and 8 and packs Y of 8, Cb of 8 and Y of 7 from the high bits down.
unsigned int Create_InterlaceCvk_GLSL(int bOutput)
{
    // Either fragment source runs with the same vertex stage, which passes the texture coordinate
    // both of them read.
    return Ren2BuildProgram("Create_InterlaceCvk_GLSL", bOutput ? kOutput : kInterlace, kVertex, 8);
}

namespace {

// Builds the output shader with format and key as constants, so branches for other formats can be
// dropped when it compiles. Format 0 sets ycrcb_flag to 0 and so writes plain RGBA; the
// 8-bit-scaled luma and chroma branch is reached only in the program built without defines. A
// fixed name is no longer a uniform: its location is -1, and GL ignores a value set there.
unsigned int BuildFixed(int nFormat, int bKey, const std::string& strMore)
{
    // Bad arguments give 0 before anything is compiled. The key must be exactly 0 or 1, as its
    // number is written into the source.
    if (nFormat < 0 || nFormat >= kRen2OutputFormats || bKey < 0 || bKey > 1) return 0;
    // Formats 0 and 1 have no key pass.
    if (bKey && nFormat < 2) return 0;
    // The defines go right after the version line, which must come first.
    std::string strSource = kOutput;
    // The version line is 12 characters long, so the newline is at 12 and the defines go in at 13.
    const size_t nAfterVersion = strSource.find('\n') + 1;
    // Format 2 with key gives "#define OUTPUT_FORMAT 2" and "#define OUTPUT_KEY 1" on lines of
    // their own. Text in strMore must end with a newline too, or the first uniform declaration
    // would join its last define.
    strSource.insert(nAfterVersion, "#define OUTPUT_FORMAT " + std::to_string(nFormat) + "\n#define OUTPUT_KEY " +
                                        std::to_string(bKey) + "\n" + strMore);
    return Ren2BuildProgram("Create_InterlaceCvk_GLSL", strSource.c_str(), kVertex, 8);
}

} // namespace

// Layer count, HLG and interlace stay uniforms here, so the caller still sets tex_num, which
// counts textures and not layers: 2 for each layer.
unsigned int Ren2BuildOutputProgramOf(int nFormat, int bKey) { return BuildFixed(nFormat, bKey, {}); }

// Also fixes the layer count and HLG, and the interlace flag when bProgressive is set. With
// bProgressive 0, interlace_flag stays a uniform: 1 takes even rows from the first texture of each
// pair, 2 takes odd rows from it, and 0 reads the second texture throughout. The cvk, matrix and
// scaling flags and the picture size remain uniforms in each case.
unsigned int Ren2BuildOutputProgramFor(int nFormat, int bKey, int nLayers, int bHlg, int bProgressive)
{
    // Four is the limit because the shader has eight samplers, two for each layer; 3 layers give
    // tex_num 6 and three passes of its loop.
    if (nLayers < 1 || nLayers > 4 || bHlg < 0 || bHlg > 1) return 0;
    // Each define ends its own line, as BuildFixed needs. The progressive one has no value, since
    // the shader only tests whether it is defined.
    return BuildFixed(nFormat, bKey,
                      "#define OUTPUT_LAYERS " + std::to_string(nLayers) + "\n#define OUTPUT_HLG " + std::to_string(bHlg) +
                          "\n" + (bProgressive ? "#define OUTPUT_PROGRESSIVE\n" : ""));
}

// This is the text before any define is inserted, so it does not show what a fixed program was
// compiled from. The three pointers refer to static arrays and must not be freed.
const char* Ren2OutputFragmentSource() { return kOutput; }
const char* Ren2InterlaceFragmentSource() { return kInterlace; }
const char* Ren2OutputVertexSource() { return kVertex; }
