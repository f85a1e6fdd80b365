#pragma once
// The "Kolor HTML" tab (ts_ColorHTML): palette choice, six digit combos, the current value and
// its sample, the swatch column of the chosen palette (one painted view) and "Wstaw".

#include "sidepanel/Palettes.h"

#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace kalmo
{

class Editor;
class SwatchColumn;

class ColourTab : public QWidget
{
    Q_OBJECT
public:
    explicit ColourTab(Editor& editor, QWidget* parent = nullptr);

    /// Panel loading: " Definiuj kolor", "#000000", black sample, all digits "0".
    void reset();
    /// Rebuilds the swatch column for the chosen palette.
    void choosePalette();
    QString value() const;
    QStringList swatches() const;
    /// A click on swatch `index`, and a double-click (which also inserts).
    void clickSwatch(int index);
    void doubleClickSwatch(int index);
    void insertValue();

private:
    void setValue(const QString& value);

    Editor& m_editor;
    QComboBox* m_palettes;
    std::array<QComboBox*, 6> m_digits {};
    QLabel* m_value;
    QWidget* m_sample;
    QScrollArea* m_scroll;
    SwatchColumn* m_column;
    QPushButton* m_insert;
    QRandomGenerator m_random;
};

} // namespace kalmo
