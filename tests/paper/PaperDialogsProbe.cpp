// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's two paper dialogs on the display it is given, to try them by keys under a window manager
// (xdesk.py): `paper_dialogs_probe answers FOLDER` enters papers of a four-question test into FOLDER;
// `paper_dialogs_probe variants FOLDER` builds variants into FOLDER through the recording server. It
// prints each paper's record when the dialog closes.

#include <cstdio>

#include <QDir>
#include <QLabel>

#include "docserver/DocumentServerWorker.h"
#include "paper/PaperAnswersDialog.h"
#include "paper/PaperVariantsDialog.h"
#include "tests/support/RecordedTestDocument.h"
#include "tests/support/RecordingWordApplication.h"
#include "toolkit/Application.h"

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const QString kind = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);
    const RecordedTestDocument document(4, 2);
    if (kind == "answers") {
        TPaperTest test;
        test.Name = QStringLiteral("probe");
        test.File = QStringLiteral("/probe.doc");
        test.Test = document.test;
        test.Seed = 7;
        const TRegionalSettings regionalSettings;
        TPaperAnswersDialog dialog(test, folder, regionalSettings);
        dialog.exec();
        for (const TEnteredPaper& paper : EnteredPapers(folder, test))
            std::printf("%s\n", RunRecordToJson(paper.Record).constData());
        return 0;
    }
    RecordingWordApplication server;
    server.addDocument("/probe.doc", document.words);
    TDocumentServerWorker worker(server);
    TPaperRequest request;
    request.TestFile = "/probe.doc";
    request.TestName = QStringLiteral("probe");
    request.Test = document.test;
    request.AdditionalQuestions = document.qualitative;
    request.OutputFolder = folder;
    TPaperVariantsDialog dialog(worker, request);
    dialog.exec();
    std::printf("%s\n", qUtf8Printable(dialog.LabelState->text()));
    return 0;
}
