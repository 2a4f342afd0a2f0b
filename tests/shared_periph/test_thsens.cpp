// Thermal sensor: the input file, measurements timed by the divided clock,
// the status count field, the interrupt, the correction lock, the reset that
// keeps the sample sequence, and the bus misses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "shared_periph/thsens.h"
#include "tests/support/harness.h"
#include "tests/support/temp_file.h"

namespace PRCMU_NMS {
namespace {

using harness::kClear;
using harness::kSet;
using harness::run_us;
using O = Component__THSENS::Offset;

// A file in the test's temporary folder, removed with the object.
class TempFile {
 public:
  // Binary mode keeps the \r\n of the contents as written on any platform. The stream closes at
  // the end of the constructor, so the file is complete before a component opens it.
  TempFile(const std::string& name, const std::string& content) : path_(testing::TempDir() + "thsens_" + name) {
    std::ofstream out(path_, std::ios::binary);
    out << content;
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A component is made with or without a clock, since several tests need the clock missing or set
// in a special way. The trace capture is declared first and so outlives the component.
class ThsensTest : public testing::Test {
 protected:
  Component__THSENS& make(std::initializer_list<std::pair<const char*, std::string>> params = {},
                          harness::Stage stage = harness::Stage::Reset) {
    // The traces are not cleared after the build, because the tests of the input file check what
    // was logged while it was opened.
    built = harness::build<Component__THSENS>(harness::params(params), stage);
    EXPECT_TRUE(bus.attach(built->port("pvbus_s")));
    return **built;
  }
  // The sensor with a 1 MHz clock and its interrupt recorded.
  Component__THSENS& clocked(std::initializer_list<std::pair<const char*, std::string>> params = {}) {
    // At 1 MHz with the default divider of 77 one divided tick is 156 us, the wait that measure()
    // uses.
    Component__THSENS& c = make(params);
    EXPECT_TRUE(clock.attach(built->port("clk_in")));
    clock.set(1000000);
    EXPECT_TRUE(intr.watch(c, "intr"));
    return c;
  }
  uint32_t read(uint64_t offset) { return static_cast<uint32_t>(bus.read(offset).data); }
  // Starts a measurement and lets one tick of the default divided clock pass.
  void measure() {
    // A write of 1 starts a measurement even when the bit is already 1, so this can be called in a
    // row without a stop between. It needs a 1 MHz clock and the default divider to finish in 156
    // us.
    bus.write(O::THSENS_CTRL, 1);
    run_us(156);
  }

  harness::TraceCapture traces;
  std::unique_ptr<harness::Built<Component__THSENS>> built;
  harness::Bus bus;
  harness::Clock clock;
  harness::Recorder intr;
};

TEST_F(ThsensTest, InputFileValuesUpToTheFirstTokenThatIsNoUnsignedNumber) {
  // Numbers are read until the first failure and the rest of the file is dropped: "12abc 40" gives
  // 12 and never reaches 40, "0x10" is read as decimal and stops at the x. 4294967296 is one above
  // the 32-bit range and ends the list too, while -5 wraps to 2^32 - 5. A list that would be empty
  // becomes the single value 0.
  const struct {
    const char* name;
    const char* content;
    std::vector<uint32_t> list;
  } cases[] = {
      {"three", "10 20 30\n", {10, 20, 30}},
      {"glued", "12abc 40\n", {12}},
      {"hex", "0x10 5\n", {0}},
      {"fraction", "7.5 9\n", {7}},
      {"comma", "1,2\n", {1}},
      {"word", "abc 1\n", {0}},
      {"empty", "", {0}},
      {"no_line_end", "5\t6", {5, 6}},
      {"windows", "1\r\n2\r\n3\r\n", {1, 2, 3}},
      {"mixed_blanks", "  \n\t4 \r\n\n  8\t\t", {4, 8}},
      {"too_big", "1 4294967296 3", {1}},
      {"largest", "4294967295", {4294967295u}},
      {"plus", "+7 +8", {7, 8}},
      {"minus", "-5", {4294967291u}},  // as the standard extraction of an unsigned value takes it
      // The name is used as it stands: no shell, no expansion.
      {"name with blanks $HOME *;x", "42", {42}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFile file(c.name, c.content);
    Component__THSENS& s = make({{"filename", file.path()}});
    EXPECT_EQ(s.sample_list, c.list);
    // A file that opens gives no message, not even when it holds no number at all.
    EXPECT_TRUE(traces.lines.empty());
  }
}

TEST_F(ThsensTest, AFileThatCannotBeOpenedOrNoNameGivesTheSingleValueZero) {
  // Missing, a folder, a pipe without a writer: none can be opened as a file.
  const harness::TempDir dir;
  // A plain blocking open of a pipe for reading waits for a writer, so a sensor that tried it
  // would hang the test here.
  const harness::TempFifo fifo;
  // An empty path would test the case without a name instead, which opens nothing and gives no
  // message.
  ASSERT_FALSE(dir.path().empty());
  ASSERT_FALSE(fifo.path().empty());
  for (const std::string& name : {testing::TempDir() + "thsens_no_such_file", dir.path(), fifo.path()}) {
    SCOPED_TRACE(name);
    Component__THSENS& s = make({{"filename", name}});
    EXPECT_EQ(s.sample_list, std::vector<uint32_t>{0});
    // The message comes without verbose. A missing name, checked below, is no error: the list is
    // the same but nothing is logged, and verbose adds just the line with the empty name.
    EXPECT_EQ(traces.take(), std::vector<std::string>{"inst: Unable to open file '" + name + "'\n"});
  }

  Component__THSENS& quiet = make();
  EXPECT_EQ(quiet.sample_list, std::vector<uint32_t>{0});
  EXPECT_TRUE(traces.lines.empty());
  make({{"verbose", "1"}});
  EXPECT_EQ(traces.take(), std::vector<std::string>{"inst: Opening input file=''\n"});
}

TEST_F(ThsensTest, MeasurementFallsOneTickOfTheDividedClockAfterTheStart) {
  Component__THSENS& s = clocked({{"verbose", "0"}});
  // The list is the single value 0, so the temperature read later is 0 + 9.
  s.THSENS_DCORRECT = 9;
  // 1 MHz / (2 x 77 + 2): one tick is 156 us.
  bus.write(O::THSENS_CTRL, 1);
  // 0x40 is set by the start and stays after the measurement: the later 0x61 is 0x40, the
  // interrupt bit 0x20 and a count field of 1.
  EXPECT_EQ(read(O::THSENS_STATUS), 0x40u);
  run_us(155);
  EXPECT_TRUE(intr.sent.empty());
  run_us(1);
  EXPECT_EQ(intr.values("intr"), std::vector<uint64_t>{kSet});
  EXPECT_EQ(read(O::THSENS_TEMP), 9u);
  EXPECT_EQ(read(O::THSENS_STATUS), 0x61u);
  // 0x105 keeps 5: 1 MHz / 12, one tick is 12 us, reprogrammed at once.
  intr.clear();
  bus.write(O::THSENS_CTRL, 1);
  // The measurement was started with the 156 us tick. Since no time passes between the two writes,
  // its end at 12 us shows that the new divider applies to a pending measurement.
  bus.write(O::THSENS_CLKDIV, 0x105);
  EXPECT_EQ(read(O::THSENS_CLKDIV), 5u);
  run_us(11);
  EXPECT_TRUE(intr.sent.empty());
  run_us(1);
  EXPECT_EQ(intr.values("intr"), std::vector<uint64_t>{kSet});
}

TEST_F(ThsensTest, StatusCountBitsAccumulateAndResetKeepsTheSequence) {
  TempFile file("sequence", "10 20 30");
  Component__THSENS& s = clocked({{"filename", file.path()}});
  // The field shows as many ones as the count has binary digits: 2 and 3 give 3, 4 to 7 give 7, 8
  // to 15 give 0xF, and 16 fills the five bits.
  const uint32_t counts[20] = {1,   3,   3,   7,   7,   7,   7,   0xF,  0xF,  0xF,
                               0xF, 0xF, 0xF, 0xF, 0xF, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F};
  // The list of three starts again from its first value after the third measurement.
  const uint32_t temps[5] = {10, 20, 30, 10, 20};
  for (unsigned n = 0; n < 20; ++n) {
    measure();
    EXPECT_EQ(read(O::THSENS_STATUS) & 0x1F, counts[n]) << "measurement " << n + 1;
    if (n < 5) {
      EXPECT_EQ(read(O::THSENS_TEMP), temps[n]) << "measurement " << n + 1;
    }
  }
  EXPECT_EQ(s.measurement_count, 20u);
  // A reset clears the registers but keeps the list position and the count,
  // and neither cancels a pending measurement nor drives intr.
  bus.write(O::THSENS_CTRL, 1);
  intr.clear();
  built->control.reset(0);
  EXPECT_EQ(read(O::THSENS_STATUS), 0u);
  EXPECT_EQ(read(O::THSENS_CTRL), 0u);
  EXPECT_EQ(read(O::THSENS_CLKDIV), 77u);
  EXPECT_TRUE(intr.sent.empty());
  run_us(156);
  EXPECT_EQ(intr.values("intr"), std::vector<uint64_t>{kSet});
  // STATUS was 0 after the reset, yet the count field is full at once, because it follows the kept
  // count of 21, which has five binary digits. 0x20 is the interrupt; 0x40 stays clear because the
  // reset removed it.
  EXPECT_EQ(read(O::THSENS_STATUS), 0x3Fu);
  EXPECT_EQ(read(O::THSENS_TEMP), 30u);  // the 21st value, not the first
}

TEST_F(ThsensTest, CorrectionClampAndWrap) {
  TempFile file("corrections", "120 120 4294967295");
  Component__THSENS& s = clocked({{"filename", file.path()}});
  // 120 + 7 = 127 is taken as it is. 120 + 8 = 128 is above 127 and reads as 383, which is 0x17F.
  // 4294967295 + 5 wraps in 32 bits to 4, which is again within the limit.
  const struct {
    uint32_t correction;
    uint32_t temp;
  } steps[] = {{7, 127}, {8, 383}, {5, 4}};
  for (const auto& st : steps) {
    // The correction takes writes just while the sensor is stopped, and measure() leaves it
    // enabled, so each step stops it first.
    bus.write(O::THSENS_CTRL, 0);
    bus.write(O::THSENS_DCORRECT, st.correction);
    measure();
    EXPECT_EQ(read(O::THSENS_TEMP), st.temp) << st.correction;
  }
  // Locked while enabled, open again after a stop; only bits 0-4 are kept.
  bus.write(O::THSENS_DCORRECT, 0x1F);
  EXPECT_EQ(s.THSENS_DCORRECT, 5u);
  bus.write(O::THSENS_CTRL, 0);
  bus.write(O::THSENS_DCORRECT, 0x3F);
  EXPECT_EQ(s.THSENS_DCORRECT, 0x1Fu);
}

TEST_F(ThsensTest, InterruptClearAndCancel) {
  Component__THSENS& s = clocked();
  measure();
  intr.clear();
  // Bit 0 of the value does the clearing. A write of 0 leaves the interrupt set and sends nothing
  // on intr.
  bus.write(O::THSENS_IT_CLR, 0);
  EXPECT_TRUE(intr.sent.empty());
  EXPECT_EQ(read(O::THSENS_STATUS) & 0x20, 0x20u);
  bus.write(O::THSENS_IT_CLR, 3);
  EXPECT_EQ(intr.values("intr"), std::vector<uint64_t>{kClear});
  EXPECT_EQ(read(O::THSENS_STATUS) & 0x20, 0u);
  EXPECT_EQ(read(O::THSENS_IT_CLR), 0u);  // the bus reads 0, the stored bit is 1
  EXPECT_EQ(s.THSENS_IT_CLR, 1u);
  // 3 stores 1 and starts; a stop before the tick cancels it.
  intr.clear();
  bus.write(O::THSENS_CTRL, 3);
  EXPECT_EQ(s.THSENS_CTRL, 1u);
  // 100 of the 156 us have passed, so the measurement is still pending when the stop comes.
  run_us(100);
  bus.write(O::THSENS_CTRL, 0);
  EXPECT_EQ(read(O::THSENS_STATUS) & 0x40, 0u);
  run_us(1000);
  EXPECT_TRUE(intr.sent.empty());
  // The one measurement is that of measure() at the start; the cancelled one did not count.
  EXPECT_EQ(s.measurement_count, 1u);
}

// intr is left unbound here, so both the measurement and the clear must cope without a line to
// drive.
TEST_F(ThsensTest, InterruptClearWithoutABoundLineStillClearsTheStatusBit) {
  Component__THSENS& s = make();
  ASSERT_TRUE(clock.attach(built->port("clk_in")));
  clock.set(1000000);
  measure();
  EXPECT_EQ(s.THSENS_STATUS & 0x20, 0x20u);
  bus.write(O::THSENS_IT_CLR, 1);
  EXPECT_EQ(s.THSENS_STATUS & 0x20, 0u);
}

TEST_F(ThsensTest, WithoutAClockNoMeasurementComes) {
  Component__THSENS& s = make();
  bus.write(O::THSENS_CTRL, 1);
  // 10 000 us would hold 64 ticks of the default divided clock at 1 MHz.
  run_us(10000);
  EXPECT_EQ(s.measurement_count, 0u);
  ASSERT_TRUE(clock.attach(built->port("clk_in")));
  clock.set(0);
  run_us(10000);
  EXPECT_EQ(s.measurement_count, 0u);
}

TEST_F(ThsensTest, AMeasurementBeforeInitTakesTheValueZero) {
  Component__THSENS& s = make({}, harness::Stage::Configured);
  ASSERT_TRUE(clock.attach(built->port("clk_in")));
  clock.set(1000000);
  s.THSENS_DCORRECT = 3;
  bus.write(O::THSENS_CTRL, 1);
  // The divider of 77 is not yet in force before init, so a tick takes 1 us and 10 us are enough.
  // The value is 0 from the missing list plus the correction of 3.
  run_us(10);  // the divider still runs 1:1
  EXPECT_EQ(s.measurement_count, 1u);
  EXPECT_EQ(s.THSENS_TEMP, 3u);
}

TEST_F(ThsensTest, BusMissesReadDeadBeefAndWritesAreIgnored) {
  Component__THSENS& s = make({{"verbose", "1"}});
  // Stored directly, not over the bus, so the register has a value to read but no measurement
  // starts.
  s.THSENS_CTRL = 1;
  // The pattern fills the read buffer beforehand and so shows which bytes the component wrote.
  bus.fill = 0xEEEEEEEEEEEEEEEEull;
  // A miss answers ok with the part of 0xDEADBEEF that belongs to the address: byte 1 is 0xBE, and
  // the half word at 2 is 0xDEAD. The 64-bit read of a register overwrites all eight bytes, so its
  // upper half is 0 and not the pattern.
  const struct {
    uint64_t offset;
    unsigned width;
    uint64_t data;
  } reads[] = {
      {0x00, 8, 0xEEEEEEEEEEEEEE01ull},  {0x01, 8, 0xEEEEEEEEEEEEEEBEull}, {0x02, 16, 0xEEEEEEEEEEEEDEADull},
      {0x18, 32, 0xEEEEEEEEDEADBEEFull}, {0x0C, 64, 0x000000000000004Dull},
  };
  for (const auto& r : reads) {
    const harness::Answer a = bus.read(r.offset, r.width);
    EXPECT_TRUE(a.ok());
    EXPECT_EQ(a.data, r.data) << std::hex << r.offset;
  }
  traces.clear();
  // 0x14 and 0x04 are readable registers that take no writes. The write answers ok, and verbose
  // logs the attempt and then the refusal.
  EXPECT_TRUE(bus.write(0x14, 0x55).ok());
  EXPECT_TRUE(bus.write(0x04, 0x55).ok());
  EXPECT_EQ(s.THSENS_TEMP, 0u);
  EXPECT_EQ(s.THSENS_STATUS, 0u);
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{
                                "inst: registerWrite(@0x14, 55)\n",
                                "inst: registerWrite: unable to write at @0x14\n",
                                "inst: registerWrite(@0x4, 55)\n",
                                "inst: registerWrite: unable to write at @0x4\n",
                            }));
  traces.clear();
  bus.read(0x0C);
  // The trace prints the whole word of a miss, not the part chosen by the address.
  bus.read(0x33);
  EXPECT_EQ(traces.texts(), (std::vector<std::string>{"inst: registerRead(@0xc) = 0x4d\n",
                                                      "inst: registerRead(@0x33) = 0xdeadbeef\n"}));
}

TEST_F(ThsensTest, DebugBusAccessesHaveTheSideEffectsButTheDebugViewHasNone) {
  Component__THSENS& s = clocked({{"verbose", "1"}});
  traces.clear();
  // A debug write over the bus takes the same path as a normal one and starts a measurement. The
  // write through the debug view further down sets the same bit without starting anything.
  EXPECT_TRUE(bus.debug_write(O::THSENS_CTRL, 1).ok());
  run_us(156);
  EXPECT_EQ(s.measurement_count, 1u);
  EXPECT_EQ(traces.texts().back(), "inst: timer_callback_handler.signal()\n");

  // Stops the sensor, so that the 1 read back later can come from nothing but the debug view.
  bus.write(O::THSENS_CTRL, 0);
  Component_CADI<Component__THSENS>* view = s.cadi();
  ASSERT_NE(view, nullptr);
  eslapi::CADIReg_t reg;
  reg.regNumber = 0;  // THSENS_CTRL
  reg.bytes[0] = 1;
  uint32_t done = 0;
  ASSERT_EQ(view->CADIRegWrite(1, &reg, &done, true), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(s.THSENS_CTRL, 1u);
  run_us(1000);
  EXPECT_EQ(s.measurement_count, 1u);  // no measurement started
}

}  // namespace
}  // namespace PRCMU_NMS
