// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QDialog;

// What the user sees while the office works on something the user waits for: a busy cursor over the
// program at once, and, should the work last longer than a glance, a small box "Подождите…" with the
// document's name, with "Отмена" where the work can be given up. The window thread goes on meanwhile: the
// box only shows, it waits for nothing.
class TBusyIndicator : public QObject
{
    Q_OBJECT

public:
    // The box's delay: work that ends sooner shows the cursor only.
    static constexpr int BoxDelayMs = 300;

    // The box comes over `owner` while it is on screen, else over the window that is active.
    explicit TBusyIndicator(QWidget* owner);
    ~TBusyIndicator() override;

    // `onCancel`, when given, is what "Отмена" does; the indicator ends with it.
    void Begin(const QString& documentName, std::function<void()> onCancel = {});
    void End();

private:
    void ShowBox();

    QPointer<QWidget> owner_;
    QTimer boxDelay_;
    QPointer<QDialog> box_;
    QString documentName_;
    std::function<void()> onCancel_;
    bool active_ = false;
};

// The box's texts, for the tests that find it.
inline const QString WaitBoxText = QString::fromUtf8("Подождите…");
inline const QString WaitBoxCancel = QString::fromUtf8("Отмена");
