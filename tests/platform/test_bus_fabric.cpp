// The bus fabric: decoders, bus slaves in device and memory mode, mappers and
// their owners' decisions, remembered routes and what makes them be asked
// again, and bad input.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/pv_components.h"
#include "platform/pv_protocols.h"
#include "platform/pv_remap.h"
#include "platform/pv_types.h"
#include "platform/sg_component.h"
#include "platform/sg_diag.h"

namespace {

using PRCMU_NMS::PRCMU__PVBus;
using PRCMU_NMS::PRCMU__PVBusMapperControl;
using PRCMU_NMS::PRCMU__PVBusSlaveControl;
using PRCMU_NMS::PRCMU__PVDevice;

// The constructor takes, in this order, normal world, privileged and master ID. The two constants
// therefore differ in the world alone, both being unprivileged with master ID 0.
const pv::MemoryAttributes kSecure(false, false, 0);
const pv::MemoryAttributes kNormal(true, false, 0);

// Builds one component through its published factory and hands it to the caller as the owner. T
// has to be the class that this factory builds, because the cast is static and a mismatch would go
// unnoticed.
template <class T>
std::unique_ptr<T> make(sg::ComponentFactory* (*get)(), const std::string& name, const sg::Params& params = {}) {
  sg::ComponentFactory* f = get();
  sg::ComponentBase* c = f->instantiate(name, nullptr, params);
  // The getter handed out a reference to the factory, which is given back here once the component
  // exists. The component goes on living without it.
  f->dereference();
  return std::unique_ptr<T>(static_cast<T*>(c));
}

// The parameter set for a bus slave of this many bytes. A size of 0 stands for the full 2^64,
// which a 64-bit number cannot hold.
sg::Params sized(uint64_t size) {
  sg::Params p;
  p["size"] = size;
  return p;
}

// One access as the device behaviour saw it, so the address is the offset left after any rebasing
// by decoders on the way. For reads the data field is just 0.
struct Access {
  bool write;
  bool debug;
  uint64_t address;
  unsigned width_bits;
  pv::MemoryAttributes attributes;
  uint64_t data;  // written data (first 8 bytes)
};

// A bus slave in device mode with recording device behaviours.  A read answers
// tag ^ offset in all eight bytes of the buffer.
class Device {
 public:
  // The behaviours capture this, so a Device has to stay where it was built. Plain and debug
  // accesses share their handlers and are told apart in the log by the debug flag. Until a test
  // calls setAccess through control, accesses arrive in these handlers.
  explicit Device(uint64_t size, uint64_t tag = 0xA5A5000000000000ull, const std::string& name = "dev")
      : slave(make<sg::PVBusSlave>(&PVBusSlave_GetFactory, name, sized(size))), tag_(tag) {
    port.read.bind([this](pv::ReadTransaction tx) { return on_read(tx); });
    port.debugRead.bind([this](pv::ReadTransaction tx) { return on_read(tx); });
    port.write.bind([this](pv::WriteTransaction tx) { return on_write(tx); });
    port.debugWrite.bind([this](pv::WriteTransaction tx) { return on_write(tx); });
    // The master side makes the connection: the slave component calls out through its device port,
    // while its control port is called by the test, so there the test's port does the connecting.
    slave->device.connectTo(port);
    control.connectTo(slave->control);
  }
  PRCMU__PVBus& input() { return slave->pvbus_s; }
  // Valid only after at least one access was logged, since back() on an empty vector is undefined.
  // Tests therefore check the access or the log size first.
  const Access& last() const { return log.back(); }

  std::unique_ptr<sg::PVBusSlave> slave;
  PRCMU__PVDevice port;
  PRCMU__PVBusSlaveControl control;
  std::vector<Access> log;
  // What the handlers answer from now on. A test sets it to Abort to tell a refusal by the device
  // from one made earlier on the route.
  pv::Tx_Result result = pv::Tx_Result::Done;

 private:
  pv::Tx_Result on_read(pv::ReadTransaction tx) {
    // Logged before answering, so an access that the device itself aborts still counts as having
    // reached it.
    log.push_back({false, tx.isDebug(), tx.getAddress(), tx.getAccessBitWidth(), tx.getMemoryAttributes(), 0});
    // All eight bytes are set whatever the access width, which leaves it to the bus to pick out
    // the bytes asked for. With the default tag, offset 0x21 gives 0xA5A5000000000021, and a
    // 16-bit read of it yields 0x21.
    tx.setReturnData64(tag_ ^ tx.getAddress());
    return result;
  }
  // Takes the full eight bytes of the buffer even for a narrow write, so a test can also see what
  // the bytes beyond the access width hold.
  pv::Tx_Result on_write(pv::WriteTransaction tx) {
    log.push_back({true, tx.isDebug(), tx.getAddress(), tx.getAccessBitWidth(), tx.getMemoryAttributes(),
                   tx.getData64()});
    return result;
  }
  uint64_t tag_;
};

// The owner of a mapper: answers remap through `decide` and keeps the requests.
class Owner {
 public:
  struct Seen {
    uint64_t address;
    bool read;
    bool debug;
    pv::MemoryAttributes attributes;
  };
  Owner() {
    port.remap.bind([this](pv::RemapRequest& r) -> unsigned int {
      // Recorded before decide runs, because decide may change the request, for instance by
      // stamping another master ID. The entry thus shows the attributes as they arrived, and the
      // length of seen counts how often the owner was asked.
      seen.push_back({r.getAddress(), r.isRead(), r.isDebug(), r.getMemoryAttributes()});
      return decide(r);
    });
  }
  // Tells the mapper that its owner's answers no longer hold. Changing decide alone has no effect
  // on answers already remembered.
  void announce() { port.allBusMapChanging(); }

  PRCMU__PVBusMapperControl port;
  // Sends everything to output 0 until a test replaces it. It may be replaced at any time between
  // accesses, since the bound behaviour looks it up on each call.
  std::function<unsigned int(pv::RemapRequest&)> decide = [](pv::RemapRequest&) { return 0u; };
  std::vector<Seen> seen;
};

// Ties the answer being given to group g, so that a later g.revokeAll() makes the mapper ask
// again. Call it from within decide: the ticket from registerDecisionPending() is drawn at that
// moment, which is how a revocation before the answer is stored can still be noticed. One request
// may be registered with several groups.
void register_with(pv::RemapRequest& r, pv::RemapDecisionGroup& g) {
  r.getPendingRemapDecisionGroups().push_back(pv::PendingRemapDecisionGroup(&g, g.registerDecisionPending()));
}

class BusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests compare the error and undefined-behaviour counters with absolute numbers, so
    // counts from earlier tests must be gone. A derived fixture has to call this SetUp first.
    sg::reset_diag_counters();
    sg::set_diag_quiet(true);
  }
  // Quiet mode is global state and would otherwise also silence diagnostics in tests outside this
  // fixture.
  void TearDown() override { sg::set_diag_quiet(false); }

  // Lays a window of `decoder` through the addressable port, as assemblies do.
  static sg::Port* window(sg::PVBusDecoder& decoder, uint64_t first, uint64_t last, uint64_t tfirst, uint64_t tlast,
                          sg::Port& target) {
    // The temporary port is needed only while the window is laid. The port that mapRange returns
    // is used after tmp is gone, and it is null when the decoder refuses the window, so callers
    // check it.
    PRCMU_NMS::PRCMU__Builtin__AddressablePortProtocol tmp;
    tmp.connectTo(decoder.pvbus_m_range);
    sg::Port* out = tmp.mapRange(first, last, tfirst, tlast);
    tmp.disconnectFrom(decoder.pvbus_m_range);
    if (out != nullptr) out->connectTo(target);
    return out;
  }
};

