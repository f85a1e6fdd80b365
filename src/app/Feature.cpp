/*
 * Keeps the process-wide list that KALMO_FEATURE's static registrars fill, and hands out a copy
 * sorted by order.
 */
#include "app/Feature.h"

#include <algorithm>

namespace kalmo {

namespace {
std::vector<FeatureRegistration>& features()
{
    static std::vector<FeatureRegistration> list;
    return list;
}
}  // namespace

FeatureRegistrar::FeatureRegistrar(const char* name, int order, FeatureInstaller install)
{
    features().push_back({name, order, install});
}

std::vector<FeatureRegistration> registeredFeatures()
{
    auto list = features();
    // Stable: features of equal order keep their registration order.
    std::stable_sort(list.begin(), list.end(),
                     [](const FeatureRegistration& a, const FeatureRegistration& b) { return a.order < b.order; });
    return list;
}

}  // namespace kalmo
