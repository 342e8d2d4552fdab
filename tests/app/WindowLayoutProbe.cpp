// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of the program shown on the screen it is given (the offscreen platform's screen, with the
// scale factor of its environment), in the system font of the point size on its command line and the
// light or the dark palette, for WindowLayoutTest. For each window it writes a line "window NAME WxH"
// and one "fault NAME: WHAT" for each text cut short, control off its window, window off the screen or
// text that does not read on its background; it ends with "done".
//
//   window_layout_probe POINTS light|dark

#include <algorithm>
#include <cstdio>
#include <functional>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include "app/IntroUnit.h"
#include "app/PassFormUnit.h"
#include "app/Program.h"
#include "room/RoomFormUnit.h"
#include "run/KachVoprosFormUnit.h"
#include "run/RetryFormUnit.h"
#include "run/TestFormUnit.h"
#include "tests/support/RecordingShellOpener.h"
#include "tests/support/WindowlessRun.h"
#include "toolkit/Application.h"
#include "toolkit/Contrast.h"
#include "toolkit/Gauge.h"
#include "toolkit/InputQuery.h"
#include "toolkit/MessageBoxes.h"

namespace {

// Qt's Fusion style in the dark colours that dark desktop themes give it.
QPalette FusionDark()
{
    QPalette dark;
    const QColor window(53, 53, 53);
    const QColor disabled(127, 127, 127);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(42, 42, 42));
    dark.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    dark.setColor(QPalette::ToolTipBase, Qt::white);
    dark.setColor(QPalette::ToolTipText, QColor(53, 53, 53));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::BrightText, Qt::red);
    dark.setColor(QPalette::Link, QColor(42, 130, 218));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    dark.setColor(QPalette::Light, QColor(90, 90, 90));
    dark.setColor(QPalette::Midlight, QColor(70, 70, 70));
    dark.setColor(QPalette::Dark, QColor(35, 35, 35));
    dark.setColor(QPalette::Mid, QColor(45, 45, 45));
    dark.setColor(QPalette::Shadow, QColor(20, 20, 20));
    // setColor without a group fills the active, inactive and disabled groups alike, so the
    // disabled grey has to come after the calls above. Set before them, it would be overwritten
    // with white.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, disabled);
    return dark;
}

// A fault is only a line of output: the checks go on after it and the exit code stays 0, so
// whoever runs the probe has to look for these lines.
void fault(const QWidget* window, const QString& what)
{
    std::printf("fault %s: %s\n", qUtf8Printable(window->objectName()), qUtf8Printable(what));
}

// Falls back to the class name, so several unnamed widgets of one window can appear under the same
// name.
QString nameOf(const QWidget* widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Climbs from the widget's parent towards the window and looks for an ancestor that is the
// viewport of its scroll area. The walk starts at the parent, so a viewport itself and the area's
// scroll bars do not count as scrolled content and still have to lie on the window.
bool insideScrolledContent(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget()))
            if (area->viewport() == up)
                return true;
    return false;
}

// Where the widget's text is shorter than the widget shows, or it is not all on its window.
void checkPlaces(QWidget* window)
{
    // The outer frame is measured, not just the inside of the window, and against the part of the
    // screen left free for windows.
    const QRect screen = window->screen()->availableGeometry();
    if (!screen.contains(window->frameGeometry()))
        fault(window, QStringLiteral("the window %1 at %2,%3 is off the screen %4")
                          .arg(sizeText(window->frameGeometry().size()))
                          .arg(window->frameGeometry().x())
                          .arg(window->frameGeometry().y())
                          .arg(sizeText(screen.size())));
    // findChildren goes down through all levels and also returns dialogs and popups owned by the
    // window, with their contents. Those have coordinates of their own, and hidden widgets show
    // nothing, so both are passed over.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->isWindow() || widget->window() != window)
            continue;
        const QString name = nameOf(widget);
        // Scrolled content may reach beyond the window, since scrolling brings it into view. Only
        // the place check is dropped for it; the text check below still applies.
        if (!insideScrolledContent(widget, window)) {
            // A widget's position is relative to its parent, so its corner is mapped to the window
            // first. In a window 400 wide, a widget mapped to x 380 with a width of 40 ends at 420
            // and is a fault.
            const QRect place(widget->mapTo(window, QPoint()), widget->size());
            if (!window->rect().contains(place))
                fault(window, QStringLiteral("%1 lies off its window at %2,%3 %4")
                                  .arg(name)
                                  .arg(place.x())
                                  .arg(place.y())
                                  .arg(sizeText(place.size())));
        }
        // What each kind needs to show its text whole; a widget given less is cut.
        QSize needed;
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            // A wrapped label folds to the width it has, so only its height at that width can fall
            // short. An unwrapped one needs the extent of its text plus what the frame and margins
            // take, the difference between size and contentsRect: a text of 80x16 with 2 pixels
            // lost on each side needs 84x20.
            if (label->wordWrap())
                needed = QSize(0, label->heightForWidth(label->width()));
            else
                needed = label->fontMetrics().size(0, label->text()) +
                         (label->size() - label->contentsRect().size());
        } else if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<TGauge*>(widget) ||
                   qobject_cast<QComboBox*>(widget)) {
            // A radio button is held to its full size hint as well. For the other kinds expandedTo
            // gets QSize(), which is -1 by -1 and changes nothing.
            needed = widget->minimumSizeHint().expandedTo(
                qobject_cast<QRadioButton*>(widget) ? widget->sizeHint() : QSize());
        } else if (qobject_cast<QGroupBox*>(widget) || qobject_cast<QLineEdit*>(widget)) {
            // For a line edit this is room for a line in its font, not for its whole contents,
            // which can scroll.
            needed = widget->minimumSizeHint();
        }
        // For a kind not listed above, needed is still -1 by -1 and never exceeds the widget. One
        // short dimension is enough for a fault: 100x20 fails where 90x24 is needed.
        if (needed.width() > widget->width() || needed.height() > widget->height())
            fault(window, QStringLiteral("%1 is %2, its text needs %3")
                              .arg(name, sizeText(widget->size()), sizeText(needed)));
    }
}

