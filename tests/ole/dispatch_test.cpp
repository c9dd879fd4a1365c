/*
 * Drives a small late-bound COM server through IDispatch, by raw Invoke and by CallByName, and
 * checks how names, argument order, conversions and failures come out. Scrambler registers its
 * members in its constructor, and IdOf turns a name into the id that Invoke needs. Scrambler also
 * sets a flag in the test when it is destroyed, so a test can close a scope and see that no
 * reference was left over. The last part checks GUIDs against their text form.
 */
#include <gtest/gtest.h>
#include <ole/automation_call.h>
#include <ole/dispatch_object.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zd::ole::BstrView;
using zd::ole::DispatchArguments;

// A small server in the shape of the encryption component: "Encrypt"(text, password) and a few
// members that show the dispatch rules. It tells its test when it is deleted.
class Scrambler : public zd::ole::DispatchObject {
 public:
  // The flag is held by reference, so it must outlive the object. The two numbers after a method
  // name are the least and the most arguments it takes.
  explicit Scrambler(bool& deleted) : DispatchObject("Test.Scrambler"), m_deleted(deleted) {
    AddMethod("Encrypt", 2, 2, [](const DispatchArguments& args, VARIANT* result) {
      return zd::ole::SetResult(result, "[" + args.String(1) + "]" + args.String(0));
    });
    AddMethod("Add", 1, 3, [](const DispatchArguments& args, VARIANT* result) {
      LONG sum = 0;
      for (std::size_t i = 0; i < args.size(); ++i) sum += args.Long(i);
      return zd::ole::SetResult(result, sum);
    });
    // The return type is spelled out because a body that only throws would be deduced as void, not
    // HRESULT.
    AddMethod("Fail", 0, 0, [](const DispatchArguments&, VARIANT*) -> HRESULT {
      throw std::runtime_error("the vault is closed");
    });
    AddProperty("Name", [](const DispatchArguments&, VARIANT* result) { return zd::ole::SetResult(result, "Scrambler"); });
  }
  ~Scrambler() override { m_deleted = true; }

 private:
  bool& m_deleted;
};

// Plain VARIANTs that borrow the values of their holders, for calls that only read them.
std::vector<VARIANT> Borrowed(const std::vector<CComVariant>& values) { return {values.begin(), values.end()}; }

// The name is copied because GetIDsOfNames takes pointers to writable characters. The id starts as
// 12345, so a DISPID_UNKNOWN in the answer must have been written by the call.
DISPID IdOf(IDispatch* object, const char16_t* name, HRESULT* result = nullptr) {
  std::u16string text(name);
  LPOLESTR names[] = {text.data()};
  DISPID id = 12345;
  const HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (result != nullptr) *result = hr;
  return id;
}

