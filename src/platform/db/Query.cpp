/*
 * Presents one statement's result as a dataset that can be navigated, edited in memory, ordered
 * and filtered. The SQL is translated into parameter markers lazily, and their names size the
 * parameters that run and queue bind through the connection. openWith binds fields to columns,
 * then builds m_ordered (result rows in index order) and m_visible (the ordered rows that pass the
 * filter). A record number indexes m_visible, while a bookmark and every stored change are keyed
 * by result row. Changes reach the attached DataSources as signals; disableControls holds these
 * back and enableControls replays them as one.
 */
#include "Query.h"

#include "Connection.h"
#include "DataSource.h"
#include "DatasetError.h"
#include "PgTypes.h"
#include "RowOrder.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

Query::Query(QString name, Connection* connection) : m_name(std::move(name)), m_connection(connection)
{
    // Any change of SQL closes the dataset and drops the translated markers, so the next call to
    // markers translates the new text and rebuilds the parameters.
    m_sql.setOnChange([this] {
        close();
        m_markers.reset();
    });
}

Query::~Query()
{
    // Every source still attached has its pointer to this query cleared, so it does not reach the
    // destroyed object.
    for (DataSource* source : m_sources)
        source->m_dataSet = nullptr;
}

void Query::setConnection(Connection* connection)
{
    close();
    m_connection = connection;
}

QString Query::prefixed(const QString& message) const
{
    return m_name.isEmpty() ? message : m_name + QStringLiteral(": ") + message;
}

void Query::fail(const QString& message) const
{
    throw DatasetError(prefixed(message));
}

