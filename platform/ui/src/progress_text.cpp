/*
 * Draws a position as a text bar, with low 0, high 10, position 3 and width 10 giving
 * "[###-------] 3/10", and words an answer policy.
 */
#include <algorithm>
#include <string>

#include <ui/console.h>

namespace zd::ui {

std::string ProgressBarText(int position, int low, int high, int width) {
  const int span = std::max(high - low, 0);
  const int done = std::clamp(position - low, 0, span);
  // Multiplied as long long before dividing, since done * width could overflow an int.
  const int filled = span == 0 ? 0 : static_cast<int>(static_cast<long long>(done) * width / span);
  return "[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(width - filled), '-') + "] " + std::to_string(done) + "/" +
         std::to_string(span);
}

const char* PolicyName(AnswerPolicy policy) {
  return policy == AnswerPolicy::DefaultButton ? "default button" : "Cancel or No";
}

}  // namespace zd::ui
