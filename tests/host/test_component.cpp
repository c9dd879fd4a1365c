// A component in its own shared object, for the host's object factory: it registers the ProgID
// "ZDHost.TestComponent", whose object answers "Twice" with its text doubled.
#include <ole/dispatch_object.h>
#include <ole/registry.h>

namespace {

class TestComponent : public zd::ole::DispatchObject {
 public:
  TestComponent() {
    AddMethod("Twice", 1, 1, [](const zd::ole::DispatchArguments& args, VARIANT* result) {
      return zd::ole::SetResult(result, args.String(0) + args.String(0));
    });
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT zdole_RegisterComponent(zd::ole::AutomationRegistry* registry) {
  return registry->RegisterProgID("ZDHost.TestComponent", [](IUnknown** out) {
    *out = zd::ole::MakeDispatch<TestComponent>().Detach();
    return S_OK;
  });
}