void Query::checkActive() const
{
    if (!active())
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Query::checkBrowseMode()
{
    checkActive();
    // Moving or reordering while editing posts the edit first, so its values land in the stored
    // changes before the row changes.
    if (m_state == State::Edit)
        post();
}

const ParameterMarkers& Query::markers()
{
    // The parameters are rebuilt from the marker names only when the markers are translated, which
    // happens once per SQL text.
    if (!m_markers) {
        m_markers = ParameterMarkers::translated(m_sql);
        m_params.reset(m_markers->names);
    }
    return *m_markers;
}

Params& Query::params()
{
    markers();
    return m_params;
}

Field& Query::addField(const QString& name, FieldType type, int size)
{
    // The first added field makes the field list persistent. Later opens then bind these fields to
    // result columns by name instead of creating fields from the result.
    close();
    if (findField(name))
        fail(QStringLiteral("Duplicate field name '%1'").arg(name));
    m_persistentFields = true;
    m_fields.push_back(std::make_unique<Field>(*this, name, type, size, fieldCount()));
    // The index is extended in place only when it already covers every field but the new one;
    // after fields created from a result, it is rebuilt whole.
    if (m_indexedFields.size() + 1 == m_fields.size()) {
        // A data module declares its fields one by one: each joins the index, which is not rebuilt.
        m_fieldsByName.emplace(name, m_fields.back().get());
        m_indexedFields.push_back(m_fields.back().get());
    } else {
        indexFields();
    }
    return *m_fields.back();
}

Field& Query::addCalculatedField(const QString& name, FieldType type, int size)
{
    Field& added = addField(name, type, size);
    added.m_calculated = true;
    return added;
}

void Query::setIndexFieldNames(const QString& names)
{
    // On a closed dataset the names are only stored, to be applied at the next open.
    if (active())
        checkBrowseMode();
    m_indexFieldNames = names;
    if (!active())
        return;
    notifyRowsChanging();
    // The order is recomputed, the cached positions are dropped, and the filter is reapplied over
    // the new order; the first row becomes current.
    m_ordered = rowsInOrder();
    m_positions.clear();
    m_visible = rowsPassingFilter(m_filter, m_filtered);
    showFromFirstRow();
}

// Maps a result row to its place in index order, ignoring the filter. The inverse of m_ordered is
// built lazily: m_ordered {2,0,1} gives m_positions {1,2,0}, so result row 0 is shown in place 1.
int Query::shownPosition(int resultRow) const
{
    if (m_indexFieldNames.isEmpty() || resultRow < 0 || resultRow >= static_cast<int>(m_ordered.size()))
        return resultRow;
    // A size mismatch means the cache is stale; every reorder also clears it, so the sizes differ
    // again.
    if (m_positions.size() != m_ordered.size()) {
        m_positions.assign(m_ordered.size(), 0);
        for (std::size_t place = 0; place < m_ordered.size(); ++place)
            m_positions[static_cast<std::size_t>(m_ordered[place])] = static_cast<int>(place);
    }
    return m_positions[static_cast<std::size_t>(resultRow)];
}

std::vector<int> Query::rowsInOrder() const
{
    const int rows = m_result ? PQntuples(m_result.get()) : 0;
    std::vector<const Field*> keys;
    // Index field names are separated by semicolons, with the blanks around each trimmed; an
    // unknown name throws through fieldByName.
    for (const QString& name : m_indexFieldNames.split(u';', Qt::SkipEmptyParts))
        keys.push_back(&fieldByName(name.trimmed()));
    if (keys.empty()) {
        // With no index fields the rows keep the server's order: 0, 1, 2, and so on.
        std::vector<int> asReturned(static_cast<std::size_t>(rows));
        std::iota(asReturned.begin(), asReturned.end(), 0);
        return asReturned;
    }
    // Keys are read through storedValue, so posted edits and calculated values sort along with the
    // server's values.
    return RowOrder::sorted(rows, static_cast<int>(keys.size()),
                            [&](int key, int row) { return storedValue(*keys[static_cast<std::size_t>(key)], row); });
}

std::vector<const Param*> Query::boundParams()
{
    if (!m_connection)
        fail(QStringLiteral("No connection assigned"));
    markers();
    std::vector<const Param*> bound;
    for (const Param& param : m_params) {
        // A parameter is accepted once it has any type, including a NULL set through setNull.
        if (param.type() == ParamType::Unknown)
            fail(QStringLiteral("Parameter '%1' has no value").arg(param.name()));
        bound.push_back(&param);
    }
    return bound;
}

PgResult Query::run()
{
    const std::vector<const Param*> bound = boundParams();
    // Binding happens first, so a missing connection or an unset parameter fails before anything
    // is sent.
    return m_connection->run(markers(), bound);
}

void Query::queue()
{
    const std::vector<const Param*> bound = boundParams();
    m_connection->queue(markers(), bound);
}

void Query::open()
{
    // Opening an active dataset does nothing; to run the statement again, close it first.
    if (active())
        return;
    openWith(run());
}

void Query::openWith(PgResult result)
{
    // The old result is closed before the status is checked, so a statement that returns no rows
    // leaves the dataset closed.
    close();
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        fail(QStringLiteral("The statement returns no rows to open"));
    notifyRowsChanging();
    // Fields are bound before the result is stored. If binding throws (a missing field or a type
    // mismatch), the new result is dropped and the dataset stays inactive.
    bindFields(result.get());
    m_result = std::move(result);
    // The day-before-month setting is read from the connection once per open and used for every
    // value of this result.
    m_datesDayFirst = m_connection && m_connection->datesDayFirst();
    m_state = State::Browse;
    // Ordering and filtering can throw, for example on an unknown index field or filter field. The
    // dataset is then closed again rather than left active with its rows half computed.
    try {
        m_ordered = rowsInOrder();
        m_positions.clear();
        m_visible = rowsPassingFilter(m_filter, m_filtered);
    } catch (...) {
        close();
        throw;
    }
    notifyStateChanged();
    showFromFirstRow();
}

namespace {

// Text and Other declarations accept any column. Numeric declarations accept any numeric column,
// date and time declarations any of date, time or date-time, and booleans only booleans.
bool fits(FieldType declared, FieldType column)
{
    const FieldFamily want = fieldFamily(declared);
    const FieldFamily have = fieldFamily(column);
    switch (want) {
        case FieldFamily::Text:
        case FieldFamily::Other:
            return true;
        case FieldFamily::Integer:
        case FieldFamily::LargeInt:
        case FieldFamily::Float:
        case FieldFamily::Currency:
            return isNumericType(column);
        case FieldFamily::Date:
        case FieldFamily::Time:
        case FieldFamily::DateTime:
            return have == FieldFamily::Date || have == FieldFamily::Time || have == FieldFamily::DateTime;
        case FieldFamily::Boolean:
            return have == FieldFamily::Boolean;
    }
    return false;
}

}  // namespace

// Reopening the same statement gives back the same field objects, so references to them stay valid.
std::unique_ptr<Field> Query::reuseOrCreateField(const QString& name, const PgColumnType& type, int column)
{
    // A retired field is reused only when its name, type, size and original column all match; it
    // then rejoins the dataset with its index restored.
    for (auto it = m_retiredFields.begin(); it != m_retiredFields.end(); ++it) {
        Field& old = **it;
        if (old.m_name == name && old.m_type == type.fieldType && old.m_size == type.size && old.m_position == column) {
            std::unique_ptr<Field> field = std::move(*it);
            m_retiredFields.erase(it);
            field->m_index = column;
            return field;
        }
    }
    auto field = std::make_unique<Field>(*this, name, type.fieldType, type.size, column);
    // m_position keeps the column the field was created for, so a later open can match it again.
    field->m_position = column;
    return field;
}

void Query::bindFields(const PGresult* result)
{
    const int columns = PQnfields(result);
    // Without persistent fields the list is rebuilt with one field per column, in column order.
    // With them, each declared field is matched to a column by name, ignoring case, and calculated
    // fields get column -1.
    if (!m_persistentFields) {
        m_fields.clear();
        for (int column = 0; column < columns; ++column) {
            const PgColumnType type = PgTypes::columnType(PQftype(result, column), PQfmod(result, column));
            m_fields.push_back(reuseOrCreateField(QString::fromUtf8(PQfname(result, column)), type, column));
            m_fields.back()->m_column = column;
        }
        indexFields();
        return;
    }
    // Columns are collected first and assigned only after every field has matched, so a throw
    // partway through leaves no field bound to the new result.
    std::vector<int> bound;
    for (const auto& field : m_fields) {
        if (field->m_calculated) {
            bound.push_back(-1);
            continue;
        }
        int found = -1;
        // Where two columns share a name, the first one wins.
        for (int column = 0; column < columns && found < 0; ++column)
            if (field->m_name.compare(QString::fromUtf8(PQfname(result, column)), Qt::CaseInsensitive) == 0)
                found = column;
        if (found < 0)
            fail(QStringLiteral("Field '%1' not found").arg(field->m_name));
        const FieldType columnType = PgTypes::columnType(PQftype(result, found), PQfmod(result, found)).fieldType;
        if (!fits(field->m_type, columnType))
            fail(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                     .arg(field->m_name, fieldTypeName(field->m_type), fieldTypeName(columnType)));
        bound.push_back(found);
    }
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_column = bound[i];
}

void Query::close()
{
    // Closing an inactive dataset does nothing and sends no signals.
    if (!active())
        return;
    notifyRowsChanging();
    m_state = State::Inactive;
    m_result.reset();
    m_ordered.clear();
    m_positions.clear();
    m_visible.clear();
    m_changes.clear();
    m_editBuffer.clear();
    m_current = -1;
    m_eof = m_bof = true;
    // Fields made from a result move to m_retiredFields with index -1, so references held
    // elsewhere stay valid but checkMember rejects them. Persistent fields stay and only lose
    // their column.
    for (auto& field : m_fields) {
        field->m_column = -1;
        if (!m_persistentFields) {
            field->m_index = -1;  // kept alive for whoever still holds it, but no longer part of the dataset
            m_retiredFields.push_back(std::move(field));
        }
    }
    if (!m_persistentFields)
        m_fields.clear();
    notifyStateChanged();
    notifyDataSetChanged();
}

int Query::execute()
{
    const PgResult result = run();
    // PQcmdTuples returns the affected row count as text, which is empty for commands that report
    // none; atoi reads an empty text as 0.
    return std::atoi(PQcmdTuples(result.get()));
}

Field& Query::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        fail(QStringLiteral("Field index %1 out of range").arg(index));
    return *m_fields[static_cast<std::size_t>(index)];
}

