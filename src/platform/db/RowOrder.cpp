#include "RowOrder.h"

#include <algorithm>
#include <numeric>

namespace RowOrder {

namespace {

// A value as it sorts, read once: comparing these is cheap where comparing values would convert them
// at every comparison.
struct SortKey {
    int rank = 0;  // 0 NULL, 1 a number or a moment, 2 a text, 3 a value known only by its server's text
    double number = 0;
    QString text;
};

SortKey keyOf(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    if (v.isUnrepresentable())
        return {3, 0, v.toString()};
    if (v.kind() == ValueKind::DateTime)
        return {1, static_cast<double>(v.toDateTime().toMSecsSinceEpoch()), {}};
    if (v.isNumeric() || v.kind() == ValueKind::Boolean)
        return {1, v.kind() == ValueKind::Boolean ? double(v.toBool()) : v.toDouble(), {}};
    return {2, 0, v.toString()};
}

int compareKeys(const SortKey& a, const SortKey& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    if (a.rank == 1)
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    return a.text.compare(b.text);
}

}  // namespace

int compare(const Value& a, const Value& b)
{
    return compareKeys(keyOf(a), keyOf(b));
}

std::vector<int> sorted(int rows, int fields, const std::function<Value(int field, int row)>& key)
{
    // Every key is read once, in the form it sorts in.
    std::vector<SortKey> keys(static_cast<std::size_t>(rows) * static_cast<std::size_t>(fields));
    for (int row = 0; row < rows; ++row)
        for (int field = 0; field < fields; ++field)
            keys[static_cast<std::size_t>(row) * static_cast<std::size_t>(fields) + static_cast<std::size_t>(field)] =
                keyOf(key(field, row));
    std::vector<int> result(static_cast<std::size_t>(rows));
    std::iota(result.begin(), result.end(), 0);
    const auto keyAt = [&](int row, int field) -> const SortKey& {
        return keys[static_cast<std::size_t>(row) * static_cast<std::size_t>(fields) + static_cast<std::size_t>(field)];
    };
    std::stable_sort(result.begin(), result.end(), [&](int a, int b) {
        for (int field = 0; field < fields; ++field)
            if (const int c = compareKeys(keyAt(a, field), keyAt(b, field)); c != 0)
                return c < 0;
        return false;
    });
    return result;
}

}  // namespace RowOrder
