// Fuzz target: the port spy's request handling, the code its service runs on
// the client's bytes, fed from memory instead of a socket.
//
// Input: one byte L, then L bytes of names, then the request stream (every
// byte up to the end).  The names part is a list of entries, each one byte
// input index (128 and above are refused, as the owner may try), one byte
// name length n, n bytes of name (cut at a NUL, as the owner's C string is)
// and four bytes of the input's value; an entry cut short by the end of the
// part is dropped.  The names are given before the start, the values after.
//
// The spy must answer every 'n' and 'r' before the first other byte, with
// the bytes a model of its names and values gives, take no byte after that
// one, and otherwise read to the end of the stream.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/factories.h"
#include "common/port_spy.h"

// The SystemC library refers to sc_main; libFuzzer owns main.
extern "C" int sc_main(int, char**) { return 0; }

namespace {

using Spy = PRCMU_NMS::Component__PORT_SPY;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// What the spy should hold: the first name given to each input, the last value.
struct Model {
  std::optional<std::string> names[Spy::kInputs];
  uint32_t values[Spy::kInputs] = {};
  int32_t count = 0;
};

void put_int(std::vector<char>* out, uint32_t v) {
  char b[4];
  std::memcpy(b, &v, 4);  // the host's byte order, as the service sends
  out->insert(out->end(), b, b + 4);
}

void put_text(std::vector<char>* out, const std::string& s) {
  put_int(out, static_cast<uint32_t>(s.size()));
  out->insert(out->end(), s.begin(), s.end());
}

// The request bytes from memory; each reply compared, as it is sent, with
// the one the model gives.
class StreamChannel : public Spy::RequestChannel {
 public:
  StreamChannel(const uint8_t* data, size_t size, const std::string& path, const Model& model)
      : data_(data), size_(size), path_(path), model_(model) {}
  bool receive(unsigned char* request) override {
    check(!pending_);  // every request answered before the next is taken
    if (read_ == size_) return false;
    *request = data_[read_++];
    pending_ = *request == 'n' || *request == 'r';
    return true;
  }
  bool send(const Spy::Reply& reply) override {
    check(pending_);
    pending_ = false;
    expected_.clear();
    if (data_[read_ - 1] == 'n') {
      put_text(&expected_, path_);
    } else {
      put_int(&expected_, static_cast<uint32_t>(model_.count));
      for (unsigned i = 0; i < Spy::kInputs; ++i) {
        if (!model_.names[i]) continue;
        put_text(&expected_, *model_.names[i]);
        put_int(&expected_, model_.values[i]);
      }
    }
    check(reply.bytes() == expected_);
    ++replies_;
    return true;
  }
  size_t read() const { return read_; }
  size_t replies() const { return replies_; }

 private:
  const uint8_t* data_;
  size_t size_;
  const std::string& path_;
  const Model& model_;
  size_t read_ = 0;
  size_t replies_ = 0;
  bool pending_ = false;
  std::vector<char> expected_;
};

// One spy for the whole run, enabled and never initialised: it then has no
// service thread and opens no socket.
Spy* the_spy() {
  static sg::SimulationContext context;
  static std::unique_ptr<Spy> spy = [] {
    sg::Params params;
    params["enabled"] = true;
    sg::ComponentFactory* factory = PRCMU_NMS::PORT_SPY_GetFactory();
    std::unique_ptr<Spy> made(dynamic_cast<Spy*>(factory->instantiate("ip_state.port_spy", &context, params)));
    factory->dereference();
    check(made != nullptr);
    return made;
  }();
  return spy.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t names_size = data[0] < size - 1 ? data[0] : size - 1;
  const uint8_t* names = data + 1;
  const uint8_t* stream = names + names_size;
  const size_t stream_size = size - 1 - names_size;

  Spy* spy = the_spy();

  struct Entry {
    unsigned index;
    std::string name;
    uint32_t value;
  };
  std::vector<Entry> entries;
  for (size_t at = 0; at + 2 <= names_size;) {
    const unsigned index = names[at];
    const size_t length = names[at + 1];
    if (at + 2 + length + 4 > names_size) break;
    const std::string name(reinterpret_cast<const char*>(names + at + 2), length);
    uint32_t value = 0;
    std::memcpy(&value, names + at + 2 + length, 4);
    entries.push_back({index, name.c_str(), value});
    at += 2 + length + 4;
  }

  // Every input begins from the same spy: no names (terminate releases
  // them), not started, and every value written anew after the start.
  spy->terminate();
  Model model;
  for (const Entry& e : entries) {
    spy->setPortName(static_cast<int>(e.index), e.name.c_str());
    if (e.index < Spy::kInputs && !model.names[e.index]) {
      model.names[e.index] = e.name;
      ++model.count;
    }
  }
  spy->start();
  for (unsigned i = 0; i < Spy::kInputs; ++i) spy->abstract_port___IN_ports__setValue(i, 0);
  for (const Entry& e : entries) {
    spy->abstract_port___IN_ports__setValue(e.index, e.value);
    if (e.index < Spy::kInputs) model.values[e.index] = e.value;
  }

  const std::string path = spy->getInstancePath();
  StreamChannel channel(stream, stream_size, path, model);
  spy->serve_requests(path, &channel);

  // Answered up to the first byte that is no request, that byte taken and
  // nothing after it; all of the stream taken when every byte is a request.
  size_t requests = 0;
  while (requests < stream_size && (stream[requests] == 'n' || stream[requests] == 'r')) ++requests;
  check(channel.replies() == requests);
  check(channel.read() == (requests < stream_size ? requests + 1 : stream_size));
  return 0;
}
