#pragma once
// Features plug into the main window from their own files:
//
//   KALMO_FEATURE(Conversions, 500) { ctx.commands.add({...}); }
//
// Each body runs once while the main window is created, in ascending order of the number, after
// the editor exists and before the menus are built. Bodies register commands and start-up hooks.
// The context lives as long as the main window, so handlers may capture it by reference.

#include <functional>
#include <vector>

namespace kalmo {

class MainWindow;
class Editor;
class CommandRegistry;

struct AppContext {
    MainWindow& window;
    Editor& editor;
    CommandRegistry& commands;
};

using FeatureInstaller = void (*)(AppContext&);

struct FeatureRegistration {
    const char* name;
    int order;
    FeatureInstaller install;
};

/// Adds a feature to the process-wide list; used by KALMO_FEATURE.
struct FeatureRegistrar {
    FeatureRegistrar(const char* name, int order, FeatureInstaller install);
};

/// The registered features sorted by order.
std::vector<FeatureRegistration> registeredFeatures();

}  // namespace kalmo

#define KALMO_FEATURE(id, order)                                                                                 \
    static void kalmoFeature_##id(::kalmo::AppContext& ctx);                                                     \
    static const ::kalmo::FeatureRegistrar kalmoFeatureRegistrar_##id(#id, order, &kalmoFeature_##id);          \
    static void kalmoFeature_##id([[maybe_unused]] ::kalmo::AppContext& ctx)
