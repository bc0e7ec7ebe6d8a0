/*
 * Finds out which OpenGL and WGL features the context offers and fills one process-wide table of
 * function pointers. The entry list macro expands into an enum, an info array and a store switch,
 * which therefore stay in step. ProbeGLCapabilities asks LoadGLExtension for one group after
 * another; that decides for each entry whether it is available and stores its address or null.
 * Callers then use the pointers through QglGl and the flags through the small getters. A GL
 * context must be current first, because the version and extension texts come from glGetString
 * unless a test supplies them.
 */
#include "scene3d/QGLSys4_6_64/render/QglCapabilities.h"

#include <atomic>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/gl/KwPlatformGL.h"
#include "scene3d/QGLSys4_6_64/render/QglLog.h"

namespace {

// One value per entry, in list order. s_entries is built from the same list, so s_entries[e]
// describes entry e; a new entry belongs in the list macro, not here.
enum EEntry {
#define QGL_ENTRY_ENUM(name, type, core) e_##name,
    QGL_ENTRY_POINTS(QGL_ENTRY_ENUM)
#undef QGL_ENTRY_ENUM
};

struct CEntryInfo {
    const char* pszName;
    // Negative: a WGL entry, looked up by name alone. Positive: the version that has it in its
    // core, as major * 10 + minor, so 13 stands for 1.3. Zero: available only when its extension
    // is listed.
    int nCore;
};
constexpr CEntryInfo s_entries[] = {
#define QGL_ENTRY_INFO(name, type, core) {#name, core},
    QGL_ENTRY_POINTS(QGL_ENTRY_INFO)
#undef QGL_ENTRY_INFO
};

// Writes p to the table member that e names; null clears it. A switch is used because each member
// has its own function pointer type for the cast.
void Store(EEntry e, void* p)
{
    // Without parentheses this name is the table's type. The list macro of the same name expands
    // only when an argument list follows.
    QGL_ENTRY_POINTS& t = QglGl();
    switch (e) {
#define QGL_ENTRY_STORE(name, type, core) \
    case e_##name: t.name = reinterpret_cast<type>(p); break;
        QGL_ENTRY_POINTS(QGL_ENTRY_STORE)
#undef QGL_ENTRY_STORE
    }
}

// Entries are tried in this order, and one missing entry fails the whole group. The lists of later
// versions repeat this one, so loading a later version also fills these members. It holds 6
// blending, drawing and 3D texture entries, 32 glMultiTexCoord forms and 2 texture unit selectors,
// 40 in all.
const EEntry s_GL_VERSION_1_2[] = {
    e_glBlendColor, e_glBlendEquation, e_glDrawRangeElements, e_glTexImage3D, e_glTexSubImage3D,
    e_glCopyTexSubImage3D, e_glMultiTexCoord1d, e_glMultiTexCoord1dv, e_glMultiTexCoord1f, e_glMultiTexCoord1fv,
    e_glMultiTexCoord1i, e_glMultiTexCoord1iv, e_glMultiTexCoord1s, e_glMultiTexCoord1sv, e_glMultiTexCoord2d,
    e_glMultiTexCoord2dv, e_glMultiTexCoord2f, e_glMultiTexCoord2fv, e_glMultiTexCoord2i, e_glMultiTexCoord2iv,
    e_glMultiTexCoord2s, e_glMultiTexCoord2sv, e_glMultiTexCoord3d, e_glMultiTexCoord3dv, e_glMultiTexCoord3f,
    e_glMultiTexCoord3fv, e_glMultiTexCoord3i, e_glMultiTexCoord3iv, e_glMultiTexCoord3s, e_glMultiTexCoord3sv,
    e_glMultiTexCoord4d, e_glMultiTexCoord4dv, e_glMultiTexCoord4f, e_glMultiTexCoord4fv, e_glMultiTexCoord4i,
    e_glMultiTexCoord4iv, e_glMultiTexCoord4s, e_glMultiTexCoord4sv, e_glActiveTexture, e_glClientActiveTexture,
};
// The 40 entries of 1.2 plus 12 for compressed textures, sample coverage and transposed matrices
// make 52.
const EEntry s_GL_VERSION_1_3[] = {
    e_glBlendColor, e_glBlendEquation, e_glDrawRangeElements, e_glTexImage3D, e_glTexSubImage3D,
    e_glCopyTexSubImage3D, e_glMultiTexCoord1d, e_glMultiTexCoord1dv, e_glMultiTexCoord1f, e_glMultiTexCoord1fv,
    e_glMultiTexCoord1i, e_glMultiTexCoord1iv, e_glMultiTexCoord1s, e_glMultiTexCoord1sv, e_glMultiTexCoord2d,
    e_glMultiTexCoord2dv, e_glMultiTexCoord2f, e_glMultiTexCoord2fv, e_glMultiTexCoord2i, e_glMultiTexCoord2iv,
    e_glMultiTexCoord2s, e_glMultiTexCoord2sv, e_glMultiTexCoord3d, e_glMultiTexCoord3dv, e_glMultiTexCoord3f,
    e_glMultiTexCoord3fv, e_glMultiTexCoord3i, e_glMultiTexCoord3iv, e_glMultiTexCoord3s, e_glMultiTexCoord3sv,
    e_glMultiTexCoord4d, e_glMultiTexCoord4dv, e_glMultiTexCoord4f, e_glMultiTexCoord4fv, e_glMultiTexCoord4i,
    e_glMultiTexCoord4iv, e_glMultiTexCoord4s, e_glMultiTexCoord4sv, e_glActiveTexture, e_glClientActiveTexture,
    e_glCompressedTexImage3D, e_glCompressedTexImage2D, e_glCompressedTexImage1D, e_glCompressedTexSubImage3D,
    e_glCompressedTexSubImage2D, e_glCompressedTexSubImage1D, e_glGetCompressedTexImage, e_glSampleCoverage,
    e_glLoadTransposeMatrixf, e_glLoadTransposeMatrixd, e_glMultTransposeMatrixf, e_glMultTransposeMatrixd,
};
// The 52 entries of 1.3 plus 38 for multi-draw, point parameters, secondary colour, separate
// blending and window positions make 90.
const EEntry s_GL_VERSION_1_4[] = {
    e_glBlendColor, e_glBlendEquation, e_glDrawRangeElements, e_glTexImage3D, e_glTexSubImage3D,
    e_glCopyTexSubImage3D, e_glMultiTexCoord1d, e_glMultiTexCoord1dv, e_glMultiTexCoord1f, e_glMultiTexCoord1fv,
    e_glMultiTexCoord1i, e_glMultiTexCoord1iv, e_glMultiTexCoord1s, e_glMultiTexCoord1sv, e_glMultiTexCoord2d,
    e_glMultiTexCoord2dv, e_glMultiTexCoord2f, e_glMultiTexCoord2fv, e_glMultiTexCoord2i, e_glMultiTexCoord2iv,
    e_glMultiTexCoord2s, e_glMultiTexCoord2sv, e_glMultiTexCoord3d, e_glMultiTexCoord3dv, e_glMultiTexCoord3f,
    e_glMultiTexCoord3fv, e_glMultiTexCoord3i, e_glMultiTexCoord3iv, e_glMultiTexCoord3s, e_glMultiTexCoord3sv,
    e_glMultiTexCoord4d, e_glMultiTexCoord4dv, e_glMultiTexCoord4f, e_glMultiTexCoord4fv, e_glMultiTexCoord4i,
    e_glMultiTexCoord4iv, e_glMultiTexCoord4s, e_glMultiTexCoord4sv, e_glActiveTexture, e_glClientActiveTexture,
    e_glCompressedTexImage3D, e_glCompressedTexImage2D, e_glCompressedTexImage1D, e_glCompressedTexSubImage3D,
    e_glCompressedTexSubImage2D, e_glCompressedTexSubImage1D, e_glGetCompressedTexImage, e_glSampleCoverage,
    e_glLoadTransposeMatrixf, e_glLoadTransposeMatrixd, e_glMultTransposeMatrixf, e_glMultTransposeMatrixd,
    e_glMultiDrawArrays, e_glMultiDrawElements, e_glPointParameterf, e_glPointParameterfv, e_glSecondaryColor3b,
    e_glSecondaryColor3bv, e_glSecondaryColor3d, e_glSecondaryColor3dv, e_glSecondaryColor3f, e_glSecondaryColor3fv,
    e_glSecondaryColor3i, e_glSecondaryColor3iv, e_glSecondaryColor3s, e_glSecondaryColor3sv, e_glSecondaryColor3ub,
    e_glSecondaryColor3ubv, e_glSecondaryColor3ui, e_glSecondaryColor3uiv, e_glSecondaryColor3us,
    e_glSecondaryColor3usv, e_glSecondaryColorPointer, e_glBlendFuncSeparate, e_glWindowPos2d, e_glWindowPos2dv,
    e_glWindowPos2f, e_glWindowPos2fv, e_glWindowPos2i, e_glWindowPos2iv, e_glWindowPos2s, e_glWindowPos2sv,
    e_glWindowPos3d, e_glWindowPos3dv, e_glWindowPos3f, e_glWindowPos3fv, e_glWindowPos3i, e_glWindowPos3iv,
    e_glWindowPos3s, e_glWindowPos3sv,
};
// The 90 entries of 1.4 plus 8 for queries and 11 for buffer objects make 109.
const EEntry s_GL_VERSION_1_5[] = {
    e_glBlendColor, e_glBlendEquation, e_glDrawRangeElements, e_glTexImage3D, e_glTexSubImage3D,
    e_glCopyTexSubImage3D, e_glMultiTexCoord1d, e_glMultiTexCoord1dv, e_glMultiTexCoord1f, e_glMultiTexCoord1fv,
    e_glMultiTexCoord1i, e_glMultiTexCoord1iv, e_glMultiTexCoord1s, e_glMultiTexCoord1sv, e_glMultiTexCoord2d,
    e_glMultiTexCoord2dv, e_glMultiTexCoord2f, e_glMultiTexCoord2fv, e_glMultiTexCoord2i, e_glMultiTexCoord2iv,
    e_glMultiTexCoord2s, e_glMultiTexCoord2sv, e_glMultiTexCoord3d, e_glMultiTexCoord3dv, e_glMultiTexCoord3f,
    e_glMultiTexCoord3fv, e_glMultiTexCoord3i, e_glMultiTexCoord3iv, e_glMultiTexCoord3s, e_glMultiTexCoord3sv,
    e_glMultiTexCoord4d, e_glMultiTexCoord4dv, e_glMultiTexCoord4f, e_glMultiTexCoord4fv, e_glMultiTexCoord4i,
    e_glMultiTexCoord4iv, e_glMultiTexCoord4s, e_glMultiTexCoord4sv, e_glActiveTexture, e_glClientActiveTexture,
    e_glCompressedTexImage3D, e_glCompressedTexImage2D, e_glCompressedTexImage1D, e_glCompressedTexSubImage3D,
    e_glCompressedTexSubImage2D, e_glCompressedTexSubImage1D, e_glGetCompressedTexImage, e_glSampleCoverage,
    e_glLoadTransposeMatrixf, e_glLoadTransposeMatrixd, e_glMultTransposeMatrixf, e_glMultTransposeMatrixd,
    e_glMultiDrawArrays, e_glMultiDrawElements, e_glPointParameterf, e_glPointParameterfv, e_glSecondaryColor3b,
    e_glSecondaryColor3bv, e_glSecondaryColor3d, e_glSecondaryColor3dv, e_glSecondaryColor3f, e_glSecondaryColor3fv,
    e_glSecondaryColor3i, e_glSecondaryColor3iv, e_glSecondaryColor3s, e_glSecondaryColor3sv, e_glSecondaryColor3ub,
    e_glSecondaryColor3ubv, e_glSecondaryColor3ui, e_glSecondaryColor3uiv, e_glSecondaryColor3us,
    e_glSecondaryColor3usv, e_glSecondaryColorPointer, e_glBlendFuncSeparate, e_glWindowPos2d, e_glWindowPos2dv,
    e_glWindowPos2f, e_glWindowPos2fv, e_glWindowPos2i, e_glWindowPos2iv, e_glWindowPos2s, e_glWindowPos2sv,
    e_glWindowPos3d, e_glWindowPos3dv, e_glWindowPos3f, e_glWindowPos3fv, e_glWindowPos3i, e_glWindowPos3iv,
    e_glWindowPos3s, e_glWindowPos3sv, e_glGenQueries, e_glDeleteQueries, e_glIsQuery, e_glBeginQuery, e_glEndQuery,
    e_glGetQueryiv, e_glGetQueryObjectiv, e_glGetQueryObjectuiv, e_glBindBuffer, e_glDeleteBuffers, e_glGenBuffers,
    e_glIsBuffer, e_glBufferData, e_glBufferSubData, e_glGetBufferSubData, e_glMapBuffer, e_glUnmapBuffer,
    e_glGetBufferParameteriv, e_glGetBufferPointerv,
};
// This list and the two after it must all load before ProbeGLCapabilities reports
// PbufferRenderTexture.
const EEntry s_WGL_ARB_pbuffer[] = {
    e_wglCreatePbufferARB, e_wglGetPbufferDCARB, e_wglReleasePbufferDCARB, e_wglDestroyPbufferARB,
    e_wglQueryPbufferARB,
};
const EEntry s_WGL_ARB_pixel_format[] = {
    e_wglGetPixelFormatAttribivARB, e_wglGetPixelFormatAttribfvARB, e_wglChoosePixelFormatARB,
};
const EEntry s_WGL_ARB_render_texture[] = {
    e_wglBindTexImageARB, e_wglReleaseTexImageARB, e_wglSetPbufferAttribARB,
};
// The ARB names have table members of their own, so loading this group leaves glActiveTexture and
// the other core names untouched.
const EEntry s_GL_ARB_multitexture[] = {
    e_glMultiTexCoord1dARB, e_glMultiTexCoord1dvARB, e_glMultiTexCoord1fARB, e_glMultiTexCoord1fvARB,
    e_glMultiTexCoord1iARB, e_glMultiTexCoord1ivARB, e_glMultiTexCoord1sARB, e_glMultiTexCoord1svARB,
    e_glMultiTexCoord2dARB, e_glMultiTexCoord2dvARB, e_glMultiTexCoord2fARB, e_glMultiTexCoord2fvARB,
    e_glMultiTexCoord2iARB, e_glMultiTexCoord2ivARB, e_glMultiTexCoord2sARB, e_glMultiTexCoord2svARB,
    e_glMultiTexCoord3dARB, e_glMultiTexCoord3dvARB, e_glMultiTexCoord3fARB, e_glMultiTexCoord3fvARB,
    e_glMultiTexCoord3iARB, e_glMultiTexCoord3ivARB, e_glMultiTexCoord3sARB, e_glMultiTexCoord3svARB,
    e_glMultiTexCoord4dARB, e_glMultiTexCoord4dvARB, e_glMultiTexCoord4fARB, e_glMultiTexCoord4fvARB,
    e_glMultiTexCoord4iARB, e_glMultiTexCoord4ivARB, e_glMultiTexCoord4sARB, e_glMultiTexCoord4svARB,
    e_glActiveTextureARB, e_glClientActiveTextureARB,
};
// Mixes gl and wgl names. That works because Found and Address choose the lookup per entry, not
// per group.
const EEntry s_GL_NV_vertex_array_range[] = {
    e_glFlushVertexArrayRangeNV, e_glVertexArrayRangeNV, e_wglAllocateMemoryNV, e_wglFreeMemoryNV,
};
const EEntry s_GL_NV_pixel_data_range[] = {
    e_glPixelDataRangeNV, e_glFlushPixelDataRangeNV,
};
const EEntry s_GL_ARB_texture_compression[] = {
    e_glCompressedTexImage3DARB, e_glCompressedTexImage2DARB, e_glCompressedTexImage1DARB,
    e_glCompressedTexSubImage3DARB, e_glCompressedTexSubImage2DARB, e_glCompressedTexSubImage1DARB,
    e_glGetCompressedTexImageARB,
};
const EEntry s_GL_EXT_blend_func_separate[] = {
    e_glBlendFuncSeparateEXT,
};
const EEntry s_GL_NV_register_combiners[] = {
    e_glCombinerParameterfvNV, e_glCombinerParameterfNV, e_glCombinerParameterivNV, e_glCombinerParameteriNV,
    e_glCombinerInputNV, e_glCombinerOutputNV, e_glFinalCombinerInputNV, e_glGetCombinerInputParameterfvNV,
    e_glGetCombinerInputParameterivNV, e_glGetCombinerOutputParameterfvNV, e_glGetCombinerOutputParameterivNV,
    e_glGetFinalCombinerInputParameterfvNV, e_glGetFinalCombinerInputParameterivNV,
};
const EEntry s_WGL_EXT_swap_control[] = {
    e_wglSwapIntervalEXT, e_wglGetSwapIntervalEXT,
};

// A named set of entries that LoadGLExtension treats as one unit.
struct CGroup {
    const char* pszName;
    // Zero means the name brings no functions. Where pEntries is set this must equal the list's
    // length, because LoadGLExtension loops to nCount and not to the array's own end: too large
    // reads past it, too small leaves entries unloaded.
    int nCount;
    const EEntry* pEntries;             // null: carried by name and count only
};
// The loader's groups in its order.
constexpr CGroup s_groups[] = {
    {"GL_VERSION_1_2", 40, s_GL_VERSION_1_2},
    {"GL_VERSION_1_3", 52, s_GL_VERSION_1_3},
    {"GL_VERSION_1_4", 90, s_GL_VERSION_1_4},
    {"GL_VERSION_1_5", 109, s_GL_VERSION_1_5},
    {"GL_ARB_depth_texture", 0, nullptr},
    {"GL_ARB_fragment_program", 0, nullptr},
    {"GL_ARB_fragment_program_shadow", 0, nullptr},
    {"GL_ARB_fragment_shader", 0, nullptr},
    {"GL_ARB_matrix_palette", 0, nullptr},
    {"GL_ARB_multisample", 0, nullptr},
    {"GL_ARB_multitexture", 34, s_GL_ARB_multitexture},
    {"GL_ARB_occlusion_query", 8, nullptr},
    {"GL_ARB_point_parameters", 2, nullptr},
    {"GL_ARB_point_sprite", 0, nullptr},
    {"GL_ARB_shader_objects", 39, nullptr},
    {"GL_ARB_shadow", 0, nullptr},
    {"GL_ARB_shadow_ambient", 0, nullptr},
    {"GL_ARB_texture_border_clamp", 0, nullptr},
    {"GL_ARB_texture_compression", 7, s_GL_ARB_texture_compression},
    {"GL_ARB_texture_cube_map", 0, nullptr},
    {"GL_ARB_texture_env_add", 0, nullptr},
    {"GL_ARB_texture_env_combine", 0, nullptr},
    {"GL_ARB_texture_env_dot3", 0, nullptr},
    {"GL_ARB_texture_mirrored_repeat", 0, nullptr},
    {"GL_ARB_texture_non_power_of_two", 0, nullptr},
    {"GL_ARB_transpose_matrix", 4, nullptr},
    {"GL_ARB_vertex_buffer_object", 11, nullptr},
    {"GL_ARB_vertex_program", 62, nullptr},
    {"GL_ARB_vertex_shader", 3, nullptr},
    {"GL_ARB_window_pos", 16, nullptr},
    {"GL_ATI_draw_buffers", 1, nullptr},
    {"GL_ATI_texture_float", 0, nullptr},
    {"GL_EXT_abgr", 0, nullptr},
    {"GL_EXT_bgra", 0, nullptr},
    {"GL_EXT_blend_color", 1, nullptr},
    {"GL_EXT_blend_equation_separate", 1, nullptr},
    {"GL_EXT_blend_func_separate", 1, s_GL_EXT_blend_func_separate},
    {"GL_EXT_blend_minmax", 1, nullptr},
    {"GL_EXT_blend_subtract", 0, nullptr},
    {"GL_EXT_compiled_vertex_array", 2, nullptr},
    {"GL_EXT_depth_bounds_test", 1, nullptr},
    {"GL_EXT_draw_range_elements", 0, nullptr},
    {"GL_EXT_fog_coord", 5, nullptr},
    {"GL_EXT_multi_draw_arrays", 2, nullptr},
    {"GL_EXT_packed_pixels", 0, nullptr},
    {"GL_EXT_paletted_texture", 5, nullptr},
    {"GL_EXT_pixel_buffer_object", 0, nullptr},
    {"GL_EXT_point_parameters", 2, nullptr},
    {"GL_EXT_rescale_normal", 0, nullptr},
    {"GL_EXT_secondary_color", 17, nullptr},
    {"GL_EXT_separate_specular_color", 0, nullptr},
    {"GL_EXT_shadow_funcs", 0, nullptr},
    {"GL_EXT_shared_texture_palette", 0, nullptr},
    {"GL_EXT_stencil_two_side", 1, nullptr},
    {"GL_EXT_stencil_wrap", 0, nullptr},
    {"GL_EXT_texture_env_add", 0, nullptr},
    {"GL_EXT_texture_env_combine", 0, nullptr},
    {"GL_EXT_texture_env_dot3", 0, nullptr},
    {"GL_EXT_texture_filter_anisotropic", 0, nullptr},
    {"GL_EXT_texture_lod_bias", 0, nullptr},
    {"GL_EXT_texture_object", 6, nullptr},
    {"GL_EXT_texture3D", 1, nullptr},
    {"GL_EXT_vertex_array", 9, nullptr},
    {"GL_EXT_vertex_weighting", 3, nullptr},
    {"GL_HP_occlusion_test", 0, nullptr},
    {"GL_NV_blend_square", 0, nullptr},
    {"GL_NV_copy_depth_to_color", 0, nullptr},
    {"GL_NV_depth_clamp", 0, nullptr},
    {"GL_NV_fence", 7, nullptr},
    {"GL_NV_float_buffer", 0, nullptr},
    {"GL_NV_fog_distance", 0, nullptr},
    {"GL_NV_fragment_program", 6, nullptr},
    {"GL_NV_fragment_program2", 0, nullptr},
    {"GL_NV_half_float", 44, nullptr},
    {"GL_NV_light_max_exponent", 0, nullptr},
    {"GL_NV_multisample_filter_hint", 0, nullptr},
    {"GL_NV_occlusion_query", 7, nullptr},
    {"GL_NV_packed_depth_stencil", 0, nullptr},
    {"GL_NV_pixel_data_range", 2, s_GL_NV_pixel_data_range},
    {"GL_NV_point_sprite", 2, nullptr},
    {"GL_NV_primitive_restart", 2, nullptr},
    {"GL_NV_register_combiners", 13, s_GL_NV_register_combiners},
    {"GL_NV_register_combiners2", 2, nullptr},
    {"GL_NV_texgen_reflection", 0, nullptr},
    {"GL_NV_texture_compression_vtc", 0, nullptr},
    {"GL_NV_texture_env_combine4", 0, nullptr},
    {"GL_NV_texture_expand_normal", 0, nullptr},
    {"GL_NV_texture_rectangle", 0, nullptr},
    {"GL_NV_texture_shader", 0, nullptr},
    {"GL_NV_texture_shader2", 0, nullptr},
    {"GL_NV_texture_shader3", 0, nullptr},
    {"GL_NV_vertex_array_range", 4, s_GL_NV_vertex_array_range},
    {"GL_NV_vertex_array_range2", 0, nullptr},
    {"GL_NV_vertex_program", 63, nullptr},
    {"GL_NV_vertex_program1_1", 0, nullptr},
    {"GL_NV_vertex_program2", 0, nullptr},
    {"GL_NV_vertex_program2_option", 0, nullptr},
    {"GL_NV_vertex_program3", 0, nullptr},
    {"GL_SGIS_generate_mipmap", 0, nullptr},
    {"GL_SGIS_texture_lod", 0, nullptr},
    {"GL_SGIX_depth_texture", 0, nullptr},
    {"GL_SGIX_shadow", 0, nullptr},
    {"WGL_ARB_buffer_region", 4, nullptr},
    {"WGL_ARB_extensions_string", 1, nullptr},
    {"WGL_ARB_pbuffer", 5, s_WGL_ARB_pbuffer},
    {"WGL_ARB_pixel_format", 3, s_WGL_ARB_pixel_format},
    {"WGL_ARB_render_texture", 3, s_WGL_ARB_render_texture},
    {"WGL_ATI_pixel_format_float", 0, nullptr},
    {"WGL_EXT_extensions_string", 1, nullptr},
    {"WGL_EXT_swap_control", 2, s_WGL_EXT_swap_control},
    {"WGL_NV_float_buffer", 0, nullptr},
    {"WGL_NV_render_depth_texture", 0, nullptr},
    {"WGL_NV_render_texture_rectangle", 0, nullptr},
    {"GL_NVX_conditional_render", 2, nullptr},
};
// Adding or dropping a group stops the build until this number is changed as well.
static_assert(std::size(s_groups) == 114);

// Static, so it starts zeroed: a pointer that was not loaded is null and can be tested. It has no
// lock, so loading must not overlap use on another thread.
QGL_ENTRY_POINTS s_table;
// The probe sets these three flags to 1 and does not reset them, so they describe the process and
// not one GLCapabilities. Being atomic, they can be read without a lock.
std::atomic<int> s_bRegisterCombiners {0};
std::atomic<int> s_bAnisotropic {0};
std::atomic<int> s_bNonPowerOfTwo {0};

// Guards the three test overrides below.
std::mutex s_csTest;
// Only the pointers are kept, so a test's texts must outlive their use. Null means the driver is
// asked.
const char* s_pszVersionForTest = nullptr;
const char* s_pszExtensionsForTest = nullptr;
std::string s_strHiddenForTest;

// The lock covers reading the pointer, not the text it leads to. Without a current context
// glGetString gives null, which callers must expect.
const char* VersionText()
{
    {
        std::lock_guard lock(s_csTest);
        if (s_pszVersionForTest) return s_pszVersionForTest;
    }
    return reinterpret_cast<const char*>(glGetString(GL_VERSION));
}

// A core profile context gives null for GL_EXTENSIONS; ForEachWord treats that as a text without
// words.
const char* ExtensionText()
{
    {
        std::lock_guard lock(s_csTest);
        if (s_pszExtensionsForTest) return s_pszExtensionsForTest;
    }
    return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
}

// major * 10 + minor of the version text; 0 when there is none.
int ContextVersion()
{
    const char* p = VersionText();
    int nMajor = 0, nMinor = 0;
    // "4.6.0" gives 46. A text that does not start with a number, such as "OpenGL ES 3.2", gives
    // 0, and then no entry counts as core.
    if (!p || std::sscanf(p, "%d.%d", &nMajor, &nMinor) != 2) return 0;
    // The cap keeps the minor number out of the tens: 1.12 becomes 19, where 22 would pass for
    // version 2.2.
    return nMajor * 10 + (nMinor > 9 ? 9 : nMinor);
}

// One exact name can be hidden at a time; Found asks this first, so a hidden entry is missing
// whatever the context offers.
bool Hidden(const char* pszName)
{
    std::lock_guard lock(s_csTest);
    return !s_strHiddenForTest.empty() && s_strHiddenForTest == pszName;
}

// Words of the extension text end at a space or the text's end; a word of
// 4096 bytes or more is skipped, as the driver's own loaders skip it.
template <class F> void ForEachWord(const char* pszText, F&& f)
{
    if (!pszText) return;
    const char* p = pszText;
    while (*p) {
        const char* pEnd = std::strchr(p, ' ');
        const size_t n = pEnd ? static_cast<size_t>(pEnd - p) : std::strlen(p);
        // The length test also drops the empty words between two spaces. f gets the word and
        // whether a space followed it, and ends the walk by answering true.
        if (n > 0 && n < 4096 && f(std::string(p, n), pEnd != nullptr)) return;
        if (!pEnd) return;
        // After a trailing space this lands on the final zero, and the loop ends.
        p = pEnd + 1;
    }
}

// Decides whether an entry may be used. A WGL entry counts when its lookup gives an address,
// without a look at the extension text. A GL entry is judged by version or extension text and not
// by its address: one with nCore 14 is found in a 1.5 context, as 15 >= 14, but in a 1.3 context
// only if its group's name is listed.
bool Found(const CEntryInfo& e, const char* pszGroup, int nVersion)
{
    if (Hidden(e.pszName)) return false;
    if (e.nCore < 0) return KwWglGetProcAddress(e.pszName) != nullptr;
    return (e.nCore > 0 && nVersion >= e.nCore) || IsGLExtensionListed(pszGroup);
}

// Picks the resolver by the same sign of nCore as Found, so both ask the same source about a WGL
// entry.
void* Address(const CEntryInfo& e)
{
    return e.nCore < 0 ? KwWglGetProcAddress(e.pszName) : KwGLGetProcAddress(e.pszName);
}

// LoadGLExtension answers 1 for a known group without functions even when the context does not
// list it. For such a group, GL_ARB_multisample for one, the listing is the real test.
int LoadedAndListed(const char* pszName) { return LoadGLExtension(pszName) && IsGLExtensionListed(pszName); }

// Writes the extension words one per line to the dump file and to the debug log, each only if its
// file name is not empty. With no words neither file is touched.
void Dump(const char* pszExtensions)
{
    std::string strText;
    ForEachWord(pszExtensions, [&](const std::string& strWord, bool bSpaced) {
        // A word is taken when a space follows it: "A B " gives two lines, "A B" only the first.
        if (bSpaced) strText += strWord + "\n";
        // Answering false keeps the walk going to the end of the text.
        return false;
    });
    if (strText.empty()) return;
    const std::string strDump = QglExtensionDumpFile();
    if (!strDump.empty()) QglAppendToFile(strDump, strText);
    const std::string strDebug = QglDebugLogFile();
    if (!strDebug.empty()) QglAppendToFile(strDebug, strText);
}

} // namespace

