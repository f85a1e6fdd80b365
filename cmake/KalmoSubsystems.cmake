# Every subsystem folder contributes its headless sources to kalmo_core and its ui/ sources to
# kalmo_ui, so a feature is added by dropping files into its folder.
set(KALMO_SUBSYSTEMS core settings platform documents syntax textops sidepanel tools output options spell)

function(kalmo_collect_sources out_core out_ui)
  set(core)
  set(ui)
  foreach(sub IN LISTS KALMO_SUBSYSTEMS)
    file(GLOB c CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${sub}/*.cpp ${PROJECT_SOURCE_DIR}/src/${sub}/*.h)
    file(GLOB u CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${sub}/ui/*.cpp ${PROJECT_SOURCE_DIR}/src/${sub}/ui/*.h)
    list(APPEND core ${c})
    list(APPEND ui ${u})
  endforeach()
  file(GLOB a CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/app/*.cpp ${PROJECT_SOURCE_DIR}/src/app/*.h)
  list(FILTER a EXCLUDE REGEX ".*/main\\.cpp$")
  list(APPEND ui ${a})
  set(${out_core} ${core} PARENT_SCOPE)
  set(${out_ui} ${ui} PARENT_SCOPE)
endfunction()

# One GoogleTest executable per test folder: tests/<path>/*.cpp links kalmo_core and becomes
# test_<path>, labelled "headless"; a folder named ui links kalmo_ui, runs with the offscreen
# platform and is labelled "gui".
function(kalmo_add_test_folder rel)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${rel}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" target "test_${rel}")
  add_executable(${target} ${sources})
  get_filename_component(leaf ${rel} NAME)
  if(leaf STREQUAL "ui")
    target_link_libraries(${target} PRIVATE kalmo_ui_whole kalmo_test_ui)
    set(label gui)
  else()
    target_link_libraries(${target} PRIVATE kalmo_core kalmo_test_core)
    set(label headless)
    set_property(GLOBAL APPEND PROPERTY KALMO_HEADLESS_TESTS ${target})
  endif()
  # Tests may run the executables and read the shipped data beside them.
  add_dependencies(${target} kalmo-text kalmo_data)
  target_compile_definitions(${target} PRIVATE KALMO_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${rel}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${target}."
    # One value per property: a list value would be flattened into the property list, and
    # everything after its first element taken as property names.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "KALMO_BUILD_DIR=set:${PROJECT_BINARY_DIR}"
               TIMEOUT 600 LABELS ${label})
endfunction()
