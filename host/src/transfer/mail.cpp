/*
 * Turns a profile's mail settings and one message with its attachment into an SMTP delivery
 * through libcurl. MailServerOf checks the settings and yields a MailServer. SendMail checks both
 * addresses, has ComposeMessage build the complete MIME text in memory, and then lets libcurl pull
 * that text through Upload. Failures leave as a thrown MailError, so a normal return from SendMail
 * means that libcurl reported success. The small text helpers keep line ends, quotes and URL parts
 * out of the headers and the URL put together here.
 */
#include "host/transfer/mail.h"

#include <unistd.h>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>

#include <win32/printable.h>

#include "host/profile/profile.h"

namespace host::transfer {

namespace {

// A subject line is cut here (the whole description stands in the body).
constexpr std::size_t kMaxSubject = 150;
// Limits the connection phase alone. The transfer has no total limit, so that a large attachment
// on a slow line may take its time.
constexpr long kConnectSeconds = 30;
// A server that takes nothing for this long has gone away.
constexpr long kStalledSeconds = 120;

// The customary SMTP port for the chosen security; MailServerOf asks for it when the profile's
// port is 0.
unsigned UsualPort(MailSecurity security) {
  switch (security) {
    case MailSecurity::None:
      return 25;
    case MailSecurity::StartTls:
      return 587;
    case MailSecurity::Tls:
      return 465;
  }
  // Reached only by a value that none of the cases above covers.
  return 25;
}

// A host name or an address, as it may stand in the server's URL and nothing more.
bool IsServerName(const std::string& host) {
  // 253 characters is the longest a DNS name can be in text form.
  if (host.empty() || host.size() > 253) return false;
  // An IPv6 literal in brackets. For "[::1]" the search from index 1 first stops at the closing
  // bracket, index 4, which is size 5 minus 1, so nothing else stands between the brackets.
  if (host.front() == '[')
    return host.back() == ']' && host.find_first_not_of("0123456789abcdefABCDEF:.", 1) == host.size() - 1;
  // A colon, slash or '@' is refused, because in the URL it would start a port, a path or a user
  // part.
  return std::all_of(host.begin(), host.end(),
                     [](unsigned char ch) { return std::isalnum(ch) || ch == '.' || ch == '-'; });
}

// Printable ASCII only: tabs, line ends and 0x7F fail just as bytes from 0x80 do. An empty text
// passes.
bool IsAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char ch) { return ch >= 0x20 && ch < 0x7F; });
}

// lineLength counts output characters. With 0 the result is one unbroken run without a line end,
// as a header needs it; otherwise every line, the last included, ends in CRLF. Empty input gives
// empty output.
std::string Base64(const std::string& bytes, std::size_t lineLength) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters per three bytes, two for a line end per 54 bytes, and 8 for the last group and
  // its line end. Lines of 76 characters hold 57 bytes, so this covers them.
  out.reserve(bytes.size() / 3 * 4 + bytes.size() / 54 * 2 + 8);
  std::size_t onLine = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    // Without the cast a byte from 0x80 up could turn negative and spill its sign bits over the
    // whole group.
    const unsigned a = static_cast<unsigned char>(bytes[i]);
    const unsigned b = left > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    const unsigned c = left > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0;
    // Three bytes become four 6-bit digits, and '=' stands for each missing byte. "Ma" gives
    // 0x4D6100, digits 19, 22 and 4, hence "TWE=".
    const unsigned group = (a << 16) | (b << 8) | c;
    out += kDigits[(group >> 18) & 63];
    out += kDigits[(group >> 12) & 63];
    out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    out += left > 2 ? kDigits[group & 63] : '=';
    onLine += 4;
    if (lineLength != 0 && onLine >= lineLength) {
      out += "\r\n";
      onLine = 0;
    }
  }
  // Ends a short last line. A full one has just got its CRLF in the loop and set onLine to 0, so
  // no empty line arises.
  if (lineLength != 0 && onLine != 0) out += "\r\n";
  return out;
}

// A header text: as it is when it is plain ASCII, otherwise an encoded word of the ANSI code page
// the host's texts are in.
std::string HeaderText(const std::string& text) {
  if (IsAscii(text)) return text;
  return "=?windows-1252?B?" + Base64(text, 0) + "?=";
}

// A line end left in the subject would begin a new header line, so it becomes a space.
std::string OneLine(std::string text) {
  for (char& ch : text)
    if (ch == '\r' || ch == '\n' || ch == '\t') ch = ' ';
  // Counts bytes before any encoding: 150 stay as they are, 151 become the first 147 and three
  // dots.
  if (text.size() > kMaxSubject) text = text.substr(0, kMaxSubject - 3) + "...";
  return text;
}

