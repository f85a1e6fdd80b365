#pragma once
// The output format options every text operation takes: --to-encoding NAME (iconv's names) and
// --line-breaks crlf|lf|cr.

#include "cli/CliOperation.h"

namespace kalmo::cli
{

/// Whether the options ask for output in another format than the input's.
bool changesOutputFormat(const CliArgs& args);

/// Sets the output encoding and line-break style the options ask for; with --line-breaks, breaks
/// of other styles inside the text become that style too. Unknown names are usage errors.
void applyOutputFormat(DecodedEditorText& decoded, const CliArgs& args);

} // namespace kalmo::cli
