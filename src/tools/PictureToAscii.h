#pragma once
// Pictures turned into characters: every pixel of the scaled picture becomes twice the character
// whose Windows-1250 code is the pixel's index in a fixed 256-colour palette laid out as the
// classic system palette, or two spaces for the indexes 0..31 (control codes would break rows or
// stay invisible). Used by the picture window and kalmo-text alike.

#include <QImage>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace kalmo::pic2ascii
{

/// The palette: ten static colours at 0..9 and ten at 246..255 (black 0, white 255), the 6x6x6
/// cube of the levels 0, 51 ... 255 at 10..225 (red slowest), twenty greys at 226..245.
const std::array<QRgb, 256>& palette();
/// The palette index nearest to a colour by squared RGB distance; on a tie a static colour comes
/// first, then the lower index.
int nearestIndex(QRgb colour);

/// The track bar's positions: 1..50, five percent each; 20 is 100 %.
constexpr int kMinPosition = 1;
constexpr int kMaxPosition = 50;
constexpr int kDefaultPosition = 20;
/// A side of the picture shown at `position`: side * position / 20, halves to the even neighbour.
int scaledSide(int side, int position);

/// The most pixels a picture may have, before and after scaling: a picture's decoded form takes
/// four bytes a pixel and its result two characters, so a small file declaring a huge picture is
/// refused before anything is allocated.
constexpr qint64 kMaxPixels = 32'000'000;
/// Whether `size` shown at `position` stays within kMaxPixels, before and after scaling.
bool fitsLimit(const QSize& size, int position);

enum class LoadStatus { Ok, Missing, BadExtension, NotAPicture, TooLarge };
struct LoadedPicture {
    LoadStatus status = LoadStatus::Missing;
    QImage image;
};
/// Loads a picture file with the window's checks (existence, extension, a readable picture, the
/// pixel limit).
LoadedPicture loadPicture(const QString& path);
/// Decodes a picture from its bytes with the pixel limit (Ok, NotAPicture or TooLarge).
LoadedPicture decodePicture(const QByteArray& bytes);
/// The message box text of a failed load ("" for Ok).
QString loadMessage(LoadStatus status);
/// The message for a picture too large to convert at the chosen size.
QString tooLargeMessage();
/// The open dialog's filter, Qt form: the formats a reader exists for (no EMF, no WMF).
QString fileFilter();

/// Converts the picture shown at `position`: one line per row. Transparent parts are drawn on
/// white. `progress` (optional) gets the rows done and the row count; returning false stops.
/// Empty for an empty picture, one beyond fitsLimit, or when memory for its conversion runs out.
QStringList convert(const QImage& image, int position, const std::function<bool(int done, int total)>& progress = {});

/// The lines as "Wstaw" inserts them: each followed by CR LF.
QString insertionText(const QStringList& lines);

} // namespace kalmo::pic2ascii
