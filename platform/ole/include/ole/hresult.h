// HRESULT values with their COM numbers, and the tests on them. Each is defined only if nothing
// else has, so that a header with the Win32 error codes may carry some of them too.
#pragma once

#include <win32/types.h>

using SCODE = LONG;

// A literal such as 0x80004005 does not fit a signed 32-bit int, so the value passes through DWORD
// and is then cast to the signed type. The top bit becomes the sign: 0x80004005 turns into
// -2147467259, which is what the tests below rely on.
#define ZD_HRESULT(value) (static_cast<HRESULT>(static_cast<DWORD>(value)))

#ifndef SUCCEEDED
// Looks at the sign alone, so S_FALSE (1) succeeds just as S_OK does; a caller that must tell them
// apart has to compare with the value itself.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#endif
#ifndef FAILED
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#endif
#ifndef HRESULT_CODE
#define HRESULT_CODE(hr) ((hr) & 0xFFFF)
#endif
#ifndef HRESULT_FACILITY
// The shift of a negative value brings in copies of the sign bit, and the mask drops them:
// 0x80070005 gives 7, 0x80020005 gives 2.
#define HRESULT_FACILITY(hr) (((hr) >> 16) & 0x1FFF)
#endif
#ifndef FACILITY_WIN32
// Shifted left by 16 in HRESULT_FROM_WIN32, this forms the 0x0007 part of the upper half. Win32
// code 126 becomes 0x8007007E, and HRESULT_CODE gives 126 back.
#define FACILITY_WIN32 7
#endif
#ifndef HRESULT_FROM_WIN32
// A Win32 error code as an HRESULT of the Win32 facility; 0 stays S_OK.
#define HRESULT_FROM_WIN32(code)                                     \
  (static_cast<DWORD>(code) == 0 ? static_cast<HRESULT>(0)           \
                                 : ZD_HRESULT((static_cast<DWORD>(code) & 0xFFFF) | (FACILITY_WIN32 << 16) | 0x80000000u))
#endif

#ifndef S_OK
#define S_OK ZD_HRESULT(0x00000000)
#endif
#ifndef S_FALSE
#define S_FALSE ZD_HRESULT(0x00000001)
#endif
#ifndef E_NOTIMPL
#define E_NOTIMPL ZD_HRESULT(0x80004001)
#endif
#ifndef E_NOINTERFACE
#define E_NOINTERFACE ZD_HRESULT(0x80004002)
#endif
#ifndef E_POINTER
#define E_POINTER ZD_HRESULT(0x80004003)
#endif
#ifndef E_ABORT
#define E_ABORT ZD_HRESULT(0x80004004)
#endif
#ifndef E_FAIL
#define E_FAIL ZD_HRESULT(0x80004005)
#endif
#ifndef E_UNEXPECTED
#define E_UNEXPECTED ZD_HRESULT(0x8000FFFF)
#endif
#ifndef E_ACCESSDENIED
// This value and the others starting with 0x8007 equal HRESULT_FROM_WIN32 of their low half, here
// code 5, so a converted Win32 error compares equal to the named constant.
#define E_ACCESSDENIED ZD_HRESULT(0x80070005)
#endif
#ifndef E_HANDLE
#define E_HANDLE ZD_HRESULT(0x80070006)
#endif
#ifndef E_OUTOFMEMORY
#define E_OUTOFMEMORY ZD_HRESULT(0x8007000E)
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG ZD_HRESULT(0x80070057)
#endif

// Automation errors.
#ifndef DISP_E_UNKNOWNINTERFACE
#define DISP_E_UNKNOWNINTERFACE ZD_HRESULT(0x80020001)
#endif
#ifndef DISP_E_MEMBERNOTFOUND
#define DISP_E_MEMBERNOTFOUND ZD_HRESULT(0x80020003)
#endif
#ifndef DISP_E_PARAMNOTFOUND
#define DISP_E_PARAMNOTFOUND ZD_HRESULT(0x80020004)
#endif
#ifndef DISP_E_TYPEMISMATCH
#define DISP_E_TYPEMISMATCH ZD_HRESULT(0x80020005)
#endif
#ifndef DISP_E_UNKNOWNNAME
#define DISP_E_UNKNOWNNAME ZD_HRESULT(0x80020006)
#endif
#ifndef DISP_E_NONAMEDARGS
#define DISP_E_NONAMEDARGS ZD_HRESULT(0x80020007)
#endif
#ifndef DISP_E_BADVARTYPE
#define DISP_E_BADVARTYPE ZD_HRESULT(0x80020008)
#endif
#ifndef DISP_E_EXCEPTION
#define DISP_E_EXCEPTION ZD_HRESULT(0x80020009)
#endif
#ifndef DISP_E_OVERFLOW
#define DISP_E_OVERFLOW ZD_HRESULT(0x8002000A)
#endif
#ifndef DISP_E_BADINDEX
#define DISP_E_BADINDEX ZD_HRESULT(0x8002000B)
#endif
#ifndef DISP_E_UNKNOWNLCID
#define DISP_E_UNKNOWNLCID ZD_HRESULT(0x8002000C)
#endif
#ifndef DISP_E_ARRAYISLOCKED
#define DISP_E_ARRAYISLOCKED ZD_HRESULT(0x8002000D)
#endif
#ifndef DISP_E_BADPARAMCOUNT
#define DISP_E_BADPARAMCOUNT ZD_HRESULT(0x8002000E)
#endif
#ifndef DISP_E_PARAMNOTOPTIONAL
#define DISP_E_PARAMNOTOPTIONAL ZD_HRESULT(0x8002000F)
#endif
#ifndef DISP_E_BADCALLEE
#define DISP_E_BADCALLEE ZD_HRESULT(0x80020010)
#endif

// Class and registration errors.
#ifndef CLASS_E_NOAGGREGATION
#define CLASS_E_NOAGGREGATION ZD_HRESULT(0x80040110)
#endif
#ifndef CLASS_E_CLASSNOTAVAILABLE
#define CLASS_E_CLASSNOTAVAILABLE ZD_HRESULT(0x80040111)
#endif
#ifndef REGDB_E_CLASSNOTREG
// The name was well formed but has no factory; a malformed ProgID gets CO_E_CLASSSTRING instead.
#define REGDB_E_CLASSNOTREG ZD_HRESULT(0x80040154)
#endif
#ifndef CO_E_CLASSSTRING
#define CO_E_CLASSSTRING ZD_HRESULT(0x800401F3)
#endif
#ifndef CO_E_DLLNOTFOUND
#define CO_E_DLLNOTFOUND ZD_HRESULT(0x800401F8)
#endif
#ifndef CO_E_ERRORINDLL
#define CO_E_ERRORINDLL ZD_HRESULT(0x800401F9)
#endif
