/*
 * Creates the encryption component's automation object for each call, looks up its method by name
 * and invokes it late bound with the text and the password as BSTR variants. Failures are logged
 * under one channel and come back as an empty string, so the caller has a single value to test.
 */
#include "status/EncryptionBridge.h"

#include <cstring>

#include <afx/string.h>
#include <boost/filesystem/path.hpp>
#include <ole/atl.h>

#include "host/app/clr.h"
#include "host/app/log.h"

namespace encryptionBridgeBR {

namespace {

constexpr const char* kComponentFile = "Ciphra.dll";
constexpr const char* kProgId = "ZDEncryption.ComEncryptionObject";
constexpr const char* kLogChannel = "::import";

// The host's factory takes the component file as a wide path.
boost::filesystem::path ComponentPath() {
  // Widens byte by byte, which is right only while the file name is plain ASCII.
  const std::wstring wide(kComponentFile, kComponentFile + std::strlen(kComponentFile));
  return boost::filesystem::path(wide);
}

// A BSTR VARIANT of ANSI text (embedded zero bytes included).
void SetAnsiText(CComVariant& variant, const std::string& text) {
  // Clear frees what the variant held. With VT_BSTR set, the variant owns the new string and its
  // destructor frees it.
  variant.Clear();
  variant.vt = VT_BSTR;
  variant.bstrVal = zd::ole::AnsiToBstr(text);
}

}  // namespace

std::string clrEncryptData(std::string password, std::string text) {
  CComPtr<IUnknown> unknown = vekdll::ClrInterface::createObject(ComponentPath(), kProgId, nullptr);
  CComPtr<IDispatch> dispatch;
  // A failed QueryInterface leaves dispatch null, so the one test below covers both a missing
  // object and an object without IDispatch.
  if (unknown) {
    unknown.QueryInterface(&dispatch);
    unknown.Release();
  }
  if (!dispatch) {
    vek_core_library::dbg::log(kLogChannel) << "clrEncryptData() - no encryption object";
    return std::string();
  }

  // DISPPARAMS takes the arguments last first: rgvarg[1] is the text, rgvarg[0] the password.
  static_assert(sizeof(CComVariant) == sizeof(VARIANT), "CComVariant must lay out as a VARIANT array");
  CComVariant args[2];
  SetAnsiText(args[1], text);
  SetAnsiText(args[0], password);

  OLECHAR method[] = u"Encrypt";
  LPOLESTR names[] = {method};
  DISPID dispid = DISPID_UNKNOWN;
  std::string encrypted;
  HRESULT hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid);
  // When the name lookup fails, hr keeps its code and encrypted stays empty, so the log entry
  // below reports the lookup's result.
  if (SUCCEEDED(hr)) {
    DISPPARAMS params;
    params.rgvarg = args;
    params.cArgs = 2;
    CComVariant result;
    EXCEPINFO exception;
    UINT argError = 0;
    hr = dispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, &exception,
                          &argError);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    // Only S_OK with a BSTR counts. Another success code or result type leaves encrypted empty and
    // is logged as a failure.
    if (hr == S_OK && result.vt == VT_BSTR) encrypted = zd::ole::BstrToAnsi(result.bstrVal);
  }
  if (encrypted.empty()) {
    CString failure;
    failure.Format("clrEncryptData() - Encrypt gave no text, result 0x%08lX", static_cast<ULONG>(hr));
    vek_core_library::dbg::log(kLogChannel) << failure;
  }
  dispatch.Release();
  return encrypted;
}

}  // namespace encryptionBridgeBR