// ------------------------------------------------------------------ decoders

class DecoderTest : public BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    decoder = make<sg::PVBusDecoder>(&PVBusDecoder_GetFactory, "decoder");
    // Bounds are inclusive on both sides and the offset is kept: an access to 0x1004 arrives at
    // device a as 0x4. Device a is the target of two windows, which shows that a window and its
    // target need not pair up one to one.
    ASSERT_NE(window(*decoder, 0x1000, 0x1fff, 0x0, 0xfff, a.input()), nullptr);          // rebased
    ASSERT_NE(window(*decoder, 0x2000, 0x2fff, 0x2000, 0x2fff, b.input()), nullptr);      // same
    ASSERT_NE(window(*decoder, 0x8000, 0x80ff, 0x100, 0x1ff, a.input()), nullptr);        // rebased, upwards
    master.port()->connectTo(decoder->pvbus_s);
  }
  std::unique_ptr<sg::PVBusDecoder> decoder;
  Device a{0x1000, 0xAAAA000000000000ull, "a"};
  // Its window is not rebased, so offsets up to 0x2fff arrive and the device needs 0x3000 bytes,
  // although the window covers only the last 0x1000 of them.
  Device b{0x3000, 0xBBBB000000000000ull, "b"};
  pv::BusMaster master;
};

TEST_F(DecoderTest, WindowsAtTheirFirstAndLastByteAndTheByteAfter) {
  struct Case {
    uint64_t address;
    Device* target;  // null: abort
    uint64_t offset;
  };
  // The addresses lie on both sides of each window edge. For example 0x80ff is the last byte of
  // the third window and arrives as 0x80ff - 0x8000 + 0x100 = 0x1ff, while 0x8100 belongs to no
  // window and aborts.
  const Case cases[] = {
      {0x0fff, nullptr, 0},  {0x1000, &a, 0x0},      {0x1fff, &a, 0xfff},  {0x2000, &b, 0x2000},
      {0x2fff, &b, 0x2fff},  {0x3000, nullptr, 0},   {0x7fff, nullptr, 0}, {0x8000, &a, 0x100},
      {0x80ff, &a, 0x1ff},   {0x8100, nullptr, 0},   {~0ull, nullptr, 0},  {0x0, nullptr, 0},
  };
  for (int pass = 0; pass < 2; ++pass) {  // the second pass is served by remembered routes
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "pass " << pass << " address 0x" << std::hex << c.address);
      size_t na = a.log.size(), nb = b.log.size();
      uint64_t v = 0;
      pv::Tx_Result r = master.read(c.address, 8, kSecure, &v);
      if (c.target == nullptr) {
        EXPECT_EQ(r, 2u);
        EXPECT_EQ(a.log.size(), na);
        EXPECT_EQ(b.log.size(), nb);
        continue;
      }
      EXPECT_EQ(r, 1u);
      // Exactly one new entry is expected, counted against the log size of whichever device is the
      // target. A route to the wrong device leaves this log unchanged and fails here.
      ASSERT_EQ(c.target->log.size(), (c.target == &a ? na : nb) + 1);
      EXPECT_EQ(c.target->last().address, c.offset);
      EXPECT_EQ(v, c.offset & 0xff);  // the device answers tag ^ offset; the tags' low bytes are 0
    }
  }
}

TEST_F(DecoderTest, ARepeatAccessIsServedWithoutWalkingTheStagesAgain) {
  uint32_t v = 0;
  ASSERT_EQ(master.read(0x1004, 32, kSecure, &v), 1u);
  EXPECT_EQ(v, 0x4u);  // tag ^ offset, low 32 bits
  // The baseline is taken after the first read, which had to walk the stages. From here the count
  // must stand still while the device log grows to 1 + 10 = 11.
  const uint64_t walks = master.port()->resolutions();
  for (int i = 0; i < 10; ++i) ASSERT_EQ(master.read(0x1004, 32, kSecure, &v), 1u);
  EXPECT_EQ(master.port()->resolutions(), walks);
  EXPECT_EQ(a.log.size(), 11u);  // the device itself is reached every time
}

