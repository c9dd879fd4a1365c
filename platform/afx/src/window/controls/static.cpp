// Statics: a text (the common WM_SETTEXT), or an icon or frame.
#include "../models.h"

namespace zd::ui::detail {

namespace {

class StaticModel : public ClassModel {
 public:
  std::optional<LRESULT> Handle(Window&, UINT message, WPARAM, LPARAM) override {
    switch (message) {
      case STM_SETICON:
      case STM_GETICON:
      case STM_SETIMAGE:
      case STM_GETIMAGE:
        return 0;
      case WM_GETDLGCODE:
        return DLGC_STATIC;
      default:
        return std::nullopt;
    }
  }
};

}  // namespace

std::unique_ptr<ClassModel> MakeStaticModel() { return std::make_unique<StaticModel>(); }

}  // namespace zd::ui::detail
