// Test entry point: the SystemC library owns main(), so GoogleTest runs from sc_main.
// Kernel warnings and errors are turned into test failures.
#include <gtest/gtest.h>
#include <systemc>

namespace {
void report_handler(const sc_core::sc_report& rep, const sc_core::sc_actions& actions) {
  if (rep.get_severity() >= sc_core::SC_WARNING) {
    ADD_FAILURE() << "SystemC " << (rep.get_severity() == sc_core::SC_WARNING ? "warning" : "error") << ": "
                  << rep.get_msg_type() << ": " << rep.get_msg();
    return;
  }
  sc_core::sc_report_handler::default_handler(rep, actions & ~(sc_core::SC_STOP | sc_core::SC_ABORT | sc_core::SC_THROW));
}
}  // namespace

int sc_main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  sc_core::sc_report_handler::set_handler(report_handler);
  return RUN_ALL_TESTS();
}
