/*
 * Names a client's export file and records that such a file has been restored. The restore asks
 * for the name without a date, which gives the "QEL" ending, and reads that file whole from the
 * client's data folder. It then writes a state record, and only when that succeeds does it add the
 * event to the client's history.
 */
#include "host/clients/qel.h"

#include <ctime>
#include <sstream>

#include "host/app/log.h"
#include "host/clients/events.h"
#include "host/clients/genrec.h"
#include "host/clients/names.h"
#include "host/files/files.h"
#include "host/profile/state.h"
#include "host/profile/tax.h"
#include "xmltext.h"

namespace qel {

CQELExportFileName::CQELExportFileName(const CTaxCID& id, char kind, const VEKDataType::CVekDate& date) {
  // An invalid ID leaves the name empty, which the restore treats as a failure before it reads
  // anything.
  if (id.bIsValCID()) m_strName = host::ExportFileName(kind, id, date);
}

bool CQELRestore::operator()() {
  const CString folder = host::ClientDataFolder(m_cid);
  const CString name = CQELExportFileName(m_cid, 'C', VEKDataType::CVekDate()).getFileName();
  std::string data;
  if (folder.IsEmpty() || name.IsEmpty() || !host::ReadWholeFile(folder + name, &data)) return false;
  const __time64_t now = static_cast<__time64_t>(std::time(nullptr));
  const VEKDataType::CVekDate fye =
      m_fye.GetStatus() == ATL::COleDateTime::valid
          ? VEKDataType::CVekDate(m_fye.GetMonth(), m_fye.GetDay(), m_fye.GetYear())
          : VEKDataType::CVekDate();
  std::ostringstream record;
  record << "[export]\nfile=" << name.str() << "\nsize=" << data.size() << "\nfye=" << host::xml::IsoDate(fye.GetValue())
         << "\nrestored=" << now << "\n";
  if (!host::WriteStateFile(host::StatePaths::Current().ExportRecord(m_cid), record.str())) return false;
  CEventData event(CEventIDList::ExportRestored, now);
  event.addWhat(CString("From ") + name);
  host::ClientHistory::Append(m_cid, event);
  vek_core_library::dbg::log("::exports") << "restored the export of " << m_cid.GetString();
  return true;
}

}  // namespace qel
