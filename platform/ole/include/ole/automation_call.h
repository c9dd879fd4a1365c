// The client side of a late-bound call: look a member up by name and invoke it with arguments
// given in call order.
#pragma once

#include <ole/dispatch.h>

#include <span>
#include <string_view>

namespace zd::ole {

// GetIDsOfNames (IID_NULL, LOCALE_USER_DEFAULT) and Invoke with the arguments reversed into
// DISPPARAMS. *result (if given) receives the result and is cleared first; *exception (if given)
// is filled when the call answers DISP_E_EXCEPTION. The arguments are not changed.
HRESULT CallByName(IDispatch* object, std::string_view name, std::span<const VARIANT> args, VARIANT* result,
                   WORD flags = DISPATCH_METHOD, EXCEPINFO* exception = nullptr);

}  // namespace zd::ole
