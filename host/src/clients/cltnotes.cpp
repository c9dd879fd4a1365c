/*
 * Finds, extracts and replaces the settings block inside a client's notes, and keeps a separate
 * copy of it in a state file. writeCltNotes saves the notes first and then the copy.
 * CltNoteInterfaceWrapper loads the notes in initialize and can later put the kept block into its
 * working text.
 */
#include "host/clients/cltnotes.h"

#include <ctime>

#include "host/app/log.h"
#include "host/clients/cltkey.h"
#include "host/clients/genrec.h"
#include "host/profile/state.h"

namespace host {

namespace {

constexpr const char kHeader[] = "[HostAppSettings]";

// [start, end) of the block within the text; start == npos when there is none.
void FindBlock(const std::string& notes, std::size_t* start, std::size_t* end) {
  *start = std::string::npos;
  *end = std::string::npos;
  std::size_t line = 0;
  while (line < notes.size()) {
    const std::size_t next = notes.find('\n', line);
    // Line ends include the newline, so cut pieces join again without loss. In
    // "a\n[HostAppSettings]\nx=1\n[B]\n" the block starts at 2 and ends at 24, where "[B]" begins.
    const std::size_t lineEnd = next == std::string::npos ? notes.size() : next + 1;
    const std::string text = notes.substr(line, lineEnd - line);
    if (*start == std::string::npos) {
      if (text.rfind(kHeader, 0) == 0) *start = line;
    } else if (!text.empty() && text[0] == '[') {
      *end = line;
      return;
    }
    line = lineEnd;
  }
  // With no further section, the block runs to the end of the text.
  if (*start != std::string::npos) *end = notes.size();
}

}  // namespace

std::string SettingsBlock(const std::string& notes) {
  std::size_t start = 0, end = 0;
  FindBlock(notes, &start, &end);
  return start == std::string::npos ? std::string() : notes.substr(start, end - start);
}

std::string WithSettingsBlock(const std::string& notes, const std::string& block) {
  std::size_t start = 0, end = 0;
  FindBlock(notes, &start, &end);
  if (start != std::string::npos) return notes.substr(0, start) + block + notes.substr(end);
  std::string joined = notes;
  if (!joined.empty() && joined.back() != '\n') joined += '\n';
  return joined + block;
}

}  // namespace host

BOOL CTaxClt::writeCltNotes(LPCTSTR text) {
  if (!IsAttached() || text == nullptr) return FALSE;
  const std::string notes(text);
  if (!host::WriteWholeFile(GetNotesFile(), notes.data(), notes.size())) return FALSE;
  const std::string block = host::SettingsBlock(notes);
  // Notes without a block leave the earlier copy alone, so restoreHostAppSettings can still bring
  // it back.
  if (!block.empty()) host::WriteStateFile(host::StatePaths::Current().NoteSettings(GetCltID()), block);
  AddEvent(CEventData(CEventIDList::NotesWritten, static_cast<__time64_t>(std::time(nullptr))));
  return TRUE;
}

bool CltNoteInterfaceWrapper::initialize(CTaxClt* client) {
  if (client == nullptr || !client->IsAttached()) return false;
  m_pClient = client;
  m_original = client->readCltNotes().str();
  m_current = m_original;
  return true;
}

void CltNoteInterfaceWrapper::restoreHostAppSettings() {
  if (m_pClient == nullptr) return;
  std::string kept;
  if (!host::ReadStateFile(host::StatePaths::Current().NoteSettings(m_pClient->GetCltID()), &kept) || kept.empty())
    return;
  // Builds on the text as loaded, not on m_current, so repeating the call does not add a second
  // block.
  m_current = host::WithSettingsBlock(m_original, kept);
}
