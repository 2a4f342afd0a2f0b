// The attention handshake slave: the write aliases and which of them act, the
// four-phase handshake, repetitions, re-initialisation during a request, the
// refused bus and debugger accesses, the debug view and unbound outputs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ip_state.h"
#include "service/attention_slave.h"
#include "tests/support/harness.h"

namespace PRCMU_NMS {
namespace {

using harness::kClear;
using harness::kSet;
using harness::Sent;

// The tests drive a slave from its two sides, the peer's request line and the firmware's bus
// writes, and compare the sends on its three outputs, its register words and its trace lines. A
// request raises phase 1, a write to the toggle alias sends the acknowledge, and the release of
// the request withdraws the acknowledge and raises phase 3. Sends and traces are taken after a
// step, so the next comparison starts empty. Several tests rebuild the slave halfway to change its
// parameters, which also gives them a new recorder.
const std::string kAckMisuse =
    "inst: WARNING. Writing 0x1 with no effect. To send an ATTENTION Ack, write 1 to the toggle register "
    "(ATTN_SLAVE_ACK3)\n";
// This warning and the one above appear with default parameters, so they don't depend on verbose.
const std::string kAgain = "inst: WARNING. Sending an ATTENTION Ack while one has already been sent\n";

Sent ack(uint64_t v) { return Sent{"attn_ack", 0, v}; }
Sent phase1(uint64_t v) { return Sent{"int_phase1", 0, v}; }
Sent phase3(uint64_t v) { return Sent{"int_phase3", 0, v}; }

class AttentionTest : public testing::Test {
 protected:
  void SetUp() override { make(); }
  // May be called again within a test: the bus, both input lines and a new recorder are attached
  // to the new slave. The traces are cleared last, so nothing printed while building reaches the
  // test.
  void make(const sg::Params& params = sg::Params()) {
    slave_ = harness::build<Component__ATTENTION_SLAVE>(params);
    ASSERT_TRUE(*slave_);
    bus_ = std::make_unique<harness::Bus>();
    ASSERT_TRUE(bus_->attach(slave_->port("pvbus_s")));
    ASSERT_TRUE(req_.connectTo(slave_->port("attn_req")));
    ASSERT_TRUE(data_.connectTo(slave_->port("attn_data")));
    out_ = std::make_unique<harness::Recorder>();
    for (const char* p : {"attn_ack", "int_phase1", "int_phase3"}) ASSERT_TRUE(out_->watch(**slave_, p));
    traces_.clear();
  }
  Component__ATTENTION_SLAVE& slave() { return **slave_; }
  uint32_t read(uint64_t offset) { return static_cast<uint32_t>(bus_->read(offset).data); }
  // Result 1 means accepted and 2 refused on the bus, so tests of refused accesses call bus_
  // directly.
  void write(uint64_t offset, uint32_t value) { EXPECT_EQ(bus_->write(offset, value).result, 1u) << offset; }

