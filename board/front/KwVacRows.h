/*
 * Rewrites table rows entirely in the preprocessor. A row's name is pasted onto a probe prefix to
 * learn whether the row is kept and what it returns on failure, and its routing is pasted onto
 * another prefix to choose how its parameter list is copied or numbered. One argument count drives
 * both the numbered parameters and the numbered call arguments, so a declaration, its definition
 * and the forwarded call agree. Nothing is evaluated until a row is expanded, so the helpers may
 * refer to macros defined further down.
 */
#pragma once
// How the front turns the board library's export rows
// (board/core/KwMioExports.def) into its own forwarded operations, and the
// overlay of what the front does differently: the rows it leaves out or
// routes by hand (KwVacOwn.def), and its fail values where they are not
// the plain one of the result type. Included by the front, the recording
// stand-in of the board library and the tests, so that all of them read
// the same table.
//
// Preprocessor probes: KW_VAC_OMIT_<name> and KW_VAC_FAIL_<name> are
// defined as "~, value" for the names they concern; an undefined probe
// leaves the default.

#include <cstdint>
#include <type_traits>

// The extra step matters because operands of ## are pasted unexpanded. Passing through here first
// turns KW_VAC_COUNT(...) into its number, so that KW_VAC_P and 2 become KW_VAC_P2 rather than a
// name glued to the word KW_VAC_COUNT.
#define KW_VAC_CAT(a, b) KW_VAC_CAT_I(a, b)
#define KW_VAC_CAT_I(a, b) a##b
// Picks the second argument and drops the rest. At least one argument after the second is supplied
// by the probes' closing ~.
#define KW_VAC_SECOND(a, b, ...) b
// Expands its arguments before KW_VAC_SECOND splits them, so a comma hidden in a probe macro
// counts as a separator. An undefined omit probe gives (KW_VAC_OMIT_x, 0, ~), whose second item is
// 0; a defined one gives (~, 1, 0, ~), whose second item is 1.
#define KW_VAC_PROBE(...) KW_VAC_SECOND(__VA_ARGS__)
// These two keep or drop a piece of code on a pasted 1 or 0. They are variadic because commas in
// the code would otherwise split it into several arguments.
#define KW_VAC_WHEN_1(...) __VA_ARGS__
#define KW_VAC_WHEN_0(...)
// The opposite choice to the pair above: 0 keeps the code and 1 removes it. KW_VAC_UNLESS_OMITTED
// yields just one of these two names, and the parenthesised code written after it then becomes its
// argument.
#define KW_VAC_UNLESS_0(...) __VA_ARGS__
#define KW_VAC_UNLESS_1(...)

// 1 when the front does not take the row as it stands.
#define KW_VAC_OMITTED(name) KW_VAC_PROBE(KW_VAC_OMIT_##name, 0, ~)
// The row's code unless the front leaves it out.
#define KW_VAC_UNLESS_OMITTED(name) KW_VAC_CAT(KW_VAC_UNLESS_, KW_VAC_OMITTED(name))
// The front's fail value of an operation.
#define KW_VAC_FAIL(name, result) KW_VAC_PROBE(KW_VAC_FAIL_##name, KwVacNone<result>(), ~)

// The plain fail value: false, 0, null, 0.0, an empty text, or nothing.
template <class T>
constexpr T KwVacNone()
{
    // For void the statement is discarded and the function simply ends, so a forwarded void
    // operation can still write return KW_VAC_FAIL(...), as returning a void expression is allowed
    // in a void function. For other types the braces value-initialise, giving false for bool and
    // null for a pointer.
    if constexpr (!std::is_void_v<T>) return T {};
}

