#pragma once

#include <array>
#include <cstddef>

namespace vellumora::model {

// Whether a table indexed by an enum of `count` values holds one row per
// value, row k being the row of value k (`id` names the row's value), so
// that a value added without its row, or rows out of order, fail to compile
// where the table is checked with static_assert.
template <std::size_t count, typename Row, std::size_t rows, typename Id>
constexpr bool one_row_per_value(const std::array<Row, rows>& table, Id Row::*id)
{
    if (rows != count) {
        return false;
    }
    for (std::size_t k = 0; k < rows; ++k) {
        if (static_cast<std::size_t>(table[k].*id) != k) {
            return false;
        }
    }
    return true;
}

}  // namespace vellumora::model
