// A tiny component in its own shared object, loaded by file name in the registry tests: it
// registers the ProgID "ZdTest.Joiner", whose objects join their two arguments in call order.
#include <ole/dispatch_object.h>
#include <ole/registry.h>

namespace {

class Joiner : public zd::ole::DispatchObject {
 public:
  Joiner() : DispatchObject("ZdTest.Joiner") {
    AddMethod("Join", 2, 2, [](const zd::ole::DispatchArguments& args, VARIANT* result) {
      return zd::ole::SetResult(result, args.String(0) + "|" + args.String(1));
    });
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT zdole_RegisterComponent(zd::ole::AutomationRegistry* registry) {
  if (registry == nullptr) return E_POINTER;
  return registry->RegisterProgID("ZdTest.Joiner", [](IUnknown** out) {
    *out = zd::ole::MakeDispatch<Joiner>().Detach();
    return S_OK;
  });
}
