// Ciphra.dll: the encryption component. Loading it registers the ProgID
// "ZDEncryption.ComEncryptionObject", whose objects answer two automation methods:
// "Encrypt"(text, password) -> the sealed text, or "" when it cannot be made;
// "Decrypt"(sealed text, password) -> the plain text; a text that does not open (a wrong password,
// a change, not a sealed text) fails the call with DISP_E_EXCEPTION and the reason.
#include <ole/dispatch_object.h>
#include <ole/registry.h>

#include <string>

#include "products/encryption/sealed_text.h"
#include "products/encryption/wiped_string.h"

namespace {

constexpr char kProgId[] = "ZDEncryption.ComEncryptionObject";

class ComEncryptionObject : public zd::ole::DispatchObject {
 public:
  ComEncryptionObject() : DispatchObject(kProgId) {
    AddMethod("Encrypt", 2, 2, [](const zd::ole::DispatchArguments& args, VARIANT* result) {
      const products::encryption::WipedString password(args.String(1));  // wiped once the text is sealed
      return zd::ole::SetResult(result, products::encryption::Seal(args.String(0), password.text()));
    });
    AddMethod("Decrypt", 2, 2, [](const zd::ole::DispatchArguments& args, VARIANT* result) {
      const products::encryption::WipedString password(args.String(1));
      const products::encryption::WipedString plain(products::encryption::Decrypt(args.String(0), password.text()));
      return zd::ole::SetResult(result, plain.text());
    });
  }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT zdole_RegisterComponent(zd::ole::AutomationRegistry* registry) {
  if (registry == nullptr) return E_POINTER;
  return registry->RegisterProgID(kProgId, [](IUnknown** out) {
    if (out == nullptr) return E_POINTER;
    *out = zd::ole::MakeDispatch<ComEncryptionObject>().Detach();
    return S_OK;
  });
}
