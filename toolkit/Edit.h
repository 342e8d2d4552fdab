// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

class QStyle;

// A single-line edit; with a password character every character shows as that one ("#").
class TEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent, const QString& name = {});

    // A null character shows the text itself.
    void SetPasswordChar(QChar character);

private:
    QStyle* passwordStyle_ = nullptr;
};
