// A long table of rows made in parts.  One function holding a table of a
// hundred rows or more takes the compiler far longer than the same rows in a
// few functions (its variable tracking, and its stack checks under the
// sanitizers, grow faster than the function), so such a table is written as
// parts, each a function of its own (marked noinline, so that they stay
// apart), and joined here.
#pragma once

#include <initializer_list>
#include <vector>

namespace PRCMU_NMS {

// Appends the rows of each part to `rows`, in the order of the parts.
template <class Row>
void append_parts(std::vector<Row>& rows, std::initializer_list<std::vector<Row> (*)()> parts) {
  for (std::vector<Row> (*part)() : parts) {
    const std::vector<Row> made = part();
    rows.insert(rows.end(), made.begin(), made.end());
  }
}

}  // namespace PRCMU_NMS
