// The two memories: the tightly coupled memory with its image list (address
// forms, separators, overlaps, files that cannot be loaded or do not fit, the
// fill pattern) and the backup RAM's debug access with its wrap at `size`.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/ram_device.h"
#include "common/ramdevice_fm.h"
#include "model/factories.h"
#include "platform/pv_components.h"
#include "platform/pv_protocols.h"
#include "platform/tlm_message.h"
#include "tests/support/harness.h"
#include "tests/support/temp_file.h"

namespace {

using PRCMU_NMS::Component__ramdevice_fm;
using PRCMU_NMS::Component__RAMDevice;
using zqm_tlm_message::tlm_message;

const pv::MemoryAttributes kSecure(false, false, 0);

// Keeps the text of each error in the order reported and drops warnings. The tests compare the
// whole list, so an extra or repeated error fails them too.
class CaptureReports : public zqm_tlm_message::message_if {
 public:
  void warning(unsigned int, const char*) override {}
  void error(unsigned int, int, const char* text) override { errors.push_back(text); }
  std::vector<std::string> errors;
};

unsigned g_exit_calls = 0;
// Stands in for the library's exit function, so that an error that would end the program is
// counted and the test goes on. The library takes a plain function pointer, which cannot carry
// state, so the count is global.
void count_exit(int) { ++g_exit_calls; }

// Every call on a bus slave's control connection that changes its set-up, in
// call order.  Joined to a component's control port beside the real slave,
// whose answers still come first.
struct ControlSpy {
  PRCMU_NMS::PRCMU__PVBusSlaveControl port;
  std::vector<std::string> log;

  // The handlers hold a pointer to this object, so the spy must not be copied or moved once it is
  // built. Only the three set-up calls are bound; requests for storage are left to the real slave.
  ControlSpy() {
    port.setFillPattern.bind([this](uint32_t a, uint32_t b) { log.push_back(hex("fill", {a, b})); });
    port.setAccess.bind([this](uint64_t base, uint64_t limit, pv::accessType type, pv::accessMode mode) {
      log.push_back(hex("access", {base, limit, type, mode}));
    });
    port.configure.bind([this](pv::slave_config_t* c) {
      log.push_back(c != nullptr && c->ignoresNonExclusiveStoresToGlobalMonitor() ? "configure ignore" : "configure");
    });
  }
  // Numbers are written without leading zeros, so a fill word of 0x01020304 appears as "fill
  // 0x1020304 0x1020304". Expected logs have to use that form.
  static std::string hex(const char* what, std::initializer_list<uint64_t> values) {
    std::string s = what;
    char buf[24];
    for (uint64_t v : values) {
      std::snprintf(buf, sizeof buf, " 0x%llx", static_cast<unsigned long long>(v));
      s += buf;
    }
    return s;
  }
};

// Common set-up: message capture and a temporary directory removed afterwards.
class MemoryTest : public testing::Test {
 protected:
  void SetUp() override {
    // The library's state is reset first and the test's own handlers are put in after it. TearDown
    // resets it again while reports_ still exists, so the library is not left pointing to a
    // destroyed object.
    zqm_tlm_message::tlm_message_reset_for_tests();
    tlm_message::m_global_message_if = &reports_;
    tlm_message::m_exit_function_ptr = &count_exit;
    g_exit_calls = 0;
    std::string tmpl = testing::TempDir() + "prcmu_memories_XXXXXX";
    // mkdtemp writes the chosen name over the X characters in place. dir_ is set only after it
    // succeeds, so TearDown cannot remove a directory that was never created.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
    zqm_tlm_message::tlm_message_reset_for_tests();
  }

  // Opening with "wb" empties an existing file, so a second call with the same name replaces its
  // contents; the reload test relies on this. The path is returned even when the file could not be
  // opened, and the failure is recorded.
  std::string write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir_ + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr) << path;
    if (f == nullptr) return path;
    // An empty vector may have a null data pointer, so nothing is written and the file is left
    // with length 0.
    if (!bytes.empty()) {
      EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
    return path;
  }

  // Builds a component through its factory and hands ownership to the caller. The result is null
  // if the instance is not a T, so callers have to check it before use.
  template <class T>
  std::unique_ptr<T> make(sg::ComponentFactory* f, const char* name, const sg::Params& params) {
    std::unique_ptr<T> c(dynamic_cast<T*>(f->instantiate(name, &context_, params)));
    f->dereference();
    return c;
  }

  sg::SimulationContext context_;
  CaptureReports reports_;
  std::string dir_;
};

// ---------------------------------------------------------------------------
// Tightly coupled memory

std::vector<uint8_t> counting(size_t n) {
  std::vector<uint8_t> v(n);
  // The values wrap after 255, so the byte at an offset is the offset's low byte: 0xFFF holds 0xFF
  // and 0x100 holds 0 again.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i);
  return v;
}

