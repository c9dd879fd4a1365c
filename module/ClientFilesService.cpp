// GetListOfClientFiles: the full paths of the files that make up one client, as a backup lists
// them (inventories are not among them), appended to the caller's queue.
#include <deque>
#include <memory>
#include <string>

#include <win32/memcheck.h>

#include "engine/BuildCltFileList.h"
#include "host/app/services.h"
#include "host/clients/cltkey.h"
#include "module/ModuleEntry.h"

namespace {

constexpr ULONG kListed = 1;

}  // namespace

ULONG GetListOfClientFiles(const void* in, void* out) {
  // The input is a client key (or a whole client object derived from it); the output is the
  // caller's queue of paths.
  if (IsBadReadPtr(in, sizeof(CTaxCltKey))) return SVC_ERR_BAD_INPUT;
  if (IsBadReadPtr(out, sizeof(std::deque<std::string>)) || IsBadWritePtr(out, sizeof(std::deque<std::string>)))
    return SVC_ERR_BAD_OUTPUT;
  auto* key = const_cast<CTaxCltKey*>(static_cast<const CTaxCltKey*>(in));
  auto& paths = *static_cast<std::deque<std::string>*>(out);

  std::unique_ptr<CBuildCltFileList> builder;
  if (CTaxClt* client = DYNAMIC_DOWNCAST(CTaxClt, key))
    builder = std::make_unique<CBuildCltFileList>(client);
  else
    builder = std::make_unique<CBuildCltFileList>(static_cast<const CCltRef&>(*key));
  builder->SetUpCltFNms(builder->GetCID(), CBuildCltFileList::kAllStates);
  for (int i = 0; i < builder->m_strFNms.GetSize(); ++i) paths.push_back(builder->m_strFNms[i].str());
  return kListed;
}