TEST_F(DecoderTest, RefusedWindowsAreReportedAndChangeNothing) {
  struct Case {
    const char* what;
    uint64_t first, last, tfirst, tlast;
  };
  // In the three overlap cases source and target have equal sizes, so the overlap alone is the
  // ground for refusal: 0x0f00 to 0x1000 and 0x0 to 0x100 both hold 0x101 bytes. The first two
  // overlap by a single byte, which tests the inclusive bounds.
  const Case cases[] = {
      {"overlaps the start of a window", 0x0f00, 0x1000, 0x0, 0x100},
      {"overlaps the end of a window", 0x2fff, 0x3fff, 0x0, 0x1000},
      {"inside a window", 0x1100, 0x11ff, 0x0, 0xff},
      {"last below first", 0x5000, 0x4fff, 0x0, 0x0},
      {"target of another size", 0x5000, 0x5fff, 0x0, 0x7ff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t errors = sg::error_count();
    EXPECT_EQ(decoder->mapRange(c.first, c.last, c.tfirst, c.tlast), nullptr);
    EXPECT_EQ(sg::error_count(), errors + 1);
  }
  EXPECT_EQ(decoder->windowCount(), 3u);
  uint64_t v;
  EXPECT_EQ(master.read(0x1000, 8, kSecure, &v), 1u);
  // The last two cases both started at 0x5000, so an abort here shows that a refused window was
  // not laid even in part.
  EXPECT_EQ(master.read(0x5000, 8, kSecure, &v), 2u);
}

TEST_F(DecoderTest, ReadDataIsTheDevicesBytesAtTheAccessWidth) {
  // The device puts tag ^ offset into all eight bytes; each width takes its own.
  struct Case {
    unsigned bits;
    uint64_t expect;
  };
  const uint64_t full = 0xAAAA000000000000ull ^ 0x10;
  const Case cases[] = {{8, full & 0xff}, {16, full & 0xffff}, {32, full & 0xffffffff}, {64, full}};
  for (const Case& c : cases) {
    // Starts at zero so that bytes which a narrow read does not fill compare as zero. The expected
    // values are the low bytes of 0xAAAA000000000010, that is 0x10 for widths 8 to 32 and the
    // whole number for 64.
    uint64_t v = 0;
    ASSERT_EQ(master.read(0x1010, c.bits, kSecure, &v), 1u) << c.bits;
    EXPECT_EQ(v, c.expect) << c.bits;
    EXPECT_EQ(a.last().width_bits, c.bits);
  }
}

// The case where an exclusive end would be 2^64 and wrap to 0. Windows and sizes must be compared
// by their last byte here, or the full range looks empty.
TEST_F(BusTest, AWindowOverTheWholeAddressSpace) {
  auto decoder = make<sg::PVBusDecoder>(&PVBusDecoder_GetFactory, "decoder");
  Device d(0);  // 2^64 bytes
  ASSERT_NE(window(*decoder, 0, ~0ull, 0, ~0ull, d.input()), nullptr);
  pv::BusMaster m;
  m.port()->connectTo(decoder->pvbus_s);
  uint64_t v;
  EXPECT_EQ(m.read(~0ull, 8, kSecure, &v), 1u);
  EXPECT_EQ(d.last().address, ~0ull);
  // This access ends exactly on the last address: 0xfffffffffffffff8 + 7 = 0xffffffffffffffff. One
  // byte further up and the end wraps round.
  EXPECT_EQ(m.read(~0ull - 7, 64, kSecure, &v), 1u);
  EXPECT_EQ(m.read(~0ull - 6, 64, kSecure, &v), 2u);  // its last byte would lie beyond 2^64
}

// ------------------------------------------------------------------ bus slave

TEST_F(BusTest, DeviceModeHandsTheAccessToTheOwnerAsIssued) {
  Device d(0x1000);
  pv::BusMaster m;
  m.port()->connectTo(d.input());
  // Both flags are set and the master ID is not 0, so that an attribute lost or replaced by a
  // default on the way shows up in the comparison.
  const pv::MemoryAttributes attrs(true, true, 0x04050043);

  uint64_t v = 0;
  ASSERT_EQ(m.write(0x20, 8, attrs, 0xAB), 1u);
  EXPECT_TRUE(d.last().write);
  EXPECT_FALSE(d.last().debug);
  EXPECT_EQ(d.last().address, 0x20u);
  EXPECT_EQ(d.last().width_bits, 8u);
  EXPECT_EQ(d.last().attributes, attrs);
  EXPECT_EQ(d.last().data, 0xABu);  // a narrow write's other bytes are zero, not shifted into a lane

  // The address is odd for a 16-bit access and is still passed on as it is: the slave neither
  // aligns it nor splits the access.
  ASSERT_EQ(m.debugRead(0x21, 16, attrs, &v), 1u);
  EXPECT_TRUE(d.last().debug);
  EXPECT_EQ(v, (0xA5A5000000000000ull ^ 0x21) & 0xffff);

  d.result = pv::Tx_Result::Abort;
  EXPECT_EQ(m.read(0x24, 32, attrs, &v), 2u);  // the device's own answer comes back
}

// An access near the slave's end and the result it gets (1 served, 2 aborted).
struct EdgeCase {
  uint64_t address;
  unsigned bits;
  uint32_t result;
};

// The rule is that address plus width in bytes must not exceed the size: 0xfc + 4 = 0x100 is
// served, 0xfd + 4 = 0x101 is not. For ~0 the sum wraps to 0, so a plain comparison of the sum
// would wrongly let it through.
TEST_F(BusTest, OffsetsWhoseBytesDoNotAllLieBelowTheSizeAbort) {
  Device d(0x100);
  pv::BusMaster m;
  m.port()->connectTo(d.input());
  const EdgeCase cases[] = {{0xfc, 32, 1}, {0xfd, 32, 2}, {0xff, 8, 1}, {0xff, 16, 2},
                        {0x100, 8, 2}, {0xf8, 64, 1}, {~0ull, 8, 2}};
  for (const EdgeCase& c : cases) {
    const size_t n = d.log.size();
    uint64_t v;
    EXPECT_EQ(m.read(c.address, c.bits, kSecure, &v), c.result) << std::hex << c.address << " " << c.bits;
    // A refused access must stop in the slave. The device sees either the whole access or nothing
    // of it.
    EXPECT_EQ(d.log.size(), n + (c.result == 1 ? 1 : 0));
  }
}

// The same accesses repeated, alternating with one that the route serves in
// full, so that each is answered from the remembered route as well: a route's
// answer never lets a wide access reach past the slave's end.
TEST_F(BusTest, RememberedRoutesStillStopAccessesAtTheSlavesEnd) {
  Device d(0x100);
  pv::BusMaster m;
  m.port()->connectTo(d.input());
  // Pairs on either side of the limit for three widths, such as 0xf8 + 8 = 0x100 and 0xf9 + 8 =
  // 0x101. The later rounds meet the same addresses again, when routes from the first round can
  // answer, and reads and writes must agree.
  const EdgeCase cases[] = {{0xf8, 64, 1}, {0xf9, 64, 2}, {0xfc, 32, 1}, {0xfd, 32, 2}, {0xfe, 16, 1}, {0xff, 16, 2}};
  for (int round = 0; round < 3; ++round) {
    for (const EdgeCase& c : cases) {
      uint64_t v;
      ASSERT_EQ(m.read(0x10, 64, kSecure, &v), 1u);
      EXPECT_EQ(m.read(c.address, c.bits, kSecure, &v), c.result) << std::hex << c.address << " " << c.bits;
      EXPECT_EQ(m.write(c.address, c.bits, kSecure, 0), c.result) << std::hex << c.address << " " << c.bits;
    }
  }
}

// The slave's device port is connected to nothing. The read and the write are reported one by one,
// which makes the count 2.
TEST_F(BusTest, AnUnboundDeviceBehaviourIsReportedAndAborts) {
  auto slave = make<sg::PVBusSlave>(&PVBusSlave_GetFactory, "lonely", sized(0x100));
  pv::BusMaster m;
  m.port()->connectTo(slave->pvbus_s);
  uint64_t v;
  EXPECT_EQ(m.read(0x0, 32, kSecure, &v), 2u);
  EXPECT_EQ(m.write(0x0, 32, kSecure, 1), 2u);
  EXPECT_EQ(sg::undefined_behaviour_count(), 2u);
}

class MemoryTest : public BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    m.port()->connectTo(d.input());
    // The first word fills offsets divisible by 8 and the second the four bytes after them, so the
    // pattern repeats every eight bytes.
    d.control.setFillPattern(0xdfdfdfcf, 0xcfdfdfdf);
    // The end is exclusive, so 0x2000 itself stays in device mode. The slave is twice as large to
    // leave tests a device-mode half to compare with.
    d.control.setAccess(0, 0x2000, pv::ACCESSTYPE_RW, pv::ACCESSMODE_MEMORY);
  }
  // Reads and expects success, for tests that care only about the value. On a failed read the test
  // carries on with whatever v holds, normally 0.
  uint64_t read(uint64_t address, unsigned bits) {
    uint64_t v = 0;
    EXPECT_EQ(m.read(address, bits, kSecure, &v), 1u) << std::hex << address;
    return v;
  }
  Device d{0x4000};
  pv::BusMaster m;
};

TEST_F(MemoryTest, NeverWrittenStorageReadsTheFillPattern) {
  EXPECT_EQ(read(0x0, 32), 0xdfdfdfcfu);
  EXPECT_EQ(read(0x4, 32), 0xcfdfdfdfu);
  // The last eight bytes of the range. The word at the lower address forms the low half, so
  // 0xdfdfdfcf and 0xcfdfdfdf read as 0xcfdfdfdfdfdfdfcf. By the same byte order offset 0 holds
  // 0xcf and offset 1 holds 0xdf.
  EXPECT_EQ(read(0x1ff8, 64), 0xcfdfdfdfdfdfdfcfull);
  EXPECT_EQ(read(0x1, 8), 0xdfu);
  EXPECT_EQ(read(0x0, 8), 0xcfu);
  EXPECT_TRUE(d.log.empty());
  EXPECT_EQ(d.slave->storage().allocatedPages(), 0u);  // reads allocate nothing
}

