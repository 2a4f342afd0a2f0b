#include "common/ramdevice_fm.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catalogue/factories.h"
#include "platform/pv_components.h"
#include "platform/pv_types.h"
#include "platform/tlm_message.h"

namespace PRCMU_NMS {

namespace {

using zqm_tlm_message::tlm_message;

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

const ComponentSpec<Component__ramdevice_fm>& Component__ramdevice_fm::spec() {
  static const ComponentSpec<Component__ramdevice_fm> s{
      "ramdevice_fm",
      {
          {"filename", &Component__ramdevice_fm::filename},
          {"init_val", &Component__ramdevice_fm::init_val},
          {"init_mem", &Component__ramdevice_fm::init_mem},
          {"size", &Component__ramdevice_fm::size},
          {"verbose", &Component__ramdevice_fm::verbose},
      },
      {},
      {
          {"bus_slave", &PVBusSlave_GetFactory, "bus_slave_of_PVBusSlave_to_ramdevice_fm", &is_a<sg::PVBusSlave>},
      }};
  return s;
}

Component__ramdevice_fm::Component__ramdevice_fm(const char* name, sg::SimulationContext* context,
                                                 const sg::Params& params)
    : Skeleton(name, context, params) {
  construct(params);
}

void Component__ramdevice_fm::publish_ports() {
  publishSlavePort("pvbus_s", pvbus_s);
  publishSlavePort("ip_bus_clk", ip_bus_clk);
  publishSlavePort("ip_ker_clk", ip_ker_clk);
  publishSlavePort("ip_resetn", ip_resetn);
  publishSlavePort("ip_power", ip_power);
}

void Component__ramdevice_fm::connect_ports() {
  join(&pvbus_s, port_of("bus_slave", "pvbus_s"));
  join(&bus_slave_control, port_of("bus_slave", "control"));
}

void Component__ramdevice_fm::init() {
  Skeleton::init();
  mem_limit = size != 0 ? size : k4GiB;
  if (init_mem) bus_slave_control.setFillPattern(init_val, init_val);
  load_images();
  bus_slave_control.setAccess(0, mem_limit, pv::ACCESSTYPE_RW, pv::ACCESSMODE_MEMORY);
}

void Component__ramdevice_fm::load_images() {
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

void Component__ramdevice_fm::report_file_error(const char* what, const std::string& path) {
  const std::string instance = getInstancePath();
  tlm_message::global_error_report(0, "%.*s ERROR: ramdevice_fm: %.*s %.*s\nin command: %.*s\n", shown_length(instance),
                                   instance.c_str(), shown_length(what), what, shown_length(path), path.c_str(),
                                   shown_length(filename), filename.c_str());
}

void Component__ramdevice_fm::load_image(const std::string& address_token, const std::string& path) {
  // An address that is not a number is no place to load at: the pair is left
  // out, reported once.
  uint64_t address = 0;
  if (!parse_image_address(address_token, &address)) {
    report_file_error(("Invalid address " + address_token + " for file").c_str(), path);
    return;
  }
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  if (fp == nullptr) {
    report_file_error("Unable to open file", path);
    return;
  }
  if (verbose) std::printf("RAM: Open file %s\n", path.c_str());
  if (verbose) std::printf("RAM: device_addr = 0x%lx\n", static_cast<unsigned long>(address));

  // One storage request and one read per contiguous piece of storage, until
  // the file is exhausted.  A read error, a piece of no bytes, or data beyond
  // the memory's end stops this file with one report.
  while (!std::feof(fp)) {
    if (verbose) std::printf("RAM: while (!feof(fp))\n");
    if (address >= mem_limit) {
      // The memory ends here: whatever is left of the file has no place.
      if (std::fgetc(fp) != EOF) report_file_error("Memory too small for file", path);
      else if (std::ferror(fp)) report_file_error("Unable to read file", path);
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
      std::printf("RAM: buffer init\n");
      std::printf("Write block 0x%x @0x%x\n", static_cast<unsigned>(block), static_cast<unsigned>(address));
    }
    const size_t got = std::fread(storage, 1, static_cast<size_t>(block), fp);
    address += got;
    if (std::ferror(fp)) {
      report_file_error("Unable to read file", path);
      break;
    }
  }
  std::fclose(fp);
}

}  // namespace PRCMU_NMS