// The body with CRLF line ends, as SMTP wants them.
std::string WireLines(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    // Old CRs are dropped and one is put before each LF, so "a\r\nb" and "a\nb" both give
    // "a\r\nb".
    if (ch == '\r') continue;
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

// A file name as a MIME parameter: quoted, without what would end the quotes.
std::string ParameterName(std::string name) {
  // Control characters would break the header line and bytes from 0x7F up are not plain ASCII, so
  // they go as well.
  name.erase(std::remove_if(name.begin(), name.end(),
                            [](unsigned char ch) { return ch == '"' || ch == '\\' || ch < 0x20 || ch >= 0x7F; }),
             name.end());
  return name.empty() ? "datafile.zpk" : name;
}

// The time is broken down as UTC to match the fixed "+0000"; gmtime_r fills the local struct and
// not a buffer shared between threads.
std::string DateHeader() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char text[64] = {};
  std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return text;
}

// The process id, the second and an atomic counter keep boundaries apart, also between threads.
// The underscore is no Base64 digit, so no line of an encoded part can look like the boundary.
std::string Boundary() {
  static std::atomic<unsigned> counter{0};
  return "=_zandrel_" + std::to_string(static_cast<long>(::getpid())) + "_" + std::to_string(std::time(nullptr)) + "_" +
         std::to_string(counter++);
}

// Without an '@' find gives npos, npos + 1 wraps to 0, and the whole text comes back.
std::string Domain(const std::string& address) { return address.substr(address.find('@') + 1); }

// Loads the whole file into memory; binary mode keeps its bytes as they are.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MailError("the data file \"" + zd::win32::PrintableText(path) + "\" cannot be read");
  return {std::istreambuf_iterator<char>(in), {}};
}

// The message handed to libcurl piece by piece.
struct Upload {
  // Borrowed: the text must stay alive and unchanged until the transfer ends.
  const std::string* text = nullptr;
  std::size_t offset = 0;

  // libcurl calls this repeatedly. It gets the smaller of its room and what is left, and the 0
  // returned once offset reaches the end tells it that the message is complete.
  static std::size_t Read(char* buffer, std::size_t size, std::size_t count, void* state) {
    auto* self = static_cast<Upload*>(state);
    const std::size_t room = size * count;
    const std::size_t left = self->text->size() - self->offset;
    const std::size_t given = std::min(room, left);
    std::memcpy(buffer, self->text->data() + self->offset, given);
    self->offset += given;
    return given;
  }
};

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

bool IsMailAddress(const std::string& address) {
  const std::size_t at = address.find('@');
  if (at == std::string::npos || at == 0 || at + 1 >= address.size() || address.find('@', at + 1) != std::string::npos)
    return false;
  if (address.size() > 254) return false;
  for (const unsigned char ch : address)
    if (ch <= 0x20 || ch >= 0x7F || std::strchr("<>()[]\\,;:\"", ch) != nullptr) return false;
  const std::string domain = address.substr(at + 1);
  return domain.find('.') != std::string::npos && domain.front() != '.' && domain.back() != '.' &&
         domain.find("..") == std::string::npos && IsServerName(domain);
}

// Throws on the first setting that does not hold, so a returned MailServer has a well-formed host
// and sender.
MailServer MailServerOf(const Profile& profile) {
  const ProfileSettings& settings = profile.settings;
  if (settings.mailServer.empty())
    throw MailError("the profile names no mail server: set [mail] server and sender in zandrel.ini");
  if (!IsServerName(settings.mailServer))
    throw MailError("the mail server \"" + zd::win32::PrintableText(settings.mailServer) +
                    "\" is not a host name or address");
  if (!IsMailAddress(settings.mailSender))
    throw MailError("the profile's mail sender \"" + zd::win32::PrintableText(settings.mailSender) +
                    "\" is not a mail address: set [mail] sender in zandrel.ini");
  MailServer server;
  server.host = settings.mailServer;
  // Any name other than "none" and "tls", an empty one included, means StartTls, so a misspelt
  // setting does not switch encryption off.
  server.security = settings.mailSecurity == "none"  ? MailSecurity::None
                    : settings.mailSecurity == "tls" ? MailSecurity::Tls
                                                     : MailSecurity::StartTls;
  server.port = settings.mailPort != 0 ? settings.mailPort : UsualPort(server.security);
  server.sender = settings.mailSender;
  server.user = profile.secrets.mailUser;
  server.password = profile.secrets.mailPassword;
  // An unencrypted server is accepted only without a login.
  if (server.security == MailSecurity::None && !server.user.empty())
    throw MailError("the mail login would cross the network unencrypted: set [mail] security to starttls or tls");
  return server;
}

