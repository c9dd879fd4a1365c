/*
 * Locks the client unless the host already has it open. A refused lock leaves Held() false, so
 * callers must check it.
 */
#include "client_lock.h"

namespace products::cabinet {

ClientLock::ClientLock(const CTaxCID& id) : m_id(id) {
  ITaxApp* app = wtxGetApp();
  CTaxCID open;
  if (app->GetOpenClientID(&open) && open == id) {
    m_bHeld = true;
    return;
  }
  m_bTaken = m_bHeld = app->LockClient(id.GetData()) != FALSE;
}

ClientLock::~ClientLock() {
  if (m_bTaken) wtxGetApp()->UnlockClient(m_id.GetData());
}

}  // namespace products::cabinet
