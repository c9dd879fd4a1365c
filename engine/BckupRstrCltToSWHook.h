// CBckupRstrCltToSWHook: what the cabinet service reports while it stores a client's files: each
// file appears in the status dialog as the source, with "Stowcase" as the destination.
#pragma once

#include "host/stow/clients.h"

class CBckupRstrClt;

class CBckupRstrCltToSWHook : public SvcInSaveCltToSW::CCltToSWHook {
 public:
  explicit CBckupRstrCltToSWHook(CBckupRstrClt* pWorker) : m_pWorker(pWorker) {}

  void OnStart(int nFiles) override;
  void OnFile(CString& strFileName) override;

 private:
  CBckupRstrClt* m_pWorker = nullptr;
};
