// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <memory>

#include <QComboBox>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>

#include "room/RoomPoller.h"
#include "room/RoomTable.h"
#include "toolkit/BitBtn.h"
#include "toolkit/Form.h"
#include "toolkit/ShellOpener.h"

// The teacher's window "Класс": every run of the room from the reports folder, refreshed every two
// seconds, sorted by any column and filtered by test; a finished run opens its report, a button the class
// table. In the reports folder it writes nothing but the clearing of status files without a heartbeat, on
// the teacher's word; given `ledgerRoot`, it keeps the teacher's ledger under it and marks the finished runs
// against it.
class TRoomForm : public TForm
{
    Q_OBJECT

public:
    TRoomForm(const QString& reportsFolder, TShellOpener& shell,
              std::chrono::milliseconds interval = std::chrono::seconds(2), const QString& ledgerRoot = {});
    ~TRoomForm() override;

    QComboBox* ComboBoxTest;
    TBitBtn* BitBtnTable;
    TBitBtn* BitBtnClear;
    QTableView* GridRuns;
    QLabel* LabelSummary;

    // The refresh shown last, for tests.
    const TRoomSnapshot& Shown() const { return shown_; }
    void RefreshNow() { poller_->RefreshNow(); }

    void BitBtnTableClick();
    void BitBtnClearClick();
    void GridRunsOpen(const QModelIndex& index);

signals:
    // A refresh is on screen.
    void Refreshed();

private:
    void Show(TRoomSnapshot snapshot);

    QString folder_;
    TShellOpener& shell_;
    TRoomTable table_;
    QSortFilterProxyModel filter_;
    TRoomSnapshot shown_;
    std::unique_ptr<TRoomPoller> poller_;
};
