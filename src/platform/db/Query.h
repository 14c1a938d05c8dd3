#pragma once

#include "Field.h"
#include "FilterExpression.h"
#include "ParameterMarkers.h"
#include "PgTypes.h"
#include "Params.h"
#include "PgResult.h"
#include "SqlLines.h"
#include "Value.h"

#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class Connection;
class DataSource;

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;  // a text matches when it begins with the key
};

// A dataset over one statement: its rows, a current row, fields by name, positional parameters,
// edits kept in memory (never written back to the database), a client-side filter, and a switch that
// stops bound views from repainting while rows are walked.
class Query {
public:
    enum class State { Inactive, Browse, Edit };

    explicit Query(QString name = {}, Connection* connection = nullptr);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    Connection* connection() const { return m_connection; }
    void setConnection(Connection* connection);

    // Changing the statement closes the dataset and gives it a fresh, unassigned parameter list.
    SqlLines& sql() { return m_sql; }
    const SqlLines& sql() const { return m_sql; }
    Params& params();
    Param& param(int index) { return params()[index]; }

    // Declaring fields fixes the dataset's field list: exactly these, each bound to the first result
    // column of its name; other columns are ignored and a missing one makes opening fail.
    Field& addField(const QString& name, FieldType type, int size = 0);
    // A field the program computes (see Field::setValueAt): in the field list, bound to no column.
    Field& addCalculatedField(const QString& name, FieldType type, int size = 0);

    // The rows shown in the order of these fields' values, the first deciding ("nfdtemi;nfnum"),
    // whatever order the statement gives them in; empty, the statement's order.
    const QString& indexFieldNames() const { return m_indexFieldNames; }
    void setIndexFieldNames(const QString& names);

    void open();
    void close();
    // Runs the statement without opening the dataset; returns the rows it affected.
    int execute();
    // Sends the statement inside the connection's transaction without waiting for its answer (see
    // Connection::queue); the answer, when it comes, opens the dataset through openWith.
    void queue();
    // Opens the dataset on an answer its statement was given.
    void openWith(PgResult result);
    bool active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    Field& field(int index) const;
    Field* findField(const QString& name) const;
    Field& fieldByName(const QString& name) const;

    void first();
    void next();
    void prior();
    void last();
    // A closed dataset has no row to stand on: eof, bof and isEmpty are true.
    bool eof() const { return !active() || m_eof; }
    bool bof() const { return !active() || m_bof; }
    bool isEmpty() const { return !active() || m_visible.empty(); }
    int recordCount() const;
    // The current row counted from 0 among the rows the filter lets through; -1 when there is none.
    int recNo() const { return active() ? m_current : -1; }
    void setRecNo(int row);
    bool locate(const QString& fieldName, const Value& key, LocateOptions options = {});
    // The current row as the result holds it, to come back to once the rows shown have changed (a
    // filter, an order); -1 when there is none.
    int bookmark() const;
    // Makes the row a bookmark stands for current, if it is shown; false when it is not.
    bool gotoBookmark(int bookmark);

    void edit();
    void post();
    void cancel();

    const QString& filter() const { return m_filterText; }
    void setFilter(const QString& expression);
    bool filtered() const { return m_filtered; }
    void setFiltered(bool filtered);

    // Asks the bound controls, in the order they were bound, to focus the one that shows `field`.
    void requestFocusControl(Field& field);

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabledControls > 0; }

private:
    friend class Field;
    friend class DataSource;

    QString prefixed(const QString& message) const;
    [[noreturn]] void fail(const QString& message) const;
    void checkActive() const;
    void checkBrowseMode();
    const ParameterMarkers& markers();
    std::vector<const Param*> boundParams();
    PgResult run();
    void bindFields(const PGresult* result);
    std::unique_ptr<Field> reuseOrCreateField(const QString& name, const PgColumnType& type, int column);
    void checkMember(const Field& field) const;
    void indexFields();
    bool passesFilter(const FilterExpression& filter, int resultRow) const;
    std::vector<int> rowsPassingFilter(const FilterExpression& filter, bool filtered) const;
    void moveTo(int row, bool eof, bool bof);
    void showFromFirstRow();
    void dropRowIfFilteredOut();

    std::vector<int> rowsInOrder() const;
    // Where a result row stands in the order shown, counted from 0.
    int shownPosition(int resultRow) const;
    void setCalculatedValue(const Field& field, int row, const Value& value);

    Value currentFieldValue(const Field& field) const;
    Value fieldValueAt(const Field& field, int row) const;
    Value storedValue(const Field& field, int resultRow) const;
    const Value* editedValue(const Field& field) const;
    void setCurrentFieldValue(const Field& field, const Value& value);

    void attach(DataSource* source);
    void detach(DataSource* source);
    void notifyDataSetChanged(bool valuesOnly = false);
    void notifyRecordChanged(int row);
    void notifyScrolled();
    void notifyStateChanged();
    void notifyRowsChanging();

    QString m_name;
    Connection* m_connection = nullptr;
    SqlLines m_sql;
    std::shared_ptr<const ParameterMarkers> m_markers;
    Params m_params;

    bool m_persistentFields = false;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<std::unique_ptr<Field>> m_retiredFields;  // fields of an earlier opening
    // Names compared without case; a name that stands twice finds its first field.
    struct CaselessName {
        std::size_t operator()(const QString& name) const noexcept;
        bool operator()(const QString& a, const QString& b) const noexcept;
    };
    std::unordered_map<QString, Field*, CaselessName, CaselessName> m_fieldsByName;
    std::vector<const Field*> m_indexedFields;  // the field list the index was built for

    State m_state = State::Inactive;
    PgResult m_result;
    // How the server wrote the result's dates.
    bool m_datesDayFirst = false;
    QString m_indexFieldNames;
    std::vector<int> m_ordered;            // result rows in the order shown
    mutable std::vector<int> m_positions;  // result row -> its place in m_ordered, made when first asked
    std::vector<int> m_visible;            // result rows that pass the filter, in the order shown
    int m_current = -1;                    // index into m_visible
    bool m_eof = true;
    bool m_bof = true;
    // The change cache, per field index: result row -> posted value. A list ticked whole edits one
    // field of every row, so only edited fields hold anything.
    std::vector<std::unordered_map<int, Value>> m_changes;
    std::vector<std::pair<int, Value>> m_editBuffer;  // field index -> value, of the row being edited

    QString m_filterText;
    FilterExpression m_filter;
    bool m_filtered = false;

    int m_disabledControls = 0;
    // What bound views were not told while their controls were disabled.
    bool m_missedDataSetChange = false;
    bool m_missedRowChange = false;
    bool m_toldRowsChanging = false;
    std::vector<DataSource*> m_sources;
};

// Keeps bound views still for a scope, however it is left.
class ControlsDisabled {
public:
    explicit ControlsDisabled(Query& query) : m_query(query) { m_query.disableControls(); }
    ~ControlsDisabled() { m_query.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    Query& m_query;
};
