// IUnknown, interface ids and their comparison.
#pragma once

#include <ole/hresult.h>

#include <string>

using LPCLSID = CLSID*;
using LPIID = IID*;

// {00000000-0000-0000-0000-000000000000}: the "no interface" id that IDispatch calls pass.
inline constexpr IID IID_NULL{};
inline constexpr GUID GUID_NULL{};
// {00000000-0000-0000-C000-000000000046}
inline constexpr IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

// Every COM interface derives from IUnknown. An object is deleted by its last Release, never by
// the caller, so interfaces have no public destructor. kIid names each interface's id for the
// smart pointers.
struct IUnknown {
  static constexpr const IID& kIid = IID_IUnknown;

  virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  IUnknown() = default;
  IUnknown(const IUnknown&) = default;
  IUnknown& operator=(const IUnknown&) = default;
  ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with or without the braces, hex digits in either case.
// CO_E_CLASSSTRING for any other text, E_INVALIDARG for null arguments.
HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid);
// Writes the braced upper-case form and its terminator (39 characters); answers the characters
// written including the terminator, or 0 when cchMax is too small.
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);

namespace zd::ole {

// The braced upper-case text of a GUID, for messages and logs.
std::string GuidText(REFGUID guid);

}  // namespace zd::ole
