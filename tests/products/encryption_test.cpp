// The encryption component as the module and the host's importer use it (loaded by file name,
// "Encrypt" and "Decrypt" through IDispatch) and its reading side (Decrypt, `zdhost decrypt`).
#include <gtest/gtest.h>
#include <ole/automation_call.h>
#include <ole/registry.h>
#include <sodium.h>
#include <sys/stat.h>

#include <boost/filesystem.hpp>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/app/clr.h"
#include "host/profile/profile.h"
#include "products/encryption/decrypt_command.h"
#include "products/encryption/sealed_text.h"
#include "products_fixture.h"

namespace products::test {
namespace {

namespace fs = boost::filesystem;
using encryption::Decrypt;
using encryption::OpenError;
using encryption::OpenFailure;

constexpr char kProgId[] = "ZDEncryption.ComEncryptionObject";

std::string Encrypt(IDispatch* object, const std::string& text, const std::string& password) {
  // Named variables, because the VARIANTs in args are shallow copies: the strings belong to first
  // and second, which have to outlive the call.
  const CComVariant first(text.c_str()), second(password.c_str());
  const VARIANT args[] = {first, second};  // borrows the texts
  CComVariant result;
  EXPECT_EQ(zd::ole::CallByName(object, "Encrypt", args, &result), S_OK);
  // bstrVal is valid only for VT_BSTR, so another type gives a marker text for the caller's
  // comparison to fail on, and no pointer is read.
  return result.vt == VT_BSTR ? zd::ole::BstrToAnsi(result.bstrVal) : std::string("not a text");
}

// "Decrypt" through IDispatch: the plain text, or the call's failure.
HRESULT DecryptCall(IDispatch* object, const std::string& sealed, const std::string& password, std::string* plain) {
  const CComVariant first(sealed.c_str()), second(password.c_str());
  const VARIANT args[] = {first, second};
  CComVariant result;
  const HRESULT hr = zd::ole::CallByName(object, "Decrypt", args, &result);
  // On failure plain keeps its old value, so a caller that fills it beforehand can tell that no
  // text came back.
  if (hr == S_OK && result.vt == VT_BSTR) *plain = zd::ole::BstrToAnsi(result.bstrVal);
  return hr;
}

// Turns the exception into a value that a table row can compare. When the text opens after all,
// ADD_FAILURE marks the test failed, so the Damaged returned then cannot pass for an expected
// Damaged. Exceptions of other types go through to the test.
OpenFailure FailureOf(const std::string& sealed, const std::string& password) {
  try {
    Decrypt(sealed, password);
  } catch (const OpenError& e) {
    return e.Failure();
  }
  ADD_FAILURE() << "opened";
  return OpenFailure::Damaged;
}

// Every field of a sealed text.
std::vector<std::string> Fields(const std::string& sealed) {
  std::vector<std::string> fields;
  std::stringstream in(sealed);
  // A sealed text gives seven fields, counted from 0: format, algorithm, version, costs, salt,
  // nonce, cipher text. The tests change fields by these indexes. getline gives no empty field
  // after a final '$'.
  for (std::string field; std::getline(in, field, '$');) fields.push_back(field);
  return fields;
}

// The reverse of Fields: '$' goes before each field but the first, so {"a", "b"} gives "a$b".
std::string Joined(const std::vector<std::string>& fields) {
  std::string text;
  for (std::size_t i = 0; i < fields.size(); ++i) text += (i == 0 ? "" : "$") + fields[i];
  return text;
}

// The cipher text with one bit flipped in its bytes (base64 kept valid).
std::string FlipCipherBit(const std::string& sealed) {
  std::vector<std::string> fields = Fields(sealed);
  // Base64 decodes four characters to at most three bytes, so the length of the text is room
  // enough.
  std::vector<unsigned char> bytes(fields[6].size());
  std::size_t size = 0;
  sodium_base642bin(bytes.data(), bytes.size(), fields[6].data(), fields[6].size(), nullptr, &size, nullptr,
                    sodium_base64_VARIANT_ORIGINAL);
  // The XOR changes a single bit and keeps the length, so the text still parses and the damage
  // shows up when it is opened.
  bytes[size / 2] ^= 0x10;
  // The encoded length counts a terminating NUL: three bytes need 4 + 1 = 5. Assigning through
  // c_str() below drops that NUL, which would otherwise end up in the field.
  std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), size, sodium_base64_VARIANT_ORIGINAL);
  fields[6] = text.c_str();
  return Joined(fields);
}