// The strongest contrast between the widget drawn with its text and drawn without, pixel by pixel: the
// text's own colour against what lies under it.
double textContrast(QWidget* widget, const std::function<void(bool)>& showText)
{
    // The picture with text must be taken first, and showText(true) must bring back exactly what
    // was there, because the later checks use the same widget.
    const QImage with = widget->grab().toImage();
    showText(false);
    const QImage without = widget->grab().toImage();
    showText(true);
    // Equal colours have the ratio 1, so text in the colour of its background leaves no differing
    // pixel and comes out at 1. The maximum is taken because smoothed glyph edges are blends
    // weaker than the text's own colour.
    double strongest = 1;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                strongest =
                    std::max(strongest, ContrastRatio(with.pixelColor(x, y), without.pixelColor(x, y)));
    return strongest;
}

// Picks for each kind of widget a way to switch its text off and on, and lets textContrast compare
// the two pictures. Disabled widgets are skipped, so their greyed text is not held to the limit.
void checkColours(QWidget* window)
{
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled() || widget->window() != window)
            continue;
        std::function<void(bool)> showText;
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            // The text is copied into the callback because the first call empties the label;
            // without the copy there would be nothing to restore. The button and group box
            // branches do the same.
            const QString text = label->text();
            showText = [label, text](bool shown) { label->setText(shown ? text : QString()); };
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                   button && !button->text().isEmpty()) {
            const QString text = button->text();
            showText = [button, text](bool shown) { button->setText(shown ? text : QString()); };
        } else if (auto* gauge = qobject_cast<TGauge*>(widget)) {
            showText = [gauge](bool shown) { gauge->SetShowText(shown); };
        } else if (auto* group = qobject_cast<QGroupBox*>(widget); group && !group->title().isEmpty()) {
            const QString title = group->title();
            showText = [group, title](bool shown) { group->setTitle(shown ? title : QString()); };
        }
        // An empty function marks a widget with no text to measure.
        if (!showText)
            continue;
        const double contrast = textContrast(widget, showText);
        if (contrast < ReadableContrast)
            fault(window, QStringLiteral("the text of %1 has a contrast of %2")
                              .arg(nameOf(widget))
                              .arg(contrast, 0, 'f', 1));
        // A radio item's circle must stand out from the window as its text does.
        if (auto* item = qobject_cast<QRadioButton*>(widget)) {
            // With the text gone only the circle is left to draw. The background is read at the
            // right edge, half way down, and the circle is sought in a square at the left: in a
            // picture of 200x20 the background is pixel (199, 10) and the search covers x from 0
            // to 19.
            const QString text = item->text();
            item->setText(QString());
            const QImage circle = item->grab().toImage();
            item->setText(text);
            const QColor background = circle.pixelColor(circle.width() - 1, circle.height() / 2);
            double strongest = 1;
            for (int y = 0; y < circle.height(); ++y)
                for (int x = 0; x < std::min(circle.width(), circle.height()); ++x)
                    strongest = std::max(strongest, ContrastRatio(circle.pixelColor(x, y), background));
            if (strongest < 3)
                fault(window, QStringLiteral("the circle of %1 has a contrast of %2")
                                  .arg(nameOf(widget))
                                  .arg(strongest, 0, 'f', 1));
        }
    }
}

