// BRCategory: what a backup or a restore works on, as the row of the Backup and Restore dialogs'
// category combos. The combos are always filled in this order, so a row's index is its category.
// The four document categories (1 to 4) are also what the document status dialog is given; the
// Restore dialog adds Client XML.
#pragma once

#include <cstdint>

#include "host/documents/docref.h"

enum BRCategory : std::int8_t {
  CATEGORY_CLIENTS = 0,
  CATEGORY_DOCUMENTS = 1,
  CATEGORY_SYSTEM_SETTINGS = 2,
  CATEGORY_PRODUCT_SETTINGS = 3,
  CATEGORY_DATA_MINING = 4,
  CATEGORY_CLIENT_XML = 5,  // restore only
};

// The rows of the Backup dialog's category combo, in row order.
inline constexpr const char* kBackupCategoryTexts[] = {"Clients", "Documents", "System settings", "Product settings",
                                                       "Data Mining"};

// The row text of a category, which is also its name (the Restore dialog's rows add "Client XML");
// "" for a value that is none.
constexpr const char* CategoryName(int category) {
  if (category == CATEGORY_CLIENT_XML) return "Client XML";
  return category >= CATEGORY_CLIENTS && category <= CATEGORY_DATA_MINING ? kBackupCategoryTexts[category] : "";
}

// The host's document kind of a document category; 0 for Clients and anything else.
constexpr DWORD DocumentKindOf(int category) {
  switch (category) {
    case CATEGORY_DOCUMENTS: return kDocKindDocuments;
    case CATEGORY_SYSTEM_SETTINGS: return kDocKindSystemSettings;
    case CATEGORY_PRODUCT_SETTINGS: return kDocKindProductSettings;
    case CATEGORY_DATA_MINING: return kDocKindDataMining;
    case CATEGORY_CLIENT_XML: return kDocKindClientXml;
    default: return 0;
  }
}
