// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include <QString>
#include <QStringList>

#include "docserver/WordUnit.h"
#include "model/TestModel.h"
#include "paper/PaperDraw.h"

// Printed variants of a test, built by the document server from the teacher's document with the copying
// that builds a learner's pages: each variant on pages of its own (an even number of them, so that the
// file prints two-sided), headed "Вариант k" with lines for the learner's name, group and date, its
// questions and their variants numbered, the qualitative question drawn for it with lines to write on, and
// an answer grid at its end; and the key to all of them on a page of its own.

inline const QString PaperVariantsPdfName = QString::fromUtf8("Варианты.pdf");
inline const QString PaperVariantsOdtName = QString::fromUtf8("Варианты.odt");
inline const QString PaperKeyPdfName = QString::fromUtf8("Ключ.pdf");

struct TPaperRequest
{
    QString TestFile;
    QString Password;
    QString TestName; // as the key names it
    TTest Test;
    TAdditionalQuestions AdditionalQuestions;
    uint32_t Seed = 0;
    int32_t Count = 0;
    bool Qualitative = false;
    QString OutputFolder;
};

// A paper that cannot be made as asked: the teacher's words.
class TPaperError : public std::runtime_error
{
public:
    explicit TPaperError(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// Told before each variant is begun (`done` of `count` built) and once all are: false cancels the work.
using TPaperProgress = std::function<bool(int32_t done, int32_t count)>;

enum class TPaperOutcome
{
    Written,
    Cancelled,
};

// The three files, written in a hidden folder inside the output folder and moved into place only once
// each of them is whole, so that nothing half-written ever stands under their names; a cancelled or failed
// build leaves the folder as it was. Throws TPaperError for a test that cannot be printed so or a folder
// that cannot be written, DocumentServerError for a failure of the office (a document it cannot print).
TPaperOutcome BuildPaperVariants(TWordApplication& server, const TPaperRequest& request,
                                 const TPaperProgress& progress = {});

// A table of the key: a header row of the paper's question numbers `firstQuestion + 1` ..
// `firstQuestion + count` (those the paper has), then a row per variant ("В7"), each cell the position at
// which that question's right variant is printed in it.
std::vector<QStringList> PaperKeyRows(const std::vector<TPaperVariant>& variants, size_t firstQuestion,
                                      size_t count);

// "вариант 7 из 30"
QString PaperProgressText(int32_t variant, int32_t count);
