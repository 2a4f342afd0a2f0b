// The in-house port protocols TAC and tlm_frequency: their connectors by name
// and the forwarding implementation that each port carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/protocols_inhouse.h"
#include "platform/sg_diag.h"

namespace PRCMU_NMS {
namespace {

using kvq_tlm_tac::tac_error_reason;
using kvq_tlm_tac::tac_metadata;
using kvq_tlm_tac::tac_status;

// Compares addresses, so each name must lead to the port's own member and not to an equal copy.
// The order of the table is checked as well: swapping two connectors fails even if both are still
// found by name.
TEST(InHouseProtocols, TacConnectorsAreFoundByNameInOrder) {
  PRCMU__TAC port;
  const std::vector<std::pair<const char*, sg::ConnectorBase*>> expected = {
      {"read", &port.read},
      {"write", &port.write},
      {"read_block", &port.read_block},
      {"write_block", &port.write_block},
      {"get_target_info", &port.get_target_info},
      {"set_target_info", &port.set_target_info},
      {"get_routing_info", &port.get_routing_info},
      {"set_routing_info", &port.set_routing_info},
  };
  // Stops the test on a size mismatch, because the loop below indexes connectors() by the length
  // of the table.
  ASSERT_EQ(port.connectors().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(port.findConnector(expected[i].first), expected[i].second) << expected[i].first;
    EXPECT_EQ(port.connectors()[i], expected[i].second) << expected[i].first;
  }
}

// Calls go in through the master's implementation and must come out at the behaviours bound on the
// target. Besides the status, the test checks that arguments arrive in order and that outputs come
// back through references and pointers.
TEST(InHouseProtocols, TacImplementationCallsTheMatchingBehaviour) {
  // Each behaviour of the target answers with its own status, so a call that
  // reaches the wrong one shows.
  PRCMU__TAC master;
  PRCMU__TAC target;
  // Holds the arguments of the latest recording call only, since read, write and write_block each
  // replace the whole vector. It must be compared before the next of them runs.
  std::vector<uint32_t> args;
  target.read.bind([&](const uint32_t& a, uint32_t& d, tac_error_reason&, uint32_t be, uint32_t x, uint32_t y) {
    args = {a, be, x, y};
    d = 0xAB000000u;
    return tac_status(0x1);
  });
  target.write.bind([&](const uint32_t& a, const uint32_t& d, tac_error_reason&, uint32_t be, uint32_t, uint32_t) {
    args = {a, d, be};
    return tac_status(0x2);
  });
  target.read_block.bind([&](const uint32_t&, uint32_t* d, uint32_t n, tac_error_reason&, uint32_t* done, uint32_t,
                             uint32_t, uint32_t) {
    // Writes just the first word but reports the full count, so the caller sees block[0] as 7 and
    // done as 2.
    d[0] = 7;
    *done = n;
    return tac_status(0x3);
  });
  target.write_block.bind([&](const uint32_t&, const uint32_t* d, uint32_t n, tac_error_reason&, uint32_t* done,
                              uint32_t, uint32_t, uint32_t) {
    args = {d[0]};
    *done = n;
    return tac_status(0x4);
  });
  target.get_target_info.bind([](const uint32_t&, tac_metadata& m, tac_error_reason&, uint32_t) {
    m.set_text("target");
    return tac_status(0x5);
  });
  target.set_target_info.bind(
      [](const uint32_t&, const tac_metadata&, tac_error_reason&, uint32_t) { return tac_status(0x6); });
  target.get_routing_info.bind([](tac_metadata& m, tac_error_reason&, uint32_t) {
    m.set_text("route");
    return tac_status(0x7);
  });
  target.set_routing_info.bind([](const tac_metadata&, tac_error_reason&, uint32_t) { return tac_status(0x8); });
  ASSERT_TRUE(master.connectTo(target));

  protocol_TAC& tac = master.implementation;
  tac_error_reason reason;
  // Starts at 0 so that 0xAB000000 after the read can only have come from the target.
  uint32_t data = 0;
  // The address 0x1200 and the value 0x8 differ from each other and from the two trailing zeros,
  // so a mix-up among them would show in args.
  EXPECT_EQ(tac.read(0x1200, data, reason, 0x8, 0, 0).value(), 0x1u);
  EXPECT_EQ(data, 0xAB000000u);
  EXPECT_EQ(args, (std::vector<uint32_t>{0x1200, 0x8, 0, 0}));
  EXPECT_EQ(tac.write(0x1200, 0x00CD0000u, reason, 0x4, 0, 0).value(), 0x2u);
  EXPECT_EQ(args, (std::vector<uint32_t>{0x1200, 0x00CD0000u, 0x4}));
  uint32_t block[2] = {0, 0};
  uint32_t done = 0;
  EXPECT_EQ(tac.read_block(0, block, 2, reason, &done, 0, 0, 0).value(), 0x3u);
  EXPECT_EQ(block[0], 7u);
  EXPECT_EQ(done, 2u);
  const uint32_t out[1] = {9};
  EXPECT_EQ(tac.write_block(0, out, 1, reason, &done, 0, 0, 0).value(), 0x4u);
  EXPECT_EQ(args, (std::vector<uint32_t>{9}));
  // One object serves all four info calls: it is filled with "target", passed on, overwritten with
  // "route" and passed on again. The second text check therefore proves that the routing call
  // replaced the first text.
  tac_metadata meta;
  EXPECT_EQ(tac.get_target_info(0, meta, reason, 0).value(), 0x5u);
  EXPECT_EQ(meta.text(), "target");
  EXPECT_EQ(tac.set_target_info(0, meta, reason, 0).value(), 0x6u);
  EXPECT_EQ(tac.get_routing_info(meta, reason, 0).value(), 0x7u);
  EXPECT_EQ(meta.text(), "route");
  EXPECT_EQ(tac.set_routing_info(meta, reason, 0).value(), 0x8u);
}

// The port is neither bound nor connected, and the call must still return a default-constructed
// status.
TEST(InHouseProtocols, UnboundTacCallGivesTheDefaultStatus) {
  // Diagnostics are silenced for this deliberate unbound call and switched on again at the end.
  // The check in between is an EXPECT, which does not leave the test early, so the setting is
  // restored even on failure.
  sg::set_diag_quiet(true);
  PRCMU__TAC master;
  tac_error_reason reason;
  uint32_t data = 0x55;
  EXPECT_EQ(master.read(0x1200, data, reason, 0x1, 0, 0), tac_status());
  sg::set_diag_quiet(false);
}

// Both behaviours take the same argument type, so a crossed connection would compile. The label
// stored with each frequency is what tells them apart.
TEST(InHouseProtocols, TlmFrequencyConnectorsAndForwarding) {
  PRCMU__tlm_frequency master;
  ASSERT_EQ(master.connectors().size(), 2u);
  EXPECT_EQ(master.findConnector("init_frequency"), &master.init_frequency);
  EXPECT_EQ(master.findConnector("update_frequency"), &master.update_frequency);
  EXPECT_EQ(master.connectors()[0], &master.init_frequency);

  PRCMU__tlm_frequency target;
  std::vector<std::string> seen;
  // Builds one handler per label. The returned lambda copies the what pointer, because the
  // parameter is gone once record returns, but refers to seen so that both handlers add to one
  // list.
  auto record = [&seen](const char* what) {
    return [&seen, what](const zqm_rational_number::rational_number& f) {
      seen.push_back(std::string(what) + " " + std::to_string(f.numerator()) + "/" +
                     std::to_string(f.denominator()));
    };
  };
  target.init_frequency.bind(record("init"));
  target.update_frequency.bind(record("update"));
  ASSERT_TRUE(master.connectTo(target));
  protocol_tlm_frequency& clock = master.implementation;
  // Update is called before init, and a frequency of zero is passed too: both are forwarded as
  // they come, in call order. Zero is expected to read "0/1", with its denominator kept at 1.
  clock.update_frequency(zqm_rational_number::rational_number(26000000, 1));
  clock.update_frequency(zqm_rational_number::rational_number(0, 1));
  clock.init_frequency(zqm_rational_number::rational_number(32768, 1));
  EXPECT_EQ(seen, (std::vector<std::string>{"update 26000000/1", "update 0/1", "init 32768/1"}));
}

}  // namespace
}  // namespace PRCMU_NMS