// Hashes the case-folded characters, so names that differ only in case, such as "ID" and "id",
// hash alike, matching the equality below.
std::size_t Query::CaselessName::operator()(const QString& name) const noexcept
{
    std::size_t hash = 0;
    for (const QChar c : name)
        hash = hash * 31 + c.toCaseFolded().unicode();
    return hash;
}

bool Query::CaselessName::operator()(const QString& a, const QString& b) const noexcept
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Fields are looked up by name for every value read; a wide list has dozens of them. Reopening the
// same statement gives back the same fields, and the index with them.
void Query::indexFields()
{
    std::vector<const Field*> fields;
    fields.reserve(m_fields.size());
    for (const auto& field : m_fields)
        fields.push_back(field.get());
    // Identical field pointers in the same order mean the index is still right.
    if (fields == m_indexedFields)
        return;
    m_fieldsByName.clear();
    for (const auto& field : m_fields)
        m_fieldsByName.emplace(field->m_name, field.get());
    m_indexedFields = std::move(fields);
}

// A closed dataset made of its result keeps its index, whose fields then stand outside the dataset.
Field* Query::findField(const QString& name) const
{
    const auto found = m_fieldsByName.find(name);
    return found == m_fieldsByName.end() || found->second->m_index < 0 ? nullptr : found->second;
}

