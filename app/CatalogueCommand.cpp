/*
 * Lists the clients of a backup location, or first has its list file made anew. Run turns the
 * given path into a DOS folder, refuses one that is not an existing folder, and then either prints
 * what ReadCatalogue returns or goes on to Rebuild. Rebuild does not rely on the module's answer
 * alone: it reads the list file again and compares the number of clients before it reports
 * success.
 */
#include "app/CatalogueCommand.h"

#include <deque>
#include <iomanip>

#include <win32/printable.h>

#include "app/CatalogueReader.h"
#include "app/ClientChoice.h"
#include "app/ModuleLocation.h"
#include "app/ServiceSession.h"
#include "host/files/files.h"

namespace zdhost {

namespace {

void PrintCatalogue(const std::deque<CCltRef>& clients, std::ostream& out) {
  // setw sets a minimum width, so a longer name is not cut but pushes the later columns right.
  out << std::left << std::setw(12) << "ID" << std::setw(42) << "Name" << std::setw(14) << "System" << "Year end\n";
  for (const CCltRef& ref : clients)
    out << std::left << std::setw(12) << ref.GetCltID().GetData() << std::setw(42) << ref.GetName().GetString()
        << std::setw(14) << lpstrSysToStr(ref.GetSys()) << ref.GetFYE().Format().GetString() << "\n";
}

bool HasClientFolder(const std::string& location, const CCltRef& ref) {
  // The folder name is appended directly, so location must end with a backslash.
  return VEKFile::IsDir(CString(location.c_str()) + ref.GetCltID().CreateCltDir());
}

}  // namespace

CLI::App* CatalogueCommand::Define(CLI::App& app) {
  CLI::App* catalogue = app.add_subcommand(
      "catalogue", "list the clients stored in a backup location (it is only read; --rebuild writes its list file)");
  catalogue->add_option("LOCATION", m_location, "the backup location: a folder (a Linux path or a DOS path)")->required();
  catalogue->add_flag("--rebuild", m_rebuild, "make the location's list file anew from its client folders");
  return catalogue;
}

int CatalogueCommand::Run(const HostOptions& options, std::ostream& out, std::ostream& err) {
  return Guarded("catalogue", err, [&] {
    const ServiceSession session(options, ServiceSession::Profile::IfThere);
    const std::string location = DosLocation(m_location);
    if (ReachLocation(location) != LocationFolder::Folder) throw SessionError("there is no backup location " + ShownPath(location));
    if (m_rebuild) return Rebuild(location, options, out, err);
    PrintCatalogue(ReadCatalogue(location), out);
    return kExitDone;
  });
}

int CatalogueCommand::Rebuild(const std::string& location, const HostOptions& options, std::ostream& out,
                              std::ostream& err) {
  const std::string shown = ShownPath(location);
  ModuleLocation commands;
  if (!commands.Rebuild(location)) {
    // A false result has two causes: with an error text the writing failed, without one no client
    // folder was found.
    if (!commands.Error().empty()) throw SessionError("the list file of " + shown + " cannot be written: " + commands.Error());
    throw SessionError(shown + " holds no client folders; nothing was written");
  }
  // What the list file holds now, read back from the disk.
  std::deque<CCltRef> listed;
  try {
    listed = ReadCatalogue(location);
  } catch (const CatalogueError&) {
    // An unreadable list counts as empty, so the size check below reports it as not written in
    // full.
    listed.clear();
  }
  if (listed.size() != commands.Clients().size())
    throw SessionError("the list file of " + shown + " could not be written in full (is the location full?)");
  std::size_t folders = 0;
  // With five clients listed and one folder gone, this warns once and the summary gives 4 client
  // folders found and 5 clients listed.
  for (const CCltRef& ref : listed) {
    if (HasClientFolder(location, ref)) {
      ++folders;
      continue;
    }
    err << "zdhost catalogue: " << ref.GetCltID().GetData() << " (" << zd::win32::PrintableText(ref.GetName().str())
        << ") stays listed from the earlier list file, but " << shown << " has no folder for it\n";
  }
  if (!options.quiet) PrintCatalogue(listed, out);
  out << "Rebuilt the catalogue of " << shown << ": " << folders << (folders == 1 ? " client folder" : " client folders")
      << " found; the list file lists " << listed.size() << (listed.size() == 1 ? " client" : " clients") << "\n";
  return kExitDone;
}

}  // namespace zdhost
