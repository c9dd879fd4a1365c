// Animation controls. The clip is not decoded: the model keeps what was opened (a resource of the
// given module when it has an "AVI" resource of that name, else a file name), whether it plays
// and the repeat count, for a viewer to show.
#include "../models.h"

namespace zd::ui::detail {

namespace {

class AnimateModel : public ClassModel {
 public:
  std::optional<LRESULT> Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case ACM_OPEN:
        return Open(window, reinterpret_cast<HINSTANCE>(wParam), reinterpret_cast<LPCSTR>(lParam));
      case ACM_PLAY:
        if (m_clip.empty()) return FALSE;
        m_playing = true;
        m_repeat = static_cast<int>(static_cast<LONG>(wParam));
        Changed(window, ACM_PLAY);
        return TRUE;
      case ACM_STOP:
        if (m_playing) {
          m_playing = false;
          Changed(window, ACM_STOP);
        }
        return TRUE;
      case ACM_ISPLAYING:
        return m_playing;
      default:
        return std::nullopt;
    }
  }

  void Fill(const Window&, ControlInfo& info) const override {
    info.clip = m_clip;
    info.playing = m_playing;
    info.repeat = m_repeat;
  }

 private:
  LRESULT Open(Window& window, HINSTANCE instance, LPCSTR name) {
    m_playing = false;
    if (name == nullptr) {
      m_clip.clear();
      Changed(window, ACM_OPEN);
      return TRUE;
    }
    if (IS_INTRESOURCE(name)) {
      m_clip = "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    } else if (instance != nullptr && zd::res::FindRawIn(instance, name, "AVI") != nullptr) {
      m_clip = std::string("resource ") + name;
    } else {
      m_clip = name;
    }
    Changed(window, ACM_OPEN);
    if ((window.style & ACS_AUTOPLAY) != 0) {
      m_playing = true;
      m_repeat = -1;
    }
    return TRUE;
  }

  std::string m_clip;
  bool m_playing = false;
  int m_repeat = 0;
};

}  // namespace

std::unique_ptr<ClassModel> MakeAnimateModel() { return std::make_unique<AnimateModel>(); }

}  // namespace zd::ui::detail
