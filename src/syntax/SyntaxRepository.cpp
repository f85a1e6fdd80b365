/*
 * Keeps one process-wide colouring repository, built on first use with our definition folder
 * added, and looks up definitions and the light and dark default themes in it.
 */
#include "syntax/SyntaxRepository.h"

#include "core/DataPaths.h"

#include <QDir>
#include <memory>

namespace kalmo::syntax
{

KSyntaxHighlighting::Repository& repository()
{
    // A function-local static is initialised once, on the first call; the custom search path is
    // added before the repository is returned, so every lookup already sees our definitions.
    static const std::unique_ptr<KSyntaxHighlighting::Repository> repo = [] {
        auto r = std::make_unique<KSyntaxHighlighting::Repository>();
        // Reads <root>/syntax/*.xml: the definitions for the types the library lacks.
        r->addCustomSearchPath(repositorySearchPath());
        return r;
    }();
    return *repo;
}

QString repositorySearchPath()
{
    return DataPaths::shippedRoot();
}

KSyntaxHighlighting::Definition definitionNamed(const QString& name)
{
    KSyntaxHighlighting::Definition def = repository().definitionForName(name);
    // A definition whose name differs from the one asked for is treated as absent, so callers get
    // an invalid definition instead.
    return def.isValid() && def.name() == name ? def : KSyntaxHighlighting::Definition();
}

KSyntaxHighlighting::Theme builtInTheme()
{
    return repository().defaultTheme(KSyntaxHighlighting::Repository::LightTheme);
}

KSyntaxHighlighting::Theme builtInDarkTheme()
{
    return repository().defaultTheme(KSyntaxHighlighting::Repository::DarkTheme);
}

} // namespace kalmo::syntax
