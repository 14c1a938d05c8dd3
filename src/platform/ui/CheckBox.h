/*
 * Declares a check box with an OnClick handler field and a caption setter that sets its text.
 */
#pragma once

#include "Control.h"

#include <QCheckBox>

class CheckBox : public Control<QCheckBox> {
    Q_OBJECT

public:
    explicit CheckBox(QWidget* parent = nullptr);

    TNotifyEvent OnClick;

    void setCaption(const QString& caption) { setText(caption); }
};