// Writes sender and message.to into the headers as they come; the caller must have checked them,
// as SendMail does. Throws when the attachment cannot be opened.
std::string ComposeMessage(const std::string& sender, const MailMessage& message) {
  const std::string boundary = Boundary();
  std::string text;
  text += "Date: " + DateHeader() + "\r\n";
  text += "From: " + sender + "\r\n";
  text += "To: " + message.to + "\r\n";
  text += "Subject: " + HeaderText(OneLine(message.subject)) + "\r\n";
  // Reuses the boundary as the unique part of the id, without its leading "=_".
  text += "Message-ID: <" + boundary.substr(2) + "@" + Domain(sender) + ">\r\n";
  text += "MIME-Version: 1.0\r\n";
  text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
  // The empty line ends the headers. The sentence after it stands before the first boundary, where
  // MIME readers skip it.
  text += "\r\n";
  text += "This is a message in MIME format.\r\n";
  text += "--" + boundary + "\r\n";
  text += "Content-Type: text/plain; charset=windows-1252\r\n";
  text += "Content-Transfer-Encoding: base64\r\n\r\n";
  // Line ends are set before encoding, since the decoded text must carry them. The CRLF that ends
  // the Base64 lets the next boundary begin on a line of its own.
  text += Base64(WireLines(message.body), 76);
  const std::string name = ParameterName(message.attachmentName);
  text += "--" + boundary + "\r\n";
  text += "Content-Type: application/octet-stream; name=\"" + name + "\"\r\n";
  text += "Content-Transfer-Encoding: base64\r\n";
  text += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
  text += Base64(ReadFile(message.attachment), 76);
  // The trailing "--" marks the end of the last part.
  text += "--" + boundary + "--\r\n";
  return text;
}

void SendMail(const MailServer& server, const MailMessage& message) {
  if (!IsMailAddress(message.to))
    throw MailError("\"" + zd::win32::PrintableText(message.to) + "\" is not a mail address");
  if (!IsMailAddress(server.sender))
    throw MailError("the sender \"" + zd::win32::PrintableText(server.sender) + "\" is not a mail address");
  // Composed before any connection is made, so an unreadable attachment fails without troubling
  // the server.
  const std::string wire = ComposeMessage(server.sender, message);

  // Runs once per process, on the first call that gets here; the result is kept, so a failure also
  // stops later calls.
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (initialised != CURLE_OK) throw MailError("the mail connection cannot be set up");
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) throw MailError("the mail connection cannot be set up");
  const std::string scheme = server.security == MailSecurity::Tls ? "smtps://" : "smtp://";
  // For SMTP libcurl takes the path of the URL as the name to greet the server with, here the
  // sender's domain.
  const std::string url = scheme + server.host + ":" + std::to_string(server.port) + "/" + Domain(server.sender);
  const std::string from = "<" + server.sender + ">";
  std::unique_ptr<curl_slist, SlistDeleter> recipients(curl_slist_append(nullptr, ("<" + message.to + ">").c_str()));
  // libcurl keeps only pointers to upload, the recipient list and reason, so they must live until
  // curl_easy_perform has returned.
  Upload upload{&wire, 0};
  char reason[CURL_ERROR_SIZE] = {};
  CURL* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(handle, CURLOPT_READFUNCTION, &Upload::Read);
  curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
  curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(wire.size()));
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, reason);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  // Together with the next option this gives up when the average stays below one byte a second for
  // kStalledSeconds.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // CURLUSESSL_ALL makes the transfer fail when the server offers no STARTTLS, where a weaker
  // level would go on in plain text.
  if (server.security == MailSecurity::StartTls)
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  if (!server.user.empty()) {
    curl_easy_setopt(handle, CURLOPT_USERNAME, server.user.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, server.password.c_str());
  }
  const CURLcode result = curl_easy_perform(handle);
  if (result != CURLE_OK) {
    // libcurl may leave the buffer empty; the general text for the code then serves.
    const std::string why = reason[0] != '\0' ? reason : curl_easy_strerror(result);
    throw MailError("the mail server " + server.host + ":" + std::to_string(server.port) +
                    " did not take the message: " + zd::win32::PrintableText(why));
  }
}

}  // namespace host::transfer
