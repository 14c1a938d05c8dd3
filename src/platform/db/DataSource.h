#pragma once

#include <QObject>

class Field;
class Query;

// Connects views to a dataset: they learn from its signals when to repaint.
class DataSource : public QObject {
    Q_OBJECT

public:
    explicit DataSource(QObject* parent = nullptr);
    ~DataSource() override;

    Query* dataSet() const { return m_dataSet; }
    void setDataSet(Query* dataSet);

Q_SIGNALS:
    // Rows or fields changed as a whole: opened, closed, filtered, or controls enabled again. With
    // valuesOnly, the same rows are there as before and only their values may have changed (controls
    // enabled again after rows were edited), so a view needs repainting, not rebuilding.
    void dataSetChanged(bool valuesOnly = false);
    // One row's values changed.
    void recordChanged(int row);
    // The current row moved.
    void scrolled();
    // Browse, edit or inactive.
    void stateChanged();
    // The rows shown are about to change while controls are disabled: a view that may have to paint
    // before the controls are enabled again keeps a picture of what it shows now.
    void rowsChangingUnseen();
    // A control showing `field` is asked to take the focus; the first that does sets *handled.
    void focusControlRequested(Field* field, bool* handled);

private:
    friend class Query;
    Query* m_dataSet = nullptr;
};
