// Placeholder until the Win32 functions land.
namespace zd::win32 {
int LayerVersion() { return 1; }
}  // namespace zd::win32
