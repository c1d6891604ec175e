#pragma once
// Builds sample tables for the chart tests: header row, empty return row, then one row per
// entry (a value, or nullopt for a separator row).
#include "data/sampletable.h"

#include <optional>
#include <vector>

using Rows = std::vector<std::optional<double>>;
constexpr std::nullopt_t SEP = std::nullopt;

kv::SampleTable makeTable(const Rows &rows);
// Value cell text of v: two digits, comma, two decimals ("07,35").
QString valueText(double v);
