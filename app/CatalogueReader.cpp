#include "app/CatalogueReader.h"

#include <memory>

#include <afx/archive.h>
#include <afx/exception.h>
#include <afx/file.h>
#include <afx/memfile.h>
#include <afx/object.h>

#include "app/ServiceSession.h"
#include "engine/ArchCltList.h"
#include "host/files/files.h"
#include "resources/resource.h"

namespace zdhost {

namespace {

// The list file's name, from the module's string table as the list itself builds it.
std::string ListFileName(const std::string& location) {
  CString stem;
  CString extension;
  stem.LoadString(IDS_ARCHIVE_LIST_NAME);
  extension.LoadString(IDS_ARCHIVE_LIST_EXTENSION);
  return location + stem.str() + extension.str() + CArchCltList::kListFileDigit;
}

// zdhost knows the list from its header but not the module's type information (this file is built
// without the sanitizer's type checks, which would need it).
void TurnSavingOff(CObject* list) {
  static_cast<CArchCltList*>(list)->SetAutoSave(FALSE);
}

struct DeleteObject {
  void operator()(CObject* object) const { delete object; }
};

}  // namespace

std::deque<CCltRef> ReadCatalogue(const std::string& location) {
  const std::string listFile = ListFileName(location);
  CFileStatus status;
  if (!CFile::GetStatus(listFile.c_str(), status) || status.m_size == 0)
    throw CatalogueError(ShownPath(location) + " holds no catalogue (no list file " + LinuxPath(listFile) +
                         "; 'zdhost catalogue LOCATION --rebuild' makes it from the client folders)");

  const CRuntimeClass* listClass = CRuntimeClass::FromName("CArchCltList");
  if (listClass == nullptr) throw CatalogueError("the module has no archive client list");
  std::unique_ptr<CObject, DeleteObject> list(listClass->CreateObject());
  TurnSavingOff(list.get());

  std::deque<CCltRef> clients;
  try {
    CFile file(listFile.c_str(), CArchCltList::kReadFlags);
    CArchive loading(&file, CArchive::load, CArchCltList::kArchiveBufferSize);
    list->Serialize(loading);
    loading.Close();
    // The list hands its entries over in its own format, which the host's references read.
    CMemFile memory;
    CArchive storing(&memory, CArchive::store);
    list->Serialize(storing);
    storing.Close();
    memory.SeekToBegin();
    CArchive reading(&memory, CArchive::load);
    LONG version = 0;
    LONG count = 0;
    reading >> version >> count;
    for (LONG i = 0; i < count; ++i) {
      CCltRef ref;
      ref.Serialize(reading);
      clients.push_back(ref);
    }
  } catch (const CException& error) {
    throw CatalogueError(LinuxPath(listFile) + " cannot be read: " + error.What());
  }
  return clients;
}

}  // namespace zdhost
