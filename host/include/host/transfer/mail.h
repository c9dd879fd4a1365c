// Send To by e-mail: the data file goes as the attachment of a MIME message, over SMTP to the mail
// server of the profile's [mail] settings, with the login of security.ini (docs/host.md, "Mail").
// The login is handed to the connection only; it is never logged or shown, and never sent over a
// connection that is not encrypted.
#pragma once

#include <stdexcept>
#include <string>

namespace host {
class Profile;
}

namespace host::transfer {

class MailError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class MailSecurity { None, StartTls, Tls };

struct MailServer {
  std::string host;
  unsigned port = 0;
  MailSecurity security = MailSecurity::StartTls;
  std::string sender;  // the From address
  std::string user;
  std::string password;
};

// The profile's mail server; MailError when the profile names none, or when it would send its
// login unencrypted.
MailServer MailServerOf(const Profile& profile);

// Whether a text is one mail address that can stand in a header and an SMTP command as it is:
// local part, "@", domain; no blanks, control characters, brackets, quotes or commas.
bool IsMailAddress(const std::string& address);

struct MailMessage {
  std::string to;
  std::string subject;         // one line; long ones are cut
  std::string body;            // plain text, lines ending in "\n"
  std::string attachment;      // the Linux path of the file to attach
  std::string attachmentName;  // the name the recipient sees
};

// The whole message as it goes over the wire: headers, a text part and the base64 attachment.
std::string ComposeMessage(const std::string& sender, const MailMessage& message);

// Sends the message; MailError with the server's or the connection's reason.
void SendMail(const MailServer& server, const MailMessage& message);

}  // namespace host::transfer
