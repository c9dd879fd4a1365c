/*
 * Copies the text FormatMessageA allocates, so that the buffer can be freed here.
 */
#include "engine/SystemText.h"

#include <win32/errors.h>

CString SystemText(DWORD error) {
  LPSTR text = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
  // text stays null when the lookup fails.
  const CString message = text != nullptr ? text : "";
  LocalFree(text);
  return message;
}
