// Send To by e-mail: the data file reaches a real mail server on loopback as the message's
// attachment, byte for byte; addresses that could change the message, a server that is not
// there and a login that would go unencrypted are refused with a clear message.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "host/profile/profile.h"
#include "host/transfer/mail.h"
#include "mail_server.h"
#include "temp_folder.h"

namespace {

using host::transfer::MailError;
using host::transfer::MailMessage;
using host::transfer::MailSecurity;
using host::transfer::MailServer;

class MailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string bytes;
    // 131 is odd, so i * 131 modulo 256 takes every byte value once in each run of 256: 0, 131, 6
    // and so on. The data thus holds zero bytes, line ends and bytes above 127, which a
    // text-minded transfer would damage.
    for (int i = 0; i < 70000; ++i) bytes += static_cast<char>((i * 131) & 0xFF);  // every byte value, many lines
    std::ofstream(attachment, std::ios::binary) << bytes;
    data = bytes;
  }

  // The subject and the text hold the single byte 0xFC, a u with two dots in the Windows code
  // page, to follow what becomes of it on the way.
  MailMessage Message(const std::string& to) const {
    return {to, "Zandrel 2019 clients: A1 (Smith), B2 (M\xfcller)",
            "Zandrel 2019 clients: A1 (Smith), B2 (M\xfcller)\n", attachment, "A1.zpk"};
  }

  // Declared before the attachment path, whose initializer calls temp.Path(); members are
  // initialized in the order of declaration.
  zd::test::TempFolder temp{"zdmailtest"};
  std::string attachment = temp.Path() + "/A1.zpk";
  std::string data;
};

TEST_F(MailTest, TheDataFileReachesTheServerAsTheAttachment) {
  if (auto why = zd::test::LocalMailServer::Unavailable()) GTEST_SKIP() << *why;
  zd::test::LocalMailServer server;
  const MailServer settings{
      "127.0.0.1", static_cast<unsigned>(server.Port()), MailSecurity::None, "office@smith-cpa.example", "", ""};
  host::transfer::SendMail(settings, Message("partner@jones-tax.example"));
  const auto messages = server.Messages();
  ASSERT_EQ(messages.size(), 1u);
  const auto parts = zd::test::MailParts::Read(messages[0]);
  EXPECT_EQ(parts.headers.at("From"), "office@smith-cpa.example");
  EXPECT_EQ(parts.headers.at("To"), "partner@jones-tax.example");
  // The subject arrives as UTF-8, so 0xFC has become the two bytes C3 BC. The text below keeps its
  // single byte.
  EXPECT_EQ(parts.headers.at("Subject"), "Zandrel 2019 clients: A1 (Smith), B2 (M\xc3\xbcller)");
  EXPECT_NE(parts.text.find("B2 (M\xfcller)"), std::string::npos) << parts.text;
  EXPECT_EQ(parts.attachmentName, "A1.zpk");
  EXPECT_TRUE(parts.attachment == data) << "the attachment differs from the data file";
}

TEST_F(MailTest, BadAddressesAndAnAbsentServerAreRefused) {
  // Nothing is expected to listen on port 1, so a message that gets past the address check ends in
  // a connection error.
  const MailServer nowhere{"127.0.0.1", 1, MailSecurity::None, "office@smith-cpa.example", "", ""};
  // The address with a line break would add a Bcc header of its own to the message. The others
  // lack a part, have one too many, or carry a display name.
  for (const char* to :
       {"", "partner", "partner@", "@jones.example", "partner@jones.example\r\nBcc: all@x.example",
        "Partner <partner@jones.example>", "a@b@jones.example", "partner@jones", "partner@jones..example"}) {
    SCOPED_TRACE(to);
    // Checked apart from SendMail, which throws the same error type for an absent server.
    EXPECT_FALSE(host::transfer::IsMailAddress(to));
    EXPECT_THROW(host::transfer::SendMail(nowhere, Message(to)), MailError);
  }
  EXPECT_TRUE(host::transfer::IsMailAddress("first.last+tax@jones-tax.example"));
  try {
    host::transfer::SendMail(nowhere, Message("partner@jones.example"));
    ADD_FAILURE() << "sent to a port where nothing listens";
  } catch (const MailError& e) {
    EXPECT_NE(std::string(e.what()).find("127.0.0.1:1 did not take the message"), std::string::npos) << e.what();
  }
}

TEST_F(MailTest, TheProfileNamesTheServerAndKeepsTheLoginEncrypted) {
  host::Profile profile;
  EXPECT_THROW(host::transfer::MailServerOf(profile), MailError) << "no server named";
  profile.settings.mailServer = "smtp.smith-cpa.example";
  profile.settings.mailSender = "office@smith-cpa.example";
  profile.secrets.mailUser = "office";
  profile.secrets.mailPassword = "secret";
  const MailServer server = host::transfer::MailServerOf(profile);
  EXPECT_EQ(server.port, 587u) << "starttls by default, on its usual port";
  EXPECT_EQ(server.security, MailSecurity::StartTls);
  EXPECT_EQ(server.user, "office");

  // A user name together with an unencrypted connection is refused before anything is sent, and
  // the error text must not contain the password.
  profile.settings.mailSecurity = "none";
  try {
    host::transfer::MailServerOf(profile);
    ADD_FAILURE() << "a login over an unencrypted connection";
  } catch (const MailError& e) {
    EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << "the password is never shown";
  }
  // Without a user there is no login, so the unencrypted connection is allowed even though the
  // password is still set. The default port then is 25 instead of 587.
  profile.secrets.mailUser.clear();
  EXPECT_EQ(host::transfer::MailServerOf(profile).port, 25u);
  // The user is already cleared, so the server name is the only thing left to refuse: the slash
  // and the question mark do not belong in a host name.
  profile.settings.mailServer = "smtp.example/evil?";
  EXPECT_THROW(host::transfer::MailServerOf(profile), MailError);
}

}  // namespace