// Rows whose operations the front does not have under the board library's
// name: the genlock source and delay operations and the save status reach
// the library through the front's own names, the two name getters answer a
// text object, and the full slides and the test hook are not the front's.
#define KW_VAC_OMIT_IsCurrentGenlockSourceLocked ~, 1
// A name defined here loses both its declaration in the class and its generated body, since both
// pass through KW_VAC_UNLESS_OMITTED. The value must expand to 1, because it is pasted onto
// KW_VAC_UNLESS_. The spelling must match the row exactly: a probe for a name that no row has is
// silently ignored, and the row it was meant for stays in.
#define KW_VAC_OMIT_GetCurrentGenlockSource ~, 1
#define KW_VAC_OMIT_SetCurrentGenlockSource ~, 1
#define KW_VAC_OMIT_SetDefVtDelay ~, 1
#define KW_VAC_OMIT_SetDefHzDelay ~, 1
#define KW_VAC_OMIT_SetCurVtDelay ~, 1
#define KW_VAC_OMIT_SetCurHzDelay ~, 1
#define KW_VAC_OMIT_GetVtDelayRangeDef ~, 1
#define KW_VAC_OMIT_GetHzDelayRangeDef ~, 1
#define KW_VAC_OMIT_GetVtRangeMax ~, 1
#define KW_VAC_OMIT_GetHzRangeMax ~, 1
#define KW_VAC_OMIT_GetSaveOutputStatus ~, 1
#define KW_VAC_OMIT_Get3DActTrigName ~, 1
#define KW_VAC_OMIT_Get3DActTexName ~, 1
#define KW_VAC_OMIT_FullSlideSet ~, 1
#define KW_VAC_OMIT_FullSlideEnable ~, 1
#define KW_VAC_OMIT_FullSlideGetEnable ~, 1
#define KW_VAC_OMIT_FullSlideClear ~, 1
#define KW_VAC_OMIT_FullSlideAllClear ~, 1
#define KW_VAC_OMIT_FullSlideGetStartFrameTime ~, 1
#define KW_VAC_OMIT_FullSlideGetFrameCount ~, 1
#define KW_VAC_OMIT_FullSlideGetPlayMode ~, 1
#define KW_VAC_OMIT_Test001 ~, 1
// Operations whose callers pass another type than the library takes.
#define KW_VAC_OMIT_FullFadeChangeStartDeley ~, 1
// Leaving a row out does not remove its fail value: a body made through KW_VAC_OWN or KW_VAC_HAND
// looks it up by the same name, which is why this operation also has an entry in the list below.
#define KW_VAC_OMIT_AudioDirect_SetParam ~, 1

// Fail values other than the plain one. The first scroll set keeps 0 for
// ScrollStopAll, ScrollStartAll and ScrollGetScrollMode, where the second
// set answers -1.
#define KW_VAC_FAIL_ScrollGetPlayMode ~, -1
// The part after the comma replaces the default in the return statement, so it has to convert to
// the row's result type. With the probe defined, the arguments are ~, -1, the plain value and ~,
// and the second one, -1, wins.
#define KW_VAC_FAIL_AddScrollData ~, -1
#define KW_VAC_FAIL_DeleteScroll2 ~, -1
#define KW_VAC_FAIL_DeleteAllScroll2 ~, -1
#define KW_VAC_FAIL_ScrollGetPlayMode2 ~, -1
#define KW_VAC_FAIL_AddScrollData2 ~, -1
#define KW_VAC_FAIL_ScrollStopAll2 ~, -1
#define KW_VAC_FAIL_ScrollStartAll2 ~, -1
#define KW_VAC_FAIL_ScrollGetScrollMode2 ~, -1
#define KW_VAC_FAIL_Get3DActQglNo ~, -1
// For a count, -1 keeps a missing board apart from a board that reports 0 items.
#define KW_VAC_FAIL_Get3DActTrigCount ~, -1
#define KW_VAC_FAIL_Get3DActTexCount ~, -1
#define KW_VAC_FAIL_AudioDirect_SetBufferMax ~, -1
#define KW_VAC_FAIL_AudioDirect_GetBufferMax ~, -1
#define KW_VAC_FAIL_AudioDirect_SetPlayMode ~, -1
#define KW_VAC_FAIL_AudioDirect_GetPlayMode ~, -1
// The plain 0 would read as success here: CAudioDirect's method of this name answers 0 when it
// accepts the bit sizes and -1 when it refuses them.
#define KW_VAC_FAIL_AudioDirect_SetParam ~, -1
#define KW_VAC_FAIL_AudioDirect_GetParam ~, -1
#define KW_VAC_FAIL_AudioDirect_GetSampleCount_NextFrame ~, -1
// CAudioDirect's method of this name answers 1 for queued and 0 for not queued, so -1 is a third
// result that means there is no board.
#define KW_VAC_FAIL_AudioDirect_SetAudioBuffer ~, -1
// E_FAIL, the sound clips' status of a missing board.
#define KW_VAC_FAIL_Sound_AudioSet ~, static_cast<int32_t>(0x80004005u)
// The literal does not fit a signed 32-bit integer, hence the unsigned suffix and the cast. The
// bits are kept and the result is negative, -2147467259, so a test on the sign sees a failure.
#define KW_VAC_FAIL_Sound_AudioClearAll ~, static_cast<int32_t>(0x80004005u)
#define KW_VAC_FAIL_Sound_AudioClear ~, static_cast<int32_t>(0x80004005u)

