/*
 * Tells whether a name is one of the reserved DOS device names, whatever its case.
 */
#include "host/files/restricted.h"

#include <string>
#include <string_view>

#include <strings.h>

bool CRestrictedDirs::bIsRestricted(LPCSTR name, bool bIgnoreExtension) {
  if (name == nullptr) return false;
  std::string_view stem(name);
  // Cut at the first dot, so "nul.tar.gz" is tested as "nul".
  if (bIgnoreExtension) stem = stem.substr(0, stem.find('.'));
  const std::string text(stem);
  for (const char* device : {"CON", "PRN", "AUX", "NUL"})
    if (strcasecmp(text.c_str(), device) == 0) return true;
  if (text.size() == 4 && (strncasecmp(text.c_str(), "COM", 3) == 0 || strncasecmp(text.c_str(), "LPT", 3) == 0))
    return text[3] >= '1' && text[3] <= '9';
  return false;
}
