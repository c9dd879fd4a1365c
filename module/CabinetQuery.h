// Whether the cabinet product can serve as a backup source: asked of the host and of the
// cabinet's automation object. The Restore dialog and the cabinet prompts share it.
#pragma once

bool IsCabinetAvailable();
