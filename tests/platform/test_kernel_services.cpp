// The random-value seam beside the stop seam: the C library's rand() by
// default, a scripted source while one is set.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/kernel_services.h"

namespace {

TEST(KernelServices, RandomValuesComeFromRandUnlessScripted) {
  std::srand(7);
  const int first = std::rand();
  const int second = std::rand();
  std::srand(7);
  EXPECT_EQ(sg::draw_rand(), first);
  int next = 100;
  sg::set_rand_source([&next] { return next++; });
  EXPECT_EQ(sg::draw_rand(), 100);
  EXPECT_EQ(sg::draw_rand(), 101);
  sg::set_rand_source({});
  EXPECT_EQ(sg::draw_rand(), second);  // the library's sequence went on untouched
}

}  // namespace
