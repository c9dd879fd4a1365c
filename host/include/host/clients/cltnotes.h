// A client's notes and the host settings they carry (docs/host.md, "Notes"). The notes are the
// client's "NT" file; the lines from "[HostAppSettings]" to the next "[" line (or the end) are
// the host's settings for the client, which the host also keeps in its state so that a restored
// client gets them back.
#pragma once

#include <string>

#include <afx/string.h>

class CTaxClt;

class VariantString {
 public:
  VariantString() = default;
  explicit VariantString(std::string text) : m_text(std::move(text)) {}
  const std::string& asString() const { return m_text; }

 private:
  std::string m_text;
};

class CltNoteInterfaceWrapper {
 public:
  // Reads the attached client's notes; false for a client that is not attached.
  bool initialize(CTaxClt* client);
  // Puts the host's kept settings for the client into the notes (when it keeps any).
  void restoreHostAppSettings();
  // Whether the notes differ from the client's notes file.
  bool changed() const { return m_current != m_original; }
  // The notes with the host's settings, to be written with CTaxClt::writeCltNotes.
  VariantString getHostAppSettings() const { return VariantString(m_current); }

 private:
  CTaxClt* m_pClient = nullptr;
  std::string m_original;
  std::string m_current;
};

namespace host {
// The settings block of a notes text ("" when it has none), and the text with its block replaced
// (or the block appended).
std::string SettingsBlock(const std::string& notes);
std::string WithSettingsBlock(const std::string& notes, const std::string& block);
}  // namespace host
