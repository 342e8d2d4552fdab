// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// The file-open dialog. Filter is written the classic way, a description and a pattern separated by a
// vertical bar, pairs again separated by bars: "Тесты в формате Word|*.doc". Execute shows Qt's own
// dialog (never the desktop's, so that window tests can answer it as a modal box), owned by the owner
// given at construction; it returns whether a file was chosen, and FileName is that file. As with the
// classic dialog, a typed name need not exist.
//
// Qt's dialog is built once and kept, hidden, between openings: its first building and first painting
// take the window thread longer than a frame, later showings a few milliseconds. Prepare does that work
// ahead, at a moment the owner chooses, so that the first opening is as quick as the later ones.
class TOpenDialog : public QObject
{
    Q_OBJECT

public:
    explicit TOpenDialog(QWidget* owner, const QString& name = {});

    void SetTitle(const QString& title) { title_ = title; }
    QString Title() const { return title_; }
    void SetFilter(const QString& filter) { filter_ = filter; }
    QString Filter() const { return filter_; }
    // From 1; 0 also means the first filter.
    void SetFilterIndex(int index) { filterIndex_ = index; }
    int FilterIndex() const { return filterIndex_; }
    void SetInitialDir(const QString& directory) { initialDir_ = directory; }
    QString InitialDir() const { return initialDir_; }
    // Chosen before Execute, it is offered again.
    void SetFileName(const QString& fileName) { fileName_ = fileName; }
    QString FileName() const { return fileName_; }

    bool Execute();

    // Builds the dialog, reads its folder and draws it once off screen, one step per turn of the event
    // loop, so that no step holds the window longer than a frame. Nothing once the dialog is built.
    void Prepare();

private:
    QFileDialog& keptDialog();
    void showChoices(QFileDialog& dialog) const;

    QWidget* owner_;
    QPointer<QFileDialog> dialog_;
    QString title_;
    QString filter_;
    int filterIndex_ = 1;
    QString initialDir_;
    QString fileName_;
};

// The classic filter as Qt's name filters: "Тесты в формате Word|*.doc" gives
// "Тесты в формате Word (*.doc)"; patterns joined by ";" are joined by blanks.
QStringList NameFiltersFromClassic(const QString& filter);