// Hands out the live table, so a later LoadGLExtension changes what holders of the reference see.
QGL_ENTRY_POINTS& QglGl()
{
    return s_table;
}

// Compares whole words, so GL_ARB_shadow is not found inside GL_ARB_shadow_ambient, as a plain
// substring search would do. The text is fetched and walked again on each call.
int IsGLExtensionListed(const char* pszName)
{
    if (!pszName) return 0;
    int bListed = 0;
    ForEachWord(ExtensionText(), [&](const std::string& strWord, bool) {
        bListed = strWord == pszName;
        return bListed != 0;
    });
    return bListed;
}

// Answers 1 when the named group is usable and, for groups with an entry list, fills the table on
// the way. Null and names outside s_groups answer 0.
int LoadGLExtension(const char* pszName)
{
    if (!pszName) return 0;
    const CGroup* pGroup = nullptr;
    for (const CGroup& g : s_groups)
        if (std::strcmp(g.pszName, pszName) == 0) {
            pGroup = &g;
            break;
        }
    if (!pGroup) return 0;
    // Nothing to load, so this says only that the name is known, not that the context lists it.
    if (pGroup->nCount == 0) return 1;
    // A group with functions but no entry list gets no pointers; the listing alone decides.
    if (!pGroup->pEntries) return IsGLExtensionListed(pGroup->pszName);
    // Read once here, so that the version text is not parsed again for each entry.
    const int nVersion = ContextVersion();
    for (int i = 0; i < pGroup->nCount; ++i) {
        const EEntry e = pGroup->pEntries[i];
        const bool bFound = Found(s_entries[e], pGroup->pszName, nVersion);
        // A missing entry is stored as null, which also removes an address left by an earlier
        // load. The load then stops: entries before it stay filled and those after it keep what
        // they held, so a 0 result can leave a group partly loaded.
        Store(e, bFound ? Address(s_entries[e]) : nullptr);
        if (!bFound) return 0;
    }
    return 1;
}

