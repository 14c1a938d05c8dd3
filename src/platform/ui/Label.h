/*
 * Lets a plain QLabel's text be read and set as its caption.
 */
#pragma once

#include <QLabel>

class Label : public QLabel {
    Q_OBJECT

public:
    explicit Label(QWidget* parent = nullptr) : QLabel(parent) {}

    void setCaption(const QString& caption) { setText(caption); }
    QString caption() const { return text(); }
};
