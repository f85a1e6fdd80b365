/*
 * Finds the web link under a position by running the link highlighter over one line.
 */
#include "syntax/WebLinks.h"

#include "syntax/StyledRuns.h"

namespace kalmo::syntax
{

QString linkAt(const QString& line, int offset, const ComponentStyles& linkStyles)
{
    for (const StyledRun& r : styleText(line, linkStyles)) {
        const QString& name = linkStyles.elements()[static_cast<size_t>(r.element)].name;
        const bool link = name == QLatin1String("URI") || name == QLatin1String("Visited URI");
        // Runs are half-open: a run at offset 3 of length 2 covers offsets 3 and 4, not 5.
        if (link && r.offset <= offset && offset < r.offset + r.length)
            return line.mid(r.offset, r.length);
    }
    return {};
}

} // namespace kalmo::syntax
