// The host's lock on a client for the time the cabinet reads its files. When the host has the
// client open, the lock it holds for that is used and left alone.
#pragma once

#include "host/app/app.h"

namespace products::cabinet {

class ClientLock {
 public:
  explicit ClientLock(const CTaxCID& id);
  ClientLock(const ClientLock&) = delete;
  ClientLock& operator=(const ClientLock&) = delete;
  ~ClientLock();

  bool Held() const { return m_bHeld; }

 private:
  CTaxCID m_id;
  bool m_bHeld = false;
  bool m_bTaken = false;  // taken here, so released here
};

}  // namespace products::cabinet
