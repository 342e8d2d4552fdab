// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Accessibility.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QRadioButton>
#include <QTextCursor>

#include "toolkit/Bevel.h"
#include "toolkit/BitBtn.h"
#include "toolkit/ErrorGuard.h"
#include "toolkit/Form.h"
#include "toolkit/Gauge.h"
#include "toolkit/Label.h"
#include "toolkit/Panel.h"
#include "toolkit/RadioGroup.h"
#include "toolkit/WebBrowser.h"

namespace {

// A button's caption as it is read: the mnemonic marks gone ("&&" is an ampersand) and the blanks that
// keep the caption off its glyph dropped.
QString SpokenCaption(const QString& caption)
{
    QString spoken;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        spoken += caption[i];
    }
    return spoken.trimmed();
}

class TFormAccessible : public QAccessibleWidget
{
public:
    explicit TFormAccessible(TForm* form) : QAccessibleWidget(form, QAccessible::Window) {}

    // The border may change after the window is made, so the role follows it.
    QAccessible::Role role() const override
    {
        return static_cast<const TForm*>(widget())->BorderStyle() == TFormBorderStyle::Dialog
                   ? QAccessible::Dialog
                   : QAccessible::Window;
    }
};

// Named by its caption unless the window gave it a name; pressed through the reader as by a click, with
// the modal result and the handler a click has.
class TPressableAccessible : public QAccessibleWidget
{
public:
    TPressableAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        return caption();
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& actionName) override
    {
        if (actionName == pressAction() && widget()->isEnabled())
            press();
        else
            QAccessibleWidget::doAction(actionName);
    }

protected:
    virtual QString caption() const = 0;
    virtual void press() = 0;
};

class TBitBtnAccessible : public TPressableAccessible
{
public:
    explicit TBitBtnAccessible(TBitBtn* button) : TPressableAccessible(button, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.defaultButton = button()->isDefault();
        state.pressed = button()->isDown();
        return state;
    }

private:
    TBitBtn* button() const { return static_cast<TBitBtn*>(widget()); }
    QString caption() const override { return SpokenCaption(button()->text()); }
    void press() override { button()->click(); }
};

// A label is read by its caption; one with the link look, which it may get after its interface was made,
// as a link.
class TLabelAccessible : public TPressableAccessible
{
public:
    explicit TLabelAccessible(TLabel* label) : TPressableAccessible(label, QAccessible::StaticText) {}

    QAccessible::Role role() const override
    {
        return label()->IsLink() ? QAccessible::Link : QAccessible::StaticText;
    }

    QStringList actionNames() const override
    {
        // A label that is no link has none of the pressable's actions, only the widget's.
        return label()->IsLink() ? TPressableAccessible::actionNames()
                                 : QAccessibleWidget::actionNames(); // NOLINT(bugprone-parent-virtual-call)
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = label()->IsLink();
        return state;
    }

private:
    TLabel* label() const { return static_cast<TLabel*>(widget()); }
    QString caption() const override { return label()->text(); }
    void press() override
    {
        if (label()->IsLink())
            RunGuarded(label()->OnClick);
    }
};

// An item of a radio group, which keeps its one selection itself: Qt reads a radio button that is not
// auto-exclusive as a check box.
class TRadioItemAccessible : public TPressableAccessible
{
public:
    explicit TRadioItemAccessible(QRadioButton* item) : TPressableAccessible(item, QAccessible::RadioButton)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = item()->isChecked();
        return state;
    }

private:
    QRadioButton* item() const { return static_cast<QRadioButton*>(widget()); }
    QString caption() const override { return SpokenCaption(item()->text()); }
    void press() override { item()->click(); }
};

class TGaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit TGaugeAccessible(TGauge* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return QString::number(gauge()->PercentDone()) + u'%';
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return gauge()->Progress(); }
    // The learner reads the gauge; only the program moves it.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return gauge()->MaxValue(); }
    QVariant minimumValue() const override { return gauge()->MinValue(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    TGauge* gauge() const { return static_cast<TGauge*>(widget()); }
};

// The page as text in which each picture is its text alternative, not the object character that Qt's own
// interface of a text view reads; offsets are the readable text's, the caret and the selection the view's.
class TWebBrowserAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TWebBrowserAccessible(TWebBrowser* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return view()->ReadableText();
        return QAccessibleWidget::text(kind);
    }

    QString text(int startOffset, int endOffset) const override
    {
        return view()->ReadableText().mid(startOffset, std::max(endOffset - startOffset, 0));
    }
    int characterCount() const override { return static_cast<int>(view()->ReadableText().size()); }

    int cursorPosition() const override { return offsetOf(view()->textCursor().position()); }
    void setCursorPosition(int offset) override
    {
        QTextCursor cursor = view()->textCursor();
        cursor.setPosition(positionOf(offset));
        view()->setTextCursor(cursor);
    }

    int selectionCount() const override { return view()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int index, int* startOffset, int* endOffset) const override
    {
        const QTextCursor cursor = view()->textCursor();
        if (index != 0 || !cursor.hasSelection()) {
            *startOffset = *endOffset = 0;
            return;
        }
        *startOffset = offsetOf(cursor.selectionStart());
        *endOffset = offsetOf(cursor.selectionEnd());
    }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int) override
    {
        QTextCursor cursor = view()->textCursor();
        cursor.clearSelection();
        view()->setTextCursor(cursor);
    }
    void setSelection(int, int startOffset, int endOffset) override
    {
        QTextCursor cursor = view()->textCursor();
        cursor.setPosition(positionOf(startOffset));
        cursor.setPosition(positionOf(endOffset), QTextCursor::KeepAnchor);
        view()->setTextCursor(cursor);
    }

    QRect characterRect(int offset) const override
    {
        QTextCursor cursor(view()->document());
        cursor.setPosition(positionOf(offset));
        const QRect caret = view()->cursorRect(cursor);
        return QRect(view()->viewport()->mapToGlobal(caret.topLeft()),
                     QSize(std::max(caret.height() / 2, 1), caret.height()));
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint inside = view()->viewport()->mapFromGlobal(point);
        if (!view()->viewport()->rect().contains(inside))
            return -1;
        return offsetOf(view()->cursorForPosition(inside).position());
    }
    void scrollToSubstring(int startIndex, int) override
    {
        QTextCursor cursor(view()->document());
        cursor.setPosition(positionOf(startIndex));
        view()->setTextCursor(cursor);
        view()->ensureCursorVisible();
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = std::max(characterCount(), offset);
        return {};
    }

private:
    TWebBrowser* view() const { return static_cast<TWebBrowser*>(widget()); }

    // The readable offset of a document position: the first character that stands for it or for one after.
    int offsetOf(int position) const
    {
        const std::vector<int> positions = view()->Readable().positions;
        return static_cast<int>(std::lower_bound(positions.begin(), positions.end(), position) -
                                positions.begin());
    }
    int positionOf(int offset) const
    {
        const std::vector<int> positions = view()->Readable().positions;
        if (positions.empty() || offset < 0)
            return 0;
        if (offset >= static_cast<int>(positions.size()))
            return std::min(positions.back() + 1, view()->document()->characterCount() - 1);
        return positions[static_cast<size_t>(offset)];
    }
};

QAccessibleInterface* ProgramInterface(const QString& /*className*/, QObject* object)
{
    if (auto* form = qobject_cast<TForm*>(object); form && form->isWindow())
        return new TFormAccessible(form);
    if (auto* button = qobject_cast<TBitBtn*>(object))
        return new TBitBtnAccessible(button);
    if (auto* gauge = qobject_cast<TGauge*>(object))
        return new TGaugeAccessible(gauge);
    if (auto* label = qobject_cast<TLabel*>(object))
        return new TLabelAccessible(label);
    if (auto* view = qobject_cast<TWebBrowser*>(object))
        return new TWebBrowserAccessible(view);
    // Made while the item is built, when it is no more than a QRadioButton.
    if (auto* item = qobject_cast<QRadioButton*>(object); item && qobject_cast<TRadioGroup*>(item->parent()))
        return new TRadioItemAccessible(item);
    // Qt reads any QFrame as a frame, the word that a screen reader says for a window.
    if (auto* panel = qobject_cast<TPanel*>(object))
        return new QAccessibleWidget(panel, QAccessible::Pane);
    if (auto* bevel = qobject_cast<TBevel*>(object))
        return new QAccessibleWidget(bevel, QAccessible::Separator);
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(ProgramInterface);
        return true;
    }();
    (void)installed;
}
