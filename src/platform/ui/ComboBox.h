#pragma once

#include "Control.h"

#include <QComboBox>

// A combo box. In the DropDown style the user may also type a text of his own; in the DropDownList
// style the text is always one of the items, and a typed letter picks the next item that starts with
// it or has a word that does. OnChange follows every change of the text.
class ComboBox : public Control<QComboBox> {
    Q_OBJECT

public:
    enum class Style { DropDown, DropDownList };

    explicit ComboBox(QWidget* parent = nullptr, Style style = Style::DropDown);

    TNotifyEvent OnChange;

    Style comboStyle() const { return isEditable() ? Style::DropDown : Style::DropDownList; }

    QString text() const { return currentText(); }
    void setText(const QString& text) { setEditText(text); }
    // The item the text stands for: -1 once the user typed a text that is none of the items.
    int itemIndex() const;
    void setItemIndex(int index) { setCurrentIndex(index); }

protected:
    void keyPressPassed(QKeyEvent* event) override;

private:
    bool pickByLetter(const QKeyEvent& event);
};