// Fills the capability record and, as a side effect, the entry table and the process flags. A null
// pCaps is handed straight back with nothing probed.
GLCapabilities* ProbeGLCapabilities(GLCapabilities* pCaps)
{
    if (!pCaps) return pCaps;
    std::memset(pCaps, 0, sizeof *pCaps);
    // Comes before the version test, so that the extension list is written for old contexts too.
    Dump(ExtensionText());
    const char* pszVersion = VersionText();
    // Without a version text, or with 1.0 or 1.1, the record stays all zero and no entry is
    // loaded.
    if (!pszVersion || std::strncmp(pszVersion, "1.0", 3) == 0 || std::strncmp(pszVersion, "1.1", 3) == 0)
        return pCaps;
    GLCapabilities& c = *pCaps;
    c.Version12 = 1;
    // The three loads are separate statements so that each one runs. Joined in one && chain, a
    // failure of the first would leave the other two groups' pointers unloaded.
    const int bPbuffer = LoadGLExtension("WGL_ARB_pbuffer");
    const int bPixelFormat = LoadGLExtension("WGL_ARB_pixel_format");
    const int bRenderTexture = LoadGLExtension("WGL_ARB_render_texture");
    c.PbufferRenderTexture = bPbuffer && bPixelFormat && bRenderTexture;
    // The second test accepts a group that failed part-way: glMultiTexCoord2fARB is the 11th
    // entry, so a load that stops at a later one still leaves it set.
    c.Multitexture = LoadGLExtension("GL_ARB_multitexture") || s_table.glMultiTexCoord2fARB != nullptr;
    c.TextureEnvCombine = LoadGLExtension("GL_EXT_texture_env_combine");
    LoadGLExtension("GL_EXT_separate_specular_color");
    c.Multisample = LoadedAndListed("GL_ARB_multisample");
    // The filter hint counts only together with multisampling, and is not even looked up without
    // it.
    c.MultisampleFilterHint = c.Multisample && LoadedAndListed("GL_NV_multisample_filter_hint");
    c.GenerateMipmap = LoadedAndListed("GL_SGIS_generate_mipmap");
    // Loaded for the pointers alone. The answers are not recorded, so users have to test the
    // table's members.
    LoadGLExtension("GL_NV_vertex_array_range");
    LoadGLExtension("GL_NV_pixel_data_range");
    // Kept in the process flag and not in pCaps; QglHasNonPowerOfTwo reads it.
    if (LoadedAndListed("GL_ARB_texture_non_power_of_two")) s_bNonPowerOfTwo = 1;
    LoadGLExtension("GL_ARB_texture_compression");
    LoadGLExtension("GL_EXT_texture_compression_s3tc");
    c.SeparateSpecularColor = LoadGLExtension("GL_EXT_blend_func_separate");
    const int bShadow = LoadedAndListed("GL_ARB_shadow");
    const int bShadowAmbient = LoadedAndListed("GL_ARB_shadow_ambient");
    const int bDepthTexture = LoadedAndListed("GL_ARB_depth_texture");
    // All three extensions must be listed; one missing leaves ShadowMaps at 0.
    c.ShadowMaps = bShadow && bShadowAmbient && bDepthTexture;
    if (LoadGLExtension("GL_EXT_texture_filter_anisotropic")) s_bAnisotropic = 1;
    if (LoadGLExtension("GL_NV_register_combiners")) s_bRegisterCombiners = 1;
    return pCaps;
}

// This and the two getters below answer 0 until a probe has set their flag.
int QglHasRegisterCombiners() { return s_bRegisterCombiners; }
int QglHasAnisotropicFilter() { return s_bAnisotropic; }
int QglHasNonPowerOfTwo() { return s_bNonPowerOfTwo; }

// Overrides the flag in either direction, but a later probe that finds the extension sets it to 1
// again.
void QglSetNonPowerOfTwoForTest(int bOn) { s_bNonPowerOfTwo = bOn; }

// Each text is replaced on its own; null hands that one back to the driver. Flags and pointers set
// by an earlier probe stay as they are.
void QglSetGlStringsForTest(const char* pszVersion, const char* pszExtensions)
{
    std::lock_guard lock(s_csTest);
    s_pszVersionForTest = pszVersion;
    s_pszExtensionsForTest = pszExtensions;
}

// The name is copied, so the caller's text need not live on. Null or an empty name hides nothing.
// Only later loads are affected: a pointer already in the table stays until its group is loaded
// again.
void QglHideEntryPointForTest(const char* pszName)
{
    std::lock_guard lock(s_csTest);
    s_strHiddenForTest = pszName ? pszName : "";
}