class EncryptionTest : public ProductsTest {
 protected:
  // The component, loaded from the build's binary folder.
  CComPtr<IDispatch> Component() {
    std::string error;
    // Loading comes before creation, which finds the class by its ProgID. The test asserts on a
    // null result before it uses the component.
    EXPECT_EQ(zd::ole::LoadComponent(ZD_CIPHRA_DLL, &error), S_OK) << error;
    CComPtr<IUnknown> unknown;
    EXPECT_EQ(zd::ole::CreateByProgID(kProgId, &unknown), S_OK);
    CComQIPtr<IDispatch> dispatch(unknown);
    return CComPtr<IDispatch>(dispatch);
  }
};

TEST_F(EncryptionTest, EncryptThroughIDispatchOpensWithThePassword) {
  CComPtr<IDispatch> component = Component();
  ASSERT_NE(component, nullptr);
  const std::string xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<zandrelClient><name>Ren\xE9 M\xFCller</name>";
  // No text at all, Latin-1 letters, and 200003 bytes that end in values above 0x7F: the bytes
  // have to survive the way into a BSTR and back unchanged.
  const std::string texts[] = {"", xml, std::string(200000, 'x') + "\x80\x9F\xFF"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    const std::string sealed = Encrypt(component, text, "SMITHJ4321");
    EXPECT_EQ(sealed.rfind("ZDENC1$argon2id$v=19$m=32768,t=2,p=1$", 0), 0u) << sealed.substr(0, 60);
    EXPECT_EQ(sealed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=$,"),
              std::string::npos);
    EXPECT_EQ(Decrypt(sealed, "SMITHJ4321"), text);
    std::string plain = "not called";
    EXPECT_EQ(DecryptCall(component, sealed, "SMITHJ4321", &plain), S_OK);
    EXPECT_EQ(plain, text) << "the component opens what it sealed";
    EXPECT_EQ(DecryptCall(component, sealed, "SMITHJ1234", &plain), DISP_E_EXCEPTION) << "a wrong password fails";
    if (!text.empty()) {
      EXPECT_EQ(sealed.find("zandrelClient"), std::string::npos);
    }
    EXPECT_NE(Encrypt(component, text, "SMITHJ4321"), sealed) << "a fresh salt and nonce each time";
  }
}

TEST_F(EncryptionTest, WrongPasswordAndDamageAreRejected) {
  const std::string sealed = encryption::Seal("<zandrelClient/>", "ACME01");
  ASSERT_FALSE(sealed.empty());
  std::vector<std::string> fields = Fields(sealed);
  // Copies the fields before changing one, so that each case departs from the same intact text in
  // a single place.
  auto with = [&fields](std::size_t index, const std::string& value) {
    std::vector<std::string> changed = fields;
    changed[index] = value;
    return Joined(changed);
  };
  struct Case {
    const char* what;
    std::string text;
    std::string password;
    OpenFailure failure;
  };
  // Damaged is for texts that cannot be read as a sealed text: a cost out of bounds or not
  // numeric, a nonce of 3 bytes ("AAAA"), a character outside base64, six fields instead of seven.
  // Where everything parses but does not open, the answer is WrongPassword, because a changed
  // salt, cost or cipher text cannot be told from a wrong password. m=8,t=1 is within bounds and
  // merely leads to another key, while m=4194304 is refused as a cost. A ZDENC2 start gives
  // UnsupportedVersion, and text without such a start gives NotSealed.
  const Case cases[] = {
      {"wrong password", sealed, "ACME02", OpenFailure::WrongPassword},
      {"password of another case", sealed, "acme01", OpenFailure::WrongPassword},
      {"flipped cipher bit", FlipCipherBit(sealed), "ACME01", OpenFailure::WrongPassword},
      {"other salt", with(4, "AAAAAAAAAAAAAAAAAAAAAA=="), "ACME01", OpenFailure::WrongPassword},
      {"cheaper cost claimed", with(3, "m=8,t=1,p=1"), "ACME01", OpenFailure::WrongPassword},
      {"cost beyond bounds", with(3, "m=4194304,t=2,p=1"), "ACME01", OpenFailure::Damaged},
      {"cost not a number", with(3, "m=32k,t=2,p=1"), "ACME01", OpenFailure::Damaged},
      {"short nonce", with(5, "AAAA"), "ACME01", OpenFailure::Damaged},
      {"not base64", with(6, fields[6].substr(0, 8) + "!" + fields[6].substr(9)), "ACME01", OpenFailure::Damaged},
      {"truncated", sealed.substr(0, sealed.rfind('$')), "ACME01", OpenFailure::Damaged},
      {"later format", with(0, "ZDENC2"), "ACME01", OpenFailure::UnsupportedVersion},
      {"plain text", "<zandrelClient/>", "ACME01", OpenFailure::NotSealed},
      {"empty file", "", "ACME01", OpenFailure::NotSealed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FailureOf(c.text, c.password), c.failure);
  }
  EXPECT_EQ(Decrypt("\n  " + sealed + "\r\n", "ACME01"), "<zandrelClient/>") << "blanks around are ignored";
}

