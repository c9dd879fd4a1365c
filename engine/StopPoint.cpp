/*
 * Parses the stop list once per process, then counts passes by name under a lock and stops the
 * process when a count reaches its wanted pass.
 */
#include "engine/StopPoint.h"

#include <signal.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

namespace zdbr {

namespace {

struct Points {
  std::map<std::string, int> wanted;  // the point and the pass that stops
  std::map<std::string, int> passed;
  std::mutex mutex;
};

Points& Read() {
  static Points points;
  static std::once_flag once;
  std::call_once(once, [] {
    const char* list = std::getenv("ZDBR_STOP_AT");
    if (list == nullptr) return;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
      const std::size_t colon = item.find(':');
      const std::string name = item.substr(0, colon);
      // PUT:3 gives pass 3 and PUT gives 1; PUT:0 or PUT:x gives 0 and is dropped below.
      const int pass = colon == std::string::npos ? 1 : std::atoi(item.c_str() + colon + 1);
      if (!name.empty() && pass > 0) points.wanted[name] = pass;
    }
  });
  return points;
}

}  // namespace

void StopPoint(const char* name) {
  Points& points = Read();
  // Needs no lock, since wanted stays unchanged after call_once.
  if (points.wanted.empty()) return;
  const std::lock_guard<std::mutex> hold(points.mutex);
  const auto wanted = points.wanted.find(name);
  // The count runs on past the wanted pass, so a point stops once.
  if (wanted == points.wanted.end() || ++points.passed[name] != wanted->second) return;
  ::raise(SIGSTOP);
}

}  // namespace zdbr
