// The fuse file that the secure control registers read at every reset, for
// the tests that build the whole top: a few zero words.
#pragma once

#include "tests/support/temp_file.h"

namespace top_test {

inline constexpr const char kFuseText[] = "# fuse words 0 to 8\n0\n0\n0\n0\n0\n0\n0\n0\n0\n";

}  // namespace top_test
