// Catch-all bus target: the outcome of every bus access by the message
// library's exit error level and the stub's error_level, with its warning;
// the data of reads by width and byte lane; debug accesses; input traces.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/stub_fm.h"
#include "tests/support/harness.h"

namespace {

using PRCMU_NMS::Component__STUB_FM;
using zqm_tlm_message::tlm_message;

// The two attribute sets stand for the two worlds. They do not change the outcome of an access,
// but a non-secure read gets its own warning text, while writes print the same text for both.
const pv::MemoryAttributes kSecure = harness::secure();
const pv::MemoryAttributes kNormal = harness::normal();

// Each test builds a stub with make, drives it through bus_, then compares the captured warnings,
// stop count and traces. Members are destroyed in reverse order, so the bus master goes before the
// stub, and the stub goes while the captures still exist.
class StubFm : public testing::Test {
 protected:
  void SetUp() override { restart(); }

  // Fresh message-library state with a capture installed, no stops seen.
  void restart() {
    // The old capture must be gone before the new one is built. A plain assignment would construct
    // the new one first and then run the old destructor, which could undo what the new one had
    // just installed.
    messages_.reset();
    messages_ = std::make_unique<harness::MessageCapture>();
    stops_.count = 0;
  }

  // A fresh stub named "stub", initialised, with a bus master on its pvbus_s.
  // Reads start from an answer buffer of 0xEE bytes, so that a read that puts
  // no data is told apart from one that puts zeros.
  Component__STUB_FM* make(const sg::Params& params = sg::Params()) {
    // Stage::Initialised means the stub is ready for accesses on return. A failed build gives
    // null, which is why callers assert on the result before touching the bus.
    stub_ = harness::build<Component__STUB_FM>(params, harness::Stage::Initialised, "stub");
    if (!*stub_) return nullptr;
    bus_ = std::make_unique<harness::Bus>(stub_->port("pvbus_s"));
    // Same pattern as kUntouched, which the abort cases compare against; the two have to change
    // together.
    bus_->fill = 0xEEEEEEEEEEEEEEEEull;
    return stub_->get();
  }

  // The width code is the base-2 logarithm of the byte count, so code 0 gives 8 bits and code 2
  // gives 8 << 2 = 32.
  static unsigned bits(pv::AccessWidth width) { return 8u << width; }
  // Hands back the transaction result and stores the whole 64-bit answer in *data, even after an
  // abort. Bytes beyond the access width keep the fill pattern, so callers mask them off or expect
  // them.
  pv::Tx_Result read(uint64_t address, pv::AccessWidth width, const pv::MemoryAttributes& attributes,
                     uint64_t* data, bool debug = false) {
    const harness::Answer a =
        debug ? bus_->debug_read(address, bits(width), attributes) : bus_->read(address, bits(width), attributes);
    *data = a.data;
    return a.result;
  }
  // The harness takes the data before the width and attributes, while this helper takes it last;
  // keep the order in mind when changing either call.
  pv::Tx_Result write(uint64_t address, pv::AccessWidth width, const pv::MemoryAttributes& attributes, uint64_t data,
                      bool debug = false) {
    return (debug ? bus_->debug_write(address, data, bits(width), attributes)
                  : bus_->write(address, data, bits(width), attributes))
        .result;
  }
  // Returns a copy of the log. Each warning entry is compared as "W1 " followed by the text.
  std::vector<std::string> warnings() const { return messages_->log; }