TEST_F(MemoryTest, WritesAreServedFromStorageAcrossPageBoundaries) {
  ASSERT_EQ(m.write(0x10, 32, kSecure, 0x12345678), 1u);
  EXPECT_EQ(read(0x10, 32), 0x12345678u);
  EXPECT_EQ(read(0x11, 8), 0x56u);
  EXPECT_EQ(read(0x14, 32), 0xcfdfdfdfu);  // neighbours keep the pattern

  // Pages are 0x1000 bytes, so the bytes at 0xffc to 0xfff are the low word 0x55667788 and those
  // at 0x1000 to 0x1003 the high word 0x11223344. The two halves are read singly to show that
  // neither lands in the wrong page.
  ASSERT_EQ(m.write(0xffc, 64, kSecure, 0x1122334455667788ull), 1u);  // spans two pages
  EXPECT_EQ(read(0xffc, 32), 0x55667788u);
  EXPECT_EQ(read(0x1000, 32), 0x11223344u);
  EXPECT_EQ(read(0xffc, 64), 0x1122334455667788ull);

  uint64_t v = 0;
  // Debug accesses work on the same storage and follow the same modes as plain ones.
  ASSERT_EQ(m.debugWrite(0x20, 16, kSecure, 0xBEEF), 1u);
  ASSERT_EQ(m.debugRead(0x20, 16, kSecure, &v), 1u);
  EXPECT_EQ(v, 0xBEEFu);
  EXPECT_TRUE(d.log.empty());  // the device is never reached in memory mode

  EXPECT_EQ(m.read(0x2000, 32, kSecure, &v), 1u);  // outside the memory range: device mode
  EXPECT_EQ(d.log.size(), 1u);
}

TEST_F(MemoryTest, StoragePiecesAreContiguousPagesCutAtTheSize) {
  uint64_t limit = 0;
  // The pointer belongs to the offset asked for, so p[0] is the byte at 0x10. The limit is the
  // exclusive slave offset up to which the piece runs on, not a length: here limit - 0x10 = 0xff0
  // bytes may be used through p.
  uint8_t* p = d.control.getWriteStorage(0x10, &limit);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(limit, 0x1000u);
  p[0] = 0x78;
  p[1] = 0x56;
  p[2] = 0x34;
  p[3] = 0x12;
  EXPECT_EQ(read(0x10, 32), 0x12345678u);
  // This offset is in device mode, yet storage is handed out: setAccess steers bus accesses and
  // does not restrict these calls.
  const uint8_t* q = d.control.getReadStorage(0x3ff0, &limit);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(limit, 0x4000u);
  EXPECT_EQ(q[0], 0xcfu);  // a fresh piece holds the fill pattern

  // A size that is not a whole number of pages. The second page is cut at 0x1ff8, and asking for
  // the size itself gives null with the limit set to the size.
  auto odd = make<sg::PVBusSlave>(&PVBusSlave_GetFactory, "odd", sized(0x1ff8));
  EXPECT_NE(odd->getReadStorage(0x1ff0, &limit), nullptr);
  EXPECT_EQ(limit, 0x1ff8u);
  EXPECT_EQ(odd->getReadStorage(0x1ff8, &limit), nullptr);
  EXPECT_EQ(limit, 0x1ff8u);
}

TEST_F(BusTest, AFillPatternReachesStorageHandedOutButNeverWritten) {
  Device d(0x2000);
  d.control.setAccess(0, 0x2000, pv::ACCESSTYPE_RW, pv::ACCESSMODE_MEMORY);
  pv::BusMaster m;
  m.port()->connectTo(d.input());
  uint64_t limit = 0;
  const uint8_t* early = d.control.getReadStorage(0x0, &limit);  // a debugger looks before init
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early[0], 0u);
  // Goes into the second page on purpose. The first page has been handed out but not written, so
  // the pattern set next must fill the first and leave this word alone.
  ASSERT_EQ(m.write(0x1000, 32, kSecure, 0x11223344), 1u);
  d.control.setFillPattern(0xdfdfdfcf, 0xcfdfdfdf);
  uint64_t v = 0;
  ASSERT_EQ(m.read(0x0, 32, kSecure, &v), 1u);
  EXPECT_EQ(v, 0xdfdfdfcfu);
  // Read through the pointer obtained before the pattern was set. The page has to be filled in
  // place, because whoever holds such a pointer would otherwise look at stale memory.
  EXPECT_EQ(early[4], 0xdfu);
  ASSERT_EQ(m.read(0x1000, 32, kSecure, &v), 1u);
  EXPECT_EQ(v, 0x11223344u);
}

TEST_F(BusTest, ALargeMemoryCostsNothingUntilUsed) {
  Device d(0x100000000ull);
  d.control.setAccess(0, 0x100000000ull, pv::ACCESSTYPE_RW, pv::ACCESSMODE_MEMORY);
  pv::BusMaster m;
  m.port()->connectTo(d.input());
  EXPECT_EQ(d.slave->storage().allocatedPages(), 0u);
  // The last word of 4 GiB: 0xfffffffc + 4 = 0x100000000, which needs more than 32 bits. Only the
  // page holding it is allocated.
  ASSERT_EQ(m.write(0xfffffffcull, 32, kSecure, 0xCAFEF00D), 1u);
  uint64_t v = 0;
  ASSERT_EQ(m.read(0xfffffffcull, 32, kSecure, &v), 1u);
  EXPECT_EQ(v, 0xCAFEF00Du);
  EXPECT_EQ(d.slave->storage().allocatedPages(), 1u);
}

TEST_F(MemoryTest, SetAccessSetsModesPerDirectionAndRange) {
  // These calls add to the mode set up by the fixture. The first opens storage for reads only, the
  // second cuts a device-mode hole into the memory range, and the third gives storage to writes
  // alone.
  d.control.setAccess(0x3000, 0x3100, pv::ACCESSTYPE_READ, pv::ACCESSMODE_MEMORY);
  d.control.setAccess(0x1800, 0x1900, pv::ACCESSTYPE_RW, pv::ACCESSMODE_DEVICE);
  d.control.setAccess(0x3800, 0x5000, pv::ACCESSTYPE_WRITE, pv::ACCESSMODE_MEMORY);  // cut at the size
  struct Case {
    uint64_t address;
    bool write;
    bool device;
  };
  const Case cases[] = {
      {0x3000, false, false}, {0x30fc, false, false}, {0x3100, false, true}, {0x3000, true, true},
      {0x17fc, false, false}, {0x1800, false, true},  {0x18fc, true, true},  {0x1900, true, false},
      {0x3800, true, false},  {0x3ffc, true, false},  {0x3800, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << (c.write ? " write" : " read"));
    const size_t n = d.log.size();
    uint64_t v;
    // Storage and device both answer 1, so the result cannot tell who served the access. Only the
    // growth of the device log can.
    ASSERT_EQ(c.write ? m.write(c.address, 32, kSecure, 7) : m.read(c.address, 32, kSecure, &v), 1u);
    EXPECT_EQ(d.log.size(), n + (c.device ? 1 : 0));
  }
}

TEST_F(MemoryTest, ARememberedRouteFollowsALaterSetAccess) {
  read(0x100, 32);
  EXPECT_TRUE(d.log.empty());
  // The read before this left a route that leads straight to storage. The mode change has to make
  // that route invalid, or the next read would bypass the device.
  d.control.setAccess(0x0, 0x2000, pv::ACCESSTYPE_RW, pv::ACCESSMODE_DEVICE);
  read(0x100, 32);
  EXPECT_EQ(d.log.size(), 1u);
}