Field& Query::fieldByName(const QString& name) const
{
    if (Field* found = findField(name))
        return *found;
    fail(QStringLiteral("Field '%1' not found").arg(name));
}

void Query::moveTo(int row, bool eof, bool bof)
{
    // Listeners are told of a scroll only when the current row actually changes; eof and bof are
    // set either way.
    const bool moved = row != m_current;
    m_current = row;
    m_eof = eof;
    m_bof = bof;
    if (moved)
        notifyScrolled();
}

void Query::showFromFirstRow()
{
    // With no visible rows, current is -1 and eof is set; bof is set in every case.
    m_current = m_visible.empty() ? -1 : 0;
    m_eof = m_visible.empty();
    m_bof = true;
    notifyDataSetChanged();
    notifyScrolled();
}

void Query::first()
{
    checkBrowseMode();
    moveTo(m_visible.empty() ? -1 : 0, m_visible.empty(), true);
}

void Query::last()
{
    checkBrowseMode();
    // On an empty dataset current becomes -1, with both eof and bof set.
    moveTo(static_cast<int>(m_visible.size()) - 1, true, m_visible.empty());
}

void Query::next()
{
    checkBrowseMode();
    // Past the last row the current row stays and only eof is raised; prior does the same with bof
    // at the first row.
    if (m_current + 1 < static_cast<int>(m_visible.size()))
        moveTo(m_current + 1, false, false);
    else
        m_eof = true;
}

void Query::prior()
{
    checkBrowseMode();
    if (m_current > 0)
        moveTo(m_current - 1, false, false);
    else
        m_bof = true;
}

int Query::recordCount() const
{
    checkActive();
    return static_cast<int>(m_visible.size());
}

void Query::setRecNo(int row)
{
    checkBrowseMode();
    if (row < 0 || row >= static_cast<int>(m_visible.size()))
        fail(QStringLiteral("Record %1 out of range").arg(row));
    moveTo(row, false, false);
}

