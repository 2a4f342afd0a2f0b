/*
 * Turns port values into text and text back into values. The format functions give each value one
 * fixed spelling, and canonical_expected parses a scenario's expected text and prints it again
 * through those same functions or in the same form, so two spellings of one value end up as equal
 * strings. parse_input_value goes the other way for driving a port and yields a plain number.
 * Nothing here keeps state between calls; the parsers return false with a message in error when
 * the text does not fit the protocol.
 */
#include "host/values.h"

#include <sstream>
#include <vector>

#include "host/scenario.h"

namespace prcmu_host {

namespace {

// The position in each table is the enum value: format_route indexes with it and
// canonical_expected casts the found index back, so the order must follow the enums.
const char* const kFilters[] = {"secure", "normal", "any"};
const char* const kRoutes[] = {"ignore", "port_a", "port_b", "abort"};

std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Without a slash the denominator is 1. A second slash stays in the denominator text, where
// parse_number refuses it; a zero denominator is refused too.
bool ratio(const std::string& text, uint64_t* num, uint64_t* den) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) {
    *den = 1;
    return parse_number(text, num);
  }
  return parse_number(text.substr(0, slash), num) && parse_number(text.substr(slash + 1), den) && *den != 0;
}

int index_of(const char* const* names, size_t n, const std::string& w) {
  for (size_t i = 0; i < n; ++i)
    if (w == names[i]) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Digits are collected lowest first and then written out in reverse; 64 bits give at most 16 of
// them, which is the size of the buffer. The do loop runs once even for 0, giving 0x0. With v =
// 0x1f and min_digits = 4 the result is 0x001f.
void append_hex(std::string& out, uint64_t v, unsigned min_digits) {
  char digits[16];
  unsigned n = 0;
  do {
    digits[n++] = "0123456789abcdef"[v & 0xf];
    v >>= 4;
  } while (v != 0);
  out += "0x";
  if (min_digits > n) out.append(min_digits - n, '0');
  while (n > 0) out += digits[--n];
}

std::string format_hex(uint64_t v) {
  std::string s;
  append_hex(s, v, 1);
  return s;
}

// Four bits a digit, so a width of 32 pads to eight digits. A value wider than width_bits is
// printed whole, not cut.
std::string format_padded(uint64_t v, unsigned width_bits) {
  std::string s;
  append_hex(s, v, width_bits / 4);
  return s;
}

std::string format_signal(sg::Signal::State s) {
  if (s == sg::Signal::Set) return "set";
  if (s == sg::Signal::Clear) return "clear";
  return "state(" + std::to_string(static_cast<uint32_t>(s)) + ")";
}

// The fraction is not reduced: 4/2 stays 4/2 and differs from 2, while 4/1 prints as 4.
std::string format_ratio(uint64_t num, uint64_t den) {
  return den == 1 ? std::to_string(num) : std::to_string(num) + "/" + std::to_string(den);
}

// The comparisons keep the table index in range; a value past the last name is printed as a number
// instead.
std::string format_route(TZSwitch_InputFilter filter, TZSwitch_RouteOption route) {
  const std::string f = filter <= TZINPUT_ANY ? kFilters[filter] : "filter(" + std::to_string(filter) + ")";
  const std::string r = route <= TZROUTE_ABORT ? kRoutes[route] : "route(" + std::to_string(route) + ")";
  return f + " " + r;
}

// The order of the fields is fixed here, whatever order a scenario wrote its options in.
std::string format_bus_access(bool write, uint64_t address, uint64_t data, unsigned width_bits, bool normal,
                              uint32_t master, bool privileged, bool debug) {
  std::string s = write ? "write " : "read ";
  s += format_hex(address);
  if (write) s += " " + format_padded(data, width_bits);
  s += " w" + std::to_string(width_bits);
  s += normal ? " normal" : " secure";
  s += " master=" + format_padded(master, 32);
  if (privileged) s += " priv";
  if (debug) s += " debug";
  return s;
}

bool canonical_expected(Protocol protocol, const std::string& text, std::string* canonical, std::string* error) {
  uint64_t v = 0, d = 1;
  switch (protocol) {
    case Protocol::Signal:
      if (text != "set" && text != "clear") {
        *error = "a Signal is set or clear, not '" + text + "'";
        return false;
      }
      *canonical = text;
      return true;
    case Protocol::Value:
    case Protocol::Value_64:
    case Protocol::Frequency:
    case Protocol::Voltage: {
      // Value and Value_64 come out in hexadecimal, Frequency and Voltage in decimal: 16 becomes
      // 0x10 for a Value, and 0x10 becomes 16 for a Frequency.
      const uint64_t max = protocol == Protocol::Value_64 ? ~uint64_t(0) : 0xFFFFFFFFu;
      if (!parse_number(text, &v) || v > max) {
        *error = "'" + text + "' is no " + (max == 0xFFFFFFFFu ? "32-bit" : "64-bit") + " number";
        return false;
      }
      *canonical = (protocol == Protocol::Value || protocol == Protocol::Value_64) ? format_hex(v) : std::to_string(v);
      return true;
    }
    case Protocol::ClockSignal:
    case Protocol::TlmFrequency:
      if (!ratio(text, &v, &d)) {
        *error = "'" + text + "' is no rate (N or N/D hertz)";
        return false;
      }
      *canonical = format_ratio(v, d);
      return true;
    case Protocol::TZSwitchControl: {
      const std::vector<std::string> w = words(text);
      const int f = w.size() == 2 ? index_of(kFilters, 3, w[0]) : -1;
      const int r = w.size() == 2 ? index_of(kRoutes, 4, w[1]) : -1;
      if (f < 0 || r < 0) {
        *error = "a route is FILTER ROUTE (secure|normal|any ignore|port_a|port_b|abort), not '" + text + "'";
        return false;
      }
      *canonical = format_route(static_cast<TZSwitch_InputFilter>(f), static_cast<TZSwitch_RouteOption>(r));
      return true;
    }
    case Protocol::PVBus: {
      // read ADDR wN WORLD master=ID [priv] [debug] / write ADDR DATA ...
      const std::vector<std::string> w = words(text);
      const bool write = !w.empty() && w[0] == "write";
      // Words before the options: the command and address, plus the data of a write. The size test
      // below must come before w[1] and w[2] are read.
      const size_t fixed = write ? 3 : 2;
      uint64_t address = 0, data = 0, master = 0;
      unsigned width = 0;
      bool normal = false, world = false, has_master = false, priv = false, debug = false;
      bool ok = !w.empty() && (write || w[0] == "read") && w.size() >= fixed && parse_number(w[1], &address) &&
                (!write || parse_number(w[2], &data));
      // Options may come in any order, and a repeated one overrides the earlier. The first bad
      // word clears ok, which ends the loop.
      for (size_t i = fixed; ok && i < w.size(); ++i) {
        const std::string& o = w[i];
        if (o == "w8" || o == "w16" || o == "w32" || o == "w64") {
          width = static_cast<unsigned>(std::stoul(o.substr(1)));
        } else if (o == "normal" || o == "secure") {
          normal = o == "normal";
          world = true;
        } else if (o.compare(0, 7, "master=") == 0) {
          ok = parse_number(o.substr(7), &master) && master <= 0xFFFFFFFFu;
          has_master = true;
        } else if (o == "priv") {
          priv = true;
        } else if (o == "debug") {
          debug = true;
        } else {
          ok = false;
        }
      }
      // Width, world and master must be given; priv and debug count as false when left out.
      if (!ok || width == 0 || !world || !has_master) {
        *error = "a bus access is 'read ADDR wN secure|normal master=ID [priv] [debug]' or 'write ADDR DATA wN ...', "
                 "not '" + text + "'";
        return false;
      }
      *canonical = format_bus_access(write, address, data, width, normal, static_cast<uint32_t>(master), priv, debug);
      return true;
    }
    case Protocol::Other:
      break;
  }
  *error = "the host keeps no value of this port";
  return false;
}

// Narrower than canonical_expected: a ClockSignal takes a whole number only, no N/D, and routes
// and bus accesses cannot be driven. The value is meaningful only on true, since a number over 32
// bits has already been stored when it is refused.
bool parse_input_value(Protocol protocol, const std::string& text, uint64_t* value, std::string* error) {
  switch (protocol) {
    case Protocol::Signal:
      if (text == "set") *value = sg::Signal::Set;
      else if (text == "clear") *value = sg::Signal::Clear;
      else {
        *error = "a Signal is driven with set or clear, not '" + text + "'";
        return false;
      }
      return true;
    case Protocol::Value:
    case Protocol::Frequency:
    case Protocol::Voltage:
      if (!parse_number(text, value) || *value > 0xFFFFFFFFu) {
        *error = "'" + text + "' is no 32-bit number";
        return false;
      }
      return true;
    case Protocol::Value_64:
    case Protocol::ClockSignal:
      if (!parse_number(text, value)) {
        *error = "'" + text + "' is no 64-bit number";
        return false;
      }
      return true;
    default:
      *error = "the host cannot drive this port";
      return false;
  }
}

// Picks the largest unit that gives a whole number. At 1000000000000 units per second, 1500000
// units is no whole number of s, ms or us, but with a step of 1000 it prints as 1500ns.
std::string format_time(uint64_t units, uint64_t units_per_second) {
  struct Unit {
    const char* name;
    uint64_t per_second;
  };
  static const Unit kUnits[] = {{"s", 1},
                                {"ms", 1000},
                                {"us", 1000000},
                                {"ns", 1000000000},
                                {"ps", 1000000000000ull},
                                {"fs", 1000000000000000ull}};
  if (units == 0) return "0s";
  for (const Unit& u : kUnits) {
    // Skips units finer than the time base or not dividing it evenly. The first test also stops a
    // rate of 0, which would make step 0 and the remainder below a division by zero.
    if (u.per_second > units_per_second || units_per_second % u.per_second != 0) continue;
    const uint64_t step = units_per_second / u.per_second;
    if (units % step == 0) return std::to_string(units / step) + u.name;
  }
  // Reached when no unit fits exactly, such as 1 unit at 3 per second; the raw count is printed
  // rather than a rounded time.
  return std::to_string(units) + " units";
}

}  // namespace prcmu_host
