// The module's string table: the completion texts of the status list (id 2520 + code) and the two
// pieces of the archive list file name. Id 2533 has no string.
#pragma once

#include <afx/resources.h>
#include "resources/resource.h"

namespace zdbr {

inline constexpr zd::res::StringEntry kStringTable[] = {
    {IDS_STATUS_DONE, "Done"},
    {IDS_STATUS_DONE_NOT_DELETED, "Done, client data not deleted from current year data path"},
    {IDS_STATUS_ALREADY_EXISTS, "Not Completed, client data already exists on destination drive"},
    {IDS_STATUS_ABORTED, "Not Completed, process ABORTED by user"},
    {IDS_STATUS_FAILED, "Not Completed, error occurred during process"},
    {IDS_STATUS_LOCKED, "Not Completed, client data locked by another user"},
    {IDS_STATUS_DISK_FULL, "Not Completed, not enough disk space on destination drive"},
    {IDS_STATUS_WINDOWS_DATA_EXISTS, "Not Completed, windows data exists for this client"},
    {IDS_STATUS_SOURCE_MISSING, "Not Completed, client data does not exist on source data path"},
    {IDS_ARCHIVE_LIST_NAME, "CltBKLst"},
    {IDS_ARCHIVE_LIST_EXTENSION, ".TV"},
    {IDS_STATUS_DEPRECIATION_IN_USE, "Not Completed, depreciation data in use by another application"},
    {IDS_STATUS_DRAWER_CHECKED_OUT, "Not Completed, client drawer checked out in Stowcase"},
};

}  // namespace zdbr