TEST(DispatchObject, CallsThroughGetIDsOfNamesAndInvokeInCallOrder) {
  bool deleted = false;
  {
    // The inner scope drops the references before the flag is read; with this pointer still alive
    // the destructor would not have run.
    CComPtr<IDispatch> scrambler = zd::ole::MakeDispatch<Scrambler>(deleted);
    const DISPID encrypt = IdOf(scrambler, u"Encrypt");
    EXPECT_EQ(IdOf(scrambler, u"eNcRyPt"), encrypt);  // names ignore case

    // COM order: the last argument comes first in rgvarg.
    const CComVariant password("pw42"), text("client xml");
    // Only the string pointers are copied into the plain VARIANTs, so password and text must
    // outlive the call and args must not be cleared.
    VARIANT args[2] = {password, text};
    DISPPARAMS params;
    params.rgvarg = args;
    params.cArgs = 2;
    VARIANT result;
    ASSERT_EQ(scrambler->Invoke(encrypt, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                                nullptr),
              S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(BstrView(result.bstrVal), u"[pw42]client xml");
    VariantClear(&result);

    // CallByName takes the arguments in call order and reverses them itself.
    const std::vector<CComVariant> inOrder = {CComVariant("text"), CComVariant("secret")};
    CComVariant answer;
    ASSERT_EQ(zd::ole::CallByName(scrambler, "Encrypt", Borrowed(inOrder), &answer), S_OK);
    EXPECT_EQ(BstrView(answer.bstrVal), u"[secret]text");

    ASSERT_EQ(zd::ole::CallByName(scrambler, "Name", {}, &answer, DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(BstrView(answer.bstrVal), u"Scrambler");
  }
  EXPECT_TRUE(deleted);
}

TEST(DispatchObject, RefusesWhatItCannotDo) {
  bool deleted = false;
  CComPtr<IDispatch> scrambler = zd::ole::MakeDispatch<Scrambler>(deleted);
  HRESULT hr = S_OK;
  EXPECT_EQ(IdOf(scrambler, u"Decrypt", &hr), DISPID_UNKNOWN);
  EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
  // The accented letter must count: dropping it would make this name match "Encrypt".
  EXPECT_EQ(IdOf(scrambler, u"Encrypt\u00E9", &hr), DISPID_UNKNOWN);
  EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);

  std::u16string name = u"Encrypt";
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  // The interface id argument is reserved and must be IID_NULL, even though the object does
  // implement IDispatch.
  EXPECT_EQ(scrambler->GetIDsOfNames(IID_IDispatch, names, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNINTERFACE);

  struct Case {
    const char* member;
    std::vector<CComVariant> args;
    WORD flags;
    HRESULT result;
  };
  // The rows cover too few arguments, text that is no number, text that is one, and members
  // reached by the wrong kind of call: Name is registered only as a property to get, Encrypt only
  // as a method.
  const Case cases[] = {
      {"Encrypt", {CComVariant("only one")}, DISPATCH_METHOD, DISP_E_BADPARAMCOUNT},
      {"Add", {}, DISPATCH_METHOD, DISP_E_BADPARAMCOUNT},
      {"Add", {CComVariant(1), CComVariant("two"), CComVariant(3)}, DISPATCH_METHOD, DISP_E_TYPEMISMATCH},
      {"Add", {CComVariant(1), CComVariant("2"), CComVariant(3)}, DISPATCH_METHOD, S_OK},
      {"Name", {}, DISPATCH_METHOD, DISP_E_MEMBERNOTFOUND},
      {"Encrypt", {CComVariant("a"), CComVariant("b")}, DISPATCH_PROPERTYPUT, DISP_E_MEMBERNOTFOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    CComVariant result;
    EXPECT_EQ(zd::ole::CallByName(scrambler, c.member, Borrowed(c.args), &result, c.flags), c.result);
  }

  // The wrong argument is reported by its place in rgvarg (the last argument is 0).
  const CComVariant two("two");
  // The temporaries for 3 and 1 are gone after this line, but their numbers sit in the copied
  // VARIANTs. Text is reached by pointer, so it needs the named holder.
  VARIANT args[3] = {CComVariant(3), two, CComVariant(1)};
  DISPPARAMS params;
  params.rgvarg = args;
  params.cArgs = 3;
  UINT wrong = 99;
  VARIANT result;
  EXPECT_EQ(scrambler->Invoke(IdOf(scrambler, u"Add"), IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, &wrong),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(wrong, 1u);
  EXPECT_EQ(scrambler->Invoke(999, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  DISPID named = DISPID_PROPERTYPUT;
  params.rgdispidNamedArgs = &named;
  params.cNamedArgs = 1;
  EXPECT_EQ(scrambler->Invoke(IdOf(scrambler, u"Add"), IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
            DISP_E_NONAMEDARGS);

  // A member that throws: DISP_E_EXCEPTION with the message.
  EXCEPINFO info;
  CComVariant none;
  EXPECT_EQ(zd::ole::CallByName(scrambler, "Fail", {}, &none, DISPATCH_METHOD, &info), DISP_E_EXCEPTION);
  EXPECT_EQ(zd::ole::BstrToAnsi(info.bstrDescription), "the vault is closed");
  EXPECT_EQ(zd::ole::BstrToAnsi(info.bstrSource), "Test.Scrambler");
  // The strings in EXCEPINFO belong to the caller. The help file is freed without a check because
  // SysFreeString ignores null.
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrHelpFile);

  UINT count = 7;
  EXPECT_EQ(scrambler->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
}

TEST(DispatchObject, ReferenceCountsBalance) {
  bool deleted = false;
  IDispatch* raw = nullptr;
  {
    CComPtr<IDispatch> held = zd::ole::MakeDispatch<Scrambler>(deleted);
    // A plain pointer that holds no reference of its own, so with only held counted AddRef answers
    // 2 and Release 1.
    raw = held;
    EXPECT_EQ(raw->AddRef(), 2u);
    EXPECT_EQ(raw->Release(), 1u);

    CComPtr<IUnknown> unknown;
    ASSERT_EQ(held.QueryInterface(&unknown.p), S_OK);
    EXPECT_TRUE(held.IsEqualObject(unknown));
    CComQIPtr<IDispatch> again(unknown);
    EXPECT_EQ(again.p, raw);
    // Starting from a value that is not null shows that a refused query clears the out pointer.
    void* other = reinterpret_cast<void*>(1);
    const IID unknownIid{0x12345678, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_EQ(raw->QueryInterface(unknownIid, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);

    // A VARIANT holding the object keeps a reference until it is cleared.
    CComVariant holder(raw);
    EXPECT_EQ(holder.vt, VT_DISPATCH);
    CComVariant asUnknown;
    ASSERT_EQ(asUnknown.ChangeType(VT_UNKNOWN, &holder), S_OK);
    EXPECT_EQ(raw->AddRef(), 6u);  // held, unknown, again, holder, asUnknown and this one
    raw->Release();
  }
  EXPECT_TRUE(deleted);
}

}  // namespace

namespace {

// The text has 38 characters, 36 for digits and hyphens plus two braces, and the terminator makes
// 39; a buffer of 38 is refused with 0.
TEST(Guid, TextBothWays) {
  OLECHAR text[39];
  ASSERT_EQ(StringFromGUID2(IID_IDispatch, text, 39), 39);
  EXPECT_EQ(std::u16string_view(text), u"{00020400-0000-0000-C000-000000000046}");
  EXPECT_EQ(StringFromGUID2(IID_IDispatch, text, 38), 0);

  struct Case {
    const char16_t* text;
    HRESULT result;
  };
  // The pair of braces may be left out and the hex digits may be of either case, but a digit too
  // few, a G, round brackets or a ProgID are refused.
  const Case cases[] = {
      {u"{00020400-0000-0000-C000-000000000046}", S_OK},
      {u"00020400-0000-0000-c000-000000000046", S_OK},
      {u"{00020400-0000-0000-C000-00000000004}", CO_E_CLASSSTRING},
      {u"{00020400-0000-0000-C000-00000000004G}", CO_E_CLASSSTRING},
      {u"(00020400-0000-0000-C000-000000000046)", CO_E_CLASSSTRING},
      {u"ZDEncryption.ComEncryptionObject", CO_E_CLASSSTRING},
  };
  for (const Case& c : cases) {
    CLSID parsed;
    EXPECT_EQ(CLSIDFromString(c.text, &parsed), c.result);
    if (c.result == S_OK) {
      EXPECT_TRUE(IsEqualIID(parsed, IID_IDispatch));
    }
  }
}

}  // namespace