// The parameters and arguments of a row by its routing. The rows the
// library does not carry out (N, and CK after its channel) list types
// only, so the front names them a1, a2, ... to hand them on.
#define KW_VAC_PARAMS(routing, params) KW_VAC_PARAMS_##routing params
// Both lists arrive with their own parentheses and so travel as single arguments, whatever commas
// they contain. The routing macro then returns either the row's own argument list or one built
// from the parameter types.
#define KW_VAC_ARGS(routing, params, args) KW_VAC_ARGS_##routing(params, args)
// For C, C2, B0 and BH the parameter list is copied unchanged, so it must already carry the names
// that the row's argument list uses.
#define KW_VAC_PARAMS_C(...) (__VA_ARGS__)
#define KW_VAC_PARAMS_C2(...) (__VA_ARGS__)
#define KW_VAC_PARAMS_B0(...) (__VA_ARGS__)
#define KW_VAC_PARAMS_BH(...) (__VA_ARGS__)
// With (int32_t, bool) this gives (std::type_identity_t<int32_t> a1, std::type_identity_t<bool>
// a2). An empty list counts as 0 and gives ().
#define KW_VAC_PARAMS_N(...) (KW_VAC_NAMED(__VA_ARGS__))
// The first parameter keeps the name from the row and numbering starts at the one after it:
// (int32_t nChannel, float) becomes int32_t nChannel followed by a float called a1. __VA_OPT__
// leaves out the comma when the channel stands alone.
#define KW_VAC_PARAMS_CK(first, ...) (first __VA_OPT__(, KW_VAC_NAMED(__VA_ARGS__)))
// Here the parameter list is ignored and the row's argument list, parentheses included, becomes
// the call's own.
#define KW_VAC_ARGS_C(params, args) args
#define KW_VAC_ARGS_C2(params, args) args
#define KW_VAC_ARGS_B0(params, args) args
#define KW_VAC_ARGS_BH(params, args) args
// The row's parameter list follows KW_VAC_NAMES directly, so its parentheses turn into that
// macro's invocation. The outer pair then belongs to the call.
#define KW_VAC_ARGS_N(params, args) (KW_VAC_NAMES params)
#define KW_VAC_ARGS_CK(params, args) (KW_VAC_CK_NAMES params)
// The name nChannel is written out literally, so a CK row must call its first parameter exactly
// that or the forwarded call will not compile. The remaining names restart at a1, matching the
// numbering on the parameter side.
#define KW_VAC_CK_NAMES(first, ...) nChannel __VA_OPT__(, KW_VAC_NAMES(__VA_ARGS__))
// Counts the types and picks the macro with that number: three types lead to KW_VAC_P3. A type
// with a bare comma in it, such as a template with two arguments, would be split and counted
// twice, so it needs an alias without one.
#define KW_VAC_NAMED(...) KW_VAC_CAT(KW_VAC_P, KW_VAC_COUNT(__VA_ARGS__))(__VA_ARGS__)
// Uses the same count as KW_VAC_NAMED on the same list, which is what keeps a1, a2 and so on in
// the call equal to those declared.
#define KW_VAC_NAMES(...) KW_VAC_CAT(KW_VAC_A, KW_VAC_COUNT(__VA_ARGS__))(__VA_ARGS__)

