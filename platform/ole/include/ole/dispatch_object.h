// A base for automation servers: a reference-counted IDispatch whose members are registered by
// name. A member is a callable that receives the call's arguments in call order (first argument
// first, whatever order DISPPARAMS keeps them in) and answers an HRESULT and a result VARIANT.
//
//   class Greeter : public zd::ole::DispatchObject {
//    public:
//     Greeter() {
//       AddMethod("Greet", 1, 1, [](const zd::ole::DispatchArguments& args, VARIANT* result) {
//         return zd::ole::SetResult(result, "Hello " + args.String(0));
//       });
//     }
//   };
//   CComPtr<IDispatch> greeter = zd::ole::MakeDispatch<Greeter>();
#pragma once

#include <ole/atl.h>
#include <ole/dispatch.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zd::ole {

// Thrown by a member (or by DispatchArguments) to fail the call with an HRESULT; argument is the
// call-order index of the argument at fault, if any. Invoke reports it through puArgErr.
class DispatchError : public std::runtime_error {
 public:
  static constexpr std::size_t kNoArgument = static_cast<std::size_t>(-1);
  DispatchError(HRESULT hr, const std::string& what, std::size_t argument = kNoArgument)
      : std::runtime_error(what), m_hr(hr), m_argument(argument) {}
  HRESULT Result() const { return m_hr; }
  std::size_t Argument() const { return m_argument; }

 private:
  HRESULT m_hr = E_FAIL;
  std::size_t m_argument = kNoArgument;
};

// The arguments of one call, in call order. A VT_BYREF | VT_VARIANT argument reads as the
// VARIANT it points at. The typed readers convert as VariantChangeType does and raise
// DispatchError(DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW) for a value that does not convert.
class DispatchArguments {
 public:
  explicit DispatchArguments(const DISPPARAMS& params) : m_params(params) {}

  std::size_t size() const { return m_params.cArgs; }
  const VARIANT& operator[](std::size_t index) const;

  std::string String(std::size_t index) const;  // ANSI text
  LONG Long(std::size_t index) const;
  double Double(std::size_t index) const;
  DATE Date(std::size_t index) const;
  bool Bool(std::size_t index) const;

 private:
  VARIANT Converted(std::size_t index, VARTYPE type) const;
  const DISPPARAMS& m_params;
};

// Member results. Each writes over *result (when it is not null) and answers S_OK.
HRESULT SetResult(VARIANT* result, std::string_view ansiText);
inline HRESULT SetResult(VARIANT* result, const char* ansiText) {  // not the bool overload
  return SetResult(result, std::string_view(ansiText == nullptr ? "" : ansiText));
}
HRESULT SetResult(VARIANT* result, LONG value);
HRESULT SetResult(VARIANT* result, double value, VARTYPE type = VT_R8);
HRESULT SetResult(VARIANT* result, bool value);

using DispatchMember = std::function<HRESULT(const DispatchArguments& args, VARIANT* result)>;

class DispatchObject : public IDispatch {
 public:
  DispatchObject(const DispatchObject&) = delete;
  DispatchObject& operator=(const DispatchObject&) = delete;

  // IUnknown: answers IUnknown and IDispatch. The last Release deletes the object.
  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IDispatch. Names match ignoring ASCII case; named arguments are not supported
  // (DISP_E_UNKNOWNNAME, DISP_E_NONAMEDARGS). Invoke answers DISP_E_MEMBERNOTFOUND for an unknown
  // DISPID or a member that does not take wFlags, DISP_E_BADPARAMCOUNT for a count outside the
  // member's range, and DISP_E_EXCEPTION, with the message in *pExcepInfo, when a member throws
  // anything but a DispatchError.
  HRESULT GetTypeInfoCount(UINT* pctinfo) override;
  HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
  HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                 EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

 protected:
  // sourceName is reported as EXCEPINFO::bstrSource.
  explicit DispatchObject(std::string sourceName = {}) : m_source(std::move(sourceName)) {}
  virtual ~DispatchObject() = default;

  // DISPIDs are given from 1 in the order of registration. A method answers DISPATCH_METHOD
  // (also together with DISPATCH_PROPERTYGET, as script callers send); a property answers
  // DISPATCH_PROPERTYGET with no arguments.
  DISPID AddMethod(std::string_view name, std::size_t minArgs, std::size_t maxArgs, DispatchMember member);
  DISPID AddProperty(std::string_view name, DispatchMember getter);

 private:
  struct Member {
    std::string name;
    WORD flags = 0;
    std::size_t minArgs = 0;
    std::size_t maxArgs = 0;
    DispatchMember call;
  };
  const Member* Find(DISPID id) const;
  DISPID Add(Member member);

  std::string m_source;
  std::vector<Member> m_members;
  std::atomic<ULONG> m_references{0};
};

// A new object of a DispatchObject class, held by its first reference.
template <class T, class... Args>
CComPtr<IDispatch> MakeDispatch(Args&&... args) {
  return CComPtr<IDispatch>(new T(std::forward<Args>(args)...));
}

}  // namespace zd::ole
