/*
 * Gives controls the names a screen reader speaks: a buddy caption, a name cut from a tool tip,
 * and names taken from a table of object names. A feature then names the editor widget of the main
 * window.
 */
#include "app/AccessibleNames.h"

#include "app/Editor.h"
#include "app/Feature.h"

#include <Qsci/qsciscintilla.h>
#include <QLabel>
#include <QWidget>

namespace kalmo
{

QLabel* captionFor(QWidget* control, const QString& text)
{
    auto* label = new QLabel(text, control->parentWidget());
    label->setBuddy(control);
    return label;
}

void nameFromToolTip(QWidget* button)
{
    QString name = button->toolTip();
    // A tool tip such as "Usuń (Del)" becomes "Usuń". A tool tip that begins with " (" is kept
    // whole, because open must be greater than zero.
    const int open = name.lastIndexOf(QLatin1String(" ("));
    if (open > 0 && name.endsWith(QLatin1Char(')')))
        name.truncate(open);
    button->setAccessibleName(name);
}

void nameControls(QWidget* window, std::initializer_list<ControlName> names)
{
    for (const ControlName& n : names) {
        auto* control = window->findChild<QWidget*>(QString::fromLatin1(n.objectName));
        // A missing object name stops a debug build. A release build skips it and names the rest.
        Q_ASSERT_X(control, "nameControls", n.objectName);
        if (control)
            control->setAccessibleName(QString::fromUtf8(n.name));
    }
}

} // namespace kalmo

namespace kalmo
{

KALMO_FEATURE(AccessibleMainWindow, 900)
{
    ctx.editor.widget()->setAccessibleName(QStringLiteral("Tekst dokumentu"));
}

} // namespace kalmo