  // Members are destroyed in reverse order: the recorder, lines and bus go before the slave they
  // are attached to, and the two captures outlive it.
  harness::MessageCapture messages_;
  harness::TraceCapture traces_;
  std::unique_ptr<harness::Built<Component__ATTENTION_SLAVE>> slave_;
  std::unique_ptr<harness::Bus> bus_;
  PRCMU__Signal req_;
  PRCMU__Value data_;
  std::unique_ptr<harness::Recorder> out_;
};

TEST_F(AttentionTest, AliasesStoreByOffsetBitsAndOnlyTheToggleAliasesAct) {
  // Rows build on each other. In each group of four aliases the first stores the value, the second
  // sets its 1 bits, the third clears them and the fourth toggles them: ACK goes 0x1, 0x2, 0x6,
  // 0x4, 0x5, 0x4. In the last row CLEAR goes from 0x1 to 0x2 for a written 0x3, and both
  // interrupts are cleared, so the written bits decide the action, not the resulting word.
  const struct {
    uint64_t offset;
    uint32_t value;
    uint32_t ack;    // ATTN_SLAVE_ACK after the write
    uint32_t clear;  // ATTN_SLAVE_CLEAR after the write
    std::vector<std::string> printed;
    std::vector<Sent> sent;
  } steps[] = {
      {0x10, 0x1, 0x1, 0x0, {kAckMisuse}, {}},
      {0x10, 0x2, 0x2, 0x0, {}, {}},
      {0x14, 0x4, 0x6, 0x0, {}, {}},
      {0x18, 0x2, 0x4, 0x0, {}, {}},
      {0x1C, 0x1, 0x5, 0x0, {}, {ack(kSet)}},
      {0x1C, 0x1, 0x4, 0x0, {kAgain}, {ack(kSet)}},  // the stored bit returns, the ack is sent again
      {0x20, 0x8, 0x4, 0x8, {}, {}},
      {0x20, 0x1, 0x4, 0x1,
       {"inst: WARNING. Writing 0x1 with no effect. To use the ATTN_SLAVE_CLEAR functions, use the toggle register "
        "(ATTN_SLAVE_CLEAR3)\n"},
       {}},
      {0x24, 0x10, 0x4, 0x11, {}, {}},
      {0x28, 0x10, 0x4, 0x1, {}, {}},
      {0x2C, 0x3, 0x4, 0x2, {}, {phase1(kClear), phase3(kClear)}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << std::hex << s.offset << " <- " << s.value);
    write(s.offset, s.value);
    // Both words are read at their toggle offsets because the other aliases refuse reads.
    EXPECT_EQ(read(0x1C), s.ack);
    EXPECT_EQ(read(0x2C), s.clear);
    EXPECT_EQ(traces_.take(), s.printed);
    EXPECT_EQ(out_->take(), s.sent);
  }
}

TEST_F(AttentionTest, TheFourPhaseHandshake) {
  const struct {
    const char* event;
    std::vector<Sent> sent;
    uint32_t status;
  } steps[] = {
      {"peer asserts attn_req", {phase1(kSet)}, 1},
      {"firmware writes 1 to ACK3", {ack(kSet)}, 1},
      {"firmware writes 1 to CLEAR3", {phase1(kClear)}, 1},
      {"peer releases attn_req", {ack(kClear), phase3(kSet)}, 0},
      {"firmware writes 2 to CLEAR3", {phase3(kClear)}, 0},
  };
  // Set before the first request, so each step can show that the handshake leaves the data alone.
  data_.setValue(0xCAFE);
  for (const auto& s : steps) {
    const std::string e = s.event;
    if (e == "peer asserts attn_req") req_.setValue(sg::Signal::Set);
    if (e == "peer releases attn_req") req_.setValue(sg::Signal::Clear);
    if (e == "firmware writes 1 to ACK3") write(0x1C, 1);
    if (e == "firmware writes 1 to CLEAR3") write(0x2C, 1);
    if (e == "firmware writes 2 to CLEAR3") write(0x2C, 2);
    EXPECT_EQ(out_->take(), s.sent) << e;
    // The status follows the request line alone: neither the acknowledge nor the interrupt clears
    // change it.
    EXPECT_EQ(read(0x30), s.status) << e;
    EXPECT_EQ(read(0x00), 0xCAFEu) << e;  // the data stays, whatever the request does
  }
  // A release without an acknowledge still releases attn_ack and raises phase 3.
  req_.setValue(sg::Signal::Set);
  // Drops the phase 1 send of the new request, leaving only what the release causes.
  out_->clear();
  req_.setValue(sg::Signal::Clear);
  EXPECT_EQ(out_->take(), (std::vector<Sent>{ack(kClear), phase3(kSet)}));
  EXPECT_TRUE(traces_.lines.empty());
}

TEST_F(AttentionTest, RepeatedRequestLevelsAreIgnored) {
  make(harness::params({{"verbose", "-2"}}));  // any non-zero value is true
  EXPECT_TRUE(slave().verbose);
  req_.setValue(sg::Signal::Clear);  // last_req starts Clear
  req_.setValue(sg::Signal::Set);
  req_.setValue(sg::Signal::Set);
  // Of three levels received, only the change from Clear to Set drives an output.
  EXPECT_EQ(out_->take(), std::vector<Sent>{phase1(kSet)});
  EXPECT_EQ(traces_.take(),
            (std::vector<std::string>{
                "inst: Just received ATTENTION Request CLEAR from Peer. This will no be processed because we "
                "already received this.\n",
                "inst: Received an ATTENTION Request SET from peer Master\n",
                "inst: Just received ATTENTION Request SET from Peer. This will no be processed because we already "
                "received this.\n"}));
}

TEST_F(AttentionTest, ReinitialisationDuringARequest) {
  std::vector<std::string> log;
  // Logs the control calls that reach the slave's ip_state child, to show that a re-initialisation
  // resets it too.
  harness::ControlSpy ip_state(&log, "ip_state");
  ASSERT_TRUE(ip_state.attach(slave().child("ip_state")->findPort("$control")));
  req_.setValue(sg::Signal::Set);
  write(0x1C, 1);
  // Puts extra bits into the ACK word, so that reading 0 later shows that the whole word was
  // cleared.
  write(0x14, 0x30);
  out_->clear();
  write(0x2C, 4);  // re-initialise
  EXPECT_EQ(log, std::vector<std::string>{"ip_state reset 0"});
  // All three outputs are driven Clear, int_phase3 included, although it had not been raised.
  EXPECT_EQ(out_->take(), (std::vector<Sent>{ack(kClear), phase1(kClear), phase3(kClear)}));
  for (uint64_t offset : {0x00u, 0x1Cu, 0x2Cu, 0x30u}) EXPECT_EQ(read(offset), 0u) << offset;
  // The request survived: a repeated Set is ignored, the next release acts.
  req_.setValue(sg::Signal::Set);
  EXPECT_TRUE(out_->sent.empty());
  // The status was zeroed while the request was still up, and an ignored repeat doesn't set it
  // again.
  EXPECT_EQ(read(0x30), 0u);
  // The acknowledge survived too.
  write(0x1C, 1);
  // Re-initialisation cleared the ACK word and the line but not the memory of having acknowledged,
  // so this write warns and still sends.
  EXPECT_EQ(traces_.take(), std::vector<std::string>{kAgain});
  EXPECT_EQ(out_->take(), std::vector<Sent>{ack(kSet)});
  req_.setValue(sg::Signal::Clear);
  EXPECT_EQ(out_->take(), (std::vector<Sent>{ack(kClear), phase3(kSet)}));
  // A reset requested by the device state acts as the re-initialisation does.
  req_.setValue(sg::Signal::Set);
  out_->clear();
  log.clear();
  PRCMU__Signal resetn;
  ASSERT_TRUE(resetn.connectTo(slave_->port("ip_resetn")));
  IpState::DeviceState::force_for_tests(-1, 1);
  resetn.setValue(sg::Signal::Clear);
  // The forced state is set through a static call, not on this slave, so it is put back as soon as
  // the reset line has acted.
  IpState::DeviceState::force_for_tests(-1, -1);
  EXPECT_EQ(out_->take(), (std::vector<Sent>{ack(kClear), phase1(kClear), phase3(kClear)}));
  EXPECT_EQ(log, std::vector<std::string>{"ip_state reset 0"});
  EXPECT_EQ(read(0x30), 0u);
}

TEST_F(AttentionTest, RefusedAccessesAbortAndDebuggerRefusalsReadZero) {
  harness::ExitLevel level(1);
  harness::StopSpy stops;
  data_.setValue(0x11223344);
  req_.setValue(sg::Signal::Set);
  for (uint64_t offset : {0x04u, 0x10u, 0x14u, 0x18u, 0x20u, 0x24u, 0x28u, 0x34u, 0x1Du})
    EXPECT_EQ(bus_->read(offset).result, 2u) << offset;
  // The width is in bits. A byte read at 0x31 is refused although it lies inside the status word,
  // while the same read at 0x30 works: the access has to start at the register's own offset.
  EXPECT_EQ(bus_->read(0x31, 8).result, 2u);
  for (uint64_t offset : {0x00u, 0x04u, 0x30u, 0x11u}) EXPECT_EQ(bus_->write(offset, 1).result, 2u) << offset;
  EXPECT_EQ(bus_->read(0x30, 8).data, 0x1u);
  // A narrow read returns the low part of the word: the low 16 bits of 0x11223344 are 0x3344.
  EXPECT_EQ(bus_->read(0x00, 16).data, 0x3344u);
  EXPECT_EQ(bus_->read(0x00, 64).data, 0x11223344u);  // 0 above the word
  bus_->fill = 0xEEEEEEEEEEEEEEEEull;
  const harness::Answer refused = bus_->debug_read(0x10);
  EXPECT_EQ(refused.result, 1u);
  // A refused debugger read still answers 1, with a zero word. Only the low 32 bits are written,
  // so the upper half keeps the filler.
  EXPECT_EQ(refused.data, 0xEEEEEEEE00000000ull);
  EXPECT_EQ(bus_->debug_write(0x30, 0).result, 1u);
  // The refused debugger write also answered 1, so only the unchanged status shows that it had no
  // effect.
  EXPECT_EQ(read(0x30), 1u);
  // Nothing is reported and the exit level is not consulted; no trace without verbose.
  EXPECT_TRUE(messages_.log.empty());
  EXPECT_EQ(stops.count, 0u);
  EXPECT_TRUE(traces_.lines.empty());

  make(harness::params({{"verbose", "1"}}));
  bus_->read(0x14);
  bus_->debug_read(0x14);
  bus_->write(0x30, 5);
  bus_->debug_write(0x30, 5);
  bus_->debug_write(0x1C, 1);  // the debugger's write acts as the bus write does
  // Bus and debugger refusals print the same lines, although their results differ. A refused read
  // prints two lines, a refused write one.
  EXPECT_EQ(traces_.take(), (std::vector<std::string>{
                                "inst: read addr=0x14, value=0x0, status=FAIL\n",
                                "inst: TRANSACTION ERROR on attempt to read @0x14\n",
                                "inst: read addr=0x14, value=0x0, status=FAIL\n",
                                "inst: TRANSACTION ERROR on attempt to read @0x14\n",
                                "inst: TRANSACTION ERROR on attempt to write @0x30\n",
                                "inst: TRANSACTION ERROR on attempt to write @0x30\n",
                                "inst: Sending Ack to peer ATTENTION Master\n",
                            }));
  EXPECT_EQ(out_->take(), std::vector<Sent>{ack(kSet)});
}

TEST_F(AttentionTest, DebugViewAndLifecycleTraces) {
  harness::DebugRegisters view(slave_->get()->cadi());
  // Each of the four words is listed once, at the offset where the bus can read it; the other
  // aliases don't appear.
  EXPECT_EQ(view.names(), (std::vector<std::string>{"ATTN_SLAVE_DATA@0x0", "ATTN_SLAVE_ACK@0x1c",
                                                    "ATTN_SLAVE_CLEAR@0x2c", "ATTN_SLAVE_STATUS@0x30"}));
  ASSERT_TRUE(view.write(0x1C, 1));  // the stored word only
  ASSERT_TRUE(view.write(0x2C, 4));
  EXPECT_EQ(read(0x1C), 1u);
  EXPECT_EQ(read(0x2C), 4u);
  // The same values written over the bus would have sent an acknowledge and re-initialised the
  // slave.
  EXPECT_TRUE(out_->sent.empty());

  make(harness::params({{"verbose", "1"}}));
  slave_->control.init();
  slave_->control.reset(3);
  EXPECT_EQ(traces_.take(), (std::vector<std::string>{"inst: INIT Done\n", "inst: RESET Done\n"}));
  // Three sends for the two calls: they are those of the reset, and init adds none.
  EXPECT_EQ(out_->take(), (std::vector<Sent>{ack(kClear), phase1(kClear), phase3(kClear)}));
}

TEST(AttentionStandAlone, UnboundOutputsReachTheDiagnosticExceptInReset) {
  harness::TraceCapture traces;
  auto slave = harness::build<Component__ATTENTION_SLAVE>();
  PRCMU__Signal req;
  ASSERT_TRUE(req.connectTo(slave->port("attn_req")));
  harness::Bus bus(slave->port("pvbus_s"));
  // The quiet setting is global, so it is switched back at the end.
  sg::set_diag_quiet(true);
  const uint64_t before = sg::undefined_behaviour_count();
  slave->control.reset(0);  // tests each port first
  EXPECT_EQ(sg::undefined_behaviour_count(), before);
  req.setValue(sg::Signal::Set);  // int_phase1
  EXPECT_EQ(sg::undefined_behaviour_count(), before + 1);
  bus.write(0x1C, 1);  // attn_ack
  req.setValue(sg::Signal::Clear);  // attn_ack, int_phase3
  // Four unbound sends in all: int_phase1 on the request, attn_ack on the write, then attn_ack and
  // int_phase3 on the release.
  EXPECT_EQ(sg::undefined_behaviour_count(), before + 4);
  sg::set_diag_quiet(false);
  // The status still followed the release, so unbound outputs don't stop the request from being
  // processed.
  EXPECT_EQ(bus.read(0x30).data, 0u);
}

}  // namespace
}  // namespace PRCMU_NMS
