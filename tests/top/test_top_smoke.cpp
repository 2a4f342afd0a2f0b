/*
 * Builds the model with default parameters, through reset, and prints what it reported.
 */
#include "tests/top/top_fixture.h"
namespace top_test {
TEST_F(TopTest, Smoke) {
  build();
  for (auto& s : messages_.log) printf("%s", s.c_str());
  // Printed only: nonzero counts do not fail the test.
  printf("ports %zu errors %llu undefined %llu\n", top_->publishedPorts().size(), (unsigned long long)sg::error_count(), (unsigned long long)sg::undefined_behaviour_count());
}
}