// clang-format off
#define KW_VAC_P0() 
// std::type_identity_t makes any type usable in front of a name. A function pointer such as void
// (*)(int) needs its name in the middle, so plain text followed by a1 would not be a declaration;
// wrapped, it is. The alias names the same type, so the signature does not change.
#define KW_VAC_P1(t1) std::type_identity_t<t1> a1
#define KW_VAC_P2(t1, t2) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2
#define KW_VAC_P3(t1, t2, t3) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3
#define KW_VAC_P4(t1, t2, t3, t4) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4
#define KW_VAC_P5(t1, t2, t3, t4, t5) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5
#define KW_VAC_P6(t1, t2, t3, t4, t5, t6) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6
#define KW_VAC_P7(t1, t2, t3, t4, t5, t6, t7) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7
#define KW_VAC_P8(t1, t2, t3, t4, t5, t6, t7, t8) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7, std::type_identity_t<t8> a8
#define KW_VAC_P9(t1, t2, t3, t4, t5, t6, t7, t8, t9) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7, std::type_identity_t<t8> a8, std::type_identity_t<t9> a9
#define KW_VAC_P10(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7, std::type_identity_t<t8> a8, std::type_identity_t<t9> a9, std::type_identity_t<t10> a10
#define KW_VAC_P11(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7, std::type_identity_t<t8> a8, std::type_identity_t<t9> a9, std::type_identity_t<t10> a10, std::type_identity_t<t11> a11
#define KW_VAC_P12(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7, std::type_identity_t<t8> a8, std::type_identity_t<t9> a9, std::type_identity_t<t10> a10, std::type_identity_t<t11> a11, std::type_identity_t<t12> a12
// Each of these takes a fixed number of types instead of a variable list, so a count that
// disagreed with the list would stop the compilation rather than drop a parameter.
#define KW_VAC_P13(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7, std::type_identity_t<t8> a8, std::type_identity_t<t9> a9, std::type_identity_t<t10> a10, std::type_identity_t<t11> a11, std::type_identity_t<t12> a12, std::type_identity_t<t13> a13
#define KW_VAC_P14(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7, std::type_identity_t<t8> a8, std::type_identity_t<t9> a9, std::type_identity_t<t10> a10, std::type_identity_t<t11> a11, std::type_identity_t<t12> a12, std::type_identity_t<t13> a13, std::type_identity_t<t14> a14
#define KW_VAC_P15(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7, std::type_identity_t<t8> a8, std::type_identity_t<t9> a9, std::type_identity_t<t10> a10, std::type_identity_t<t11> a11, std::type_identity_t<t12> a12, std::type_identity_t<t13> a13, std::type_identity_t<t14> a14, std::type_identity_t<t15> a15
#define KW_VAC_P16(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7, std::type_identity_t<t8> a8, std::type_identity_t<t9> a9, std::type_identity_t<t10> a10, std::type_identity_t<t11> a11, std::type_identity_t<t12> a12, std::type_identity_t<t13> a13, std::type_identity_t<t14> a14, std::type_identity_t<t15> a15, std::type_identity_t<t16> a16
#define KW_VAC_P17(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7, std::type_identity_t<t8> a8, std::type_identity_t<t9> a9, std::type_identity_t<t10> a10, std::type_identity_t<t11> a11, std::type_identity_t<t12> a12, std::type_identity_t<t13> a13, std::type_identity_t<t14> a14, std::type_identity_t<t15> a15, std::type_identity_t<t16> a16, std::type_identity_t<t17> a17
#define KW_VAC_P18(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7, std::type_identity_t<t8> a8, std::type_identity_t<t9> a9, std::type_identity_t<t10> a10, std::type_identity_t<t11> a11, std::type_identity_t<t12> a12, std::type_identity_t<t13> a13, std::type_identity_t<t14> a14, std::type_identity_t<t15> a15, std::type_identity_t<t16> a16, std::type_identity_t<t17> a17, std::type_identity_t<t18> a18
#define KW_VAC_P19(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7, std::type_identity_t<t8> a8, std::type_identity_t<t9> a9, std::type_identity_t<t10> a10, std::type_identity_t<t11> a11, std::type_identity_t<t12> a12, std::type_identity_t<t13> a13, std::type_identity_t<t14> a14, std::type_identity_t<t15> a15, std::type_identity_t<t16> a16, std::type_identity_t<t17> a17, std::type_identity_t<t18> a18, std::type_identity_t<t19> a19
#define KW_VAC_P20(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7, std::type_identity_t<t8> a8, std::type_identity_t<t9> a9, std::type_identity_t<t10> a10, std::type_identity_t<t11> a11, std::type_identity_t<t12> a12, std::type_identity_t<t13> a13, std::type_identity_t<t14> a14, std::type_identity_t<t15> a15, std::type_identity_t<t16> a16, std::type_identity_t<t17> a17, std::type_identity_t<t18> a18, std::type_identity_t<t19> a19, std::type_identity_t<t20> a20
#define KW_VAC_P21(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7, std::type_identity_t<t8> a8, std::type_identity_t<t9> a9, std::type_identity_t<t10> a10, std::type_identity_t<t11> a11, std::type_identity_t<t12> a12, std::type_identity_t<t13> a13, std::type_identity_t<t14> a14, std::type_identity_t<t15> a15, std::type_identity_t<t16> a16, std::type_identity_t<t17> a17, std::type_identity_t<t18> a18, std::type_identity_t<t19> a19, std::type_identity_t<t20> a20, std::type_identity_t<t21> a21
#define KW_VAC_P22(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21, t22) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7, std::type_identity_t<t8> a8, std::type_identity_t<t9> a9, std::type_identity_t<t10> a10, std::type_identity_t<t11> a11, std::type_identity_t<t12> a12, std::type_identity_t<t13> a13, std::type_identity_t<t14> a14, std::type_identity_t<t15> a15, std::type_identity_t<t16> a16, std::type_identity_t<t17> a17, std::type_identity_t<t18> a18, std::type_identity_t<t19> a19, std::type_identity_t<t20> a20, std::type_identity_t<t21> a21, std::type_identity_t<t22> a22
#define KW_VAC_P23(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21, t22, t23) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7, std::type_identity_t<t8> a8, std::type_identity_t<t9> a9, std::type_identity_t<t10> a10, std::type_identity_t<t11> a11, std::type_identity_t<t12> a12, std::type_identity_t<t13> a13, std::type_identity_t<t14> a14, std::type_identity_t<t15> a15, std::type_identity_t<t16> a16, std::type_identity_t<t17> a17, std::type_identity_t<t18> a18, std::type_identity_t<t19> a19, std::type_identity_t<t20> a20, std::type_identity_t<t21> a21, std::type_identity_t<t22> a22, std::type_identity_t<t23> a23
#define KW_VAC_P24(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21, t22, t23, t24) std::type_identity_t<t1> a1, std::type_identity_t<t2> a2, std::type_identity_t<t3> a3, std::type_identity_t<t4> a4, std::type_identity_t<t5> a5, std::type_identity_t<t6> a6, std::type_identity_t<t7> a7, std::type_identity_t<t8> a8, std::type_identity_t<t9> a9, std::type_identity_t<t10> a10, std::type_identity_t<t11> a11, std::type_identity_t<t12> a12, std::type_identity_t<t13> a13, std::type_identity_t<t14> a14, std::type_identity_t<t15> a15, std::type_identity_t<t16> a16, std::type_identity_t<t17> a17, std::type_identity_t<t18> a18, std::type_identity_t<t19> a19, std::type_identity_t<t20> a20, std::type_identity_t<t21> a21, std::type_identity_t<t22> a22, std::type_identity_t<t23> a23, std::type_identity_t<t24> a24
// Gives nothing, so a row without parameters is forwarded as a call with empty parentheses.
#define KW_VAC_A0() 
// The types are accepted only to match the count and are thrown away; what remains are the names
// that the KW_VAC_P macro of the same number declared.
#define KW_VAC_A1(t1) a1
// The names go on as plain lvalues, without std::move, so a class object received by value is
// copied if the library also takes it by value.
#define KW_VAC_A2(t1, t2) a1, a2
#define KW_VAC_A3(t1, t2, t3) a1, a2, a3
#define KW_VAC_A4(t1, t2, t3, t4) a1, a2, a3, a4
#define KW_VAC_A5(t1, t2, t3, t4, t5) a1, a2, a3, a4, a5
#define KW_VAC_A6(t1, t2, t3, t4, t5, t6) a1, a2, a3, a4, a5, a6
#define KW_VAC_A7(t1, t2, t3, t4, t5, t6, t7) a1, a2, a3, a4, a5, a6, a7
#define KW_VAC_A8(t1, t2, t3, t4, t5, t6, t7, t8) a1, a2, a3, a4, a5, a6, a7, a8
#define KW_VAC_A9(t1, t2, t3, t4, t5, t6, t7, t8, t9) a1, a2, a3, a4, a5, a6, a7, a8, a9
#define KW_VAC_A10(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10
#define KW_VAC_A11(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11
#define KW_VAC_A12(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12
#define KW_VAC_A13(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13
#define KW_VAC_A14(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14
#define KW_VAC_A15(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15
#define KW_VAC_A16(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16
#define KW_VAC_A17(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17
#define KW_VAC_A18(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18
#define KW_VAC_A19(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19
#define KW_VAC_A20(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20
#define KW_VAC_A21(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21
#define KW_VAC_A22(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21, t22) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22
#define KW_VAC_A23(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21, t22, t23) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23
// Twenty-four is the upper end of the scheme. Going further takes a new macro in both the P and A
// families, another placeholder in KW_VAC_COUNT_I and a higher first number in KW_VAC_COUNT, all
// changed together.
#define KW_VAC_A24(t1, t2, t3, t4, t5, t6, t7, t8, t9, t10, t11, t12, t13, t14, t15, t16, t17, t18, t19, t20, t21, t22, t23, t24) a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24
// Returns its twenty-fifth argument. The caller's list pushes the descending numbers to the right,
// so the number that lands in that place equals the length of the list.
#define KW_VAC_COUNT_I(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, _21, _22, _23, _24, n, ...) n
// Two types followed by 24, 23, ... put 2 in the twenty-fifth place; no types leave 0 there.
// __VA_OPT__ drops the comma for an empty list, which would otherwise leave one empty argument and
// count as 1. With 25 types the last type itself would be returned in place of a number.
#define KW_VAC_COUNT(...) KW_VAC_COUNT_I(__VA_ARGS__ __VA_OPT__(, ) 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
// clang-format on
