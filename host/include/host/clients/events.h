// Client events: what happened to a client, when, with what-texts; a client's history is the list
// of its events (docs/host.md, "Events").
#pragma once

#include <string>
#include <vector>

#include <afx/string.h>

class CArchive;

class CEventID {
 public:
  constexpr CEventID() = default;
  explicit constexpr CEventID(int id) : m_nID(id) {}

  constexpr int GetID() const { return m_nID; }
  constexpr bool IsEmpty() const { return m_nID == 0; }
  // The event's name in histories ("Backup"); "Event <n>" for an id the host does not name.
  CString GetName() const;

  friend constexpr bool operator==(const CEventID& a, const CEventID& b) { return a.m_nID == b.m_nID; }
  friend constexpr bool operator!=(const CEventID& a, const CEventID& b) { return a.m_nID != b.m_nID; }

 private:
  int m_nID = 0;
};

// The events the host and the module record. The values are stored; never renumber.
struct CEventIDList {
  static constexpr CEventID Backup{1};
  static constexpr CEventID Restore{2};
  static constexpr CEventID EMail{3};
  static constexpr CEventID SentClt{4};
  static constexpr CEventID BACKUP_ENCRYPTED_XML{5};
  static constexpr CEventID SWBRestored{6};
  static constexpr CEventID CltCheckOut{7};
  static constexpr CEventID CltCheckIn{8};
  static constexpr CEventID CltCheckOutCancel{9};
  static constexpr CEventID Opened{10};
  static constexpr CEventID Closed{11};
  static constexpr CEventID ExportRestored{12};
  static constexpr CEventID NotesWritten{13};
  static constexpr CEventID Created{14};
};

class CEventData {
 public:
  // One what-entry: a text, or an event of its own (id and time).
  struct What {
    CString m_strText;
    CEventID m_id;
    __time64_t m_time = 0;
    bool IsEvent() const { return !m_id.IsEmpty(); }
  };

  CEventData() = default;
  CEventData(const CEventID& id, __time64_t time) : m_id(id), m_time(time) {}

  const CEventID& GetID() const { return m_id; }
  __time64_t GetTime() const { return m_time; }
  bool IsEmpty() const { return m_id.IsEmpty(); }
  const std::vector<What>& GetWhats() const { return m_whats; }

  void addWhat(const CString& text);
  // Keeps the other event's id and time (its own what-texts are not carried along).
  void addWhat(const CEventData& event);

  // The record inside CCltRef::Serialize (docs/host.md).
  void Serialize(CArchive& ar);
  // One line of a history file, and back; FromLine is false for a line that is not one.
  std::string ToLine() const;
  static bool FromLine(const std::string& line, CEventData* out);

  friend bool operator==(const CEventData& a, const CEventData& b);

 private:
  CEventID m_id;
  __time64_t m_time = 0;
  std::vector<What> m_whats;
};
