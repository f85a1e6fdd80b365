#pragma once
// ts_Kolorowanie: colouring on or off, and for one file type its elements' colours and styles,
// its extensions and its font. Edits change the window's highlighter at once; "Zapisz" stores the
// type, "Przywróć domyślne" removes what is stored. The chosen type lives as long as the dialog.

#include "options/ui/OptionsSections.h"

#include <QSet>
#include <memory>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace kalmo::syntax
{
class HighlighterSet;
class SyntaxController;
} // namespace kalmo::syntax

namespace kalmo::options
{

class ColourButton;

class ColouringPage : public QWidget
{
    Q_OBJECT
public:
    ColouringPage(AppContext& ctx, QWidget* parent);
    ~ColouringPage() override;

    /// The dialog's load step: the on/off box is loaded by the dialog; this shows the chosen type.
    void load();
    /// Whether "Zapisz" is enabled (edits not stored yet).
    bool hasUnsavedChanges() const;
    /// The chosen type's name as the type list shows it.
    QString typeName() const;
    /// "Zapisz".
    void save();
    /// After the dialog applied: recolours the document when its type's styles were edited, then
    /// shows the type the editor now uses.
    void afterApply();
    /// "&Dodaj typ" is enabled only while this page is shown and colouring is on.
    void setPageShown(bool shown);

    QCheckBox* onOffBox() const { return m_enabled; }
    QComboBox* typeList() const { return m_types; }

Q_SIGNALS:
    /// The on/off box changed: the dialog enables "Zastosuj".
    void switched();
    /// "&Dodaj typ" added `extension` to a type (the association page lists it too).
    void typeAdded(const QString& extension);

private:
    syntax::SyntaxController* controller() const;
    syntax::HighlighterSet& highlighters();
    void enabledToggled();
    void typeChanged();
    void elementChosen();
    void elementEdited();
    void fontEdited();
    void addExtension();
    void restoreDefaults();
    void loadElement(int index);
    void setTypeByComponent(const QString& component);
    void fillExtensions();
    void restyleEditor();

    AppContext& m_ctx;
    QString m_component; // the chosen type's highlighter; "" for "(brak)"
    QSet<QString> m_restyled; // components whose elements or font were edited since the last apply
    bool m_shown = false;
    bool m_filling = false;
    std::unique_ptr<syntax::HighlighterSet> m_ownSet; // when the window has no syntax controller

    QCheckBox* m_enabled;
    QLabel* m_typeLabel;
    QComboBox* m_types;
    QLabel* m_extensionsLabel;
    QListWidget* m_extensions;
    QPushButton* m_add;
    QListWidget* m_elements;
    QLabel* m_elementName;
    QGroupBox* m_fontGroup;
    QFontComboBox* m_fontName;
    QSpinBox* m_fontSize;
    QCheckBox* m_style[4];
    QGroupBox* m_colourGroup;
    ColourButton* m_foreground;
    ColourButton* m_background;
    QPushButton* m_save;
    QPushButton* m_restore;
    QLabel* m_note;
};

} // namespace kalmo::options
