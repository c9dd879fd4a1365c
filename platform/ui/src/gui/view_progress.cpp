// Progress bars and animations.
#include <wx/dcbuffer.h>
#include <wx/gauge.h>
#include <wx/timer.h>

#include <algorithm>
#include <iostream>

#include <afx/commctrl.h>
#include <afx/resources.h>
#include <win32/paths.h>

#include "dialog_window.h"
#include "views.h"

namespace zd::ui::gui {

wxWindow* ProgressView::MakeWidget(wxWindow* parent, const ControlInfo&) {
  return new wxGauge(parent, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
}

// The gauge counts from zero, so both figures are shifted by rangeLow: a range of 50 to 150 with
// position 80 gives range 100 and value 30.
void ProgressView::ShowState(const ControlInfo& info) {
  auto* gauge = static_cast<wxGauge*>(Widget());
  // At least 1, so an empty or reversed range still gives the gauge a positive range and
  // std::clamp a valid upper bound.
  const int range = std::max(1, info.rangeHigh - info.rangeLow);
  const int value = std::clamp(info.position - info.rangeLow, 0, range);
  // The range goes first, because the new value may lie outside the old range.
  if (gauge->GetRange() != range) gauge->SetRange(range);
  if (gauge->GetValue() != value) gauge->SetValue(value);
}

AnimationView::~AnimationView() {
  if (m_timer) m_timer->Stop();
}

wxWindow* AnimationView::MakeWidget(wxWindow* parent, const ControlInfo& info) {
  m_centre = (info.style & ACS_CENTER) != 0;
  auto* canvas = new wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
  // wxAutoBufferedPaintDC needs this background style; Paint() then has to clear the whole area
  // itself.
  canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
  canvas->Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
  m_timer = std::make_unique<wxTimer>();
  m_timer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { NextFrame(); });
  return canvas;
}

void AnimationView::ShowState(const ControlInfo& info) {
  if (info.clip != m_clipName || Fresh()) Open(info.clip, (info.style & ACS_TRANSPARENT) != 0);
  const bool play = info.playing && m_clip && m_clip->frames.size() > 1;
  // A running clip starts over only on a new ACM_PLAY; other changes leave its timer and play
  // count alone.
  if (play && (!m_playing || ChangedBy({ACM_PLAY}))) {
    m_repeat = info.repeat;
    m_played = 0;
    // The timer takes milliseconds: a count of 66667 gives 66, and one of 5000 is raised to the
    // floor of 10.
    m_timer->Start(static_cast<int>(std::max<long long>(10, m_clip->frameTime.count() / 1000)));
  } else if (!play && m_playing) {
    m_timer->Stop();
  }
  m_playing = play;
  Widget()->Refresh(false);
}

// A clip is a file (a DOS path, as the dialogs name it, or a Linux one) or an "AVI" resource of a
// module of the chain.
void AnimationView::Open(const std::string& clip, bool transparent) {
  // Recorded before the clip is read, so a clip that fails is not read and reported again at each
  // later ShowState.
  m_clipName = clip;
  m_clip.reset();
  m_frame = 0;
  if (clip.empty()) return;
  try {
    const std::string resourcePrefix = "resource ";
    if (clip.rfind(resourcePrefix, 0) == 0) {
      const std::string name = clip.substr(resourcePrefix.size());
      const zd::res::RawResource* raw =
          zd::res::FindRawIn(AfxFindResourceHandle(name.c_str(), "AVI"), name.c_str(), "AVI");
      if (raw == nullptr || raw->data == nullptr) return;
      m_clip = std::make_unique<AviClip>(
          ParseAviClip(std::string(static_cast<const char*>(raw->data), raw->size), transparent));
      return;
    }
    // A drive letter ("C:\a.avi") or a leading double backslash marks a DOS path; other names are
    // taken as Linux paths unchanged.
    const bool dos = clip.size() >= 2 && (clip[1] == ':' || clip.rfind("\\\\", 0) == 0);
    const std::optional<std::string> path = dos ? zd::win32::DosToLinuxPath(clip) : std::optional<std::string>(clip);
    if (!path) throw ClipError("the clip " + clip + " is on no drive");
    m_clip = std::make_unique<AviClip>(ReadAviClip(*path, transparent));
  } catch (const ClipError& error) {
    // The dialog goes on without its picture; the person running it learns why.
    std::cerr << "the animation cannot be shown: " << error.what() << "\n";
  }
}

void AnimationView::NextFrame() {
  if (!m_clip || m_clip->frames.empty()) return;
  const int count = static_cast<int>(m_clip->frames.size());
  if (m_frame + 1 >= count) {
    // Counted when the last frame's time is up. With 3 frames and a repeat of 2, ticks 3 and 6
    // count, and tick 6 stops the timer.
    ++m_played;
    // A finite repeat count plays the clip that many times and rests on its last frame.
    if (m_repeat > 0 && m_played >= m_repeat) {
      // m_playing stays true here, which keeps the next ShowState from starting the finished clip
      // again without an ACM_PLAY.
      m_timer->Stop();
      return;
    }
  }
  m_frame = (m_frame + 1) % count;
  Widget()->Refresh(false);
}

void AnimationView::Paint() {
  wxAutoBufferedPaintDC dc(Widget());
  dc.SetBackground(wxBrush(Widget()->GetParent()->GetBackgroundColour()));
  dc.Clear();
  if (!m_clip || m_clip->frames.empty()) return;
  const wxImage& frame = m_clip->frames[static_cast<std::size_t>(m_frame) % m_clip->frames.size()];
  const wxSize area = Widget()->GetClientSize();
  // A frame larger than the widget gets a negative offset when centred, so it is cropped on both
  // sides.
  const wxPoint at = m_centre ? wxPoint((area.x - frame.GetWidth()) / 2, (area.y - frame.GetHeight()) / 2) : wxPoint(0, 0);
  dc.DrawBitmap(wxBitmap(frame), at, true);
}

}  // namespace zd::ui::gui