TEST_F(BusTest, BadControlCallsAreReportedAndIgnored) {
  Device d(0x1000);
  d.control.setAccess(0, 0x1000, static_cast<pv::accessType>(3), pv::ACCESSMODE_MEMORY);
  d.control.setAccess(0, 0x1000, pv::ACCESSTYPE_RW, static_cast<pv::accessMode>(7));
  EXPECT_EQ(sg::error_count(), 2u);
  // The end is exclusive, so equal bounds cover nothing. The read at 0x800 below would skip the
  // device if the range were taken as one byte or more.
  d.control.setAccess(0x800, 0x800, pv::ACCESSTYPE_RW, pv::ACCESSMODE_MEMORY);  // empty range
  d.control.configure(nullptr);
  pv::BusMaster m;
  m.port()->connectTo(d.input());
  uint64_t v;
  EXPECT_EQ(m.read(0x800, 32, kSecure, &v), 1u);
  EXPECT_EQ(d.log.size(), 1u);  // still device mode

  pv::slave_config_t config;
  config.ignoreNonExclusiveStoresToGlobalMonitor();
  // Changing the config object does nothing by itself. The setting takes effect when the object is
  // passed to configure.
  EXPECT_FALSE(d.slave->ignoresNonExclusiveStores());
  d.control.configure(&config);
  EXPECT_TRUE(d.slave->ignoresNonExclusiveStores());
}

// ------------------------------------------------------------------ mappers

class MapperTest : public BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    mapper = make<sg::PVBusMapper>(&PVBusMapper_GetFactory, "mapper");
    mapper->control.connectTo(owner.port);
    // Only outputs 0 and 1 of the mapper's sixteen are connected; the others serve as dead ends.
    // Both devices hold 16 MiB because a mapper passes addresses on unchanged, and tests use some
    // as high as 0xd01430.
    mapper->pvbus_m[0].connectTo(a.input());
    mapper->pvbus_m[1].connectTo(b.input());
    m.port()->connectTo(mapper->pvbus_s);
  }
  std::unique_ptr<sg::PVBusMapper> mapper;
  Owner owner;
  Device a{0x1000000, 0xAAAA000000000000ull, "a"};
  Device b{0x1000000, 0xBBBB000000000000ull, "b"};
  pv::BusMaster m;
};

TEST_F(MapperTest, TheOwnersAnswerRoutesIgnoresOrAborts) {
  struct Case {
    const char* what;
    unsigned int answer;
    uint32_t result;
    Device* target;
  };
  // The answer is unsigned but carries negative numbers too: 0xfffffffe is -2 and 0xffffffff is
  // -1. Other negative numbers abort as well. Outputs run from 0 to 15, so 16 is the first number
  // past the end.
  const Case cases[] = {
      {"output 0", 0, 1, &a},
      {"output 1", 1, 1, &b},
      {"ignore (-2)", 0xfffffffeu, 1, nullptr},
      {"abort (-1)", 0xffffffffu, 2, nullptr},
      {"output not connected", 5, 2, nullptr},
      {"no such output", 16, 2, nullptr},
      {"another negative number", 0xfffffffdu, 2, nullptr},
  };
  uint64_t address = 0x100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    owner.decide = [&](pv::RemapRequest&) { return c.answer; };
    address += 0x10;  // a fresh address, so the owner is asked
    const size_t na = a.log.size(), nb = b.log.size();
    // Set to a nonzero value so that an ignored read, which must deliver 0, differs from one that
    // leaves the caller's data untouched.
    uint64_t v = 0x5555;
    EXPECT_EQ(m.read(address, 32, kSecure, &v), c.result);
    EXPECT_EQ(m.write(address, 32, kSecure, 0x77), c.result);
    if (c.target != nullptr) {
      EXPECT_EQ(c.target->log.size(), (c.target == &a ? na : nb) + 2);
      EXPECT_EQ(c.target->last().address, address);
    } else {
      EXPECT_EQ(a.log.size(), na);
      EXPECT_EQ(b.log.size(), nb);
      if (c.result == 1) {
        EXPECT_EQ(v, 0u);  // an ignored read gives 0
      }
    }
  }
}

TEST_F(MapperTest, TheRequestShowsTheAccessAndSetMasterIDTravelsOn) {
  owner.decide = [](pv::RemapRequest& r) {
    r.getMemoryAttributes().setMasterID(0x04050043);
    return 0u;
  };
  const pv::MemoryAttributes attrs(true, true, 0x7);
  ASSERT_EQ(m.write(0xd01400, 32, attrs, 1), 1u);
  ASSERT_EQ(owner.seen.size(), 1u);
  EXPECT_EQ(owner.seen[0].address, 0xd01400u);
  EXPECT_FALSE(owner.seen[0].read);
  EXPECT_FALSE(owner.seen[0].debug);
  EXPECT_EQ(owner.seen[0].attributes, attrs);
  const pv::MemoryAttributes stamped(true, true, 0x04050043);
  EXPECT_EQ(a.last().attributes, stamped);
  // The master issues its own attributes again and the owner is not asked, so the new master ID
  // must come from the remembered route.
  ASSERT_EQ(m.write(0xd01400, 32, attrs, 2), 1u);  // remembered: the stamp stays
  EXPECT_EQ(owner.seen.size(), 1u);
  EXPECT_EQ(a.last().attributes, stamped);
}

TEST_F(BusTest, AMapperWithoutOwnerIsReportedAndAborts) {
  auto mapper = make<sg::PVBusMapper>(&PVBusMapper_GetFactory, "mapper");
  Device d(0x100);
  mapper->pvbus_m[0].connectTo(d.input());
  pv::BusMaster m;
  m.port()->connectTo(mapper->pvbus_s);
  uint64_t v;
  EXPECT_EQ(m.read(0x0, 32, kSecure, &v), 2u);
  EXPECT_EQ(sg::undefined_behaviour_count(), 1u);
  EXPECT_TRUE(d.log.empty());
}

// ------------------------------------------------------------------ remembered answers

TEST_F(MapperTest, AnAnswerIsNeverReusedForAnotherKindOfAccess) {
  const pv::MemoryAttributes base(true, false, 0x10000);
  uint64_t v;
  ASSERT_EQ(m.read(0x2000, 32, base, &v), 1u);
  ASSERT_EQ(m.read(0x2000, 32, base, &v), 1u);
  ASSERT_EQ(owner.seen.size(), 1u);

  // Each case differs from the first read in one respect only. A failure therefore names the
  // property that is missing from the comparison with remembered answers.
  struct Case {
    const char* what;
    uint64_t address;
    bool write;
    bool debug;
    pv::MemoryAttributes attributes;
  };
  const Case cases[] = {
      {"the other world", 0x2000, false, false, pv::MemoryAttributes(false, false, 0x10000)},
      {"another master", 0x2000, false, false, pv::MemoryAttributes(true, false, 0x10001)},
      {"privileged", 0x2000, false, false, pv::MemoryAttributes(true, true, 0x10000)},
      {"a write", 0x2000, true, false, base},
      {"a debug read", 0x2000, false, true, base},
      {"the next byte", 0x2001, false, false, base},
      {"the byte before", 0x1fff, false, false, base},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t asked = owner.seen.size();
    if (c.write)
      ASSERT_EQ(m.write(c.address, 32, c.attributes, 0), 1u);
    else if (c.debug)
      ASSERT_EQ(m.debugRead(c.address, 32, c.attributes, &v), 1u);
    else
      ASSERT_EQ(m.read(c.address, 32, c.attributes, &v), 1u);
    ASSERT_EQ(owner.seen.size(), asked + 1);
    EXPECT_EQ(owner.seen.back().address, c.address);
    EXPECT_EQ(owner.seen.back().attributes, c.attributes);
    EXPECT_EQ(owner.seen.back().read, !c.write);
    EXPECT_EQ(owner.seen.back().debug, c.debug);
  }
  ASSERT_EQ(m.read(0x2000, 32, base, &v), 1u);  // the first answer still stands
  // One question for the first read and one for each of the seven cases makes 8. Answers for other
  // kinds of access are kept beside the first and do not replace it.
  EXPECT_EQ(owner.seen.size(), 1u + sizeof cases / sizeof cases[0]);
}

