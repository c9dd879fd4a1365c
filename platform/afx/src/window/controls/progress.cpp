// Progress bars: a range (0 to 100 at first), a position kept inside it, and a step (10).
#include <algorithm>

#include "../models.h"

namespace zd::ui::detail {

namespace {

// Keeps a bar's state in four integers and answers the PBM_ messages that read or change it. Moves
// by set, delta and step all pass through SetPos, and new ranges through SetRange, so both paths
// clamp the position before anyone is told of a change. A message not listed in Handle gives an
// empty optional, on which DefaultProc goes on to its common handling.
class ProgressModel : public ClassModel {
 public:
  std::optional<LRESULT> Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case PBM_SETRANGE:
        // The packed words are unsigned, so limits here run from 0 to 65535; negative limits need
        // PBM_SETRANGE32.
        return SetRange(window, LOWORD(lParam), HIWORD(lParam));
      case PBM_SETRANGE32:
        return SetRange(window, static_cast<int>(static_cast<LONG>(wParam)), static_cast<int>(static_cast<LONG>(lParam)));
      case PBM_GETRANGE:
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) *range = {m_low, m_high};
        return wParam != 0 ? m_low : m_high;
      case PBM_SETPOS:
        return SetPos(window, static_cast<int>(static_cast<LONG>(wParam)));
      case PBM_DELTAPOS:
        return SetPos(window, m_pos + static_cast<int>(static_cast<LONG>(wParam)));
      case PBM_GETPOS:
        return m_pos;
      case PBM_SETSTEP: {
        const int previous = m_step;
        m_step = static_cast<int>(static_cast<LONG>(wParam));
        return previous;
      }
      case PBM_GETSTEP:
        return m_step;
      case PBM_STEPIT: {
        // Past the end the bar starts over from the beginning.
        int next = m_pos + m_step;
        // With range 0 to 100, position 95 and step 10, next is 105 and wraps to 5. Landing
        // exactly on 100 stays there. The second test also keeps the divisor from being zero.
        if (next > m_high && m_high > m_low) next = m_low + (next - m_low) % (m_high - m_low);
        return SetPos(window, next);
      }
      case PBM_SETBARCOLOR:
      case PBM_SETBKCOLOR:
      case PBM_SETMARQUEE:
        return 0;
      default:
        return std::nullopt;
    }
  }

  void Fill(const Window&, ControlInfo& info) const override {
    info.position = m_pos;
    info.rangeLow = m_low;
    info.rangeHigh = m_high;
  }

 private:
  LRESULT SetRange(Window& window, int low, int high) {
    const LRESULT previous = MAKELRESULT(m_low, m_high);
    m_low = low;
    m_high = high;
    m_pos = Clamp(m_pos);
    Changed(window, PBM_SETRANGE);
    return previous;
  }
  LRESULT SetPos(Window& window, int pos) {
    const int previous = m_pos;
    m_pos = Clamp(pos);
    // Setting the position it already has tells nobody.
    if (m_pos != previous) Changed(window, PBM_SETPOS);
    return previous;
  }
  // std::clamp requires low <= high, so a reversed range leaves the position unclamped.
  int Clamp(int pos) const { return m_high >= m_low ? std::clamp(pos, m_low, m_high) : pos; }

  int m_low = 0;
  int m_high = 100;
  int m_pos = 0;
  int m_step = 10;
};

}  // namespace

std::unique_ptr<ClassModel> MakeProgressModel() { return std::make_unique<ProgressModel>(); }

}  // namespace zd::ui::detail
