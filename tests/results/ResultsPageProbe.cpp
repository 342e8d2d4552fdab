// SPDX-License-Identifier: GPL-3.0-or-later
// The page "Результаты" alone in a window titled "Результаты", over the reports folders given, with the
// editor of the mark's rule in a window of its own ("Правило оценки"): to try the page by mouse and keys
// under a real X server with a window manager, before the teacher's desk holds it.

#include <QStringList>

#include "results/MarkRuleEditor.h"
#include "results/ResultsPage.h"
#include "toolkit/Application.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    const QStringList folders = QCoreApplication::arguments().mid(1);
    TResultsPage page(folders);
    page.setWindowTitle(QString::fromUtf8("Результаты"));
    page.resize(1100, 750);
    page.show();
    TMarkRuleEditor editor;
    editor.setWindowTitle(QString::fromUtf8("Правило оценки"));
    QObject::connect(&editor, &TMarkRuleEditor::RuleSaved, &page, &TResultsPage::SetMarkRule);
    editor.move(1120, 0);
    editor.show();
    return application.exec();
}
