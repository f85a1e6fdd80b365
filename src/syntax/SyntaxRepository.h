#pragma once
// The one colouring repository of the process: the library's bundled definitions plus ours,
// shipped in the "syntax" folder of the data root.

#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/Theme>

namespace kalmo::syntax
{

KSyntaxHighlighting::Repository& repository();
/// The folder whose "syntax" folder holds our definitions.
QString repositorySearchPath();
/// The definition of a name; an invalid definition when neither the library nor we have it.
KSyntaxHighlighting::Definition definitionNamed(const QString& name);
/// The theme the built-in colours are taken from.
KSyntaxHighlighting::Theme builtInTheme();
/// The theme the colours on a dark background are taken from.
KSyntaxHighlighting::Theme builtInDarkTheme();

} // namespace kalmo::syntax
