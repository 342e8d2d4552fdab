/*
 * Hands the parent to QGroupBox and keeps the name as the object name.
 */
#include "toolkit/GroupBox.h"

TGroupBox::TGroupBox(QWidget* parent, const QString& name) : QGroupBox(parent)
{
    setObjectName(name);
}
