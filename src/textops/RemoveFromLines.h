#pragma once
// Remove from each line ("Usuń z każdej linii ..."): leading or trailing characters, the
// characters between two positions or two strings, or everything after a position or a string.
// Pure functions over a list of lines; the window and kalmo-text only collect the options.

#include <QString>
#include <QStringList>

namespace kalmo {

enum class RemoveMode {
    Leading,           // "&znak(i) na początku linii:"
    Trailing,          // "z&nak(i) na końcu linii:"
    BetweenPositions,  // "zn&aki pomiędzy:" + "dwoma pozycjami o indeksie"
    BetweenStrings,    // "zn&aki pomiędzy:" + "dwoma określonymi znakami"
    AfterPosition,     // "znaki &od znaku o indeksie ... do końca linii"
    AfterString,       // "znaki od zna&ku (wyrażenia) ... do końca linii"
};

struct RemoveOptions {
    RemoveMode mode = RemoveMode::Leading;
    int count = 0;      // leading / trailing
    int from = 0;       // S, between positions
    int to = 1;         // E
    QString first;      // A, between strings
    QString last;       // Z
    bool bothOrders = false;  // "Za&stosuj dla kombinacji AB i BA"
    bool matchCase = false;   // between strings and after a string
    int position = 1;   // N, after a position
    QString string;     // C, after a string
};

struct RemoveResult {
    QString error;      // the error box text; empty when the lines were processed
    QStringList lines;  // the input itself after an error
    bool ok() const { return error.isEmpty(); }
};

RemoveResult removeFromLines(const QStringList& lines, const RemoveOptions& options);

}  // namespace kalmo