bool Query::locate(const QString& fieldName, const Value& key, LocateOptions options)
{
    checkBrowseMode();
    const Field& field = fieldByName(fieldName);
    const bool text = isTextType(field.dataType());
    // Text fields compare as strings, by prefix with partialKey. Other keys are coerced to the
    // field's type, numeric values compare as doubles, and NULL values never match.
    const Value wanted = text ? Value(key.toString()) : field.coerce(key);
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // Visible rows are searched in shown order and the search stops at the first match; with no
    // match the current row is kept.
    for (int row = 0; row < static_cast<int>(m_visible.size()); ++row) {
        const Value candidate = fieldValueAt(field, row);
        if (candidate.isNull())
            continue;
        bool match = false;
        if (text) {
            const QString value = candidate.toString();
            match = options.partialKey ? value.startsWith(wanted.toString(), cs)
                                       : value.compare(wanted.toString(), cs) == 0;
        } else if (candidate.isNumeric()) {
            match = candidate.toDouble() == wanted.toDouble();
        } else {
            match = candidate == wanted;
        }
        if (match) {
            moveTo(row, false, false);
            return true;
        }
    }
    return false;
}

int Query::bookmark() const
{
    // A bookmark is the result row behind the current record, so it survives reordering and
    // refiltering; it is -1 when the dataset is closed or empty.
    return active() && m_current >= 0 ? m_visible[static_cast<std::size_t>(m_current)] : -1;
}

bool Query::gotoBookmark(int bookmark)
{
    checkBrowseMode();
    // A bookmark whose row is filtered out returns false and leaves the position where it was.
    const auto shown = std::find(m_visible.begin(), m_visible.end(), bookmark);
    if (bookmark < 0 || shown == m_visible.end())
        return false;
    moveTo(static_cast<int>(shown - m_visible.begin()), false, false);
    return true;
}

void Query::edit()
{
    checkActive();
    if (m_state == State::Edit)
        return;
    // Editing needs a current row.
    if (m_current < 0)
        fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    m_editBuffer.clear();
    m_state = State::Edit;
    notifyStateChanged();
}

void Query::post()
{
    checkActive();
    if (m_state != State::Edit)
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    // Edits are stored against the result row, not the shown place, so they follow the row through
    // later reorders and filters.
    const int resultRow = m_visible[static_cast<std::size_t>(m_current)];
    // m_changes grows to one map per field on first use; storedValue checks its size before
    // indexing.
    if (m_changes.size() < m_fields.size())
        m_changes.resize(m_fields.size());
    for (auto& [fieldIndex, value] : m_editBuffer)
        m_changes[static_cast<std::size_t>(fieldIndex)].insert_or_assign(resultRow, std::move(value));
    m_editBuffer.clear();
    m_state = State::Browse;
    notifyStateChanged();
    notifyRecordChanged(m_current);
    // A posted edit can make the row fail the filter, so the filter is checked again after the
    // signals.
    dropRowIfFilteredOut();
}

void Query::cancel()
{
    // Cancelling outside edit mode does nothing.
    if (m_state != State::Edit)
        return;
    m_editBuffer.clear();
    m_state = State::Browse;
    notifyStateChanged();
    notifyRecordChanged(m_current);
}

// A posted row that no longer passes the filter leaves the visible rows; the next row becomes current.
void Query::dropRowIfFilteredOut()
{
    if (!m_filtered || passesFilter(m_filter, m_visible[static_cast<std::size_t>(m_current)]))
        return;
    notifyRowsChanging();
    m_visible.erase(m_visible.begin() + m_current);
    const int count = static_cast<int>(m_visible.size());
    // When the last visible row is dropped, the one before it becomes current; when none remain,
    // current is -1 and eof and bof are both set.
    m_current = std::min(m_current, count - 1);
    m_eof = m_bof = count == 0;
    notifyDataSetChanged();
    notifyScrolled();
}

bool Query::passesFilter(const FilterExpression& filter, int resultRow) const
{
    // Filter fields are read through storedValue, so posted edits decide whether a row passes; an
    // unknown field name throws.
    return filter.matches([&](const QString& name) { return storedValue(fieldByName(name), resultRow); });
}

std::vector<int> Query::rowsPassingFilter(const FilterExpression& filter, bool filtered) const
{
    // With the filter off, every ordered row is visible.
    if (!filtered)
        return m_ordered;
    std::vector<int> passing;
    passing.reserve(m_ordered.size());
    for (const int row : m_ordered)
        if (passesFilter(filter, row))
            passing.push_back(row);
    return passing;
}

