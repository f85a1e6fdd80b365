#pragma once
// The two buttons of the options dialog that hold a value of their own: a colour button that
// keeps the stored colour code (system colours stay system colours until the user picks another),
// and a font button that shows its font's name and size drawn in that font.

#include <QColor>
#include <QFont>
#include <QPushButton>

namespace kalmo::options
{

class ColourButton : public QPushButton
{
    Q_OBJECT
public:
    ColourButton(const QString& objectName, const QString& caption, QWidget* parent);

    qint32 code() const { return m_code; }
    QColor colour() const;
    /// Shows a stored code without telling anyone.
    void setCode(qint32 code);

Q_SIGNALS:
    /// The user picked a colour.
    void changed();

protected:
    /// A default's colour comes from the palette: a new scheme redraws it.
    void changeEvent(QEvent* event) override;

private:
    void pick();
    void refresh();

    QString m_caption;
    qint32 m_code = 0;
};

class FontButton : public QPushButton
{
    Q_OBJECT
public:
    FontButton(const QString& objectName, QWidget* parent);

    QFont chosenFont() const { return m_font; }
    QColor colour() const { return m_colour; }
    void setChosenFont(const QFont& font, const QColor& colour);
    /// What the button reads before " (name size)"; empty: the name and size alone.
    void setBaseCaption(const QString& caption);

Q_SIGNALS:
    void changed();

private:
    void pick();
    void refresh();

    QString m_base;
    QFont m_font;
    QColor m_colour;
};

/// "name size" as the font buttons show it.
QString fontCaption(const QFont& font);

} // namespace kalmo::options