class RamdeviceFm : public MemoryTest {
 protected:
  void SetUp() override {
    MemoryTest::SetUp();
    // The keys stand in for paths in the test tables, as the directory's name is only known at run
    // time. {A} and {B} have different bytes so that overlaps can be told apart, and {PAGES} is
    // twice the 0x1000 bytes of the usual memory.
    files_["{A}"] = write_file("a.bin", {0x11, 0x22, 0x33, 0x44, 0x55});
    files_["{B}"] = write_file("b.bin", {0xA1, 0xA2, 0xA3});
    files_["{E}"] = write_file("empty.bin", {});
    files_["{BIG}"] = write_file("big.bin", counting(0x30));
    files_["{PAGES}"] = write_file("pages.bin", counting(0x2000));
    files_["{P256}"] = write_file("p256.bin", counting(0x100));
    // This path is deliberately not created.
    files_["{MISSING}"] = dir_ + "/missing.bin";
    files_["{DIR}"] = dir_ + "/subdir";
    ASSERT_TRUE(std::filesystem::create_directory(files_["{DIR}"]));
    ASSERT_FALSE(fifo_.path().empty());
    files_["{FIFO}"] = fifo_.path();
    files_["{UNREADABLE}"] = "/proc/self/mem";  // a regular file whose first read fails
  }

  // The text with every placeholder replaced by its path.
  std::string expand(std::string text) const {
    // The search resumes at the place just replaced, so several uses of one placeholder are all
    // found. {LIST} is not in the map and stays in the text for the error test to fill in.
    for (const auto& f : files_) {
      for (size_t at = text.find(f.first); at != std::string::npos; at = text.find(f.first, at))
        text.replace(at, f.first.size(), f.second);
    }
    return text;
  }

  // A memory named "mem" with the given image list, size and parameters,
  // initialised, with a bus master on its pvbus_s.
  Component__ramdevice_fm* build(const std::string& list, const char* size, sg::Params p = sg::Params(),
                                 ControlSpy* spy = nullptr) {
    // The expanded list is kept because the error messages quote it in full.
    list_ = expand(list);
    // An empty list leaves the parameter unset, so the component's default applies.
    if (!list.empty()) p["filename"] = list_;
    if (size != nullptr) p["size"] = size;
    mem_ = make<Component__ramdevice_fm>(PRCMU_NMS::ramdevice_fm_GetFactory(), "mem", p);
    if (mem_ == nullptr) return nullptr;
    // The spy has to be joined before init, since that is when the set-up calls are made.
    if (spy != nullptr) spy->port.connectTo(mem_->bus_slave_control);
    bus_ = std::make_unique<pv::BusMaster>();
    bus_->port()->connectTo(mem_->findPort("pvbus_s"));
    // The images are loaded during init, so errors and traces of loading appear before this
    // function returns.
    mem_->control_port.init();
    return mem_.get();
  }
  // Fills with 0x5A bytes, so that loaded bytes stand out.
  Component__ramdevice_fm* build_filled(const std::string& list, const char* size = "0x1000") {
    sg::Params p;
    p["init_mem"] = true;
    p["init_val"] = "0x5A5A5A5A";
    return build(list, size, p);
  }

  uint64_t byte_at(uint64_t offset) {
    // 0xEEEE does not fit in a byte, so a read that left v untouched could not pass for a real
    // value. The width is given in bits, and 1 is the answer of a successful read.
    uint64_t v = 0xEEEE;
    EXPECT_EQ(bus_->read(offset, 8, kSecure, &v), 1u) << "offset 0x" << std::hex << offset;
    return v;
  }
  sg::PVBusSlave* slave() const { return mem_->child_as<sg::PVBusSlave>("bus_slave"); }

  harness::TempFifo fifo_;  // no writer
  std::map<std::string, std::string> files_;
  std::string list_;
  std::unique_ptr<Component__ramdevice_fm> mem_;
  std::unique_ptr<pv::BusMaster> bus_;
};

using Bytes = std::vector<std::pair<uint64_t, uint8_t>>;

