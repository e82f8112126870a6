#include "../../shared/frame_sequence.h"
#include <gtest/gtest.h>
TEST(X, Y) {}