// The gate's windows: TCOMP 0xd01000 - 0xd010ff and TIMER 0xd01400 - 0xd0142f
// share a 4 KiB block; normal-world accesses to TIMER are refused (output 1).
TEST_F(MapperTest, AnAnswerNeverCrossesAnOwnersWindowEdgeInsideOneBlock) {
  pv::RemapDecisionGroup timer, tcomp;
  owner.decide = [&](pv::RemapRequest& r) -> unsigned int {
    const uint64_t x = r.getAddress();
    if (x >= 0xd01000 && x <= 0xd010ff) {
      register_with(r, tcomp);
      return 0;
    }
    if (x >= 0xd01400 && x <= 0xd0142f) {
      register_with(r, timer);
      return r.getMemoryAttributes().isNormalWorld() ? 1u : 0u;
    }
    return 0;
  };
  struct Case {
    uint64_t address;
    Device* target;
  };
  // The first read, 0xd01200, lies outside both windows and goes to device a. If that answer were
  // kept for the whole block, the next read at 0xd01400 would reach a instead of b. Eight reads
  // touch six different addresses, hence six questions.
  const Case cases[] = {{0xd01200, &a}, {0xd01400, &b}, {0xd010fc, &a}, {0xd0142c, &b},
                        {0xd01430, &a}, {0xd013fc, &a}, {0xd01400, &b}, {0xd01200, &a}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address);
    const size_t na = a.log.size(), nb = b.log.size();
    uint64_t v;
    ASSERT_EQ(m.read(c.address, 32, kNormal, &v), 1u);
    EXPECT_EQ(a.log.size(), na + (c.target == &a ? 1 : 0));
    EXPECT_EQ(b.log.size(), nb + (c.target == &b ? 1 : 0));
  }
  EXPECT_EQ(owner.seen.size(), 6u);  // the last two were remembered
}

TEST_F(MapperTest, RevokeAllAsksAgainOnlyForTheAnswersOfItsGroup) {
  pv::RemapDecisionGroup g1, g2;
  // The groups are registered afresh each time the owner answers. This matters for 0x30, whose
  // second answer must again belong to g2 for the later revocation to reach it.
  owner.decide = [&](pv::RemapRequest& r) -> unsigned int {
    if (r.getAddress() == 0x10) register_with(r, g1);
    if (r.getAddress() == 0x20) register_with(r, g2);
    if (r.getAddress() == 0x30) {
      register_with(r, g1);
      register_with(r, g2);
    }
    return 0;  // 0x40: registered with no group
  };
  auto asked_for = [&](uint64_t address) {
    size_t n = 0;
    for (const Owner::Seen& s : owner.seen) n += s.address == address;
    return n;
  };
  // An ASSERT that fails in here leaves only the lambda, and the test goes on with the counts
  // below.
  auto read_all = [&] {
    uint64_t v;
    for (uint64_t x : {0x10, 0x20, 0x30, 0x40}) ASSERT_EQ(m.read(x, 32, kSecure, &v), 1u);
  };
  read_all();
  read_all();
  for (uint64_t x : {0x10, 0x20, 0x30, 0x40}) EXPECT_EQ(asked_for(x), 1u) << x;

  // An answer registered with two groups falls when either is revoked. So 0x30 is asked for again
  // now and once more after g2, giving 3 in the end, while 0x40 belongs to no group and stays at
  // 1.
  g1.revokeAll();
  read_all();
  EXPECT_EQ(asked_for(0x10), 2u);
  EXPECT_EQ(asked_for(0x20), 1u);
  EXPECT_EQ(asked_for(0x30), 2u);
  EXPECT_EQ(asked_for(0x40), 1u);

  g2.revokeAll();
  g2.revokeAll();  // a second revocation with nothing new registered changes nothing more
  read_all();
  EXPECT_EQ(asked_for(0x10), 2u);
  EXPECT_EQ(asked_for(0x20), 2u);
  EXPECT_EQ(asked_for(0x30), 3u);
  EXPECT_EQ(asked_for(0x40), 1u);
}

TEST_F(MapperTest, AllBusMapChangingAsksAgainForEveryAnswerOfThatMapper) {
  // A second mapper in front of the first keeps its own answers.
  auto front = make<sg::PVBusMapper>(&PVBusMapper_GetFactory, "front");
  Owner front_owner;
  front->control.connectTo(front_owner.port);
  front->pvbus_m[0].connectTo(mapper->pvbus_s);
  pv::BusMaster fm;
  fm.port()->connectTo(front->pvbus_s);
  uint64_t v;
  for (uint64_t x : {0x10, 0x20}) ASSERT_EQ(fm.read(x, 32, kSecure, &v), 1u);
  ASSERT_EQ(owner.seen.size(), 2u);
  ASSERT_EQ(front_owner.seen.size(), 2u);

  owner.decide = [](pv::RemapRequest&) { return 1u; };
  // Without this call the remembered answers would keep sending the reads to output 0. The inner
  // mapper is asked again for both addresses, 2 + 2 = 4, while the one in front keeps its two
  // answers.
  owner.announce();
  for (uint64_t x : {0x10, 0x20}) ASSERT_EQ(fm.read(x, 32, kSecure, &v), 1u);
  EXPECT_EQ(owner.seen.size(), 4u);
  EXPECT_EQ(front_owner.seen.size(), 2u);
  EXPECT_EQ(b.log.size(), 2u);  // the new answers are in force
}

TEST_F(MapperTest, AnAnswerRevokedWhileItIsBeingGivenIsUsedOnceOnly) {
  pv::RemapDecisionGroup g;
  owner.decide = [&](pv::RemapRequest& r) -> unsigned int {
    register_with(r, g);
    // The ticket was drawn one line earlier and is already out of date when the answer is
    // returned. The answer still serves the access it was given for, but it must not be stored, so
    // the second read asks again.
    g.revokeAll();  // the group changes before the mapper stores the answer
    return 0;
  };
  uint64_t v;
  ASSERT_EQ(m.read(0x10, 32, kSecure, &v), 1u);
  ASSERT_EQ(m.read(0x10, 32, kSecure, &v), 1u);
  EXPECT_EQ(owner.seen.size(), 2u);
  EXPECT_EQ(a.log.size(), 2u);

  owner.decide = [&](pv::RemapRequest&) -> unsigned int {
    owner.announce();  // the bus map changes while the owner answers
    return 0;
  };
  ASSERT_EQ(m.read(0x20, 32, kSecure, &v), 1u);
  ASSERT_EQ(m.read(0x20, 32, kSecure, &v), 1u);
  EXPECT_EQ(owner.seen.size(), 4u);
}