  std::unique_ptr<harness::MessageCapture> messages_;
  harness::StopSpy stops_;
  harness::TraceCapture traces_;
  std::unique_ptr<harness::Built<Component__STUB_FM>> stub_;
  std::unique_ptr<harness::Bus> bus_;
};

// What a read leaves in the answer buffer when it aborts without putting any data.
constexpr uint64_t kUntouched = 0xEEEEEEEEEEEEEEEEull;

// Two settings combine here. Exit level 2 adds one simulation stop and then lets error_level
// decide; exit level 3 aborts whatever error_level is; at the other levels tried, a nonzero
// error_level alone aborts. The warning is logged once in every case.
TEST_F(StubFm, BusAccessOutcomeByExitLevelAndErrorLevel) {
  enum Kind { Read, Write };
  struct Case {
    const char* what;
    unsigned exit_level;
    const char* error_level;
    Kind kind;
    bool normal_world;
    // 1 is a completed access, 2 an aborted one.
    uint32_t result;
    unsigned stops;
    // A completed 32-bit read replaces the low half only: 0x12345678 over the fill gives
    // 0xEEEEEEEE12345678. Write rows hold 0 here, which is not compared.
    uint64_t data;  // the whole answer buffer of a read
    const char* warning;
  };
  const Case cases[] = {
      {"secure read", 0, "0", Read, false, 1, 0, 0xEEEEEEEE12345678ull,
       "stub: component not supported: R 32 bits 0x12345678 @0x40\n"},
      {"non-secure read", 0, "0", Read, true, 1, 0, 0xEEEEEEEE12345678ull,
       "stub: component not supported: R nonsecure 0x12345678 32 bits @0x40\n"},
      {"secure write", 0, "0", Write, false, 1, 0, 0, "stub: component not supported: W 32 bits 0xAB @0x40\n"},
      {"non-secure write", 0, "0", Write, true, 1, 0, 0, "stub: component not supported: W 32 bits 0xAB @0x40\n"},
      {"error_level aborts a read", 0, "1", Read, false, 2, 0, kUntouched,
       "stub: component not supported: R 32 bits 0x12345678 @0x40\n"},
      {"error_level aborts a write", 0, "0xFFFFFFFF", Write, true, 2, 0, 0,
       "stub: component not supported: W 32 bits 0xAB @0x40\n"},
      {"exit level 1 changes nothing", 1, "0", Read, true, 1, 0, 0xEEEEEEEE12345678ull,
       "stub: component not supported: R nonsecure 0x12345678 32 bits @0x40\n"},
      {"exit level 2: stop, then the read completes", 2, "0", Read, false, 1, 1, 0xEEEEEEEE12345678ull,
       "stub: component not supported: R 32 bits 0x12345678 @0x40\n"},
      {"exit level 2: stop, then the write completes", 2, "0", Write, false, 1, 1, 0,
       "stub: component not supported: W 32 bits 0xAB @0x40\n"},
      {"exit level 2 with error_level: stop and abort a read", 2, "5", Read, true, 2, 1, kUntouched,
       "stub: component not supported: R nonsecure 0x12345678 32 bits @0x40\n"},
      {"exit level 2 with error_level: stop and abort a write", 2, "5", Write, false, 2, 1, 0,
       "stub: component not supported: W 32 bits 0xAB @0x40\n"},
      {"exit level 3 aborts a read without data", 3, "0", Read, false, 2, 0, kUntouched,
       "stub: component not supported: R 32 bits 0x12345678 @0x40\n"},
      {"exit level 3 aborts a write", 3, "0", Write, true, 2, 0, 0,
       "stub: component not supported: W 32 bits 0xAB @0x40\n"},
      {"exit level 3 aborts whatever error_level says", 3, "1", Read, true, 2, 0, kUntouched,
       "stub: component not supported: R nonsecure 0x12345678 32 bits @0x40\n"},
      {"exit level 4 changes nothing", 4, "0", Write, false, 1, 0, 0,
       "stub: component not supported: W 32 bits 0xAB @0x40\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows must not see each other's warnings, stops or exit level, so the message state is
    // renewed before the stub is built.
    restart();
    sg::Params p;
    p["value"] = "0x12345678";
    p["error_level"] = c.error_level;
    ASSERT_NE(make(p), nullptr);
    // This is a static member, not a setting of the stub. It is set after make so that building
    // runs at the level restart left behind.
    tlm_message::m_exit_error_level = c.exit_level;
    const pv::MemoryAttributes& attributes = c.normal_world ? kNormal : kSecure;
    uint64_t data = 0;
    const uint32_t result = c.kind == Read ? read(0x40, pv::ACCESS_32_BITS, attributes, &data)
                                           : write(0x40, pv::ACCESS_32_BITS, attributes, 0xAB);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(stops_.count, c.stops);
    if (c.kind == Read) {
      EXPECT_EQ(data, c.data);
    }
    // Comparing the whole list also catches a second warning or one logged while the stub was
    // being built.
    EXPECT_EQ(warnings(), std::vector<std::string>{std::string("W1 ") + c.warning});
  }
}

// For 8, 16 and 64 bits the value is shifted right by eight bits per byte of offset in its word:
// 16 bits at 0x103 gives 0xB3B2B1B0 >> 24 = 0x00B3. A 32-bit read ignores the offset.
TEST_F(StubFm, ReadDataByWidthAndByteLane) {
  struct Case {
    uint64_t address;
    pv::AccessWidth width;
    uint64_t data;  // the access's bytes
  };
  // value: bytes B3 B2 B1 B0 = 0xB3 0xB2 0xB1 0xB0.
  const Case cases[] = {
      {0x100, pv::ACCESS_8_BITS, 0xB0},
      {0x101, pv::ACCESS_8_BITS, 0xB1},
      {0x102, pv::ACCESS_8_BITS, 0xB2},
      {0x103, pv::ACCESS_8_BITS, 0xB3},
      {0x100, pv::ACCESS_16_BITS, 0xB1B0},
      {0x101, pv::ACCESS_16_BITS, 0xB2B1},
      {0x103, pv::ACCESS_16_BITS, 0x00B3},  // nothing above the value's top byte
      {0x100, pv::ACCESS_32_BITS, 0xB3B2B1B0},
      {0x102, pv::ACCESS_32_BITS, 0xB3B2B1B0},  // whole, not rotated
      {0x103, pv::ACCESS_32_BITS, 0xB3B2B1B0},
      {0x100, pv::ACCESS_64_BITS, 0x00000000B3B2B1B0ull},
      {0x102, pv::ACCESS_64_BITS, 0x000000000000B3B2ull},
  };
  sg::Params p;
  p["value"] = "0xB3B2B1B0";
  // Silences the traces that debug reads would otherwise print for each row.
  p["verbose"] = false;
  ASSERT_NE(make(p), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "address 0x" << std::hex << c.address << " width code " << c.width);
    const unsigned bytes = 1u << c.width;
    // 64 bits is handled apart because shifting a 64-bit one by 64 is undefined. For 16 bits the
    // mask is (1 << 16) - 1 = 0xFFFF.
    const uint64_t mask = bytes == 8 ? ~0ull : (1ull << (8 * bytes)) - 1;
    uint64_t bus = 0;
    uint64_t debug = 0;
    EXPECT_EQ(read(c.address, c.width, kSecure, &bus), 1u);
    // A debug read must deliver the same lanes as a bus read.
    EXPECT_EQ(read(c.address, c.width, kSecure, &debug, true), 1u);
    EXPECT_EQ(bus & mask, c.data);
    EXPECT_EQ(debug & mask, c.data);
  }
}

// Reads print the full 32-bit value whatever the width or lane. Writes print the data cut to the
// access width, and to 32 bits at most, so a 64-bit write of 0x1122334455667788 shows 0x55667788.
TEST_F(StubFm, WarningTextsByWidth) {
  struct Case {
    bool is_write;
    uint64_t address;
    pv::AccessWidth width;
    uint64_t data;
    const char* warning;
  };
  const Case cases[] = {
      {false, 0x41, pv::ACCESS_8_BITS, 0, "stub: component not supported: R 8 bits 0xCAFE0001 @0x41\n"},
      {false, 0x42, pv::ACCESS_16_BITS, 0, "stub: component not supported: R 16 bits 0xCAFE0001 @0x42\n"},
      {false, 0xFFFFFFF8, pv::ACCESS_64_BITS, 0, "stub: component not supported: R 64 bits 0xCAFE0001 @0xFFFFFFF8\n"},
      {true, 0x43, pv::ACCESS_8_BITS, 0x1234, "stub: component not supported: W 8 bits 0x34 @0x43\n"},
      {true, 0x44, pv::ACCESS_16_BITS, 0x123456, "stub: component not supported: W 16 bits 0x3456 @0x44\n"},
      {true, 0x48, pv::ACCESS_64_BITS, 0x1122334455667788ull,
       "stub: component not supported: W 64 bits 0x55667788 @0x48\n"},
  };
  sg::Params p;
  p["value"] = "0xCAFE0001";
  ASSERT_NE(make(p), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    // One stub serves all rows, so the log is emptied to leave just this row's warning.
    messages_->clear();
    uint64_t data = 0;
    const uint32_t r = c.is_write ? write(c.address, c.width, kSecure, c.data) : read(c.address, c.width, kSecure, &data);
    EXPECT_EQ(r, 1u);
    EXPECT_EQ(warnings(), std::vector<std::string>{std::string("W1 ") + c.warning});
  }
}

TEST_F(StubFm, WritesAreDroppedAndParameterChangesApplyFromTheNextAccess) {
  ASSERT_NE(make(), nullptr);
  uint64_t data = 0;
  EXPECT_EQ(write(0x10, pv::ACCESS_32_BITS, kSecure, 0xAB), 1u);
  EXPECT_EQ(read(0x10, pv::ACCESS_32_BITS, kSecure, &data), 1u);
  // The upper half of the buffer still holds the fill, hence the mask.
  EXPECT_EQ(data & 0xFFFFFFFFu, 0u) << "the default value, not the written 0xAB";

  const int64_t value = 0x1'87654321;  // the bits above 32 are dropped
  ASSERT_EQ((*stub_)->parameter_write_func(0x10000008, &value), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(read(0x10, pv::ACCESS_32_BITS, kSecure, &data), 1u);
  EXPECT_EQ(data & 0xFFFFFFFFu, 0x87654321u);

  // Any nonzero level would do; it turns both reads and writes into aborts without rebuilding the
  // stub.
  const int64_t error_level = 7;
  ASSERT_EQ((*stub_)->parameter_write_func(0x10000005, &error_level), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(read(0x10, pv::ACCESS_32_BITS, kSecure, &data), 2u);
  EXPECT_EQ(write(0x10, pv::ACCESS_32_BITS, kSecure, 0xAB), 2u);
}

// Debug accesses ignore both error settings, and verbose decides only whether they are traced. The
// 16-bit write of 0xABBEEF is traced as 0xBEEF, cut to its width.
TEST_F(StubFm, DebugAccessesAlwaysCompleteWithoutWarnings) {
  struct Case {
    const char* what;
    bool verbose;
    unsigned exit_level;
    const char* error_level;
    const char* trace;
  };
  const Case cases[] = {
      {"verbose by default", true, 0, "0", "stub: dbg Rd @0x10 0x12345678\nstub: dbg Wr @0x22 0xBEEF\n"},
      {"quiet", false, 0, "0", ""},
      {"error_level ignored", true, 0, "1", "stub: dbg Rd @0x10 0x12345678\nstub: dbg Wr @0x22 0xBEEF\n"},
      {"exit level 2: no stop", true, 2, "0", "stub: dbg Rd @0x10 0x12345678\nstub: dbg Wr @0x22 0xBEEF\n"},
      {"exit level 3: no abort", false, 3, "1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    sg::Params p;
    p["value"] = "0x12345678";
    p["error_level"] = c.error_level;
    // The parameter stays unset in the verbose rows, so they also check that its default is on.
    if (!c.verbose) p["verbose"] = false;
    ASSERT_NE(make(p), nullptr);
    tlm_message::m_exit_error_level = c.exit_level;
    uint64_t data = 0;
    // Drops anything traced during the build, leaving the two accesses below.
    traces_.clear();
    const uint32_t r_read = read(0x10, pv::ACCESS_32_BITS, kNormal, &data, true);
    const uint32_t r_write = write(0x22, pv::ACCESS_16_BITS, kNormal, 0xABBEEF, true);
    EXPECT_EQ(traces_.text(), c.trace);
    EXPECT_EQ(r_read, 1u);
    EXPECT_EQ(r_write, 1u);
    EXPECT_EQ(data & 0xFFFFFFFFu, 0x12345678u);
    EXPECT_TRUE(warnings().empty());
    EXPECT_EQ(stops_.count, 0u);
  }
}

// verbose governs dbg_signal, traced on both edges, while clock_reset governs the reset and the
// clocks. Reset is reported when the line is cleared, not when it is set. Frequencies print as
// signed 32-bit numbers: 3000000000 - 4294967296 = -1294967296.
TEST_F(StubFm, InputTraces) {
  // The values index kPort below, so both lists must keep the same order.
  enum Input { DbgSignal, Resetn, KerClk, BusClk };
  struct Case {
    bool verbose;
    bool clock_reset;
    Input input;
    // A signal state or a frequency in Hz, depending on the input.
    uint32_t value;
    const char* trace;
  };
  const Case cases[] = {
      {true, false, DbgSignal, sg::Signal::Set, "stub: dbg_signal Set\n"},
      {true, false, DbgSignal, sg::Signal::Clear, "stub: dbg_signal cleared\n"},
      {false, true, DbgSignal, sg::Signal::Set, ""},
      {false, true, Resetn, sg::Signal::Clear, "stub: Reset received\n"},
      {false, true, Resetn, sg::Signal::Set, ""},
      {true, false, Resetn, sg::Signal::Clear, ""},
      {false, true, KerClk, 19200000, "stub: Clock 2 value received: 19200000 Hz\n"},
      {false, true, BusClk, 3000000000u, "stub: Clock 1 value received: -1294967296 Hz\n"},
      {true, false, BusClk, 100, ""},
      {true, false, KerClk, 100, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "input " << c.input << " value " << c.value << " verbose " << c.verbose
                                    << " clock_reset " << c.clock_reset);
    sg::Params p;
    p["verbose"] = c.verbose;
    p["clock_reset"] = c.clock_reset;
    ASSERT_NE(make(p), nullptr);
    static const char* const kPort[] = {"dbg_signal", "ip_resetn", "ip_ker_clk", "ip_bus_clk"};
    const bool is_signal = c.input == DbgSignal || c.input == Resetn;
    // Just one of these two gets connected. Both are local to the loop body, so they are gone
    // before the next row replaces the stub.
    PRCMU_NMS::PRCMU__Signal signal;
    PRCMU_NMS::PRCMU__Frequency frequency;
    // The cast gives both branches a common type; the connection needs only the base port, while
    // setValue below is called on the concrete one.
    sg::Port* driver = is_signal ? static_cast<sg::Port*>(&signal) : &frequency;
    ASSERT_TRUE(driver->connectTo(stub_->port(kPort[c.input])));
    traces_.clear();
    if (is_signal) signal.setValue(static_cast<sg::Signal::State>(c.value));
    else frequency.setValue(c.value);
    EXPECT_EQ(traces_.text(), c.trace);
  }
}

}  // namespace
