#pragma once
// Names a screen reader says for controls that have no caption of their own or no label beside
// them: icon buttons, inputs inside a sentence of a radio button, lists under a group title. A
// window names its controls with one table of object names and Polish names.

#include <initializer_list>

class QLabel;
class QString;
class QWidget;

namespace kalmo
{

struct ControlName {
    const char* objectName;
    const char* name; // UTF-8
};

/// A caption beside `control` that names it for a screen reader and leads Alt+letter to it: a
/// sibling of the control, as Qt looks for the label there.
QLabel* captionFor(QWidget* control, const QString& text);

/// Names a button whose caption is a sign ("+", an arrow) after its tool tip, without the key
/// given in brackets at its end: "Przenieś w dół (Ctrl+Down)" is heard as "Przenieś w dół".
void nameFromToolTip(QWidget* button);

/// Gives each listed child of `window` its accessible name; every listed child must exist.
void nameControls(QWidget* window, std::initializer_list<ControlName> names);

} // namespace kalmo