// Answers are remembered in two places: the port keeps whole routes and the mapper keeps its
// owner's answers. When the port has dropped a route, the stages are walked again, but the mapper
// can answer from its own store, so the second pass asks nothing.
TEST_F(MapperTest, AnAnswerThatFellOutOfThePortsCacheIsNotAskedAgain) {
  uint64_t v;
  const uint64_t n = 2000;  // far more addresses than a port remembers routes for
  for (int pass = 0; pass < 2; ++pass)
    for (uint64_t i = 0; i < n; ++i) ASSERT_EQ(m.read(i * 4, 32, kSecure, &v), 1u);
  EXPECT_EQ(owner.seen.size(), n);
  EXPECT_EQ(a.log.size(), 2 * n);
}

TEST_F(MapperTest, RememberedRoutesFollowAChangeOfTheConnections) {
  uint64_t v;
  ASSERT_EQ(m.read(0x10, 32, kSecure, &v), 1u);
  // A change of wiring makes the route invalid, but not the owner's choice of output 0. The route
  // is rebuilt from the old answer and the new connection.
  mapper->pvbus_m[0].disconnectFrom(a.input());
  mapper->pvbus_m[0].connectTo(b.input());
  ASSERT_EQ(m.read(0x10, 32, kSecure, &v), 1u);
  EXPECT_EQ(a.log.size(), 1u);
  EXPECT_EQ(b.log.size(), 1u);
  EXPECT_EQ(owner.seen.size(), 1u);  // the owner's answer (output 0) still stands
  mapper->pvbus_m[0].disconnectFrom(b.input());
  EXPECT_EQ(m.read(0x10, 32, kSecure, &v), 2u);  // output 0 now leads nowhere
}

// ------------------------------------------------------------------ chains, pass-throughs, re-issue

TEST_F(BusTest, ACompositesSlavePortReachesWhatItsChildRoutesTo) {
  // outer.pvbus -> inner decoder -> mapper -> device, all one route from the
  // composite's port; a device behaviour can hand an access on at another
  // address through a unit's port.
  PRCMU__PVBus outer;
  auto decoder = make<sg::PVBusDecoder>(&PVBusDecoder_GetFactory, "decoder");
  auto mapper = make<sg::PVBusMapper>(&PVBusMapper_GetFactory, "mapper");
  Owner owner;
  Device unit(0x100, 0x1111000000000000ull, "unit");
  PRCMU__PVBus unit_port;  // the unit's own pvbus_s pass-through, reached directly
  unit_port.connectTo(unit.input());
  auto block = make<sg::PVBusSlave>(&PVBusSlave_GetFactory, "block", sized(0x1000));
  PRCMU__PVDevice block_device;
  block_device.read.bind([&](pv::ReadTransaction tx) {
    // The unit has only 0x100 bytes, so the offset 0x321 would abort there. Masking makes it 0x21.
    // The same transaction is passed on, which is how the attributes reach the unit and its data
    // gets back to the master.
    tx.setAddress(tx.getAddress() & 0xff);
    return unit_port.read(tx);
  });
  block->device.connectTo(block_device);

  outer.connectTo(decoder->pvbus_s);
  ASSERT_NE(window(*decoder, 0x4000, 0x4fff, 0x0, 0xfff, mapper->pvbus_s), nullptr);
  mapper->control.connectTo(owner.port);
  mapper->pvbus_m[0].connectTo(block->pvbus_s);

  pv::BusMaster m(&outer);
  uint64_t v = 0;
  // The address changes twice on the way: 0x4321 becomes 0x321 in the decoder and 0x21 in the
  // block's behaviour. The mapper between them sees 0x321.
  ASSERT_EQ(m.read(0x4321, 32, kNormal, &v), 1u);
  EXPECT_EQ(owner.seen.back().address, 0x321u);
  EXPECT_EQ(unit.last().address, 0x21u);
  EXPECT_TRUE(unit.last().attributes.isNormalWorld());
  EXPECT_EQ(v, (0x1111000000000000ull ^ 0x21) & 0xffffffffu);
}

TEST_F(BusTest, ATenStageChainResolvesOnceAndReachesTheDeviceEveryTime) {
  std::vector<std::unique_ptr<sg::PVBusDecoder>> decoders;
  std::vector<std::unique_ptr<sg::PVBusMapper>> mappers;
  Owner owner;
  pv::RemapDecisionGroup group;
  owner.decide = [&](pv::RemapRequest& r) {
    register_with(r, group);
    return 0u;
  };
  Device d(0x1000);
  pv::BusMaster m;
  // The port from which the next stage will hang. It starts at the master and moves to output 0 of
  // each new mapper, so the loop builds one long chain.
  sg::Port* tail = m.port();
  for (int i = 0; i < 5; ++i) {
    decoders.push_back(make<sg::PVBusDecoder>(&PVBusDecoder_GetFactory, "dec" + std::to_string(i)));
    mappers.push_back(make<sg::PVBusMapper>(&PVBusMapper_GetFactory, "map" + std::to_string(i)));
    tail->connectTo(decoders.back()->pvbus_s);
    // Each decoder moves the window up by 0x1000.
    sg::Port* w = decoders.back()->mapRange(0x0, 0xffff, 0x1000, 0x10fff);
    ASSERT_NE(w, nullptr);
    w->connectTo(mappers.back()->pvbus_s);
    mappers.back()->control.connectTo(owner.port);
    tail = &mappers.back()->pvbus_m[0];
  }
  // Begins right after the first window, so it is accepted, but its port is left unconnected. The
  // access to 0x10008 finds the window and must abort for lack of a target.
  ASSERT_NE(decoders[0]->mapRange(0x10000, 0x1ffff, 0x0, 0xffff), nullptr);  // a window leading nowhere
  auto last = make<sg::PVBusDecoder>(&PVBusDecoder_GetFactory, "last");
  tail->connectTo(last->pvbus_s);
  sg::Port* out = nullptr;
  {
    PRCMU_NMS::PRCMU__Builtin__AddressablePortProtocol tmp;
    tmp.connectTo(last->pvbus_m_range);
    out = tmp.mapRange(0x6000, 0x6fff, 0x0, 0xfff);
  }
  ASSERT_NE(out, nullptr);
  out->connectTo(d.input());

  uint64_t v;
  ASSERT_EQ(m.read(0x1008, 32, kSecure, &v), 1u);  // 0x1008 + 5 * 0x1000 = 0x6008
  EXPECT_EQ(d.last().address, 0x8u);
  // One owner answers for all five mappers, so a single walk down the chain asks it five times.
  // The repeats that follow must add neither a walk nor a question.
  EXPECT_EQ(owner.seen.size(), 5u);
  const uint64_t walks = m.port()->resolutions();
  for (int i = 0; i < 5; ++i) ASSERT_EQ(m.read(0x1008, 32, kSecure, &v), 1u);
  EXPECT_EQ(m.port()->resolutions(), walks);
  EXPECT_EQ(d.log.size(), 6u);
  EXPECT_EQ(m.read(0x10008, 32, kSecure, &v), 2u);

  // The five answers all belong to this group, so one revocation drops them together and the next
  // read brings the count to 5 + 5 = 10.
  group.revokeAll();
  ASSERT_EQ(m.read(0x1008, 32, kSecure, &v), 1u);
  EXPECT_EQ(owner.seen.size(), 10u);
}

