// Fuzz target: the memory image list and the files it names, loaded by a
// memory at init.
//
// Input: one byte of options, then the list text up to the first NUL, then
// the contents of up to four image files, separated by NULs (the loader
// copies bytes whatever they are; only lengths and places matter).
//   options bits 0-1  the memory's size: 0x1000, 0x100, 0x10000, 0 (4 GiB)
//           bit 2     fill the memory first (init_mem)
//           bit 3     verbose loading traces
// In the list, "@0" .. "@3" stand for the paths of those files (a file with
// no contents part does not exist) and "@d" for a folder; every other token is
// used as it is written.  After init a few bytes are read back through the
// bus, at the start and the end of the memory.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/ramdevice_fm.h"
#include "model/factories.h"
#include "platform/pv_components.h"
#include "platform/pv_protocols.h"
#include "platform/tlm_message.h"

// The SystemC library refers to sc_main; libFuzzer owns main.
extern "C" int sc_main(int, char**) { return 0; }

namespace {

class Sink : public zqm_tlm_message::message_if {
 public:
  void warning(unsigned int, const char*) override {}
  void error(unsigned int, int, const char* text) override {
    if (text == nullptr) __builtin_trap();
  }
};

void no_exit(int) {}

Sink g_sink;
std::string g_dir;

const std::string& image_dir() {
  if (g_dir.empty()) {
    // In memory where there is a memory file system: the files are written
    // anew for every input.
    struct stat st;
    std::string tmpl = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
    tmpl += "/prcmu-fuzz-images-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    g_dir = tmpl;
    std::atexit([] {
      for (int k = 0; k < 4; ++k) std::remove((g_dir + "/" + std::to_string(k)).c_str());
      rmdir((g_dir + "/d").c_str());
      rmdir(g_dir.c_str());
    });
    mkdir((g_dir + "/d").c_str(), 0700);
  }
  return g_dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& dir = image_dir();
  static const char* const kSizes[4] = {"0x1000", "0x100", "0x10000", "0"};
  const uint8_t options = data[0];
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);

  size_t at = rest.find('\0');
  std::string list = rest.substr(0, at);
  for (int k = 0; k < 4; ++k) {
    const std::string path = dir + "/" + std::to_string(k);
    if (at == std::string::npos) {
      std::remove(path.c_str());
      continue;
    }
    const size_t next = rest.find('\0', at + 1);
    const std::string contents = rest.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    at = next;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (!contents.empty()) std::fwrite(contents.data(), 1, contents.size(), f);
    std::fclose(f);
  }
  for (size_t p = list.find('@'); p != std::string::npos; p = list.find('@', p)) {
    const char c = p + 1 < list.size() ? list[p + 1] : '\0';
    if ((c >= '0' && c <= '3') || c == 'd') {
      const std::string path = dir + "/" + c;
      list.replace(p, 2, path);
      p += path.size();
    } else {
      ++p;
    }
  }

  zqm_tlm_message::tlm_message_reset_for_tests();
  zqm_tlm_message::tlm_message::m_global_message_if = &g_sink;
  zqm_tlm_message::tlm_message::m_exit_function_ptr = &no_exit;
  sg::SimulationContext context;
  sg::Params params;
  params["filename"] = list;
  params["size"] = kSizes[options & 3];
  params["init_mem"] = (options & 4) != 0;
  params["verbose"] = (options & 8) != 0;
  sg::ComponentFactory* factory = PRCMU_NMS::ramdevice_fm_GetFactory();
  std::unique_ptr<PRCMU_NMS::Component__ramdevice_fm> mem(
      dynamic_cast<PRCMU_NMS::Component__ramdevice_fm*>(factory->instantiate("mem", &context, params)));
  factory->dereference();
  if (mem == nullptr) __builtin_trap();
  PRCMU_NMS::PRCMU__Builtin__ControlProtocol control;
  if (!control.connectTo(mem->findPort("$control"))) __builtin_trap();
  pv::BusMaster bus;
  bus.port()->connectTo(mem->findPort("pvbus_s"));
  control.init();
  const pv::MemoryAttributes secure(false, false, 0);
  const uint64_t end = mem->mem_limit;
  for (uint64_t a : {uint64_t(0), end - 8, end - 1}) {
    uint64_t v = 0;
    if (!bus.read(a, 8, secure, &v).isOK()) __builtin_trap();  // every byte of the memory answers
  }
  control.terminate();
  zqm_tlm_message::tlm_message_reset_for_tests();
  return 0;
}
