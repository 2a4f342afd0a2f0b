#include "common/ramdevice_fm.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "common/regular_file.h"
#include "platform/pv_components.h"
#include "platform/pv_types.h"
#include "platform/tlm_message.h"

namespace PRCMU_NMS {

namespace {

using C = Component__ramdevice_fm;
using P = Ports<C>;

using zqm_tlm_message::tlm_message;
using Traits = std::streambuf::traits_type;

constexpr uint64_t k4GiB = 0x100000000ull;

// Tokens of the image list: runs of spaces, tabs, newlines and commas separate
// them; there are no empty tokens.
std::vector<std::string> split_image_list(const std::string& text) {
  static const char kSeparators[] = " \t\n,";
  std::vector<std::string> tokens;
  std::string::size_type start = text.find_first_not_of(kSeparators);
  while (start != std::string::npos) {
    const std::string::size_type end = text.find_first_of(kSeparators, start);
    tokens.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? end : text.find_first_not_of(kSeparators, end);
  }
  return tokens;
}

// An image address: the C library's conversion of an integer in any base
// (0x hexadecimal, 0 octal, decimal, an optional sign after optional leading
// blanks), which must take the whole token.  False for a token with no digits
// or with anything after them.
bool parse_image_address(const std::string& token, uint64_t* address) {
  const char* begin = token.c_str();
  char* end = nullptr;
  const long value = std::strtol(begin, &end, 0);
  if (end == begin || static_cast<size_t>(end - begin) != token.size()) return false;
  *address = static_cast<uint64_t>(value);
  return true;
}

// How much of a text a report can show: the report keeps its first
// TLM_MESSAGE_LENGTH - 1 characters, so no character of an argument beyond
// that many can be part of it.  Cutting the arguments there before formatting
// keeps the report exactly as it is (cut or not, and what it shows) while the
// cost of a report no longer grows with the length of the image list.
int shown_length(const std::string& text) {
  return static_cast<int>(std::min<size_t>(text.size(), TLM_MESSAGE_LENGTH - 1));
}
int shown_length(const char* text) { return static_cast<int>(strnlen(text, TLM_MESSAGE_LENGTH - 1)); }

}  // namespace

const ComponentRows<C>& C::rows() {
  static const ComponentRows<C> r = [] {
    ComponentRows<C> t;
    t.params = {{"filename", &C::filename}, {"init_val", &C::init_val}, {"init_mem", &C::init_mem},
                {"size", &C::size},         {"verbose", &C::verbose}};
    t.ports = {
        P::slave<&C::pvbus_s>("pvbus_s"),
        P::slave<&C::ip_bus_clk>("ip_bus_clk"),
        P::slave<&C::ip_ker_clk>("ip_ker_clk"),
        P::slave<&C::ip_resetn>("ip_resetn"),
        P::slave<&C::ip_power>("ip_power"),
        P::internal<&C::bus_slave_control>("bus_slave_control"),
    };
    t.connections = {{"", "pvbus_s", 0, "bus_slave", "pvbus_s", 0},
                     {"", "bus_slave_control", 0, "bus_slave", "control", 0}};
    t.expected = {expect<sg::PVBusSlave>("bus_slave")};
    return t;
  }();
  return r;
}

void C::init() {
  Skeleton::init();
  mem_limit = size != 0 ? size : k4GiB;
  if (init_mem) bus_slave_control.setFillPattern(init_val, init_val);
  load_images();
  bus_slave_control.setAccess(0, mem_limit, pv::ACCESSTYPE_RW, pv::ACCESSMODE_MEMORY);
}

void C::load_images() {
  if (filename.empty()) return;
  const std::vector<std::string> tokens = split_image_list(filename);
  const size_t n = tokens.size();
  if (n == 0) return;
  if (n % 2 != 0) {
    tlm_message::global_error_report(0, "%s: -arm_img invalid number of arguments %d\n", getInstancePath().c_str(),
                                     static_cast<int>(n));
  }
  // Only complete pairs are loaded; an unpaired last token is left alone.
  for (size_t i = 0; i + 1 < n; i += 2) load_image(tokens[i], tokens[i + 1]);
}

void C::report_file_error(const char* what, const std::string& path) {
  const std::string instance = getInstancePath();
  tlm_message::global_error_report(0, "%.*s ERROR: ramdevice_fm: %.*s %.*s\nin command: %.*s\n", shown_length(instance),
                                   instance.c_str(), shown_length(what), what, shown_length(path), path.c_str(),
                                   shown_length(filename), filename.c_str());
}

void C::load_image(const std::string& address_token, const std::string& path) {
  // An address that is not a number is no place to load at: the pair is left
  // out, reported once.
  uint64_t address = 0;
  if (!parse_image_address(address_token, &address)) {
    report_file_error(("Invalid address " + address_token + " for file").c_str(), path);
    return;
  }
  // A directory, a pipe or a device is no image: reported as a file that
  // cannot be opened.
  const std::unique_ptr<RegularFile> file = open_regular_file(path);
  if (file == nullptr) {
    report_file_error("Unable to open file", path);
    return;
  }
  if (verbose) trace(this, "RAM: Open file %s\n", path.c_str());
  if (verbose) trace(this, "RAM: device_addr = 0x%lx\n", static_cast<unsigned long>(address));

  // One storage request and one read per contiguous piece of storage, until
  // the file is exhausted.  A read error, a piece of no bytes, or data beyond
  // the memory's end stops this file with one report.  The end is noticed
  // only once a read comes up short, so data that fills a piece exactly
  // costs one more request.
  bool at_end = false;
  while (!at_end) {
    if (verbose) trace(this, "RAM: while (!feof(fp))\n");
    if (address >= mem_limit) {
      // The memory ends here: whatever is left of the file has no place.
      if (!Traits::eq_int_type(file->sgetc(), Traits::eof())) report_file_error("Memory too small for file", path);
      else if (file->failed()) report_file_error("Unable to read file", path);
      break;
    }
    uint64_t limit = 0;
    uint8_t* storage = bus_slave_control.getWriteStorage(address, &limit);
    if (limit > mem_limit) limit = mem_limit;
    if (storage == nullptr || limit <= address) {
      report_file_error("No storage to load file", path);
      break;
    }
    const uint64_t block = limit - address;
    if (verbose) {
      trace(this, "RAM: buffer init\n");
      trace(this, "Write block 0x%x @0x%x\n", static_cast<unsigned>(block), static_cast<unsigned>(address));
    }
    const uint64_t got = static_cast<uint64_t>(
        file->sgetn(reinterpret_cast<char*>(storage), static_cast<std::streamsize>(block)));
    address += got;
    if (file->failed()) {
      report_file_error("Unable to read file", path);
      break;
    }
    at_end = got < block;
  }
}

}  // namespace PRCMU_NMS