// ------------------------------------------------------------------ bad input

TEST_F(BusTest, BadInputAbortsAndNeverCrashes) {
  Device d(0x1000);
  PRCMU__PVBus port;
  port.connectTo(d.input());
  pv::BusMaster m(&port);
  uint64_t v = 0x99;

  // None of these is a width the bus knows. The check has to come before the route is used,
  // because the address 0x0 itself is valid and would reach the device.
  for (unsigned bits : {0u, 1u, 12u, 24u, 128u}) {
    EXPECT_EQ(m.read(0x0, bits, kSecure, &v), 2u) << bits;
    EXPECT_EQ(m.write(0x0, bits, kSecure, 1), 2u) << bits;
  }
  pv::TransactionBuffer buffer;
  for (uint32_t code : {4u, 7u, 0xffffffffu}) {
    // Builds the transaction by hand with a width outside the enumeration, which the master's
    // interface, taking a number of bits, does not offer. The port has to refuse it by itself.
    pv::ReadTransaction rt(buffer, 0x0, static_cast<pv::AccessWidth>(code));
    pv::WriteTransaction wt(buffer, 0x0, static_cast<pv::AccessWidth>(code));
    EXPECT_EQ(port.read(rt), 2u);
    EXPECT_EQ(port.debugWrite(wt), 2u);
  }
  EXPECT_TRUE(d.log.empty());

  PRCMU__PVBus unconnected;
  unconnected.setDebugName("test.unconnected");
  pv::BusMaster lonely(&unconnected);
  EXPECT_EQ(lonely.read(0x0, 32, kSecure, &v), 2u);
  // The total is 1, so only the unconnected port was reported this way. The accesses with a bad
  // width above aborted without adding to this count.
  EXPECT_EQ(sg::undefined_behaviour_count(), 1u);

  PRCMU_NMS::PRCMU__PVDevice not_a_bus;
  // A port of another protocol is refused when the master is built and leaves it without a port.
  // It can still be used, and its accesses abort, as do those of a master built on null.
  pv::BusMaster wrong(&not_a_bus);
  EXPECT_EQ(sg::error_count(), 1u);
  EXPECT_EQ(wrong.port(), nullptr);
  EXPECT_EQ(wrong.read(0x0, 32, kSecure, &v), 2u);
  pv::BusMaster none(nullptr);
  EXPECT_EQ(none.write(0x0, 32, kSecure, 0), 2u);
}

TEST_F(BusTest, ARoutingLoopIsReportedAndAborts) {
  auto decoder = make<sg::PVBusDecoder>(&PVBusDecoder_GetFactory, "decoder");
  // The window leads back into the decoder's own input at the same address, so following the route
  // would not come to an end. The walk has to be cut off, with a single error for the access.
  window(*decoder, 0x0, 0xff, 0x0, 0xff, decoder->pvbus_s);
  pv::BusMaster m;
  m.port()->connectTo(decoder->pvbus_s);
  uint64_t v;
  EXPECT_EQ(m.read(0x10, 32, kSecure, &v), 2u);
  EXPECT_EQ(sg::error_count(), 1u);
}

// ------------------------------------------------------------------ factories

TEST_F(BusTest, FactoriesPublishTheTypesAndTheirPorts) {
  struct Case {
    sg::ComponentFactory* (*get)();
    const char* type;
    uint32_t parameters;
  };
  const Case cases[] = {{&PVBusSlave_GetFactory, "PVBusSlave", 1},
                        {&PVBusDecoder_GetFactory, "PVBusDecoder", 0},
                        {&PVBusMapper_GetFactory, "PVBusMapper", 0}};
  for (const Case& c : cases) {
    sg::ComponentFactory* f = c.get();
    ASSERT_EQ(f->getTargetCount(), 1u);
    sg::TargetInfo* t = f->getTargetInfo(0u);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->info->targetName, c.type);
    EXPECT_EQ(t->parameter_count, c.parameters);
    f->dereference();
  }
  sg::ComponentFactory* f = PVBusSlave_GetFactory();
  // This refers to data reached through the factory, so the factory is given back only after the
  // last check on it.
  const eslapi::CADIParameterInfo_t& size = f->getTargetInfo(0u)->parameter_info[0];
  EXPECT_EQ(size.id, 0x10000004u);
  EXPECT_STREQ(size.name, "size");
  EXPECT_EQ(size.dataType, eslapi::CADI_PARAM_INT);
  EXPECT_STREQ(size.description, "Addressable range of device (0 means 2^64)");
  EXPECT_EQ(size.defaultValue, 0);
  EXPECT_STREQ(size.defaultString, "0");
  f->dereference();

  struct PortCase {
    const char* name;
    sg::PortDirection direction;
    const char* protocol;
    size_t elements;
  };
  auto slave = make<sg::PVBusSlave>(&PVBusSlave_GetFactory, "s", sized(0x100000000ull));
  EXPECT_EQ(slave->size(), 0x100000000ull);
  // Built without parameters, the slave takes the default size 0, and its last offset is then 2^64
  // - 1.
  EXPECT_EQ(make<sg::PVBusSlave>(&PVBusSlave_GetFactory, "z")->lastOffset(), ~0ull);
  auto decoder = make<sg::PVBusDecoder>(&PVBusDecoder_GetFactory, "d");
  auto mapper = make<sg::PVBusMapper>(&PVBusMapper_GetFactory, "m");
  // Lists the ports in the order in which they are published, with the port common to all three
  // components first. The mapper's outputs count as one published port with 16 elements, not as 16
  // ports.
  const std::pair<sg::ComponentBase*, std::vector<PortCase>> components[] = {
      {slave.get(),
       {{"$control", sg::PortDirection::Slave, "Builtin__ControlProtocol", 1},
        {"pvbus_s", sg::PortDirection::Slave, "PVBus", 1},
        {"device", sg::PortDirection::Master, "PVDevice", 1},
        {"control", sg::PortDirection::Slave, "PVBusSlaveControl", 1}}},
      {decoder.get(),
       {{"$control", sg::PortDirection::Slave, "Builtin__ControlProtocol", 1},
        {"pvbus_s", sg::PortDirection::Slave, "PVBus", 1},
        {"pvbus_m_range", sg::PortDirection::Slave, "Builtin__AddressablePortProtocol", 1}}},
      {mapper.get(),
       {{"$control", sg::PortDirection::Slave, "Builtin__ControlProtocol", 1},
        {"pvbus_s", sg::PortDirection::Slave, "PVBus", 1},
        {"pvbus_m", sg::PortDirection::Master, "PVBus", 16},
        {"control", sg::PortDirection::Master, "PVBusMapperControl", 1}}},
  };
  for (const auto& [component, ports] : components) {
    // Has to end the test on a mismatch, because the loop below uses the expected count to index
    // the published ports.
    ASSERT_EQ(component->publishedPorts().size(), ports.size()) << component->getName();
    for (size_t i = 0; i < ports.size(); ++i) {
      const sg::PublishedPort& p = component->publishedPorts()[i];
      EXPECT_EQ(p.name, ports[i].name);
      EXPECT_EQ(p.direction, ports[i].direction) << p.name;
      EXPECT_EQ(p.protocol, ports[i].protocol) << p.name;
      EXPECT_EQ(p.elements.size(), ports[i].elements) << p.name;
    }
  }
}

}  // namespace