void Query::setFilter(const QString& expression)
{
    // The expression is parsed first, so a bad one throws before anything changes. The rows are
    // recomputed only when the dataset is active and already filtered.
    FilterExpression parsed = FilterExpression::parse(expression);
    if (active() && m_filtered) {
        checkBrowseMode();
        notifyRowsChanging();
        m_visible = rowsPassingFilter(parsed, true);
    }
    m_filter = std::move(parsed);
    m_filterText = expression;
    if (active() && m_filtered)
        showFromFirstRow();
}

void Query::setFiltered(bool filtered)
{
    if (active()) {
        checkBrowseMode();
        notifyRowsChanging();
        // The rows are recomputed with the new setting passed in, before m_filtered itself
        // changes.
        m_visible = rowsPassingFilter(m_filter, filtered);
    }
    m_filtered = filtered;
    if (active())
        showFromFirstRow();
}

Value Query::storedValue(const Field& field, int resultRow) const
{
    // An index of -1 casts to the largest size_t, so a field outside the dataset never reads from
    // m_changes.
    const auto fieldIndex = static_cast<std::size_t>(field.m_index);
    if (fieldIndex < m_changes.size() && !m_changes[fieldIndex].empty()) {
        const auto changed = m_changes[fieldIndex].find(resultRow);
        if (changed != m_changes[fieldIndex].end())
            return changed->second;
    }
    const int column = field.m_column;
    // A calculated field has column -1 and reads NULL until a value is set for its row.
    if (column < 0 || PQgetisnull(m_result.get(), resultRow, column))
        return Value::null();
    const Value read =
        PgTypes::parseValue(PQftype(m_result.get(), column), PQgetvalue(m_result.get(), resultRow, column),
                            PQgetlength(m_result.get(), resultRow, column), m_datesDayFirst);
    // A value with no counterpart is handed to the field with its text and shown place, so the
    // error can name the row. Any other value is coerced to the field's type.
    return field.coerce(read.isUnrepresentable() ? field.unrepresentableAt(read.toString(), shownPosition(resultRow))
                                                 : read);
}

void Query::checkMember(const Field& field) const
{
    if (field.m_index < 0)
        fail(QStringLiteral("Field '%1' is no longer part of the dataset").arg(field.m_name));
}

Value Query::fieldValueAt(const Field& field, int row) const
{
    checkActive();
    checkMember(field);
    if (row < 0 || row >= static_cast<int>(m_visible.size()))
        fail(QStringLiteral("Record %1 out of range").arg(row));
    // While editing, the current row shows the buffered values; fields not yet edited fall through
    // to the stored values.
    if (m_state == State::Edit && row == m_current)
        if (const Value* edited = editedValue(field))
            return *edited;
    return storedValue(field, m_visible[static_cast<std::size_t>(row)]);
}

const Value* Query::editedValue(const Field& field) const
{
    for (const auto& [fieldIndex, value] : m_editBuffer)
        if (fieldIndex == field.m_index)
            return &value;
    return nullptr;
}

Value Query::currentFieldValue(const Field& field) const
{
    checkActive();
    return m_current < 0 ? Value::null() : fieldValueAt(field, m_current);
}

void Query::setCalculatedValue(const Field& field, int row, const Value& value)
{
    checkActive();
    checkMember(field);
    if (!field.calculated())
        fail(QStringLiteral("Field '%1' is not calculated").arg(field.fieldName()));
    if (row < 0 || row >= static_cast<int>(m_visible.size()))
        fail(QStringLiteral("Record %1 out of range").arg(row));
    if (m_changes.size() < m_fields.size())
        m_changes.resize(m_fields.size());
    // Calculated values need no edit mode; they go straight into m_changes, keyed by result row
    // like posted edits.
    m_changes[static_cast<std::size_t>(field.m_index)].insert_or_assign(m_visible[static_cast<std::size_t>(row)],
                                                                        field.coerce(value));
    notifyRecordChanged(row);
}

