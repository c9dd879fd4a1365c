/*
 * Makes a data file of what the person chooses and delivers it to a folder or by e-mail. The
 * service fills a private working folder with copies and a record with the description, password,
 * category and data file name. Run then packs the folder and either writes the file where the
 * dialog said or packs it into a second private folder and mails it from there. The client report
 * comes last, so a failed delivery throws before a result is printed.
 */
#include "app/SendToCommand.h"

#include <filesystem>
#include <optional>

#include "app/ClientChoice.h"
#include "app/SelectionDialogRun.h"
#include "app/ServiceSession.h"
#include "app/StatusRun.h"
#include "app/UserInterface.h"
#include "host/files/files.h"
#include "host/profile/profile.h"
#include "host/transfer/datafile.h"
#include "host/transfer/mail.h"
#include "module/ServiceRecords.h"

namespace zdhost {

namespace {

// The answer that lets the sending go on; any other one is reported as a cancelled Send To.
constexpr ULONG kServiceDone = 1;

// The file name of what the dialog named the data file: in the e-mail mode it has no folder.
std::string FileNameOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Accepts a drive path with something after the root, or a share. "E:\" has 3 characters and is
// refused, "E:\a" has 4 and passes; a bare file name, as in the e-mail mode, is refused too.
bool IsFullDosPath(const std::string& path) {
  return (path.size() > 3 && path[1] == ':' && path[2] == '\\') || path.rfind("\\\\", 0) == 0;
}

// Tells the recipient that a password is needed but leaves the password itself out, as it would
// otherwise travel with the file it protects.
std::string MailBody(const SendToSvcRec& record, const std::string& name) {
  std::string body = record.description.str() + "\n\n";
  body += "The attached data file " + name + " was made with Send To in Zandrel. Receive it with Receive From.\n";
  if (!record.password.IsEmpty())
    body += "It is protected by a password, which this message does not carry: ask the sender for it.\n";
  return body;
}

// Send To's status dialogs, as their run is told.
// A Send To asks no privilege of its own: the Backup dialog's Send To modes do not.
constexpr SelectionDialog kSendTo{"send-to", "RunSendToClientsDialog", "Send To", "sent", std::nullopt, ""};

}  // namespace

CLI::App* SendToCommand::Define(CLI::App& app) {
  CLI::App* sendTo = app.add_subcommand(
      "send-to", "Send To: choose clients or documents in the Backup dialog and send them as a data file");
  CLI::Option_group* how = sendTo->add_option_group("delivery", "where the data file goes");
  how->add_flag("--file", m_toFile, "into the folder that the Backup dialog names");
  how->add_option("--email", m_email, "as the attachment of an e-mail to ADDRESS, through the profile's mail server")
      ->option_text("ADDRESS");
  // Exactly one of --file and --email must be given, so Run can take m_toFile being false to mean
  // that m_email was set.
  how->require_option(1);
  sendTo->add_option("--script", m_script,
                     "the script file that answers the dialogs (docs/scripts.md); without it the dialogs show on the "
                     "desktop");
  sendTo->footer("Exit code: 0 when the data file was delivered with every chosen client done, else 1.");
  return sendTo;
}

int SendToCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return Guarded("send-to", err, [&] {
    // Everything that can be known wrong before the person chooses is told first.
    if (!m_toFile && !host::transfer::IsMailAddress(m_email))
      throw SessionError("'" + m_email + "' is not a mail address (name@domain.example)");
    if (ChooseUi(options.ui, !m_script.empty()) == UiKind::Console)
      throw SessionError(
          "the console cannot show the Backup dialog: run it on a desktop (--ui gui) or give its answers in a "
          "script file with --script FILE (docs/scripts.md)");
    ServiceSession session(options);
    std::optional<host::transfer::MailServer> mail;
    // Read before the dialogs open, so that trouble with the mail settings comes up before the
    // person has chosen anything.
    if (!m_toFile) mail = host::transfer::MailServerOf(host::Profile::Current());

    // Must outlive the packing below, which reads the copies from it; it is held until the lambda
    // returns, also when something throws.
    const host::transfer::PrivateFolder working("zdsend");
    // Passed to the service by address and read again after the run: the two fields set here go
    // in, the others are filled by the time the dialog was accepted.
    SendToSvcRec record;
    record.sendToFolder = working.Dos().c_str();
    record.toFile = m_toFile;
    ULONG answer = 0;
    const StatusRunResult run = RunStatusDialog(options, {m_script, false}, out, err, [&] {
      answer = session.Invoke("RunSendToClientsDialog", &record, nullptr);
    });
    if (answer != kServiceDone) throw SessionError("Send To was cancelled; nothing was sent");
    // An accepted dialog can still leave no copies, for instance when each chosen client failed,
    // and then there is nothing to pack.
    if (std::filesystem::is_empty(working.Linux())) throw SessionError("nothing was copied, so no data file was made");

    const std::string password = record.password.str();
    const std::string category = record.category.str();  // the contents hint
    std::string delivered;
    if (m_toFile) {
      const std::string dataFile = record.dataFile.str();
      if (!IsFullDosPath(dataFile)) throw SessionError("the Backup dialog named no folder for the data file");
      // Keeps the closing backslash: "E:\OUT\a.dat" gives "E:\OUT\". The check above guarantees a
      // backslash, so the search cannot fail.
      const std::string folder = dataFile.substr(0, dataFile.find_last_of('\\') + 1);
      // Checked before packing, so that a missing folder is named to the person in a message of
      // its own.
      if (!VEKFile::IsDir(folder.c_str()))
        throw SessionError("the folder for the data file, " + ShownPath(folder) + ", does not exist; nothing was sent");
      host::transfer::PackDataFile(working.Dos(), dataFile, password, category);
      delivered = ShownPath(dataFile);
    } else {
      // The name is cut to its last part because it is joined to the outbox folder and also names
      // the attachment.
      const std::string name = FileNameOf(record.dataFile.str());
      // Separate from the working folder, so the data file does not land among the copies being
      // packed. It must stay in scope until SendMail has returned.
      const host::transfer::PrivateFolder outbox("zdmail");
      host::transfer::PackDataFile(working.Dos(), outbox.Dos() + name, password, category);
      host::transfer::SendMail(
          *mail, {m_email, record.description.str(), MailBody(record, name), outbox.Linux() + "/" + name, name});
      delivered = name + " to " + m_email;
    }
    out << "Send To: " << record.description.str() << "\n";
    // The exit code follows the clients and files, not the delivery alone: a data file that was
    // sent still gives a failure when one of the chosen clients was not done.
    return ReportSelectionRun(run, kSendTo, "Send To " + delivered, out, err);
  });
}

}  // namespace zdhost
