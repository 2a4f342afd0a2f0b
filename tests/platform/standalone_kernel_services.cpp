// The kernel-services seam with the real kernel: a stop request ends the
// simulation, and the zero-time wait works only in a thread process.
#include <gtest/gtest.h>

#include <systemc>

#include "platform/kernel_services.h"
#include "platform/sg_diag.h"

namespace {

struct Waiter : sc_core::sc_module {
  SC_HAS_PROCESS(Waiter);
  explicit Waiter(sc_core::sc_module_name n) : sc_core::sc_module(n) {
    SC_THREAD(thread);
    SC_METHOD(method);
  }
  void thread() {
    thread_waited = sg::wait_zero_time();
    wait(10, sc_core::SC_NS);
    sg::request_stop();  // the real stop: sc_start returns at 10 ns
    wait(10, sc_core::SC_NS);
    after_stop = true;
  }
  void method() { method_waited = sg::wait_zero_time(); }
  bool thread_waited = false;
  bool method_waited = true;
  bool after_stop = false;
};

TEST(KernelServices, StopEndsTheRunAndWaitNeedsAThread) {
  sg::set_diag_quiet(true);
  EXPECT_FALSE(sg::wait_zero_time());  // outside the simulation
  Waiter w("w");
  sg::reset_stop_requests();
  sc_core::sc_start(1, sc_core::SC_US);
  EXPECT_TRUE(w.thread_waited);
  EXPECT_FALSE(w.method_waited);
  EXPECT_FALSE(w.after_stop);
  EXPECT_EQ(sc_core::sc_time_stamp(), sc_core::sc_time(10, sc_core::SC_NS));
  EXPECT_EQ(sg::stop_requests(), 1u);
  EXPECT_EQ(sg::error_count(), 2u);
  sg::set_diag_quiet(false);
}

}  // namespace
