// The module's services, in the order RegVEKServices registers them. Each service's entry (export)
// name is its service name.
#pragma once

#include <array>

namespace zdbr {

inline constexpr std::array<const char*, 6> kServiceTable = {
    "RunBackupClientsDialog",
    "RunRestoreClientsDialog",
    "RunSendToClientsDialog",
    "RunReceiveFromClientsDialog",
    "RunBackupClientsNoDialog",
    "GetListOfClientFiles",
};

}  // namespace zdbr
