// The toolkit: wxWidgets on GTK 3, started once, with the look of compact desktop dialogs.
#include "toolkit.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/wx.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include <ui/gui.h>

namespace zd::ui::gui {

namespace {

// Template sizes are small: widgets must fit the dialog units they are given, as on the
// platform the templates were drawn for, instead of the theme's roomy minimum sizes.
constexpr const char* kDialogLook = R"css(
.zd-dialog button { min-height: 0; min-width: 0; padding: 0 6px; }
.zd-dialog entry { min-height: 0; padding-top: 0; padding-bottom: 0; }
.zd-dialog combobox button, .zd-dialog combobox entry { min-height: 0; padding-top: 0; padding-bottom: 0; }
.zd-dialog checkbutton, .zd-dialog radiobutton { min-height: 0; padding-top: 0; padding-bottom: 0; }
.zd-dialog checkbutton label, .zd-dialog radiobutton label { padding: 0; margin: 0 0 0 4px; }
.zd-dialog check, .zd-dialog radio { margin: 0; }
.zd-dialog progressbar trough, .zd-dialog progressbar progress { min-height: 12px; }
.zd-dialog button.default { border-color: @theme_selected_bg_color; box-shadow: inset 0 0 0 1px @theme_selected_bg_color; }
)css";

// Failed checks inside the toolkit are reported on standard error, never in a window of their own.
void ReportToolkitAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                         const wxString& message) {
  std::cerr << "wxWidgets: " << message.utf8_string() << " (" << cond.utf8_string() << " in " << func.utf8_string()
            << " at " << file.utf8_string() << ":" << line << ")\n";
}

class ToolkitApp : public wxApp {
 public:
  // Makes no window: the object is there for the toolkit's start-up and its queue of pending
  // events.
  bool OnInit() override { return true; }
};

// Null until StartToolkit has made it, then kept until the process ends. Loop() dereferences it
// unchecked, so pumps and waits must come after a successful start.
wxGUIEventLoop* g_loop = nullptr;
// The failure that waits to be thrown again, null when there is none.
std::exception_ptr g_failure;

// The slot is emptied before the throw. Otherwise the next pump or wait would throw the same
// failure a second time.
void ThrowKeptFailure() {
  if (!g_failure) return;
  std::exception_ptr failure = g_failure;
  g_failure = nullptr;
  std::rethrow_exception(failure);
}

// The toolkit looks up the active loop itself while it dispatches, so g_loop is made active again
// when no loop is.
wxGUIEventLoop& Loop() {
  if (wxEventLoopBase::GetActive() == nullptr) wxEventLoopBase::SetActive(g_loop);
  return *g_loop;
}

// Null in gives null out, and a window whose native widget does not exist yet gives null too, so
// callers test the result and not the window.
GtkWidget* GtkOf(wxWindow* window) { return window == nullptr ? nullptr : static_cast<GtkWidget*>(window->GetHandle()); }

}  // namespace