void check(QWidget* window, bool colours)
{
    // Lets the pending show, layout and paint events run, so that the sizes read below are final.
    QApplication::processEvents();
    std::printf("window %s %s\n", qUtf8Printable(window->objectName()),
                qUtf8Printable(sizeText(window->size())));
    // Places come before colours, because the colour check empties and refills the texts and so
    // can ask for a new layout.
    checkPlaces(window);
    if (colours)
        checkColours(window);
}

// A modal box checked while it is open, then closed.
void checkModal(const QString& name, bool colours, const std::function<void()>& open)
{
    // open() blocks in the box's own event loop, so the check is queued beforehand and runs inside
    // that loop. The lambda holds the parameters by reference, so open() must not return before it
    // has run.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) {
            std::printf("fault %s: not shown\n", qUtf8Printable(name));
            return;
        }
        // Both the window line and the fault lines print the object name, and a box made inside a
        // function such as InputQuery can only be named here.
        box->setObjectName(name);
        check(box, colours);
        // Closing the box ends its loop and lets open() return; otherwise the probe would wait
        // here.
        box->close();
    });
    open();
}

} // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    if (argc != 3)
        return 2;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const bool dark = QString::fromLatin1(argv[2]) == QLatin1String("dark");
    // The light palette is taken from the current style, so Fusion has to be set first. Any second
    // argument other than "dark" gives the light one.
    QApplication::setPalette(dark ? FusionDark() : QApplication::style()->standardPalette());
    QFont systemFont = QApplication::font();
    systemFont.setPointSize(QString::fromLatin1(argv[1]).toInt());
    QApplication::setFont(systemFont);

    // The windows below are built on these objects, which are declared first and so destroyed
    // last.
    QTemporaryDir folder;
    WindowlessRun windowless(RecordedTestDocument(3, 1));
    RecordingShellOpener shell;
    TProgram program;
    program.Shell = &shell;
    program.Texts.ArticleAddress = QStringLiteral("https://school.example/testing-method");
    program.Texts.MethodAuthorMail = QStringLiteral("author@school.example");
    program.Texts.ProgrammerMail = QStringLiteral("programmer@school.example");
    program.MakeWordApp = [] { return std::make_unique<RecordingWordApplication>(); };
    TIntroForm intro(program, TLaunch::BehindTheShownIntroWindow);
    TPassForm passForm(program);
    TTestForm testForm(*windowless.run);
    TRetryForm retryForm;
    TKachVoprosForm qualitativeForm(*windowless.run);
    TRoomForm room(folder.path(), shell, std::chrono::seconds(60), {});
    windowless.begin();
    testForm.Gauge1->SetMaxValue(5);
    testForm.Gauge1->SetProgress(0);
    testForm.RadioGroupVariants->ItemsClear();
    for (const char* item : {"1 вариант", "2 вариант", "3 вариант", "4 вариант", "5 вариант"})
        testForm.RadioGroupVariants->ItemsAdd(QString::fromUtf8(item));
    testForm.RadioGroupVariants->SetItemText(1, QString::fromUtf8("- - - - - - - -"));
    testForm.LabelCalc->SetCaption(QStringLiteral("2,45 + 0,60 ="));
    testForm.LabelBalls->SetCaption(QStringLiteral("3,05"));
    // The colour check skips disabled widgets, so the button is enabled to have its caption
    // measured.
    testForm.BitBtnNext->setEnabled(true);
    // The blinking caption at its black, the clock in its last minute.
    testForm.BitBtnNext->SetFontColor(QColor(0, 0, 0));
    testForm.LabelTime->SetFontColor(QColor(255, 0, 0));
    qualitativeForm.BitBtnNext->setEnabled(true);
    qualitativeForm.LabelTime->SetCaption(QStringLiteral("0:05:07"));

    // These windows are shown without blocking, one at a time; the modal ones follow through
    // checkModal.
    for (QWidget* window : std::initializer_list<QWidget*>{&intro, &testForm, &qualitativeForm, &room}) {
        window->show();
        check(window, true);
        window->hide();
    }
    // Once shown with the notice of a wrong password, the dialog's longest.
    checkModal(QStringLiteral("PassForm"), true,
               [&] { passForm.ShowModalSaying(QString::fromUtf8("Неверный пароль. Попробуйте ещё раз.")); });
    checkModal(QStringLiteral("RetryForm"), true, [&] { retryForm.ShowModal(); });
    checkModal(QStringLiteral("InputQuery"), true, [&] {
        QString name;
        InputQuery(QString::fromUtf8("Авторизация слушателя"),
                   QString::fromUtf8("Введите свою фамилию и инициалы"), name);
    });
    checkModal(QStringLiteral("MessageBox"), true,
               [&] { AskConfirmation(&intro, QString::fromUtf8("Прекратить тестирование?")); });
    // Written last, so output without it means that the probe stopped early. The flush sends the
    // buffered lines out before the windows are destroyed.
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
