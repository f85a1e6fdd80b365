#pragma once
// Program versions of four dot-separated numbers (2.0.0.0), as the update check and the About
// window compare the running version with the one the update server offers.

#include <QString>
#include <array>
#include <optional>

namespace kalmo::version
{

using Version = std::array<int, 4>;

/// Four non-negative integers separated by dots; nullopt for anything else.
std::optional<Version> parse(const QString& text);

/// Whether `offered` is newer than `running`: the numbers are compared in order and the first
/// difference decides. nullopt when either version does not convert.
std::optional<bool> isNewer(const QString& running, const QString& offered);

} // namespace kalmo::version