// An X display is tried by connecting to it, a Wayland one is taken on the word of its variable.
// With DISPLAY=":9" that does not answer, the result is true if WAYLAND_DISPLAY is set and false
// with a reason if it is not. The reason is written on failure alone, and why may be null.
bool CanOpenDisplay(std::string* why) {
  auto fail = [&](const std::string& reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  // A variable that is set but empty counts as not set.
  if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0'))
    return fail("there is no display: neither $DISPLAY nor $WAYLAND_DISPLAY is set");
  if (x11 != nullptr && *x11 != '\0') {
    Display* display = XOpenDisplay(x11);
    if (display == nullptr) {
      if (wayland != nullptr && *wayland != '\0') return true;
      return fail(std::string("the display ") + x11 + " cannot be opened");
    }
    // The connection was a probe; the toolkit opens its own in wxEntryStart.
    XCloseDisplay(display);
  }
  return true;
}

// The flag is set at the very end, so a start that throws leaves it false and a later call tries
// again from the top.
void StartToolkit() {
  static bool started = false;
  if (started) return;
  std::string why;
  if (!CanOpenDisplay(&why)) throw GuiUnavailable("the GUI cannot start: " + why);
  // The instance has to be in place before wxEntryStart, which otherwise looks for an application
  // class registered with the usual macro. The toolkit owns the object from here on.
  wxApp::SetInstance(new ToolkitApp);
  // Static, because the toolkit may keep pointers to the argument count and list after this
  // function has returned. The list ends in a null pointer, as main's does.
  static int argc = 1;
  static char name[] = "zdhost";
  static char* argv[] = {name, nullptr};
  if (!wxEntryStart(argc, argv)) throw GuiUnavailable("the GUI cannot start: the toolkit could not open the display");
  wxTheApp->CallOnInit();
  // Closing the last dialog must not end the toolkit: the process may open another one later.
  wxTheApp->SetExitOnFrameDelete(false);
  wxSetAssertHandler(ReportToolkitAssert);
  // SetActiveTarget hands back the former target, which then belongs to the caller, hence the
  // delete. The new one writes to standard error where the default would open message boxes.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  g_loop = new wxGUIEventLoop;
  wxEventLoopBase::SetActive(g_loop);

  GtkCssProvider* look = gtk_css_provider_new();
  gtk_css_provider_load_from_data(look, kDialogLook, -1, nullptr);
  // The style sheet applies to the whole screen, but its selectors all begin with .zd-dialog, so
  // it touches just the windows that UseDialogLook has marked. The screen takes its own reference,
  // which is why ours can be released right after.
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(look),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(look);
  started = true;
}

void ProcessPending() {
  wxGUIEventLoop& loop = Loop();
  // Bounded: the toolkit's idle handlers may ask to run again and again.
  for (int round = 0; round < 10000 && loop.Pending(); ++round) loop.Dispatch();
  // Events queued within the toolkit are not part of the loop's Pending(), so they are handled
  // separately. The kept failure is thrown last, when no C frame of the toolkit is left on the
  // stack below the handler.
  if (wxTheApp != nullptr) wxTheApp->ProcessPendingEvents();
  ThrowKeptFailure();
}

// The first failure wins. Later ones are dropped until a pump or wait has thrown it, since they
// are often just consequences.
void KeepFailure(std::exception_ptr failure) {
  if (!g_failure) g_failure = failure;
}

// done() is asked before anything is dispatched, so a condition that already holds returns at
// once, even with a tiny limit. With a limit of 250 ms and no events, the waits are about 100, 100
// and 50 ms, and then the result is false.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  wxGUIEventLoop& loop = Loop();
  while (!done()) {
    ThrowKeptFailure();
    // The wait is cut into slices so that done() is asked again even when no event arrives, as its
    // answer may change without one.
    auto slice = std::chrono::milliseconds(100);
    if (limit.count() > 0) {
      // The cast rounds toward zero, so less than a whole millisecond counts as run out. This also
      // keeps a slice of zero or less from reaching DispatchTimeout.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      slice = std::min(slice, left);
    }
    loop.DispatchTimeout(static_cast<unsigned long>(slice.count()));
    if (wxTheApp != nullptr) wxTheApp->ProcessPendingEvents();
  }
  // The last dispatch may have both met the condition and kept a failure; the failure takes
  // precedence over returning true.
  ThrowKeptFailure();
  return true;
}

void UseDialogLook(wxWindow* topLevel) {
  if (GtkWidget* widget = GtkOf(topLevel)) gtk_style_context_add_class(gtk_widget_get_style_context(widget), "zd-dialog");
}

void SetModal(wxWindow* topLevel, bool modal) {
  if (GtkWidget* widget = GtkOf(topLevel); widget != nullptr && GTK_IS_WINDOW(widget))
    gtk_window_set_modal(GTK_WINDOW(widget), modal ? TRUE : FALSE);
}

void Present(wxWindow* topLevel) {
  if (GtkWidget* widget = GtkOf(topLevel); widget != nullptr && GTK_IS_WINDOW(widget))
    gtk_window_present(GTK_WINDOW(widget));
}

