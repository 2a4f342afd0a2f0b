// How prcmu-run writes the values it drives and sees, and how it reads the
// values a scenario expects, so that both meet in one canonical text:
//   Signal              set | clear
//   Value, Value_64     0x<hex>, as few digits as needed
//   Frequency, Voltage  decimal (hertz, millivolts)
//   ClockSignal,        N, or N/D for a rate that is not a whole number
//   tlm_frequency       (terms as sent: 2/4 is not 1/2)
//   TZSwitchControl     FILTER ROUTE: secure|normal|any, ignore|port_a|port_b|abort
//   PVBus (a target's   read ADDR wN WORLD master=ID [priv] [debug]
//   last access)        write ADDR DATA wN WORLD master=ID [priv] [debug]
//                       (ADDR as few digits as needed, DATA zero-padded to
//                       the width, ID to 32 bits)
// Expected values may write numbers in decimal or 0x hexadecimal.
#pragma once

#include <cstdint>
#include <string>

#include "host/model.h"
#include "platform/protocols.h"

namespace prcmu_host {

std::string format_hex(uint64_t v);
// Appends v as 0x<hex>, with at least `min_digits` digits.
void append_hex(std::string& out, uint64_t v, unsigned min_digits);
// Zero-padded to the access width: 0x0000002a for 32 bits.
std::string format_padded(uint64_t v, unsigned width_bits);
std::string format_signal(sg::Signal::State s);
std::string format_ratio(uint64_t num, uint64_t den);
std::string format_route(TZSwitch_InputFilter filter, TZSwitch_RouteOption route);
std::string format_bus_access(bool write, uint64_t address, uint64_t data, unsigned width_bits, bool normal,
                              uint32_t master, bool privileged, bool debug);

// The canonical text of an expected value of an output of `protocol`; false
// (with the reason) when the text is no value of that protocol.  "none" is
// left to the caller.
bool canonical_expected(Protocol protocol, const std::string& text, std::string* canonical, std::string* error);

// A value to drive on an input of `protocol`: the state of a Signal (0 set,
// 1 clear) or the number.  False with the reason when the text does not fit.
bool parse_input_value(Protocol protocol, const std::string& text, uint64_t* value, std::string* error);

// Simulated time in kernel units as text: the largest unit of s, ms, us, ns,
// ps and fs that holds it exactly ("0s", "1500ns", "2us").
std::string format_time(uint64_t units, uint64_t units_per_second);

}  // namespace prcmu_host
