// The window table: creating, finding and destroying windows, sending messages to them, and the
// functions their classes use to notify their parents.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <unordered_map>

#include <afx/inspect.h>
#include <win32/errors.h>

#include "model.h"
#include "models.h"

namespace zd::ui {

namespace {
// Maps handles to windows and carries messages to them. Create registers a window and links it to
// its parent, Send looks the handle up and passes the message to the attached object or else to
// DefaultProc, and Destroy undoes the links and removes the entry. Controls report back through
// NotifyCommand and NotifyParent, which are Sends to the parent. The mutex guards only the map and
// the next handle, not the windows' contents; it is not recursive, so no lookup may be made while
// it is held.
std::atomic<unsigned long long> g_changes{0};
}

unsigned long long ChangeCount() { return g_changes.load(); }

}  // namespace zd::ui

namespace zd::ui::detail {

namespace {

struct Table {
  std::mutex mutex;
  std::unordered_map<HWND, std::shared_ptr<Window>> windows;
  std::uintptr_t next = 0x10000;
};

Table& TheTable() {
  // Never destroyed: windows a program leaves open at exit must not be torn down after the
  // objects attached to them.
  static Table* table = new Table;
  return *table;
}

}  // namespace

const char* KindName(WindowKind kind) {
  switch (kind) {
    case WindowKind::Dialog: return "dialog";
    case WindowKind::Button: return "button";
    case WindowKind::Edit: return "edit";
    case WindowKind::Static: return "static";
    case WindowKind::ComboBox: return "combo box";
    case WindowKind::ListBox: return "list box";
    case WindowKind::ListView: return "list view";
    case WindowKind::Header: return "header";
    case WindowKind::Progress: return "progress bar";
    case WindowKind::Animate: return "animation";
  }
  return "window";
}

// Returns a shared owner, so a caller that runs handlers can keep the window alive even if they
// destroy it.
std::shared_ptr<Window> Find(HWND handle) {
  if (handle == nullptr) return nullptr;
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  auto it = table.windows.find(handle);
  return it == table.windows.end() ? nullptr : it->second;
}

// The temporary owner is gone on return, so the pointer lasts only as long as the table or another
// owner keeps the window. Use Find where a handler may run in between.
Window* Get(HWND handle) { return Find(handle).get(); }

std::optional<WindowKind> KindOfClass(std::string_view className) {
  static const std::pair<const char*, WindowKind> kClasses[] = {
      {WC_BUTTON, WindowKind::Button},         {WC_EDIT, WindowKind::Edit},
      {WC_STATIC, WindowKind::Static},         {WC_COMBOBOX, WindowKind::ComboBox},
      {WC_LISTBOX, WindowKind::ListBox},       {WC_LISTVIEW, WindowKind::ListView},
      {"SysHeader32", WindowKind::Header},     {PROGRESS_CLASS, WindowKind::Progress},
      {ANIMATE_CLASS, WindowKind::Animate},    {"#32770", WindowKind::Dialog},
  };
  for (const auto& [name, kind] : kClasses)
    if (CompareNoCase(name, className) == 0) return kind;
  return std::nullopt;
}

HWND Create(WindowKind kind, std::string className, std::string text, DWORD style, DWORD exStyle, RECT rect,
            HWND parent, int id) {
  auto window = std::make_shared<Window>();
  window->kind = kind;
  window->className = std::move(className);
  window->text = std::move(text);
  window->style = style;
  window->exStyle = exStyle;
  window->rect = rect;
  window->parent = parent;
  window->id = id;
  // A child starts with its parent's font; without a parent the default stays.
  if (Window* up = Get(parent)) window->font = up->font;
  window->model = MakeModel(kind, *window);
  Table& table = TheTable();
  {
    std::lock_guard lock(table.mutex);
    window->handle = reinterpret_cast<HWND>(table.next);
    // Handles count up and are not reused after a window goes: 0x10000, 0x10004, 0x10008.
    table.next += 4;
    table.windows.emplace(window->handle, window);
  }
  // Outside the block above, because Get locks the same mutex.
  if (Window* up = Get(parent)) up->children.push_back(window->handle);
  if (kind == WindowKind::ListView) CreateListHeader(*window);
  return window->handle;
}

void Destroy(HWND handle) {
  // Held to the end of the function, so the window survives its own handlers. It is also released
  // after the lock taken below, so if this is the last owner, ~Window runs with the mutex free.
  std::shared_ptr<Window> window = Find(handle);
  // A handler may ask again to destroy a window that is on its way out; the flag makes that call
  // do nothing.
  if (!window || window->destroying) return;
  window->destroying = true;
  Send(handle, WM_DESTROY, 0, 0);
  // The parent gets WM_DESTROY before its children go and WM_NCDESTROY after. The list is copied
  // because each child erases itself from it.
  for (HWND child : std::vector<HWND>(window->children)) Destroy(child);
  Send(handle, WM_NCDESTROY, 0, 0);
  if (CWnd* object = window->attached) {
    // Both links are cut before PostNcDestroy, which may delete the object; it is not touched
    // afterwards.
    window->attached = nullptr;
    object->m_hWnd = nullptr;
    object->PostNcDestroy();
  }
  ThreadState& thread = Thread();
  if (thread.focus == handle) thread.focus = nullptr;
  PurgeMessagesFor(handle);
  if (Window* up = Get(window->parent)) std::erase(up->children, handle);
  Table& table = TheTable();
  std::lock_guard lock(table.mutex);
  table.windows.erase(handle);
}

Window::~Window() {
  if (temporary) temporary->m_hWnd = nullptr;
}

HWND TopLevelOf(HWND handle) {
  Window* window = Get(handle);
  while (window != nullptr && window->parent != nullptr) {
    Window* up = Get(window->parent);
    // A parent handle with no window ends the climb at the last window found.
    if (up == nullptr) break;
    window = up;
  }
  return window == nullptr ? nullptr : window->handle;
}

LRESULT Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<Window> window = Find(handle);
  if (!window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  ThreadState::Current& current = Thread().current;
  // Handlers may send further messages, so the outer message is saved and put back by the
  // destructor of restore, even when a handler throws.
  const ThreadState::Current saved = current;
  current = {message, wParam, lParam};
  struct Restore {
    ThreadState::Current& current;
    ThreadState::Current saved;
    ~Restore() { current = saved; }
  } restore{current, saved};
  if (window->attached != nullptr) return window->attached->WindowProc(message, wParam, lParam);
  return DefaultProc(*window, message, wParam, lParam);
}

void Changed(Window& window, UINT message) {
  // Counted before the backend is told, so ChangeCount has already moved when it hears.
  ++g_changes;
  CurrentBackend().WindowChanged(window.handle, message);
}

void NotifyCommand(Window& window, int code) {
  if (window.parent == nullptr) return;
  // The id goes in the low word and the code in the high one: id 5 with code 1 gives 0x10005. Only
  // the low 16 bits of each survive.
  Send(window.parent, WM_COMMAND, MAKEWPARAM(window.id, code), reinterpret_cast<LPARAM>(window.handle));
}

LRESULT NotifyParent(Window& window, NMHDR& hdr) {
  hdr.hwndFrom = window.handle;
  hdr.idFrom = static_cast<UINT_PTR>(window.id);
  if (window.parent == nullptr) return 0;
  // The send is synchronous, so hdr may live on the caller's stack, and whatever the parent writes
  // into it is there on return.
  return Send(window.parent, WM_NOTIFY, static_cast<WPARAM>(window.id), reinterpret_cast<LPARAM>(&hdr));
}

std::string NameOf(const Window& window) {
  std::string name = KindName(window.kind);
  if (window.kind == WindowKind::Dialog) {
    if (window.dialog && window.dialog->dialogTemplate) name += " " + std::to_string(window.dialog->dialogTemplate->id);
    return name + " \"" + window.text + "\"";
  }
  name += " " + std::to_string(window.id);
  // Names the top window once, as in: button 1 in dialog 100 "Open". The test against the window
  // itself ends the recursion.
  if (Window* top = Get(TopLevelOf(window.handle)); top != nullptr && top != &window) name += " in " + NameOf(*top);
  return name;
}

void ThrowUnhandled(const Window& window, UINT message) {
  throw UnhandledMessage(MessageName(window.kind, message) + " sent to " + NameOf(window) +
                             " is not a message the window model handles",
                         message);
}

LRESULT CopyOut(std::string_view text, char* buffer, std::size_t capacity) {
  if (buffer == nullptr || capacity == 0) return 0;
  // Leaves room for the null: "hello" with a capacity of 4 is cut to "hel" and returns 3.
  const std::size_t count = std::min(text.size(), capacity - 1);
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<LRESULT>(count);
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // The cast matters: tolower is undefined for negative values, which a plain char above 127 can
    // have.
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // When one text is the start of the other, the shorter sorts first: "ab" against "ABC" gives -1.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

}  // namespace zd::ui::detail
