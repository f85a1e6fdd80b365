/*
 * Keeps a process-wide list of option sections and one installed opener callback. Registrar
 * objects append to the list as they are constructed. optionsSections filters that list by page
 * and sorts it by order. showOptions forwards to the opener only once setOptionsOpener has
 * installed one.
 */
#include "options/ui/OptionsSections.h"

#include <algorithm>

namespace kalmo {

namespace {

// The list is a function-local static, so it exists as soon as the first registrar asks for it,
// even when that registrar is constructed during static initialisation of another translation
// unit.
std::vector<OptionsSection>& sections()
{
    static std::vector<OptionsSection> list;
    return list;
}

std::function<void(MainWindow&, OptionsPage, const QString&)>& opener()
{
    static std::function<void(MainWindow&, OptionsPage, const QString&)> f;
    return f;
}

}  // namespace

OptionsSectionRegistrar::OptionsSectionRegistrar(OptionsSection section)
{
    sections().push_back(section);
}

std::vector<OptionsSection> optionsSections(OptionsPage page)
{
    std::vector<OptionsSection> out;
    for (const OptionsSection& s : sections())
        if (s.page == page)
            out.push_back(s);
    // The sort is stable, so sections of one page with equal order keep the order in which they
    // were registered.
    std::stable_sort(out.begin(), out.end(),
                     [](const OptionsSection& a, const OptionsSection& b) { return a.order < b.order; });
    return out;
}

void showOptions(MainWindow& window, OptionsPage page, const QString& focus)
{
    if (opener())
        opener()(window, page, focus);
}

void setOptionsOpener(std::function<void(MainWindow&, OptionsPage, const QString&)> f)
{
    opener() = std::move(f);
}

}  // namespace kalmo
