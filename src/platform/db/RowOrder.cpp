#include "RowOrder.h"

#include <algorithm>
#include <numeric>

namespace RowOrder {

namespace {

// Where a value stands before any comparison of contents.
int rank(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    if (v.isUnrepresentable())
        return 2;
    return 1;
}

template <typename T>
int order(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int compare(const Value& a, const Value& b)
{
    if (const int ranks = order(rank(a), rank(b)); ranks != 0)
        return ranks;
    // Two NULLs, or two values known only by their server's text.
    if (rank(a) != 1)
        return a.toString().compare(b.toString());
    if (a.isNumeric() && b.isNumeric())
        return order(a.toDouble(), b.toDouble());
    if (a.kind() == ValueKind::DateTime && b.kind() == ValueKind::DateTime)
        return order(a.toDateTime(), b.toDateTime());
    if (a.kind() == ValueKind::Boolean && b.kind() == ValueKind::Boolean)
        return order(a.toBool(), b.toBool());
    return order(a.toString().localeAwareCompare(b.toString()), 0);
}

std::vector<int> sorted(int rows, int fields, const std::function<Value(int field, int row)>& key)
{
    // Every key is read once; sorting compares what was read.
    std::vector<std::vector<Value>> keys(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        keys[static_cast<std::size_t>(row)].reserve(static_cast<std::size_t>(fields));
        for (int field = 0; field < fields; ++field)
            keys[static_cast<std::size_t>(row)].push_back(key(field, row));
    }
    std::vector<int> result(static_cast<std::size_t>(rows));
    std::iota(result.begin(), result.end(), 0);
    std::stable_sort(result.begin(), result.end(), [&](int a, int b) {
        const std::vector<Value>& ka = keys[static_cast<std::size_t>(a)];
        const std::vector<Value>& kb = keys[static_cast<std::size_t>(b)];
        for (std::size_t field = 0; field < ka.size(); ++field)
            if (const int c = compare(ka[field], kb[field]); c != 0)
                return c < 0;
        return false;
    });
    return result;
}

}  // namespace RowOrder
