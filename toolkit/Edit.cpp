// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Edit.h"

#include <QProxyStyle>

namespace {

// QLineEdit takes its password character from the style; bullets are the platform's choice, not ours.
class PasswordCharStyle : public QProxyStyle
{
public:
    explicit PasswordCharStyle(QChar character) : character_(character) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return character_.unicode();
        // Nothing typed is ever shown, not even for a moment.
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar character_;
};

} // namespace

TEdit::TEdit(QWidget* parent, const QString& name) : QLineEdit(parent)
{
    setObjectName(name);
}

void TEdit::SetPasswordChar(QChar character)
{
    QStyle* previous = passwordStyle_;
    if (character.isNull()) {
        passwordStyle_ = nullptr;
        setStyle(nullptr);
        setEchoMode(QLineEdit::Normal);
    } else {
        passwordStyle_ = new PasswordCharStyle(character);
        passwordStyle_->setParent(this);
        setStyle(passwordStyle_);
        setEchoMode(QLineEdit::Password);
    }
    delete previous;
}