void Query::setCurrentFieldValue(const Field& field, const Value& value)
{
    checkActive();
    checkMember(field);
    if (m_state != State::Edit)
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    if (field.readOnly())
        fail(QStringLiteral("Field '%1' cannot be modified").arg(field.fieldName()));
    Value coerced = field.coerce(value);
    // Setting a field twice in one edit replaces its buffered value instead of adding a second
    // entry.
    const auto edited = std::find_if(m_editBuffer.begin(), m_editBuffer.end(),
                                     [&](const auto& entry) { return entry.first == field.m_index; });
    if (edited != m_editBuffer.end())
        edited->second = std::move(coerced);
    else
        m_editBuffer.emplace_back(field.m_index, std::move(coerced));
    notifyRecordChanged(m_current);
}

void Query::requestFocusControl(Field& field)
{
    bool handled = false;
    // The list is copied because a view may detach while being told; the first source that sets
    // handled ends the search.
    const std::vector<DataSource*> sources = m_sources;
    for (DataSource* source : sources) {
        Q_EMIT source->focusControlRequested(&field, &handled);
        if (handled)
            break;
    }
}

void Query::disableControls()
{
    ++m_disabledControls;
}

void Query::enableControls()
{
    // Calls beyond the matching disables do nothing. Only the call that brings the count to zero
    // replays what was missed, as one dataSetChanged and one scrolled.
    if (m_disabledControls == 0 || --m_disabledControls > 0)
        return;
    m_toldRowsChanging = false;
    // Only notifyDataSetChanged sets the first flag. When only row, scroll or state changes were
    // missed, the replay is a values-only change.
    const bool reset = std::exchange(m_missedDataSetChange, false);
    const bool rows = std::exchange(m_missedRowChange, false);
    if (!reset && !rows)
        return;
    // Rows only edited, not added or taken away, need no rebuilding of the views, only repainting.
    notifyDataSetChanged(!reset);
    notifyScrolled();
}

void Query::attach(DataSource* source)
{
    m_sources.push_back(source);
}

void Query::detach(DataSource* source)
{
    std::erase(m_sources, source);
}

namespace {

template <typename Emit>
void broadcast(const std::vector<DataSource*>& sources, bool disabled, bool& missed, Emit emit)
{
    // While controls are disabled, the signal is dropped and a flag records that one was missed.
    if (disabled) {
        missed = true;
        return;
    }
    const std::vector<DataSource*> copy = sources;  // a view may detach while being told
    for (DataSource* source : copy)
        emit(source);
}

}  // namespace

void Query::notifyDataSetChanged(bool valuesOnly)
{
    broadcast(m_sources, controlsDisabled(), m_missedDataSetChange,
              [valuesOnly](DataSource* s) { Q_EMIT s->dataSetChanged(valuesOnly); });
}

void Query::notifyRecordChanged(int row)
{
    broadcast(m_sources, controlsDisabled(), m_missedRowChange, [row](DataSource* s) { Q_EMIT s->recordChanged(row); });
}

void Query::notifyScrolled()
{
    broadcast(m_sources, controlsDisabled(), m_missedRowChange, [](DataSource* s) { Q_EMIT s->scrolled(); });
}

// Once per stretch of disabled controls, before its first change of the rows shown.
void Query::notifyRowsChanging()
{
    // With controls enabled nothing is sent here; enableControls clears the flag for the next
    // stretch.
    if (!controlsDisabled() || std::exchange(m_toldRowsChanging, true))
        return;
    const std::vector<DataSource*> sources = m_sources;
    for (DataSource* source : sources)
        Q_EMIT source->rowsChangingUnseen();
}

void Query::notifyStateChanged()
{
    // State changes share the row flag, so after disabled controls they come back as a values-only
    // change and a scroll.
    broadcast(m_sources, controlsDisabled(), m_missedRowChange, [](DataSource* s) { Q_EMIT s->stateChanged(); });
}
