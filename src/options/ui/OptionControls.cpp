/*
 * Two option buttons that keep their own value and redraw from it. ColourButton holds a numeric
 * colour code and derives the shown colour from that code and the current palette on every redraw.
 * Only the user's pick emits changed, while setCode redraws quietly. FontButton holds a font and a
 * colour and shows the font's name and size in that font.
 */
#include "options/ui/OptionControls.h"

#include "app/Dialogs.h"
#include "settings/Catalogue.h"
#include "settings/CommonHelpers.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>

namespace kalmo::options
{

ColourButton::ColourButton(const QString& objectName, const QString& caption, QWidget* parent)
    : QPushButton(parent)
    , m_caption(caption)
{
    setObjectName(objectName);
    setAccessibleName(caption);
    connect(this, &QPushButton::clicked, this, &ColourButton::pick);
    refresh();
}

QColor ColourButton::colour() const
{
    return colourFromCode(m_code, palette());
}

void ColourButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

void ColourButton::setCode(qint32 code)
{
    m_code = code;
    refresh();
}

void ColourButton::pick()
{
    const QColor current = colour();
    // The picker opens on white when the code gives no valid colour; a cancelled picker leaves the
    // code as it was.
    const auto chosen = dialogs().colour(window(), current.isValid() ? current : QColor(Qt::white), m_caption);
    if (!chosen)
        return;
    m_code = codeFromColour(*chosen);
    refresh();
    Q_EMIT changed();
}

void ColourButton::refresh()
{
    // A 28 by 14 swatch framed in the palette's text colour. The frame's far edges are at width-1
    // and height-1 so that the outline stays inside the pixmap.
    QPixmap swatch(28, 14);
    const QColor c = colour();
    swatch.fill(c.isValid() ? c : QColor(Qt::transparent));
    QPainter p(&swatch);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
    // "None" is drawn as a crossed box.
    if (!c.isValid())
        p.drawLine(0, 0, swatch.width() - 1, swatch.height() - 1);
    p.end();
    setIcon(QIcon(swatch));
    setIconSize(swatch.size());
    // For example "#FF8000" for orange, and "brak" when there is no colour.
    setToolTip(c.isValid() ? c.name().toUpper() : QStringLiteral("brak"));
}

QString fontCaption(const QFont& font)
{
    // For example "Courier 10"; a font sized in pixels has a point size of -1.
    return font.family() + QLatin1Char(' ') + QString::number(font.pointSize());
}

FontButton::FontButton(const QString& objectName, QWidget* parent)
    : QPushButton(parent)
{
    setObjectName(objectName);
    connect(this, &QPushButton::clicked, this, &FontButton::pick);
}

void FontButton::setChosenFont(const QFont& font, const QColor& colour)
{
    m_font = font;
    m_colour = colour;
    refresh();
}

void FontButton::setBaseCaption(const QString& caption)
{
    m_base = caption;
    refresh();
}

void FontButton::pick()
{
    const auto chosen = dialogs().font(window(), m_font, m_base.isEmpty() ? QStringLiteral("Czcionka") : m_base);
    if (!chosen)
        return;
    m_font = *chosen;
    refresh();
    Q_EMIT changed();
}

void FontButton::refresh()
{
    // The caption is drawn in the font it names, at the button's own size so the row keeps its height.
    QFont shown = m_font;
    shown.setPointSizeF(QApplication::font().pointSizeF());
    setFont(shown);
    const QString name = fontCaption(m_font);
    // For example, base "Numeracja" with Courier 9 reads "Numeracja (Courier 9)".
    setText(m_base.isEmpty() ? name : m_base + QStringLiteral(" (") + name + QLatin1Char(')'));
}

} // namespace kalmo::options
