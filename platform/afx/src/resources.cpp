/*
 * Finds dialogs, strings and raw resources by searching the application's module first, then the
 * linked modules in the order their library objects were built. A CDynLinkLibrary joins the chain
 * in its constructor and leaves it in its destructor, or earlier when AfxTermExtensionModule
 * unlinks its module. A search copies the handles under the chain's lock and reads the modules'
 * tables after releasing it. AfxInitExtensionModule has to fill the state before a library object
 * is built from it, because the constructor copies the handles.
 */
#include <afx/resources.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <vector>

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CObject)

namespace {

struct Chain {
  std::recursive_mutex lock;
  HINSTANCE application = nullptr;
  std::vector<CDynLinkLibrary*> libraries;
};

// Never destroyed: a module's detach runs after the static objects of this library are gone
// when the process exits, and must still find the chain to leave it.
Chain& TheChain() {
  static Chain* chain = new Chain;
  return *chain;
}

// The search order: the application's resources, then every linked module.
std::vector<HINSTANCE> SearchOrder() {
  Chain& chain = TheChain();
  std::lock_guard guard(chain.lock);
  std::vector<HINSTANCE> order;
  if (chain.application != nullptr) order.push_back(chain.application);
  for (CDynLinkLibrary* library : chain.libraries) {
    // The module handle stands in when no resource handle is set. A handle already in the list is
    // skipped, so an application that is also linked as a library is searched once, in first
    // place.
    HINSTANCE h = library->m_hResource != nullptr ? library->m_hResource : library->m_hModule;
    if (h != nullptr && std::find(order.begin(), order.end(), h) == order.end()) order.push_back(h);
  }
  return order;
}

// A name or type is either a small integer cast to a pointer or real text. An integer must not be
// dereferenced, so when either side is one the pointer values are compared; only two texts reach
// strcasecmp.
bool SameName(const char* a, const char* b) {
  if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b)) return a == b;
  return strcasecmp(a, b) == 0;
}

// Dialogs and strings are looked up by number, so a textual name finds neither; other types go to
// the raw table, where names may be numbers or text.
bool Holds(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  if (type == RT_DIALOG) return IS_INTRESOURCE(name) && zd::res::FindDialogIn(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name))) != nullptr;
  if (type == RT_STRING) return IS_INTRESOURCE(name) && zd::res::FindStringIn(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name))) != nullptr;
  return zd::res::FindRawIn(instance, name, type) != nullptr;
}

}  // namespace

namespace zd::res {

const DialogTemplate* FindDialogIn(HINSTANCE instance, UINT id) {
  const ModuleResourceTable* table = TableOf(instance);
  if (table == nullptr) return nullptr;
  for (std::size_t i = 0; i < table->dialogCount; ++i)
    if (table->dialogs[i].id == id) return &table->dialogs[i];
  return nullptr;
}

// The answer points at the text the module's table refers to; no copy is made for the caller.
const char* FindStringIn(HINSTANCE instance, UINT id) {
  const ModuleResourceTable* table = TableOf(instance);
  if (table == nullptr) return nullptr;
  for (std::size_t i = 0; i < table->stringCount; ++i)
    if (table->strings[i].id == id) return table->strings[i].text;
  return nullptr;
}

const RawResource* FindRawIn(HINSTANCE instance, const char* name, const char* type) {
  const ModuleResourceTable* table = TableOf(instance);
  if (table == nullptr || name == nullptr || type == nullptr) return nullptr;
  for (std::size_t i = 0; i < table->rawCount; ++i)
    if (SameName(table->raw[i].name, name) && SameName(table->raw[i].type, type)) return &table->raw[i];
  return nullptr;
}

const DialogTemplate* FindDialog(UINT id) {
  for (HINSTANCE h : SearchOrder())
    if (const DialogTemplate* t = FindDialogIn(h, id)) return t;
  return nullptr;
}

}  // namespace zd::res

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module) {
  // A repeated call changes nothing, so the first module handle stays until AfxTermExtensionModule
  // clears the flag.
  if (state.bInitialized) return TRUE;
  state.hModule = module;
  state.hResource = module;
  state.bInitialized = TRUE;
  return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL) {
  Chain& chain = TheChain();
  std::lock_guard guard(chain.lock);
  // Unlink every library object of the module; the objects themselves belong to whoever made
  // them, and a module that never deletes its object leaves it behind unlinked.
  std::erase_if(chain.libraries, [&](CDynLinkLibrary* library) {
    // The handles are cleared because the object may live on after its module. Its destructor can
    // still run later: erasing an object that is no longer in the chain does nothing.
    if (library->m_hModule != state.hModule) return false;
    library->m_hModule = nullptr;
    library->m_hResource = nullptr;
    return true;
  });
  state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL system)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(system) {
  Chain& chain = TheChain();
  std::lock_guard guard(chain.lock);
  chain.libraries.push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
  Chain& chain = TheChain();
  std::lock_guard guard(chain.lock);
  std::erase(chain.libraries, this);
}

HINSTANCE AfxGetResourceHandle() {
  Chain& chain = TheChain();
  std::lock_guard guard(chain.lock);
  return chain.application;
}

void AfxSetResourceHandle(HINSTANCE instance) {
  Chain& chain = TheChain();
  std::lock_guard guard(chain.lock);
  chain.application = instance;
}

HINSTANCE AfxGetInstanceHandle() { return AfxGetResourceHandle(); }

HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type) {
  for (HINSTANCE h : SearchOrder())
    if (Holds(h, name, type)) return h;
  // When no module has the resource the application's handle is the answer, so a non-null handle
  // does not prove that the resource exists.
  return AfxGetResourceHandle();
}

HINSTANCE AfxFindStringResourceHandle(UINT id) {
  for (HINSTANCE h : SearchOrder())
    if (zd::res::FindStringIn(h, id) != nullptr) return h;
  return AfxGetResourceHandle();
}

const char* AfxFindStringResource(UINT id) {
  for (HINSTANCE h : SearchOrder())
    if (const char* text = zd::res::FindStringIn(h, id)) return text;
  return nullptr;
}

std::size_t AfxChainLength() {
  Chain& chain = TheChain();
  std::lock_guard guard(chain.lock);
  return chain.libraries.size();
}
