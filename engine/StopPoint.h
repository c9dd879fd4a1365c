// Named points of a run at which the process can be made to stop itself, so that a test can kill
// it exactly there (or fill its disk) and look at what is on disk. The environment variable
// ZDBR_STOP_AT lists the points, separated by commas, each as NAME or NAME:N (the N-th time the
// run passes it; the first when N is left out). At such a point the process sends itself SIGSTOP;
// whoever waits for that decides to continue (SIGCONT) or to kill it. Without the variable a
// point costs one look at a cached flag. docs/engine.md lists the points.
#pragma once

namespace zdbr {

void StopPoint(const char* name);

}  // namespace zdbr