TEST_F(RamdeviceFm, ImageListForms) {
  struct Case {
    const char* what;
    const char* list;
    Bytes bytes;  // offset and expected byte; the fill is 0x5A
  };
  // Offsets around each image are checked as well as its bytes, to catch a shifted or overlong
  // copy. In the first overlap, {A} covers 0x10 to 0x14 and {B} then replaces 0x12 to 0x14; in
  // reverse order {A} wins and 0x12 holds 0x33. An image of 5 bytes at 0xFFB ends at 0x1000, so it
  // just fits and is not an error.
  const Case cases[] = {
      {"hexadecimal address", "0x100 {A}", {{0xFF, 0x5A}, {0x100, 0x11}, {0x104, 0x55}, {0x105, 0x5A}}},
      {"decimal address", "16 {A}", {{0x0F, 0x5A}, {0x10, 0x11}, {0x14, 0x55}, {0x15, 0x5A}}},
      {"octal address", "020 {A}", {{0x0F, 0x5A}, {0x10, 0x11}, {0x14, 0x55}, {0x15, 0x5A}}},
      {"upper-case prefix", "0X10 {A}", {{0x10, 0x11}, {0x14, 0x55}}},
      {"plus sign", "+0x10 {A}", {{0x0F, 0x5A}, {0x10, 0x11}, {0x14, 0x55}}},
      {"zero", "0 {A}", {{0x00, 0x11}, {0x04, 0x55}, {0x05, 0x5A}}},
      {"commas only", "0x10,{A},0x20,{B}", {{0x10, 0x11}, {0x14, 0x55}, {0x20, 0xA1}, {0x22, 0xA3}, {0x23, 0x5A}}},
      {"newline and tab", "0x10 {A}\n0x20\t{B}", {{0x10, 0x11}, {0x14, 0x55}, {0x20, 0xA1}, {0x22, 0xA3}}},
      {"runs of separators", ",, 0x10 ,\n\t{A} ,, 0x20 {B},,\n", {{0x10, 0x11}, {0x14, 0x55}, {0x20, 0xA1}}},
      {"overlap: the later pair stands", "0x10 {A} 0x12 {B}",
       {{0x10, 0x11}, {0x11, 0x22}, {0x12, 0xA1}, {0x13, 0xA2}, {0x14, 0xA3}, {0x15, 0x5A}}},
      {"overlap the other way round", "0x12 {B} 0x10 {A}",
       {{0x10, 0x11}, {0x12, 0x33}, {0x14, 0x55}, {0x15, 0x5A}}},
      {"empty file writes nothing", "0x10 {E}", {{0x10, 0x5A}}},
      {"empty list", "", {{0x0, 0x5A}, {0xFFF, 0x5A}}},
      {"separators only", " ,\n\t ", {{0x0, 0x5A}, {0xFFF, 0x5A}}},
      {"file ending exactly at the end of the memory", "0xFFB {A}", {{0xFFA, 0x5A}, {0xFFB, 0x11}, {0xFFF, 0x55}}},
      {"empty file beyond the end", "0x5000 {E}", {{0x0, 0x5A}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new memory, but the reports and the exit count belong to the fixture and
    // have to be cleared by hand.
    reports_.errors.clear();
    g_exit_calls = 0;
    ASSERT_NE(build_filled(c.list), nullptr);
    for (const auto& b : c.bytes) EXPECT_EQ(byte_at(b.first), b.second) << "offset 0x" << std::hex << b.first;
    EXPECT_TRUE(reports_.errors.empty());
    EXPECT_EQ(g_exit_calls, 0u);
  }
}

TEST_F(RamdeviceFm, ImagesThatCannotBeLoaded) {
  struct Case {
    const char* what;
    const char* size;
    const char* list;
    std::vector<std::string> errors;  // {LIST}: the whole list
    Bytes bytes;
  };
  // Cut images keep the part that fits. {BIG} has 0x30 bytes, and from 0xFF0 only 0x10 of them fit
  // below 0x1000, so 0xFFF holds 0x0F. With size 0 the end is at 4 GiB, so an image at 0xFFFFFFFE
  // keeps two bytes. An odd count is reported before the pairs are handled, and the address left
  // over at the end is ignored.
  const Case cases[] = {
      {"odd count, reported before any file is opened", "0x1000", "0x10 {MISSING} 0x20",
       {"mem: -arm_img invalid number of arguments 3\n",
        "mem ERROR: ramdevice_fm: Unable to open file {MISSING}\nin command: {LIST}\n"},
       {{0x20, 0x5A}}},
      {"odd count: the complete pairs are loaded", "0x1000", "0x10 {A} 0x20 {B} 0x30",
       {"mem: -arm_img invalid number of arguments 5\n"},
       {{0x10, 0x11}, {0x20, 0xA1}, {0x30, 0x5A}}},
      {"missing file: the next pair still loads", "0x1000", "0x10 {MISSING} 0x20 {B}",
       {"mem ERROR: ramdevice_fm: Unable to open file {MISSING}\nin command: {LIST}\n"},
       {{0x10, 0x5A}, {0x20, 0xA1}}},
      // No regular file: reported at once as a missing one, without waiting
      // for a pipe's writer.
      {"a folder cannot be opened", "0x1000", "0x10 {DIR} 0x20 {B}",
       {"mem ERROR: ramdevice_fm: Unable to open file {DIR}\nin command: {LIST}\n"},
       {{0x10, 0x5A}, {0x20, 0xA1}}},
      {"a pipe cannot be opened", "0x1000", "0x10 {FIFO} 0x20 {B}",
       {"mem ERROR: ramdevice_fm: Unable to open file {FIFO}\nin command: {LIST}\n"},
       {{0x10, 0x5A}, {0x20, 0xA1}}},
      {"a file whose read fails", "0x1000", "0x10 {UNREADABLE} 0x20 {B}",
       {"mem ERROR: ramdevice_fm: Unable to read file {UNREADABLE}\nin command: {LIST}\n"},
       {{0x10, 0x5A}, {0x20, 0xA1}}},
      {"image running past the end: cut there, reported once", "0x1000", "0xFF0 {BIG} 0x20 {B}",
       {"mem ERROR: ramdevice_fm: Memory too small for file {BIG}\nin command: {LIST}\n"},
       {{0xFF0, 0x00}, {0xFFF, 0x0F}, {0x20, 0xA1}}},
      {"image larger than the memory, over several pieces", "0x1000", "0 {PAGES}",
       {"mem ERROR: ramdevice_fm: Memory too small for file {PAGES}\nin command: {LIST}\n"},
       {{0x0, 0x00}, {0xFFF, 0xFF}}},
      {"address beyond the memory", "0x1000", "0x5000 {A}",
       {"mem ERROR: ramdevice_fm: Memory too small for file {A}\nin command: {LIST}\n"},
       {{0x0, 0x5A}}},
      {"size 0 covers 4 GiB and no more", "0", "0xFFFFFFFE {A}",
       {"mem ERROR: ramdevice_fm: Memory too small for file {A}\nin command: {LIST}\n"},
       {{0xFFFFFFFD, 0x5A}, {0xFFFFFFFE, 0x11}, {0xFFFFFFFF, 0x22}}},
      {"a negative address lies beyond every memory", "0x1000", "-1 {A}",
       {"mem ERROR: ramdevice_fm: Memory too small for file {A}\nin command: {LIST}\n"},
       {{0x0, 0x5A}, {0xFFF, 0x5A}}},
      // Addresses that are not wholly a number: the pair is left out, the
      // next pair still loads.
      {"no digits", "0x1000", "zz {A} 0x20 {B}",
       {"mem ERROR: ramdevice_fm: Invalid address zz for file {A}\nin command: {LIST}\n"},
       {{0x0, 0x5A}, {0x20, 0xA1}}},
      {"a prefix without digits", "0x1000", "0x {A}",
       {"mem ERROR: ramdevice_fm: Invalid address 0x for file {A}\nin command: {LIST}\n"}, {{0x0, 0x5A}}},
      {"digits then other characters", "0x1000", "0x10zz {A}",
       {"mem ERROR: ramdevice_fm: Invalid address 0x10zz for file {A}\nin command: {LIST}\n"}, {{0x10, 0x5A}}},
      {"an exponent", "0x1000", "1e3 {A}",
       {"mem ERROR: ramdevice_fm: Invalid address 1e3 for file {A}\nin command: {LIST}\n"}, {{0x1, 0x5A}}},
      {"a digit that is not octal after a leading 0", "0x1000", "019 {A}",
       {"mem ERROR: ramdevice_fm: Invalid address 019 for file {A}\nin command: {LIST}\n"}, {{0x1, 0x5A}}},
      {"a sign alone", "0x1000", "- {A}",
       {"mem ERROR: ramdevice_fm: Invalid address - for file {A}\nin command: {LIST}\n"}, {{0x0, 0x5A}}},
      {"the file is not opened: one report, not two", "0x1000", "0xg {MISSING}",
       {"mem ERROR: ramdevice_fm: Invalid address 0xg for file {MISSING}\nin command: {LIST}\n"}, {{0x0, 0x5A}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reports_.errors.clear();
    g_exit_calls = 0;
    ASSERT_NE(build_filled(c.list, c.size), nullptr);
    std::vector<std::string> expected;
    for (const std::string& e : c.errors) {
      // The placeholders for paths are replaced first and {LIST} afterwards, with the list exactly
      // as it was given to the component.
      std::string text = expand(e);
      const size_t at = text.find("{LIST}");
      if (at != std::string::npos) text.replace(at, 6, list_);
      expected.push_back(text);
    }
    EXPECT_EQ(reports_.errors, expected);
    // Each reported error also calls the exit function once. The loader must therefore be able to
    // carry on after that call returns, as it does here.
    EXPECT_EQ(g_exit_calls, expected.size()) << "each is a level-0 error";
    for (const auto& b : c.bytes) EXPECT_EQ(byte_at(b.first), b.second) << "offset 0x" << std::hex << b.first;
    // Nothing reached the slave's storage beyond the memory's end.
    uint8_t beyond = 0xEE;
    // This reads from the slave directly, as a bus read would be held to the memory's range. The
    // address is the first one past the end, which is 4 GiB for size 0. Finding the fill byte
    // there shows that a cut image did not spill over.
    slave()->memoryRead(std::string(c.size) == "0" ? 0x100000000ull : 0x1000, &beyond, 1);
    EXPECT_EQ(beyond, 0x5A);
  }
}

// A report holds at most 511 characters of its text; a long list is cut there,
// and the message library announces the cut on standard error.
TEST_F(RamdeviceFm, ReportsOfALongListAreCutAsTheLibraryCutsThem) {
  const std::string missing = expand("{MISSING}");
  // The fixed part of the message, up to where the list begins. Its length depends on the
  // temporary path, which is why the padding below is computed and not written out.
  const std::string head = "mem ERROR: ramdevice_fm: Unable to open file " + missing + "\nin command: ";
  std::string many;
  // The number is decimal text behind a 0x prefix, so for i = 10 the address is 16. The addresses
  // don't matter, as none of the files exists.
  for (int i = 0; i < 60; ++i) many += "0x" + std::to_string(i) + " " + missing + " ";
  struct Case {
    const char* what;
    std::string list;
    size_t reports;
  };
  // Lists padded with trailing separators so that the whole text has exactly
  // the given length.
  auto padded = [&](size_t length) {
    const std::string list = "0 " + missing;
    // The 1 taken off is the newline that ends the message, so head, list, padding and newline
    // together have exactly the wanted length. The separators at the end add no pair, so there is
    // still one report.
    return list + std::string(length - head.size() - list.size() - 1, ' ');
  };
  const Case cases[] = {
      {"text of exactly 511 characters: whole", padded(511), 1},
      {"text of 512 characters: cut", padded(512), 1},
      {"a list of sixty missing files", many, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reports_.errors.clear();
    testing::internal::CaptureStderr();
    ASSERT_NE(build_filled(c.list), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string whole = head + c.list + "\n";
    ASSERT_EQ(reports_.errors.size(), c.reports);
    // For a text of up to 511 characters substr returns all of it, so one comparison serves both
    // the whole and the cut messages. At 512 characters the newline is what gets lost.
    for (const std::string& e : reports_.errors) EXPECT_EQ(e, whole.substr(0, 511));
    size_t notes = 0;
    // Counts the library's notes, one for each cut message: none at 511 characters, one at 512 and
    // sixty for the long list.
    for (size_t at = err.find("was truncated"); at != std::string::npos; at = err.find("was truncated", at + 1)) ++notes;
    EXPECT_EQ(notes, whole.size() > 511 ? c.reports : 0u);
  }
}

TEST_F(RamdeviceFm, StorageOfferingNoBytesEndsTheFile) {
  struct Case {
    const char* what;
    bool null_pointer;
  };
  const Case cases[] = {{"piece of no bytes", false}, {"no pointer", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reports_.errors.clear();
    sg::Params p;
    p["filename"] = expand("0x10 {A} 0x20 {B}");
    p["size"] = "0x1000";
    mem_ = make<Component__ramdevice_fm>(PRCMU_NMS::ramdevice_fm_GetFactory(), "mem", p);
    ASSERT_NE(mem_, nullptr);
    // A storage that offers nothing, in place of the real slave.
    mem_->bus_slave_control.disconnectAll();
    PRCMU_NMS::PRCMU__PVBusSlaveControl fake;
    uint8_t scratch[16] = {};
    unsigned requests = 0;
    // Init makes these set-up calls too, so they are bound to handlers that do nothing.
    fake.setFillPattern.bind([](uint32_t, uint32_t) {});
    fake.setAccess.bind([](uint64_t, uint64_t, pv::accessType, pv::accessMode) {});
    // Two ways of offering nothing: a limit equal to the address, which leaves a piece of 0 bytes,
    // or a null pointer whose limit still claims 16 bytes. The loader has to check both the length
    // and the pointer.
    fake.getWriteStorage.bind([&](uint64_t address, uint64_t* limit) -> uint8_t* {
      ++requests;
      *limit = c.null_pointer ? address + sizeof scratch : address;
      return c.null_pointer ? nullptr : scratch;
    });
    ASSERT_TRUE(fake.connectTo(mem_->bus_slave_control));
    mem_->control_port.init();
    const std::string list = expand("0x10 {A} 0x20 {B}");
    EXPECT_EQ(reports_.errors,
              (std::vector<std::string>{expand("mem ERROR: ramdevice_fm: No storage to load file {A}\nin command: ") +
                                            list + "\n",
                                        expand("mem ERROR: ramdevice_fm: No storage to load file {B}\nin command: ") +
                                            list + "\n"}));
    // A loader that kept asking would not get past the first file. It gives up on a file after one
    // such answer and still tries the next one.
    EXPECT_EQ(requests, 2u) << "one request per file";
  }
}

TEST_F(RamdeviceFm, VerboseLoadingTraces) {
  struct Case {
    const char* what;
    bool verbose;
    const char* size;
    const char* list;
    const char* trace;
  };
  // The traced size is that of the piece offered, not of the file: at 0x100 it is 0x1000 - 0x100 =
  // 0xf00 for a file of 5 bytes. {P256} exactly fills the 0x100 bytes left at 0xf00, and the
  // file's end is only noticed by another read, so a second piece at 0x1000 is requested. The
  // memory is 0x2000 bytes there so that this piece exists.
  const Case cases[] = {
      {"one block", true, "0x1000", "0x100 {A}",
       "RAM: Open file {A}\nRAM: device_addr = 0x100\nRAM: while (!feof(fp))\nRAM: buffer init\n"
       "Write block 0xf00 @0x100\n"},
      {"data ending at a piece's end costs one more request", true, "0x2000", "0xF00 {P256}",
       "RAM: Open file {P256}\nRAM: device_addr = 0xf00\nRAM: while (!feof(fp))\nRAM: buffer init\n"
       "Write block 0x100 @0xf00\nRAM: while (!feof(fp))\nRAM: buffer init\nWrite block 0x1000 @0x1000\n"},
      {"empty file: one request", true, "0x1000", "0x10 {E}",
       "RAM: Open file {E}\nRAM: device_addr = 0x10\nRAM: while (!feof(fp))\nRAM: buffer init\n"
       "Write block 0xff0 @0x10\n"},
      {"missing file: no trace", true, "0x1000", "0x10 {MISSING}", ""},
      {"a folder: no trace", true, "0x1000", "0x10 {DIR}", ""},
      {"quiet", false, "0x1000", "0x100 {A}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sg::Params p;
    p["verbose"] = c.verbose;
    harness::TraceCapture traces;
    Component__ramdevice_fm* m = build(c.list, c.size, p);
    // The text is taken right after the build, so that it holds the loading traces only.
    const std::string out = traces.text();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(out, expand(c.trace));
  }
}

TEST_F(RamdeviceFm, FillPatternAndAccessRange) {
  struct Case {
    const char* what;
    const char* size;
    const char* init_mem;  // null: default
    const char* init_val;  // null: default
    std::vector<std::string> calls;
    uint64_t last_word;  // the 32-bit word at the last word of the memory
    uint64_t word;       // the word at 0x200
  };
  // The fill has to be set before the access range, and without init_mem no fill call is made and
  // the memory reads as 0. The limit passed on equals the size, except that size 0 becomes
  // 0x100000000.
  const Case cases[] = {
      {"no fill by default", "0x1000", nullptr, nullptr, {"access 0x0 0x1000 0x2 0x0"}, 0, 0},
      {"default fill word", "0x1000", "true", nullptr,
       {"fill 0xdfdfdfcf 0xdfdfdfcf", "access 0x0 0x1000 0x2 0x0"}, 0xdfdfdfcf, 0xdfdfdfcf},
      {"own fill word", "0x8000", "1", "0x01020304",
       {"fill 0x1020304 0x1020304", "access 0x0 0x8000 0x2 0x0"}, 0x01020304, 0x01020304},
      {"size 0 is 4 GiB", "0", "true", nullptr,
       {"fill 0xdfdfdfcf 0xdfdfdfcf", "access 0x0 0x100000000 0x2 0x0"}, 0xdfdfdfcf, 0xdfdfdfcf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sg::Params p;
    if (c.init_mem != nullptr) p["init_mem"] = c.init_mem;
    if (c.init_val != nullptr) p["init_val"] = c.init_val;
    ControlSpy spy;
    ASSERT_NE(build("", c.size, p, &spy), nullptr);
    EXPECT_EQ(spy.log, c.calls);
    // The limit is the first address past the end, so the last 32-bit word starts at limit - 4.
    // For size 0 that is 0xFFFFFFFC.
    const uint64_t limit = mem_->mem_limit;
    uint64_t v = 0xEEEE;
    EXPECT_EQ(bus_->read(limit - 4, 32, kSecure, &v), 1u);
    EXPECT_EQ(v, c.last_word);
    EXPECT_EQ(bus_->read(0x200, 32, kSecure, &v), 1u);
    EXPECT_EQ(v, c.word);
    // Memory for writes too.
    EXPECT_EQ(bus_->write(0x200, 32, kSecure, 0xA5A5F00Du), 1u);
    EXPECT_EQ(bus_->read(0x200, 32, kSecure, &v), 1u);
    EXPECT_EQ(v, 0xA5A5F00Du);
  }
}

TEST_F(RamdeviceFm, ResetAndLaterParameterChangesReloadNothing) {
  sg::Params p;
  p["init_mem"] = true;
  ControlSpy spy;
  ASSERT_NE(build("0x10 {A}", "0x1000", p, &spy), nullptr);
  // Taken after init, so that a later comparison shows any further set-up call as a longer log.
  const std::vector<std::string> after_init = spy.log;
  EXPECT_EQ(bus_->write(0x20, 8, kSecure, 0x99), 1u);
  // The image file now holds other bytes, so a reload would turn the 0x11 at 0x10 into 0x66. The
  // 0x99 written over the bus would likewise be lost if the memory were filled again.
  write_file("a.bin", {0x66, 0x66, 0x66, 0x66, 0x66});
  const int64_t fill = 0;
  ASSERT_EQ(mem_->parameter_write_func(0x1000000a, &fill), eslapi::CADI_STATUS_OK);
  mem_->control_port.reset(0);
  EXPECT_EQ(spy.log, after_init);
  EXPECT_EQ(byte_at(0x10), 0x11u);
  EXPECT_EQ(byte_at(0x14), 0x55u);
  EXPECT_EQ(byte_at(0x20), 0x99u);
  // 0x30 is a multiple of 4, so this is the lowest byte of the default fill word 0xdfdfdfcf.
  EXPECT_EQ(byte_at(0x30), 0xCFu);
  EXPECT_TRUE(reports_.errors.empty());
}

// ---------------------------------------------------------------------------
// Backup RAM

class BackupRam : public MemoryTest {
 protected:
  // Like the other memory's build, but with the backup RAM's bus port and no image list. The
  // optional parameters are left out when null, so the component's defaults can be tested. The spy
  // again has to be joined before init.
  Component__RAMDevice* build(const char* size, const char* monitor = nullptr, ControlSpy* spy = nullptr) {
    sg::Params p;
    if (size != nullptr) p["size"] = size;
    if (monitor != nullptr) p["global_monitor_ignores_non_ex_store"] = monitor;
    ram_ = make<Component__RAMDevice>(PRCMU_NMS::RAMDevice_GetFactory(), "ram", p);
    if (ram_ == nullptr) return nullptr;
    if (spy != nullptr) spy->port.connectTo(ram_->bus_slave_control);
    bus_ = std::make_unique<pv::BusMaster>();
    bus_->port()->connectTo(ram_->findPort("pvbus"));
    ram_->control_port.init();
    return ram_.get();
  }

  // Debug read of `n` bytes into a buffer that starts as 0xEE bytes.
  std::vector<uint8_t> debug_read(uint64_t address, unsigned units, unsigned bytes_per_unit = 1) {
    // The buffer has room for 32 bytes and is returned whole, so a copy that wrote too much shows
    // up as changed 0xEE bytes.
    uint64_t words[4];
    std::memset(words, 0xEE, sizeof words);
    sg::MemoryAccessContext context;
    // The amount copied is units times bytesPerUnit, so 2 units of 2 bytes copy 4 bytes.
    context.bytesPerUnit = bytes_per_unit;
    EXPECT_EQ(ram_->debug_read(0, 0, address, units, words, false, &context), 0);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(words);
    return std::vector<uint8_t>(b, b + sizeof words);
  }
  // Takes at most 32 bytes, the size of the local buffer. Each byte is one unit, with the context
  // left at its default.
  void debug_write(uint64_t address, const std::vector<uint8_t>& bytes) {
    uint64_t words[4] = {};
    std::memcpy(words, bytes.data(), bytes.size());
    sg::MemoryAccessContext context;
    EXPECT_EQ(ram_->debug_write(0, 0, address, static_cast<unsigned>(bytes.size()), words, false, &context), 0);
  }
  uint64_t bus_byte(uint64_t offset) {
    uint64_t v = 0xEEEE;
    EXPECT_EQ(bus_->read(offset, 8, kSecure, &v), 1u) << "offset " << offset;
    return v;
  }

  std::unique_ptr<Component__RAMDevice> ram_;
  std::unique_ptr<pv::BusMaster> bus_;
};

// The first `n` bytes followed by untouched 0xEE bytes, as debug_read gives them.
std::vector<uint8_t> padded(std::vector<uint8_t> bytes) {
  // 32 is the size of debug_read's buffer; the two have to change together.
  bytes.resize(32, 0xEE);
  return bytes;
}

TEST_F(BackupRam, DebugAccessWrapsAtSize) {
  ASSERT_NE(build("1024"), nullptr);
  // Distinct bytes at both ends of the RAM.
  const std::pair<uint64_t, uint8_t> seed[] = {{0, 0xA0}, {1, 0xA1}, {2, 0xA2}, {1021, 0xB5}, {1022, 0xB6}, {1023, 0xB7}};
  for (const auto& s : seed) ASSERT_EQ(bus_->write(s.first, 8, kSecure, s.second), 1u);

  struct ReadCase {
    uint64_t address;
    unsigned units;
    unsigned bytes_per_unit;
    std::vector<uint8_t> bytes;
  };
  // The address is reduced by the size first: 5 * 1024 + 1023 is byte 1023. A copy that reaches
  // the end continues at 0, so 2 units of 2 bytes at 1021 take 1021, 1022, 1023 and 0.
  const ReadCase reads[] = {
      {1022, 4, 1, {0xB6, 0xB7, 0xA0, 0xA1}},
      {1024 + 1022, 4, 1, {0xB6, 0xB7, 0xA0, 0xA1}},
      {1024, 2, 1, {0xA0, 0xA1}},
      {5 * 1024 + 1023, 1, 1, {0xB7}},
      {1021, 2, 2, {0xB5, 0xB6, 0xB7, 0xA0}},
      {1023, 0, 1, {}},  // nothing asked, nothing copied
  };
  for (const ReadCase& c : reads) {
    SCOPED_TRACE(testing::Message() << "read at " << c.address << ", " << c.units << " x " << c.bytes_per_unit);
    EXPECT_EQ(debug_read(c.address, c.units, c.bytes_per_unit), padded(c.bytes));
  }

  struct WriteCase {
    uint64_t address;
    std::vector<uint8_t> bytes;
    std::vector<std::pair<uint64_t, uint8_t>> after;  // bus view
  };
  // The writes build on each other. The first sets byte 0 to 0x10, and the second starts at 1023
  // and wraps, so it replaces that byte with 0x22. The neighbours 1022 and 2 are checked to show
  // that nothing beyond the three bytes was touched.
  const WriteCase writes[] = {
      {1024, {0x10}, {{0, 0x10}, {1, 0xA1}, {1023, 0xB7}}},
      {1023, {0x21, 0x22, 0x23}, {{1022, 0xB6}, {1023, 0x21}, {0, 0x22}, {1, 0x23}, {2, 0xA2}}},
      {3 * 1024 + 2, {0x32}, {{2, 0x32}}},
  };
  for (const WriteCase& c : writes) {
    SCOPED_TRACE(testing::Message() << "write at " << c.address);
    debug_write(c.address, c.bytes);
    for (const auto& a : c.after) EXPECT_EQ(bus_byte(a.first), a.second) << "offset " << a.first;
  }
}

TEST_F(BackupRam, DebugCopiesStayInsideTheSize) {
  // The slave keeps the range it got at init (1024 bytes); a later, smaller
  // size moves only the wrap of debug accesses, and a piece reaching beyond it
  // is cut there.
  ASSERT_NE(build("1024"), nullptr);
  // Distinct bytes on both sides of 512, so that a copy running past the smaller size could be
  // told from one that wrapped.
  const std::pair<uint64_t, uint8_t> seed[] = {{0, 0xA0}, {1, 0xA1}, {510, 0xC0}, {511, 0xC1}, {512, 0xC2}, {513, 0xC3}};
  for (const auto& s : seed) ASSERT_EQ(bus_->write(s.first, 8, kSecure, s.second), 1u);
  const int64_t smaller = 512;
  ASSERT_EQ(ram_->parameter_write_func(0x10000004, &smaller), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(debug_read(510, 4), padded({0xC0, 0xC1, 0xA0, 0xA1}));
  // The first byte goes to 511 and the second wraps to 0. Byte 512 keeps its 0xC2, although the
  // slave still has storage there.
  debug_write(511, {0x51, 0x52});
  EXPECT_EQ(bus_byte(511), 0x51u);
  EXPECT_EQ(bus_byte(512), 0xC2u);
  EXPECT_EQ(bus_byte(0), 0x52u);
  // Address 1000 lies beyond the new size but still answers on the bus. It was never written, and
  // being a multiple of 8 it shows the first byte of the fill pattern.
  EXPECT_EQ(bus_byte(1000), 0xCFu) << "the bus range stays 1024 bytes";
}

TEST_F(BackupRam, SizeZeroDebugAccessHasNoWrap) {
  ASSERT_NE(build("0"), nullptr);
  debug_write(0x123456789ull, {1, 2, 3, 4});
  EXPECT_EQ(debug_read(0x123456789ull, 4), padded({1, 2, 3, 4}));
  // The lower address is 0x23456789, where the write would also have landed if addresses were cut
  // to 32 bits. It lies one byte into the 8-byte pattern CF DF DF DF DF DF DF CF, so the four
  // bytes read there are DF.
  EXPECT_EQ(debug_read(0x123456789ull - 0x100000000ull, 4), padded({0xDF, 0xDF, 0xDF, 0xDF}))
      << "no wrap at 4 GiB: the fill pattern";
}

TEST_F(BackupRam, InitConfiguresTheStorageAndResetLeavesIt) {
  struct Case {
    const char* monitor;  // null: default
    std::vector<std::string> calls;
    bool ignores;
  };
  // The configure call comes last and is made only when the parameter is not zero; any non-zero
  // value counts, as the 7 shows. Without it the slave keeps its default, which does not ignore
  // the stores.
  const Case cases[] = {
      {nullptr, {"fill 0xdfdfdfcf 0xcfdfdfdf", "access 0x0 0x400 0x2 0x0"}, false},
      {"0", {"fill 0xdfdfdfcf 0xcfdfdfdf", "access 0x0 0x400 0x2 0x0"}, false},
      {"1", {"fill 0xdfdfdfcf 0xcfdfdfdf", "access 0x0 0x400 0x2 0x0", "configure ignore"}, true},
      {"7", {"fill 0xdfdfdfcf 0xcfdfdfdf", "access 0x0 0x400 0x2 0x0", "configure ignore"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.monitor ? c.monitor : "default");
    ControlSpy spy;
    ASSERT_NE(build("1024", c.monitor, &spy), nullptr);
    EXPECT_EQ(spy.log, c.calls);
    EXPECT_EQ(ram_->child_as<sg::PVBusSlave>("bus_slave")->ignoresNonExclusiveStores(), c.ignores);

    uint64_t v = 0;
    // The two fill words alternate every 4 bytes: 0x10 is a multiple of 8 and shows the first,
    // 0x14 shows the second.
    EXPECT_EQ(bus_->read(0x10, 32, kSecure, &v), 1u);
    EXPECT_EQ(v, 0xdfdfdfcfu);
    EXPECT_EQ(bus_->read(0x14, 32, kSecure, &v), 1u);
    EXPECT_EQ(v, 0xcfdfdfdfu);
    EXPECT_EQ(bus_->write(0x14, 32, kSecure, 0x04030201u), 1u);
    // The bus word is stored with its lowest byte first, so 0x04030201 comes back as the bytes 1,
    // 2, 3, 4. Bus and debug access therefore agree on the byte order.
    EXPECT_EQ(debug_read(0x14, 4), padded({1, 2, 3, 4}));

    ram_->control_port.reset(0);
    EXPECT_EQ(spy.log, c.calls) << "reset makes no call of its own";
    EXPECT_EQ(bus_->read(0x14, 32, kSecure, &v), 1u);
    EXPECT_EQ(v, 0x04030201u);
  }
}

TEST_F(BackupRam, DebugViewMemorySpace) {
  ASSERT_NE(build("1024"), nullptr);
  ram_->control_port.configure(sg::Params());
  eslapi::CADI* view = ram_->cadi();
  ASSERT_NE(view, nullptr);
  eslapi::CADIMemSpaceInfo_t space;
  uint32_t n = 0;
  ASSERT_EQ(view->CADIGetMemorySpaces(0, 1, &n, &space), eslapi::CADI_STATUS_OK);
  ASSERT_EQ(n, 1u);
  EXPECT_STREQ(space.memSpaceName, "ram_contents");

  const uint8_t in[4] = {0x71, 0x72, 0x73, 0x74};
  uint32_t done = 0;
  eslapi::CADIAddrComplete_t at;
  at.space = 0;
  // Four bytes from 1022 wrap at 1024, so they land at 1022, 1023, 0 and 1. The bus checks below
  // look at both sides of the wrap, and the view's own read has to follow the same path back.
  at.address = 1022;
  ASSERT_EQ(view->CADIMemWrite(at, 4, 1, in, &done, false), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(done, 4u);
  EXPECT_EQ(bus_byte(1023), 0x72u);
  EXPECT_EQ(bus_byte(0), 0x73u);
  uint8_t out[4] = {};
  ASSERT_EQ(view->CADIMemRead(at, 4, 1, out, &done, false), eslapi::CADI_STATUS_OK);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(in, in + 4));
  ram_->control_port.terminate();
  // The view is gone after terminate, so the pointer taken above must not be used from here on.
  EXPECT_EQ(ram_->cadi(), nullptr);
}

}  // namespace