void ShowMessageIcon(wxWindow* messageDialog, const char* iconName) {
  GtkWidget* widget = GtkOf(messageDialog);
  if (widget == nullptr || !GTK_IS_MESSAGE_DIALOG(widget)) return;
  GtkWidget* image = gtk_image_new_from_icon_name(iconName, GTK_ICON_SIZE_DIALOG);
  // GTK 3 widgets start hidden, so the image must be shown explicitly.
  gtk_widget_show(image);
  // The image beside the text is deprecated in GTK 3 but still drawn: it is the one way to show the
  // box's icon, which people read before the text.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(widget), image);
#pragma GCC diagnostic pop
}

void LayOutLabel(wxWindow* label, bool wraps) {
  GtkWidget* widget = GtkOf(label);
  if (widget == nullptr || !GTK_IS_LABEL(widget)) return;
  gtk_label_set_yalign(GTK_LABEL(widget), 0.0F);
  gtk_label_set_line_wrap(GTK_LABEL(widget), wraps ? TRUE : FALSE);
  // Breaks between words, and inside a word that is longer than the line by itself.
  if (wraps) gtk_label_set_line_wrap_mode(GTK_LABEL(widget), PANGO_WRAP_WORD_CHAR);
}

// Falls back to the toolkit's own rectangle while the window has no GDK window, that is, before it
// is realized.
ScreenRect FrameOf(wxWindow* topLevel) {
  const wxRect client = topLevel->GetScreenRect();
  ScreenRect rect{client.x, client.y, client.width, client.height};
  GtkWidget* widget = GtkOf(topLevel);
  GdkWindow* window = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
  if (window == nullptr) return rect;
  GdkRectangle frame;
  gdk_window_get_frame_extents(window, &frame);
  // A frame smaller than the window cannot enclose it, so such an answer is ignored. For a 400 x
  // 300 window, extents of 410 x 335 are taken and 1 x 1 are not.
  if (frame.width >= rect.width && frame.height >= rect.height) rect = {frame.x, frame.y, frame.width, frame.height};
  return rect;
}

bool GrabScreen(const ScreenRect& rect, wxImage& picture) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display) || rect.width <= 0 || rect.height <= 0) return false;
  Display* x11 = GDK_DISPLAY_XDISPLAY(display);
  XImage* image = XGetImage(x11, DefaultRootWindow(x11), rect.x, rect.y, static_cast<unsigned>(rect.width),
                            static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  // The false skips clearing the picture, as the loops below write each of its pixels.
  picture.Create(rect.width, rect.height, false);
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      // The mask picks the channel and its trailing zero bits tell how far to shift. With a red
      // mask of 0xFF0000, pixel 0x336699 gives 0x330000, shifted by 16 to 0x33.
      picture.SetRGB(x, y, static_cast<unsigned char>((pixel & image->red_mask) >> __builtin_ctzl(image->red_mask)),
                     static_cast<unsigned char>((pixel & image->green_mask) >> __builtin_ctzl(image->green_mask)),
                     static_cast<unsigned char>((pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask)));
    }
  }
  XDestroyImage(image);
  return true;
}

namespace {
// The text of a check box or radio button is a GtkLabel nested inside the widget, so the search
// goes down through the containers.
void EllipsizeLabels(GtkWidget* widget, gpointer) {
  if (GTK_IS_LABEL(widget)) gtk_label_set_ellipsize(GTK_LABEL(widget), PANGO_ELLIPSIZE_END);
  if (GTK_IS_CONTAINER(widget)) gtk_container_foreach(GTK_CONTAINER(widget), EllipsizeLabels, nullptr);
}
}  // namespace

void LetLabelsShrink(wxWindow* widget) {
  if (GtkWidget* gtk = GtkOf(widget)) EllipsizeLabels(gtk, nullptr);
}

}  // namespace zd::ui::gui

#if defined(__SANITIZE_ADDRESS__)
// The toolkit is started once and kept until the process ends, with what it and the libraries
// under it hold: that memory is in use to the end, not lost.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  // The leak checker calls this by name and reads one pattern per line. A leak is passed over when
  // a module, function or source file in its stack matches.
  return "leak:libwx_\nleak:libfontconfig\nleak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\n"
         "leak:libpango\nleak:libcairo\nleak:StartToolkit\n";
}
#endif
