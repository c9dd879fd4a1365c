/*
 * Passes each stored file's name to the worker's status display; the start count is ignored.
 */
#include "engine/BckupRstrCltToSWHook.h"

#include "engine/BckupRstrClt.h"
#include "status/CltBRStatus.h"

void CBckupRstrCltToSWHook::OnStart(int /*nFiles*/) {}

void CBckupRstrCltToSWHook::OnFile(CString& strFileName) {
  m_pWorker->GetStatus()->ShowFileNames(strFileName, "Stowcase");
}
