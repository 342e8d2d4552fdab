// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// The modal input box: `caption` as its title, `prompt` above one field that starts with `value`, OK and
// "Отмена". OK (or Enter) writes the field back into `value` and returns true, also for an empty field;
// "Отмена", Esc and the close box leave `value` as it was and return false. Owned by `owner`, or by the
// active window when none is given.
bool InputQuery(const QString& caption, const QString& prompt, QString& value, QWidget* owner = nullptr);
