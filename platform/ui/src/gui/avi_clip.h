// The frames of an animation clip: an uncompressed RIFF AVI (8-bit paletted, 24- or 32-bit
// BI_RGB frames, as animation controls play), read whole into pictures.
#pragma once

#include <wx/image.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace zd::ui::gui {

class ClipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AviClip {
  std::vector<wxImage> frames;
  std::chrono::microseconds frameTime{100000};
};

// The clip's frames; with transparent, the colour of the first frame's top-left pixel is left
// out, so the window's own background shows through. ClipError for a file that is no such clip.
AviClip ReadAviClip(const std::string& path, bool transparent);
AviClip ParseAviClip(const std::string& bytes, bool transparent);

}  // namespace zd::ui::gui
