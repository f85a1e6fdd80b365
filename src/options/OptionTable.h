#pragma once
// The one table of the options dialog: one row per stored value the dialog edits, with the
// control that edits it and the values it accepts. The kind and the default of each value are the
// catalogue's. The dialog loads and applies through this table, and kalmo-text's "settings"
// operation refuses what the dialog's controls could not hold.

#include <QString>
#include <optional>
#include <vector>

namespace kalmo::options
{

/// How a control holds its value.
enum class ControlKind {
    Check, // check box: boolean
    Spin, // number field with arrows: integer within the row's limits
    Slider, // slider: integer within the row's limits
    Colour, // colour button: colour code
    Line, // one-line text field
    Combo, // editable list: its text
    Radio, // group of radio buttons: the checked button's value
    Choice, // drop-down list without editing: the chosen item's number
    Fixed, // edited by the dialog's own code (fonts, link styles, side-panel width, passwords)
};

/// Characters a text value may hold (the e-mail address and the login fields).
enum class TextRule { Any, Email, Login };

struct OptionRow {
    const char* setting; // catalogue value name
    const char* control; // object name of the control in the dialog ("" for Fixed rows)
    ControlKind controlKind;
    qint64 low = 0; // integer values: the accepted range, both ends included
    qint64 high = 0;
    TextRule text = TextRule::Any;
    /// Changes of this control do not enable "Zastosuj".
    bool quiet = false;
    /// Radio groups: the button checked for a stored value no button stands for; -1 leaves the
    /// selection as it is.
    int fallback = -1;
};

/// Every row, page by page in tab order.
const std::vector<OptionRow>& optionTable();
/// The row of a value name (compared without regard to letter case); nullptr when the dialog does
/// not edit that value.
const OptionRow* optionRow(const QString& setting);

/// The accepted integer range of a catalogued value: its row's limits, else by its kind (booleans
/// 0 to 1, font style codes 0 to 15); nullopt for text and unbounded integers.
struct IntLimits {
    qint64 low;
    qint64 high;
};
std::optional<IntLimits> integerLimits(const QString& setting);

/// Checks a value against what its control accepts; the message the user gets, or nullopt.
std::optional<QString> checkInteger(const QString& setting, qint64 value);
std::optional<QString> checkText(const QString& setting, const QString& value);

/// The messages of the e-mail and login fields.
QString emailCharacterMessage();
QString loginCharacterMessage();
/// Whether a character is one the field accepts from the keyboard.
bool acceptedCharacter(TextRule rule, QChar c);

/// "Options.PageIndex" codes of the thirteen tabs, in tab order.
constexpr int kPageCodes[13] = { 1, 2, 12, 13, 3, 4, 5, 6, 7, 10, 9, 11, 8 };
/// The tab of a stored code; nullopt for a code no tab has.
std::optional<int> tabOfPageCode(int code);

} // namespace kalmo::options
