// Kinetro's resource ids, included by kinetro.rc, its dialog and its tests: the shared ones and
// the controls only its dialog holds.
#pragma once

#include "common/program_ids.h"

#define IDC_PREVIEW 1006  // the animation control that plays the movie written
#define IDC_RATE 1007
#define IDC_RATE_UPDOWN 1008
