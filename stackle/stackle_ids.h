// Stackle's resource ids, included by stackle.rc, its dialog and its tests. Its dialog holds only
// the controls both programs share.
#pragma once

#include "common/program_ids.h"
