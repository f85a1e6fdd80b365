#pragma once
// Insert or replace a text between positions in every line of a range ("Wstaw (zastąp) tekst ...").
// Four ways to find the place: two character positions, two strings, one position with a
// direction, one string with a direction. Pure functions over a list of lines; the window and
// kalmo-text only collect the options and show the result or the error.

#include <QString>
#include <QStringList>

namespace kalmo {

enum class BetweenMode {
    Positions,     // "pomiędzy znakiem nr ......... znakiem nr"
    Strings,       // "pomiędzy znakiem ......... a znakiem"
    FromPosition,  // "od znaku nr .... do końca(początku) linii"
    FromString,    // "od znaku .... do końca(początku) linii"
};

/// "do końca", "do początku", "w lewo" (positions only), "w prawo".
enum class BetweenDirection { ToEnd, ToStart, Left, Right };

/// "Zastosuj do .....": all lines; from line L downwards or upwards; lines A to B.
struct BetweenLineRange {
    enum Kind { All, From, FromTo };
    Kind kind = All;
    int from = 1;         // L, or A
    bool upward = false;  // "w górę"
    int to = 2;           // B
};

struct BetweenOptions {
    QString text;  // T, "Tekst do wstawienia:"
    BetweenMode mode = BetweenMode::Positions;

    // Positions.
    int start = 1;         // S
    int end = 2;           // E
    bool append = false;   // start beyond the line: append instead of padding
    bool reverse = false;  // S > E: insert the text reversed
    bool fill = false;     // text shorter than the gap: pad it with spaces

    // Strings.
    QString first;  // A
    QString last;   // Z
    bool bothOrders = false;
    bool stringsMatchCase = false;

    // From a position.
    int position = 1;  // N
    BetweenDirection positionDirection = BetweenDirection::ToEnd;

    // From a string.
    QString string;  // C
    BetweenDirection stringDirection = BetweenDirection::ToStart;
    bool lastOccurrence = false;
    bool stringMatchCase = false;
    bool overwrite = true;  // "Zastąp tekst", for "w prawo"

    bool skipEmpty = false;  // positions and from-position only
    BetweenLineRange range;
};

enum class BetweenError { None, NoText, ZeroDifference, InvalidStrings, InvalidPosition, InvalidString, TooLarge };

/// The error box text of an error (empty for None).
QString betweenErrorMessage(BetweenError error);

struct BetweenResult {
    BetweenError error = BetweenError::None;
    QStringList lines;  // unchanged input when there is an error
    QString sample;     // W as the sample field shows it after the run
    bool ok() const { return error == BetweenError::None; }
};

/// The sample field for a text: T itself, or the placeholder shown while T is empty
/// ("#WSTAWIANY TEKST#" when the window opens, "#WSTAWIONY TEKST#" after typing).
QString betweenSample(const QString& text, bool opening);

/// W for the positions mode: T, padded with spaces to the gap with the fill option, reversed when
/// S > E with the reverse option.
QString positionsInsertText(const BetweenOptions& options);

/// The first and last line (from 1) the range covers in a text of `lineCount` lines; first > last
/// when it covers none.
std::pair<int, int> betweenLineSpan(const BetweenLineRange& range, int lineCount);

/// Results larger than this many characters are refused (TooLarge) instead of exhausting memory:
/// the position fields accept up to 99999999 and the preview recomputes on every keystroke.
inline constexpr qint64 kBetweenMaxResultLength = 64 * 1024 * 1024;

/// Applies the mode to the lines of the range; lines outside it stay in their places.
BetweenResult applyBetween(const QStringList& lines, const BetweenOptions& options);

}  // namespace kalmo
