/*
 * Defines the one answer variable that the prompts write and their callers read.
 */
#include "restore/OverwriteAnswer.h"

OverwriteAnswer g_overwriteAnswer = OverwriteAnswer::Cancel;
