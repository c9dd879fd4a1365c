/*
 * Calls a member of an automation object by its UTF-8 name: the name is resolved to a DISPID, and
 * Invoke then runs with the arguments in reverse order.
 */
#include <ole/automation_call.h>

#include <vector>

namespace zd::ole {

HRESULT CallByName(IDispatch* object, std::string_view name, std::span<const VARIANT> args, VARIANT* result,
                   WORD flags, EXCEPINFO* exception) {
  if (object == nullptr) return E_POINTER;
  std::u16string wide = Utf8ToWide(name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;

  // DISPPARAMS wants the last argument first. The copies only borrow the caller's values.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params;
  params.rgvarg = reversed.empty() ? nullptr : reversed.data();
  params.cArgs = static_cast<UINT>(reversed.size());
  if (result != nullptr) {
    // Released here because an Invoke such as DispatchObject's overwrites the result without
    // clearing it. The caller must therefore pass an initialised VARIANT.
    hr = VariantClear(result);
    if (FAILED(hr)) return hr;
  }
  UINT argumentError = 0;
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, exception, &argumentError);
}

}  // namespace zd::ole
