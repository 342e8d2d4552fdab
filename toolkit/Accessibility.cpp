#include "toolkit/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "toolkit/BitBtn.h"
#include "toolkit/ErrorGuard.h"
#include "toolkit/Form.h"
#include "toolkit/Gauge.h"
#include "toolkit/Label.h"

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

// Pressed through the reader as by a click, with the modal result and the handler a click has.
class TPressableAccessible : public QAccessibleWidget
{
public:
    TPressableAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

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
    virtual void press() = 0;
};

class TBitBtnAccessible : public TPressableAccessible
{
public:
    explicit TBitBtnAccessible(TBitBtn* button) : TPressableAccessible(button, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        return SpokenCaption(button()->text());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.defaultButton = button()->isDefault();
        state.pressed = button()->isDown();
        return state;
    }

private:
    TBitBtn* button() const { return static_cast<TBitBtn*>(widget()); }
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
        return label()->IsLink() ? TPressableAccessible::actionNames() : QAccessibleWidget::actionNames();
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = label()->IsLink();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        return label()->text();
    }

private:
    TLabel* label() const { return static_cast<TLabel*>(widget()); }
    void press() override
    {
        if (label()->IsLink())
            RunGuarded(label()->OnClick);
    }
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
