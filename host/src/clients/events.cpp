/*
 * Names event IDs and converts events to and from single lines of tab-separated fields. ToLine and
 * FromLine mirror each other, with texts escaped on the way out and unescaped on the way in.
 * FromLine sets its output only once the whole line has parsed, so a bad line leaves the caller's
 * event alone.
 */
#include "host/clients/events.h"

#include <cstdlib>
#include <sstream>

#include "host/clients/lineescape.h"

namespace {

struct EventName {
  CEventID id;
  LPCSTR name;
};

constexpr EventName kNames[] = {
    {CEventIDList::Backup, "Backup"},
    {CEventIDList::Restore, "Restore"},
    {CEventIDList::EMail, "EMail"},
    {CEventIDList::SentClt, "SentClt"},
    {CEventIDList::BACKUP_ENCRYPTED_XML, "BACKUP_ENCRYPTED_XML"},
    {CEventIDList::SWBRestored, "SWBRestored"},
    {CEventIDList::CltCheckOut, "CltCheckOut"},
    {CEventIDList::CltCheckIn, "CltCheckIn"},
    {CEventIDList::CltCheckOutCancel, "CltCheckOutCancel"},
    {CEventIDList::Opened, "Opened"},
    {CEventIDList::Closed, "Closed"},
    {CEventIDList::ExportRestored, "ExportRestored"},
    {CEventIDList::NotesWritten, "NotesWritten"},
    {CEventIDList::Created, "Created"},
};

// Empty fields are kept, so "a\t\tb" gives three fields and an empty line gives one. Field
// positions therefore stay fixed.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

bool ParseInt64(const std::string& text, long long* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  *out = std::strtoll(text.c_str(), &end, 10);
  // The whole text must be a number: "12" passes and "12x" fails. The output may already be
  // overwritten on failure.
  return end != nullptr && *end == '\0';
}

}  // namespace

CString CEventID::GetName() const {
  for (const EventName& entry : kNames)
    if (entry.id == *this) return entry.name;
  // An ID missing from the table still gets a name, such as "Event 42" for 42.
  CString text;
  text.Format("Event %d", m_nID);
  return text;
}

void CEventData::addWhat(const CString& text) {
  What what;
  what.m_strText = text;
  m_whats.push_back(what);
}

void CEventData::addWhat(const CEventData& event) {
  What what;
  // Only the ID and time are taken. The event's own whats are dropped, so nesting stops at one
  // level.
  what.m_id = event.m_id;
  what.m_time = event.m_time;
  m_whats.push_back(what);
}

bool operator==(const CEventData& a, const CEventData& b) {
  if (a.m_id != b.m_id || a.m_time != b.m_time || a.m_whats.size() != b.m_whats.size()) return false;
  // Order counts: the same whats in another sequence make the events unequal.
  for (std::size_t i = 0; i < a.m_whats.size(); ++i) {
    const CEventData::What& x = a.m_whats[i];
    const CEventData::What& y = b.m_whats[i];
    if (x.m_strText != y.m_strText || x.m_id != y.m_id || x.m_time != y.m_time) return false;
  }
  return true;
}

// time <TAB> id <TAB> name, then one field per what: "T:" text, or "E:" id ":" time.
std::string CEventData::ToLine() const {
  std::ostringstream line;
  // Escaped because SplitTabs would take a raw tab for a field break.
  line << m_time << '\t' << m_id.GetID() << '\t' << host::EscapeLine(m_id.GetName().str());
  for (const What& what : m_whats) {
    if (what.IsEvent())
      line << "\tE:" << what.m_id.GetID() << ':' << what.m_time;
    else
      line << "\tT:" << host::EscapeLine(what.m_strText.str());
  }
  return line.str();
}

bool CEventData::FromLine(const std::string& line, CEventData* out) {
  const std::vector<std::string> fields = SplitTabs(line);
  long long time = 0, id = 0;
  // The upper bound makes the later cast to int lossless, and it also rejects huge values that
  // strtoll clamps.
  if (fields.size() < 3 || !ParseInt64(fields[0], &time) || !ParseInt64(fields[1], &id) || id <= 0 ||
      id > 0x7FFFFFFF)
    return false;
  CEventData event(CEventID(static_cast<int>(id)), time);
  // Starts past the name in field 2, which is not read back since GetName derives it from the ID.
  for (std::size_t i = 3; i < fields.size(); ++i) {
    const std::string& field = fields[i];
    if (field.rfind("T:", 0) == 0) {
      event.addWhat(CString(host::UnescapeLine(field.substr(2))));
    } else if (field.rfind("E:", 0) == 0) {
      // The search begins behind the prefix's own colon. For "E:7:1700" it finds position 3,
      // giving ID 7 and time 1700.
      const std::size_t colon = field.find(':', 2);
      long long whatId = 0, whatTime = 0;
      if (colon == std::string::npos || !ParseInt64(field.substr(2, colon - 2), &whatId) ||
          !ParseInt64(field.substr(colon + 1), &whatTime) || whatId <= 0 || whatId > 0x7FFFFFFF)
        return false;
      event.addWhat(CEventData(CEventID(static_cast<int>(whatId)), whatTime));
    } else {
      // One unknown field, even an empty one after a trailing tab, rejects the whole line.
      return false;
    }
  }
  *out = event;
  return true;
}
