/*
 * Describes and throws archive failures: a cause code selects a message, and the archive's file
 * name is put into it. The message table is indexed by the cause, so its rows must keep the order
 * of the cause values.
 */
#include <afx/archive.h>

IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {
// %s is the archive's file name.
constexpr const char* kCauseTexts[] = {
    "No error occurred while reading or writing %s.",          // none
    "An unexpected error occurred while reading or writing %s.",  // genericException
    "%s was opened for reading: nothing can be written to it.",   // readOnly
    "%s ended before everything expected was read.",              // endOfFile
    "%s was opened for writing: nothing can be read from it.",    // writeOnly
    "%s has an object or class reference that is not valid.",     // badIndex
    "%s holds an object of an unexpected class.",                 // badClass
    "%s holds an object of an unsupported version (schema).",     // badSchema
};
}  // namespace

CArchiveException::CArchiveException(int cause, LPCTSTR archiveName) : m_cause(cause), m_strFileName(archiveName) {}

std::string CArchiveException::What() const {
  // A cause outside none to badSchema gets the general error text instead of reading beyond the
  // table.
  const int index = m_cause >= none && m_cause <= badSchema ? m_cause : genericException;
  // Without a file name the sentence still needs a subject, hence the substitute words.
  std::string text = zd::FormatWindows(kCauseTexts[index], m_strFileName.IsEmpty() ? "The archive" : m_strFileName.GetString());
  return text;
}

void AfxThrowArchiveException(int cause, LPCTSTR archiveName) { throw CArchiveException(cause, archiveName); }
