// The answer of the overwrite and check-in prompts. It lives in the one module-wide variable
// g_overwriteAnswer, not in the prompt: every creator presets it to Cancel just before the prompt
// and reads it afterwards, and a run remembers Yes To All in it from one client to the next.
#pragma once

#include <cstdint>

enum class OverwriteAnswer : std::int32_t {
  Yes = 1,
  YesToAll = 2,
  No = 3,
  Cancel = 4,
};

// Starts as Cancel, so that code reading it before any preset gives up rather than overwrites.
extern OverwriteAnswer g_overwriteAnswer;