TEST_F(EncryptionTest, ComponentIsLoadedByFileNameFromTheApplicationFolder) {
  TempFolder appFolder;
  fs::copy_file(ZD_CIPHRA_DLL, fs::path(appFolder.Path()) / "Ciphra.dll");
  TempFolder emptyFolder;
  struct Case {
    const std::string* folder;
    const char* component;
    bool created;
  };
  const Case cases[] = {
      {&appFolder.Path(), "Ciphra.dll", true},
      {&appFolder.Path(), "../Ciphra.dll", false},  // a name that leaves the folder
      {&emptyFolder.Path(), "Ciphra.dll", false},   // no component in this application folder
      {&appFolder.Path(), "Missing.dll", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.component) + " in " + *c.folder);
    host::Profile::Current().settings.appFolder = *c.folder;
    // Without this, the ProgID registered by an earlier row could still create the object, and the
    // rows that expect no component would prove nothing.
    zd::ole::AutomationRegistry::Instance().UnregisterProgID(kProgId);
    CComPtr<IUnknown> object = vekdll::ClrInterface::createObject(c.component, kProgId, nullptr);
    ASSERT_EQ(object != nullptr, c.created);
    if (!c.created) continue;
    CComQIPtr<IDispatch> dispatch(object);
    ASSERT_NE(dispatch, nullptr);
    EXPECT_EQ(Decrypt(Encrypt(dispatch, "FA_ACME01", "ACME01"), "ACME01"), "FA_ACME01");
  }
}

// Needs no firm and no products: the command works on files, a password and streams, so a
// temporary folder is enough.
class DecryptCommandTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& data) {
    const std::string path = m_folder.Path() + "/" + name;
    // Binary mode keeps the bytes as given, and the temporary stream is closed before the path is
    // returned, so the file is complete for its reader.
    std::ofstream(path, std::ios::binary) << data;
    return path;
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  TempFolder m_folder;
};

TEST_F(DecryptCommandTest, GivesThePlainTextOrOneClearLine) {
  const std::string plain = "<zandrelDepreciation version=\"1\"/>";
  const std::string input = Write("FA_SMITHJ.encr", encryption::Seal(plain, "SMITHJ"));
  const std::string damaged = Write("damaged.encr", FlipCipherBit(Read(input)));
  // The newline at the end of the file is not part of the password: "SMITHJ\n" opens what was
  // sealed with "SMITHJ", and a file with just "\n" counts as empty.
  const std::string rightFile = Write("right.pw", "SMITHJ\n");
  const std::string wrongFile = Write("wrong.pw", "SMITH\n");
  const std::string emptyFile = Write("empty.pw", "\n");
  const std::string existing = Write("existing.xml", "keep me");
  ::setenv("ZD_TEST_DECRYPT_PASSWORD", "SMITHJ", 1);
  struct Case {
    const char* what;
    encryption::DecryptCommand command;
    int exit;
    const char* error;  // a part of the one line on err
  };
  // The command's fields are password file, environment variable, input and output, where "" as
  // output means stdout. A row gives the password by file or by variable and leaves the other
  // empty.
  const Case cases[] = {
      {"password file, to stdout", {rightFile, "", input, ""}, 0, ""},
      {"environment variable, to a file", {"", "ZD_TEST_DECRYPT_PASSWORD", input, m_folder.Path() + "/out.xml"}, 0, ""},
      {"wrong password", {wrongFile, "", input, ""}, 1, "wrong password"},
      {"flipped byte", {rightFile, "", damaged, ""}, 1, "wrong password, or the encrypted text was changed"},
      {"empty password", {emptyFile, "", input, ""}, 1, "the password is empty"},
      {"unset variable", {"", "ZD_TEST_NO_SUCH_VARIABLE", input, ""}, 1, "is not set"},
      {"missing input", {rightFile, "", m_folder.Path() + "/none.encr", ""}, 1, "cannot read the encrypted file"},
      {"output exists", {rightFile, "", input, existing}, 1, "exists; it is not replaced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ostringstream out, err;
    EXPECT_EQ(encryption::RunDecrypt(c.command, out, err), c.exit);
    if (c.exit == 0) {
      EXPECT_EQ(c.command.output.empty() ? out.str() : Read(c.command.output), plain);
      EXPECT_EQ(err.str(), "");
    } else {
      const std::string line = err.str();
      EXPECT_EQ(out.str(), "");
      EXPECT_NE(line.find(c.error), std::string::npos) << line;
      EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    }
  }
  EXPECT_EQ(Read(existing), "keep me");
  struct stat info {};
  // out.xml was written by the environment variable row, so this check has to follow the loop.
  ASSERT_EQ(::stat((m_folder.Path() + "/out.xml").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the plain text is readable by its owner only";
  ::unsetenv("ZD_TEST_DECRYPT_PASSWORD");
}

}  // namespace
}  // namespace products::test
