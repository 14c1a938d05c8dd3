#pragma once

#include "Value.h"

#include <functional>
#include <vector>

// The order a dataset shows its rows in when it is told the fields to sort by.
namespace RowOrder {

// Values of one field compared for sorting: NULL first, then numbers by value, date-times by moment,
// texts by their characters' codes; a value the program cannot read last, by its server's text.
int compare(const Value& a, const Value& b);

// Rows 0..rows-1 sorted by their keys, field by field (the first decides, the next breaks its ties,
// and so on); rows whose keys are all equal keep their order. `key(field, row)` reads one key.
std::vector<int> sorted(int rows, int fields, const std::function<Value(int field, int row)>& key);

}  // namespace RowOrder
